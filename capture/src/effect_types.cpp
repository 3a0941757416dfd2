/*
 * Decides which audio formats may be set on a stream and which are offered during negotiation.
 * With the other stream unset, a proposal is tested against fixed sets of tags, sample widths,
 * channel counts and rates; once it is set, its type becomes the measure for both checking and
 * offering. No state is kept here, so the caller passes the other stream's type on each call.
 */
#include "capture/src/effect_types.h"

#include <algorithm>
#include <cstring>

namespace lyrovia::wavetap {

using namespace lyrovia::com;

namespace {
constexpr std::uint32_t kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
}

HResult checkMediaType(const MediaType& type, const MediaType* other) {
    if (type.majortype != MEDIATYPE_Audio) return DMO_E_INVALIDTYPE;
    if (type.subtype != MEDIASUBTYPE_PCM && type.subtype != MEDIASUBTYPE_IEEE_FLOAT) return DMO_E_INVALIDTYPE;
    if (type.formattype != FORMAT_WaveFormatEx && type.formattype != KSDATAFORMAT_SPECIFIER_WAVEFORMATEX)
        return DMO_E_INVALIDTYPE;
    auto fmt = WaveFormat::fromBytes(type.format.data(), type.format.size());
    if (!fmt) return DMO_E_INVALIDTYPE;
    if (other) {
        // The audio passes unchanged, so both sides must describe the same samples exactly.
        if (other->format.size() < WaveFormat::kSize ||
            std::memcmp(type.format.data(), other->format.data(), WaveFormat::kSize) != 0)
            return DMO_E_INVALIDTYPE;
        // The range checks below are skipped, which relies on other having passed them when it was
        // set.
        return S_OK;
    }
    if (fmt->formatTag != WAVE_FORMAT_PCM && fmt->formatTag != WAVE_FORMAT_IEEE_FLOAT)
        return DMO_E_INVALIDTYPE;
    if (fmt->bitsPerSample != 8 && fmt->bitsPerSample != 16 && fmt->bitsPerSample != 32)
        return DMO_E_INVALIDTYPE;
    if (fmt->channels != 1 && fmt->channels != 2) return DMO_E_INVALIDTYPE;
    if (std::find(std::begin(kRates), std::end(kRates), fmt->samplesPerSec) == std::end(kRates))
        return DMO_E_INVALIDTYPE;
    // The derived fields must agree with the basic ones: 16-bit stereo at 44100 needs a block of
    // 16 * 2 / 8 = 4 bytes and 44100 * 4 = 176400 bytes per second.
    if (fmt->blockAlign != fmt->bitsPerSample * fmt->channels / 8) return DMO_E_INVALIDTYPE;
    if (fmt->avgBytesPerSec != fmt->samplesPerSec * fmt->blockAlign) return DMO_E_INVALIDTYPE;
    return S_OK;
}

HResult preferredMediaType(std::uint32_t index, const MediaType* other, MediaType* type) {
    if (other) {
        if (index > 0) return DMO_E_NO_MORE_ITEMS;
        if (type) *type = *other;
        return S_OK;
    }
    if (index > 1) return DMO_E_NO_MORE_ITEMS;
    // A null type is allowed and just tells whether the index exists.
    if (type) {
        *type = MediaType{};
        type->majortype = MEDIATYPE_Audio;
        type->subtype = index == 0 ? MEDIASUBTYPE_PCM : MEDIASUBTYPE_IEEE_FLOAT;
        type->formattype = KSDATAFORMAT_SPECIFIER_WAVEFORMATEX;
        // Only a hint: checkMediaType refuses format tag 0, so the caller must fill in the block
        // before setting the type.
        type->format.assign(WaveFormat::kSize, 0);
    }
    return S_OK;
}

}  // namespace lyrovia::wavetap
