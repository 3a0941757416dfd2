#include "platform/audio/device_service.h"
#include "platform/audio/pcm_convert.h"
#include "platform/audio/wave_file_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace lyrovia::audio;

namespace {

std::vector<std::uint8_t> s16(const std::vector<int>& v) {
    std::vector<std::uint8_t> b;
    for (int x : v) {
        b.push_back(std::uint8_t(x & 0xFF));
        b.push_back(std::uint8_t((x >> 8) & 0xFF));
    }
    return b;
}
std::vector<int> toInts(const std::vector<std::uint8_t>& b) {
    std::vector<int> v;
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        v.push_back(std::int16_t(b[i] | b[i + 1] << 8));
    return v;
}
std::vector<int> tone(double hz, int rate, int frames, int channels) {
    std::vector<int> v;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(int(std::lround(12000 * std::sin(2 * M_PI * hz * i / rate))));
    return v;
}
// Rising zero crossings per second of a mono signal: its pitch.
double pitch(const std::vector<int>& v, int rate) {
    int crossings = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        crossings += v[i - 1] < 0 && v[i] >= 0;
    return crossings * double(rate) / double(v.size());
}

TEST(PcmConvert, WidthAndChannelsByHand) {
    // 16-bit stereo to 8-bit mono: the channels averaged, rounded to the 8-bit step.
    const auto out = convertPcm(makePcmFormat(8000, 2, 16), makePcmFormat(8000, 1, 8),
                                s16({32767, 32767, -32768, -32768, 256, -256, 1000, 3000}));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{255, 0, 128, 136}));
    // 8-bit mono to 16-bit stereo: both channels, exact.
    const auto back = convertPcm(makePcmFormat(8000, 1, 8), makePcmFormat(8000, 2, 16), {0, 128, 255});
    EXPECT_EQ(toInts(back), (std::vector<int>{-32768, -32768, 0, 0, 32512, 32512}));
}

TEST(PcmConvert, RateChangeKeepsPitchAndDuration) {
    const auto in = s16(tone(440, 44100, 44100, 2));
    const auto v = toInts(convertPcm(makePcmFormat(44100, 2, 16), makePcmFormat(22050, 1, 16), in));
    EXPECT_NEAR(double(v.size()), 22050, 30);
    EXPECT_NEAR(pitch(v, 22050), 440, 2);
}

class ConversionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("acm-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static void writeWave(const std::string& p, const WaveFormat& f, const std::vector<std::uint8_t>& data) {
        lyrovia::riff::RiffFile out;
        ASSERT_TRUE(out.open(p, lyrovia::riff::OpenMode::Create));
        lyrovia::riff::ChunkInfo form, fmt, d;
        form.formType = kWaveForm;
        fmt.id = kFmtChunk;
        d.id = kDataChunk;
        const auto raw = f.toBytes();
        ASSERT_TRUE(out.createChunk(form, lyrovia::riff::CreateRiff) && out.createChunk(fmt) &&
                    out.write(raw.data(), 16) == 16 && out.ascend(fmt) && out.createChunk(d) &&
                    out.write(data.data(), data.size()) == std::int64_t(data.size()) && out.ascend(d) &&
                    out.ascend(form) && out.close());
    }
    static int waitStatus(service::ConversionHandle h) {
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            int percent = -1;
            status = service::GetACMStatus(h, &percent);
            if (status >= service::ACM_STATUS_DONE) return status;
            EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }
    std::filesystem::path dir_;
};

TEST_F(ConversionServiceTest, ConvertsAFileInTheBackground) {
    writeWave(path("voice.wav"), makePcmFormat(22050, 1, 16), s16(tone(440, 22050, 22050 * 2, 1)));
    const WaveFormat target = makePcmFormat(44100, 2, 16);
    const auto h = service::ACMBeginConvertPCMEx(path("voice.wav").c_str(), path("out.wav").c_str(), &target);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(waitStatus(h), service::ACM_STATUS_DONE);
    WaveFormat got;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(readWholeWave(path("out.wav"), got, data));
    EXPECT_EQ(got, target);
    EXPECT_NEAR(double(data.size()), 44100.0 * 2 * 4, 400);
    std::vector<int> left;
    const auto all = toInts(data);
    for (std::size_t i = 0; i < all.size(); i += 2)
        left.push_back(all[i]);
    EXPECT_NEAR(pitch(left, 44100), 440, 2);
}

TEST_F(ConversionServiceTest, FailuresAndAbort) {
    const WaveFormat target = makePcmFormat(44100, 2, 16);
    WaveFormat bad = target;
    bad.bitsPerSample = 12;
    EXPECT_EQ(service::ACMBeginConvertPCMEx(path("a.wav").c_str(), path("b.wav").c_str(), &bad), 0u);
    EXPECT_EQ(service::ACMBeginConvertPCMEx(nullptr, path("b.wav").c_str(), &target), 0u);
    const auto missing =
        service::ACMBeginConvertPCMEx(path("none.wav").c_str(), path("b.wav").c_str(), &target);
    ASSERT_NE(missing, 0u);
    EXPECT_EQ(waitStatus(missing), service::ACM_STATUS_FAILED);
    EXPECT_EQ(service::GetACMStatus(987654, nullptr), service::ACM_STATUS_FAILED);
    // A long conversion aborted at once: the call returns, the partial target goes away.
    writeWave(path("long.wav"), makePcmFormat(8000, 1, 16), s16(tone(440, 8000, 8000 * 600, 1)));
    const auto h = service::ACMBeginConvertPCMEx(path("long.wav").c_str(), path("c.wav").c_str(), &target);
    ASSERT_NE(h, 0u);
    service::AbortACMConversion(h);
    EXPECT_EQ(service::GetACMStatus(h, nullptr), service::ACM_STATUS_FAILED);
    for (int i = 0; i < 500 && std::filesystem::exists(path("c.wav")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(std::filesystem::exists(path("c.wav")));
}

}  // namespace
