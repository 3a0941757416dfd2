#include "pitch_names.h"

#include <array>
#include <charconv>
#include <utility>

namespace lyrovia::songgen {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 18> kDrums{{
    {"kick", 36},
    {"sidestick", 37},
    {"snare", 38},
    {"clap", 39},
    {"floortom", 41},
    {"hat", 42},
    {"lowtom", 45},
    {"pedalhat", 44},
    {"openhat", 46},
    {"midtom", 47},
    {"hitom", 50},
    {"crash", 49},
    {"ride", 51},
    {"ridebell", 53},
    {"tambourine", 54},
    {"cowbell", 56},
    {"shaker", 70},
    {"triangle", 81},
}};

std::optional<int> parseNumber(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> parsePitch(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const auto& [drum, key] : kDrums)
        if (drum == name) return key;
    if (name[0] >= '0' && name[0] <= '9') {
        auto key = parseNumber(name);
        if (!key || *key > 127) return std::nullopt;
        return key;
    }
    // Semitones above C of each letter A..G.
    constexpr int kLetterSteps[7] = {9, 11, 0, 2, 4, 5, 7};
    if (name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kLetterSteps[name[0] - 'A'];
    std::size_t pos = 1;
    while (pos < name.size() && (name[pos] == '#' || name[pos] == 'b')) {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    auto octave = parseNumber(name.substr(pos));
    if (!octave || *octave < -1 || *octave > 9) return std::nullopt;  // MIDI keys span octaves -1 to 9
    int key = (*octave + 1) * 12 + semitone;
    if (key < 0 || key > 127) return std::nullopt;
    return key;
}

}  // namespace lyrovia::songgen
