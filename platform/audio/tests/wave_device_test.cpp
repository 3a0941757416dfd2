/*
 * Exercises WaveOut, WaveIn and the device service against the virtual backend, with no sound card
 * and no real time. A test opens a device with its message queue as the target, queues prepared
 * buffers, moves the clock with advanceMs() and then drains the queue to see which buffers came
 * back and in what order. The backend is shared by the tests, so the fixture resets its device
 * lists before each one, while the queue is new per test. What an output played is read back from
 * the backend's newest record.
 */
#include "platform/audio/device_service.h"
#include "platform/audio/virtual_backend.h"
#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"
#include "platform/levels/software_levels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace lyrovia;
using namespace lyrovia::audio;

namespace {

// The static's initializer sets the variable once, ahead of the first backend() call, so the
// choice is in place when the backend is asked for. The manual clock is what makes the byte counts
// in the tests exact: without it the clock thread would also move the streams.
VirtualBackend& virtualAudio() {
    static bool chosen = (::setenv("LYROVIA_AUDIO", "virtual", 1), true);
    (void)chosen;
    backend();
    VirtualBackend::active()->setManualClock(true);
    return *VirtualBackend::active();
}

// The header points into the vector's storage and its own address identifies the buffer in
// messages. A queued Buffer must therefore stay where it is, must not be copied in its place and
// must not have its bytes resized.
struct Buffer {
    std::vector<std::uint8_t> bytes;
    WaveHeader header;
    explicit Buffer(std::vector<std::uint8_t> b) : bytes(std::move(b)) {
        header.data = bytes.data();
        header.bufferLength = std::uint32_t(bytes.size());
    }
};

class WaveDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        vb_ = &virtualAudio();
        // An earlier test may have left other names or none at all, so the lists go back to one
        // device each way, index 0 preferred.
        vb_->setDevices({"Virtual Output"}, {"Virtual Input"});
    }
    // Returns what arrived since the previous drain, in queue order. The wait comes before the
    // pump, so the counts checked by the tests do not depend on how quickly messages are
    // delivered.
    std::vector<messages::Message> drain() {
        waitForDeviceMessages();
        std::vector<messages::Message> out;
        queue_->pump([&](const messages::Message& m) { out.push_back(m); });
        return out;
    }
    VirtualBackend* vb_ = nullptr;
    std::shared_ptr<messages::MessageQueue> queue_ = messages::MessageQueue::create();
};

TEST_F(WaveDeviceTest, OutputReturnsEveryBufferOnceInQueueOrder) {
    const WaveFormat fmt = makePcmFormat(8000, 1, 16);  // 16 bytes a millisecond
    std::unique_ptr<WaveOut> out;
    ASSERT_EQ(WaveOut::open(out, WAVE_MAPPER, fmt, queue_->handle()), MmResult::NoError);
    std::vector<std::unique_ptr<Buffer>> buffers;
    for (int i = 0; i < 4; ++i) {
        // Sizes are 100, 160, 220 and 280 bytes, each filled with its own value 1 to 4, so a
        // swapped, repeated or cut buffer shows up in the recording. They are held by pointer
        // because growing the vector must not move a header that is already queued.
        buffers.push_back(std::make_unique<Buffer>(
            std::vector<std::uint8_t>(std::size_t(100 + 60 * i), std::uint8_t(i + 1))));
        EXPECT_EQ(out->write(&buffers.back()->header), MmResult::Unprepared);
        out->prepare(&buffers.back()->header);
        ASSERT_EQ(out->write(&buffers.back()->header), MmResult::NoError);
    }
    // A buffer still in the queue cannot be queued a second time.
    EXPECT_EQ(out->write(&buffers[0]->header), MmResult::StillPlaying);
    vb_->advanceMs(30);  // 480 bytes: the first three buffers (100 + 160 + 220)
    auto msgs = drain();
    // One open message and three done messages; the 280-byte buffer is still waiting.
    ASSERT_EQ(msgs.size(), 4u);
    EXPECT_EQ(msgs[0].id, MM_WOM_OPEN);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(msgs[i + 1].id, MM_WOM_DONE);
        EXPECT_EQ(msgs[i + 1].lparam, reinterpret_cast<messages::LParam>(&buffers[i]->header));
        EXPECT_TRUE(buffers[i]->header.flags & WHDR_DONE);
    }
    EXPECT_FALSE(buffers[3]->header.flags & WHDR_DONE);
    EXPECT_EQ(out->positionBytes(), 480u);
    EXPECT_EQ(out->positionMs(), 30u);
    // Paused: time passes, nothing is handed over.
    out->pause();
    vb_->advanceMs(50);
    EXPECT_EQ(out->positionBytes(), 480u);
    // Closing is refused while buffer 3 is queued. reset() hands it back and sets the position to
    // 0, after which close() succeeds.
    EXPECT_EQ(out->close(), MmResult::StillPlaying);
    EXPECT_EQ(out->reset(), MmResult::NoError);
    EXPECT_EQ(out->positionBytes(), 0u);
    EXPECT_EQ(out->close(), MmResult::NoError);
    msgs = drain();
    ASSERT_EQ(msgs.size(), 2u);
    // The buffer that reset() gave back is reported before the close message, though none of it
    // was played.
    EXPECT_EQ(msgs[0].lparam, reinterpret_cast<messages::LParam>(&buffers[3]->header));
    EXPECT_EQ(msgs[1].id, MM_WOM_CLOSE);
    // What the device played: the buffers back to back.
    const auto rec = vb_->outputs().back().bytes;
    std::vector<std::uint8_t> want;
    for (std::size_t i = 0; i < 3; ++i)
        want.insert(want.end(), buffers[i]->bytes.begin(), buffers[i]->bytes.end());
    // Exactly 480 bytes also shows that the 50 ms spent paused added no silence to the recording.
    ASSERT_EQ(rec.size(), 480u);
    EXPECT_EQ(rec, want);
}

TEST_F(WaveDeviceTest, OutputLevelScalesWhatIsPlayed) {
    const WaveFormat fmt = makePcmFormat(8000, 1, 16);
    std::unique_ptr<WaveOut> out;
    ASSERT_EQ(WaveOut::open(out, 0, fmt, queue_->handle()), MmResult::NoError);
    Buffer b({0x00, 0x40, 0x00, 0xC0});  // 16384, -16384
    out->prepare(&b.header);
    // The gain is shared by the whole process, so it returns to 1.0 as soon as the sound has been
    // played, before a check can end the test early.
    levels::setGain(levels::SoftwareLine::WaveOut, 0.5f);
    out->write(&b.header);
    vb_->advanceMs(10);
    levels::setGain(levels::SoftwareLine::WaveOut, 1.0f);
    const auto rec = vb_->outputs().back().bytes;
    ASSERT_GE(rec.size(), 4u);
    // Half of 16384 is 8192 (0x2000) and half of -16384 is -8192 (0xE000), low byte first. The 10
    // ms cover 160 bytes, far more than the 4-byte buffer, so the comparison stops at the first 4.
    EXPECT_EQ(std::vector<std::uint8_t>(rec.begin(), rec.begin() + 4),
              (std::vector<std::uint8_t>{0x00, 0x20, 0x00, 0xE0}));
    EXPECT_EQ(out->close(), MmResult::NoError);
    drain();
}

TEST_F(WaveDeviceTest, InputFillsBuffersAndResetReturnsTheRest) {
    const WaveFormat fmt = makePcmFormat(8000, 1, 8);  // 8 bytes a millisecond
    std::unique_ptr<WaveIn> in;
    ASSERT_EQ(WaveIn::open(in, WAVE_MAPPER, fmt, queue_->handle()), MmResult::NoError);
    Buffer a(std::vector<std::uint8_t>(40)), b(std::vector<std::uint8_t>(40)),
        c(std::vector<std::uint8_t>(50));
    for (Buffer* x : {&a, &b, &c}) {
        in->prepare(&x->header);
        ASSERT_EQ(in->addBuffer(&x->header), MmResult::NoError);
    }
    vb_->advanceMs(20);  // nothing before start
    // The single message is the one for opening.
    EXPECT_EQ(drain().size(), 1u);
    in->start();
    vb_->advanceMs(11);  // 88 bytes: a and b full, 8 bytes in c
    auto msgs = drain();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].id, MM_WIM_DATA);
    EXPECT_EQ(msgs[0].lparam, reinterpret_cast<messages::LParam>(&a.header));
    EXPECT_EQ(a.header.bytesRecorded, 40u);
    // The buffer began as zeros, so 0x80 proves that the device wrote to it.
    EXPECT_EQ(a.bytes[0], 0x80);  // no input file: silence
    EXPECT_EQ(in->close(), MmResult::StillPlaying);
    // The partly filled c comes back with the 8 bytes it had taken, and this is what lets the next
    // close() succeed.
    in->reset();
    msgs = drain();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].lparam, reinterpret_cast<messages::LParam>(&c.header));
    EXPECT_EQ(c.header.bytesRecorded, 8u);
    EXPECT_EQ(in->close(), MmResult::NoError);
    msgs = drain();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, MM_WIM_CLOSE);
}

// A device that goes away hands back every queued buffer (an input's current one with what it took
// before), records and plays nothing more, and refuses new buffers: a caller driven by the messages ends.
TEST_F(WaveDeviceTest, ALostDeviceReturnsItsBuffersAndRefusesMore) {
    const WaveFormat fmt = makePcmFormat(8000, 1, 8);  // 8 bytes a millisecond
    std::unique_ptr<WaveOut> out;
    std::unique_ptr<WaveIn> in;
    ASSERT_EQ(WaveOut::open(out, WAVE_MAPPER, fmt, queue_->handle()), MmResult::NoError);
    ASSERT_EQ(WaveIn::open(in, WAVE_MAPPER, fmt, queue_->handle()), MmResult::NoError);
    Buffer o1(std::vector<std::uint8_t>(40, 7)), o2(std::vector<std::uint8_t>(40, 9));
    Buffer i1(std::vector<std::uint8_t>(40)), i2(std::vector<std::uint8_t>(40));
    for (Buffer* x : {&o1, &o2}) {
        out->prepare(&x->header);
        ASSERT_EQ(out->write(&x->header), MmResult::NoError);
    }
    for (Buffer* x : {&i1, &i2}) {
        in->prepare(&x->header);
        ASSERT_EQ(in->addBuffer(&x->header), MmResult::NoError);
    }
    in->start();
    vb_->advanceMs(2);              // 16 bytes of each buffer's first
    EXPECT_EQ(drain().size(), 2u);  // the open messages
    vb_->loseOpenDevices();
    EXPECT_TRUE(out->lost() && in->lost());
    // loseOpenDevices() merely sets a flag; this advance runs the streams' callbacks again after
    // the loss.
    vb_->advanceMs(10);
    auto msgs = drain();
    ASSERT_EQ(msgs.size(), 4u);
    // Outputs and inputs are sorted into two lists because the order is checked within each
    // device, not between them.
    std::vector<messages::LParam> output, input;
    for (const auto& m : msgs)
        (m.id == MM_WOM_DONE ? output : input).push_back(m.lparam);
    EXPECT_EQ(output, (std::vector<messages::LParam>{reinterpret_cast<messages::LParam>(&o1.header),
                                                     reinterpret_cast<messages::LParam>(&o2.header)}));
    EXPECT_EQ(input, (std::vector<messages::LParam>{reinterpret_cast<messages::LParam>(&i1.header),
                                                    reinterpret_cast<messages::LParam>(&i2.header)}));
    EXPECT_EQ(out->positionBytes(), 16u);  // nothing more was played into the lost device
    EXPECT_EQ(i1.header.bytesRecorded, 16u);
    EXPECT_EQ(i2.header.bytesRecorded, 0u);
    EXPECT_EQ(out->write(&o1.header), MmResult::NoDriver);
    EXPECT_EQ(in->addBuffer(&i1.header), MmResult::NoDriver);
    // Nothing is queued any more, so a lost device closes without a reset().
    EXPECT_EQ(out->close(), MmResult::NoError);
    EXPECT_EQ(in->close(), MmResult::NoError);
    msgs = drain();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].id, MM_WOM_CLOSE);
    EXPECT_EQ(msgs[1].id, MM_WIM_CLOSE);
}

TEST_F(WaveDeviceTest, BadDevicesAndFormatsAreRefused) {
    std::unique_ptr<WaveOut> out;
    EXPECT_EQ(WaveOut::query(1, makePcmFormat(8000, 1, 16)), MmResult::BadDeviceId);
    EXPECT_EQ(WaveOut::query(0, makePcmFormat(8000, 1, 24)), MmResult::BadFormat);
    EXPECT_EQ(WaveOut::query(0, makePcmFormat(8000, 0, 16)), MmResult::BadFormat);
    WaveFormat odd = makePcmFormat(8000, 2, 16);
    // 16-bit stereo takes 2 * 2 = 4 bytes a frame, so 3 contradicts the other fields.
    odd.blockAlign = 3;
    EXPECT_EQ(WaveOut::open(out, 0, odd, queue_->handle()), MmResult::BadFormat);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(WaveIn::query(-2, makePcmFormat(8000, 1, 16)), MmResult::BadDeviceId);
    // A refused open posts nothing, not even an open message.
    EXPECT_TRUE(drain().empty());
}

TEST_F(WaveDeviceTest, DeviceServiceListsNamesAndPreferredDevices) {
    vb_->setDevices({"Speakers", std::string(300, 'x')}, {"Mic A", "Mic B"}, 1, 1);
    EXPECT_EQ(service::GetNumberOfOutputDevices(), 2);
    EXPECT_EQ(service::GetNumberOfInputDevices(), 2);
    char name[service::kDescriptionChars];
    ASSERT_EQ(service::GetOutputDeviceDescription(0, name), 0);
    EXPECT_STREQ(name, "Speakers");
    ASSERT_EQ(service::GetOutputDeviceDescription(1, name), 0);
    // The 300-character name is cut to 255 characters and still ends in a null.
    EXPECT_EQ(std::strlen(name), 255u);
    EXPECT_NE(service::GetInputDeviceDescription(2, name), 0);
    // Starts at -1 so that a call which succeeds without writing the index is noticed.
    int preferred = -1;
    EXPECT_EQ(service::GetPreferredInputDeviceIndex(&preferred), 0);
    EXPECT_EQ(preferred, 1);
    vb_->setDevices({}, {});
    EXPECT_EQ(service::GetNumberOfOutputDevices(), 0);
    EXPECT_NE(service::GetPreferredOutputDeviceIndex(&preferred), 0);
}

}  // namespace
