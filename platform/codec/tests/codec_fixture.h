// What the MP3 tests share: tone waves written by the test, reading a wave back, the mpg123 program as
// an independent decoder, and a limit on file sizes that stands for a full disk.
#pragma once

#include "platform/audio/tests/pulse/child_process.h"
#include "platform/audio/wave_file_reader.h"
#include "platform/core/little_endian.h"
#include "platform/tests/temp_folder.h"

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

using Bytes = std::vector<std::uint8_t>;

struct Tone {
    std::uint32_t rate = 44100;
    std::uint16_t channels = 2;
    std::uint16_t bits = 16;
    double seconds = 3.3;  // not a whole number of MP3 frames
    std::uint32_t frames() const { return std::uint32_t(std::lround(seconds * rate)); }
};

inline void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

// A PCM wave of a 440 Hz tone (660 Hz on the right) at half scale.
inline Bytes toneWave(const Tone& t) {
    const auto format = lyrovia::makePcmFormat(t.rate, t.channels, t.bits);
    Bytes data;
    for (std::uint32_t i = 0; i < t.frames(); ++i)
        for (std::uint16_t c = 0; c < t.channels; ++c) {
            const double v = 0.5 * std::sin(2 * M_PI * (c ? 660 : 440) * i / t.rate);
            if (t.bits == 8) {
                data.push_back(std::uint8_t(std::lround(128 + 127 * v)));
            } else {
                std::uint8_t s[2];
                lyrovia::writeSample16(s, std::int16_t(std::lround(32767 * v)));
                data.insert(data.end(), s, s + 2);
            }
        }
    Bytes out = {'R', 'I', 'F', 'F'};
    put32(out, std::uint32_t(4 + 8 + 16 + 8 + data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    const auto raw = format.toBytes();
    out.insert(out.end(), raw.begin(), raw.begin() + 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

struct Decoded {
    lyrovia::WaveFormat format;
    Bytes data;
    std::size_t frames() const { return format.blockAlign ? data.size() / format.blockAlign : 0; }
    // Root mean square of the 16-bit samples, 0..1.
    double level() const {
        double sum = 0;
        const std::size_t n = data.size() / 2;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = lyrovia::readSample16(&data[2 * i]) / 32768.0;
            sum += v * v;
        }
        return n ? std::sqrt(sum / double(n)) : 0;
    }
};

inline Decoded readWave(const std::string& path) {
    Decoded d;
    if (!lyrovia::audio::readWholeWave(path, d.format, d.data)) d.data.clear();
    return d;
}

// Decodes with the mpg123 program; false when it is missing or fails.
inline bool decodeWithMpg123(const std::string& mp3, const std::string& wave) {
    const pid_t pid = lyrovia::testing::spawn({"mpg123", "-q", "-w", wave, mp3}, nullptr, "/dev/null");
    return pid > 0 && lyrovia::testing::waitFor(pid) == 0;
}

// Files grow no larger than bytes while it lives (writes beyond fail with EFBIG, as on a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace codectest
