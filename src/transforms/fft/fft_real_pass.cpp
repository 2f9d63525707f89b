// Real FFT: the forward post-processing and inverse pre-processing passes.
//
// Each step takes the pairs k .. k+2P-1 from the low end and their mirrors h-k-2P+1 .. h-k from
// the high end (P pairs per register: 4 single, 2 double), so one step is 8 + 8 pairs in single
// precision and 4 + 4 in double. Pairs stay interleaved in the registers; the mirrors are
// reversed after loading so that lane j holds the partner of lane j of the low-end register.
//
// The stores of a step are made after the loads of the next one. With input and output in the
// same vector one element apart (a Pack spectrum read or written in place), the only position a
// step overwrites before a later step reads it is the neighbour of the next step's block, and
// that has been loaded by then.
#include <immintrin.h>

#include "transforms/fft/fft_real.h"

namespace qrxs {

namespace {

#define QRXS_RFFT_INLINE inline __attribute__((always_inline))

// Interleaved complex pairs in one 256-bit register.
struct PairsF {
    using T = float;
    using R = __m256;
    static constexpr int P = 4;
    QRXS_RFFT_INLINE static R load(const float* p) { return _mm256_loadu_ps(p); }
    QRXS_RFFT_INLINE static void store(float* p, R v) { _mm256_storeu_ps(p, v); }
    QRXS_RFFT_INLINE static R add(R a, R b) { return _mm256_add_ps(a, b); }
    QRXS_RFFT_INLINE static R sub(R a, R b) { return _mm256_sub_ps(a, b); }
    QRXS_RFFT_INLINE static R mul(R a, R b) { return _mm256_mul_ps(a, b); }
    QRXS_RFFT_INLINE static R set1(float v) { return _mm256_set1_ps(v); }
    // a*b + c in real lanes, a*b - c in imaginary lanes, and the reverse.
    QRXS_RFFT_INLINE static R fmsubadd(R a, R b, R c) { return _mm256_fmsubadd_ps(a, b, c); }
    QRXS_RFFT_INLINE static R fmaddsub(R a, R b, R c) { return _mm256_fmaddsub_ps(a, b, c); }
    QRXS_RFFT_INLINE static R conj(R a) { return _mm256_xor_ps(a, _mm256_setr_ps(0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f)); }
    QRXS_RFFT_INLINE static R swap_ri(R a) { return _mm256_permute_ps(a, 0xB1); }
    QRXS_RFFT_INLINE static R reverse(R a) { return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(a), 0x1B)); }
    QRXS_RFFT_INLINE static R dup_re(R a) { return _mm256_moveldup_ps(a); }
    QRXS_RFFT_INLINE static R dup_im(R a) { return _mm256_movehdup_ps(a); }
    // Table entries of P consecutive k from storage order to interleaved natural order.
    QRXS_RFFT_INLINE static R table_pairs(const float* p) { return _mm256_permute_ps(_mm256_loadu_ps(p), 0x4E); }
    // The real parts and the imaginary parts of one stored group of P entries, each duplicated
    // into both lanes of its pair.
    QRXS_RFFT_INLINE static void table_dup(const float* p, R& re, R& im) {
        const R t = table_pairs(p);
        re = dup_re(t);
        im = dup_im(t);
    }
};

struct PairsD {
    using T = double;
    using R = __m256d;
    static constexpr int P = 2;
    QRXS_RFFT_INLINE static R load(const double* p) { return _mm256_loadu_pd(p); }
    QRXS_RFFT_INLINE static void store(double* p, R v) { _mm256_storeu_pd(p, v); }
    QRXS_RFFT_INLINE static R add(R a, R b) { return _mm256_add_pd(a, b); }
    QRXS_RFFT_INLINE static R sub(R a, R b) { return _mm256_sub_pd(a, b); }
    QRXS_RFFT_INLINE static R mul(R a, R b) { return _mm256_mul_pd(a, b); }
    QRXS_RFFT_INLINE static R set1(double v) { return _mm256_set1_pd(v); }
    QRXS_RFFT_INLINE static R fmsubadd(R a, R b, R c) { return _mm256_fmsubadd_pd(a, b, c); }
    QRXS_RFFT_INLINE static R fmaddsub(R a, R b, R c) { return _mm256_fmaddsub_pd(a, b, c); }
    QRXS_RFFT_INLINE static R conj(R a) { return _mm256_xor_pd(a, _mm256_setr_pd(0.0, -0.0, 0.0, -0.0)); }
    QRXS_RFFT_INLINE static R swap_ri(R a) { return _mm256_permute_pd(a, 0x5); }
    QRXS_RFFT_INLINE static R reverse(R a) { return _mm256_permute4x64_pd(a, 0x4E); }
    QRXS_RFFT_INLINE static R dup_re(R a) { return _mm256_movedup_pd(a); }
    QRXS_RFFT_INLINE static R dup_im(R a) { return _mm256_permute_pd(a, 0xF); }
    // A block (re k, re k+1, im k, im k+1) into (re k, im k, re k+1, im k+1).
    QRXS_RFFT_INLINE static R table_pairs(const double* p) { return _mm256_permute4x64_pd(_mm256_loadu_pd(p), 0xD8); }
    QRXS_RFFT_INLINE static void table_dup(const double* p, R& re, R& im) {
        const R t = _mm256_loadu_pd(p);
        re = _mm256_permute4x64_pd(t, 0x50);
        im = _mm256_permute4x64_pd(t, 0xFA);
    }
};

// Fine part length of the two-level tables.
template <class V>
constexpr int fine_len() { return sizeof(typename V::T) == 4 ? 1024 : 512; }

// The roots of one register's P indices: one-level, straight from the table; two-level, the fine
// entries times the block's coarse root c = (cr, ci).
template <class V, bool TwoLevel>
QRXS_RFFT_INLINE void roots(const typename V::T* p, typename V::R cr, typename V::R ci, typename V::R& a,
                            typename V::R& b) {
    if constexpr (!TwoLevel) {
        V::table_dup(p, a, b);
    } else {
        const auto f = V::table_pairs(p);
        const auto w = V::fmaddsub(f, cr, V::mul(V::swap_ri(f), ci));  // f * c
        a = V::dup_re(w);
        b = V::dup_im(w);
    }
}

// One step's results, stored once the next step has loaded its inputs.
template <class V>
struct Pending {
    typename V::R lo[2], hi[2];  // outputs at the low-end pairs, at the mirrors (memory order)
    typename V::T *loAt, *hiAt;
    QRXS_RFFT_INLINE void store() const {
        V::store(loAt, lo[0]);
        V::store(loAt + 2 * V::P, lo[1]);
        V::store(hiAt + 2 * V::P, hi[0]);
        V::store(hiAt, hi[1]);
    }
};

// The pass over pairs 1..h-1: Inv selects the inverse pre-processing, TwoLevel the table form.
// in1 and out1 address pair 1 of the input and of the output.
template <class V, bool Inv, bool TwoLevel>
void real_pass(const typename V::T* in1, typename V::T* out1, int h, const typename V::T* table) {
    using T = typename V::T;
    using R = typename V::R;
    constexpr int P = V::P;
    constexpr int F = fine_len<V>();
    const int64_t quarter = h / 2;  // k runs 1 .. h/2
    const int64_t block = TwoLevel ? F : quarter;
    const T* coarse = table + 2 * F;
    const R half = V::set1(T(0.5));
    Pending<V> pend{};
    bool have = false;
    for (int64_t k0 = 1; k0 <= quarter; k0 += block) {
        R cr = V::set1(T(1)), ci = V::set1(T(0));
        if constexpr (TwoLevel) {
            const int64_t j = (k0 - 1) / F;
            cr = V::set1(coarse[2 * j]);
            ci = V::set1(coarse[2 * j + 1]);
        }
        for (int64_t kk = 0; kk < block; kk += 2 * P) {
            const int64_t k = k0 + kk;
            const T* lo = in1 + 2 * (k - 1);
            const T* hi = in1 + 2 * (h - k - 2 * P);
            R f[2], b[2];
            f[0] = V::load(lo);
            f[1] = V::load(lo + 2 * P);
            b[0] = V::reverse(V::load(hi + 2 * P));
            b[1] = V::reverse(V::load(hi));
            if (have) pend.store();
            Pending<V> cur;
            cur.loAt = out1 + 2 * (k - 1);
            cur.hiAt = out1 + 2 * (h - k - 2 * P);
#pragma GCC unroll 2
            for (int v = 0; v < 2; ++v) {
                R a, c;
                roots<V, TwoLevel>(table + 2 * kk + 2 * P * v, cr, ci, a, c);
                const R cb = V::conj(b[v]);
                R x, y;
                if constexpr (!Inv) {
                    if constexpr (!TwoLevel) {
                        // P = -i t D with D = F - conj(B); X[k] = conj(B) + P, X[h-k] = conj(F - P).
                        const R d = V::sub(f[v], cb);
                        const R p = V::fmsubadd(c, d, V::mul(a, V::swap_ri(d)));
                        x = V::add(cb, p);
                        y = V::conj(V::sub(f[v], p));
                    } else {
                        // E, D halved; Q = -i w D; X[k] = E + Q, X[h-k] = conj(E - Q).
                        const R e = V::mul(half, V::add(f[v], cb));
                        const R d = V::mul(half, V::sub(f[v], cb));
                        const R q = V::fmsubadd(c, d, V::mul(a, V::swap_ri(d)));
                        x = V::add(e, q);
                        y = V::conj(V::sub(e, q));
                    }
                } else {
                    // S = F + conj(B), D = F - conj(B), Q = i conj(w) D; S + Q and conj(S - Q).
                    const R s = V::add(f[v], cb);
                    const R d = V::sub(f[v], cb);
                    const R q = V::fmaddsub(c, d, V::mul(a, V::swap_ri(d)));
                    x = V::add(s, q);
                    y = V::conj(V::sub(s, q));
                }
                cur.lo[v] = x;
                cur.hi[v] = V::reverse(y);
            }
            pend = cur;
            have = true;
        }
    }
    if (have) pend.store();
}

template <class V, bool Inv>
void real_pass_any(const typename V::T* in1, typename V::T* out1, int h, const typename V::T* table) {
    if (2 * int64_t(h) >= (int64_t(1) << kFFTRealTwoLevelOrder)) real_pass<V, Inv, true>(in1, out1, h, table);
    else real_pass<V, Inv, false>(in1, out1, h, table);
}

}  // namespace

void ownsFFTRealPostFwdAt_32f(const float* in1, float* out1, int h, const float* table) {
    real_pass_any<PairsF, false>(in1, out1, h, table);
}
void ownsFFTRealPostFwdAt_64f(const double* in1, double* out1, int h, const double* table) {
    real_pass_any<PairsD, false>(in1, out1, h, table);
}
void ownsFFTRealPreInvAt_32f(const float* in1, float* out1, int h, const float* table) {
    real_pass_any<PairsF, true>(in1, out1, h, table);
}
void ownsFFTRealPreInvAt_64f(const double* in1, double* out1, int h, const double* table) {
    real_pass_any<PairsD, true>(in1, out1, h, table);
}

void ownsFFTRealPostFwd_32f(float* data, int h, const float* table) {
    ownsFFTRealPostFwdAt_32f(data + 2, data + 2, h, table);
}
void ownsFFTRealPostFwd_64f(double* data, int h, const double* table) {
    ownsFFTRealPostFwdAt_64f(data + 2, data + 2, h, table);
}
void ownsFFTRealPreInv_32f(const float* src, float* dst, int h, const float* table) {
    ownsFFTRealPreInvAt_32f(src + 2, dst + 2, h, table);
}
void ownsFFTRealPreInv_64f(const double* src, double* dst, int h, const double* table) {
    ownsFFTRealPreInvAt_64f(src + 2, dst + 2, h, table);
}

}  // namespace qrxs
