// The timed actions of lyrovia-play: "2.5:pause; 4:resume; 6:seek 50; 8:tempo 1.5; 9:key -2;
// 10:volume 3=100; 11:instrument 0=40; 12:rewind 10; 13:forward 10".
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PlayAction {
    enum Kind { Pause, Resume, Rewind, Forward, Seek, Tempo, Key, Volume, Instrument } kind;
    double at = 0;     // seconds after the start
    double value = 0;  // percent, factor, semitones, volume or program
    int channel = -1;  // volume and instrument
};

// Parses a script; on an error returns nothing and says why in `error`.
std::optional<std::vector<PlayAction>> parsePlayScript(const std::string& text, std::string& error);
// "ch=value" with ch 0..234 and value 0..max.
bool parseChannelValue(const std::string& text, int max, int& channel, int& value);
