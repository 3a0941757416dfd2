/*
 * Holds the rules for control values and the lookups in a mixer's lines that do not depend on a
 * backend. A request is first sized with valueCount, then its values are checked against the
 * bounds and, for a single-choice selector, the number of chosen items. The lookups walk the lines
 * in order and return the first match as a pointer into the mixer's or line's own data, so it must
 * not outlive that.
 */
#include "platform/mixer/control_values.h"
#include "platform/mixer/mixer.h"

namespace lyrovia::mixer {

bool isSelector(std::uint32_t controlType) {
    return controlType == CONTROL_MUX || controlType == CONTROL_MIXER;
}

std::string controlTypeName(std::uint32_t controlType) {
    switch (controlType) {
    case CONTROL_VOLUME:
        return "Volume";
    case CONTROL_MUTE:
        return "Mute";
    case CONTROL_ONOFF:
        return "OnOff";
    case CONTROL_MUX:
        return "Mux";
    case CONTROL_MIXER:
        return "Mixer";
    default:
        return "Control";
    }
}

std::string componentTypeName(std::uint32_t componentType) {
    switch (componentType) {
    case DST_UNDEFINED:
        return "undefined destination";
    case DST_SPEAKERS:
        return "speakers";
    case DST_WAVEIN:
        return "wavein";
    case SRC_UNDEFINED:
        return "undefined";
    case SRC_DIGITAL:
        return "digital";
    case SRC_LINE:
        return "line";
    case SRC_MICROPHONE:
        return "microphone";
    case SRC_SYNTHESIZER:
        return "synthesizer";
    case SRC_COMPACTDISC:
        return "compactdisc";
    case SRC_TELEPHONE:
        return "telephone";
    case SRC_PCSPEAKER:
        return "pcspeaker";
    case SRC_WAVEOUT:
        return "waveout";
    case SRC_AUXILIARY:
        return "auxiliary";
    case SRC_ANALOG:
        return "analog";
    default:
        return "component";
    }
}

// A stereo volume gives 1 or 2 for as many channels and 0 for 3; a selector with four items gives
// 4 for one channel and 0 otherwise. A selector without items also gives 0, the same as a refusal.
std::size_t valueCount(const Control& control, int channels) {
    if (isSelector(control.type)) return channels == 1 ? control.items.size() : 0;
    if (channels < 1 || channels > control.channels) return 0;
    return static_cast<std::size_t>(channels);
}

// Both bounds are included. An empty list passes, so the number of values has to be checked
// separately.
bool withinBounds(const Control& control, const std::vector<std::uint32_t>& values) {
    for (auto v : values)
        if (v < control.minimum || v > control.maximum) return false;
    return true;
}

bool validSelection(const Control& control, const std::vector<std::uint32_t>& values) {
    if (control.type != CONTROL_MUX) return true;
    int chosen = 0;
    // Any value other than 0 counts as chosen: {0, 1, 0} passes, {0} and {1, 1} do not.
    for (auto v : values)
        chosen += v != 0;
    return chosen == 1;
}

const Line* findDestination(const Mixer& mixer, std::uint32_t componentType) {
    for (const auto& line : mixer.destinations())
        if (line.componentType == componentType) return &line;
    return nullptr;
}

// Looks at the line's own controls only, not at those of its sources.
const Control* findControl(const Line& line, std::uint32_t controlType) {
    for (const auto& control : line.controls)
        if (control.type == controlType) return &control;
    return nullptr;
}

// Covers destinations and their sources, so ids must be unique across the whole mixer: with a
// duplicate, the first one found would hide the other.
const Control* findControlById(const Mixer& mixer, int controlId) {
    for (const auto& destination : mixer.destinations()) {
        for (const auto& control : destination.controls)
            if (control.id == controlId) return &control;
        for (const auto& source : destination.sources)
            for (const auto& control : source.controls)
                if (control.id == controlId) return &control;
    }
    return nullptr;
}

}  // namespace lyrovia::mixer
