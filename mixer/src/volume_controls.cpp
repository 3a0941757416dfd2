// Volumes, levels and switches of the controls the two sides found.
#include "mixer/src/control_search.h"
#include "mixer/src/control_values.h"
#include "mixer/src/guard.h"
#include "mixer/src/level_math.h"
#include "mixer/src/library_state.h"
#include "zelmix32/zelmix32.h"

namespace {

using namespace lyrovia::mixer;
using namespace lyrovia::zelmix;

enum class Side { Output, Input };

// The pointer is borrowed from the shared state: null while no device is selected, and dangling
// once the side is deselected or another device replaces it.
Mixer* mixerOf(Side side) {
    return side == Side::Output ? state().output.mixer.get() : state().input.mixer.get();
}

// The mixer is tested before the identifier, because identifiers outlive a deselection: a
// deselected side gives -1, and -2 is kept for an open mixer that lacks the control. Bad arguments
// and a failed read give -1 as well.
int32_t getRaw(Side side, int controlId, int32_t channels, uint32_t* values) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        Mixer* m = mixerOf(side);
        if (!m) return -1;
        if (controlId == -1) return -2;
        if (!values || channels < 1 || channels > 2) return -1;
        const auto read = readControl(m, controlId, channels);
        if (!read) return -1;
        values[0] = (*read)[0];
        // Written for one channel too, so values needs room for two elements whatever channels
        // says.
        values[1] = channels > 1 ? (*read)[1] : 0;
        return 0;
    });
}

// Refuses in the same order and with the same codes as getRaw. Raw values go to writeControl as
// they come, without being held to the control's range here.
int32_t setRaw(Side side, int controlId, int32_t channels, const uint32_t* values) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        Mixer* m = mixerOf(side);
        if (!m) return -1;
        if (controlId == -1) return -2;
        if (!values || channels < 1 || channels > 2) return -1;
        std::vector<std::uint32_t> request{values[0]};
        // The second element is read only for two channels, so a one-channel caller may pass a
        // single value.
        if (channels > 1) request.push_back(values[1]);
        return writeControl(m, controlId, channels, request) ? 0 : -1;
    });
}

// Any non-zero value is sent as 1. Unlike setRaw, it has one failure code: a control that was not
// found gives -1, not -2.
int32_t setSwitch(int controlId, int32_t on) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        return writeControl(state().output.mixer.get(), controlId, 1, {on ? 1u : 0u}) ? 0 : -1;
    });
}

// Hands back the control's own value, so callers must tell -1, no reading, from a switch that is
// on.
int32_t getSwitch(int controlId) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        const auto value = readFirst(state().output.mixer.get(), controlId, 1);
        return value ? static_cast<int32_t>(*value) : -1;
    });
}

// Raises a volume below a tenth of the range to that tenth. False when the volume cannot be read.
bool raiseToTenth(Mixer* m, int controlId, Range range) {
    const auto value = readFirst(m, controlId, 2);
    if (!value) return false;
    // Integer division: a maximum of 65535 gives 6553, so 1000 is raised to 6553 while 40000 is
    // left alone.
    const std::uint32_t tenth = range.maximum / 10;
    if (*value < tenth) writeControl(m, controlId, 1, {tenth});
    return true;
}

}  // namespace

extern "C" {

// Plain "output" in these names means the wave line; the speakers' overall volume has the Master
// pair below.
int32_t GetCurrentOutputVolSetting(int32_t channels, uint32_t* values) {
    return getRaw(Side::Output, state().output.waveVolume, channels, values);
}
int32_t SetCurrentOutputVolSetting(int32_t channels, uint32_t* values) {
    return setRaw(Side::Output, state().output.waveVolume, channels, values);
}
int32_t GetCurrentMidiOutputVolSetting(int32_t channels, uint32_t* values) {
    return getRaw(Side::Output, state().output.midiVolume, channels, values);
}
int32_t SetCurrentMidiOutputVolSetting(int32_t channels, uint32_t* values) {
    return setRaw(Side::Output, state().output.midiVolume, channels, values);
}
int32_t GetMicOutputVolSetting(int32_t channels, uint32_t* values) {
    return getRaw(Side::Output, state().output.micVolume, channels, values);
}
int32_t SetMicOutputVolSetting(int32_t channels, uint32_t* values) {
    return setRaw(Side::Output, state().output.micVolume, channels, values);
}
int32_t GetCurrentMasterOutputVolSetting(int32_t channels, uint32_t* values) {
    return getRaw(Side::Output, state().output.masterVolume, channels, values);
}
int32_t SetCurrentMasterOutputVolSetting(int32_t channels, uint32_t* values) {
    return setRaw(Side::Output, state().output.masterVolume, channels, values);
}
// Acts on the chosen source's volume, not on the recording line's, so it gives -2 until a source
// with a volume has been selected.
int32_t GetCurrentInputVolSetting(int32_t channels, uint32_t* values) {
    return getRaw(Side::Input, state().input.sourceVolume, channels, values);
}
int32_t SetCurrentInputVolSetting(int32_t channels, uint32_t* values) {
    return setRaw(Side::Input, state().input.sourceVolume, channels, values);
}

// Levels run from 0 to 99, so the negative codes cannot be mistaken for one: -1 no mixer, -2 no
// wave volume, -3 a failed reading.
int32_t GetCurrentOutputLevel(void) {
    return guarded<int32_t>(-3, []() -> int32_t {
        const auto& out = state().output;
        if (!out.mixer) return -1;
        if (out.waveVolume == -1) return -2;
        const auto value = readFirst(out.mixer.get(), out.waveVolume, 2);
        return value ? levelFromRaw(*value, out.range) : -3;
    });
}

int32_t SetCurrentOutputLevel(int32_t level) {
    return guarded<int32_t>(-3, [&]() -> int32_t {
        const auto& out = state().output;
        if (!out.mixer) return -1;
        if (out.waveVolume == -1) return -2;
        // No level is refused: rawFromLevel turns 0 and below into the range's minimum and 99 and
        // above into its maximum. With a maximum of 65535, level 50 is written as 32767.
        return writeControl(out.mixer.get(), out.waveVolume, 1, {rawFromLevel(level, out.range)}) ? 0 : -3;
    });
}

int32_t GetCurrentInputLevel(void) {
    return guarded<int32_t>(-3, []() -> int32_t {
        const auto& in = state().input;
        if (!in.mixer) return -1;
        if (in.sourceVolume == -1) return -2;
        // Scaled by the source's own range, which can differ from the output's and from the
        // recording line's.
        const auto value = readFirst(in.mixer.get(), in.sourceVolume, 1);
        return value ? levelFromRaw(*value, in.sourceRange) : -3;
    });
}

int32_t SetCurrentInputLevel(int32_t level) {
    return guarded<int32_t>(-3, [&]() -> int32_t {
        const auto& in = state().input;
        if (!in.mixer) return -1;
        if (in.sourceVolume == -1) return -2;
        return writeControl(in.mixer.get(), in.sourceVolume, 1, {rawFromLevel(level, in.sourceRange)}) ? 0
                                                                                                       : -3;
    });
}

// A non-zero argument mutes in the four mute setters; the getters answer in the same sense.
int32_t SetWaveOutMuteSetting(int32_t mute) { return setSwitch(state().output.waveMute, mute); }
int32_t GetWaveOutMuteSetting(void) { return getSwitch(state().output.waveMute); }
int32_t SetMidiOutMuteSetting(int32_t mute) { return setSwitch(state().output.midiMute, mute); }
int32_t GetMidiOutMuteSetting(void) { return getSwitch(state().output.midiMute); }
int32_t SetMicOutMuteSetting(int32_t mute) { return setSwitch(state().output.micMute, mute); }
int32_t GetMicOutMuteSetting(void) { return getSwitch(state().output.micMute); }
int32_t SetMasterOutMuteSetting(int32_t mute) { return setSwitch(state().output.masterMute, mute); }
int32_t GetMasterOutMuteSetting(void) { return getSwitch(state().output.masterMute); }
// Here the sense is the reverse of the mutes: non-zero switches the microphone line on.
int32_t SetMicOutSelectSetting(int32_t on) { return setSwitch(state().output.micSelect, on); }
int32_t GetMicOutSelectSetting(void) { return getSwitch(state().output.micSelect); }

// Touches the master mute alone, so the wave, MIDI and microphone mutes keep their own settings.
int32_t MuteOutput(void) { return setSwitch(state().output.masterMute, 1); }

// Makes the output audible: clears the master mute, then lifts the wave and master volumes to at
// least a tenth of the range. SelectOutputDevice runs it on each new selection. Both identifier
// checks come before the first write, so a -2 leaves the card unchanged.
int32_t UnmuteOutput(void) {
    return guarded<int32_t>(-3, []() -> int32_t {
        auto& out = state().output;
        if (!out.mixer) return -1;
        // The wave mute is only asked to exist: a card without one is not one this library drives.
        if (out.masterMute == -1 || out.waveMute == -1) return -2;
        Mixer* m = out.mixer.get();
        // From here on a -3 can leave the work half done: the master may already be unmuted when a
        // volume proves unreadable.
        if (!writeControl(m, out.masterMute, 1, {0})) return -3;
        if (!raiseToTenth(m, out.waveVolume, out.range)) return -3;
        // Searched for again and stored through the reference, so the master volume calls use this
        // identifier from now on.
        out.masterVolume = destinationControl(*m, DST_SPEAKERS, CONTROL_VOLUME);
        if (!raiseToTenth(m, out.masterVolume, out.range)) return -3;
        return 0;
    });
}

}  // extern "C"
