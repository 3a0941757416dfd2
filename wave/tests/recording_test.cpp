/*
 * Drives ZELWAVE recording against a virtual input that delivers a known wave file, on a clock the
 * tests step by hand. A typical test starts a take, lets the window pass device messages to the
 * library until enough buffers are counted, stops, and waits for the close message before it reads
 * the target. The close matters because the take grows in a "WW" temporary file and reaches its
 * target at the end. Backend settings outlive a single test, so the fixture resets them around
 * each one.
 */
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"
#include "platform/tests/support/scripted_presenter.h"
#include "wave/tests/wave_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wavetest;
using lyrovia::audio::makePcmFormat;
using lyrovia::audio::VirtualBackend;
using lyrovia::messages::ScriptedPresenter;

namespace {

constexpr int kBuffer = 4410;  // 100 ms of 22 050 Hz mono 16-bit

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is shared by the whole process, so filters and failures set by an earlier
        // test are cleared before this one opens a device.
        vb_ = &virtualAudio();
        vb_->setFormatFilter({});
        vb_->setOpenFailure(false, false);
        AudioSetEchoDelay(10);
        AudioSuppressWave(1);
        AudioRecordSilence(0);
        // Three seconds of sound at 44,100 bytes per second, or 30 buffers. The pattern has no
        // zero bytes, so any zero found later is silence and not voice.
        voice_ = pattern(44100 * 3, 5);
        writeFile(dir_.file("mic.wav"), waveBytes(makePcmFormat(22050, 1, 16), voice_));
        vb_->setInputFile(dir_.file("mic.wav"));
    }
    void TearDown() override {
        AudioStopRecord();
        // The predicate is never true, so this steps the clock 100 ms and delivers the messages
        // still due from the stop while the window exists.
        window_.runUntil([] { return false; }, 100);
        lyrovia::fs::setFreeSpaceOverride(std::nullopt);
        vb_->setInputFile("");
    }
    int start(const std::string& target, int monitor = 0, int required = 0) {
        return AudioStartRecord(window_.handle(), target.c_str(), 22050, 1, 16, kBuffer, monitor, required);
    }
    // Records until `buffers` buffers have been handled, stops, and waits for the close message.
    void recordBuffers(int buffers) {
        // Counters in the window only grow, so this suits the first successful take on a window; a
        // second would find the count already reached.
        ASSERT_TRUE(window_.runUntil([&] { return window_.recData >= buffers; }));
        AudioStopRecord();
        ASSERT_TRUE(window_.runUntil([&] { return window_.recClosed > 0; }, 2000));
    }
    // The header is 46 bytes: 12 for RIFF and WAVE, 8 + 18 for "fmt ", and 8 for the "data"
    // chunk's id and size. The file must be at least that long.
    static Bytes dataOf(const Bytes& file) { return Bytes(file.begin() + 46, file.end()); }
    bool tempFilesLeft() const {
        auto names = dir_.names();
        // The fixture's folder is also TMPDIR, so an unfinished take shows up here by its "WW"
        // prefix.
        return std::any_of(names.begin(), names.end(),
                           [](const std::string& n) { return n.rfind("WW", 0) == 0; });
    }
    VirtualBackend* vb_ = nullptr;
    TempDir dir_;
    Window window_;
    ScriptedPresenter boxes_;
    Bytes voice_;
};

TEST_F(RecordingTest, TheTargetHoldsExactlyTheBuffersBackBeforeTheStop) {
    const std::string target = dir_.file("take.wav");
    writeFile(target, pattern(777));  // an older take is replaced
    ASSERT_EQ(start(target), 1);
    recordBuffers(5);
    const Bytes file = readFile(target);
    ASSERT_GE(file.size(), 46u);
    // RIFF, an 18-byte "fmt " chunk, then "data".
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "fmt ");
    EXPECT_EQ(file[16], 18);
    EXPECT_EQ(std::string(file.begin() + 38, file.begin() + 42), "data");
    const Bytes data = dataOf(file);
    EXPECT_EQ(data.size(), 5u * kBuffer);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), voice_.begin()));
    // The size is little-endian. The top byte is widened to unsigned before its shift, since a
    // value of 128 or more shifted by 24 would not fit in an int.
    const std::uint32_t stated = file[42] | file[43] << 8 | file[44] << 16 | std::uint32_t(file[45]) << 24;
    EXPECT_EQ(stated, data.size());
    EXPECT_FALSE(tempFilesLeft());
    EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(RecordingTest, RecordSilenceWritesSilenceWhileTheMonitorHearsTheVoice) {
    const std::string target = dir_.file("silent.wav");
    AudioRecordSilence(1);
    ASSERT_EQ(start(target, 1, 1), 1);
    recordBuffers(6);
    const Bytes data = dataOf(readFile(target));
    EXPECT_EQ(data.size(), 6u * kBuffer);
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](auto b) { return b == 0; }));
    const Bytes monitor = vb_->outputs().back().bytes;
    // The voice contains no zero bytes, so the first non-zero byte marks where it begins after the
    // leading silence.
    auto first = std::find_if(monitor.begin(), monitor.end(), [](auto b) { return b != 0; });
    ASSERT_NE(first, monitor.end());
    EXPECT_TRUE(std::equal(voice_.begin(), voice_.begin() + 3 * kBuffer, first));
}

TEST_F(RecordingTest, TheMonitorStartsWithThreeBuffersTogether) {
    ASSERT_EQ(start(dir_.file("m.wav"), 1, 1), 1);
    // The index is kept so that later reads find this same output as its bytes grow.
    const std::size_t monitorIndex = vb_->outputs().size() - 1;
    auto monitorHasSound = [&] {
        const Bytes b = vb_->outputs()[monitorIndex].bytes;
        return std::any_of(b.begin(), b.end(), [](auto x) { return x != 0; });
    };
    ASSERT_TRUE(window_.runUntil([&] { return window_.recData >= 2; }));
    // 50 ms is half a buffer, so the third one cannot arrive during this wait and the monitor must
    // still be silent.
    window_.runUntil([] { return false; }, 50);
    EXPECT_FALSE(monitorHasSound());
    ASSERT_TRUE(window_.runUntil([&] { return window_.recData >= 3; }));
    window_.runUntil([] { return false; }, 20);
    EXPECT_TRUE(monitorHasSound());
    // The voice then plays three buffers behind the input, without gaps.
    ASSERT_TRUE(window_.runUntil([&] { return window_.recData >= 8; }));
    const Bytes b = vb_->outputs()[monitorIndex].bytes;
    auto first = std::find_if(b.begin(), b.end(), [](auto x) { return x != 0; });
    // Five more buffers pass after the third, so requiring four leaves one in reserve. The length
    // is checked first because the comparison below reads that far.
    const std::size_t heard = std::size_t(b.end() - first);
    ASSERT_GE(heard, 4u * kBuffer);
    EXPECT_TRUE(std::equal(voice_.begin(), voice_.begin() + 4 * kBuffer, first));
}

TEST_F(RecordingTest, WithoutAFileOnlyLevelsAndMonitorRun) {
    ASSERT_EQ(AudioStartRecord(window_.handle(), "", 22050, 1, 16, kBuffer, 1, 1), 1);
    ASSERT_TRUE(window_.runUntil([&] { return window_.recData >= 2; }));
    int32_t l = 0, r = 0;
    GetWaveRecLevels(&l, &r);
    EXPECT_GT(l, 0);
    // A mono input reports the same level on both sides.
    EXPECT_EQ(l, r);
    AudioStopRecord();
    ASSERT_TRUE(window_.runUntil([&] { return window_.recClosed > 0; }, 2000));
    AudioGetWaveRecLevels(&l, &r);
    EXPECT_EQ(l + r, 0);
    EXPECT_EQ(dir_.names().size(), 1u);  // only the microphone's file
}

TEST_F(RecordingTest, ALowDiskStopsTheRecordingAndKeepsWhatWasWritten) {
    lyrovia::fs::setFreeSpaceOverride(std::uint64_t(150) * 1024);
    const std::string target = dir_.file("full.wav");
    ASSERT_EQ(start(target), 1);
    // Nothing here calls stop: the library has to end the take itself.
    ASSERT_TRUE(window_.runUntil([&] { return window_.recClosed > 0; }, 5000));
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Hard Disk Full!"});
    // Eleven buffers are 48,510 bytes, or 47 whole KB, which leaves 103. The twelfth makes 52,920
    // bytes, or 51 KB, which leaves 99 and ends the take.
    const Bytes data = dataOf(readFile(target));
    // 150 KB - size/1024 < 100 once more than 50 KB are written: 12 buffers of 4 410 bytes.
    EXPECT_EQ(data.size(), 12u * kBuffer);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), voice_.begin()));
}

TEST_F(RecordingTest, FailedStartsShowTheirTextAndLeaveNothingBehind) {
    const std::string target = dir_.file("never.wav");
    {
        // This presenter lives only in this block, so its texts can be compared as one list and
        // the next one starts empty. Four starts fail but three texts are expected, so one of them
        // returns 0 without a message.
        ScriptedPresenter boxes;
        // Accepts outputs and refuses inputs. It is cleared again after the call so that the next
        // start gets past the format check and fails for its own reason.
        vb_->setFormatFilter([](int, bool input, const lyrovia::audio::PcmFormat&) { return !input; });
        EXPECT_EQ(start(target), 0);
        vb_->setFormatFilter({});
        EXPECT_EQ(AudioStartRecord(window_.handle(), target.c_str(), 22050, 1, 16, 0, 0, 0), 0);
        vb_->setOpenFailure(false, true);
        EXPECT_EQ(start(target), 0);
        vb_->setOpenFailure(true, false);
        EXPECT_EQ(start(target, 1, 1), 0);  // monitor required and unavailable: no recording
        EXPECT_EQ(
            boxes.texts(),
            (std::vector<std::string>{
                "Your device is unable to record at the rate or mode you have selected.  Please check your "
                "manual.",
                "Unable to allocate sufficient memory for record operation.  Please exit from other "
                "applications and try again.",
                "Your device is unavailable or unable to record .  Please check your installation."}));
        EXPECT_FALSE(tempFilesLeft());
        EXPECT_FALSE(lyrovia::fs::fileExists(target));
    }
    // Monitor not required: the recording runs without it after saying so.
    ScriptedPresenter boxes;
    // The output failure set in the block above is still in force here, which is what makes the
    // monitor unavailable.
    ASSERT_EQ(start(target, 1, 0), 1);
    vb_->setOpenFailure(false, false);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(
        boxes.texts()[0].rfind("Either your audio device is busy or Your sound card does not support full "
                               "duplex operation.This means",
                               0),
        0u);
    recordBuffers(2);
    EXPECT_EQ(dataOf(readFile(target)).size(), 2u * kBuffer);
}

// The devices go away in the middle of a take (unplugged, the sound server ended): the recording ends by
// itself, its target a complete wave file of everything captured up to then and nothing after, and the
// caller learns why. With and without the monitor (whose output goes too), with and without a file.
TEST_F(RecordingTest, ALostDeviceEndsTheTakeKeepingWhatWasCaptured) {
    struct Case {
        const char* name;
        bool toFile;
        int monitor;
    };
    for (const Case c :
         {Case{"file", true, 0}, Case{"file+monitor", true, 1}, Case{"monitor only", false, 1}}) {
        SCOPED_TRACE(c.name);
        // A new window per case starts its counters at zero; window_ stays untouched for the take
        // after the loop.
        Window window;
        const std::string target = c.toFile ? dir_.file(std::string("lost-") + c.name + ".wav") : "";
        ASSERT_EQ(AudioStartRecord(window.handle(), target.c_str(), 22050, 1, 16, kBuffer, c.monitor, 0), 1);
        // Part of a buffer is filled when the device goes: its bytes belong to the take too.
        ASSERT_TRUE(window.runUntil([&] { return window.recData >= 4; }));
        // 30 ms adds about 1,323 bytes to the fifth buffer, so the take must end up between four
        // and five buffers long.
        window.runUntil([] { return false; }, 30);
        vb_->loseOpenDevices();
        ASSERT_TRUE(window.runUntil([&] { return window.recClosed > 0; }, 200)) << "the take did not end";
        EXPECT_EQ(window.recLost, 1);
        // Starting from -1 shows whether the call really writes both levels.
        int32_t l = -1, r = -1;
        AudioGetWaveRecLevels(&l, &r);
        EXPECT_EQ(l + r, 0);
        EXPECT_TRUE(boxes_.shown().empty());
        EXPECT_FALSE(tempFilesLeft());
        if (!c.toFile) continue;
        const Bytes file = readFile(target);
        ASSERT_GE(file.size(), 46u);
        const Bytes data = dataOf(file);
        EXPECT_GT(data.size(), 4u * kBuffer);
        EXPECT_LT(data.size(), 5u * kBuffer);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), voice_.begin()))
            << "the voice, without silence after";
        const auto le32 = [&](std::size_t at) {
            return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t(file[at + 3]) << 24;
        };
        // The RIFF size leaves out its own 8-byte id and size field.
        EXPECT_EQ(le32(4), file.size() - 8);
        EXPECT_EQ(le32(42), data.size());
    }
    // A device that is there again records as before.
    const std::string target = dir_.file("after.wav");
    ASSERT_EQ(start(target), 1);
    recordBuffers(2);
    EXPECT_EQ(window_.recLost, 0);
    EXPECT_EQ(dataOf(readFile(target)).size(), 2u * kBuffer);
}

}  // namespace

namespace {

TEST_F(RecordingTest, ATakeThatCannotBeMovedIntoPlaceIsKept) {
    // The start succeeds although the folder does not exist, because the target is first needed
    // when the finished take is moved.
    ASSERT_EQ(start(dir_.file("no/such/folder/take.wav")), 1);
    recordBuffers(3);
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Error saving recording to disk"});
    std::vector<std::string> kept;
    for (const auto& n : dir_.names())
        if (n.rfind("WW", 0) == 0) kept.push_back(n);
    ASSERT_EQ(kept.size(), 1u);
    const Bytes data = dataOf(readFile(dir_.file(kept[0])));
    EXPECT_EQ(data.size(), 3u * kBuffer);
}

}  // namespace
