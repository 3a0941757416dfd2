/*
 * Picks where a performance's audio goes: the installed provider if there is one, otherwise a
 * built-in one that wraps the audio backend's streams. A caller turns a description into an index
 * with findDevice and hands it to open, so the index follows the order devices() listed.
 */
#include "platform/music/output.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace lyrovia::music {

namespace {

#ifdef LYROVIA_HAVE_AUDIO
// The audio devices of platform/audio. The device's own sample clock drives the performance: the
// sequencer thread of the performance queues ahead of what the stream has pulled.
class DeviceStream : public OutputStream {
public:
    explicit DeviceStream(std::unique_ptr<audio::OutputStream> stream) : stream_(std::move(stream)) {}
    void start() override { stream_->start(); }
    void stop() override { stream_->stop(); }
    bool stepped() const override { return false; }
    bool lost() const override { return stream_->lost(); }

private:
    std::unique_ptr<audio::OutputStream> stream_;
};

class DeviceProvider : public OutputProvider {
public:
    std::vector<std::string> devices() override {
        std::vector<std::string> names;
        for (const auto& d : audio::backend().outputDevices())
            names.push_back(d.name);
        return names;
    }
    // The pump goes unused: these streams are not stepped, so the performance queues from its own
    // sequencer thread.
    std::unique_ptr<OutputStream> open(int device, const audio::PcmFormat& format, RenderFunction render,
                                       PumpFunction) override {
        // With no devices even a request for the default, -1, ends in null.
        if (audio::backend().outputDevices().empty()) return nullptr;
        auto stream = audio::backend().openOutput(device, format, std::move(render));
        if (!stream) return nullptr;
        return std::make_unique<DeviceStream>(std::move(stream));
    }
};
#else
// Built without platform/audio: there is no device to play on.
class DeviceProvider : public OutputProvider {
public:
    std::vector<std::string> devices() override { return {}; }
    std::unique_ptr<OutputStream> open(int, const audio::PcmFormat&, RenderFunction, PumpFunction) override {
        return nullptr;
    }
};
#endif

// Not owned; null selects the built-in provider.
std::atomic<OutputProvider*> installed{nullptr};

}  // namespace

OutputProvider& outputProvider() {
    static DeviceProvider devices;
    OutputProvider* p = installed.load();
    return p ? *p : devices;
}

void setOutputProvider(OutputProvider* provider) { installed.store(provider); }

int findDevice(const std::vector<std::string>& devices, const std::string& description) {
    auto lower = [](std::string s) {
        // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values,
        // which is undefined.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string wanted = lower(description);
    // The first of several equal descriptions wins.
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (lower(devices[i]) == wanted) return static_cast<int>(i);
    // To open(), -1 means the default device, so passing an unmatched description's result
    // straight on selects that.
    return -1;
}

}  // namespace lyrovia::music
