#pragma once

// The inner loops of the mixing pass on signed 16-bit samples. SSE2 is part of every x86-64
// processor; elsewhere the plain loops give the same results.

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln::PcmKernels {

// mix[i] = clamp(mix[i] + add[i], -32768, 32767)
inline void AddSaturated(int16_t* mix, const int16_t* add, int32_t samples) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= samples; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mix + i), _mm_adds_epi16(a, b));
    }
#endif
    for (; i < samples; ++i) {
        mix[i] = static_cast<int16_t>(std::clamp(int32_t{mix[i]} + add[i], -32768, 32767));
    }
}

// samples[i] >>= bits (arithmetic; 16 or more leaves 0 or -1)
inline void ShiftRight(int16_t* samples, int32_t count, int32_t bits) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i shift = _mm_cvtsi32_si128(bits);
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), _mm_sra_epi16(v, shift));
    }
#endif
    for (; i < count; ++i) {
        samples[i] = static_cast<int16_t>(samples[i] >> std::min(bits, 31));
    }
}

// Scales the left and right samples of `frames` interleaved stereo frames by `left` and `right`
// (each from 0 to under 2), rounding to nearest and saturating. The gains are taken to 1/16384.
inline void ApplyStereoGains(int16_t* samples, int32_t frames, float left, float right) {
    const int32_t gainLeft = static_cast<int32_t>(left * 16384.0f + 0.5f);
    const int32_t gainRight = static_cast<int32_t>(right * 16384.0f + 0.5f);
    int32_t i = 0;
#if defined(__SSE2__)
    // Four frames at a time: 16 x 16-bit products widened to 32 bits, rounded, shifted and packed
    // back with saturation, the same values as the plain loop.
    const __m128i gains = _mm_set_epi16(static_cast<int16_t>(gainRight), static_cast<int16_t>(gainLeft),
                                        static_cast<int16_t>(gainRight), static_cast<int16_t>(gainLeft),
                                        static_cast<int16_t>(gainRight), static_cast<int16_t>(gainLeft),
                                        static_cast<int16_t>(gainRight), static_cast<int16_t>(gainLeft));
    const __m128i rounding = _mm_set1_epi32(8192);
    for (; i + 4 <= frames; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(samples + 2 * i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i low = _mm_mullo_epi16(v, gains);
        const __m128i high = _mm_mulhi_epi16(v, gains);
        const __m128i first = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), rounding), 14);
        const __m128i second = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(low, high), rounding), 14);
        _mm_storeu_si128(at, _mm_packs_epi32(first, second));
    }
#endif
    for (; i < frames; ++i) {
        const int32_t l = (samples[2 * i] * gainLeft + 8192) >> 14;
        const int32_t r = (samples[2 * i + 1] * gainRight + 8192) >> 14;
        samples[2 * i] = static_cast<int16_t>(std::clamp(l, -32768, 32767));
        samples[2 * i + 1] = static_cast<int16_t>(std::clamp(r, -32768, 32767));
    }
}

// Each mono sample becomes `Up` stereo frames with left = right.
template <int Up>
inline void MonoToStereo(const int16_t* in, int16_t* out, int32_t samples) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= samples; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i pairsLow = _mm_unpacklo_epi16(v, v);  // s0 s0 s1 s1 s2 s2 s3 s3
        const __m128i pairsHigh = _mm_unpackhi_epi16(v, v); // s4 s4 ... s7 s7
        __m128i* target = reinterpret_cast<__m128i*>(out + i * 2 * Up);
        if constexpr (Up == 1) {
            _mm_storeu_si128(target, pairsLow);
            _mm_storeu_si128(target + 1, pairsHigh);
        } else if constexpr (Up == 2) {
            _mm_storeu_si128(target, _mm_unpacklo_epi32(pairsLow, pairsLow));
            _mm_storeu_si128(target + 1, _mm_unpackhi_epi32(pairsLow, pairsLow));
            _mm_storeu_si128(target + 2, _mm_unpacklo_epi32(pairsHigh, pairsHigh));
            _mm_storeu_si128(target + 3, _mm_unpackhi_epi32(pairsHigh, pairsHigh));
        } else {
            const __m128i quads[4] = {
                _mm_unpacklo_epi32(pairsLow, pairsLow), _mm_unpackhi_epi32(pairsLow, pairsLow),
                _mm_unpacklo_epi32(pairsHigh, pairsHigh), _mm_unpackhi_epi32(pairsHigh, pairsHigh)};
            for (int q = 0; q < 4; ++q) {
                _mm_storeu_si128(target + q * 2, _mm_unpacklo_epi64(quads[q], quads[q]));
                _mm_storeu_si128(target + q * 2 + 1, _mm_unpackhi_epi64(quads[q], quads[q]));
            }
        }
    }
#endif
    for (; i < samples; ++i) {
        for (int k = 0; k < 2 * Up; ++k) {
            out[i * 2 * Up + k] = in[i];
        }
    }
}

} // namespace Kiln::PcmKernels
