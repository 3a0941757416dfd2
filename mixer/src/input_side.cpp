// The input side: wave input devices, the recording destination, its sources and their selection.
#include "mixer/src/control_search.h"
#include "mixer/src/control_values.h"
#include "mixer/src/guard.h"
#include "mixer/src/library_state.h"
#include "mixer/src/source_names.h"
#include "platform/messages/message_box.h"
#include "zelmix32/zelmix32.h"

#include <new>

namespace {

using namespace lyrovia;
using namespace lyrovia::mixer;
using namespace lyrovia::zelmix;

// The sizes promised to callers in the public header; a larger value here would write past their
// buffers.
constexpr std::size_t kDeviceNameChars = 32;
constexpr std::size_t kSourceNameChars = 64;

// Null both without a mixer and without a recording destination, so exports that tell -1 from -2
// test the mixer first. The line belongs to the mixer and must not be kept beyond it.
const Line* recordingLine() {
    const Mixer* m = state().input.mixer.get();
    return m ? findDestination(*m, DST_WAVEIN) : nullptr;
}

const Control* selectorControl() {
    const auto& in = state().input;
    return in.mixer && in.selector != -1 ? findControlById(*in.mixer, in.selector) : nullptr;
}

// The description of source i as GetInputSourceDescription gives it; empty when there is none.
std::string sourceDescription(int32_t source) {
    // Going through the export gives the same text the program sees, whether it comes from a
    // selector item or from a line.
    char text[kSourceNameChars] = {};
    return GetInputSourceDescription(source, text) == 0 ? std::string(text) : std::string();
}

// Source indices are checked against the count everywhere, so an index one past the end can never
// address an item or line that does not exist.
bool validSource(int32_t source, int32_t count) { return source >= 0 && source < count; }

// Makes the choice in one of three ways, depending on the selector found by SelectInputDevice: one
// write of the whole list for a MUX, item by item for a MIXER, or through the lines' mutes when
// there is no selector. The caller has already checked source against count.
bool selectOnly(int32_t source, int32_t count) {
    auto& in = state().input;
    Mixer* m = in.mixer.get();
    if (in.selectorType == CONTROL_MUX) {
        auto values = readControl(m, in.selector, 1);
        if (!values || static_cast<std::size_t>(source) >= values->size()) return false;
        // Exactly one item may be set in a MUX, so the list is cleared first: source 2 of 4 is
        // written as 0, 0, 1, 0.
        std::fill(values->begin(), values->end(), 0u);
        (*values)[static_cast<std::size_t>(source)] = 1;
        return writeControl(m, in.selector, 1, *values);
    }
    if (in.selectorType == CONTROL_MIXER) {
        // One write per item, so that a card which refuses to leave nothing chosen never sees it.
        for (int32_t k = 0; k < count; ++k) {
            auto values = readControl(m, in.selector, 1);
            if (!values || static_cast<std::size_t>(k) >= values->size()) return false;
            (*values)[static_cast<std::size_t>(k)] = k == source ? 1 : 0;
            if (!writeControl(m, in.selector, 1, *values)) return false;
        }
        return true;
    }
    // No selector: the recording mix takes every line that is not muted.
    const Line* recording = recordingLine();
    // Stays false when no line has a mute, since then nothing can be selected.
    bool result = false;
    for (std::size_t k = 0; k < recording->sources.size(); ++k) {
        const Control* mute = findControl(recording->sources[k], CONTROL_MUTE);
        if (!mute) continue;
        // A mute of 0 lets the line through: source 1 of 3 gives the mutes 1, 0, 1.
        result = writeControl(m, mute->id, 1, {static_cast<std::int32_t>(k) == source ? 0u : 1u});
    }
    return result;
}

}  // namespace

extern "C" {

int32_t GetNumberOfInputDevices(void) {
    return guarded<int32_t>(0, [] { return static_cast<int32_t>(backend().inputDevices().size()); });
}

int32_t GetInputDeviceDescription(int32_t device, char* text) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        if (!text) return -1;
        // Cleared before the checks, so a failed call leaves an empty text and not the buffer's
        // old content.
        text[0] = '\0';
        const auto devices = backend().inputDevices();
        if (device < 0 || static_cast<std::size_t>(device) >= devices.size()) return -1;
        copyText(text, kDeviceNameChars, devices[static_cast<std::size_t>(device)].productName);
        return 0;
    });
}

int32_t SelectInputDevice(int32_t device) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        const auto devices = backend().inputDevices();
        if (device < 0 || static_cast<std::size_t>(device) >= devices.size()) return -1;
        const int mixerId = devices[static_cast<std::size_t>(device)].mixer;
        // A device without a mixer cannot be selected.
        if (mixerId < 0) return -1;
        auto m = openMixer(mixerId, state().callback);
        if (!m) return -1;
        // Everything is gathered in a local value and stored only at the end, so a failure on the
        // way leaves the previous selection untouched.
        InputLines in;  // source volume, source mute and selector start forgotten
        in.device = device;
        in.mixerId = mixerId;
        in.recordingVolume = destinationControl(*m, DST_WAVEIN, CONTROL_VOLUME);
        in.recordingMute = destinationControl(*m, DST_WAVEIN, CONTROL_MUTE);
        in.selector = destinationControl(*m, DST_WAVEIN, CONTROL_MUX);
        in.selectorType = CONTROL_MUX;
        // A MUX is preferred, and a MIXER selector is looked for only when there is none. Type 0
        // records that the card has neither, which the selection functions test for.
        if (in.selector == -1) {
            in.selector = destinationControl(*m, DST_WAVEIN, CONTROL_MIXER);
            in.selectorType = in.selector == -1 ? 0u : std::uint32_t{CONTROL_MIXER};
        }
        if (in.recordingVolume != -1) {
            // The speakers' volume bounds are used when there are any, otherwise those of the
            // recording volume itself.
            const auto range = levelRange(*m, in.recordingVolume);
            if (!range) return -1;
            in.recordingRange = *range;
        }
        // The mixer is moved last because the lookups above still read it through m.
        in.mixer = std::move(m);
        state().input = std::move(in);
        return 0;
    });
}

int32_t DeSelectInputDevice(void) {
    // Only the mixer goes. The ids stay, so GetVolumeIDs() still reports them, while the other
    // functions see that the mixer is gone.
    state().input.mixer.reset();
    return 0;
}

int32_t GetNumberOfInputSources(void) {
    return guarded<int32_t>(-2, []() -> int32_t {
        if (!state().input.mixer) return -1;
        const Line* recording = recordingLine();
        if (!recording) return -2;
        // With a MUX the sources are its items; with a MIXER selector or none they are the
        // recording line's source lines. Descriptions are taken from the same place, so an index
        // means the same in both.
        if (state().input.selectorType == CONTROL_MUX) {
            const Control* selector = selectorControl();
            if (!selector) return -2;
            return static_cast<int32_t>(selector->items.size());
        }
        return static_cast<int32_t>(recording->sources.size());
    });
}

int32_t GetInputSourceDescription(int32_t source, char* text) {
    return guarded<int32_t>(-2, [&]() -> int32_t {
        if (!text) return -1;
        text[0] = '\0';
        if (!state().input.mixer) return -1;
        const Line* recording = recordingLine();
        if (!recording || source < 0 || static_cast<std::size_t>(source) >= recording->sources.size())
            return -2;
        if (state().input.selectorType != CONTROL_MUX) {
            copyText(text, kSourceNameChars, recording->sources[static_cast<std::size_t>(source)].name);
            return 0;
        }
        const Control* selector = selectorControl();
        if (!selector || static_cast<std::size_t>(source) >= selector->items.size()) return -2;
        copyText(text, kSourceNameChars, selector->items[static_cast<std::size_t>(source)].name);
        return 0;
    });
}

int32_t GetMicrophoneSourceIndex(void) {
    return guarded<int32_t>(-2, []() -> int32_t {
        const int32_t count = GetNumberOfInputSources();
        // Passes on -1 or -2, so the caller can tell a missing device from a missing recording
        // line.
        if (count < 0) return count;
        for (int32_t i = 0; i < count; ++i)
            if (namesMicrophoneSource(sourceDescription(i))) return i;
        return -2;
    });
}

int32_t GetOutputMixSourceIndex(void) {
    return guarded<int32_t>(-2, []() -> int32_t {
        const int32_t count = GetNumberOfInputSources();
        if (count < 0) return count;
        for (int32_t i = 0; i < count; ++i)
            if (namesOutputMixSource(sourceDescription(i))) return i;
        return -2;
    });
}

// Selects the source, remembers its volume and mute, then makes sure it can be heard. The order
// counts: the level calls near the end work on the source volume and range stored just before
// them. Once the source is selected the result is 0, whether or not the unmuting and raising
// succeed.
int32_t SelectInputSource(int32_t source) {
    return guarded<int32_t>(-2, [&]() -> int32_t {
        auto& in = state().input;
        if (!in.mixer) return -1;
        const int32_t count = GetNumberOfInputSources();
        if (count < 0) return -2;
        // Needs no null test, since a count of 0 or more is only given when the recording line
        // exists.
        const Line* recording = recordingLine();
        const int32_t lines = static_cast<int32_t>(recording->sources.size());
        if (!validSource(source, count)) return -2;
        if (!selectOnly(source, count)) return -2;

        // The source's own line: by name first, since selector items need not follow the line order.
        const std::string description = sourceDescription(source);
        const Line* line = nullptr;
        for (const auto& s : recording->sources)
            if (s.name == description) {
                line = &s;
                break;
            }
        // Without a line of that name the index is used, provided there are that many lines.
        if (!line && source < lines) line = &recording->sources[static_cast<std::size_t>(source)];
        const Control* volume = line ? findControl(*line, CONTROL_VOLUME) : nullptr;
        const Control* mute = line ? findControl(*line, CONTROL_MUTE) : nullptr;
        // Storing -1 matters too: it clears the control of the source selected before.
        in.sourceVolume = volume ? volume->id : -1;
        in.sourceMute = mute ? mute->id : -1;
        if (volume)
            if (const auto range = levelRange(*in.mixer, volume->id)) in.sourceRange = *range;

        Mixer* m = in.mixer.get();
        if (in.recordingMute != -1) writeControl(m, in.recordingMute, 1, {0});
        if (in.sourceMute != -1) writeControl(m, in.sourceMute, 1, {0});
        const int32_t level = GetCurrentInputLevel();
        // A negative result is an error code, not a low level, and must not lead to a write.
        if (level >= 0 && level < 9) SetCurrentInputLevel(9);
        if (const auto recordingValue = readFirst(m, in.recordingVolume, 1)) {
            // With a maximum of 65535 the tenth is 6553: a recording volume of 6000 is raised to
            // it, one of 7000 stays as it is.
            const std::uint32_t tenth = in.recordingRange.maximum / 10;
            if (*recordingValue < tenth) writeControl(m, in.recordingVolume, 1, {tenth});
        }
        return 0;
    });
}

int32_t IsCurrentInputSourceSelected(int32_t source) {
    return guarded<int32_t>(0, [&]() -> int32_t {
        auto& in = state().input;
        if (!in.mixer) return 0;
        const int32_t count = GetNumberOfInputSources();
        if (count < 0) return 0;
        // With a selector the item's value decides. Without one a source counts as selected when
        // its line is not muted, so several can answer 1 at the same time.
        if (in.selectorType) {
            if (!validSource(source, count)) return 0;
            const auto values = readControl(in.mixer.get(), in.selector, 1);
            if (!values || static_cast<std::size_t>(source) >= values->size()) return 0;
            return (*values)[static_cast<std::size_t>(source)] == 1 ? 1 : 0;
        }
        const Line* recording = recordingLine();
        if (!validSource(source, static_cast<int32_t>(recording->sources.size()))) return 0;
        const Control* mute = findControl(recording->sources[static_cast<std::size_t>(source)], CONTROL_MUTE);
        const auto muted = mute ? readFirst(in.mixer.get(), mute->id, 1) : std::nullopt;
        // A line without a mute, or one whose mute cannot be read, counts as not selected.
        return muted && *muted == 0 ? 1 : 0;
    });
}

int32_t GetMixMuxSetting(int32_t mixerId, int32_t control, int32_t item) {
    return guarded<int32_t>(-1, [&]() -> int32_t {
        // Opens the mixer afresh by its id, with no window for change notices, so the call works
        // without a selected device and leaves the selection alone.
        auto m = openMixer(mixerId, 0);
        const Control* c = m ? findControlById(*m, control) : nullptr;
        if (!c) {
            messages::showMessageBox(0, "Cannot Get Mixer Information", "", messages::MB_OK);
            return -1;
        }
        std::vector<std::uint32_t> values;
        try {
            // Reserving here catches a lack of memory where it can be shown to the user; the guard
            // around the body would only trace it.
            values.reserve(c->items.size());
        } catch (const std::bad_alloc&) {
            messages::showMessageBox(0, "Cannot Allocate Memory for Mixer", "", messages::MB_OK);
            return -1;
        }
        if (c->items.empty() || !m->getValues(control, 1, values)) return -1;
        // Checked against the values actually received, not the number of items the control lists.
        if (item < 0 || static_cast<std::size_t>(item) >= values.size()) return -1;
        return static_cast<int32_t>(values[static_cast<std::size_t>(item)]);
    });
}

// Copies the stored ids without asking a mixer.
void GetVolumeIDs(int32_t* waveVolume, int32_t* recordingVolume, int32_t* sourceSelector,
                  int32_t* sourceVolume) {
    const auto& s = state();
    if (waveVolume) *waveVolume = s.output.waveVolume;
    if (recordingVolume) *recordingVolume = s.input.recordingVolume;
    if (sourceSelector) *sourceSelector = s.input.selector;
    if (sourceVolume) *sourceVolume = s.input.sourceVolume;
}

}  // extern "C"
