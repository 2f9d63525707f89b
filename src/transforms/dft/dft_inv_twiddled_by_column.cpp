// Inverse twiddled passes of radices 3, 4 and 7. Over several blocks of a Block layout they go
// column group by column group: the twiddles of a group are the same in every block, so they are
// loaded once and held in registers while the group is taken through all blocks. Each butterfly
// is the half-split step of the general pass, operation for operation, so the results are the
// same bits; every other case goes through the general pass.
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

template <class T, int R>
void hs_blocks_by_column(const T* in, T* out, int count, int nB, const T* tw) {
    using V = typename Simd<T>::V;
    constexpr int B = block_size<T>();
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(count), size = R * row;
    for (int j = 0; j < count; j += B) {
        V c[R - 1], n[R - 1];
#pragma GCC unroll 16
        for (int m = 1; m < R; ++m) tw_form<HsF, T>(tw, R, count, m, j, c[m - 1], n[m - 1]);
        const T* src = in + 2 * std::ptrdiff_t(j);
        T* dst = out + 2 * std::ptrdiff_t(j);
        for (int b = 0; b < nB; ++b, src += size, dst += size) hs_step_held<T, R>(src, dst, row, c, n);
    }
}

template <class T, int R>
void twiddled_by_column(const T* in, T* out, int count, int nBlocks, const T* tw) {
    // While the blocks fit the first-level data cache (see the forward passes); radix 7 holds
    // twelve twiddle vectors, which pays from five blocks on.
    if (nBlocks >= (R == 7 ? 5 : 2) && count > 0 && blocked<T>(count) &&
        std::int64_t(R) * count * nBlocks * std::int64_t(2 * sizeof(T)) <= 32768)
        hs_blocks_by_column<T, R>(in, out, count, nBlocks, tw);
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
