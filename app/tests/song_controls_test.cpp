// The song controls on the real engine (virtual audio): the tempo a song opens and is saved with, the
// master volume while a song plays, the hint label across songs, the instruments handed to the engine
// on a second Play, and Play without a sound output.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/session/channel_levels.h"
#include "app/session/channel_tracks.h"
#include "app/tests/player_window_fixture.h"
#include "platform/messages/message_box.h"
#include "platform/music/output.h"
#include "platform/music/stepped_output.h"
#include "song/tempo_map.h"
#include "song/tests/smf_builder.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {
namespace {

using smf::Track;
using testing::waitFor;
using SongControlsTest = testing::PlayerWindowTest;

struct TempoAt {
    std::uint32_t tick, micros;
};

// A format-1 song at 96 ticks per quarter note: the conductor with its tempo map, then one track per
// program, each on its own channel (0, 1, ...) with a note of a quarter on every beat for `quarters` beats.
std::string writeSong(const QTemporaryDir& folder, const std::string& name,
                      const std::vector<TempoAt>& tempos, const std::vector<std::uint8_t>& programs = {0},
                      std::uint32_t quarters = 4) {
    Track conductor;
    std::uint32_t at = 0;
    for (const TempoAt& t : tempos) {
        conductor.tempo(t.tick - at, t.micros);
        at = t.tick;
    }
    std::vector<Track> tracks{conductor.end()};
    for (std::size_t c = 0; c < programs.size(); ++c) {
        const auto ch = static_cast<std::uint8_t>(c);
        Track notes;
        notes.ev(0, {static_cast<std::uint8_t>(0xC0 | ch), programs[c]});
        for (std::uint32_t q = 0; q < quarters; ++q)
            notes.ev(0, {static_cast<std::uint8_t>(0x90 | ch), 60, 100})
                .ev(96, {static_cast<std::uint8_t>(0x80 | ch), 60, 0});
        tracks.push_back(notes.end());
    }
    const std::string path = (folder.path() + "/").toStdString() + name;
    smf::writeFile(path, smf::file(1, tracks));
    return path;
}

std::uint32_t microsFor(int bpm) { return static_cast<std::uint32_t>(60000000 / bpm); }

// Seconds of the wave lyrovia-play renders of song at the tempo factor (the engine's own capture).
double renderedSeconds(const std::string& song, double factor, const std::string& wave) {
    const std::string play = testing::kProgramDir + "lyrovia-play --backend virtual --no-notes --tempo " +
                             std::to_string(factor) + " --capture '" + wave + "' '" + song + "' >/dev/null";
    if (std::system(play.c_str()) != 0) return -1;
    std::FILE* soxi = ::popen(("soxi -D '" + wave + "'").c_str(), "r");
    if (!soxi) return -1;
    double seconds = -1;
    if (std::fscanf(soxi, "%lf", &seconds) != 1) seconds = -1;
    ::pclose(soxi);
    return seconds;
}

// Moves a slider as the singer's drag does: to the position, with its scroll event.
void drag(TCoolSliderH* slider, int position) {
    slider->setPosition(position);
    emit slider->OnScroll(slider->position());
}

TEST_F(SongControlsTest, EverySongOpensAndPlaysAtItsOwnSpeed) {
    QTemporaryDir songs;
    auto w = openWindow("");
    for (int bpm : {28, 100, 250}) {
        SCOPED_TRACE(bpm);
        // The song slows down to 84 % after two beats: the tempo it opens with is the one that counts.
        const std::string path = writeSong(
            songs, std::to_string(bpm) + ".mid",
            {{0, microsFor(bpm)}, {192, static_cast<std::uint32_t>(microsFor(bpm) / 0.84)}}, {0}, 3);
        prompts_.fileAnswers.push_back(path);
        w->Open1Click();
        ASSERT_TRUE(w->state().SongLoaded);
        EXPECT_EQ(w->state().FileTempo, bpm);
        EXPECT_EQ(w->state().Tempo, bpm);
        EXPECT_EQ(w->ui().TempoSlider->position(), bpm);
        EXPECT_LE(w->ui().TempoSlider->min(), bpm / 2 + 1);
        EXPECT_GE(w->ui().TempoSlider->max(), bpm * 2);
        EXPECT_FALSE(w->state().SongChanged);

        w->PlayButtonClick();
        ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->ui().StopButton->ownEnabled(); }));
        double factor = 0;
        ASSERT_EQ(engine().zelGetTempo(w->state().EngineHandle, &factor), ZEL_OK);
        EXPECT_DOUBLE_EQ(factor, 1.0);
        // A step faster scales the song's whole tempo map by that much.
        drag(w->ui().TempoSlider, bpm + 1);
        ASSERT_EQ(engine().zelGetTempo(w->state().EngineHandle, &factor), ZEL_OK);
        EXPECT_NEAR(factor, double(bpm + 1) / bpm, 1e-6);
        w->StopButtonClick();
        boxes_.answerNext(messages::IDNO);
    }
}

TEST_F(SongControlsTest, ASongSavedAtANewTempoPlaysAsItWasHeard) {
    QTemporaryDir songs;
    // 100 beats per minute, slowing to 84 after two beats.
    const std::vector<TempoAt> tempos{{0, 600000}, {192, 714286}};
    const std::string original = writeSong(songs, "hymn.mid", tempos);
    auto w = openWindow(original);
    drag(w->ui().TempoSlider, 150);
    EXPECT_TRUE(w->state().SongChanged);
    const std::string saved = (songs.path() + "/faster.MID").toStdString();
    prompts_.saveAnswers.push_back({saved, 1});
    w->SaveAs1Click();

    // Reopened as saved: the new tempo is the song's own, and its slowing down is kept in proportion.
    ASSERT_EQ(w->state().SongPath, saved);
    EXPECT_EQ(w->state().FileTempo, 150);
    EXPECT_EQ(w->ui().TempoSlider->position(), 150);
    EXPECT_FALSE(w->state().SongChanged);
    EXPECT_EQ(song::ReadTempoMap(saved), (song::TempoMap{{0, 400000}, {192, 476191}}));

    // What was heard (the song at 1.5 times its speed) and the saved song last as long; the song at its
    // own speed lasts longer by a third of its length (4 beats: 1.2 s at 100, then 1.43 s at 84).
    const std::string wave = (songs.path() + "/out.wav").toStdString();
    const double heard = renderedSeconds(original, 1.5, wave);
    const double savedSong = renderedSeconds(saved, 1.0, wave);
    const double own = renderedSeconds(original, 1.0, wave);
    ASSERT_GT(heard, 0);
    ASSERT_GT(savedSong, 0);
    ASSERT_GT(own, 0);
    EXPECT_NEAR(savedSong, heard, 0.05);
    EXPECT_NEAR(own - savedSong, (1.2 + 1.428572) / 3, 0.08);
}

std::vector<std::vector<std::int16_t>> gVolumeCalls;
decltype(&::zelSetVolume) gRealSetVolume = nullptr;

TEST_F(SongControlsTest, TheMasterVolumeActsAtOnceWhileASongPlays) {
    auto w = openWindow(testing::kDemoSong);
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->ui().StopButton->ownEnabled(); }));
    gVolumeCalls.clear();
    gRealSetVolume = engine().zelSetVolume;
    engine().zelSetVolume = [](ZEL_HANDLE h, const std::int16_t* volumes) {
        gVolumeCalls.emplace_back(volumes, volumes + ZEL_MAX_TRACKS);
        return gRealSetVolume(h, volumes);
    };
    drag(w->ui().MasterVolumeSlider, 75);
    engine().zelSetVolume = gRealSetVolume;
    ASSERT_EQ(gVolumeCalls.size(), 1u);
    // M at 75 is -32: every channel at 60 - 32.
    const std::vector<std::int16_t>& sent = gVolumeCalls[0];
    EXPECT_EQ(std::vector<std::int16_t>(sent.begin(), sent.begin() + 64), std::vector<std::int16_t>(64, 28));
    EXPECT_TRUE(w->state().SongChanged);
    w->StopButtonClick();
    boxes_.answerNext(messages::IDNO);
}

TEST(ChannelLevels, TheMasterRuleCountsTheOffsetOnceAndHonoursSoloAndMute) {
    struct Case {
        const char* name;
        int master;
        std::vector<std::pair<int, ChannelSetting>> settings;
        std::vector<std::pair<int, std::int16_t>> expected;  // channels not named: as channel 63
        std::int16_t others;
    } cases[] = {
        {"loudest_with_an_offset", 150, {{0, {0, 0, 32}}}, {{0, 100}}, 100},
        {"softest", 50, {}, {}, 0},
        {"normal", 100, {{5, {0, 0, -20}}}, {{5, 40}}, 60},
        {"an_offset_counts_once", 110, {{2, {0, 0, 10}}}, {{2, 83}}, 73},
        {"muted", 100, {{7, {0, 1, 0}}}, {{7, 0}}, 60},
        {"solo_silences_the_others", 100, {{3, {1, 0, 4}}, {9, {0, 1, 0}}}, {{3, 64}, {9, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelSettingsTable settings{};
        for (const auto& [channel, setting] : c.settings)
            settings[std::size_t(channel)] = setting;
        ChannelVolumes expected;
        expected.fill(c.others);
        for (const auto& [channel, volume] : c.expected)
            expected[std::size_t(channel)] = volume;
        EXPECT_EQ(masterRuleVolumes(c.master, settings), expected);
    }
}

TEST_F(SongControlsTest, TheHintShowsTheValuesOfTheSongNowOpen) {
    QTemporaryDir songs;
    const std::string first = writeSong(songs, "first.mid", {{0, microsFor(100)}});
    const std::string second = writeSong(songs, "second.mid", {{0, microsFor(250)}});
    auto w = openWindow(first);
    drag(w->ui().KeySlider, -127);
    EXPECT_EQ(w->ui().HintLabel->text(), "Key: -10:07");
    boxes_.answerNext(messages::IDNO);
    prompts_.fileAnswers.push_back(second);
    w->Open1Click();
    ASSERT_EQ(w->state().SongPath, second);
    EXPECT_EQ(w->ui().HintLabel->text(), "Key:  00:00");

    drag(w->ui().TempoSlider, 300);
    EXPECT_EQ(w->ui().HintLabel->text(), "Tempo: 300");
    boxes_.answerNext(messages::IDNO);
    prompts_.fileAnswers.push_back(first);
    w->Open1Click();
    EXPECT_EQ(w->ui().HintLabel->text(), "Tempo: 100");
}

TEST_F(SongControlsTest, TheKeyReadOutGivesOctavesAndSemitonesWithTheirSign) {
    auto w = openWindow();
    const std::pair<int, const char*> cases[] = {
        {-1, "Key: -00:01"}, {0, "Key:  00:00"},   {13, "Key: +01:01"},
        {12, "Key: +01:00"}, {-14, "Key: -01:02"},
    };
    for (const auto& [shift, readOut] : cases) {
        drag(w->ui().KeySlider, shift);
        EXPECT_EQ(w->ui().HintLabel->text(), readOut) << shift;
        EXPECT_EQ(w->state().KeyShift, shift);
    }
}

TEST(ChannelTracks, TheInstrumentsGoToTheChannelEachTrackPlays) {
    TrackInfos tracks{};
    // The conductor, then channels 0, 1 and 9 in tracks 1-3; channel 1's track has no program.
    tracks[1].channel = 0;
    tracks[1].currentProgram = 40;
    tracks[2].channel = 1;
    tracks[3].channel = 9;
    tracks[3].currentProgram = 0;
    EXPECT_EQ(trackOfChannel(tracks, 0), std::optional<std::size_t>(1));
    EXPECT_EQ(trackOfChannel(tracks, 9), std::optional<std::size_t>(3));
    EXPECT_EQ(trackOfChannel(tracks, 2), std::nullopt);
    std::array<std::uint16_t, kChannelTables> expected;
    expected.fill(255);
    expected[0] = 40;
    expected[9] = 0;
    EXPECT_EQ(currentProgramsByChannel(tracks), expected);
}

std::vector<std::vector<std::uint16_t>> gHandedInstruments;
decltype(&::zelPlay) gRealPlay = nullptr;

TEST_F(SongControlsTest, EveryChannelKeepsItsProgramOnTheSecondPlay) {
    QTemporaryDir songs;
    const std::vector<std::uint8_t> programs{40, 24, 73};
    const std::string path = writeSong(songs, "trio.mid", {{0, microsFor(240)}}, programs, 2);
    auto w = openWindow(path);
    gHandedInstruments.clear();
    gRealPlay = engine().zelPlay;
    engine().zelPlay = [](ZEL_HANDLE h, const char* song, std::int32_t key, const std::int16_t* volumes,
                          const std::uint16_t* instruments, double tempo, ZEL_BOOL capture,
                          const char* wave) {
        gHandedInstruments.emplace_back(instruments, instruments + ZEL_MAX_TRACKS);
        return gRealPlay(h, song, key, volumes, instruments, tempo, capture, wave);
    };
    for (int play = 0; play < 2; ++play) {
        w->PlayButtonClick();
        ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->ui().StopButton->ownEnabled(); }));
        w->StopButtonClick();
    }
    engine().zelPlay = gRealPlay;
    ASSERT_EQ(gHandedInstruments.size(), 2u);
    // The first Play keeps the song's own programs; after it each channel shows, and hands over, its own.
    std::vector<std::uint16_t> own(ZEL_MAX_TRACKS, 255);
    EXPECT_EQ(gHandedInstruments[0], own);
    for (std::size_t c = 0; c < programs.size(); ++c)
        own[c] = programs[c];
    EXPECT_EQ(gHandedInstruments[1], own);
    EXPECT_EQ(
        std::vector<std::uint16_t>(w->state().ShownInstrument.begin(), w->state().ShownInstrument.end()),
        own);
}

TEST_F(SongControlsTest, WithoutASoundOutputPlayShowsOneBox) {
    music::SteppedOutput none(std::vector<std::string>{});
    music::setOutputProvider(&none);
    struct Restore {
        ~Restore() { music::setOutputProvider(nullptr); }
    } restore;
    auto w = openWindow(testing::kDemoSong);
    const std::string noSound =
        "Please check that you have a sound card and DirectX8 or higher installed and "
        "running properly on your system";
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{noSound}) << "the engine's, at start";
    w->PlayButtonClick();
    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{noSound, noSound}));
    EXPECT_FALSE(w->state().Playing);
    EXPECT_TRUE(w->ui().PlayButton->ownEnabled());
    EXPECT_FALSE(w->ui().StopButton->ownEnabled());
    EXPECT_TRUE(w->ui().Open1->isEnabled());
}

}  // namespace
}  // namespace lyrovia::gui
