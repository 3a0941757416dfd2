// A wave output device: the caller queues buffers of PCM in the device's format; each comes back as one
// MM_WOM_DONE message in queue order. Opening posts MM_WOM_OPEN, closing MM_WOM_CLOSE.
// When the device goes away (unplugged, its sound server ended) every queued buffer comes back done
// unplayed and write() refuses new ones with NoDriver, so a caller driven by the done messages ends.
//
// All members: the control thread that opened the device (they may block briefly while the audio thread
// finishes a block). The position counts the bytes we handed to the backend, so a paused or starved
// stream does not advance it.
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

class WaveOut {
public:
    // Whether the device (WAVE_MAPPER = the preferred one) would play this format. Opens nothing.
    static MmResult query(int device, const WaveFormat& format);
    // Opens the device; on success `out` holds it and MM_WOM_OPEN has been posted to callback.
    static MmResult open(std::unique_ptr<WaveOut>& out, int device, const WaveFormat& format,
                         messages::Handle callback);
    ~WaveOut();  // an open device is reset and closed, without messages
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    std::uintptr_t id() const { return id_; }
    const WaveFormat& format() const { return format_; }

    MmResult prepare(WaveHeader* header);
    MmResult unprepare(WaveHeader* header);  // StillPlaying while queued
    MmResult write(WaveHeader* header);      // queues a prepared buffer; NoDriver once the device is lost
    MmResult pause();
    MmResult restart();
    // Stops playing, returns every queued buffer as done (in queue order) and sets the position to 0.
    MmResult reset();
    // StillPlaying while buffers are queued; otherwise stops and posts MM_WOM_CLOSE after every pending
    // MM_WOM_DONE.
    MmResult close();

    // True once the device has gone away. Never blocks.
    bool lost() const { return stream_ && stream_->lost(); }

    std::uint64_t positionBytes() const { return handed_.load(std::memory_order_acquire); }
    std::uint32_t positionMs() const;

private:
    WaveOut() = default;
    void pull(std::uint8_t* out, std::size_t bytes);  // audio thread
    void returnQueued();  // audio thread, or the control thread while the stream is stopped

    std::uintptr_t id_ = 0;
    WaveFormat format_;
    messages::Handle callback_ = 0;
    std::unique_ptr<DeviceNotifier> notifier_;
    std::unique_ptr<OutputStream> stream_;
    SpscRing<WaveHeader*> queue_{kMaxQueuedBuffers};
    WaveHeader* current_ = nullptr;  // audio thread's, or the control thread's while stopped
    std::atomic<std::uint64_t> handed_{0};
    std::atomic<std::uint32_t> queued_{0};  // written and not yet finished
    bool paused_ = false;
    bool closed_ = false;
};

// Unique ids for devices, so messages of a device closed earlier are told apart.
std::uintptr_t nextWaveDeviceId();

}  // namespace lyrovia::audio
