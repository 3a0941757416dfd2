/*
 * Runs AudioMixFiles on small WAVE files built in a temporary folder and checks what it writes.
 * One test covers the mixing itself: clipped sums, the unmixed tail and the header sizes. The
 * other covers inputs that are missing or cut short and an output that cannot be created. A return
 * of 1 means success and 0 failure.
 */
#include "wave/tests/wave_fixture.h"

#include <gtest/gtest.h>

using namespace wavetest;
using lyrovia::audio::makePcmFormat;

namespace {

std::vector<int> samplesOf(const Bytes& data) {
    std::vector<int> out;
    // Low byte first, signed 16-bit; an odd last byte is left out.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        out.push_back(std::int16_t(data[i] | data[i + 1] << 8));
    return out;
}

TEST(AudioMixFiles, AddsWithSaturationAndRunsAsLongAsTheLongerInput) {
    TempDir dir;
    const auto fmt = makePcmFormat(8000, 2, 16);
    Bytes list;
    chunk(list, "LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 0, 0});
    const std::vector<int> a = {30000, -30000, 1000, 5, -7};
    const std::vector<int> b = {10000, -10000, -3000, 6, 0};
    Bytes firstData = samples16(a);
    Bytes secondData = samples16(b);
    // 2 s against 5 s of stereo: the last 3 s are the second file's samples unchanged.
    const Bytes tailA = pattern(8000 * 4 * 2 - firstData.size(), 3);
    const Bytes tailB = pattern(8000 * 4 * 5 - secondData.size(), 4);
    firstData.insert(firstData.end(), tailA.begin(), tailA.end());
    secondData.insert(secondData.end(), tailB.begin(), tailB.end());
    const Bytes first = waveBytes(fmt, firstData, list);
    writeFile(dir.file("a.wav"), first);
    writeFile(dir.file("b.wav"), waveBytes(fmt, secondData));
    ASSERT_EQ(
        AudioMixFiles(dir.file("a.wav").c_str(), dir.file("b.wav").c_str(), dir.file("out.wav").c_str()), 1);
    const Bytes out = readFile(dir.file("out.wav"));
    // Header: everything of the first file before its data, the LIST chunk included.
    const std::size_t header = first.size() - firstData.size();
    ASSERT_EQ(out.size(), header + secondData.size());
    // Two fields are skipped because the longer result changes them: the RIFF size at bytes 4 to 7
    // and the data size in the four bytes before the samples.
    EXPECT_TRUE(std::equal(first.begin() + 8, first.begin() + std::ptrdiff_t(header) - 4, out.begin() + 8));
    const auto mixed = samplesOf(Bytes(out.begin() + std::ptrdiff_t(header), out.end()));
    // 30000 + 10000 = 40000 is held at 32767 and -40000 at -32768, while 1000 - 3000 = -2000
    // passes unchanged.
    EXPECT_EQ(std::vector<int>(mixed.begin(), mixed.begin() + 5),
              (std::vector<int>{32767, -32768, -2000, 11, -7}));
    EXPECT_TRUE(std::equal(secondData.begin() + std::ptrdiff_t(firstData.size()), secondData.end(),
                           out.begin() + std::ptrdiff_t(header + firstData.size())));
    const std::uint32_t riffSize = out[4] | out[5] << 8 | out[6] << 16 | std::uint32_t(out[7]) << 24;
    EXPECT_EQ(riffSize, out.size() - 8);
}

TEST(AudioMixFiles, MissingInputsAndOutputFolders) {
    TempDir dir;
    const Bytes first = waveBytes(makePcmFormat(8000, 1, 16), pattern(5001));
    writeFile(dir.file("a.wav"), first);
    // No second file: the output is the first file (its odd data padded as RIFF wants).
    ASSERT_EQ(
        AudioMixFiles(dir.file("a.wav").c_str(), dir.file("none.wav").c_str(), dir.file("o.wav").c_str()), 1);
    EXPECT_EQ(readFile(dir.file("o.wav")), first);
    EXPECT_EQ(AudioMixFiles(dir.file("a.wav").c_str(), dir.file("a.wav").c_str(),
                            dir.file("no/such/o.wav").c_str()),
              0);
    // The inputs are not treated alike: a missing second file is accepted, a missing first one
    // makes the call fail.
    EXPECT_EQ(
        AudioMixFiles(dir.file("none.wav").c_str(), dir.file("a.wav").c_str(), dir.file("p.wav").c_str()), 0);
    // A second file cut short of its stated size ends where its bytes end.
    Bytes cut = waveBytes(makePcmFormat(8000, 1, 16), pattern(9000, 2));
    cut.resize(cut.size() - 2000);
    writeFile(dir.file("cut.wav"), cut);
    ASSERT_EQ(
        AudioMixFiles(dir.file("a.wav").c_str(), dir.file("cut.wav").c_str(), dir.file("q.wav").c_str()), 1);
    // 9000 data bytes less the 2000 cut off leave 7000, still more than the first file's 5001, so
    // they set the length after the 44-byte header.
    EXPECT_EQ(readFile(dir.file("q.wav")).size(), 44u + 7000u);
}

}  // namespace
