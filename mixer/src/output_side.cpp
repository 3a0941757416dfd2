// The output side: wave output devices, the controls of the speakers destination and its wave, MIDI
// and microphone lines.
#include "mixer/src/control_search.h"
#include "mixer/src/guard.h"
#include "mixer/src/library_state.h"
#include "mixer/src/source_names.h"
#include "zelmix32/zelmix32.h"

namespace {

using namespace lyrovia::mixer;
using namespace lyrovia::zelmix;

// Counts the terminator: copyText keeps at most 31 characters, and the caller's buffer must hold
// 32.
constexpr std::size_t kDeviceNameChars = 32;

}  // namespace

extern "C" {

// SelectOutputDevice hands openMixer the window held at that moment, so set it before selecting;
// this call touches no mixer already open.
ZelMixWindow SetCallbackWindow(ZelMixWindow window) {
    state().callback = window;
    return window;
}

int32_t GetNumberOfOutputDevices(void) {
    return guarded<int32_t>(0, [] { return static_cast<int32_t>(backend().outputDevices().size()); });
}

int32_t GetOutputDeviceDescription(int32_t device, char* text) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        if (!text) return -1;
        // Cleared ahead of the index check, so a refused index leaves an empty string instead of
        // the caller's old contents.
        text[0] = '\0';
        const auto devices = backend().outputDevices();
        if (device < 0 || static_cast<std::size_t>(device) >= devices.size()) return -1;
        const std::string& name = devices[static_cast<std::size_t>(device)].productName;
        // Both positions are npos when the name is empty or all blanks. Otherwise end - begin + 1
        // characters are kept: for two blanks, "Wave" and one blank, 5 - 2 + 1 = 4.
        const auto begin = name.find_first_not_of(" \t\r\n\v\f");
        const auto end = name.find_last_not_of(" \t\r\n\v\f");
        copyText(text, kDeviceNameChars,
                 begin == std::string::npos ? std::string("Unknown Device")
                                            : name.substr(begin, end - begin + 1));
        return 0;
    });
}

int32_t SelectOutputDevice(int32_t device) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        const auto devices = backend().outputDevices();
        if (device < 0 || static_cast<std::size_t>(device) >= devices.size()) return -1;
        const int mixerId = devices[static_cast<std::size_t>(device)].mixer;
        if (mixerId < 0) return -1;
        // Everything is found on the new mixer before the old one is let go, so a failure leaves the
        // previous selection working.
        auto m = openMixer(mixerId, state().callback);
        if (!m) return -1;
        OutputLines out;
        out.device = device;
        out.mixerId = mixerId;
        out.masterMute = destinationControl(*m, DST_SPEAKERS, CONTROL_MUTE);
        out.masterVolume = destinationControl(*m, DST_SPEAKERS, CONTROL_VOLUME);
        out.waveVolume = sourceControl(*m, DST_SPEAKERS, SRC_WAVEOUT, CONTROL_VOLUME);
        out.waveMute = sourceControl(*m, DST_SPEAKERS, SRC_WAVEOUT, CONTROL_MUTE);
        // The MIDI mute decides which line is the MIDI line: without one, the synthesizer line's volume
        // would belong to a line we could not mute.
        const std::string midiName = midiDeviceName();
        out.midiMute = namedSpeakersSourceControl(*m, midiName, CONTROL_MUTE);
        if (out.midiMute == -1) out.midiMute = sourceControl(*m, DST_SPEAKERS, SRC_SYNTHESIZER, CONTROL_MUTE);
        out.midiVolume = namedSpeakersSourceControl(*m, midiName, CONTROL_VOLUME);
        if (out.midiVolume == -1 && out.midiMute != -1)
            out.midiVolume = sourceControl(*m, DST_SPEAKERS, SRC_SYNTHESIZER, CONTROL_VOLUME);
        out.micVolume = sourceControl(*m, DST_SPEAKERS, SRC_MICROPHONE, CONTROL_VOLUME);
        out.micMute = sourceControl(*m, DST_SPEAKERS, SRC_MICROPHONE, CONTROL_MUTE);
        out.micSelect = sourceControl(*m, DST_SPEAKERS, SRC_MICROPHONE, CONTROL_ONOFF);
        // Without a range no level could be scaled, so this is a failure too; out and m are still
        // local, and dropping them leaves the shared state as it was.
        const auto range = levelRange(*m);
        if (!range) return -1;
        out.range = *range;
        // Moved last, because the searches above use *m and m is null from here on.
        out.mixer = std::move(m);
        state().output = std::move(out);
        // Works on the shared state, so it must follow the assignment. Its result is dropped: a
        // card without a wave mute gives -2 there and is still selected.
        UnmuteOutput();
        return 0;
    });
}

// The null mixer alone marks the side as deselected; identifiers and range stay as they were. A
// second call has no effect.
int32_t DeSelectOutputDevice(void) {
    state().output.mixer.reset();
    return 0;
}

// The first source of microphone type decides, and later ones are not looked at. 0 also stands for
// no device and for no speakers destination.
int32_t IsMicSourceAvailableOnMixerDest(void) {
    return guarded<int32_t>(0, []() -> int32_t {
        const Mixer* m = state().output.mixer.get();
        const Line* speakers = m ? findDestination(*m, DST_SPEAKERS) : nullptr;
        if (!speakers) return 0;
        for (const auto& s : speakers->sources)
            if (s.componentType == SRC_MICROPHONE) return namesMicrophoneLine(s.shortName) ? 1 : 0;
        return 0;
    });
}

}  // extern "C"
