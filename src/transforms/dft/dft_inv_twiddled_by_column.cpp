// Inverse twiddled passes of radices 3, 4 and 7. Over several blocks of a Block layout they go
// column group by column group: the twiddles of a group are the same in every block, so they are
// loaded once and held in registers while the group is taken through all blocks. Other block
// passes of radices 3 and 4 take two layout groups per loop turn. Each butterfly is the
// half-split step of the general pass, operation for operation, so the results are the same
// bits; every other case goes through the general pass.
#include "transforms/dft/dft_inv.h"

namespace qrxs {
namespace dft_inv_detail {
namespace {

template <class T, int R>
inline __attribute__((always_inline)) void hs_step_held(const T* src, T* dst, std::ptrdiff_t row,
                                                        const typename Simd<T>::V* c,
                                                        const typename Simd<T>::V* n) {
    using V = typename Simd<T>::V;
    V x[R], y[R];
    x[0] = loadv(src);
#pragma GCC unroll 16
    for (int m = 1; m < R; ++m) x[m] = HsF::conj_twiddle(loadv(src + m * row), c[m - 1], n[m - 1]);
    bfly_il<HsF, T, R>(x, y);
#pragma GCC unroll 16
    for (int k = 0; k < R; ++k) storev(dst + k * row, y[k]);
}

// The double-precision radix-4 steps of hs_step_held in a software pipeline, as in the forward
// passes (dft_fwd_by_column.h): rows 1-3 of the next step are loaded and multiplied before this
// step's butterfly, whose products by ±i are one sign flip of the swapped difference's high half
// and a plain difference and sum (the roundings of the ±1 multiply-adds of bfly_il; without
// their two constants the pipelined loop does not spill). hi is the mask of conj_twiddle.
// (Inverse N = 384 1-6 %, 768 4 % faster.)
// One step: next(x1, x2, x3) loads the next step's rows between the sums and the stores.
template <class Next>
inline __attribute__((always_inline)) void bf4_hs_step(double* dst, std::ptrdiff_t row, __m256d x0, __m256d& x1,
                                                       __m256d& x2, __m256d& x3, __m256d hi, const Next& next) {
    const __m256d p = vadd(x0, x2), q = vsub(x0, x2), u = vadd(x1, x3);
    const __m256d e = _mm256_xor_pd(HsF::swap(vsub(x1, x3)), hi);
    next(x1, x2, x3);
    storev(dst, vadd(p, u));
    storev(dst + row, vsub(q, e));
    storev(dst + 2 * row, vsub(p, u));
    storev(dst + 3 * row, vadd(q, e));
}
// n blocks size apart, the layout group's twiddles held.
inline __attribute__((always_inline)) void bf4_hs_blocks_pipelined(const double* src, double* dst, std::ptrdiff_t row,
                                                                   std::ptrdiff_t size, int n, const __m256d* c,
                                                                   const __m256d* w) {
    const __m256d hi = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, INT64_MIN, INT64_MIN));
    if (n < 1) return;
    const auto rows = [&](const double* s, __m256d& x1, __m256d& x2, __m256d& x3) __attribute__((always_inline)) {
        x1 = HsF::conj_twiddle(loadv(s + row), c[0], w[0]);
        x2 = HsF::conj_twiddle(loadv(s + 2 * row), c[1], w[1]);
        x3 = HsF::conj_twiddle(loadv(s + 3 * row), c[2], w[2]);
    };
    __m256d x1, x2, x3;
    rows(src, x1, x2, x3);
    for (int b = 1; b < n; ++b, src += size, dst += size)
        bf4_hs_step(dst, row, loadv(src), x1, x2, x3, hi,
                    [&](__m256d& r1, __m256d& r2, __m256d& r3)
                        __attribute__((always_inline)) { rows(src + size, r1, r2, r3); });
    bf4_hs_step(dst, row, loadv(src), x1, x2, x3, hi, [](__m256d&, __m256d&, __m256d&) {});
}
// One block along its layout groups, each group's twiddles loaded with its rows.
inline __attribute__((always_inline)) void bf4_hs_block_pipelined(const double* src, double* dst, int count,
                                                                  const double* t) {
    const __m256d hi = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, INT64_MIN, INT64_MIN));
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(count);
    const auto both = [](const double* a) __attribute__((always_inline)) {
        return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(a));
    };
    const auto rows = [&](const double* s, __m256d& x1, __m256d& x2, __m256d& x3) __attribute__((always_inline)) {
        x1 = HsF::conj_twiddle(loadv(s + row), both(t), both(t + 2));
        x2 = HsF::conj_twiddle(loadv(s + 2 * row), both(t + 4), both(t + 6));
        x3 = HsF::conj_twiddle(loadv(s + 3 * row), both(t + 8), both(t + 10));
    };
    __m256d x1, x2, x3;
    rows(src, x1, x2, x3);
    for (const double* e = src + row - 4; src < e; src += 4, dst += 4) {
        t += 12;
        bf4_hs_step(dst, row, loadv(src), x1, x2, x3, hi,
                    [&](__m256d& r1, __m256d& r2, __m256d& r3)
                        __attribute__((always_inline)) { rows(src + 4, r1, r2, r3); });
    }
    bf4_hs_step(dst, row, loadv(src), x1, x2, x3, hi, [](__m256d&, __m256d&, __m256d&) {});
}

// Groups = 2 takes two layout groups per block visit (one cache line in double precision), the
// twiddles of both held; an odd last group, and every group when Groups = 1, goes alone. (The
// double radix 3 in the forward passes' pipeline over the blocks, rows 1 and 2 of the next block
// loaded once the sum and difference are formed: inverse N = 2016 0-2.7 % faster, but 288, 720
// and 1008 about 1 % slower over paired runs on Zen 3.)
template <class T, int R, int Groups>
void hs_blocks_by_column(const T* in, T* out, int count, int nB, const T* tw) {
    using V = typename Simd<T>::V;
    constexpr int B = block_size<T>();
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(count), size = R * row;
    int j = 0;
    if constexpr (Groups == 2) {
        for (; j + 2 * B <= count; j += 2 * B) {
            V c[R - 1], n[R - 1], c2[R - 1], n2[R - 1];
#pragma GCC unroll 16
            for (int m = 1; m < R; ++m) {
                tw_form<HsF, T>(tw, R, count, m, j, c[m - 1], n[m - 1]);
                tw_form<HsF, T>(tw, R, count, m, j + B, c2[m - 1], n2[m - 1]);
            }
            const T* src = in + 2 * std::ptrdiff_t(j);
            T* dst = out + 2 * std::ptrdiff_t(j);
            for (int b = 0; b < nB; ++b, src += size, dst += size) {
                hs_step_held<T, R>(src, dst, row, c, n);
                hs_step_held<T, R>(src + 2 * B, dst + 2 * B, row, c2, n2);
            }
        }
    }
    for (; j < count; j += B) {
        V c[R - 1], n[R - 1];
#pragma GCC unroll 16
        for (int m = 1; m < R; ++m) tw_form<HsF, T>(tw, R, count, m, j, c[m - 1], n[m - 1]);
        const T* src = in + 2 * std::ptrdiff_t(j);
        T* dst = out + 2 * std::ptrdiff_t(j);
        if constexpr (R == 4 && sizeof(T) == 8)
            bf4_hs_blocks_pipelined(src, dst, row, size, nB, c, n);
        else
            for (int b = 0; b < nB; ++b, src += size, dst += size) hs_step_held<T, R>(src, dst, row, c, n);
    }
}

// Blocks of a Block layout in half-split steps of two layout groups at a time: two independent
// butterflies to interleave, all loads before the stores (in place allowed), one loop turn for
// both; the last group of an odd number alone. ToInter stores interleaved pairs.
template <class T, int R, bool ToInter = false>
void hs_blocks_pairs(const T* in, T* out, int count, int nB, const T* tw) {
    using V = typename Simd<T>::V;
    constexpr int B = block_size<T>();
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(count), size = R * row;
    if constexpr (R == 3 && sizeof(T) == 8 && ToInter) {
        // The double radix-3 last pass: one layout group a loop turn in a software pipeline, rows
        // 1 and 2 of the next group loaded and multiplied once this butterfly's sum and
        // difference are formed, as in the forward pass.
        if (nB == 1 && count >= B) {
            const auto rows = [&](const T* s, std::ptrdiff_t j, V* x) __attribute__((always_inline)) {
#pragma GCC unroll 4
                for (int m = 1; m < R; ++m) {
                    V c, n;
                    tw_form<HsF, T>(tw, R, count, m, j, c, n);
                    x[m] = HsF::conj_twiddle(loadv(s + m * row), c, n);
                }
            };
            const auto put = [&](T* d, const V* y) __attribute__((always_inline)) {
#pragma GCC unroll 4
                for (int k = 0; k < R; ++k) storev(d + k * row, hs_to_inter(y[k]));
            };
            const T* src = in;
            T* dst = out;
            V x[R], y[R];
            rows(src, 0, x);
            std::ptrdiff_t j = 0;
            for (; j + B < count; j += B, src += 2 * B, dst += 2 * B) {
                x[0] = loadv(src);
                bfly_il<HsF, T, R>(x, y, [&]() __attribute__((always_inline)) { rows(src + 2 * B, j + B, x); });
                put(dst, y);
            }
            x[0] = loadv(src);
            bfly_il<HsF, T, R>(x, y);
            put(dst, y);
            return;
        }
    }
    for (int b = 0; b < nB; ++b) {
        const T* blk = in + b * size;
        T* o = out + b * size;
        int j = 0;
        for (; j + 2 * B <= count; j += 2 * B) {
            const T* src = blk + 2 * std::ptrdiff_t(j);
            V x[R], y[R], u[R], v[R];
            x[0] = loadv(src);
            u[0] = loadv(src + 2 * B);
#pragma GCC unroll 16
            for (int m = 1; m < R; ++m) {
                V c, n, c2, n2;
                tw_form<HsF, T>(tw, R, count, m, j, c, n);
                tw_form<HsF, T>(tw, R, count, m, j + B, c2, n2);
                x[m] = HsF::conj_twiddle(loadv(src + m * row), c, n);
                u[m] = HsF::conj_twiddle(loadv(src + 2 * B + m * row), c2, n2);
            }
            bfly_il<HsF, T, R>(x, y);
            bfly_il<HsF, T, R>(u, v);
            T* dst = o + 2 * std::ptrdiff_t(j);
#pragma GCC unroll 16
            for (int k = 0; k < R; ++k) {
                if constexpr (ToInter) {
                    storev(dst + k * row, hs_to_inter(y[k]));
                    storev(dst + 2 * B + k * row, hs_to_inter(v[k]));
                } else {
                    storev(dst + k * row, y[k]);
                    storev(dst + 2 * B + k * row, v[k]);
                }
            }
        }
        if (j < count) form_step<HsF, T, R, ToInter>(blk, o, count, tw, j);
    }
}

template <class T, int R>
void twiddled_by_column(const T* in, T* out, int count, int nBlocks, const T* tw) {
    // While the blocks fit the first-level data cache (see the forward passes); radix 7 holds
    // twelve twiddle vectors, which pays from five blocks on. Two groups per visit pay for the
    // double-precision radix 3 only (the others run out of registers for the held twiddles; the
    // double-precision radix 4 in split form, as tried for the forward pass, was no faster).
    // Other block passes of radix 3 and 4, the last one to interleaved pairs too, go two layout
    // groups per loop turn (radix 7 would run out of registers); the double-precision radix 4
    // with rows longer than 768 bytes goes by column from five blocks on, block by block in a
    // software pipeline otherwise (from five blocks on for every row length, as the forward
    // passes: inverse N = 384 1-2 % slower, 768 to 2016 the same).
    constexpr bool pipe4 = R == 4 && sizeof(T) == 8;
    const bool longRows = count * std::int64_t(2 * sizeof(T)) > 768;
    if (nBlocks >= (R == 7 || (pipe4 && longRows) ? 5 : 2) && count > 0 && blocked<T>(count) &&
        std::int64_t(R) * count * nBlocks * std::int64_t(2 * sizeof(T)) <= 32768) {
        hs_blocks_by_column<T, R, R == 3 && sizeof(T) == 8 ? 2 : 1>(in, out, count, nBlocks, tw);
    } else if (pipe4 && nBlocks >= 1 && count > 0 && blocked<T>(count)) {
        if constexpr (pipe4)
            for (int b = 0; b < nBlocks; ++b) {
                const std::ptrdiff_t o = 8 * std::ptrdiff_t(b) * count;
                bf4_hs_block_pipelined(in + o, out + o, count, tw);
            }
    } else if (R != 7 && nBlocks >= 1 && count > 0 && blocked<T>(count))
        hs_blocks_pairs<T, R>(in, out, count, nBlocks, tw);
    else if (R != 7 && nBlocks == 0 && count > 0 && blocked<T>(count))
        hs_blocks_pairs<T, R, true>(in, out, count, 1, tw);
    else
        twiddled<T, R>(in, out, count, nBlocks, tw);
}

}  // namespace
}  // namespace dft_inv_detail

#define QRXS_TWIDDLED(R)                                                                          \
    void ownsDFTInvRadix##R##Twiddled_32fc(const float* in, float* out, int count, int nBlocks,   \
                                           const float* tw) {                                     \
        dft_inv_detail::twiddled_by_column<float, R>(in, out, count, nBlocks, tw);                \
    }                                                                                             \
    void ownsDFTInvRadix##R##Twiddled_64fc(const double* in, double* out, int count, int nBlocks, \
                                           const double* tw) {                                    \
        dft_inv_detail::twiddled_by_column<double, R>(in, out, count, nBlocks, tw);               \
    }
QRXS_TWIDDLED(3)
QRXS_TWIDDLED(4)
QRXS_TWIDDLED(7)
#undef QRXS_TWIDDLED

}  // namespace qrxs
