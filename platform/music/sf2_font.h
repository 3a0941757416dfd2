// The synth's SoundFont 2 instruments with a lifetime for every sample.
//
// FluidSynth's own loader keeps a preset's samples as a whole: a preset that is to be freed while one of
// its notes still rings stays loaded entirely, and its last sample would be freed by the render thread
// when that note ends. This loader plays the same presets the same way (its zones, generators and
// modulators are applied as FluidSynth applies them), but it knows which sample each voice plays:
// - pin() loads the samples of a preset on the control side, unpin() lets them go; a sample no pinned
//   preset uses is freed at once unless a voice still plays it, and then by collect() once that voice
//   has ended. Freeing and loading happen on the control side only.
// - The render thread counts the voices of each sample as it starts them (noteon) and, in afterRender(),
//   counts down those that have ended, a little later, once the synth can no longer read them.
// SoundFont 3 files (compressed samples) are left to FluidSynth's own loader.
#pragma once

#include "platform/music/bank_select.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_sfont_t fluid_sfont_t;
typedef struct _fluid_sfloader_t fluid_sfloader_t;
typedef struct _fluid_preset_t fluid_preset_t;
typedef struct _fluid_voice_t fluid_voice_t;

namespace lyrovia::music {

struct Sf2File;

class Sf2Font {
public:
    // Makes fluid_synth_sfload() try this loader first; *loaded is set to the font it loads. The synth
    // owns the loader and the fonts it loads.
    static void addLoader(fluid_synth_t* synth, Sf2Font** loaded);

    ~Sf2Font();
    Sf2Font(const Sf2Font&) = delete;
    Sf2Font& operator=(const Sf2Font&) = delete;

    // Control side (see the top of this file). pin() is false when the font has no such preset; a
    // sample that cannot be read stays silent.
    bool pin(PresetId preset);
    void unpin(PresetId preset);
    void collect();
    // Samples whose data is in memory, and their bytes.
    std::size_t loadedSamples() const { return loadedSamples_; }
    std::uint64_t loadedBytes() const { return loadedBytes_; }

    // Render thread, after each render of at least one frame; frames: all rendered so far.
    void afterRender(std::uint64_t frames);

    struct Sample;
    struct Preset;
    struct Instrument;

private:
    Sf2Font() = default;
    static fluid_sfont_t* load(fluid_sfloader_t* loader, const char* path);
    static int release(fluid_sfont_t* sfont);
    static int noteon(fluid_preset_t* preset, fluid_synth_t* synth, int chan, int key, int vel);
    Preset* find(PresetId preset) const;
    void loadSample(Sample& s, int& fd);
    void freeSample(Sample& s);
    // Render thread: a voice just started on sample; false when it cannot be followed (then it must
    // not be started).
    bool roomToTrack();
    void track(fluid_voice_t* voice, Sample* sample);
    void findEnded();

    std::string path_;
    std::uint64_t smplOffset_ = 0, smplWords_ = 0, sm24Offset_ = 0, sm24Bytes_ = 0;
    std::uint64_t fileSize_ = 0;
    std::vector<std::unique_ptr<Sample>> samples_;
    std::vector<std::unique_ptr<Instrument>> instruments_;
    std::vector<std::unique_ptr<Preset>> presets_;
    std::vector<Preset*> byNumber_;  // sorted by bank and program, the file's first of each
    fluid_sfont_t* sfont_ = nullptr;
    std::size_t iteration_ = 0;
    // Control side.
    std::vector<Sample*> lingering_;  // no preset uses them, a voice may still play them
    std::size_t loadedSamples_ = 0;
    std::uint64_t loadedBytes_ = 0;
    // Render thread.
    struct Tracked {
        fluid_voice_t* voice;
        unsigned id;
        Sample* sample;
    };
    static constexpr std::size_t kTracked = 4096;
    std::array<Tracked, kTracked> tracked_{};
    std::size_t trackedCount_ = 0;
    // Samples of voices found ended, counted down once the synth has rendered past them: those found
    // before waitingSince_ (waiting), and those found since.
    std::vector<Sample*> waiting_, found_;
    std::uint64_t waitingSince_ = 0;
};

}  // namespace lyrovia::music
