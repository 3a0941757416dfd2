#include "engine/tests/engine_fixture.h"

#include <functional>

// The order of the engine's messages on each path, as the main window relies on it.
TEST_F(EngineTest, MessageOrderOfEveryTransportPath) {
    init();
    const std::string path = plainSong("song.mid", 4);  // two seconds

    // First start after loading: the direct pair, then the pair of the segment start.
    ASSERT_EQ(play(path), ZEL_OK);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_PLAYING, WM_ZEL_STARTED}));
    advance(50);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_STARTED, WM_ZEL_PLAYING}));
    EXPECT_EQ(zelProcessMessage(engine), ZEL_OK);  // nothing pending: nothing posted
    EXPECT_EQ(drain(), Ids{});

    // Pause, then the abort of the stopped segment; resume posts STARTED first.
    advance(500);
    ASSERT_EQ(zelPause(engine), ZEL_OK);
    EXPECT_EQ(drain(), Ids{WM_ZEL_PAUSED});
    advance(50);
    EXPECT_EQ(drain(), Ids{WM_ZEL_ABORTED});
    ASSERT_EQ(play(path), ZEL_OK);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_STARTED, WM_ZEL_PLAYING}));
    advance(50);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_STARTED, WM_ZEL_PLAYING}));

    // Reposition: STARTED alone at once; then the abort and the new segment start.
    ASSERT_EQ(zelRewindToRepeat(engine, 0), ZEL_OK);
    EXPECT_EQ(drain(), Ids{WM_ZEL_STARTED});
    advance(50);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_ABORTED, WM_ZEL_STARTED, WM_ZEL_PLAYING}));

    // Rewind and fast-forward post nothing themselves.
    advance(1000);
    drain();
    ASSERT_EQ(zelRewind(engine, 10), ZEL_OK);
    EXPECT_EQ(drain(), Ids{});
    advance(50);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_ABORTED, WM_ZEL_STARTED, WM_ZEL_PLAYING}));

    // The end, then a restart of the same song without reloading.
    advance(3000);
    EXPECT_EQ(drain(), Ids{WM_ZEL_ENDED});
    ZEL_BOOL playing = 1;
    EXPECT_EQ(zelIsPlaying(engine, &playing), ZEL_OK);
    EXPECT_EQ(playing, 0);
    int32_t min = -1, sec = -1, pos = -1;
    EXPECT_EQ(zelGetTime(engine, &min, &sec, &pos), ZEL_OK);  // nothing plays: nothing written
    EXPECT_EQ(pos, -1);
    const MusicSegment* loaded = engine->songSegment.get();
    ASSERT_EQ(play(path), ZEL_OK);
    EXPECT_EQ(engine->songSegment.get(), loaded);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_PLAYING, WM_ZEL_STARTED}));
    advance(50);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_STARTED, WM_ZEL_PLAYING}));

    // Stop posts nothing directly; the segment's abort follows.
    ASSERT_EQ(zelStop(engine), ZEL_OK);
    EXPECT_EQ(drain(), Ids{});
    advance(50);
    EXPECT_EQ(drain(), Ids{WM_ZEL_ABORTED});
}

TEST_F(EngineTest, PlayingTheSameSongAgainReturnsAlreadyPlaying) {
    init();
    const std::string path = plainSong("Song.mid", 8);
    ASSERT_EQ(play(path), ZEL_OK);
    advance(300);
    drain();
    const int32_t before = position();
    const MusicSegment* loaded = engine->songSegment.get();
    EXPECT_EQ(play(path), ZEL_ALREADY_PLAYING);
    std::string other = path;
    other.replace(other.find("Song.mid"), 8, "SONG.MID");
    EXPECT_EQ(play(other), ZEL_ALREADY_PLAYING);  // the same file in other letter case
    EXPECT_EQ(engine->songSegment.get(), loaded);
    EXPECT_EQ(drain(), Ids{});
    EXPECT_GE(position(), before);
}

TEST_F(EngineTest, PlayAfterPauseResumesWhateverNameIsGiven) {
    init();
    const std::string first = plainSong("first.mid", 8);
    const std::string second = plainSong("second.mid", 8);
    ASSERT_EQ(play(first), ZEL_OK);
    advance(1000);
    ASSERT_EQ(zelPause(engine), ZEL_OK);
    const int32_t resumeAt = engine->resumePoint;
    EXPECT_GT(resumeAt, 1400);  // about 1536 ticks after one second
    int32_t min, sec;
    EXPECT_EQ(zelGetTime(engine, &min, &sec, nullptr), ZEL_NOT_PLAYING);
    int32_t percent = -1;
    EXPECT_EQ(zelGetProgress(engine, &percent), ZEL_NOT_PLAYING);
    EXPECT_EQ(percent, 0);
    advance(500);  // paused: the song does not move
    drain();

    ASSERT_EQ(play(second), ZEL_OK);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_STARTED, WM_ZEL_PLAYING}));
    EXPECT_EQ(*engine->songFile, first);
    advance(20);
    EXPECT_GE(position(), resumeAt);
    EXPECT_LT(position(), resumeAt + 100);
}

TEST_F(EngineTest, ResetPausedMakesTheNextPlayStartFromTheTop) {
    init();
    const std::string path = plainSong("a.mid", 8);
    ASSERT_EQ(play(path), ZEL_OK);
    advance(1000);
    ASSERT_EQ(zelPause(engine), ZEL_OK);
    ASSERT_EQ(zelStop(engine), ZEL_OK);  // stop keeps the pause
    EXPECT_TRUE(engine->paused);
    ASSERT_EQ(zelResetPaused(engine), ZEL_OK);
    drain();
    ASSERT_EQ(play(path), ZEL_OK);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_PLAYING, WM_ZEL_STARTED}));  // a restart, not a resume
    advance(20);
    EXPECT_LT(position(), 100);
}

TEST_F(EngineTest, AMissingOrCorruptSongFailsAndPostsNoStartMessages) {
    init();
    EXPECT_EQ(play((dir / "missing.mid").string()), ZEL_FAILED);
    advance(100);
    EXPECT_EQ(drain(), Ids{});
    ZEL_BOOL playing = 1;
    EXPECT_EQ(zelIsPlaying(engine, &playing), ZEL_FAILED);
    EXPECT_EQ(playing, 0);
    // A corrupt file behaves the same; the instance stays usable for the next song.
    lyrovia::music::testing::writeFile((dir / "bad.mid").string(), {'M', 'T', 'h', 'd', 0, 0});
    EXPECT_EQ(play((dir / "bad.mid").string()), ZEL_FAILED);
    EXPECT_EQ(drain(), Ids{});
    EXPECT_EQ(play(plainSong("good.mid", 4)), ZEL_OK);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_PLAYING, WM_ZEL_STARTED}));
}

// The device can reach a segment's start just before the song is stopped, paused or moved; that start
// then waits behind the stop until the next poll and must not tell the player that the song plays.
TEST_F(EngineTest, AStartOvertakenByAStopIsNotReported) {
    const std::string path = plainSong("song.mid", 8);  // four seconds
    const std::string other = plainSong("other.mid", 8);
    struct Case {
        const char* name;
        std::function<void()> after;
        Ids messages;
        ZEL_BOOL playing;
    };
    const Case cases[] = {
        {"stop", [&] { zelStop(engine); }, Ids{WM_ZEL_ABORTED}, 0},
        {"pause", [&] { zelPause(engine); }, (Ids{WM_ZEL_PAUSED, WM_ZEL_ABORTED}), 0},
        {"reposition", [&] { zelRewindToRepeat(engine, 0); },
         (Ids{WM_ZEL_STARTED, WM_ZEL_ABORTED, WM_ZEL_STARTED, WM_ZEL_PLAYING}), 1},
        {"another song", [&] { play(other); },
         (Ids{WM_ZEL_PLAYING, WM_ZEL_STARTED, WM_ZEL_STARTED, WM_ZEL_PLAYING}), 1},
        // Not stopped, only polled late: a song that started and ended in between did play.
        {"end before the poll", [&] { out.advanceMs(4500); },
         (Ids{WM_ZEL_STARTED, WM_ZEL_PLAYING, WM_ZEL_ENDED}), 0},
    };
    for (const Case& c : cases) {
        if (engine) zelCloseDown(engine);
        init();
        ASSERT_EQ(play(path), ZEL_OK);
        EXPECT_EQ(drain(), (Ids{WM_ZEL_PLAYING, WM_ZEL_STARTED}));
        out.advanceMs(20);  // the segment has started, but nobody has polled yet
        c.after();
        advance(100);
        EXPECT_EQ(drain(), c.messages) << c.name;
        ZEL_BOOL playing = -1;
        zelIsPlaying(engine, &playing);
        EXPECT_EQ(playing, c.playing) << c.name;
    }
}
