#include "platform/music/synth_port.h"

#include "platform/music/soundfont.h"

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

SynthPort::SynthPort(double sampleRate, int channels) {
    static std::once_flag logOnce;
    std::call_once(logOnce, [] {
        // FluidSynth's informational chatter would drown our own diagnostics; errors still show.
        fluid_set_log_function(FLUID_DBG, quietLog, nullptr);
        fluid_set_log_function(FLUID_INFO, quietLog, nullptr);
        fluid_set_log_function(FLUID_WARN, quietLog, nullptr);
    });
    soundfontPath_ = findSoundfont();
    if (soundfontPath_.empty()) {
        error_ = "No GM soundfont found (install fluid-soundfont-gm or set LYROVIA_SOUNDFONT)";
        return;
    }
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
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        error_ = "FluidSynth could not be started";
        return;
    }
    for (int ch = 0; ch < channels; ++ch)
        if (isDrumPChannel(static_cast<std::uint32_t>(ch)))
            fluid_synth_set_channel_type(synth_, ch, CHANNEL_TYPE_DRUM);
    soundfontId_ = fluid_synth_sfload(synth_, soundfontPath_.c_str(), 1);
    if (soundfontId_ == FLUID_FAILED) {
        error_ = "The soundfont could not be loaded: " + soundfontPath_;
        delete_fluid_synth(synth_);
        synth_ = nullptr;
        return;
    }
    // The default piano and every drum kit: a kit chosen later must not be read from disk while playing.
    pin(0, 0);
    for (int kit = 0; kit < 128; ++kit)
        pin(128, kit);
}

SynthPort::~SynthPort() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void SynthPort::pin(int bank, int program) {
    if (!synth_) return;
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth_, soundfontId_);
    // Most fonts have only a few drum kits; a program with no preset has nothing to make resident.
    if (font && fluid_sfont_get_preset(font, bank, program))
        fluid_synth_pin_preset(synth_, soundfontId_, bank, program);
}

void SynthPort::download(const Segment& segment) {
    for (const auto& e : segment.events)
        if (e.kind == SegmentEventKind::Patch) {
            // The melodic program too on drum channels: a later instrument choice may move it there.
            pin(0, e.data1);
            if (isDrumPChannel(e.pchannel)) pin(128, e.data1);
        }
}

}  // namespace lyrovia::music
