/*
 * Checks the two functions that decide which audio types the effect takes and offers.
 * checkMediaType judges a type alone or against the type of the other stream, and
 * preferredMediaType lists what to offer by index. The second test shows how they fit together:
 * the type offered for a given input is the one that the check accepts.
 */
#include "capture/src/effect_types.h"

#include <gtest/gtest.h>

using namespace lyrovia::com;
using namespace lyrovia::wavetap;

namespace {
MediaType pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              std::uint16_t tag = WAVE_FORMAT_PCM) {
    const std::uint16_t align = std::uint16_t(bits * channels / 8);
    return audioMediaType(WaveFormat{tag, channels, rate, rate * align, align, bits, 0});
}
}  // namespace

// Each rejected type starts from a valid one or from valid arguments and departs in one respect,
// so a failing row points to the rule that was missed.
TEST(EffectTypes, AcceptsOnlyUncompressedMonoOrStereoAtKnownRates) {
    struct Case {
        const char* what;
        MediaType type;
        HResult expected;
    };
    MediaType wrongMajor = pcm(2, 44100, 16);
    wrongMajor.majortype = guid("73646976-0000-0010-8000-00AA00389B71");
    MediaType wrongSubtype = pcm(2, 44100, 16);
    wrongSubtype.subtype = guid("00000055-0000-0010-8000-00AA00389B71");
    MediaType wrongFormatType = pcm(2, 44100, 16);
    wrongFormatType.formattype = GUID_NULL;
    MediaType shortBlock = pcm(2, 44100, 16);
    // The block normally has 18 bytes; at 16 the final size field is missing.
    shortBlock.format.resize(16);
    MediaType badAlign = pcm(2, 44100, 16);
    // Offset 12 holds the low byte of the frame size, so 4 becomes 2 and no longer matches 2
    // channels * 16 bits / 8.
    badAlign.format[12] = 2;
    MediaType badRate = pcm(2, 44100, 16);
    // Offset 8 starts the bytes per second. Clearing the low byte of 176400, which is 0x10, leaves
    // 176384 and breaks the product of rate and frame size.
    badRate.format[8] = 0;
    MediaType extensible = pcm(2, 44100, 16, 0xFFFE);

    const Case cases[] = {
        {"16-bit stereo 22050", pcm(2, 22050, 16), S_OK},
        {"8-bit mono 8000", pcm(1, 8000, 8), S_OK},
        {"float stereo 96000", pcm(2, 96000, 32, WAVE_FORMAT_IEEE_FLOAT), S_OK},
        {"24 bits", pcm(2, 44100, 24), DMO_E_INVALIDTYPE},
        {"3 channels", pcm(3, 44100, 16), DMO_E_INVALIDTYPE},
        {"12000 Hz", pcm(2, 12000, 16), DMO_E_INVALIDTYPE},
        {"not audio", wrongMajor, DMO_E_INVALIDTYPE},
        {"compressed subtype", wrongSubtype, DMO_E_INVALIDTYPE},
        {"no wave format", wrongFormatType, DMO_E_INVALIDTYPE},
        {"format block of 16 bytes", shortBlock, DMO_E_INVALIDTYPE},
        {"block align not frame size", badAlign, DMO_E_INVALIDTYPE},
        {"average bytes wrong", badRate, DMO_E_INVALIDTYPE},
        {"extensible tag", extensible, DMO_E_INVALIDTYPE},
    };
    // The null second argument stands for no type on the other stream, so only the rules for a
    // single type apply.
    for (const auto& c : cases)
        EXPECT_EQ(checkMediaType(c.type, nullptr), c.expected) << c.what;
}

TEST(EffectTypes, TheOtherStreamsTypeMustMatchExactly) {
    const MediaType input = pcm(2, 44100, 16);
    EXPECT_EQ(checkMediaType(pcm(2, 44100, 16), &input), S_OK);
    EXPECT_EQ(checkMediaType(pcm(1, 44100, 16), &input), DMO_E_INVALIDTYPE);
    EXPECT_EQ(checkMediaType(pcm(2, 48000, 16), &input), DMO_E_INVALIDTYPE);

    MediaType offered;
    // Once the other stream has a type, it is the only choice: index 0 returns it and index 1 ends
    // the list.
    EXPECT_EQ(preferredMediaType(0, &input, &offered), S_OK);
    EXPECT_EQ(offered, input);
    EXPECT_EQ(preferredMediaType(1, &input, &offered), DMO_E_NO_MORE_ITEMS);

    EXPECT_EQ(preferredMediaType(0, nullptr, &offered), S_OK);
    EXPECT_EQ(offered.subtype, MEDIASUBTYPE_PCM);
    EXPECT_EQ(offered.formattype, KSDATAFORMAT_SPECIFIER_WAVEFORMATEX);
    // Without a type to follow, only the subtype is settled. The format block has its full 18
    // bytes, all zero, so the offer is a starting point for the host and not a type that
    // checkMediaType would accept.
    EXPECT_EQ(offered.format, std::vector<std::uint8_t>(18, 0));
    EXPECT_EQ(preferredMediaType(1, nullptr, &offered), S_OK);
    EXPECT_EQ(offered.subtype, MEDIASUBTYPE_IEEE_FLOAT);
    EXPECT_EQ(preferredMediaType(2, nullptr, &offered), DMO_E_NO_MORE_ITEMS);
}
