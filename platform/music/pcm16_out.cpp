#include "platform/music/pcm16_out.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lyrovia::music {

namespace {

// Rounds in the current rounding mode (to nearest, ties to even), as the vector conversion does.
std::int16_t toPcm16(float scaled) {
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(scaled), -32768.0f, 32767.0f));
}

#if defined(__SSE2__)
// Four scaled samples to 32-bit integers: clipped first, so the conversion never overflows.
__m128i toInt32(__m128 scaled) {
    scaled = _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
    return _mm_cvtps_epi32(scaled);
}
#endif

}  // namespace

void writePcm16(const float* left, const float* right, float gain, int channels, std::int16_t* out,
                std::size_t frames) {
    std::size_t i = 0;
    if (channels == 2) {
#if defined(__SSE2__)
        // The same two multiplications per sample as below, so both paths give the same samples.
        const __m128 g = _mm_set1_ps(gain), full = _mm_set1_ps(32767.0f);
        for (; i + 4 <= frames; i += 4) {
            const __m128i l = toInt32(_mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(left + i), g), full));
            const __m128i r = toInt32(_mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(right + i), g), full));
            const __m128i pcm = _mm_packs_epi32(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), pcm);
        }
#endif
        for (; i < frames; ++i) {
            out[2 * i] = toPcm16(left[i] * gain * 32767.0f);
            out[2 * i + 1] = toPcm16(right[i] * gain * 32767.0f);
        }
        return;
    }
    for (; i < frames; ++i) {
        const float l = left[i] * gain, r = right[i] * gain;
        std::int16_t* frame = out + i * static_cast<std::size_t>(channels);
        if (channels == 1) {
            frame[0] = toPcm16(0.5f * (l + r) * 32767.0f);
        } else {
            frame[0] = toPcm16(l * 32767.0f);
            frame[1] = toPcm16(r * 32767.0f);
            std::fill(frame + 2, frame + channels, std::int16_t{0});
        }
    }
}

void scalePcm16(std::int16_t* samples, std::size_t count, float gain) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 g = _mm_set1_ps(gain);
    for (; i + 8 <= count; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        // Sign-extended to 32 bits: each 16-bit sample into the upper half, shifted back down.
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16);
        const __m128i a = toInt32(_mm_mul_ps(_mm_cvtepi32_ps(lo), g));
        const __m128i b = toInt32(_mm_mul_ps(_mm_cvtepi32_ps(hi), g));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), _mm_packs_epi32(a, b));
    }
#endif
    for (; i < count; ++i)
        samples[i] = toPcm16(samples[i] * gain);
}

}  // namespace lyrovia::music
