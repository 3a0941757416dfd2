// The burn window's rules that need no window: how lengths and sizes read, the total line, the length
// and work-space checks before an audio burn, the write speed codes and which files an audio CD takes.
#pragma once

#include <cstdint>
#include <string>

namespace lyrovia::burnwindow {

enum class DiscMode { Audio, Data };

// "hh:mm:ss", each part with two digits at least.
std::string formatTrackTime(std::int64_t milliseconds);
// Megabytes (bytes / 1,048,576) with two decimals.
std::string formatMegabytes(std::int64_t bytes);

// The total line: after adding a row "Total Time: ", otherwise "Total Time : " (audio); "Total Size: "
// with " MB" (data).
std::string totalText(DiscMode mode, std::int64_t total, bool afterAdding);

// Whole minutes of audio; more than 74 of them asks whether the medium holds that much.
std::int64_t wholeMinutes(std::int64_t milliseconds);
bool asksAboutLength(std::int64_t milliseconds);
// Room the burn needs on the work drive, in KiB: minutes x 60 x 176,400 / 1,024.
std::uint64_t workSpaceKiB(std::int64_t milliseconds);

// The speed window's choices and the code each gives the burn library.
inline constexpr const char* kSpeedChoices[] = {"1 X", "2 X", "Maximum", "Default"};
inline constexpr const char* kDefaultSpeedChoice = "Maximum";
int speedCode(const std::string& choice);

// ".wav" or ".mp3" in any case.
bool isAudioTrackFile(const std::string& path);
bool isMp3File(const std::string& path);
// A data file whose name is longer than this is shortened on the disc, and the user is asked first.
inline constexpr std::size_t kDataNameLength = 31;
bool nameNeedsShortening(const std::string& path);

// A wave's playing time: round(data bytes / block alignment / sample rate x 1000); 0 for a bad format.
std::int64_t waveMilliseconds(std::uint64_t dataBytes, std::uint32_t blockAlign, std::uint32_t sampleRate);

// The volume label a data disc gets when none is typed.
inline constexpr const char* kDefaultVolumeLabel = "My CD";
inline constexpr std::size_t kVolumeLabelLength = 33;
std::string volumeLabelOrDefault(const std::string& typed);

}  // namespace lyrovia::burnwindow
