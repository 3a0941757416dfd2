#include "platform/audio/sdl_backend.h"

#include "platform/messages/trace.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace lyrovia::audio {

namespace {

SDL_AudioSpec wantedSpec(const PcmFormat& format, bool capture) {
    SDL_AudioSpec want{};
    want.freq = int(format.sampleRate);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = std::uint8_t(format.channels);
    // Playback: about 40 ms per callback, long enough that a busy machine does not starve the sound server.
    // Capture: about 10 ms; PulseAudio holds back a capture stream with larger fragments for two seconds.
    // Powers of two, as SDL prefers.
    const std::uint32_t perSecond = capture ? 100 : 25;
    std::uint16_t samples = 256;
    while (samples < format.sampleRate / perSecond && samples < 8192)
        samples = std::uint16_t(samples * 2);
    want.samples = samples;
    return want;
}

class SdlOutputStream final : public OutputStream {
public:
    SdlOutputStream(const PcmFormat& format, PullCallback callback)
        : format_(format), callback_(std::move(callback)) {}
    ~SdlOutputStream() override {
        if (device_) SDL_CloseAudioDevice(device_);
    }
    bool open(const char* name) {
        SDL_AudioSpec want = wantedSpec(format_, false);
        want.callback = &SdlOutputStream::trampoline;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts from our format to the device's itself.
        device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (!device_) messages::tracef("SDL output open failed: %s", SDL_GetError());
        return device_ != 0;
    }
    PcmFormat format() const override { return format_; }
    // SDL_PauseAudioDevice takes the device lock, so the callback has finished when it returns.
    void start() override { SDL_PauseAudioDevice(device_, 0); }
    void stop() override { SDL_PauseAudioDevice(device_, 1); }
    std::uint64_t framesPlayed() const override { return frames_.load(std::memory_order_acquire); }
    // SDL marks a device that went away as stopped, and then goes on calling back in silence.
    bool lost() const override { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

private:
    static void trampoline(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlOutputStream*>(userdata);
        self->callback_(stream, std::size_t(len));
        self->frames_.fetch_add(std::uint64_t(len) / self->format_.bytesPerFrame(),
                                std::memory_order_release);
    }
    PcmFormat format_;
    PullCallback callback_;
    SDL_AudioDeviceID device_ = 0;
    std::atomic<std::uint64_t> frames_{0};
};

class SdlInputStream final : public InputStream {
public:
    SdlInputStream(const PcmFormat& format, PushCallback callback)
        : format_(format), callback_(std::move(callback)) {}
    ~SdlInputStream() override {
        if (device_) SDL_CloseAudioDevice(device_);
    }
    bool open(const char* name) {
        SDL_AudioSpec want = wantedSpec(format_, true);
        want.callback = &SdlInputStream::trampoline;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
        if (!device_) messages::tracef("SDL input open failed: %s", SDL_GetError());
        return device_ != 0;
    }
    PcmFormat format() const override { return format_; }
    void start() override { SDL_PauseAudioDevice(device_, 0); }
    void stop() override { SDL_PauseAudioDevice(device_, 1); }
    bool lost() const override { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

private:
    static void trampoline(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlInputStream*>(userdata);
        self->callback_(stream, std::size_t(len));
    }
    PcmFormat format_;
    PushCallback callback_;
    SDL_AudioDeviceID device_ = 0;
};

class SdlBackend final : public Backend {
public:
    SdlBackend() {
        // SDL would otherwise turn SIGINT and SIGTERM into quit events that nobody here reads, and the
        // process could no longer be stopped: the program and the tools handle those signals themselves.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!ready_) messages::tracef("SDL audio unavailable: %s", SDL_GetError());
    }
    ~SdlBackend() override {
        if (ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }
    std::vector<DeviceInfo> outputDevices() override { return list(0); }
    std::vector<DeviceInfo> inputDevices() override { return list(1); }

    std::unique_ptr<OutputStream> openOutput(int device, const PcmFormat& format,
                                             PullCallback callback) override {
        if (!ready_) return nullptr;
        std::string name;
        if (device >= 0 && !deviceName(0, device, name)) return nullptr;
        auto s = std::make_unique<SdlOutputStream>(format, std::move(callback));
        std::lock_guard lock(mutex_);
        if (!s->open(device >= 0 ? name.c_str() : nullptr)) return nullptr;
        return s;
    }
    std::unique_ptr<InputStream> openInput(int device, const PcmFormat& format,
                                           PushCallback callback) override {
        if (!ready_) return nullptr;
        std::string name;
        if (device >= 0 && !deviceName(1, device, name)) return nullptr;
        auto s = std::make_unique<SdlInputStream>(format, std::move(callback));
        std::lock_guard lock(mutex_);
        if (!s->open(device >= 0 ? name.c_str() : nullptr)) return nullptr;
        return s;
    }

private:
    bool deviceName(int capture, int index, std::string& out) {
        std::lock_guard lock(mutex_);
        if (index >= SDL_GetNumAudioDevices(capture)) return false;
        const char* n = SDL_GetAudioDeviceName(index, capture);
        if (!n) return false;
        out = n;
        return true;
    }
    std::vector<DeviceInfo> list(int capture) {
        std::vector<DeviceInfo> out;
        if (!ready_) return out;
        std::lock_guard lock(mutex_);
        char* defaultName = nullptr;
        SDL_AudioSpec spec{};
        const bool haveDefault = SDL_GetDefaultAudioInfo(&defaultName, &spec, capture) == 0 && defaultName;
        const int n = SDL_GetNumAudioDevices(capture);
        bool anyPreferred = false;
        for (int i = 0; i < n; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, capture);
            DeviceInfo info;
            info.name = name ? name : "";
            info.preferred = haveDefault && !anyPreferred && info.name == defaultName;
            anyPreferred = anyPreferred || info.preferred;
            out.push_back(std::move(info));
        }
        if (!anyPreferred && !out.empty()) out.front().preferred = true;
        SDL_free(defaultName);
        return out;
    }
    bool ready_ = false;
    std::mutex mutex_;  // SDL's device list calls are not thread-safe
};

}  // namespace

std::unique_ptr<Backend> createSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace lyrovia::audio
