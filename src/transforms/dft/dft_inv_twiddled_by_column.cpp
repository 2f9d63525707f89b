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

// Groups = 2 takes two layout groups per block visit (one cache line in double precision), the
// twiddles of both held; an odd last group, and every group when Groups = 1, goes alone.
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
    // groups per loop turn (radix 7 would run out of registers).
    if (nBlocks >= (R == 7 ? 5 : 2) && count > 0 && blocked<T>(count) &&
        std::int64_t(R) * count * nBlocks * std::int64_t(2 * sizeof(T)) <= 32768)
        hs_blocks_by_column<T, R, R == 3 && sizeof(T) == 8 ? 2 : 1>(in, out, count, nBlocks, tw);
    else if (R != 7 && nBlocks >= 1 && count > 0 && blocked<T>(count))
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
