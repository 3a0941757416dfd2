#include "platform/music/performance.h"
#include "platform/music/smf_loader.h"
#include "platform/music/soundfont.h"
#include "platform/music/stepped_output.h"
#include "platform/music/tests/midi_bytes.h"
#include "platform/music/tests/reference_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace lyrovia::music;
using lyrovia::music::testing::firstSoundFrame;
using lyrovia::music::testing::smf;
using lyrovia::music::testing::TrackBuilder;

namespace {

struct SteppedPerformance : ::testing::Test {
    void SetUp() override {
        setSoundfontSetting("/usr/share/sounds/sf2/TimGM6mb.sf2");
        setOutputProvider(&out);
        ASSERT_EQ(perf.initAudio(235, ""), InitResult::Ok) << perf.initError();
        perf.addSegmentNotifications();
    }
    void TearDown() override {
        perf.closeDown();
        setOutputProvider(nullptr);
    }
    std::shared_ptr<const Segment> load(const std::vector<std::uint8_t>& bytes) {
        auto r = loadSegmentFromMemory(bytes.data(), bytes.size());
        EXPECT_TRUE(r.segment) << r.error;
        auto seg = std::make_shared<const Segment>(std::move(*r.segment));
        perf.download(*seg);
        return seg;
    }
    std::vector<NotificationOption> notifications() {
        std::vector<NotificationOption> seen;
        Notification n;
        while (perf.nextNotification(n))
            seen.push_back(n.option);
        return seen;
    }
    SteppedOutput out;
    Performance perf;
};

}  // namespace

TEST_F(SteppedPerformance, NotesSoundAtTheirFrameWhateverTheBlockSize) {
    // One quarter of silence at 120 bpm (22050 frames), then a note.
    TrackBuilder t;
    t.event(0, {0xC0, 80}).note(96, 0, 72, 127, 96).end();
    auto seg = load(smf(0, 96, {t}));
    for (std::size_t block : {512u, 100u, 4096u}) {
        out.setCapture(true);
        ASSERT_TRUE(perf.playSegment(seg, 0));
        out.advance(30000, block);
        const auto pcm = out.takeCaptured();
        const auto onset = firstSoundFrame(pcm);
        // The synth starts voices on its own 64-frame grid.
        EXPECT_GE(onset, 22050u) << "block " << block;
        EXPECT_LT(onset, 22050u + 64 + 8) << "block " << block;
        out.setCapture(false);
        perf.stop(nullptr);
        out.advance(44100);
        (void)notifications();
    }
}

TEST_F(SteppedPerformance, SegmentNotificationsStartEndAndAbort) {
    TrackBuilder t;
    t.note(0, 0, 60, 100, 96).end();
    auto seg = load(smf(0, 96, {t}));  // half a second long
    auto state = perf.playSegment(seg, 0);
    ASSERT_TRUE(state);
    EXPECT_TRUE(perf.isPlaying(seg.get()));
    out.advance(512);
    EXPECT_EQ(notifications(), std::vector{NotificationOption::SegStart});
    EXPECT_EQ(perf.segmentStateAt(perf.time()), state);
    out.advance(44100);
    EXPECT_EQ(notifications(), std::vector{NotificationOption::SegEnd});
    EXPECT_FALSE(perf.isPlaying(seg.get()));
    EXPECT_EQ(perf.segmentStateAt(perf.time()), nullptr);

    ASSERT_TRUE(perf.playSegment(seg, 0));
    out.advance(512);
    perf.stop(seg.get());
    EXPECT_EQ(notifications(), (std::vector{NotificationOption::SegStart, NotificationOption::SegAbort}));
    EXPECT_FALSE(perf.isPlaying(seg.get()));
}

// A segment played while the sequencer has queued ahead starts after that queue; meanwhile it is the
// state at "now" (the one it replaced is stopped), so a position read then finds it.
TEST_F(SteppedPerformance, ASegmentWaitingForItsStartIsTheStateAtNow) {
    TrackBuilder t;
    t.note(0, 0, 60, 100, 96 * 8).end();
    auto seg = load(smf(0, 96, {t}));
    ASSERT_TRUE(perf.playSegment(seg, 0));
    out.advance(4410);
    perf.pump(4410 + 4096);  // as the device's sequencer does
    auto waiting = perf.playSegment(seg, 1000);
    ASSERT_TRUE(waiting);
    EXPECT_GT(waiting->startTime, perf.time());
    EXPECT_EQ(perf.segmentStateAt(perf.time()), waiting);
    EXPECT_EQ(notifications(), (std::vector{NotificationOption::SegStart, NotificationOption::SegAbort}));
    out.advance(4096 + 512);
    EXPECT_EQ(notifications(), std::vector{NotificationOption::SegStart});
    EXPECT_EQ(perf.segmentStateAt(perf.time()), waiting);
    perf.stop(nullptr);
    EXPECT_EQ(perf.segmentStateAt(perf.time()), nullptr);
}

TEST_F(SteppedPerformance, StoppingSilencesTheSong) {
    TrackBuilder t;
    t.note(0, 0, 60, 127, 96 * 16).end();
    auto seg = load(smf(0, 96, {t}));
    perf.playSegment(seg, 0);
    out.advance(22050);
    perf.stop(nullptr);
    out.advance(22050);  // release tail
    out.setCapture(true);
    out.advance(4410);
    auto pcm = out.takeCaptured();
    int peak = 0;
    for (auto s : pcm)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 40);
}

namespace {

// Eight repeated quarter notes of one key on a flute at 120 bpm, each starting where the one before ends,
// followed by a quarter of silence: in the shapes sequencers write them.
enum class RepeatShape { NoteOffs, VelocityZeroWithRunningStatus, NextStartBeforeTheEnd };

std::vector<std::uint8_t> repeatedNotes(RepeatShape shape) {
    TrackBuilder t;
    t.event(0, {0xC0, 73});
    switch (shape) {
    case RepeatShape::NoteOffs:
        for (int i = 0; i < 8; ++i)
            t.note(0, 0, 60, 100, 96);
        t.end(96);
        break;
    case RepeatShape::VelocityZeroWithRunningStatus:
        t.event(0, {0x90, 60, 100});
        for (int i = 0; i < 7; ++i)
            t.event(96, {60, 0}).event(0, {60, 100});
        t.event(96, {60, 0}).end(96);
        break;
    case RepeatShape::NextStartBeforeTheEnd:
        t.event(0, {0x90, 60, 100});
        for (int i = 0; i < 7; ++i)
            t.event(96, {0x90, 60, 100}).event(0, {0x80, 60, 0});
        t.event(96, {0x80, 60, 0}).end(96);
        break;
    }
    return smf(0, 96, {t});
}

}  // namespace

// Where a note ends and the same key starts again, the end comes first, whatever order the file
// gives them in: every repeated note sounds as long as fluidsynth plays the same music.
TEST_F(SteppedPerformance, RepeatedNotesSoundAsLongAsFluidsynthPlaysThem) {
    constexpr std::size_t kQuarter = 22050;
    const auto reference =
        std::filesystem::temp_directory_path() / ("repeated-notes-" + std::to_string(::getpid()) + ".mid");
    lyrovia::music::testing::writeFile(reference.string(), repeatedNotes(RepeatShape::NoteOffs));
    const auto theirs = lyrovia::music::testing::fluidsynthRender(reference.string());
    std::filesystem::remove(reference);
    ASSERT_FALSE(theirs.empty()) << "fluidsynth -F failed";
    const auto expected = lyrovia::music::testing::slotEnergies(theirs, firstSoundFrame(theirs), kQuarter, 8);

    for (auto shape : {RepeatShape::NoteOffs, RepeatShape::VelocityZeroWithRunningStatus,
                       RepeatShape::NextStartBeforeTheEnd}) {
        auto seg = load(repeatedNotes(shape));
        out.setCapture(true);
        ASSERT_TRUE(perf.playSegment(seg, 0));
        out.advance(10 * kQuarter);
        out.setCapture(false);
        const auto ours = out.takeCaptured();
        const auto energies = lyrovia::music::testing::slotEnergies(ours, firstSoundFrame(ours), kQuarter, 8);
        for (std::size_t n = 0; n < energies.size(); ++n)
            EXPECT_NEAR(energies[n] / expected[n], 1.0, 0.1)
                << "note " << n + 1 << " of shape " << static_cast<int>(shape);
        perf.stop(nullptr);
        out.advance(44100);
        (void)notifications();
    }
}

// Scale/octave tuning reaches the synth in its one-byte and its two-byte form, real-time or not.
TEST_F(SteppedPerformance, ScaleOctaveTuningInBothFormsRetunesTheChannel) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> sysex;  // after F0, up to and with F7
    };
    auto tuning = [](std::uint8_t realTime, bool twoBytes) {
        // Every channel, every note of the octave 50 cents up.
        std::vector<std::uint8_t> bytes = {realTime, 0x7F, 0x08, std::uint8_t(twoBytes ? 0x09 : 0x08),
                                           0x03,     0x7F, 0x7F};
        for (int note = 0; note < 12; ++note)
            if (twoBytes)
                bytes.insert(bytes.end(), {0x60, 0x00});  // 0x3000 of 0x2000 +/- 100 cents
            else
                bytes.push_back(0x40 + 50);
        bytes.push_back(0xF7);
        return bytes;
    };
    const Case cases[] = {{"one byte, non-real-time", tuning(0x7E, false)},
                          {"one byte, real-time", tuning(0x7F, false)},
                          {"two bytes, non-real-time", tuning(0x7E, true)},
                          {"two bytes, real-time", tuning(0x7F, true)}};
    perf.closeDown();  // the output then carries only the performance of each case
    for (const Case& c : cases) {
        // A tuning stays with the synth: each case on a performance of its own.
        Performance own;
        ASSERT_EQ(own.initAudio(235, ""), InitResult::Ok) << own.initError();
        TrackBuilder t;
        std::vector<std::uint8_t> event = {0xF0, std::uint8_t(c.sysex.size())};
        event.insert(event.end(), c.sysex.begin(), c.sysex.end());
        t.varLen(0);
        t.data.insert(t.data.end(), event.begin(), event.end());
        t.event(0, {0xC0, 80}).note(0, 0, 69, 110, 384).end();  // square lead, A 440 for two seconds
        const auto bytes = smf(0, 96, {t});
        auto loaded = loadSegmentFromMemory(bytes.data(), bytes.size());
        ASSERT_TRUE(loaded.segment) << loaded.error;
        auto seg = std::make_shared<const Segment>(std::move(*loaded.segment));
        own.download(*seg);
        out.setCapture(true);
        ASSERT_TRUE(own.playSegment(seg, 0));
        out.advance(44100);
        out.setCapture(false);
        const auto pcm = out.takeCaptured();
        std::vector<float> left;
        for (std::size_t i = 2 * 11025; i + 1 < pcm.size(); i += 2)
            left.push_back(pcm[i] / 32768.0f);
        const double heard = lyrovia::music::testing::dominantFrequency(left, 44100);
        EXPECT_NEAR(1200.0 * std::log2(heard / 440.0), 50.0, 15.0) << c.name;
    }
}

namespace {

// Counts the frames it is given and keeps the absolute frame of the first segment start it is told of.
struct StartRecorder : BufferEffect {
    explicit StartRecorder(std::uint64_t firstFrame) : frames(firstFrame) {}
    void process(std::int16_t*, std::size_t count) override { frames += count; }
    void segmentStarts(std::size_t at) override {
        if (startFrame == UINT64_MAX) startFrame = frames + at;
    }
    std::uint64_t frames;
    std::uint64_t startFrame = UINT64_MAX;
};

}  // namespace

// A segment started while the sequencer has queued ahead sounds later than the moment it was played;
// the buffer's effects learn the exact frame of its first tick, also when a tempo factor set just
// after the start moves it.
TEST_F(SteppedPerformance, EffectsLearnTheFrameOfTheFirstTick) {
    TrackBuilder t;
    t.event(0, {0xC0, 80}).note(0, 0, 72, 127, 96).end();
    auto seg = load(smf(0, 96, {t}));
    out.advance(4410);
    perf.pump(4410 + 4096);  // as the device's sequencer does
    auto recorder = std::make_shared<StartRecorder>(4410);
    setEffectFactory([&](const std::string&, const lyrovia::audio::PcmFormat&) { return recorder; });
    ASSERT_TRUE(perf.defaultAudioPath()->buffer().setEffects({"start recorder"}));
    auto state = perf.playSegment(seg, 0);
    ASSERT_TRUE(state);
    perf.setMasterTempo(0.5f);
    out.setCapture(true);
    out.advance(44100);
    out.setCapture(false);
    const auto expected = static_cast<std::uint64_t>(
        std::llround(double(perf.musicToReference(state->startTime)) * 44100 / kReferencePerSecond));
    EXPECT_GE(expected, 4410u + 4096u);
    EXPECT_EQ(recorder->startFrame, expected);
    // The song is heard from there (the synth starts voices on its own 64-frame grid).
    const auto onset = 4410 + firstSoundFrame(out.takeCaptured());
    EXPECT_GE(onset, expected);
    EXPECT_LT(onset, expected + 64 + 8);
    perf.defaultAudioPath()->buffer().setEffects({});
    setEffectFactory({});
}

// A note sent by a caller (a test note) where the note before it on the same key ends: the end comes
// first here too, so the second note sounds as long as the first.
TEST_F(SteppedPerformance, ANoteSentWhereTheSameKeyEndsSoundsInFull) {
    auto send = [&](std::uint32_t type, std::uint8_t value) {
        auto m = perf.allocPMsg(type == PMSGT_NOTE ? 80 : 64);
        m->type = type;
        m->flags = PMSGF_MUSICTIME;
        m->musicTime = 0;  // at once
        m->pchannel = 0;
        m->instrument = value;
        m->midiValue = value;
        m->velocity = 100;
        m->duration = 768;  // half a second at 120 bpm
        m->noteFlags = NOTEF_NOTEON;
        ASSERT_TRUE(perf.sendPMsg(std::move(m)));
    };
    send(PMSGT_PATCH, 73);
    send(PMSGT_NOTE, 60);
    out.setCapture(true);
    out.advance(22050);  // up to where the note ends
    send(PMSGT_NOTE, 60);
    out.advance(22050);
    out.setCapture(false);
    const auto pcm = out.takeCaptured();
    const auto energies = lyrovia::music::testing::slotEnergies(pcm, 0, 22050, 2);
    EXPECT_NEAR(energies[1] / energies[0], 1.0, 0.1);
}
