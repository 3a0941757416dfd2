// The LAME stream library through its exports, loaded by name as the conversion loads it.
#include "platform/codec/lame_library.h"
#include "platform/codec/lame_stream_encoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using namespace lyrovia;
using namespace lyrovia::codec;

namespace {

const LameStreamEntries& lame() {
    std::string why;
    const LameStreamEntries* entries = lameStreamEntries(&why);
    EXPECT_NE(entries, nullptr) << why;
    return *entries;
}

BE_ERR open(const BE_CONFIG& config, std::uint32_t& samples, std::uint32_t& bufferSize, HBE_STREAM& stream) {
    // Cleared first, so a refused open can be checked to have left no handle behind.
    stream = nullptr;
    return lame().initStream(&config, &samples, &bufferSize, &stream);
}

}  // namespace

// The record's layout is what callers of the published interface compile against.
TEST(LameStream, ConfigRecordKeepsThePublishedLayout) {
    // 331 is no multiple of four, so it holds only while the record is packed: padding to the
    // alignment of its 32-bit fields would make it 332 and break callers built with the published
    // layout.
    EXPECT_EQ(sizeof(BE_CONFIG), 331u);
    EXPECT_EQ(offsetof(BE_CONFIG, format.LHV1.dwSampleRate), 12u);
    EXPECT_EQ(offsetof(BE_CONFIG, format.LHV1.nMode), 20u);
    EXPECT_EQ(offsetof(BE_CONFIG, format.LHV1.dwBitrate), 24u);
    EXPECT_EQ(offsetof(BE_CONFIG, format.LHV1.bPrivate), 48u);
    EXPECT_EQ(offsetof(BE_CONFIG, format.LHV1.bWriteVBRHeader), 64u);
    EXPECT_EQ(offsetof(BE_CONFIG, format.LHV1.nQuality), 92u);

    const BE_CONFIG c = makeLameConfig(makePcmFormat(44100, 1, 16), 128);
    EXPECT_EQ(c.dwConfig, 256u);
    // The record carries its own size, which must match sizeof; the refusal test below shows that
    // 330 is turned away.
    EXPECT_EQ(c.format.LHV1.dwStructSize, 331u);
    EXPECT_EQ(c.format.LHV1.nMode, BE_MP3_MODE_MONO);
    EXPECT_EQ(c.format.LHV1.nPreset, LQP_HIGH_QUALITY);
    EXPECT_EQ(c.format.LHV1.dwMpegVersion, 1u);
    // A set flag is -1, not 1, so code that reads these fields should test for nonzero.
    EXPECT_EQ(c.format.LHV1.bPrivate, -1);
    EXPECT_EQ(c.format.LHV1.bCRC, -1);
    EXPECT_EQ(c.format.LHV1.bWriteVBRHeader, 0);
    EXPECT_EQ(c.format.LHV1.nVBRQuality, 4);
    EXPECT_EQ(makeLameConfig(makePcmFormat(44100, 2, 16), 128).format.LHV1.nMode, BE_MP3_MODE_STEREO);
}

TEST(LameStream, RefusesRecordsAndSettingsItCannotTake) {
    struct Case {
        const char* what;
        void (*change)(BE_CONFIG&);
        BE_ERR expected;
    };
    // Each case spoils one field of a record that is otherwise valid, so the refusal can come from
    // that field alone. A wrong kind, version or size gives BE_ERR_INVALID_FORMAT; a recognised
    // record with a bad setting gives BE_ERR_INVALID_FORMAT_PARAMETERS.
    const Case cases[] = {
        {"another kind of record", [](BE_CONFIG& c) { c.dwConfig = 0; }, BE_ERR_INVALID_FORMAT},
        {"another version", [](BE_CONFIG& c) { c.format.LHV1.dwStructVersion = 2; }, BE_ERR_INVALID_FORMAT},
        {"another size", [](BE_CONFIG& c) { c.format.LHV1.dwStructSize = 330; }, BE_ERR_INVALID_FORMAT},
        {"an unknown mode", [](BE_CONFIG& c) { c.format.LHV1.nMode = 7; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"an unknown preset", [](BE_CONFIG& c) { c.format.LHV1.nPreset = 99; },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"a bit rate no MP3 frame has", [](BE_CONFIG& c) { c.format.LHV1.dwBitrate = 100; },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"a sample rate of 0", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 0; },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
    };
    for (const Case& k : cases) {
        BE_CONFIG config = makeLameConfig(makePcmFormat(44100, 2, 16), 128);
        k.change(config);
        std::uint32_t samples = 0, bufferSize = 0;
        HBE_STREAM stream = nullptr;
        EXPECT_EQ(open(config, samples, bufferSize, stream), k.expected) << k.what;
        EXPECT_EQ(stream, nullptr) << k.what;
    }
    std::uint32_t samples = 0, bufferSize = 0;
    // Null pointers are answered with an error code, not dereferenced.
    EXPECT_EQ(lame().initStream(nullptr, &samples, &bufferSize, nullptr), BE_ERR_INVALID_FORMAT_PARAMETERS);
    EXPECT_EQ(lame().closeStream(nullptr), BE_ERR_INVALID_HANDLE);
}

// Samples per chunk are one MP3 frame of every channel: 1152 at MPEG-1 rates, 576 at MPEG-2 rates.
TEST(LameStream, ChunkSizeIsOneFrameOfEveryChannel) {
    // The count covers all channels, so 22050 Hz stereo (2 x 576) and 44100 Hz mono (1 x 1152)
    // both give 1152.
    struct Case {
        std::uint32_t rate;
        std::uint16_t channels;
        int kbps;
        std::uint32_t samples;
    } cases[] = {{44100, 2, 128, 2304},
                 {44100, 1, 64, 1152},
                 {48000, 2, 320, 2304},
                 {22050, 1, 64, 576},
                 {22050, 2, 160, 1152}};
    for (const Case& k : cases) {
        std::uint32_t samples = 0, bufferSize = 0;
        HBE_STREAM stream = nullptr;
        ASSERT_EQ(
            open(makeLameConfig(makePcmFormat(k.rate, k.channels, 16), k.kbps), samples, bufferSize, stream),
            BE_ERR_SUCCESSFUL)
            << k.rate << " Hz";
        EXPECT_EQ(samples, k.samples) << k.rate << " Hz, " << k.channels << " channels";
        // LAME's worst case is 1.25 bytes per sample of one channel plus 7200, here for four
        // chunks in one call. With 2304 samples in stereo that is 4608 per channel, so 5760 + 7200
        // = 12960 bytes.
        EXPECT_GE(bufferSize, samples * 4 * 5 / 4 / k.channels + 7200);
        EXPECT_EQ(lame().closeStream(stream), BE_ERR_SUCCESSFUL);
    }
}

// The stream's calls in order: chunks, the flush, then the tag frame the size of the first frame; out of
// order or too much at once they are refused, not run into the buffer's end.
TEST(LameStream, EncodesChunksFlushesAndHandsOutTheTagFrame) {
    std::uint32_t samples = 0, bufferSize = 0;
    HBE_STREAM stream = nullptr;
    ASSERT_EQ(open(makeLameConfig(makePcmFormat(44100, 2, 16), 128), samples, bufferSize, stream),
              BE_ERR_SUCCESSFUL);
    // Four chunks are the most one call may take, matching the room checked in the test above.
    std::vector<std::int16_t> pcm(samples * 4, 1000);
    std::vector<std::uint8_t> out(bufferSize);
    std::uint32_t written = 0;
    EXPECT_EQ(lame().infoTag(stream, out.data(), bufferSize, &written), BE_ERR_INVALID_HANDLE)
        << "before the flush";
    // One stereo pair over the limit, 9218 samples instead of 9216, is enough to be refused. The
    // stream stays usable, as the loop below goes on with it.
    std::vector<std::int16_t> tooMuch(samples * 4 + 2, 0);
    EXPECT_EQ(lame().encodeChunk(stream, std::uint32_t(tooMuch.size()), tooMuch.data(), out.data(), &written),
              BE_ERR_BUFFER_TOO_SMALL);
    std::size_t total = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(lame().encodeChunk(stream, std::uint32_t(pcm.size()), pcm.data(), out.data(), &written),
                  BE_ERR_SUCCESSFUL);
        EXPECT_LE(written, bufferSize);
        total += written;
    }
    // The encoder holds back samples between calls, so the flush can still write bytes that belong
    // to the total.
    ASSERT_EQ(lame().deinitStream(stream, out.data(), &written), BE_ERR_SUCCESSFUL);
    total += written;
    // 20 calls of 4 chunks make 80 frames, about 33360 bytes; the bound of nine tenths, 30024,
    // leaves room for frame padding and buffering.
    EXPECT_GT(total, 20u * 4 * 417 * 9 / 10) << "about 417 bytes a frame at 128 kbit/s";
    EXPECT_EQ(lame().encodeChunk(stream, 2, pcm.data(), out.data(), &written), BE_ERR_INVALID_HANDLE)
        << "after the flush";

    std::uint32_t needed = 0;
    // A buffer that is too small still reports the size needed, and the tag can be fetched again
    // afterwards. The size is 144 x 128000 / 44100 = 417.96, cut to 417.
    EXPECT_EQ(lame().infoTag(stream, out.data(), 10, &needed), BE_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(needed, 417u) << "the tag fills one 128 kbit/s frame at 44.1 kHz";
    ASSERT_EQ(lame().infoTag(stream, out.data(), bufferSize, &written), BE_ERR_SUCCESSFUL);
    ASSERT_EQ(written, needed);
    EXPECT_EQ(out[0], 0xFF) << "a frame header";
    // The search starts after the four bytes of the frame header.
    const std::string body(out.begin() + 4, out.begin() + written);
    EXPECT_NE(body.find("Info"), std::string::npos) << "the constant-rate tag";
    EXPECT_NE(body.find("LAME"), std::string::npos) << "with the encoder's delay and padding";
    EXPECT_EQ(lame().closeStream(stream), BE_ERR_SUCCESSFUL);
}
