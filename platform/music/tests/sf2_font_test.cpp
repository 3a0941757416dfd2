// The SoundFont 2 reader and the synth's own instruments on it: read by the synth's rules, played as the
// synth's own loader plays them, and each sample freed once neither a pinned preset nor a voice uses it.
#include "platform/music/sf2_file.h"
#include "platform/music/sf2_font.h"
#include "platform/music/tests/sf2_bytes.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace lyrovia::music;
using lyrovia::music::testing::Sf2Bytes;

namespace {

// The small font is played through every preset it has, the full one through a chosen few.
constexpr const char* kSmallFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kFullFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

Sf2ReadResult readBytes(const std::vector<std::uint8_t>& bytes) {
    return readSf2(
        [&](std::uint64_t offset, void* to, std::size_t n) {
            // The first test keeps the subtraction from wrapping below zero, and no sum of offset
            // and n is formed that could overflow.
            if (offset > bytes.size() || n > bytes.size() - offset) return false;
            // An empty vector's data() may be null, which memcpy must not be given even for zero
            // bytes.
            if (n) std::memcpy(to, bytes.data() + offset, n);
            return true;
        },
        bytes.size());
}

// A synth as the engine sets one up, with this loader or with FluidSynth's own.
struct Synth {
    // font stays null when FluidSynth's own loader is used, and the other methods take that as the
    // sign to leave out pinning and reporting.
    explicit Synth(const char* soundfont, bool ours) {
        // The log functions belong to the whole process, so this silences warnings and notices for
        // later tests too.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", 44100);
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        synth = new_fluid_synth(settings);
        // The loader has to be registered before the load below, which goes through the registered
        // loaders.
        if (ours) Sf2Font::addLoader(synth, &font);
        id = fluid_synth_sfload(synth, soundfont, 0);
    }
    // The synth goes first because it still refers to the settings.
    ~Synth() {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    void select(int channel, PresetId p) {
        if (font) {
            // ASSERT_TRUE returns from select() alone, so after a failed pin the channel keeps its
            // old program and the caller goes on.
            ASSERT_TRUE(font->pin(p));
        }
        fluid_synth_program_select(synth, channel, id, p.bank, p.program);
    }
    // Renders in the engine's way: blocks, each followed by the report of ended voices.
    void render(std::vector<float>& out, double seconds) {
        // The length is rounded up to whole blocks: 0.05 s is 2205 frames and renders 9 blocks,
        // 2304 frames. Each block is appended as 256 left samples, then 256 right.
        const int frames = static_cast<int>(seconds * 44100);
        for (int done = 0; done < frames; done += 256) {
            float left[256], right[256];
            fluid_synth_write_float(synth, 256, left, 0, 1, right, 0, 1);
            rendered += 256;
            if (font) font->afterRender(rendered);
            out.insert(out.end(), left, left + 256);
            out.insert(out.end(), right, right + 256);
        }
    }
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    Sf2Font* font = nullptr;
    int id = -1;
    std::uint64_t rendered = 0;
};

// The comparison takes its list from the synth with FluidSynth's own loader, so a preset that our
// loader left out cannot drop out of the test unnoticed.
std::vector<PresetId> presetsOf(const Synth& s) {
    std::vector<PresetId> presets;
    fluid_sfont_t* sf = fluid_synth_get_sfont_by_id(s.synth, s.id);
    fluid_sfont_iteration_start(sf);
    while (fluid_preset_t* p = fluid_sfont_iteration_next(sf))
        presets.push_back({fluid_preset_get_banknum(p), fluid_preset_get_num(p)});
    return presets;
}

// Notes low to high, soft to loud, with the wheel and the modulation wheel moving, on each preset in
// turn; the previous preset's notes ring on into the next's.
std::vector<float> play(Synth& s, const std::vector<PresetId>& presets) {
    std::vector<float> out;
    std::optional<PresetId> previous;
    for (PresetId p : presets) {
        s.select(0, p);
        // Unpinned only after the new preset is selected, while its released notes may still ring;
        // their samples have to outlive the pin.
        if (previous && s.font) s.font->unpin(*previous);
        previous = p;
        const int keys[] = {36, 60, 84}, vels[] = {40, 100, 127};
        for (int i = 0; i < 3; ++i) {
            fluid_synth_noteon(s.synth, 0, keys[i], vels[i]);
            s.render(out, 0.05);
        }
        // The bend's centre is 8192, so 10000 bends up. Both wheels go back to rest once the notes
        // are let go, before the next preset.
        fluid_synth_pitch_bend(s.synth, 0, 10000);
        fluid_synth_cc(s.synth, 0, 1, 90);
        s.render(out, 0.15);
        for (int key : keys)
            fluid_synth_noteoff(s.synth, 0, key);
        fluid_synth_pitch_bend(s.synth, 0, 8192);
        fluid_synth_cc(s.synth, 0, 1, 0);
        s.render(out, 0.25);
        if (s.font) s.font->collect();
    }
    return out;
}

}  // namespace

TEST(Sf2File, ReadsZonesByTheSynthsRules) {
    struct Case {
        const char* what;
        std::vector<Sf2Bytes::Gen> instrumentGens;
        std::vector<Sf2Bytes::Gen> presetGens;
        // What the zones must hold: preset zone coarse tune (51), instrument zone pan (17) and keys.
        std::optional<std::int16_t> presetTune, instrumentPan;
        // 128 is what a zone without an effective key range is expected to hold as its upper key.
        int keyLo, keyHi;
    };
    // 0x5010 packs keys 0x10 to 0x50, and -30 & 0xFFFF is 0xFFE2, which has to read back as -30.
    const Case cases[] = {
        {"plain", {{43, 0x5010}, {17, 100}, {53, 0}}, {{51, 2}, {41, 0}}, 2, 100, 0x10, 0x50},
        {"key range after another generator is ignored",
         {{17, 100}, {43, 0x5010}, {53, 0}},
         {{41, 0}},
         std::nullopt,
         100,
         0,
         128},
        {"a repeated generator replaces the first",
         {{17, 100}, {17, -30 & 0xFFFF}, {53, 0}},
         {{41, 0}},
         std::nullopt,
         -30,
         0,
         128},
        {"generators after the sample are ignored",
         {{53, 0}, {17, 100}},
         {{41, 0}, {51, 2}},
         std::nullopt,
         std::nullopt,
         0,
         128},
        {"a sample generator in a preset zone is dropped",
         {{53, 0}},
         {{58, 60}, {0, 5}, {41, 0}},
         std::nullopt,
         std::nullopt,
         0,
         128},
    };
    for (const Case& c : cases) {
        Sf2Bytes f = Sf2Bytes::simple();
        // Only the generators are replaced, so the zone's one modulator from simple() must survive
        // in every case.
        f.instruments[0].zones[0].gens = c.instrumentGens;
        f.presets[0].zones[0].gens = c.presetGens;
        const auto read = readBytes(f.bytes());
        ASSERT_TRUE(read.file) << c.what << ": " << read.error;
        const Sf2Zone& pz = read.file->presets[0].zones.at(0);
        const Sf2Zone& iz = read.file->instruments[0].zones.at(0);
        EXPECT_EQ(pz.target, 0) << c.what;
        EXPECT_EQ(iz.target, 0) << c.what;
        // An amount counts only when its set flag is on, so nullopt tells a missing generator from
        // one set to 0.
        EXPECT_EQ(pz.set[51] ? std::optional<std::int16_t>(pz.amount[51]) : std::nullopt, c.presetTune)
            << c.what;
        EXPECT_EQ(iz.set[17] ? std::optional<std::int16_t>(iz.amount[17]) : std::nullopt, c.instrumentPan)
            << c.what;
        EXPECT_FALSE(pz.set[58] || pz.set[0]) << c.what;
        EXPECT_EQ(iz.keyLo, c.keyLo) << c.what;
        EXPECT_EQ(iz.keyHi, c.keyHi) << c.what;
        EXPECT_EQ(iz.modulators.size(), 1u) << c.what;
    }
}

TEST(Sf2File, KeepsAGlobalZoneOnlyWhenItComesFirstAndJudgesEachSample) {
    Sf2Bytes f = Sf2Bytes::simple();
    // Ends at point 400, while the file holds 200.
    f.samples.push_back({"past the data", 100, 400, 120, 300});
    f.samples.push_back({"in ROM", 10, 150, 40, 120, 0x8001});
    // Four zones: a global one, one on sample 0, one that has no sample and is not first, and one
    // on sample 1.
    f.instruments[0].zones = {{{{17, 7}}}, {{{53, 0}}}, {{{48, 10}}}, {{{53, 1}}}};
    const auto read = readBytes(f.bytes());
    ASSERT_TRUE(read.file) << read.error;
    const auto& zones = read.file->instruments[0].zones;
    ASSERT_EQ(zones.size(), 3u);  // the second zone without a sample is dropped
    EXPECT_EQ(zones[0].target, -1);
    EXPECT_TRUE(zones[0].set[17]);
    // Sample 1 is not usable, yet its zone stays: the verdict is kept on the sample and drops no
    // zone.
    EXPECT_EQ(zones[2].target, 1);
    const auto& samples = read.file->samples;
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_TRUE(samples[0].usable);
    EXPECT_FALSE(samples[1].usable);
    EXPECT_FALSE(samples[2].usable);
}

TEST(Sf2File, ABrokenFileIsRefusedWithAReason) {
    struct Case {
        const char* what;
        std::function<void(Sf2Bytes&)> change;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // change edits the description before bytes(), damage the finished file. Cutting 60 bytes
    // takes the 46-byte terminal sample record and 14 bytes of the one before it; offset 8 is the
    // form type, after "RIFF" and the size.
    const Case cases[] = {
        {"a preset names an instrument that is not there",
         [](Sf2Bytes& f) {
             f.presets[0].zones[0].gens = {{41, 7}};
         },
         nullptr},
        {"an instrument names a sample that is not there",
         [](Sf2Bytes& f) {
             f.instruments[0].zones[0].gens = {{53, 3}};
         },
         nullptr},
        {"bags go backwards",
         [](Sf2Bytes& f) {
             f.presets.push_back(f.presets[0]);
             f.bagsBackwards = true;
         },
         nullptr},
        {"cut short", nullptr, [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 60); }},
        {"not a soundfont", nullptr,
         [](std::vector<std::uint8_t>& b) { std::memcpy(b.data() + 8, "WAVE", 4); }},
    };
    for (const Case& c : cases) {
        Sf2Bytes f = Sf2Bytes::simple();
        if (c.change) c.change(f);
        auto bytes = f.bytes();
        if (c.damage) c.damage(bytes);
        const auto read = readBytes(bytes);
        EXPECT_FALSE(read.file) << c.what;
        EXPECT_FALSE(read.error.empty()) << c.what;
    }
}

TEST(Sf2Font, PlaysEveryPresetAsTheSynthsOwnLoaderDoes) {
    struct Case {
        const char* font;
        std::vector<PresetId> presets;  // empty: all of them
    };
    const Case cases[] = {
        {kSmallFont, {}},
        // Velocity layers, stereo pairs, a variation bank and kits with exclusive classes.
        {kFullFont, {{0, 0}, {0, 24}, {0, 40}, {0, 48}, {0, 56}, {0, 73}, {8, 4}, {128, 0}, {128, 25}}},
    };
    for (const Case& c : cases) {
        // Both synths get the same settings and the same calls, so a difference in their output
        // points to the loader.
        Synth theirs(c.font, false), ours(c.font, true);
        ASSERT_NE(ours.font, nullptr) << c.font;
        const auto presets = c.presets.empty() ? presetsOf(theirs) : c.presets;
        ASSERT_FALSE(presets.empty());
        const auto expected = play(theirs, presets);
        const auto got = play(ours, presets);
        ASSERT_EQ(got.size(), expected.size());
        double energy = 0;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            energy += expected[i] * expected[i];
            if (got[i] != expected[i]) ++differ;
        }
        // Two silent renders would match sample for sample, so the expected one has to hold real
        // sound.
        EXPECT_GT(energy, 1.0) << c.font;
        EXPECT_EQ(differ, 0u) << c.font << ": samples differ";
    }
}

TEST(Sf2Font, APresetLetGoFreesEachSampleOnceNoVoicePlaysIt) {
    Synth s(kFullFont, true);
    ASSERT_NE(s.font, nullptr);
    std::vector<float> out;
    s.select(0, {0, 40});
    const std::size_t violin = s.font->loadedSamples();
    // No collect() is needed here, as no voice has played the preset.
    s.font->unpin({0, 40});
    EXPECT_EQ(s.font->loadedSamples(), 0u) << "a preset no voice plays goes at once";

    s.select(0, {0, 0});
    const std::size_t piano = s.font->loadedSamples();
    // With more than 4 samples loaded, finding at most 2 of them later proves that others were
    // freed.
    ASSERT_GT(piano, 4u);
    fluid_synth_noteon(s.synth, 0, 60, 100);
    s.render(out, 0.2);
    s.select(0, {0, 40});
    s.font->unpin({0, 0});
    s.font->collect();
    // This counts right only if the two presets share no sample. The subtraction is unsigned: a
    // total below violin would wrap to a huge number and fail the upper bound.
    const std::size_t ringing = s.font->loadedSamples() - violin;
    EXPECT_GE(ringing, 1u) << "the sounding note keeps its samples";
    EXPECT_LE(ringing, 2u) << "the piano's other samples go while the note rings";

    fluid_synth_noteoff(s.synth, 0, 60);
    // At most 2000 blocks, about 11.6 s, so a voice that never ends fails the next assertion
    // instead of hanging the test.
    for (int i = 0; i < 2000 && fluid_synth_get_active_voice_count(s.synth) > 0; ++i)
        s.render(out, 256.0 / 44100);  // one block at a time
    ASSERT_EQ(fluid_synth_get_active_voice_count(s.synth), 0);
    // Nothing has been rendered since the voice count reached 0, so collect() must not free the
    // samples yet; the 0.02 s below (4 blocks) carry the synth past the end.
    s.font->collect();
    EXPECT_EQ(s.font->loadedSamples(), violin + ringing) << "kept until the synth has rendered past the end";
    s.render(out, 0.02);
    s.font->collect();
    EXPECT_EQ(s.font->loadedSamples(), violin) << "the note's samples go once it has ended";
    EXPECT_GT(s.font->loadedBytes(), 0u);
    s.font->unpin({0, 40});
    EXPECT_EQ(s.font->loadedSamples(), 0u);
    EXPECT_EQ(s.font->loadedBytes(), 0u);
}
