#include "platform/music/synth_port.h"

#include "platform/music/soundfont.h"
#include "platform/music/system_sysex.h"

#include <fluidsynth.h>

#include <mutex>

namespace lyrovia::music {

namespace {
void quietLog(int, const char*, void*) {}
}  // namespace

std::vector<PortInfo> listPorts() { return {defaultPort()}; }

const PortInfo& defaultPort() {
    static const PortInfo port{std::string("FluidSynth Software Synthesizer ") + fluid_version_str(),
                               "{58C2B4D0-46E7-11D1-89AC-00A0C9054129}", true};
    return port;
}

std::string SynthPort::soundfontProblem() {
    const std::string path = findSoundfont();
    if (path.empty()) return "No GM soundfont found (install fluid-soundfont-gm or set LYROVIA_SOUNDFONT)";
    if (!fluid_is_soundfont(path.c_str())) return "The soundfont could not be loaded: " + path;
    return {};
}

SynthPort::SynthPort(double sampleRate, int channels) {
    static std::once_flag logOnce;
    std::call_once(logOnce, [] {
        // FluidSynth's informational chatter would drown our own diagnostics; errors still show.
        // No function at all for debug lines: FluidSynth then does not even format them (it has one for
        // every program change, on the render thread).
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, quietLog, nullptr);
        fluid_set_log_function(FLUID_WARN, quietLog, nullptr);
    });
    soundfontPath_ = findSoundfont();
    if (error_ = soundfontProblem(); !error_.empty()) return;
    settings_ = new_fluid_settings();
    if (!settings_) {
        error_ = "FluidSynth settings could not be created";
        return;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings_, "synth.midi-channels", channels);
    fluid_settings_setint(settings_, "synth.audio-channels", 1);
    // Only the render thread calls the synth while it plays; FluidSynth's API lock would be a lock on
    // the render thread.
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings_, "synth.device-id", kSysexDeviceId);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        error_ = "FluidSynth could not be started";
        return;
    }
    for (int ch = 0; ch < channels; ++ch)
        if (isDrumPChannel(static_cast<std::uint32_t>(ch)))
            fluid_synth_set_channel_type(synth_, ch, CHANNEL_TYPE_DRUM);
    Sf2Font::addLoader(synth_, &font_);
    // Without selecting the soundfont's presets on every channel: that would load the piano and the
    // standard kit whether or not the song plays them.
    soundfontId_ = fluid_synth_sfload(synth_, soundfontPath_.c_str(), 0);
    // A chosen soundfont that starts as one but cannot be read to its end: the system's default plays.
    if (const std::string fallback = defaultSoundfont();
        soundfontId_ == FLUID_FAILED && !fallback.empty() && fallback != soundfontPath_) {
        soundfontPath_ = fallback;
        soundfontId_ = fluid_synth_sfload(synth_, soundfontPath_.c_str(), 0);
    }
    if (soundfontId_ == FLUID_FAILED) {
        error_ = "The soundfont could not be loaded: " + soundfontPath_;
        delete_fluid_synth(synth_);
        synth_ = nullptr;
        return;
    }
}

SynthPort::~SynthPort() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

std::optional<PresetId> SynthPort::resolve(PresetId wanted) const {
    if (!synth_) return std::nullopt;
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth_, soundfontId_);
    if (!font) return std::nullopt;
    const PresetId fallback = wanted.bank == kDrumBank ? PresetId{kDrumBank, 0} : PresetId{0, wanted.program};
    for (PresetId candidate : {wanted, fallback, PresetId{0, 0}})
        if (fluid_sfont_get_preset(font, candidate.bank, candidate.program)) return candidate;
    return std::nullopt;
}

bool SynthPort::pin(PresetId preset) {
    if (!synth_) return false;
    if (resident(preset)) return true;
    if (font_ ? !font_->pin(preset)
              : fluid_synth_pin_preset(synth_, soundfontId_, preset.bank, preset.program) != FLUID_OK)
        return false;
    pinned_.insert(preset);
    return true;
}

void SynthPort::unpin(PresetId preset) {
    if (!synth_ || !resident(preset)) return;
    if (font_)
        font_->unpin(preset);
    else
        fluid_synth_unpin_preset(synth_, soundfontId_, preset.bank, preset.program);
    pinned_.erase(preset);
}

}  // namespace lyrovia::music
