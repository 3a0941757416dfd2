// MP3 songs in the session: decoded at load, their Lyrics3 lines handed to the lyrics panel by the second,
// played, paused, moved and ended through the wave library (a fake here), and the controls that do not
// apply to a recording kept off.
#include "app/session/control_states.h"
#include "app/session/song_session.h"
#include "app/tests/support/fake_session_ports.h"
#include "app/tests/support/session_fixture.h"
#include "platform/fs/fs.h"
#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;

class Mp3SongSessionTest : public testing::SessionFixture {
protected:
    Mp3SongSessionTest() { session_.setMp3Player(&player_); }

    testing::FakeMp3Player player_;

    std::string mp3With(const Bytes& tail, const std::string& name = "song.mp3") {
        return folder_.write(name, concat({audio(4000), tail}));
    }
    // Plays and polls with the wave library at ms; returns the second the lyrics panel was given last.
    std::int32_t at(std::uint32_t ms) {
        player_.position = ms;
        session_.poll(false);
        return view_.positions.empty() ? -1 : view_.positions.back().tick;
    }
};

TEST_F(Mp3SongSessionTest, TheLinesFollowTheSecondsPlayed) {
    player_.length = 20000;
    const std::string path = mp3With(
        concat({lyrics3v2({lyrics3Field("LYR", "[00:02]Twinkle twinkle[00:05]little star")}), id3v1()}));
    session_.open(path);
    ASSERT_TRUE(st().SongLoaded);
    EXPECT_TRUE(st().Mp3Song);
    EXPECT_EQ(st().SongPath, path);
    EXPECT_TRUE(fs::fileExists(st().WorkingMidiPath)) << "the decoded wave";
    ASSERT_NE(st().LyricList, nullptr);
    EXPECT_EQ(view_.lyrics, st().LyricList);
    EXPECT_EQ(nodesOf(st().LyricList),
              (std::vector<Node>{{2, 5, "Twinkle twinkle/"}, {5, 5, "little star/"}}));
    EXPECT_TRUE(prompts_.texts.empty());

    session_.play();
    EXPECT_EQ(player_.playedWave, st().WorkingMidiPath);
    EXPECT_TRUE(st().Playing);
    EXPECT_TRUE(view_.playerTimer);
    EXPECT_EQ(at(1999), 1);
    EXPECT_EQ(at(2000), 2) << "the first line lights at its second";
    EXPECT_EQ(at(5400), 5);
    EXPECT_EQ(view_.progress, 27);
    EXPECT_EQ(view_.minutes, 0);
    EXPECT_EQ(view_.seconds, 5);

    // A move counts from the second the wave library moved to.
    session_.seek(50);
    EXPECT_EQ(player_.seekedTo, 10);
    EXPECT_EQ(at(300), 10);
    session_.skip(false);
    EXPECT_EQ(player_.seekedTo, 8) << "back a tenth of the song from 10.3 s";
    EXPECT_EQ(at(0), 8);

    // Pause and Play toggle the wave; the position stays.
    session_.pause();
    EXPECT_TRUE(st().Paused);
    EXPECT_FALSE(st().Playing);
    session_.play();
    EXPECT_TRUE(st().Playing);
    EXPECT_EQ(player_.calls, (std::vector<std::string>{"decode", "play", "seek", "seek", "pause", "pause"}));
    EXPECT_EQ(at(1000), 9);
}

TEST_F(Mp3SongSessionTest, TheWaveRunningOutEndsTheSongAndAStopOfOursDoesNot) {
    player_.length = 3000;
    session_.open(mp3With(id3v1()));
    EXPECT_EQ(st().LyricList, nullptr) << "no block: the panel says No Lyrics Available";
    EXPECT_TRUE(prompts_.texts.empty());
    session_.play();
    session_.stop();
    EXPECT_FALSE(st().Playing);
    EXPECT_FALSE(session_.mp3WaveClosed()) << "the close of our own stop";
    session_.play();
    EXPECT_EQ(at(2500), 2);
    EXPECT_TRUE(session_.mp3WaveClosed()) << "the wave ran out";
    EXPECT_FALSE(st().Playing);
    EXPECT_EQ(view_.progress, 0);
    EXPECT_FALSE(view_.playerTimer);
    EXPECT_FALSE(session_.mp3WaveClosed()) << "a song that has ended ends once";

    // Stopped, then another song opened before the stop's close arrives: that close is still ours, and
    // the next MP3 song's end is its end.
    session_.play();
    session_.stop();
    session_.open(folder_.write(
        "other.mid", smf({track({raw(0, {0x90, 60, 100}), raw(96, {0x80, 60, 0}), endOfTrack()})})));
    ASSERT_FALSE(st().Mp3Song);
    EXPECT_FALSE(session_.mp3WaveClosed());
    session_.open(mp3With(id3v1(), "again.mp3"));
    session_.play();
    EXPECT_TRUE(session_.mp3WaveClosed());
}

TEST_F(Mp3SongSessionTest, FailuresAreSaidAndLeaveNoSong) {
    player_.decodeError = "The MP3 file is damaged.";
    session_.open(mp3With({}));
    EXPECT_EQ(prompts_.texts, std::vector<std::string>{"The MP3 file is damaged."});
    EXPECT_FALSE(st().SongLoaded);
    EXPECT_TRUE(st().SplitCopyPath.empty());

    // A damaged lyrics block: said, and the song plays without words.
    player_.decodeError.clear();
    const std::string path = mp3With(concat({lyrics3v2({lyrics3Field("INF", "x")}), id3v1()}), "b.mp3");
    session_.open(path);
    EXPECT_TRUE(st().SongLoaded);
    EXPECT_EQ(st().LyricList, nullptr);
    EXPECT_EQ(prompts_.texts.back(),
              "The lyrics stored in " + path + " could not be read; the song plays without them.");
    player_.playResult = false;
    session_.play();
    EXPECT_EQ(prompts_.texts.back(), "Could not initialize playback.");
    EXPECT_FALSE(st().Playing);

    // Closing it takes its decoded wave away; the next MIDI song is not an MP3 song.
    const std::string wave = st().WorkingMidiPath;
    session_.close();
    EXPECT_FALSE(fs::fileExists(wave));
    EXPECT_FALSE(st().Mp3Song);
}

TEST_F(Mp3SongSessionTest, WhatCannotApplyToARecordingIsOff) {
    player_.length = 3000;
    session_.open(mp3With(id3v1()));
    session_.checkFiles();
    const ControlStates c = controlStates(st());
    EXPECT_TRUE(c.PlayButton);
    EXPECT_FALSE(c.Save1);
    EXPECT_FALSE(c.SaveAs1);
    EXPECT_FALSE(c.SaveAsWaveMenu);
    EXPECT_FALSE(c.TempoSlider);
    EXPECT_FALSE(c.KeySlider);
    EXPECT_FALSE(c.MasterVolumeSlider);
    EXPECT_FALSE(c.RecordMenuItem);
    EXPECT_FALSE(c.ChannelStrips);
    session_.play();
    const ControlStates playing = controlStates(st());
    EXPECT_TRUE(playing.PauseButton);
    EXPECT_TRUE(playing.StopButton);
    EXPECT_TRUE(playing.RewindButton);
}

}  // namespace
}  // namespace lyrovia::gui
