#include "platform/music/performance.h"
#include "platform/music/smf_loader.h"
#include "platform/music/soundfont.h"
#include "platform/music/stepped_output.h"
#include "platform/music/tests/midi_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace lyrovia::music;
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

// The first frame whose left sample leaves silence.
std::size_t onsetFrame(const std::vector<std::int16_t>& pcm) {
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2)
        if (std::abs(pcm[i]) > 40) return i / 2;
    return SIZE_MAX;
}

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
        const auto onset = onsetFrame(pcm);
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
