// A wave input device: the caller queues empty buffers; each comes back full (or, on reset, with what
// it holds) as one MM_WIM_DATA message in queue order. Opening posts MM_WIM_OPEN, closing MM_WIM_CLOSE.
// Audio that arrives while no buffer is queued is lost, as on any capture device.
// When the device goes away (unplugged, its sound server ended) the buffer being filled comes back with
// what it holds, every other queued buffer comes back empty, and addBuffer() refuses new ones with
// NoDriver: nothing is recorded after the loss.
//
// All members: the control thread that opened the device.
#pragma once

#include "platform/audio/audio_stream.h"
#include "platform/audio/device_notifier.h"
#include "platform/audio/wave_format.h"
#include "platform/audio/wave_header.h"
#include "platform/audio/wave_messages.h"
#include "platform/messages/messages.h"

#include <atomic>
#include <memory>

namespace lyrovia::audio {

class WaveIn {
public:
    static MmResult query(int device, const WaveFormat& format);
    static MmResult open(std::unique_ptr<WaveIn>& out, int device, const WaveFormat& format,
                         messages::Handle callback);
    ~WaveIn();  // an open device is reset and closed, without messages
    WaveIn(const WaveIn&) = delete;
    WaveIn& operator=(const WaveIn&) = delete;

    std::uintptr_t id() const { return id_; }
    const WaveFormat& format() const { return format_; }

    MmResult prepare(WaveHeader* header);
    MmResult unprepare(WaveHeader* header);
    MmResult addBuffer(WaveHeader* header);  // NoDriver once the device is lost
    MmResult start();
    MmResult stop();   // stops recording; the buffer being filled comes back with what it holds
    MmResult reset();  // stops and returns every queued buffer
    MmResult close();  // StillPlaying while buffers are queued

    // True once the device has gone away. Never blocks.
    bool lost() const { return stream_ && stream_->lost(); }

    std::uint64_t positionBytes() const { return captured_.load(std::memory_order_acquire); }
    std::uint64_t lostBytes() const { return lost_.load(std::memory_order_acquire); }

private:
    WaveIn() = default;
    void push(const std::uint8_t* in, std::size_t bytes);  // audio thread
    void returnCurrent();
    void returnQueued();  // audio thread, or the control thread while the stream is stopped

    std::uintptr_t id_ = 0;
    WaveFormat format_;
    messages::Handle callback_ = 0;
    std::unique_ptr<DeviceNotifier> notifier_;
    std::unique_ptr<InputStream> stream_;
    SpscRing<WaveHeader*> queue_{kMaxQueuedBuffers};
    WaveHeader* current_ = nullptr;
    std::atomic<std::uint64_t> captured_{0};
    std::atomic<std::uint64_t> lost_{0};
    std::atomic<std::uint32_t> queued_{0};
    bool closed_ = false;
};

}  // namespace lyrovia::audio
