// Tone: magn * cos(2 pi rFreq n + phase) (complex: magn * e^(j(...))). The accurate method
// runs one double recurrence over the whole vector; the fast one restarts every block from
// exact cosines and fills the block with a many-step recurrence in the output's precision.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "elementary/vecmath.h"
#include "signal/generators.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kInvTwoPi = 0.15915494309189535;

// Outputs from this many bytes go to memory with streaming stores.
constexpr std::size_t kToneStreamFrom = std::size_t(4) << 20;

inline bool streaming(const void* d, std::size_t bytes, std::size_t elem) {
    return (reinterpret_cast<std::uintptr_t>(d) & (elem - 1)) == 0 && simd::detail::stream_worth(bytes, kToneStreamFrom);
}

// ---- the recurrence kernels: z[i] = F z[i - lag] - z[i - 2 lag], product and difference
// each rounded, a whole register of lag values per step ---------------------------------------

// Single precision, lag 8: the 16 values before d are read from the output itself.
void tone_kernel_32f(float* d, std::size_t count, float F, bool stream) {
    std::size_t i = 0;
    if (stream)
        for (; i < count && (reinterpret_cast<std::uintptr_t>(d + i) & 31); ++i) d[i] = F * d[i - 8] - d[i - 16];
    const __m256 f = _mm256_set1_ps(F);
    __m256 a = _mm256_loadu_ps(d + i - 16), b = _mm256_loadu_ps(d + i - 8);
    if (stream) {
        for (; i + 8 <= count; i += 8) {
            const __m256 z = _mm256_sub_ps(_mm256_mul_ps(f, b), a);
            _mm256_stream_ps(d + i, z);
            a = b;
            b = z;
        }
    } else {
        for (; i + 8 <= count; i += 8) {
            const __m256 z = _mm256_sub_ps(_mm256_mul_ps(f, b), a);
            _mm256_storeu_ps(d + i, z);
            a = b;
            b = z;
        }
    }
    if (i < count) {
        alignas(32) float z[8];
        _mm256_store_ps(z, _mm256_sub_ps(_mm256_mul_ps(f, b), a));
        std::copy(z, z + (count - i), d + i);
    }
}

// Double precision, lag 4: the 8 values before d are read from the output itself.
void tone_kernel_64f(double* d, std::size_t count, double F, bool stream) {
    std::size_t i = 0;
    if (stream)
        for (; i < count && (reinterpret_cast<std::uintptr_t>(d + i) & 31); ++i) d[i] = F * d[i - 4] - d[i - 8];
    const __m256d f = _mm256_set1_pd(F);
    __m256d a = _mm256_loadu_pd(d + i - 8), b = _mm256_loadu_pd(d + i - 4);
    if (stream) {
        for (; i + 4 <= count; i += 4) {
            const __m256d z = _mm256_sub_pd(_mm256_mul_pd(f, b), a);
            _mm256_stream_pd(d + i, z);
            a = b;
            b = z;
        }
    } else {
        for (; i + 4 <= count; i += 4) {
            const __m256d z = _mm256_sub_pd(_mm256_mul_pd(f, b), a);
            _mm256_storeu_pd(d + i, z);
            a = b;
            b = z;
        }
    }
    if (i < count) {
        alignas(32) double z[4];
        _mm256_store_pd(z, _mm256_sub_pd(_mm256_mul_pd(f, b), a));
        std::copy(z, z + (count - i), d + i);
    }
}

// 16-bit output: the recurrence runs on single values that start from the 16 seeds, each
// rounded in the caller's rounding mode and saturated to 16 bits.
void tone_kernel_16s(const float* seed, std::int16_t* d, std::size_t count, float F, bool stream) {
    const __m256 f = _mm256_set1_ps(F);
    __m256 a = _mm256_loadu_ps(seed), b = _mm256_loadu_ps(seed + 8);
    auto pack = [](__m256 z) {
        const __m256i i = _mm256_cvtps_epi32(z);
        return _mm_packs_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
    };
    std::size_t i = 0;
    // Streamed stores need a 16-byte boundary; steps off it (an odd address) are stored plainly.
    const bool fast_store = stream && (reinterpret_cast<std::uintptr_t>(d) & 1) == 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 z = _mm256_sub_ps(_mm256_mul_ps(f, b), a);
        const __m128i p = pack(z);
        if (fast_store && (reinterpret_cast<std::uintptr_t>(d + i) & 15) == 0)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), p);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), p);
        a = b;
        b = z;
    }
    if (i < count) {
        alignas(16) std::int16_t z[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(z), pack(_mm256_sub_ps(_mm256_mul_ps(f, b), a)));
        std::copy(z, z + (count - i), d + i);
    }
}

// ---- per type ---------------------------------------------------------------------------

// E the element (part) type, C complex. Values are counted in parts of E.
template <class E, bool C>
struct ToneType {
    using Phase = std::conditional_t<std::is_same_v<E, double>, double, float>;
    static constexpr std::size_t kBlock = sizeof(E) == 8 ? 2048 : 1024;  // elements
    static constexpr std::size_t kSeedValues = sizeof(E) == 8 ? 8 : 16;  // parts
    static constexpr std::size_t kSeeds = kSeedValues / (C ? 2 : 1);      // elements
    static constexpr int kLagSteps = int(kSeedValues / 2 / (C ? 2 : 1));  // F = 2 cos(lag w)

    // [x0, x1, w, 0] to their cosines (and sines for complex types), at the type's level.
    static void source(double* a, double* sn) {
        if constexpr (C) {
            double src[4] = {a[0], a[1], a[2], a[3]};
            if constexpr (std::is_same_v<E, std::int16_t>) ownsVecSinCos_64f_Fast(src, sn, a, 4);
            else if constexpr (std::is_same_v<E, float>) ownsVecSinCos_64f_Std(src, sn, a, 4);
            else ownsVecSinCos_64f_High(src, sn, a, 4);
        } else {
            if constexpr (std::is_same_v<E, std::int16_t>) ownsVecCos_64f_Fast(a, a, 4);
            else if constexpr (std::is_same_v<E, float>) ownsVecCos_64f_Std(a, a, 4);
            else ownsVecCos_64f_High(a, a, 4);
        }
    }

    // A double value of the accurate method or a seed, to the element type.
    static E put(double y) {
        if constexpr (std::is_same_v<E, std::int16_t>) return E(std::uint16_t(std::int32_t(y)));
        else return E(y);
    }

    static double factor(double c) {
        if (kLagSteps == 2) return std::fma(c, c, -2.0);
        const double c2 = c * c;
        const double f4 = std::fma(c2 - 4.0, c2, 2.0);
        return kLagSteps == 4 ? f4 : std::fma(f4, f4, -2.0);
    }
};

// The phase after len elements, reduced to [0, 2 pi); a value that rounds to 2 pi or falls
// below 0 is stored as 0.
template <class P>
P next_phase(double w, int len, double phase) {
    const double x = std::fma(w, double(len), phase);
    const std::int32_t k = std::int32_t(x * kInvTwoPi);
    const double p = std::fma(-double(k), kTwoPi, x);
    const P stored = P(p);
    return (stored < P(0) || double(stored) >= kTwoPi) ? P(0) : stored;
}

template <class E, bool C>
void tone_accurate(E* d, std::size_t n, double M, double w, double phase) {
    using Ty = ToneType<E, C>;
    double a[4] = {phase, w + phase, w, 0.0}, s[4];
    Ty::source(a, s);
    const double c = 2.0 * a[2];
    if constexpr (!C) {
        double y[4] = {M * a[0], M * a[1], 0, 0};
        d[0] = Ty::put(y[0]);
        if (n > 1) d[1] = Ty::put(y[1]);
        if (n > 2) d[2] = Ty::put(y[2] = std::fma(c, y[1], -y[0]));
        if (n > 3) d[3] = Ty::put(y[3] = std::fma(c, y[2], -y[1]));
        // two interleaved chains of step 2w
        const double c2 = std::fma(c, c, -2.0);
        double e0 = y[0], o0 = y[1], e1 = y[2], o1 = y[3];
        std::size_t i = 4;
        for (; i + 2 <= n; i += 2) {
            const double e2 = std::fma(c2, e1, -e0), o2 = std::fma(c2, o1, -o0);
            d[i] = Ty::put(e2);
            d[i + 1] = Ty::put(o2);
            e0 = e1, e1 = e2, o0 = o1, o1 = o2;
        }
        if (i < n) d[i] = Ty::put(std::fma(c2, e1, -e0));
    } else {
        double r0 = M * a[0], r1 = M * a[1], i0 = M * s[0], i1 = M * s[1];
        d[0] = Ty::put(r0), d[1] = Ty::put(i0);
        if (n > 1) d[2] = Ty::put(r1), d[3] = Ty::put(i1);
        for (std::size_t k = 2; k < n; ++k) {
            const double r2 = std::fma(c, r1, -r0), i2 = std::fma(c, i1, -i0);
            d[2 * k] = Ty::put(r2);
            d[2 * k + 1] = Ty::put(i2);
            r0 = r1, r1 = r2, i0 = i1, i1 = i2;
        }
    }
}

template <class E, bool C>
void tone_fast(E* d, std::size_t len, double M, double w, double phase) {
    using Ty = ToneType<E, C>;
    constexpr std::size_t parts = C ? 2 : 1;
    const bool stream = streaming(d, len * parts * sizeof(E), sizeof(E));
    for (std::size_t k = 0; k < len; k += Ty::kBlock) {
        const std::size_t n = std::min(Ty::kBlock, len - k);
        double a[4] = {std::fma(w, double(k), phase), std::fma(w, double(k + 1), phase), w, 0.0}, s[4];
        Ty::source(a, s);
        const double c = 2.0 * a[2];
        E* b = d + k * parts;
        // seeds in double by the single-step recurrence
        double seed[16];
        const std::size_t ns = std::min(Ty::kSeeds, n);
        if constexpr (!C) {
            seed[0] = M * a[0];
            seed[1] = M * a[1];
            for (std::size_t i = 2; i < ns; ++i) seed[i] = std::fma(c, seed[i - 1], -seed[i - 2]);
        } else {
            seed[0] = M * a[0], seed[1] = M * s[0], seed[2] = M * a[1], seed[3] = M * s[1];
            for (std::size_t i = 2; i < ns; ++i) {
                seed[2 * i] = std::fma(c, seed[2 * i - 2], -seed[2 * i - 4]);
                seed[2 * i + 1] = std::fma(c, seed[2 * i - 1], -seed[2 * i - 3]);
            }
        }
        for (std::size_t i = 0; i < ns * parts; ++i) b[i] = Ty::put(seed[i]);
        if (n <= Ty::kSeeds) continue;
        const std::size_t rest = (n - Ty::kSeeds) * parts;
        const double F = Ty::factor(c);
        if constexpr (std::is_same_v<E, double>) {
            tone_kernel_64f(b + Ty::kSeedValues, rest, F, stream);
        } else if constexpr (std::is_same_v<E, float>) {
            tone_kernel_32f(b + Ty::kSeedValues, rest, float(F), stream);
        } else {
            float sf[16];
            for (int i = 0; i < 16; ++i) sf[i] = float(seed[i]);
            tone_kernel_16s(sf, b + Ty::kSeedValues, rest, float(F), stream);
        }
    }
    if (stream) _mm_sfence();
}

template <class E, bool C, class M, class P>
Status tone(E* pDst, int len, M magn, P rFreq, P* pPhase, int hint) {
    using Ty = ToneType<E, C>;
    static_assert(std::is_same_v<P, typename Ty::Phase>);
    if (pPhase == nullptr) return ErrNullPtr;
    if (magn <= M(0)) return qrxsErrToneMagn;
    if (rFreq < P(0) || rFreq >= (C ? P(1) : P(0.5))) return qrxsErrToneFreq;
    const P phase = *pPhase;
    if (phase < P(0) || !(double(phase) < kTwoPi)) return qrxsErrTonePhase;
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;

    const double w = kTwoPi * double(rFreq);
    *pPhase = next_phase<P>(w, len, double(phase));
    if (hint == qrxsAlgHintFast)
        tone_fast<E, C>(pDst, std::size_t(len), double(magn), w, double(phase));
    else
        tone_accurate<E, C>(pDst, std::size_t(len), double(magn), w, double(phase));
    return Success;
}

}  // namespace

Status qrxsTone_16s(qrxs16s* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f* pPhase, qrxsHintCode hint) {
    return tone<std::int16_t, false>(pDst, len, magn, rFreq, pPhase, hint);
}
Status qrxsTone_16sc(qrxs16sc* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f* pPhase, qrxsHintCode hint) {
    return tone<std::int16_t, true>(pDst ? &pDst->re : nullptr, len, magn, rFreq, pPhase, hint);
}
Status qrxsTone_32f(qrxs32f* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f* pPhase, qrxsHintCode hint) {
    return tone<float, false>(pDst, len, magn, rFreq, pPhase, hint);
}
Status qrxsTone_32fc(qrxs32fc* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f* pPhase, qrxsHintCode hint) {
    return tone<float, true>(pDst ? &pDst->re : nullptr, len, magn, rFreq, pPhase, hint);
}
Status qrxsTone_64f(qrxs64f* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f* pPhase, qrxsHintCode hint) {
    return tone<double, false>(pDst, len, magn, rFreq, pPhase, hint);
}
Status qrxsTone_64fc(qrxs64fc* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f* pPhase, qrxsHintCode hint) {
    return tone<double, true>(pDst ? &pDst->re : nullptr, len, magn, rFreq, pPhase, hint);
}

}  // namespace qrxs
