// A channel strip's instrument dialog and channel information without their windows: what the dialog
// opens on, and what the information window lists. The session runs the dialog's choices
// (song_session_instruments.cpp). Plain data; GUI thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

// No program: the list has no selection, the engine is asked to change nothing.
inline constexpr int kNoProgram = 255;

struct InstrumentDialog {
    int channel = 0;
    // The working copy's track that plays the channel; none for a channel the song does not use.
    std::optional<std::size_t> track;
    std::string caption;  // "Channel : " + the channel's number
    std::string current;  // the current instrument's name, or a blank when there is none
    // The channel has an instrument: OK keeps the choice, Cancel puts this one back.
    bool hasInstrument = false;
    int opening = kNoProgram;         // the program the list opens on (and Cancel puts back)
    int initialProgram = kNoProgram;  // the track's first program: "Restore Original"
    bool changed = false;             // a program was tried from the list
    bool confirmed = false;           // OK kept a new program
};

struct ChannelInformation {
    std::string caption;
    std::vector<std::string> lines;
};

}  // namespace lyrovia::gui
