// The one software-synth port of a performance: a FluidSynth instance with the GM soundfont.
//
// Created, configured and destroyed on the control side. While a render thread runs, only that thread
// calls into the synth (through Renderer); the synth is built without FluidSynth's own API lock.
//
// Samples are loaded per preset: a preset is made resident on the control side before any program change
// that selects it reaches the render thread, so the render thread never reads a sample from disk nor
// frees one. SoundFont 2 files are read by Sf2Font, which frees each sample of a preset let go as soon as
// no voice plays it; other soundfonts by FluidSynth's own loader, whose presets stay whole until their
// last voice has ended. Channels start without an instrument: a song's channel that plays before any
// program change is given its default (the piano, or the standard kit on a drum channel) by the
// performance, like any other instrument, so a song that never uses them never loads them.
#pragma once

#include "platform/music/bank_select.h"
#include "platform/music/sf2_font.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace lyrovia::music {

struct PortInfo {
    std::string description;
    std::string guid;
    bool softwareSynth = true;
};

// The ports this runtime offers: one software synth, which is also the default port.
std::vector<PortInfo> listPorts();
const PortInfo& defaultPort();

class SynthPort {
public:
    // Why the soundfont to load (findSoundfont) cannot be played, in words; empty when it looks fine (its
    // file is there and is a soundfont). Cheap: reads the file's first bytes.
    static std::string soundfontProblem();

    // Loads the soundfont; on failure error() says why and synth() is null.
    SynthPort(double sampleRate, int channels);
    ~SynthPort();
    SynthPort(const SynthPort&) = delete;
    SynthPort& operator=(const SynthPort&) = delete;

    fluid_synth_t* synth() const { return synth_; }
    const std::string& error() const { return error_; }
    const std::string& soundfontPath() const { return soundfontPath_; }

    int soundfontId() const { return soundfontId_; }

    // The preset that plays what a program change asks for: that preset, else the same program of bank
    // 0 (for a drum kit the standard kit), else the first piano. None when the soundfont has none.
    std::optional<PresetId> resolve(PresetId wanted) const;
    // Loads a preset's samples and keeps them until unpin. Control side, never while the render thread
    // may change a program (see Renderer::PresetHold). False when the preset could not be loaded.
    bool pin(PresetId preset);
    // Lets a pinned preset's samples go once no channel selects it.
    void unpin(PresetId preset);
    bool resident(PresetId preset) const { return pinned_.count(preset) != 0; }
    const std::set<PresetId>& residentPresets() const { return pinned_; }
    // Frees the samples of unpinned presets whose last voices have ended since. Control side.
    void collect() {
        if (font_) font_->collect();
    }
    // The soundfont when it keeps each sample only while a voice or a pinned preset needs it (then the
    // render thread must report the voices that end to it); null when presets live as a whole.
    Sf2Font* sampleLifetimes() const { return font_; }

private:
    std::set<PresetId> pinned_;
    Sf2Font* font_ = nullptr;  // owned by the synth
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int soundfontId_ = -1;
    std::string soundfontPath_;
    std::string error_;
};

}  // namespace lyrovia::music
