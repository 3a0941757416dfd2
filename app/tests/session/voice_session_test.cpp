// A performance's voice played with its song, on the fakes: started before or after the song by the vocal
// offset, paused and resumed with it, stopped with it, moved with it, its volume and its level.
#include "app/session/song_session.h"
#include "app/tests/support/session_fixture.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;

Bytes twoNoteSong() {
    return smf({track({tempo(0, 600000), endOfTrack()}),
                track({lyric(0, "Twin"), raw(0, {0x90, 60, 100}), raw(96, {0x80, 60, 0}), lyric(0, "kle"),
                       raw(0, {0x90, 62, 100}), raw(96, {0x80, 62, 0}), endOfTrack()})},
               96);
}

bool has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class VoiceSessionTest : public testing::SessionFixture {
protected:
    // A song loaded with a recorded voice beside it.
    void loadPerformance() {
        session_.open(folder_.write("song.mid", twoNoteSong()));
        const std::string voice = prompts_.createTempFile("ZL");
        std::ofstream(voice, std::ios::binary) << "RIFF";
        st().RecordedVoicePath = voice;
    }
    // What the engine and the wave library have started when a wait runs; the engine then reports the
    // song started when it has been handed one.
    void startSongWhenWaited() {
        view_.duringWaits.push_back([this] {
            seen_.push_back(std::string(has(engine_.calls, "play") ? "song" : "") +
                            (wave_.playing ? "+voice" : ""));
            if (st().Starting) session_.started();
        });
    }
    // Played with the engine reporting the song started at the first wait for it.
    void playPerformance() {
        for (int i = 0; i < 3; ++i)
            startSongWhenWaited();
        session_.play();
        view_.duringWaits.clear();
        engine_.playing = true;
    }
    std::vector<std::string> seen_;
};

TEST_F(VoiceSessionTest, TheVocalOffsetStartsTheVoiceBeforeOrAfterTheSong) {
    struct Case {
        int offset;
        std::vector<int> waits;  // milliseconds allowed, in order
        std::vector<std::string> seen;
    } cases[] = {
        // The voice starts, 600 ms pass, then the song; Play then waits for the song to report playing.
        {-2, {600, 10000}, {"+voice", "song+voice"}},
        // The song, its start awaited, then 300 ms, then the voice (the song plays: no more waiting).
        {1, {10000, 300, 10000}, {"song", "song"}},
        // Both at once: the voice as soon as the song plays.
        {0, {10000}, {"song"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        loadPerformance();
        st().VocalOffset = c.offset;
        view_.waits.clear();
        seen_.clear();
        engine_.timingModes.clear();
        mixer_.changes.clear();
        playPerformance();
        EXPECT_EQ(view_.waits, c.waits);
        EXPECT_EQ(seen_, c.seen);
        EXPECT_TRUE(st().Playing);
        EXPECT_TRUE(st().VoicePlaying);
        EXPECT_EQ(wave_.playedPath, st().RecordedVoicePath);
        EXPECT_EQ(std::count(wave_.calls.begin(), wave_.calls.end(), "playFile"), 1);
        // Sync timing, and the voice at the slider's volume (45 of 90: 32767.5, a half to the even).
        EXPECT_EQ(engine_.timingModes, (std::vector<std::int32_t>{-1}));
        EXPECT_TRUE(st().SyncTiming);
        EXPECT_EQ(mixer_.changes, (std::vector<std::string>{"waveVolume=32768"}));
        EXPECT_EQ(view_.busy, 0);
        EXPECT_TRUE(prompts_.texts.empty());
        session_.stop();
        wave_.calls.clear();
        engine_.calls.clear();
    }
}

TEST_F(VoiceSessionTest, AVoiceThatCannotPlayIsReportedAndPlayEndsThere) {
    struct Case {
        int offset;
        bool songPlayed;
    } cases[] = {{-1, false}, {1, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        loadPerformance();
        st().VocalOffset = c.offset;
        wave_.playResult = 0;
        engine_.calls.clear();
        prompts_.texts.clear();
        playPerformance();
        EXPECT_EQ(prompts_.texts, (std::vector<std::string>{"Could not play performance."}));
        EXPECT_EQ(has(engine_.calls, "play"), c.songPlayed);
        EXPECT_FALSE(st().VoicePlaying);
        EXPECT_EQ(view_.busy, 0) << "the busy notice does not cover the box";
        EXPECT_TRUE(mixer_.changes.empty());
        session_.stop();
    }
}

TEST_F(VoiceSessionTest, WaitsThatEndWithoutTheSongStartNoVoice) {
    loadPerformance();
    st().VocalOffset = 2;
    // The engine never reports the song playing: the user hears why there is no voice.
    session_.play();
    EXPECT_EQ(view_.waits, (std::vector<int>{10000}));
    EXPECT_FALSE(wave_.playing);
    EXPECT_EQ(prompts_.texts, (std::vector<std::string>{"Could not play performance."}));
    session_.stop();

    // Stopped while Play waits between the song and the voice: no voice, no box.
    prompts_.texts.clear();
    startSongWhenWaited();
    view_.duringWaits.push_back([this] { session_.stop(); });
    session_.play();
    EXPECT_FALSE(wave_.playing);
    EXPECT_TRUE(prompts_.texts.empty());

    // The song closed while the voice plays ahead of it: the song is not started; a second Play during
    // the wait starts nothing on top.
    st().VocalOffset = -1;
    engine_.calls.clear();
    view_.duringWaits.push_back([this] {
        session_.play();
        st().SongLoaded = false;
    });
    session_.play();
    EXPECT_FALSE(has(engine_.calls, "play"));
    EXPECT_EQ(std::count(wave_.calls.begin(), wave_.calls.end(), "playFile"), 1);
}

TEST_F(VoiceSessionTest, PauseAndResumeToggleTheVoiceWithoutRestartingIt) {
    loadPerformance();
    st().VocalOffset = 2;
    playPerformance();
    wave_.calls.clear();
    view_.waits.clear();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        session_.pause();
        EXPECT_EQ(wave_.calls, (std::vector<std::string>{"pause"}));
        EXPECT_TRUE(wave_.paused);
        session_.enginePaused();
        // The engine reports the song playing again; the voice goes on where it paused.
        playPerformance();
        EXPECT_EQ(wave_.calls, (std::vector<std::string>{"pause", "pause"}));
        EXPECT_FALSE(wave_.paused);
        EXPECT_FALSE(st().Paused);
        EXPECT_TRUE(st().VoicePlaying);
        EXPECT_EQ(view_.waits, (std::vector<int>{10000})) << "no vocal offset on a resume";
        wave_.calls.clear();
        view_.waits.clear();
    }

    // A voice that ended before the song was paused is not started again on resume.
    session_.wavePlaybackClosed();
    session_.pause();
    session_.enginePaused();
    playPerformance();
    EXPECT_TRUE(wave_.calls.empty());
    EXPECT_FALSE(st().VoicePlaying);
    EXPECT_FALSE(st().Paused);
}

TEST_F(VoiceSessionTest, StopAndTheSongsEndStopTheVoice) {
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"Stop", [this] { session_.stop(); }},
        {"the engine's end message", [this] { session_.ended(); }},
        {"the poll finding the song gone",
         [this] {
             engine_.timeResult = ZEL_FAILED;
             session_.poll(false);
             engine_.timeResult = ZEL_OK;
         }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        loadPerformance();
        playPerformance();
        wave_.levelRight = 5;
        session_.poll(false);
        EXPECT_EQ(st().RecLedLevel, 15) << "the meter follows the voice";
        wave_.calls.clear();
        end();
        EXPECT_EQ(wave_.calls, (std::vector<std::string>{"stopPlaying"}));
        EXPECT_FALSE(st().VoicePlaying);
        EXPECT_EQ(st().RecLedLevel, 0);
        engine_.playing = false;
        session_.stop();
    }
    // Stop leaves the engine's timing in the song's own mode until the next Play of the performance.
    EXPECT_EQ(engine_.timingModes.back(), 0);
    EXPECT_FALSE(st().SyncTiming);
}

TEST_F(VoiceSessionTest, TheCloseOfAStoppedVoiceDoesNotEndTheNextOne) {
    loadPerformance();
    playPerformance();
    session_.stop();
    playPerformance();
    // The first voice's device reports its close only now: the second voice plays on, and Stop stops it.
    session_.wavePlaybackClosed();
    EXPECT_TRUE(st().VoicePlaying);
    wave_.calls.clear();
    session_.stop();
    EXPECT_EQ(wave_.calls, (std::vector<std::string>{"stopPlaying"}));
    // A voice that ends on its own, with no stop before it, is over.
    session_.wavePlaybackClosed();
    playPerformance();
    session_.wavePlaybackClosed();
    EXPECT_FALSE(st().VoicePlaying);
    EXPECT_EQ(st().RecLedLevel, 0);
}

TEST_F(VoiceSessionTest, ARepositionRestartsTheVoiceAtTheSongsNewTimePlusTheAdjustment) {
    enum Move { Back, Forward, Slider };
    struct Case {
        const char* name;
        Move move;
        int percent;                    // the slider's
        std::int32_t minutes, seconds;  // the song's time after the move
        int adjust;
        ZEL_RESULT result;
        std::vector<std::string> wave;
    } cases[] = {
        {"forward", Forward, 0, 1, 5, 0, ZEL_OK, {"playFile", "rewind 65"}},
        {"rewind, voice lagging", Back, 0, 0, 40, 2, ZEL_OK, {"playFile", "rewind 42", "offset -2"}},
        {"forward, music lagging", Forward, 0, 2, 0, -3, ZEL_OK, {"playFile", "rewind 117", "offset 3"}},
        // A refused move leaves the song where it was; the voice goes back there too.
        {"refused forward", Forward, 0, 0, 30, 0, ZEL_FAILED, {"playFile", "rewind 30"}},
        {"slider", Slider, 50, 0, 12, 1, ZEL_OK, {"playFile", "rewind 13", "offset -1"}},
        // The song's start puts the voice at second 1 (plus the adjustment), not at 0.
        {"slider to the start", Slider, 0, 0, 0, 0, ZEL_OK, {"playFile", "rewind 1"}},
        {"slider to the start, adjusted", Slider, 0, 0, 0, -1, ZEL_OK, {"playFile", "rewind 0", "offset 1"}},
        // A song the engine shows at 0 s: the restarted voice stays at its start.
        {"slider near the start", Slider, 1, 0, 0, 2, ZEL_OK, {"playFile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadPerformance();
        playPerformance();
        st().RewindAdjust = c.adjust;
        engine_.songLength = 1000;
        engine_.minutes = c.minutes;
        engine_.seconds = c.seconds;
        engine_.seekResult = c.result;
        wave_.calls.clear();
        if (c.move == Slider)
            session_.seek(c.percent);
        else
            session_.skip(c.move == Forward);
        EXPECT_EQ(wave_.calls, c.wave);
        EXPECT_TRUE(st().VoicePlaying);
        session_.started();  // the reposition's own start
        engine_.seekResult = ZEL_OK;
        session_.stop();
    }

    // A song without a voice moves alone: the wave library is not touched, whatever the adjustment.
    session_.open(folder_.write("plain.mid", twoNoteSong()));
    session_.play();
    session_.started();
    st().RewindAdjust = 2;
    wave_.calls.clear();
    session_.skip(true);
    session_.seek(30);
    EXPECT_TRUE(wave_.calls.empty());
    EXPECT_EQ(engine_.timingModes.back(), 0) << "a song without a voice plays in its own timing";
}

TEST_F(VoiceSessionTest, TheWaveOutputSliderSetsTheVoicesVolume) {
    const std::pair<int, const char*> cases[] = {
        {0, "waveVolume=0"}, {1, "waveVolume=728"}, {30, "waveVolume=21845"}, {90, "waveVolume=65535"}};
    for (const auto& [position, change] : cases) {
        mixer_.changes.clear();
        session_.setWaveOutVolume(position);
        EXPECT_EQ(mixer_.changes, (std::vector<std::string>{change}));
        EXPECT_EQ(st().WaveOutPosition, position);
    }
}

TEST_F(VoiceSessionTest, EachSongLoadedReadsItsSynchronisationAndEachClosedStoresIt) {
    const std::string first = folder_.write("first.mid", twoNoteSong());
    const std::string second = folder_.write("second.pfc", twoNoteSong());
    session_.open(first);
    session_.open(second);
    EXPECT_EQ(view_.syncLoads, (std::vector<std::string>{first, second}));
    EXPECT_EQ(view_.syncSaves, 1);
    // A file that does not load has no settings read; the song closed for it still stores its own.
    prompts_.noTempFiles = true;
    session_.open(first);
    EXPECT_EQ(view_.syncLoads.size(), 2u);
    EXPECT_EQ(view_.syncSaves, 2);
    session_.close();
    EXPECT_EQ(view_.syncSaves, 2) << "nothing is open any more";
}

}  // namespace
}  // namespace lyrovia::gui
