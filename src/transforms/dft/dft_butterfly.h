// Vector forms of the odd-length pair butterfly shared by the direct DFT and the generic-radix
// kernels. Each lane computes exactly the scalar sequence of one output (or one column): the
// same products, rounded separately, added in the same order, so the vector paths give the
// scalar results bit for bit.
//
// Pair records, per pair j = 1 .. h (index j - 1): s.re, s.im, d.re, d.im with s = y_j + y_(n-j)
// and d = y_j - y_(n-j). Table: n pairs (cos 2πq/n, -sin 2πq/n).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace qrxs::dft_bf {

// Orders of the cosine and sine sums over j = 1 .. h:
//   TwoSums   odd j into a sum started from y_0 (0 for the sine sum), even j into a second
//             from 0, taken in pairs; the two join after the last pair and an odd last term is
//             added after that
//   Ascending one sum in ascending j started from y_0 (0 for the sine sum)
//   HeadLast  the cosine terms in ascending j from 0 and y_0 added last; sine sum ascending
enum class Order { TwoSums, Ascending, HeadLast };

// Outputs k = 1 .. h, eight (single) or four (double) per step, one k per lane; the angle
// index j·k mod n of each lane is carried by additions. store(k, Ar, Ai, Br, Bi) receives the
// cosine sums A and the sine sums B of output k.
template <Order O, class Store>
inline void pair_sums(const float* rec, float y0r, float y0i, int n, int h, const float* tab, Store store) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i nm1 = _mm256_set1_epi32(n - 1), nv = _mm256_set1_epi32(n);
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const double* pairs = reinterpret_cast<const double*>(tab);
    static constexpr int kOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    const int hp = O == Order::TwoSums ? h & ~1 : h;
    for (int k0 = 1; k0 <= h; k0 += 8) {
        const __m256i kv = _mm256_add_epi32(_mm256_set1_epi32(k0), lane);
        __m256i m = kv;
        __m256 ar = _mm256_set1_ps(y0r), ai = _mm256_set1_ps(y0i);
        __m256 br = _mm256_setzero_ps(), bi = _mm256_setzero_ps();
        __m256 ar2 = br, ai2 = br, br2 = br, bi2 = br;
        // The (cos, -sin) pairs of the lanes are gathered as 64-bit units, four at a time, and
        // split by shuffles: the accumulators then hold the outputs in the lane order kOrder.
        auto term = [&](int j, __m256& tcr, __m256& tci, __m256& tsr, __m256& tsi) {
            const __m256d lo = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), pairs, _mm256_castsi256_si128(m), all, 8);
            const __m256d hi = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), pairs, _mm256_extracti128_si256(m, 1), all, 8);
            const __m256 c = _mm256_shuffle_ps(_mm256_castpd_ps(lo), _mm256_castpd_ps(hi), 0x88);
            const __m256 s = _mm256_shuffle_ps(_mm256_castpd_ps(lo), _mm256_castpd_ps(hi), 0xdd);
            const float* r = rec + 4 * (j - 1);
            tcr = _mm256_mul_ps(c, _mm256_set1_ps(r[0]));
            tci = _mm256_mul_ps(c, _mm256_set1_ps(r[1]));
            tsr = _mm256_mul_ps(s, _mm256_set1_ps(r[2]));
            tsi = _mm256_mul_ps(s, _mm256_set1_ps(r[3]));
            m = _mm256_add_epi32(m, kv);
            m = _mm256_sub_epi32(m, _mm256_and_si256(_mm256_cmpgt_epi32(m, nm1), nv));
        };
        for (int j = 1; j <= hp; ++j) {
            __m256 tcr, tci, tsr, tsi;
            term(j, tcr, tci, tsr, tsi);
            if (O == Order::TwoSums && (j & 1) == 0) {
                ar2 = _mm256_add_ps(ar2, tcr);
                ai2 = _mm256_add_ps(ai2, tci);
                br2 = _mm256_add_ps(br2, tsr);
                bi2 = _mm256_add_ps(bi2, tsi);
            } else {
                ar = _mm256_add_ps(ar, tcr);
                ai = _mm256_add_ps(ai, tci);
                br = _mm256_add_ps(br, tsr);
                bi = _mm256_add_ps(bi, tsi);
            }
        }
        if (O == Order::TwoSums) {
            if (h >= 2) {
                ar = _mm256_add_ps(ar, ar2);
                ai = _mm256_add_ps(ai, ai2);
                br = _mm256_add_ps(br, br2);
                bi = _mm256_add_ps(bi, bi2);
            }
            if (h & 1) {
                __m256 tcr, tci, tsr, tsi;
                term(h, tcr, tci, tsr, tsi);
                ar = _mm256_add_ps(ar, tcr);
                ai = _mm256_add_ps(ai, tci);
                br = _mm256_add_ps(br, tsr);
                bi = _mm256_add_ps(bi, tsi);
            }
        }
        alignas(32) float o[4][8];
        _mm256_store_ps(o[0], ar);
        _mm256_store_ps(o[1], ai);
        _mm256_store_ps(o[2], br);
        _mm256_store_ps(o[3], bi);
        for (int l = 0; l < 8; ++l)
            if (k0 + kOrder[l] <= h) store(k0 + kOrder[l], o[0][l], o[1][l], o[2][l], o[3][l]);
    }
}

template <Order O, class Store>
inline void pair_sums(const double* rec, double y0r, double y0i, int n, int h, const double* tab, Store store) {
    static_assert(O != Order::TwoSums, "the double-precision pair sums are ascending");
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i nm1 = _mm_set1_epi32(n - 1), nv = _mm_set1_epi32(n);
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    for (int k0 = 1; k0 <= h; k0 += 4) {
        const __m128i kv = _mm_add_epi32(_mm_set1_epi32(k0), lane);
        __m128i m = kv;
        __m256d ar = _mm256_set1_pd(y0r), ai = _mm256_set1_pd(y0i);
        __m256d br = _mm256_setzero_pd(), bi = _mm256_setzero_pd();
        for (int j = 1; j <= h; ++j) {
            const __m128i m2 = _mm_slli_epi32(m, 1);
            const __m256d c = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), tab, m2, all, 8);
            const __m256d s = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), tab + 1, m2, all, 8);
            const double* r = rec + 4 * (j - 1);
            ar = _mm256_add_pd(ar, _mm256_mul_pd(c, _mm256_set1_pd(r[0])));
            ai = _mm256_add_pd(ai, _mm256_mul_pd(c, _mm256_set1_pd(r[1])));
            br = _mm256_add_pd(br, _mm256_mul_pd(s, _mm256_set1_pd(r[2])));
            bi = _mm256_add_pd(bi, _mm256_mul_pd(s, _mm256_set1_pd(r[3])));
            m = _mm_add_epi32(m, kv);
            m = _mm_sub_epi32(m, _mm_and_si128(_mm_cmpgt_epi32(m, nm1), nv));
        }
        alignas(32) double o[4][4];
        _mm256_store_pd(o[0], ar);
        _mm256_store_pd(o[1], ai);
        _mm256_store_pd(o[2], br);
        _mm256_store_pd(o[3], bi);
        for (int l = 0; l < 4 && k0 + l <= h; ++l) store(k0 + l, o[0][l], o[1][l], o[2][l], o[3][l]);
    }
}

}  // namespace qrxs::dft_bf
