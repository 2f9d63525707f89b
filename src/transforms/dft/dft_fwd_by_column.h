// Twiddled passes over several blocks of a Block layout with short rows, column group by column
// group: the twiddles of a group are the same in every block, so they are loaded once and held
// in registers while the group is taken through the blocks, and the loop over the blocks runs
// longer than the short column loop of one block. Every butterfly is the half-split step of the
// general loop, with the same operations in the same order, so the results are the same bits.
#pragma once

#include "transforms/dft/dft_fwd_engine.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs::dftfwd {

// One half-split step: rows at src + j·row, outputs to dst + q·row (element offsets).
template <class Bf, class V, class T>
inline __attribute__((always_inline)) void hs_step_held(const T* src, T* dst, std::ptrdiff_t row, const V* wre,
                                                        const V* wim) {
    constexpr int R = Bf::R;
    V x[R], y[R];
    x[0] = load_il(src);
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) x[j] = twiddle_hs(load_il(src + j * row), wre[j - 1], wim[j - 1]);
    Bf::template run_il<HsForm, V>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) store_il(dst + q * row, y[q]);
}

// Blocks taken column group by column group, in runs of blocks that fit the first-level data
// cache: beyond, coming back for the next group of a cache line would find it evicted.
constexpr std::int64_t kByColumnBytes = 16384;

template <class Bf, class T>
inline void hs_blocks_by_column(const T* in, T* out, int c, int blocks, int run, const T* tw) {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    constexpr int R = Bf::R, H = sizeof(T) == 4 ? 4 : 2;
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(c), size = R * row;
    for (int b0 = 0; b0 < blocks; b0 += run) {
        const int n = blocks - b0 < run ? blocks - b0 : run;
        for (int k = 0; k < c; k += H) {
            V wre[R - 1], wim[R - 1];
#pragma GCC unroll 16
            for (int j = 1; j < R; ++j) tw_hs<R>(tw, c, k, j, wre[j - 1], wim[j - 1]);
            const T* src = in + b0 * size + 2 * k;
            T* dst = out + b0 * size + 2 * k;
            for (int b = 0; b < n; ++b, src += size, dst += size) hs_step_held<Bf, V>(src, dst, row, wre, wim);
        }
    }
}

// The twiddled pass: several blocks of a Block layout with rows of at most 768 bytes column
// group by column group (longer rows run long enough column loops of their own, and the general
// order is as fast or faster), every other case through the general pass.
template <class Bf, class T>
inline void twiddled_pass_by_column(const T* in, T* out, int c, int nBlocks, const T* tw) {
    const std::int64_t rowBytes = c * std::int64_t(2 * sizeof(T));
    if (nBlocks >= 2 && c >= 1 && is_block<T>(c) && rowBytes <= 768)
        hs_blocks_by_column<Bf, T>(in, out, c, nBlocks, int(kByColumnBytes / (Bf::R * rowBytes)), tw);
    else
        twiddled_pass<Bf, T>(in, out, c, nBlocks, tw);
}

}  // namespace qrxs::dftfwd

#pragma GCC diagnostic pop

// The twiddled and last passes of one radix, the twiddled ones through the loops above (radices
// 3 and 4: with radix 7 the held twiddles do not pay).
#define QRXS_DFT_FWD_PASSES_BY_COLUMN(r, Bf)                                                                     \
    void ownsDFTFwdRadix##r##Twiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int c, int nb, const qrxs32f* tw) { \
        dftfwd::twiddled_pass_by_column<Bf, float>(reinterpret_cast<const float*>(in), reinterpret_cast<float*>(out), \
                                                   c, nb, tw);                                                   \
    }                                                                                                            \
    void ownsDFTFwdRadix##r##Twiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int c, int nb, const qrxs64f* tw) { \
        dftfwd::twiddled_pass_by_column<Bf, double>(reinterpret_cast<const double*>(in),                          \
                                                    reinterpret_cast<double*>(out), c, nb, tw);                  \
    }                                                                                                            \
    void ownsDFTFwdRadix##r##Last_C_32f(const qrxs32fc* in, qrxs32f* re, qrxs32f* im, int c, const qrxs32f* tw) { \
        dftfwd::OtherPasses<Bf>::last32(in, re, im, c, tw);                                                      \
    }                                                                                                            \
    void ownsDFTFwdRadix##r##Last_C_64f(const qrxs64fc* in, qrxs64f* re, qrxs64f* im, int c, const qrxs64f* tw) { \
        dftfwd::OtherPasses<Bf>::last64(in, re, im, c, tw);                                                      \
    }
