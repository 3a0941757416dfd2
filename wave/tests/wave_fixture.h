// Wave files built in the tests, and a message loop that steps the virtual clock.
#pragma once

#include "platform/audio/device_notifier.h"
#include "platform/audio/virtual_backend.h"
#include "platform/audio/wave_format.h"
#include "platform/audio/wave_messages.h"
#include "platform/messages/messages.h"
#include "platform/tests/temp_folder.h"
#include "wave/include/zelwave/zelwave.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace wavetest {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
inline void chunk(Bytes& b, const char* id, const Bytes& body) {
    b.insert(b.end(), id, id + 4);
    put32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}
inline Bytes fmtBody(const lyrovia::audio::WaveFormat& f, std::size_t size = 16) {
    const auto raw = f.toBytes();
    return Bytes(raw.begin(), raw.begin() + std::ptrdiff_t(size));
}
// RIFF/WAVE with "fmt ", optional chunks before and after "data".
inline Bytes waveBytes(const lyrovia::audio::WaveFormat& f, const Bytes& data, const Bytes& before = {},
                       const Bytes& after = {}) {
    Bytes body{'W', 'A', 'V', 'E'};
    chunk(body, "fmt ", fmtBody(f));
    body.insert(body.end(), before.begin(), before.end());
    chunk(body, "data", data);
    body.insert(body.end(), after.begin(), after.end());
    Bytes file;
    chunk(file, "RIFF", body);
    return file;
}
inline Bytes samples16(const std::vector<int>& values) {
    Bytes b;
    for (int v : values) {
        b.push_back(std::uint8_t(v & 0xFF));
        b.push_back(std::uint8_t((v >> 8) & 0xFF));
    }
    return b;
}
// Data without zero bytes, so silence put before or into it shows.
inline Bytes pattern(std::size_t n, unsigned seed = 1) {
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 12345;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = std::uint8_t(1 + (x >> 16) % 255);
    }
    return b;
}
inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private folder per test, which is also the temporary folder of the code under test.
class TempDir : public lyrovia::testing::TempFolder {
public:
    TempDir() : TempFolder("zelwave-test") {
        if (const char* was = std::getenv("TMPDIR")) previous_ = was;
        ::setenv("TMPDIR", path().c_str(), 1);
    }
    ~TempDir() {
        if (previous_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", previous_.c_str(), 1);
    }

private:
    std::string previous_;
};

// The window of the tests: hands device messages to the library, as the program's window does.
class Window {
public:
    Window() : queue_(lyrovia::messages::MessageQueue::create()) {}
    lyrovia::messages::Handle handle() const { return queue_->handle(); }
    void pump() {
        lyrovia::audio::waitForDeviceMessages();
        queue_->pump([this](const lyrovia::messages::Message& m) { dispatch(m); });
    }
    // Steps the virtual clock 10 ms at a time, handling messages, until pred() or maxMs.
    bool runUntil(const std::function<bool()>& pred, int maxMs = 20000) {
        auto* vb = lyrovia::audio::VirtualBackend::active();
        pump();
        for (int t = 0; t < maxMs && !pred(); t += 10) {
            vb->advanceMs(10);
            pump();
        }
        return pred();
    }
    int playDone = 0, playClosed = 0, recData = 0, recClosed = 0;
    int playLost = 0, recLost = 0;  // messages the library answered with ZELWAVE_DEVICE_LOST
    std::function<void()> onRecData;

private:
    void dispatch(const lyrovia::messages::Message& m) {
        using namespace lyrovia::audio;
        const auto w = std::uint32_t(m.wparam & 0xFFFF);
        if (m.id >= MM_WOM_OPEN && m.id <= MM_WOM_DONE) {
            playDone += m.id == MM_WOM_DONE;
            playClosed += m.id == MM_WOM_CLOSE;
            playLost += ProcessWavePlayMsg(m.id, w, m.lparam) == ZELWAVE_DEVICE_LOST;
        } else if (m.id >= MM_WIM_OPEN && m.id <= MM_WIM_DATA) {
            recClosed += m.id == MM_WIM_CLOSE;
            if (m.id == MM_WIM_DATA) ++recData;
            recLost += ProcessWaveRecMsg(m.id, w, m.lparam) == ZELWAVE_DEVICE_LOST;
            if (m.id == MM_WIM_DATA && onRecData) onRecData();
        }
    }
    std::shared_ptr<lyrovia::messages::MessageQueue> queue_;
};

// Selects the virtual backend with a stepped clock before anything opens a device.
inline lyrovia::audio::VirtualBackend& virtualAudio() {
    static bool chosen = (::setenv("LYROVIA_AUDIO", "virtual", 1), true);
    (void)chosen;
    lyrovia::audio::backend();
    auto* vb = lyrovia::audio::VirtualBackend::active();
    vb->setManualClock(true);
    return *vb;
}

}  // namespace wavetest
