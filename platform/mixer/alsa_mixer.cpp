// Mapping of the ALSA simple mixer onto our lines:
//   speakers destination  = Master (playback volume and switch)
//   its source lines      = PCM (wave out), Synth or MIDI (synthesizer), Mic (microphone playback),
//                           Line, CD, Aux, Phone, Beep, where the card has them
//   wave-in destination   = Capture (capture volume and switch); its single-choice selector is the
//                           capture source enumeration and the enumeration's items are its source lines;
//                           a card without one but with capture switches on several elements gets a
//                           multiple-choice selector over those elements instead.
// ALSA switches are "on = sound passes"; a mute is the opposite. Volumes are scaled linearly from the
// element's raw range to 0-65535.
#include "platform/mixer/alsa_mixer.h"

#include "platform/mixer/control_values.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <thread>

namespace lyrovia::mixer {

namespace {

enum class Kind { PlaybackVolume, PlaybackMute, CaptureVolume, CaptureMute, CaptureEnum, CaptureSwitches };

struct Binding {
    int controlId = -1;
    Kind kind = Kind::PlaybackVolume;
    std::vector<std::string> elements;  // one element; for CaptureSwitches one per selector item
    long rawMin = 0;
    long rawMax = 0;
};

struct MixerDeleter {
    void operator()(snd_mixer_t* m) const { snd_mixer_close(m); }
};
using MixerPtr = std::unique_ptr<snd_mixer_t, MixerDeleter>;

MixerPtr loadMixer(const std::string& device) {
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0) return nullptr;
    MixerPtr mixer(raw);
    // attach opens the control device non-blocking, so handle_events never waits.
    if (snd_mixer_attach(raw, device.c_str()) < 0 || snd_mixer_selem_register(raw, nullptr, nullptr) < 0 ||
        snd_mixer_load(raw) < 0)
        return nullptr;
    return mixer;
}

snd_mixer_elem_t* findElement(snd_mixer_t* mixer, const std::string& name) {
    for (auto* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e) && snd_mixer_selem_get_index(e) == 0 &&
            name == snd_mixer_selem_get_name(e))
            return e;
    return nullptr;
}

std::uint32_t scaleUp(long raw, long rawMin, long rawMax) {
    if (rawMax <= rawMin) return 0;
    raw = std::clamp(raw, rawMin, rawMax);
    const long long span = rawMax - rawMin;
    return static_cast<std::uint32_t>(((raw - rawMin) * 65535LL + span / 2) / span);
}

long scaleDown(std::uint32_t value, long rawMin, long rawMax) {
    const long long span = rawMax - rawMin;
    return rawMin + static_cast<long>((static_cast<long long>(value) * span + 32767) / 65535);
}

std::uint32_t componentForName(const std::string& name) {
    std::string n;
    for (char c : name)
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.find("mic") != std::string::npos) return SRC_MICROPHONE;
    if (n.find("line") != std::string::npos) return SRC_LINE;
    if (n.find("cd") != std::string::npos) return SRC_COMPACTDISC;
    if (n.find("aux") != std::string::npos) return SRC_AUXILIARY;
    if (n.find("phone") != std::string::npos && n.find("head") == std::string::npos) return SRC_TELEPHONE;
    if (n.find("digital") != std::string::npos || n.find("spdif") != std::string::npos) return SRC_DIGITAL;
    return SRC_UNDEFINED;
}

// The channels a value request addresses: front left (the mono channel too) and front right.
int playbackChannels(snd_mixer_elem_t* e) {
    return snd_mixer_selem_is_playback_mono(e) ||
                   !snd_mixer_selem_has_playback_channel(e, SND_MIXER_SCHN_FRONT_RIGHT)
               ? 1
               : 2;
}
int captureChannels(snd_mixer_elem_t* e) {
    return snd_mixer_selem_is_capture_mono(e) ||
                   !snd_mixer_selem_has_capture_channel(e, SND_MIXER_SCHN_FRONT_RIGHT)
               ? 1
               : 2;
}

class TopologyBuilder {
public:
    TopologyBuilder(snd_mixer_t* mixer, std::vector<Line>& lines, std::vector<Binding>& bindings)
        : mixer_(mixer), lines_(lines), bindings_(bindings) {}

    void build() {
        buildSpeakers();
        buildRecording();
    }

private:
    Line newLine(std::uint32_t type, const std::string& name, int channels) {
        Line line;
        line.id = nextLine_++;
        line.componentType = type;
        line.name = name.substr(0, 63);
        line.shortName = name.substr(0, 15);
        line.channels = channels;
        return line;
    }

    void addVolume(Line& line, snd_mixer_elem_t* e, bool capture) {
        long lo = 0, hi = 0;
        if (capture ? snd_mixer_selem_get_capture_volume_range(e, &lo, &hi) < 0
                    : snd_mixer_selem_get_playback_volume_range(e, &lo, &hi) < 0)
            return;
        if (hi <= lo) return;
        Control c;
        c.id = nextControl_++;
        c.type = CONTROL_VOLUME;
        c.name = line.shortName + " Volume";
        c.minimum = 0;
        c.maximum = kFaderMaximum;
        c.channels = capture ? captureChannels(e) : playbackChannels(e);
        bindings_.push_back({c.id,
                             capture ? Kind::CaptureVolume : Kind::PlaybackVolume,
                             {snd_mixer_selem_get_name(e)},
                             lo,
                             hi});
        line.controls.push_back(std::move(c));
    }

    void addMute(Line& line, snd_mixer_elem_t* e, bool capture) {
        Control c;
        c.id = nextControl_++;
        c.type = CONTROL_MUTE;
        c.name = line.shortName + " Mute";
        c.channels = capture ? captureChannels(e) : playbackChannels(e);
        bindings_.push_back(
            {c.id, capture ? Kind::CaptureMute : Kind::PlaybackMute, {snd_mixer_selem_get_name(e)}, 0, 1});
        line.controls.push_back(std::move(c));
    }

    void buildSpeakers() {
        snd_mixer_elem_t* master = nullptr;
        for (const char* name : {"Master", "Speaker", "Headphone", "PCM"}) {
            auto* e = findElement(mixer_, name);
            if (e && snd_mixer_selem_has_playback_volume(e)) {
                master = e;
                break;
            }
        }
        if (!master) return;
        Line speakers = newLine(DST_SPEAKERS, snd_mixer_selem_get_name(master), playbackChannels(master));
        addVolume(speakers, master, false);
        if (snd_mixer_selem_has_playback_switch(master)) addMute(speakers, master, false);

        static const std::pair<const char*, std::uint32_t> sources[] = {
            {"PCM", SRC_WAVEOUT},    {"Synth", SRC_SYNTHESIZER}, {"MIDI", SRC_SYNTHESIZER},
            {"Mic", SRC_MICROPHONE}, {"Line", SRC_LINE},         {"CD", SRC_COMPACTDISC},
            {"Aux", SRC_AUXILIARY},  {"Phone", SRC_TELEPHONE},   {"Beep", SRC_PCSPEAKER},
        };
        bool haveSynth = false;
        for (const auto& [name, type] : sources) {
            auto* e = findElement(mixer_, name);
            if (!e || e == master) continue;
            if (!snd_mixer_selem_has_playback_volume(e) && !snd_mixer_selem_has_playback_switch(e)) continue;
            if (type == SRC_SYNTHESIZER && haveSynth) continue;
            haveSynth = haveSynth || type == SRC_SYNTHESIZER;
            Line line = newLine(type, name, playbackChannels(e));
            if (snd_mixer_selem_has_playback_volume(e)) addVolume(line, e, false);
            if (snd_mixer_selem_has_playback_switch(e)) addMute(line, e, false);
            speakers.sources.push_back(std::move(line));
        }
        lines_.push_back(std::move(speakers));
    }

    void buildRecording() {
        auto* capture = findElement(mixer_, "Capture");
        snd_mixer_elem_t* choice = nullptr;
        for (auto* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
            if (snd_mixer_selem_is_active(e) && snd_mixer_selem_is_enumerated(e) &&
                snd_mixer_selem_is_enum_capture(e)) {
                choice = e;
                break;
            }
        }
        std::vector<snd_mixer_elem_t*> switched;
        if (!choice) {
            for (auto* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e))
                if (e != capture && snd_mixer_selem_is_active(e) && snd_mixer_selem_has_capture_switch(e) &&
                    !snd_mixer_selem_has_capture_switch_exclusive(e))
                    switched.push_back(e);
            if (switched.size() < 2) switched.clear();
        }
        const bool captureControls = capture && (snd_mixer_selem_has_capture_volume(capture) ||
                                                 snd_mixer_selem_has_capture_switch(capture));
        if (!captureControls && !choice && switched.empty()) return;

        Line recording = newLine(DST_WAVEIN, "Capture", capture ? captureChannels(capture) : 2);
        if (captureControls) {
            if (snd_mixer_selem_has_capture_volume(capture)) addVolume(recording, capture, true);
            if (snd_mixer_selem_has_capture_switch(capture)) addMute(recording, capture, true);
        }
        Control selector;
        selector.id = nextControl_++;
        selector.name = "Capture Source";
        Binding binding{selector.id, Kind::CaptureEnum, {}, 0, 1};
        if (choice) {
            selector.type = CONTROL_MUX;
            binding.elements = {snd_mixer_selem_get_name(choice)};
            const int count = std::max(0, snd_mixer_selem_get_enum_items(choice));
            for (int i = 0; i < count && i < 64; ++i) {
                char text[64] = {};
                if (snd_mixer_selem_get_enum_item_name(choice, static_cast<unsigned>(i), sizeof text - 1,
                                                       text) < 0)
                    break;
                Line source = newLine(componentForName(text), text, 2);
                // An element named after the item with a capture volume is that source's level; else the
                // capture gain is, since it applies to whichever source the enumeration chose.
                if (auto* e = findElement(mixer_, text); e && snd_mixer_selem_has_capture_volume(e))
                    addVolume(source, e, true);
                else if (capture && snd_mixer_selem_has_capture_volume(capture))
                    addVolume(source, capture, true);
                selector.items.push_back({source.name, source.id, source.componentType});
                recording.sources.push_back(std::move(source));
            }
        } else if (!switched.empty()) {
            selector.type = CONTROL_MIXER;
            binding.kind = Kind::CaptureSwitches;
            for (auto* e : switched) {
                const std::string name = snd_mixer_selem_get_name(e);
                Line source = newLine(componentForName(name), name, captureChannels(e));
                if (snd_mixer_selem_has_capture_volume(e)) addVolume(source, e, true);
                binding.elements.push_back(name);
                selector.items.push_back({source.name, source.id, source.componentType});
                recording.sources.push_back(std::move(source));
            }
        }
        if (!selector.items.empty()) {
            bindings_.push_back(binding);
            recording.controls.push_back(std::move(selector));
        }
        lines_.push_back(std::move(recording));
    }

    snd_mixer_t* mixer_;
    std::vector<Line>& lines_;
    std::vector<Binding>& bindings_;
    int nextLine_ = 0;
    int nextControl_ = 1;
};

// Watches the device on a second mixer handle (ALSA handles are not shared between threads) and posts a
// change notice for every control bound to an element that changed.
class ChangeWatcher {
public:
    ChangeWatcher(const std::string& device, int mixerId, messages::Handle callback,
                  std::vector<Binding> bindings)
        : mixerId_(mixerId), callback_(callback), bindings_(std::move(bindings)) {
        mixer_ = loadMixer(device);
        stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (!mixer_ || stop_ < 0) return;
        for (auto* e = snd_mixer_first_elem(mixer_.get()); e; e = snd_mixer_elem_next(e)) {
            snd_mixer_elem_set_callback(e, &ChangeWatcher::onElement);
            snd_mixer_elem_set_callback_private(e, this);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~ChangeWatcher() {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = write(stop_, &one, sizeof one);
            thread_.join();
        }
        if (stop_ >= 0) close(stop_);
    }

private:
    static int onElement(snd_mixer_elem_t* e, unsigned int mask) {
        auto* self = static_cast<ChangeWatcher*>(snd_mixer_elem_get_callback_private(e));
        if (self && (mask & SND_CTL_EVENT_MASK_VALUE)) self->changed(snd_mixer_selem_get_name(e));
        return 0;
    }
    void changed(const std::string& element) {
        for (const auto& b : bindings_)
            if (std::find(b.elements.begin(), b.elements.end(), element) != b.elements.end())
                messages::postMessage(callback_, MM_MIXM_CONTROL_CHANGE,
                                      static_cast<messages::WParam>(mixerId_), b.controlId);
    }
    void run() {
        const int count = snd_mixer_poll_descriptors_count(mixer_.get());
        if (count <= 0) return;
        std::vector<pollfd> fds(static_cast<std::size_t>(count) + 1);
        if (snd_mixer_poll_descriptors(mixer_.get(), fds.data(), static_cast<unsigned>(count)) < 0) return;
        fds[static_cast<std::size_t>(count)] = {stop_, POLLIN, 0};
        for (;;) {
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[static_cast<std::size_t>(count)].revents & POLLIN) return;
            unsigned short revents = 0;
            snd_mixer_poll_descriptors_revents(mixer_.get(), fds.data(), static_cast<unsigned>(count),
                                               &revents);
            if (revents & (POLLERR | POLLHUP | POLLNVAL)) return;  // the device went away
            if (revents & POLLIN) snd_mixer_handle_events(mixer_.get());
        }
    }

    int mixerId_;
    messages::Handle callback_;
    std::vector<Binding> bindings_;
    MixerPtr mixer_;
    int stop_ = -1;
    std::thread thread_;
};

class AlsaMixer final : public Mixer {
public:
    AlsaMixer(int id, std::string device, MixerPtr mixer)
        : id_(id), device_(std::move(device)), mixer_(std::move(mixer)) {
        name_ = device_;
        snd_ctl_t* ctl = nullptr;
        if (snd_ctl_open(&ctl, device_.c_str(), SND_CTL_NONBLOCK) >= 0) {
            snd_ctl_card_info_t* info = nullptr;
            snd_ctl_card_info_alloca(&info);
            if (snd_ctl_card_info(ctl, info) >= 0) name_ = snd_ctl_card_info_get_name(info);
            snd_ctl_close(ctl);
        }
        TopologyBuilder(mixer_.get(), lines_, bindings_).build();
    }

    bool usable() const { return !lines_.empty(); }
    void watch(messages::Handle callback) {
        if (callback) watcher_ = std::make_unique<ChangeWatcher>(device_, id_, callback, bindings_);
    }

    int id() const override { return id_; }
    std::string name() const override { return name_; }
    const std::vector<Line>& destinations() const override { return lines_; }

    bool getValues(int controlId, int channels, std::vector<std::uint32_t>& values) override {
        const Control* control = findControlById(*this, controlId);
        const Binding* b = binding(controlId);
        if (!control || !b) return false;
        const std::size_t count = valueCount(*control, channels);
        if (count == 0) return false;
        snd_mixer_handle_events(mixer_.get());  // take in changes made by anyone since the last call
        std::vector<snd_mixer_elem_t*> elems;
        if (!elements(*b, elems)) return false;
        values.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const auto ch = static_cast<snd_mixer_selem_channel_id_t>(i);
            long raw = 0;
            int on = 0;
            unsigned item = 0;
            switch (b->kind) {
            case Kind::PlaybackVolume:
                if (snd_mixer_selem_get_playback_volume(elems[0], ch, &raw) < 0) return false;
                values[i] = scaleUp(raw, b->rawMin, b->rawMax);
                break;
            case Kind::CaptureVolume:
                if (snd_mixer_selem_get_capture_volume(elems[0], ch, &raw) < 0) return false;
                values[i] = scaleUp(raw, b->rawMin, b->rawMax);
                break;
            case Kind::PlaybackMute:
                if (snd_mixer_selem_get_playback_switch(elems[0], ch, &on) < 0) return false;
                values[i] = on ? 0 : 1;
                break;
            case Kind::CaptureMute:
                if (snd_mixer_selem_get_capture_switch(elems[0], ch, &on) < 0) return false;
                values[i] = on ? 0 : 1;
                break;
            case Kind::CaptureEnum:
                if (snd_mixer_selem_get_enum_item(elems[0], SND_MIXER_SCHN_FRONT_LEFT, &item) < 0)
                    return false;
                values[i] = item == i ? 1 : 0;
                break;
            case Kind::CaptureSwitches:
                if (snd_mixer_selem_get_capture_switch(elems[i], SND_MIXER_SCHN_FRONT_LEFT, &on) < 0)
                    return false;
                values[i] = on ? 1 : 0;
                break;
            }
        }
        return true;
    }

    bool setValues(int controlId, int channels, const std::vector<std::uint32_t>& values) override {
        const Control* control = findControlById(*this, controlId);
        const Binding* b = binding(controlId);
        if (!control || !b) return false;
        const std::size_t count = valueCount(*control, channels);
        if (count == 0 || values.size() != count || !withinBounds(*control, values) ||
            !validSelection(*control, values))
            return false;
        std::vector<snd_mixer_elem_t*> elems;
        if (!elements(*b, elems)) return false;
        snd_mixer_elem_t* e = elems[0];
        const bool all = count == 1;
        int err = 0;
        for (std::size_t i = 0; i < count && err >= 0; ++i) {
            const auto ch = static_cast<snd_mixer_selem_channel_id_t>(i);
            const long raw = scaleDown(values[i], b->rawMin, b->rawMax);
            const int on = values[i] ? 0 : 1;  // for mutes
            switch (b->kind) {
            case Kind::PlaybackVolume:
                err = all ? snd_mixer_selem_set_playback_volume_all(e, raw)
                          : snd_mixer_selem_set_playback_volume(e, ch, raw);
                break;
            case Kind::CaptureVolume:
                err = all ? snd_mixer_selem_set_capture_volume_all(e, raw)
                          : snd_mixer_selem_set_capture_volume(e, ch, raw);
                break;
            case Kind::PlaybackMute:
                err = all ? snd_mixer_selem_set_playback_switch_all(e, on)
                          : snd_mixer_selem_set_playback_switch(e, ch, on);
                break;
            case Kind::CaptureMute:
                err = all ? snd_mixer_selem_set_capture_switch_all(e, on)
                          : snd_mixer_selem_set_capture_switch(e, ch, on);
                break;
            case Kind::CaptureEnum:
                if (values[i]) err = setEnumItem(e, static_cast<unsigned>(i));
                break;
            case Kind::CaptureSwitches:
                err = snd_mixer_selem_set_capture_switch_all(elems[i], values[i] ? 1 : 0);
                break;
            }
        }
        return err >= 0;
    }

private:
    // Every channel of an enumeration takes the item; the element says how many channels it has only by
    // refusing the first one past its last.
    static int setEnumItem(snd_mixer_elem_t* e, unsigned item) {
        int err = snd_mixer_selem_set_enum_item(e, SND_MIXER_SCHN_FRONT_LEFT, item);
        if (err < 0) return err;
        for (int ch = 1; ch <= SND_MIXER_SCHN_LAST; ++ch)
            if (snd_mixer_selem_set_enum_item(e, static_cast<snd_mixer_selem_channel_id_t>(ch), item) < 0)
                break;
        return 0;
    }

    const Binding* binding(int controlId) const {
        for (const auto& b : bindings_)
            if (b.controlId == controlId) return &b;
        return nullptr;
    }
    bool elements(const Binding& b, std::vector<snd_mixer_elem_t*>& out) {
        out.clear();
        for (const auto& name : b.elements) {
            auto* e = findElement(mixer_.get(), name);
            if (!e) return false;  // unplugged or reconfigured meanwhile
            out.push_back(e);
        }
        return !out.empty();
    }

    int id_;
    std::string device_;
    std::string name_;
    MixerPtr mixer_;
    std::vector<Line> lines_;
    std::vector<Binding> bindings_;
    std::unique_ptr<ChangeWatcher> watcher_;
};

}  // namespace

std::unique_ptr<Mixer> openAlsaMixer(int id, const std::string& device, messages::Handle callback) {
    auto handle = loadMixer(device);
    if (!handle) return nullptr;
    auto mixer = std::make_unique<AlsaMixer>(id, device, std::move(handle));
    if (!mixer->usable()) return nullptr;
    mixer->watch(callback);
    return mixer;
}

}  // namespace lyrovia::mixer
