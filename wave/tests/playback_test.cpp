/*
 * Drives the playback functions against a virtual audio device and checks the bytes it received,
 * the messages the window counted and the boxes shown. The fixture resets the device and the
 * library settings before a test and stops playback after it, because both outlive a single test.
 * A typical test writes a file, starts it and runs the window until the close message has come;
 * others let a set time pass and then pause, rewind or stop. At 44100 bytes a second a buffer
 * holds 5120 bytes, so the expected number of done messages follows from the data size.
 */
#include "platform/messages/message_box.h"
#include "platform/tests/support/scripted_presenter.h"
#include "wave/tests/wave_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace wavetest;
using lyrovia::audio::makePcmFormat;
using lyrovia::audio::VirtualBackend;
using lyrovia::messages::ScriptedPresenter;

namespace {

class PlaybackTest : public ::testing::Test {
protected:
    // The library state and the virtual device are shared by the whole test program, so settings
    // left by an earlier test, such as an echo of 250 ms, would change the bytes received here.
    void SetUp() override {
        vb_ = &virtualAudio();
        vb_->setFormatFilter({});
        vb_->setOpenFailure(false, false);
        AudioSetPlaybackDevice(-1);
        AudioSetEchoDelay(10);
        AudioPlaySilenceWave(0);
    }
    // Runs before the members are destroyed, so no playback is left naming window_ once it is
    // gone.
    void TearDown() override { AudioStopPlaying(); }
    // What the last output stream received.
    Bytes played() const { return vb_->outputs().back().bytes; }
    // Plays a file to its end; returns what the device received.
    Bytes playToEnd(const std::string& path) {
        // The wait ends on the close message, which counts up in playClosed; a test that plays
        // more than once must set the counter back first, or the wait is over at once.
        EXPECT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
        EXPECT_TRUE(window_.runUntil([&] { return window_.playClosed > 0; }));
        return played();
    }
    static void expectDataThenSilence(const Bytes& got, const Bytes& want) {
        // This must stop the helper early: std::equal below reads as many bytes from got as want
        // has. The rest must be 0, which is silence for 16-bit samples, so 8-bit files need
        // another check.
        ASSERT_GE(got.size(), want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << "data differs";
        EXPECT_TRUE(
            std::all_of(got.begin() + std::ptrdiff_t(want.size()), got.end(), [](auto b) { return b == 0; }));
    }
    VirtualBackend* vb_ = nullptr;
    TempDir dir_;
    Window window_;
    ScriptedPresenter boxes_;
};

TEST_F(PlaybackTest, BadFilesAreRefusedWithTheirOwnText) {
    const auto fmt = makePcmFormat(22050, 1, 16);
    auto floatFmt = fmt;
    floatFmt.formatTag = 3;
    Bytes notRiff = {'J', 'U', 'N', 'K', 0, 0, 0, 0};
    Bytes noFmt;
    {
        Bytes body{'W', 'A', 'V', 'E'};
        chunk(body, "data", pattern(10));
        chunk(noFmt, "RIFF", body);
    }
    Bytes noData;
    {
        Bytes body{'W', 'A', 'V', 'E'};
        chunk(body, "fmt ", fmtBody(fmt));
        chunk(noData, "RIFF", body);
    }
    Bytes shortFmt;
    {
        Bytes body{'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0};  // chunk claims 16, file ends
        chunk(shortFmt, "RIFF", body);
        shortFmt.resize(shortFmt.size());
    }
    // The files fail at different checks, so the text shows which one refused them; empty bytes
    // mean the file is never written.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* text;
    } cases[] = {
        {"missing.wav", {}, "Cannot Open File: %s"},
        {"junk.wav", notRiff, "File: %s, is not a WAVE file"},
        {"nofmt.wav", noFmt, "WAVE file: %s, has no fmt chunk."},
        {"float.wav", waveBytes(floatFmt, pattern(100)), "Format of File: %s, not supported."},
        {"nodata.wav", noData, "WAVE file: %s, has no data chunk."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file(c.name);
        if (!c.bytes.empty()) writeFile(path, c.bytes);
        ScriptedPresenter boxes;
        EXPECT_EQ(AudioLoadFile(path.c_str()), 0);
        EXPECT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 0);
        std::string text = c.text;
        text.replace(text.find("%s"), 2, path);
        const auto shown = boxes.shown();
        // One box comes from AudioLoadFile and two from AudioPlayFile, which repeats the reason
        // and then adds its own general text.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].caption, "ERROR!");
        EXPECT_EQ(shown[1].text, text);
        EXPECT_EQ(shown[2].text, "Cannot Open Wave File");
    }
    EXPECT_EQ(AudioLoadFile(""), 0);
}

TEST_F(PlaybackTest, DeviceFailuresAreReportedAndLeaveNothingOpen) {
    const std::string path = dir_.file("a.wav");
    writeFile(path, waveBytes(makePcmFormat(22050, 1, 16), pattern(5000)));
    vb_->setFormatFilter([](int, bool, const lyrovia::audio::PcmFormat&) { return false; });
    EXPECT_EQ(AudioLoadFile(path.c_str()), 0);
    EXPECT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 0);
    vb_->setFormatFilter({});
    vb_->setOpenFailure(true, false);
    EXPECT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 0);
    vb_->setOpenFailure(false, false);
    const auto shown = boxes_.shown();
    // The refused format gives one box for the load and play calls together; the failed open gives
    // the second, owned by the window.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Wave Format not supported");
    EXPECT_EQ(shown[1].text,
              "Cannot open audio device .Make sure that it is not in use by another application ");
    EXPECT_EQ(shown[1].caption, "Tolvane Quillon");
    EXPECT_EQ(shown[1].owner, window_.handle());
    // Nothing was left playing: a good file plays now.
    EXPECT_EQ(AudioLoadFile(path.c_str()), 1);
    EXPECT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
}

TEST_F(PlaybackTest, PlaysTheDataExactlyAndStopsBeforeAChunkAfterIt) {
    // 44.1 kHz stereo: 21 504-byte buffers, so the data spans several rounds of the ring.
    const auto fmt = makePcmFormat(44100, 2, 16);
    // Eleven full buffers and 1000 bytes more make 12 done messages, more than the 8 buffers of
    // the ring, so some must be refilled.
    const Bytes data = pattern(21504 * 11 + 1000);
    Bytes list;
    // Reading on past the data chunk would put this chunk's bytes where silence is expected.
    chunk(list, "LIST", pattern(3000, 7));
    const std::string path = dir_.file("song.wav");
    writeFile(path, waveBytes(fmt, data, {}, list));
    expectDataThenSilence(playToEnd(path), data);
    EXPECT_EQ(window_.playDone, 12);
    EXPECT_EQ(window_.playClosed, 1);
}

TEST_F(PlaybackTest, AFileShorterThanOneBufferPlaysInOne) {
    const Bytes data = pattern(300);
    const std::string path = dir_.file("short.wav");
    writeFile(path, waveBytes(makePcmFormat(22050, 1, 16), data));
    expectDataThenSilence(playToEnd(path), data);
    EXPECT_EQ(window_.playDone, 1);
}

TEST_F(PlaybackTest, AFileCutShortOfItsDataChunkEnds) {
    Bytes bytes = waveBytes(makePcmFormat(22050, 1, 16), pattern(20000));
    bytes.resize(bytes.size() - 12000);  // the header still claims 20 000 bytes
    const std::string path = dir_.file("cut.wav");
    writeFile(path, bytes);
    // The file keeps 8044 bytes, so 8000 are heard after the 44-byte header: one full buffer and
    // 2880 bytes, the rest silence.
    expectDataThenSilence(playToEnd(path), Bytes(bytes.begin() + 44, bytes.end()));
}

TEST_F(PlaybackTest, SilencePlaybackKeepsTheTiming) {
    // Silence is the format's own: 0 for 16-bit, 128 for unsigned 8-bit samples.
    struct Case {
        lyrovia::audio::WaveFormat format;
        std::uint8_t silence;
    } cases[] = {{makePcmFormat(22050, 1, 16), 0}, {makePcmFormat(44100, 1, 8), 0x80}};
    AudioPlaySilenceWave(1);
    for (const auto& c : cases) {
        const std::string path = dir_.file("voice.wav");
        writeFile(path, waveBytes(c.format, pattern(15000)));
        window_.playDone = window_.playClosed = 0;
        const Bytes got = playToEnd(path);
        EXPECT_TRUE(std::all_of(got.begin(), got.end(), [&](auto b) { return b == c.silence; }));
        // 15000 bytes need three buffers (two hold 10240), so silence takes as long as the sound
        // would.
        EXPECT_EQ(window_.playDone, 3);  // 5 120-byte buffers, as with sound
    }
}

TEST_F(PlaybackTest, AnEmptyDataChunkEndsAtOnce) {
    const std::string path = dir_.file("empty.wav");
    writeFile(path, waveBytes(makePcmFormat(22050, 1, 16), {}));
    ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
    EXPECT_TRUE(window_.runUntil([&] { return window_.playClosed > 0; }, 100));
}

TEST_F(PlaybackTest, EchoAddsTheDelayedInputOnceAt70Percent) {
    // 22 050 Hz mono at 250 ms: a ring of 5 512 samples, so each sample hears the one 5 511 before it.
    const std::size_t n = 12000;
    std::vector<int> x(n);
    // Values stay between -10000 and 10000, so a sum with its echo reaches at most 17000 and only
    // the samples set by hand can clip.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = int((i * 7919) % 20001) - 10000;
    x[100] = 20000;
    x[100 + 5511] = 30000;  // 30 000 + 0.7 * 20 000 saturates at 32 767
    x[200] = -32768;
    x[200 + 5511] = -32768;
    const std::string path = dir_.file("echo.wav");
    writeFile(path, waveBytes(makePcmFormat(22050, 1, 16), samples16(x)));
    AudioSetEchoDelay(250);
    const Bytes got = playToEnd(path);
    std::vector<int> want(n);
    // The int conversion cuts toward zero, so that hair counts: 8000 with an echo of -10000 gives
    // 999.999..., which becomes 999, not 1000.
    const double weight = 70 * 0.01;  // as a double, a hair above 0.7: -10 000 weighs -7 000.000...1
    for (std::size_t i = 0; i < n; ++i) {
        // The echo is taken from the input x, not from want, so it is heard once and does not echo
        // again; the first 5511 samples have none.
        const int d = i >= 5511 ? x[i - 5511] : 0;
        // The lower bound is -32767: -32768 is raised to it even where no echo is added, as at
        // sample 200.
        want[i] = std::clamp(int(weight * d + x[i]), -32767, 32767);
    }
    EXPECT_EQ(want[100 + 5511], 32767);
    const Bytes wantBytes = samples16(want);
    ASSERT_GE(got.size(), wantBytes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int g = std::int16_t(got[2 * i] | got[2 * i + 1] << 8);
        ASSERT_EQ(g, want[i]) << "sample " << i;
    }
}

TEST_F(PlaybackTest, LevelsFollowTheBufferBeingPlayed) {
    // Levels run from 0 to 16 and follow the largest absolute sample per channel: 16384 is half of
    // 16-bit full scale, so 8. Mono shows its peak on both sides.
    struct Case {
        lyrovia::audio::WaveFormat format;
        Bytes first;
        int left, right;
    } cases[] = {
        {makePcmFormat(22050, 1, 8), Bytes{128, 0, 200}, 16, 16},  // |0 - 128| = 128 is full scale
        {makePcmFormat(22050, 2, 16), samples16({16384, -32767, -100, 3000}), 8, 16},
        {makePcmFormat(22050, 1, 16), samples16({0, 0, 2047}), 0, 0},  // below a sixteenth shows 0
    };
    for (const auto& c : cases) {
        const std::string path = dir_.file("level.wav");
        writeFile(path, waveBytes(c.format, c.first));
        ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
        int32_t l = -1, r = -1;
        AudioGetWavePlayLevels(&l, &r);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
        AudioStopPlaying();
        AudioGetWavePlayLevels(&l, &r);
        EXPECT_EQ(l + r, 0);
    }
}

TEST_F(PlaybackTest, PauseTogglesAndHoldsThePosition) {
    const std::string path = dir_.file("p.wav");
    writeFile(path, waveBytes(makePcmFormat(22050, 1, 16), pattern(100000)));
    ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
    // A condition that is never true lets the whole 200 ms pass; the position is in milliseconds
    // too.
    window_.runUntil([] { return false; }, 200);
    const uint32_t before = AudioGetCurrentPos();
    EXPECT_NEAR(before, 200, 10);
    AudioPause();
    window_.runUntil([] { return false; }, 300);
    EXPECT_EQ(AudioGetCurrentPos(), before);
    AudioPause();  // the second call resumes
    window_.runUntil([] { return false; }, 100);
    EXPECT_NEAR(AudioGetCurrentPos(), before + 100, 10);
    EXPECT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 0);  // one playback at a time
}

// Rewind to an absolute second, then a one-shot offset; what the device plays from then on.
TEST_F(PlaybackTest, RewindAndOffsetMoveTheNextBuffers) {
    const auto fmt = makePcmFormat(22050, 1, 16);  // 44 100 bytes a second, 5 120-byte buffers
    const Bytes data = pattern(44100 * 12);
    const std::string path = dir_.file("r.wav");
    writeFile(path, waveBytes(fmt, data));
    // The field zeros is the silence expected first, and from is the place in data where sound
    // goes on. Half the offset, cut to whole seconds, moves by 44100 bytes each: -4 is 2 seconds
    // back, 88200 bytes, with nothing played to go back over, so it is all silence.
    struct Case {
        int rewind;
        int offset;  // 99: none
        std::size_t zeros;
        std::size_t from;
    } cases[] = {
        {10, 99, 0, 441000},  // s * 2 bytes * 1 channel * 22 050
        {0, 3, 0, 44100},     // trunc(1.5) seconds forward
        {0, 1, 0, 0},         // trunc(0.5) = 0
        {1, -1, 0, 44100},    // back by 0
        {1, -2, 44100, 0},    // back by all that was played: the silence branch
        {0, -4, 88200, 0},    // more than played: silence first, then the data from its start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rewind " << c.rewind << " offset " << c.offset);
        ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
        // Pausing holds the playback while clearOutputs drops what was received so far, so got
        // begins with what follows the move; the second AudioPause resumes.
        AudioPause();
        vb_->clearOutputs();
        AudioRewind(c.rewind);
        if (c.offset != 99) UpdateOffsetForPlayBack(c.offset);
        AudioPause();
        // Three seconds are 132300 bytes, enough for the longest silence of 88200 and the 20000
        // bytes compared after it.
        window_.runUntil([] { return false; }, 3000);
        const Bytes got = played();
        ASSERT_GE(got.size(), c.zeros + 20000);
        EXPECT_TRUE(
            std::all_of(got.begin(), got.begin() + std::ptrdiff_t(c.zeros), [](auto b) { return b == 0; }));
        EXPECT_TRUE(std::equal(got.begin() + std::ptrdiff_t(c.zeros),
                               got.begin() + std::ptrdiff_t(c.zeros + 20000),
                               data.begin() + std::ptrdiff_t(c.from)));
        AudioStopPlaying();
        // Lets the messages of this stop be handled before the next case starts playing.
        window_.pump();
    }
    EXPECT_EQ(UpdateOffsetForPlayBack(3), 1);
    EXPECT_EQ(UpdateOffsetForPlayBack(0), 2);
    AudioStopRecord();  // clears the pending offset
}

TEST_F(PlaybackTest, StopEndsWithTheCloseMessageAndLateMessagesAreHarmless) {
    const std::string path = dir_.file("s.wav");
    writeFile(path, waveBytes(makePcmFormat(22050, 1, 16), pattern(100000)));
    ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
    window_.runUntil([] { return false; }, 50);
    AudioStopPlaying();
    window_.pump();  // the reset's done messages arrive after the buffers are gone
    EXPECT_EQ(window_.playClosed, 1);
    EXPECT_EQ(AudioGetCurrentPos(), 0u);
    // A new playback is not disturbed by a stale message naming an old buffer.
    ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
    ProcessWavePlayMsg(lyrovia::audio::MM_WOM_DONE, 1, 12345);
    // The count includes the first close, and 100000 bytes play in about 2.3 seconds, within the
    // limit of 5.
    EXPECT_TRUE(window_.runUntil([&] { return window_.playClosed == 2; }, 5000));
}

// The device goes away in the middle (unplugged, its sound server ended): the playback ends there, with
// its close message, instead of playing the rest into nothing; the caller learns why; the next playback
// opens the device there is then.
TEST_F(PlaybackTest, ALostDeviceEndsThePlaybackAndSaysSo) {
    const auto fmt = makePcmFormat(22050, 1, 16);  // 5 120-byte buffers of about 116 ms
    const Bytes data = pattern(44100 * 5);         // five seconds
    const std::string path = dir_.file("long.wav");
    writeFile(path, waveBytes(fmt, data));
    ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
    ASSERT_TRUE(window_.runUntil([&] { return window_.playDone >= 3; }));
    const std::size_t heardBefore = played().size();

    vb_->loseOpenDevices();
    // The limit of 100 ms is shorter than one buffer, so the end cannot come from playing on.
    EXPECT_TRUE(window_.runUntil([&] { return window_.playClosed > 0; }, 100));
    EXPECT_EQ(window_.playClosed, 1);
    EXPECT_EQ(window_.playLost, 1);
    const Bytes heard = played();
    EXPECT_LT(heard.size(), heardBefore + 2 * 5120u);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), data.begin())) << "what was heard is the file's start";
    int32_t l = -1, r = -1;
    AudioGetWavePlayLevels(&l, &r);
    EXPECT_EQ(l + r, 0);
    EXPECT_EQ(AudioPause(), 0);  // nothing plays any more
    EXPECT_TRUE(boxes_.shown().empty());

    // Late messages change nothing, and a new playback plays the whole file on a new stream.
    window_.runUntil([] { return false; }, 100);
    EXPECT_EQ(window_.playClosed, 1);
    const Bytes shortData = pattern(5120 * 2 + 17, 3);
    writeFile(path, waveBytes(fmt, shortData));
    ASSERT_EQ(AudioPlayFile(window_.handle(), path.c_str()), 1);
    EXPECT_TRUE(window_.runUntil([&] { return window_.playClosed == 2; }));
    expectDataThenSilence(played(), shortData);
    // The count stays at 1: losing the first device does not mark the new playback as lost.
    EXPECT_EQ(window_.playLost, 1);
}

}  // namespace
