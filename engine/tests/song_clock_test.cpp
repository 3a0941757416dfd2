#include "engine/tests/engine_fixture.h"

#include "platform/messages/trace.h"

#include <functional>

TEST_F(EngineTest, PositionProgressLengthAndDuration) {
    init();
    lyrovia::messages::TraceRecorder trace;
    ASSERT_EQ(play(plainSong("a.mid", 4)), ZEL_OK);  // 4 quarters = 3072 ticks, 2 seconds
    // 767 ticks at 120 bpm: one tick is 22050 / 768 frames.
    out.advance(22022);
    zelProcessMessage(engine);
    int32_t length = 0;
    EXPECT_EQ(zelGetLength(engine, &length), ZEL_OK);
    EXPECT_EQ(length, 3072);
    int32_t min = -1, sec = -1, pos = -1, percent = -1;
    EXPECT_EQ(zelGetTime(engine, &min, &sec, &pos), ZEL_OK);
    EXPECT_EQ(pos, 767);
    EXPECT_EQ(zelGetProgress(engine, &percent), ZEL_OK);
    EXPECT_EQ(percent, 24);  // 767 * 100 / 3072 = 24.97, truncated
    EXPECT_EQ(zelGetFileDuration(engine, &min, &sec), ZEL_OK);
    EXPECT_EQ(min * 60 + sec, 2);
    EXPECT_TRUE(trace.contains("MIDI Time = 0 min 2 sec"));
    EXPECT_EQ(zelGetTime(engine, nullptr, &sec, &pos), ZEL_INVALID_ARGUMENT);
}

TEST_F(EngineTest, SyncModeScalesTheDurationByTheProgress) {
    init();
    lyrovia::messages::TraceRecorder trace;
    ASSERT_EQ(play(plainSong("long.mid", 400)), ZEL_OK);  // 200 seconds
    advance(20);
    int32_t min = 0, sec = 0;
    ASSERT_EQ(zelGetFileDuration(engine, &min, &sec), ZEL_OK);
    ASSERT_EQ(min * 60 + sec, 200);
    // 50.9 % into the song: sync mode counts 50 % of 200 s, normal mode the real 101.8 s.
    ASSERT_EQ(zelRewindToRepeat(engine, 156365), ZEL_OK);
    advance(1);
    ASSERT_EQ(zelSetTimingDisplayMode(engine, -1), ZEL_OK);
    EXPECT_TRUE(trace.contains("Timing Mode is Sync"));
    int32_t pos = 0;
    ASSERT_EQ(zelGetTime(engine, &min, &sec, &pos), ZEL_OK);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(sec, 40);
    ASSERT_EQ(zelSetTimingDisplayMode(engine, 0), ZEL_OK);
    EXPECT_TRUE(trace.contains("Timing Mode is Normal"));
    ASSERT_EQ(zelGetTime(engine, &min, &sec, &pos), ZEL_OK);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(sec, 41);
}

TEST_F(EngineTest, RewindAndFastForwardMoveByPercentOfTheLength) {
    init();
    ASSERT_EQ(play(plainSong("a.mid", 40)), ZEL_OK);  // 30720 ticks, 20 seconds
    advance(1000);                                    // 5 %
    EXPECT_EQ(zelRewind(engine, 10), ZEL_OK);         // before the start: from the top
    EXPECT_TRUE(engine->firstStartPending);
    advance(20);
    EXPECT_LT(position(), 100);

    EXPECT_EQ(zelFastForward(engine, 50), ZEL_OK);
    advance(20);
    EXPECT_NEAR(position(), 15360, 100);

    ASSERT_EQ(zelRewindToRepeat(engine, 29500), ZEL_OK);  // about 96 %
    advance(20);
    drain();
    const int32_t before = position();
    EXPECT_EQ(zelFastForward(engine, 10), ZEL_FAILED);  // beyond the end: refused, the song plays on
    advance(100);
    EXPECT_EQ(drain(), Ids{});
    EXPECT_GT(position(), before);

    ASSERT_EQ(zelPause(engine), ZEL_OK);
    EXPECT_EQ(zelRewind(engine, 10), ZEL_NOT_PLAYING);
}

TEST_F(EngineTest, TempoFactorTwoDoublesThePositionRate) {
    init();
    ASSERT_EQ(play(plainSong("a.mid", 40)), ZEL_OK);
    advance(1000);
    const int32_t first = position();
    ASSERT_EQ(zelSetTempo(engine, 2.0), ZEL_OK);
    double factor = 0;
    ASSERT_EQ(zelGetTempo(engine, &factor), ZEL_OK);
    EXPECT_DOUBLE_EQ(factor, 2.0);
    advance(1000);
    const int32_t second = position() - first;
    EXPECT_NEAR(second, 2 * first, 20);
}

// A repositioned song starts only after what the device has queued. A singer's second press in that
// moment, or right after zelRewindToRepeat's own WM_ZEL_STARTED, must act on the new position.
TEST_F(EngineTest, ASecondRepositionRightAfterTheFirstActsOnTheNewPosition) {
    init();
    ASSERT_EQ(play(plainSong("a.mid", 40)), ZEL_OK);  // 30720 ticks, 20 seconds
    advance(5000);                                    // a quarter in
    drain();
    struct Case {
        const char* name;
        std::function<ZEL_RESULT()> move;
        std::int32_t by;  // from the position before the move; 0: to 6000
    };
    const Case cases[] = {
        {"rewind to repeat", [&] { return zelRewindToRepeat(engine, 6000); }, 0},
        {"rewind", [&] { return zelRewind(engine, 10); }, -3072},
        {"fast forward", [&] { return zelFastForward(engine, 10); }, 3072},
    };
    for (const Case& c : cases) {
        const int32_t before = position();
        const int32_t target = c.by ? before + c.by : 6000;
        queueAhead();
        ASSERT_EQ(c.move(), ZEL_OK) << c.name;
        zelProcessMessage(engine);
        if (c.by == 0) {
            EXPECT_EQ(drain(), (Ids{WM_ZEL_STARTED, WM_ZEL_ABORTED}));  // the abort of the state it left
        }

        ZEL_BOOL playing = 0;
        EXPECT_EQ(zelIsPlaying(engine, &playing), ZEL_OK);
        EXPECT_EQ(playing, 1) << c.name;
        EXPECT_EQ(position(), target) << c.name;
        int32_t percent = -1;
        EXPECT_EQ(zelGetProgress(engine, &percent), ZEL_OK) << c.name;
        EXPECT_EQ(percent, target * 100 / 30720) << c.name;

        EXPECT_EQ(zelRewind(engine, 5), ZEL_OK) << c.name;  // the second press
        advance(200);
        drain();
        EXPECT_GE(position(), target - 1536) << c.name;
        EXPECT_LT(position(), target - 1536 + 400) << c.name;
    }
}

// A pause pressed before the engine was first polled drops the song's first start; the length must still
// be measured when the song resumes, or progress and rewinding stay dead for the whole song.
TEST_F(EngineTest, ASongPausedBeforeItsFirstPollIsMeasuredWhenItResumes) {
    init();
    // A song measured before must not lend its length to the next one.
    ASSERT_EQ(play(plainSong("long.mid", 8)), ZEL_OK);
    advance(200);
    const std::string path = plainSong("a.mid", 4);
    ASSERT_EQ(play(path), ZEL_OK);
    out.advanceMs(20);
    ASSERT_EQ(zelPause(engine), ZEL_OK);
    advance(100);
    ASSERT_EQ(play(path), ZEL_OK);  // resumes
    advance(200);
    int32_t length = 0, percent = -1;
    EXPECT_EQ(zelGetLength(engine, &length), ZEL_OK);
    EXPECT_EQ(length, 3072);
    EXPECT_EQ(zelGetProgress(engine, &percent), ZEL_OK);
    EXPECT_GT(percent, 0);
    EXPECT_EQ(zelRewind(engine, 10), ZEL_OK);
}
