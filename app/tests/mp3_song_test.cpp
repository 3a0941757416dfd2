// MP3 songs in the player: an MP3 encoded here with the LAME encoder, its Lyrics3 lines appended, opened,
// played through the wave library on the virtual output with its clock stepped by the test, the lines
// lighting at their seconds; one without lyrics says so; MP3 songs in a playlist play in sequence.
#include "app/dialogs/play_list_form.h"
#include "app/session/playlist_settings.h"
#include "app/tests/player_window_fixture.h"
#include "platform/audio/device_notifier.h"
#include "platform/audio/virtual_backend.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/mp3_results.h"
#include "platform/core/little_endian.h"
#include "platform/core/wave_format.h"
#include "song/tests/lyrics_fixtures.h"

#include <QApplication>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace lyrovia::gui {
namespace {

using namespace song::fixtures;
using testing::waitFor;

class Mp3SongTest : public testing::PlayerWindowTest {
protected:
    void TearDown() override {
        if (auto* backend = audio::VirtualBackend::active()) backend->setManualClock(false);
        PlayerWindowTest::TearDown();
    }
    // Runs the output's clock for ms in steps of 100 ms; after each step the device's messages (which
    // refill the wave library's buffers) and the player poll run.
    static void runClock(int ms) {
        for (; ms > 0; ms -= 100) {
            audio::VirtualBackend::active()->advanceMs(100);
            audio::waitForDeviceMessages();
            testing::pause(45);
        }
    }
    std::string file(const std::string& name) {
        return home_.filePath(QString::fromStdString(name)).toStdString();
    }

    // seconds of a 440 Hz tone encoded at 64 kbit/s, then tail (a Lyrics3 block, an ID3v1 tag).
    std::string mp3(const std::string& name, double seconds, const Bytes& tail) {
        const auto format = makePcmFormat(22050, 1, 16);
        const auto frames = static_cast<std::uint32_t>(std::lround(seconds * 22050));
        Bytes data(std::size_t(frames) * 2);
        for (std::uint32_t i = 0; i < frames; ++i)
            writeSample16(&data[2 * i],
                          std::int16_t(std::lround(12000 * std::sin(2 * M_PI * 440 * i / 22050.0))));
        const auto header = pcmWaveFileHeader(format, std::uint32_t(data.size()));
        const std::string wave = file(name + ".wav");
        std::ofstream(wave, std::ios::binary)
            .write(reinterpret_cast<const char*>(header.data()), header.size())
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        const std::string path = file(name);
        codec::ConversionControl control;
        codec::LameStreamEncoder encoder;
        EXPECT_EQ(codec::convertWaveToMp3(wave, path, 64, encoder, control), codec::kMp3Ok);
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
        return path;
    }
};

TEST_F(Mp3SongTest, TheLinesLightAtTheirSecondsOnTheOutputsClock) {
    const std::string song =
        mp3("lines.mp3", 4.0,
            concat({lyrics3v2({lyrics3Field("LYR", "[00:01]One little[00:03]Three")}), id3v1()}));
    auto w = openWindow(song);
    ASSERT_TRUE(w->state().Mp3Song);
    EXPECT_TRUE(boxes_.texts().empty());
    const TLyricBox* box = w->ui().LyricBox1;
    ASSERT_EQ(box->layout().lines().size(), 2u);
    EXPECT_EQ(box->layout().lines()[0].text, "One little");

    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    ASSERT_NE(backend, nullptr);
    backend->setManualClock(true);
    w->PlayButtonClick();
    ASSERT_TRUE(w->state().Playing);
    // The line on top and its sung syllable after each 100 ms of the output's clock: nothing sung before
    // the first second, the first line from it, the second line from the third second.
    using Shown = std::pair<int, int>;
    std::vector<Shown> shown;
    std::vector<int> secondShown;
    for (int step = 1; step <= 36; ++step) {
        runClock(100);
        shown.emplace_back(box->layout().currentLine(), box->layout().currentSyllable());
        secondShown.push_back(box->tickCount());
    }
    for (int step = 1; step <= 36; ++step) {
        SCOPED_TRACE(step * 100);
        const Shown expected = step < 10 ? Shown{0, -1} : step < 30 ? Shown{0, 0} : Shown{1, 0};
        EXPECT_EQ(shown[step - 1], expected);
        EXPECT_EQ(secondShown[step - 1], step / 10);
    }
    EXPECT_TRUE(w->state().Playing);
    // The wave runs out at four seconds: the song ends and the player is back at its start.
    for (int step = 0; step < 20 && w->state().Playing; ++step)
        runClock(100);
    EXPECT_FALSE(w->state().Playing);
    EXPECT_TRUE(w->ui().PlayButton->ownEnabled());
    EXPECT_EQ(w->ui().PlaybackProgress->position(), 0);
    EXPECT_EQ(box->tickCount(), 0);
}

TEST_F(Mp3SongTest, PauseHoldsTheSongAndWithoutLyricsThePanelSaysSo) {
    const std::string song = mp3("plain.mp3", 3.0, id3v1());
    auto w = openWindow(song);
    ASSERT_TRUE(w->state().Mp3Song);
    const auto& lines = w->ui().LyricBox1->layout().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, "No Lyrics Available");
    EXPECT_FALSE(w->ui().TempoSlider->isEnabled());
    EXPECT_FALSE(w->ui().Save1->isEnabled());

    audio::VirtualBackend* backend = audio::VirtualBackend::active();
    backend->setManualClock(true);
    w->PlayButtonClick();
    runClock(1500);
    w->PauseButtonClick();
    EXPECT_TRUE(w->state().Paused);
    runClock(1000);
    w->PlayButtonClick();
    EXPECT_TRUE(w->state().Playing);
    testing::pause(60);
    EXPECT_EQ(w->ui().PlaybackProgress->position(), 50) << "the paused second did not count";
    w->StopButtonClick();
    EXPECT_FALSE(w->state().Playing);
    EXPECT_EQ(w->ui().PlaybackProgress->position(), 0);
}

TEST_F(Mp3SongTest, MidiAndMp3SongsPlayInSequenceFromAPlaylist) {
    // A one-beat MIDI song, then an MP3 song with words.
    const unsigned char midi[] = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,
                                  0,    1,    0,    96,   'M',  'T',  'r',  'k',  0,    0,
                                  0,    18,   0x00, 0xFF, 0x05, 0x02, 'L',  'a',  0x00, 0x90,
                                  0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    const std::string first = file("first.mid");
    std::ofstream(first, std::ios::binary).write(reinterpret_cast<const char*>(midi), sizeof midi);
    const std::string second =
        mp3("second.mp3", 0.6, concat({lyrics3v2({lyrics3Field("LYR", "[00:00]Hi")}), id3v1()}));
    const std::string list = file("list.pl");
    std::ofstream(list) << "[FILE-LIST]\n0=" << first << "\n1=" << second << "\n";
    writePlaylistSettings({list, false});
    auto w = openWindow("");
    TPlayListForm& form = w->PlayListForm();
    form.show();
    ASSERT_EQ(form.playlist().size(), 2u);
    form.PlayAllFilesCheck->setChecked(true);
    form.select(0);
    form.PlaySelection(false);
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    EXPECT_EQ(w->state().SongPath, first);
    ASSERT_TRUE(waitFor([&] { return w->state().SongPath == second && w->state().Playing; }));
    EXPECT_TRUE(w->state().Mp3Song);
    EXPECT_NE(w->state().LyricList, nullptr);
    ASSERT_TRUE(waitFor([&] { return !w->state().Playing; }));
    EXPECT_EQ(form.selection(), 1u);
    EXPECT_TRUE(boxes_.texts().empty());
}

}  // namespace
}  // namespace lyrovia::gui
