// The library-wide state: the callback window and the lines and controls found on the selected output
// and input devices. GUI thread only, like every export.
#pragma once

#include "platform/messages/messages.h"
#include "platform/mixer/mixer.h"

#include <cstdint>
#include <memory>

namespace lyrovia::zelmix {

struct Range {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
};

struct OutputLines {
    int device = -1;
    int mixerId = -1;
    std::unique_ptr<mixer::Mixer> mixer;  // null: no output device (never selected, or deselected)
    int masterVolume = -1;
    int masterMute = -1;
    int waveVolume = -1;
    int waveMute = -1;
    int midiVolume = -1;
    int midiMute = -1;
    int micVolume = -1;
    int micMute = -1;
    int micSelect = -1;
    Range range;
};

struct InputLines {
    int device = -1;
    int mixerId = -1;
    std::unique_ptr<mixer::Mixer> mixer;
    int recordingVolume = -1;
    int recordingMute = -1;
    int selector = -1;
    std::uint32_t selectorType = 0;  // CONTROL_MUX, CONTROL_MIXER or 0 for none
    int sourceVolume = -1;
    int sourceMute = -1;
    Range recordingRange;
    Range sourceRange;
};

struct LibraryState {
    messages::Handle callback = 0;
    OutputLines output;
    InputLines input;
};

LibraryState& state();

}  // namespace lyrovia::zelmix
