// Builds small Standard MIDI files in memory for tests.
#pragma once

#include "platform/midi/vlq.h"

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace lyrovia::music::testing {

class TrackBuilder {
public:
    TrackBuilder& event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
        varLen(delta);
        data.insert(data.end(), bytes);
        return *this;
    }
    TrackBuilder& tempo(std::uint32_t delta, std::uint32_t micros) {
        return event(delta, {0xFF, 0x51, 0x03, std::uint8_t(micros >> 16), std::uint8_t(micros >> 8),
                             std::uint8_t(micros)});
    }
    TrackBuilder& note(std::uint32_t delta, std::uint8_t ch, std::uint8_t key, std::uint8_t vel,
                       std::uint32_t length) {
        event(delta, {std::uint8_t(0x90 | ch), key, vel});
        return event(length, {std::uint8_t(0x80 | ch), key, 0});
    }
    TrackBuilder& end(std::uint32_t delta = 0) { return event(delta, {0xFF, 0x2F, 0x00}); }
    void varLen(std::uint32_t v) { lyrovia::midi::appendVlq(data, v); }
    std::vector<std::uint8_t> data;
};

inline std::vector<std::uint8_t> smf(std::uint16_t format, std::uint16_t division,
                                     const std::vector<TrackBuilder>& tracks) {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    auto be16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v >> 8));
        out.push_back(std::uint8_t(v));
    };
    be16(format);
    be16(static_cast<std::uint16_t>(tracks.size()));
    be16(division);
    for (const auto& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        const auto n = static_cast<std::uint32_t>(t.data.size());
        out.insert(out.end(),
                   {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
        out.insert(out.end(), t.data.begin(), t.data.end());
    }
    return out;
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Frequency of the strongest periodic component of a mono signal, by autocorrelation (50 Hz .. 2 kHz).
inline double dominantFrequency(const std::vector<float>& x, double rate) {
    const std::size_t minLag = static_cast<std::size_t>(rate / 2000),
                      maxLag = static_cast<std::size_t>(rate / 50);
    if (x.size() < maxLag * 2) return 0;
    auto corr = [&](std::size_t lag) {
        double s = 0;
        for (std::size_t i = 0; i + lag < x.size(); ++i)
            s += double(x[i]) * x[i + lag];
        return s;
    };
    const double zero = corr(0);
    if (zero <= 0) return 0;
    // The first lag after the correlation dips whose peak reaches 90% of the best: the fundamental
    // rather than one of its multiples.
    std::vector<double> c(maxLag + 2);
    double best = 0;
    for (std::size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        c[lag] = corr(lag);
        best = std::max(best, c[lag]);
    }
    for (std::size_t lag = minLag + 1; lag <= maxLag; ++lag)
        if (c[lag] >= 0.9 * best && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1]) {
            // Parabolic interpolation around the peak.
            const double a = c[lag - 1], b = c[lag], d = c[lag + 1];
            const double den = a - 2 * b + d;
            const double shift = den != 0 ? 0.5 * (a - d) / den : 0;
            return rate / (lag + shift);
        }
    return 0;
}

}  // namespace lyrovia::music::testing
