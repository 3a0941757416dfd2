// PCM format conversion: sample rate by libsamplerate, channel count and sample width by hand.
// PcmConverter streams blocks through; PcmConversionJob converts a wave file on a worker thread.
#pragma once

#include "platform/audio/wave_format.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lyrovia::audio {

class PcmConverter {
public:
    // Both formats must pass isPlayablePcm.
    PcmConverter(const WaveFormat& from, const WaveFormat& to);
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    bool ok() const { return ok_; }
    // Converts whole frames of `in` (a partial frame at the end is kept for the next call) and appends the
    // result to out. `last` flushes what the resampler still holds. False on a resampler error.
    bool process(const std::uint8_t* in, std::size_t bytes, bool last, std::vector<std::uint8_t>& out);

private:
    WaveFormat from_, to_;
    void* src_ = nullptr;  // SRC_STATE, only when the rates differ
    bool ok_ = false;
    std::vector<std::uint8_t> pending_;
    std::vector<float> inFloat_, outFloat_;
};

// Converts a whole buffer in one go (test sounds, the virtual microphone). Empty on failure.
std::vector<std::uint8_t> convertPcm(const WaveFormat& from, const WaveFormat& to,
                                     const std::vector<std::uint8_t>& data);

// A background conversion of a wave file into a complete wave file of another PCM format. Status is read
// from any thread without locks; the target is deleted when the job fails or is cancelled.
class PcmConversionJob {
public:
    enum class State : int { Running = 0, Done = 1, Failed = 2, Cancelled = 3 };

    // Starts the worker; nullptr when the target format is not a PCM format we write.
    static std::shared_ptr<PcmConversionJob> start(const std::string& source, const std::string& target,
                                                   const WaveFormat& format);
    ~PcmConversionJob();

    State state() const { return State(state_.load(std::memory_order_acquire)); }
    int percent() const { return percent_.load(std::memory_order_acquire); }
    // Asks the worker to stop; does not wait.
    void cancel() { cancel_.store(true, std::memory_order_release); }
    // Waits for the worker (tests and shutdown).
    void wait();

private:
    PcmConversionJob() = default;
    void run();

    std::string source_, target_;
    WaveFormat format_;
    std::atomic<int> state_{int(State::Running)};
    std::atomic<int> percent_{0};
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace lyrovia::audio
