/*
 * Holds the burn window's arithmetic and text rules as functions of their arguments alone, with no
 * shared state. Times come in as milliseconds and sizes as bytes. wholeMinutes() truncates and
 * feeds both the length question and the work-space figure, so the two agree on what counts as a
 * minute.
 */
#include "app/burn/burn_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace lyrovia::burnwindow {
namespace {

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - std::ptrdiff_t(tail.size()), [](char a, char b) {
        // tolower needs a value in the unsigned char range, and a plain char can be negative.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string formatTrackTime(std::int64_t milliseconds) {
    // Negative lengths read as zero and part seconds are dropped: 3,725,900 ms gives 3,725 s,
    // shown as 01:02:05.
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string formatMegabytes(std::int64_t bytes) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", double(bytes) / 1048576.0);
    return text;
}

std::string totalText(DiscMode mode, std::int64_t total, bool afterAdding) {
    if (mode == DiscMode::Data) return "Total Size: " + formatMegabytes(total) + " MB";
    return (afterAdding ? "Total Time: " : "Total Time : ") + formatTrackTime(total);
}

std::int64_t wholeMinutes(std::int64_t milliseconds) { return milliseconds / 60000; }

// Part minutes do not count, so 74:59 passes without a question and 75:00 is the first length that
// asks.
bool asksAboutLength(std::int64_t milliseconds) { return wholeMinutes(milliseconds) > 74; }

std::uint64_t workSpaceKiB(std::int64_t milliseconds) {
    // The clamp comes before the unsigned conversion, where a negative count would become huge.
    // Multiplying first leaves the rounding down to the last step: 10 minutes give 105,840,000 /
    // 1,024 = 103,359.
    return std::uint64_t(std::max<std::int64_t>(wholeMinutes(milliseconds), 0)) * 60 * 176400 / 1024;
}

int speedCode(const std::string& choice) {
    if (choice == "1 X") return 1;
    if (choice == "2 X") return 2;
    if (choice == "Default") return 99;
    // "Maximum" ends here, as does any text not listed above.
    return 0;
}

bool isAudioTrackFile(const std::string& path) { return endsWithNoCase(path, ".wav") || isMp3File(path); }
bool isMp3File(const std::string& path) { return endsWithNoCase(path, ".mp3"); }

bool nameNeedsShortening(const std::string& path) { return nameOf(path).size() > kDataNameLength; }

std::int64_t waveMilliseconds(std::uint64_t dataBytes, std::uint32_t blockAlign, std::uint32_t sampleRate) {
    if (blockAlign == 0 || sampleRate == 0) return 0;
    // Halves go to the even neighbour, as everywhere in the program.
    return std::int64_t(std::nearbyint(double(dataBytes) / blockAlign / sampleRate * 1000.0));
}

std::string volumeLabelOrDefault(const std::string& typed) {
    return typed.empty() ? kDefaultVolumeLabel : typed.substr(0, kVolumeLabelLength);
}

}  // namespace lyrovia::burnwindow
