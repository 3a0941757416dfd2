// The virtual audio backend: in-process devices for tests and headless runs.
//
// The clock runs in real time on a thread of its own (in periods of 40 ms, and only while a stream is
// started), or, after setManualClock(true), only when the test calls advance(), which runs every started
// stream on the caller's thread. Every output stream keeps all
// it received (silence of a starved or stopped stream included, as a sound card would play it). Input
// streams play the wave file set by setInputFile (LYROVIA_VIRTUAL_INPUT at start), converted to the
// stream's format, then silence.
#pragma once

#include "platform/audio/audio_stream.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lyrovia::audio {

class VirtualBackend final : public Backend {
public:
    struct OutputRecord {
        int device = -1;
        PcmFormat format;
        std::vector<std::uint8_t> bytes;
        bool open = true;
    };
    using FormatFilter = std::function<bool(int device, bool input, const PcmFormat&)>;

    VirtualBackend();
    ~VirtualBackend() override;

    // The process backend when it is the virtual one, else nullptr.
    static VirtualBackend* active();

    const char* name() const override { return "virtual"; }
    std::vector<DeviceInfo> outputDevices() override;
    std::vector<DeviceInfo> inputDevices() override;
    std::unique_ptr<OutputStream> openOutput(int device, const PcmFormat& format,
                                             PullCallback callback) override;
    std::unique_ptr<InputStream> openInput(int device, const PcmFormat& format,
                                           PushCallback callback) override;
    bool supportsFormat(int device, bool input, const PcmFormat& format) override;

    // Test controls. Any thread.
    void setDevices(std::vector<std::string> outputs, std::vector<std::string> inputs,
                    int preferredOutput = 0, int preferredInput = 0);
    void setFormatFilter(FormatFilter filter);       // empty: every format is taken
    void setOpenFailure(bool outputs, bool inputs);  // devices that exist but cannot be opened (busy)
    // The devices of every open stream go away (unplugged): the streams report lost and are still called;
    // outputs keep nothing more, inputs hear silence. Streams opened later work.
    void loseOpenDevices();
    void setInputFile(const std::string& path);
    void setManualClock(bool manual);
    // Runs every started stream for `frames` frames of its own rate... in blocks of 10 ms. Manual clock.
    void advanceMs(std::uint32_t milliseconds);
    // A copy, oldest stream first; each holds the first 20 seconds played since the last clear.
    std::vector<OutputRecord> outputs() const;
    void clearOutputs();

    struct Stream;

private:
    void tick(double seconds);
    void clockThread();
    void ensureClockThread();

    mutable std::mutex mutex_;  // devices, streams and records; held while streams run
    std::vector<std::string> outputNames_{"Virtual Output"}, inputNames_{"Virtual Input"};
    int preferredOutput_ = 0, preferredInput_ = 0;
    FormatFilter filter_;
    bool failOutputs_ = false, failInputs_ = false;
    std::string inputFile_;
    bool manual_ = false;
    bool quit_ = false;
    std::vector<Stream*> streams_;
    std::vector<OutputRecord> records_;
    std::atomic<std::uint32_t> starts_{0};  // moves when a stream starts: wakes the clock thread
    std::thread clock_;
};

std::unique_ptr<Backend> createVirtualBackend();

}  // namespace lyrovia::audio
