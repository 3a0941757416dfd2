// How the burn window reads a wave's playing time, and each way a wave fails to give one.
#include "app/burn/wave_length.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace lyrovia::burnwindow;

namespace {

void put16(std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); }
void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

struct Format {
    unsigned tag = 1, channels = 2, rate = 44100, blockAlign = 4, bits = 16;
};

// A RIFF wave with the given format chunk (cut to fmtBytes when set) and dataBytes of silence (no data
// chunk when negative).
std::string wave(Format f, long dataBytes, int fmtBytes = 16, const char* form = "WAVE") {
    std::string fmt;
    put16(fmt, f.tag);
    put16(fmt, f.channels);
    put32(fmt, f.rate);
    put32(fmt, f.rate * f.blockAlign);
    put16(fmt, f.blockAlign);
    put16(fmt, f.bits);
    fmt.resize(std::size_t(fmtBytes));
    std::string body = form;
    body += "fmt ";
    put32(body, std::uint32_t(fmt.size()));
    body += fmt;
    if (dataBytes >= 0) {
        body += "data";
        put32(body, std::uint32_t(dataBytes));
        body += std::string(std::size_t(dataBytes), '\0');
    }
    std::string file = "RIFF";
    put32(file, std::uint32_t(body.size()));
    return file + body;
}

}  // namespace

TEST(WaveLength, ChecksAndTimes) {
    lyrovia::testing::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        WaveCheck check;
        std::int64_t milliseconds;
        std::int64_t fromHeader;
    } cases[] = {
        {"one second", wave({}, 176400), WaveCheck::Ok, 1000, 1000},
        {"mono 8-bit quarter second", wave({1, 1, 8000, 1, 8}, 2000), WaveCheck::Ok, 250, 250},
        // The header-only time takes bits, channels and rate; the checked one the block alignment.
        {"padded blocks", wave({1, 2, 44100, 6, 16}, 264600), WaveCheck::Ok, 1000, 1500},
        {"not a wave form", wave({}, 100, 16, "AVI "), WaveCheck::NotAWave, 0, 0},
        {"format cut short", wave({}, 100, 12), WaveCheck::Unreadable, 0, 0},
        {"no data chunk", wave({}, -1), WaveCheck::Unreadable, 0, 0},
        {"compressed", wave({85, 2, 44100, 1, 0}, 1000), WaveCheck::NotPcm, 0, 0},
        {"six channels", wave({1, 6, 44100, 12, 16}, 1000), WaveCheck::Unsupported, 0, 2},
        {"24 bits", wave({1, 2, 44100, 6, 24}, 1000), WaveCheck::Unsupported, 0, 4},
        {"empty file", "", WaveCheck::NotAWave, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("case.wav", c.bytes);
        const WaveLength w = measureWave(path);
        EXPECT_EQ(w.check, c.check);
        EXPECT_EQ(w.milliseconds, c.milliseconds);
        EXPECT_EQ(headerMilliseconds(path), c.fromHeader);
    }
    EXPECT_EQ(measureWave(folder.file("gone.wav")).check, WaveCheck::Missing);
    EXPECT_EQ(headerMilliseconds(folder.file("gone.wav")), 0);
}
