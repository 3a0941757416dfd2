// Mixing jobs and the data size of wave files, on wave files built byte by byte.
#include "capture/tests/wave_chunks.h"
#include "engine/include/zeldmus32/zeldmus32.h"
#include "engine/src/mix_job.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using lyrovia::wavetap::testing::le16;
using lyrovia::wavetap::testing::readWave;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
Bytes chunk(const std::string& id, const Bytes& body) {
    Bytes b(id.begin(), id.end());
    put32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}
Bytes fmtBody(std::uint16_t tag = 1) {
    Bytes f;
    put16(f, tag);
    put16(f, 2);
    put32(f, 44100);
    put32(f, 176400);
    put16(f, 4);
    put16(f, 16);
    return f;
}
Bytes samples(const std::vector<std::int16_t>& values) {
    Bytes b;
    for (auto v : values)
        put16(b, std::uint16_t(v));
    return b;
}
// RIFF "WAVE" around the given chunks.
Bytes wave(const std::vector<Bytes>& chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    return chunk("RIFF", body);
}
Bytes pcmWave(const std::vector<std::int16_t>& values) {
    return wave({chunk("fmt ", fmtBody()), chunk("data", samples(values))});
}
std::vector<std::int16_t> dataSamples(const std::string& path) {
    const auto chunks = readWave(path);
    const auto& data = chunks.find("data").data;
    std::vector<std::int16_t> v;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        v.push_back(std::int16_t(le16(&data[i])));
    return v;
}

class MixTest : public ::testing::Test {
protected:
    std::string file(const std::string& name, const Bytes& bytes) {
        const std::string path = scratch.file(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Runs a job to its end and gives its result.
    ZEL_RESULT mix(const std::string& first, const std::string& second, const std::string& out) {
        ZEL_MIX_HANDLE job = zelMixWaves(first.c_str(), second.c_str(), out.c_str());
        EXPECT_NE(job, nullptr);
        if (!job) return ZEL_FAILED;
        ZEL_RESULT r = ZEL_OK;
        std::int32_t percent = -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((r = zelGetMixingProgress(job, &percent)) == ZEL_OK &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (r == ZEL_MIX_DONE) {
            EXPECT_EQ(percent, 100);
        }
        EXPECT_EQ(zelCloseDownMixing(job), ZEL_OK);
        return r;
    }
    lyrovia::testing::ScratchFolder scratch;
};

}  // namespace

TEST_F(MixTest, SamplesAddWithSaturationBothWays) {
    const auto first = file("a.wav", pcmWave({30000, -30000, 1000, 0, 32767, -32768}));
    const auto second = file("b.wav", pcmWave({10000, -10000, -3000, 0, -1, 1}));
    ASSERT_EQ(mix(first, second, scratch.file("out.wav")), ZEL_MIX_DONE);
    EXPECT_EQ(dataSamples(scratch.file("out.wav")),
              (std::vector<std::int16_t>{32767, -32768, -2000, 0, 32766, -32767}));
}

TEST_F(MixTest, TheLongerInputDecidesTheLengthAndItsTailStaysUnchanged) {
    // 1 s against 3 s, each way round: the output is 3 s and after the first second holds the longer one.
    std::vector<std::int16_t> shortOne(2 * 44100, 100), longOne(3 * 2 * 44100);
    for (std::size_t i = 0; i < longOne.size(); ++i)
        longOne[i] = std::int16_t(i * 7 % 20000 - 10000);
    const auto s = file("short.wav", pcmWave(shortOne));
    const auto l = file("long.wav", pcmWave(longOne));
    for (const auto& [first, second] : {std::pair{s, l}, std::pair{l, s}}) {
        SCOPED_TRACE(first);
        const auto out = scratch.file("out.wav");
        ASSERT_EQ(mix(first, second, out), ZEL_MIX_DONE);
        const auto mixed = dataSamples(out);
        ASSERT_EQ(mixed.size(), longOne.size());
        EXPECT_EQ(mixed[0], std::int16_t(longOne[0] + 100));
        EXPECT_TRUE(std::equal(mixed.begin() + std::ptrdiff_t(shortOne.size()), mixed.end(),
                               longOne.begin() + std::ptrdiff_t(shortOne.size())));
    }
}

TEST_F(MixTest, OutputKeepsTheFirstFilesChunksBeforeDataInOrder) {
    Bytes fact;
    put32(fact, 3);
    const Bytes list = {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 5, 0, 0, 0, 's', 'o', 'n', 'g', 0, 0};
    const auto first = file("a.wav", wave({chunk("fmt ", fmtBody()), chunk("fact", fact), chunk("LIST", list),
                                           chunk("data", samples({1, 2, 3, 4}))}));
    const auto second = file("b.wav", pcmWave({10, 20}));
    const auto out = scratch.file("out.wav");
    ASSERT_EQ(mix(first, second, out), ZEL_MIX_DONE);
    const auto chunks = readWave(out);
    ASSERT_TRUE(chunks.valid);
    ASSERT_EQ(chunks.chunks.size(), 4u);
    EXPECT_EQ(chunks.chunks[0].id, "fmt ");
    EXPECT_EQ(chunks.chunks[0].data, fmtBody());
    EXPECT_EQ(chunks.chunks[1].id, "fact");
    EXPECT_EQ(chunks.chunks[1].data, fact);
    EXPECT_EQ(chunks.chunks[2].id, "LIST");
    EXPECT_EQ(chunks.chunks[2].data, list);
    EXPECT_EQ(dataSamples(out), (std::vector<std::int16_t>{11, 22, 3, 4}));
}

TEST_F(MixTest, AMissingSecondFileGivesTheFirstAndAMissingFirstFails) {
    const auto good = file("a.wav", pcmWave({5, 6, 7}));
    ASSERT_EQ(mix(good, scratch.file("absent.wav"), scratch.file("out.wav")), ZEL_MIX_DONE);
    EXPECT_EQ(dataSamples(scratch.file("out.wav")), (std::vector<std::int16_t>{5, 6, 7}));
    EXPECT_EQ(mix(scratch.file("absent.wav"), good, scratch.file("out2.wav")), ZEL_MIX_FAILED);
    EXPECT_EQ(mix(good, good, scratch.file("no-such-folder/out.wav")), ZEL_MIX_FAILED);
}

TEST_F(MixTest, ProgressIsMeasuredAgainstTheLongerInput) {
    ZelMixJob job;
    job.total = 4000;
    job.reportWritten(1000);
    std::int32_t percent = -1;
    EXPECT_EQ(zelGetMixingProgress(&job, &percent), ZEL_OK);
    EXPECT_EQ(percent, 25);
    job.done = 1;
    EXPECT_EQ(zelGetMixingProgress(&job, &percent), ZEL_MIX_DONE);
    job.done = 0;
    job.failed = 1;
    EXPECT_EQ(zelGetMixingProgress(&job, &percent), ZEL_MIX_FAILED);

    percent = -1;
    EXPECT_EQ(zelGetMixingProgress(nullptr, &percent), ZEL_NO_HANDLE);
    EXPECT_EQ(percent, -1);
    EXPECT_EQ(zelCloseDownMixing(nullptr), ZEL_NO_HANDLE);
}

TEST_F(MixTest, ClosingDownARunningJobLeavesAValidShorterFile) {
    std::vector<std::int16_t> big(4 * 1024 * 1024, 3);
    const auto first = file("big.wav", pcmWave(big));
    const auto out = scratch.file("out.wav");
    ZEL_MIX_HANDLE job = zelMixWaves(first.c_str(), first.c_str(), out.c_str());
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(zelCloseDownMixing(job), ZEL_OK);
    const auto chunks = readWave(out);
    ASSERT_TRUE(chunks.valid);
    const auto mixed = dataSamples(out);
    EXPECT_GT(mixed.size(), 0u);
    EXPECT_LT(mixed.size(), big.size());
    EXPECT_TRUE(std::all_of(mixed.begin(), mixed.end(), [](std::int16_t v) { return v == 6; }));
}

TEST_F(MixTest, ANullOrOverlongPathStartsNothing) {
    const std::string p = scratch.file("x.wav");
    const auto good = file("a.wav", pcmWave({1}));
    // 260 characters: one too many for the path fields, and cutting it would name another file.
    const std::string tooLong = scratch.path() + "/" + std::string(260 - scratch.path().size() - 1, 'x');
    EXPECT_EQ(zelMixWaves(nullptr, good.c_str(), p.c_str()), nullptr);
    EXPECT_EQ(zelMixWaves(good.c_str(), nullptr, p.c_str()), nullptr);
    EXPECT_EQ(zelMixWaves(good.c_str(), good.c_str(), nullptr), nullptr);
    EXPECT_EQ(zelMixWaves(good.c_str(), good.c_str(), tooLong.c_str()), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(p));
    EXPECT_FALSE(std::filesystem::exists(tooLong.substr(0, 259)));
}

TEST_F(MixTest, WaveDataSizeOnlyOfAWellFormedWave) {
    Bytes shortFmt = fmtBody();
    shortFmt.resize(14);
    Bytes adpcm = fmtBody(2);
    put16(adpcm, 4);  // four extra bytes promised, two given
    put16(adpcm, 0);
    const auto data = chunk("data", samples({1, 2, 3}));
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint32_t size;
    } cases[] = {
        {"pcm", wave({chunk("fmt ", fmtBody()), data}), 6},
        {"not riff", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0},
        {"not wave", chunk("RIFF", {'A', 'V', 'I', ' '}), 0},
        {"14-byte fmt", wave({chunk("fmt ", shortFmt), data}), 0},
        {"extra bytes missing", wave({chunk("fmt ", adpcm), data}), 0},
        {"no data", wave({chunk("fmt ", fmtBody())}), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetWaveDataSize(file("w.wav", c.bytes).c_str()), c.size) << c.name;
    EXPECT_EQ(GetWaveDataSize(scratch.file("absent.wav").c_str()), 0u);
    EXPECT_EQ(GetWaveDataSize(nullptr), 0u);
}
