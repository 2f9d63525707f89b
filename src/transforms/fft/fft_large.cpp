// Large-order complex FFT drivers: tiled bit reversal, block transforms, and the last levels
// over column chunks (see fft_large.h for the decomposition).
#include <immintrin.h>

#include "transforms/fft/fft_large.h"
#include "transforms/scale.h"

namespace qrxs {

namespace {

// Asks for rows x bytes from p (row stride in bytes) into the second-level cache: the rows of the
// next tile or chunk lie megabytes apart, beyond what the hardware prefetchers follow.
inline void prefetch_rows(const void* p, int64_t stride, int64_t rows, int64_t bytes) {
    const char* c = static_cast<const char*>(p);
    // One prefetch per 64-byte cache line: a tile row of 64 single-precision complex values is 512
    // bytes, so it takes 8 prefetches, and a tile of 64 such rows takes 512.
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t i = 0; i < bytes; i += 64) _mm_prefetch(c + r * stride + i, _MM_HINT_T1);
}

// The side has to agree with the one the partner and pair tables were built for, since
// bitrev_tiles derives both the tile count and the start of the pair table from it.
template <class T>
struct LargeTraits {
    static constexpr bool dbl = sizeof(T) == 8;
    static constexpr int side = dbl ? 32 : 64;  // tile side s
};

// One tile pass of the bit reversal over an array of N elements of E bytes, moved as elements of
// M bytes (M = 8 or 16; split single precision moves pairs of floats).
template <class E, class M, class BitRev>
void bitrev_tiles(const E* src, E* dst, int64_t N, int side, const int32_t* partner, void* work, BitRev permute) {
    // 1 for complex values and for doubles moved as 8-byte words, 2 for floats. Moving floats in
    // pairs halves the columns per row and the stride, while the in-tile permutation still works
    // on single floats.
    constexpr int k = int(sizeof(M) / sizeof(E));  // elements per move
    // An index splits into row (top bits), tile number (middle) and column (low bits). Reversing
    // it reverses the tile number and exchanges reversed row and column, so a whole tile moves to
    // its partner's place and the rest is a reversal inside the tile. With N = 2^20 and side 64,
    // rows lie 16384 elements apart and there are R = 256 tiles.
    const int64_t rowStride = N / side;
    const int64_t R = N / (int64_t(side) * side);
    // The pair table follows directly after the R partner entries.
    const int32_t* pairs = partner + R;
    M* t0 = static_cast<M*>(work);
    // The second tile buffer is used only by the in-place swap, which therefore needs work space
    // for two full tiles.
    M* t1 = t0 + int64_t(side) * side / k;
    const int stride = int(rowStride / k), cols = side / k;
    auto gather = [&](const E* from, M* tile) {
        // The complex kernels serve here as plain 8-byte or 16-byte copies; the elements may just
        // as well be doubles or pairs of floats. For the same reason scatter passes convert = 0.
        if constexpr (sizeof(M) == 8) ownsFFTTileGather_32fc(reinterpret_cast<const qrxs32fc*>(from), reinterpret_cast<qrxs32fc*>(tile), stride, side, cols);
        else ownsFFTTileGather_64fc(reinterpret_cast<const qrxs64fc*>(from), reinterpret_cast<qrxs64fc*>(tile), stride, side, cols);
    };
    auto scatter = [&](E* to, const M* tile) {
        if constexpr (sizeof(M) == 8) ownsFFTTileScatter_32fc(reinterpret_cast<qrxs32fc*>(to), reinterpret_cast<const qrxs32fc*>(tile), stride, side, cols, 0);
        else ownsFFTTileScatter_64fc(reinterpret_cast<qrxs64fc*>(to), reinterpret_cast<const qrxs64fc*>(tile), stride, side, cols, 0);
    };
    const int count = side * side;
    const int64_t rowBytes = int64_t(side) * int64_t(sizeof(E)), strideBytes = rowStride * int64_t(sizeof(E));
    // Out of place, each destination tile is written once from its partner in the source, so one
    // buffer is enough and no tile is skipped.
    if (src != dst) {
        for (int64_t t = 0; t < R; ++t) {
            if (t + 1 < R) prefetch_rows(src + partner[t + 1], strideBytes, side, rowBytes);
            gather(src + partner[t], t0);
            permute(reinterpret_cast<E*>(t0), count, pairs);
            scatter(dst + t * side, t0);
        }
        return;
    }
    for (int64_t t = 0; t < R; ++t) {
        const int64_t e = partner[t], c = t * side;
        // partner[t] is the reversal of t times side, so partners point at each other and each
        // pair is swapped when its lower tile comes up. With side 64 and R = 256, t = 1 has c = 64
        // and e = 8192 and does the swap; t = 128 has c = 8192 and e = 64 and is skipped.
        if (c > e) continue;
        if (t + 1 < R) {
            prefetch_rows(dst + (t + 1) * side, strideBytes, side, rowBytes);
            prefetch_rows(dst + partner[t + 1], strideBytes, side, rowBytes);
        }
        gather(dst + c, t0);
        permute(reinterpret_cast<E*>(t0), count, pairs);
        // A tile that is its own partner needs only the reversal inside it.
        if (c == e) {
            scatter(dst + c, t0);
            continue;
        }
        // The partner must be read before either scatter, because the first scatter overwrites it.
        gather(dst + e, t1);
        permute(reinterpret_cast<E*>(t1), count, pairs);
        scatter(dst + e, t0);
        scatter(dst + c, t1);
    }
}

// Interleaved data: level of order k at depth d on `data` (blocks in bit-reversed order in,
// natural order out: block layout at depth 1, interleaved at depth 0).
template <bool Inv, class C, class H>
void level_interleaved(const H* spec, C* data, int k, int d, qrxs8u* work) {
    using T = decltype(H::scale);
    constexpr bool dbl = sizeof(T) == 8;
    // For example, single precision with k = 20 gives a = 4 and b = 16: 16 rows of 65536 values.
    // With k = 28, a = 8 leaves b = 20, which is itself a large order and is split again into 16
    // blocks of 2^16.
    const FFTSplit sp = fft_large_split(dbl, k);
    const int b = k - sp.a;
    const int64_t B = int64_t(1) << b, rows = int64_t(1) << sp.a;
    const bool scaled = (Inv ? spec->invScaled : spec->fwdScaled) != 0;
    T* w = reinterpret_cast<T*>(work);
    for (int64_t j = 0; j < rows; ++j) {
        C* blk = data + j * B;
        // The nested level may use the same work buffer, since this level puts nothing in it until
        // all its blocks are done. The continue also skips the scaling below: the nested call has
        // already scaled its own innermost blocks.
        if (b >= fft_large_min(dbl)) {
            level_interleaved<Inv>(spec, blk, b, d + 1, work);
            continue;
        }
        if constexpr (dbl) {
            if (Inv) ownsFFTInvBlock_64fc(blk, int(B), spec->twiddles, w, 0);
            else ownsFFTFwdBlock_64fc(blk, int(B), spec->twiddles, w, 0);
        } else {
            if (Inv) ownsFFTInvBlock_32fc(blk, int(B), spec->twiddles, w, 0);
            else ownsFFTFwdBlock_32fc(blk, int(B), spec->twiddles, w, 0);
        }
        // Scaling happens only on innermost blocks, so every value is multiplied exactly once
        // however deep the split goes. The later levels are linear and carry the factor through.
        // The count is in reals, two per complex value.
        if (scaled) scale_in_place(spec->scale, reinterpret_cast<T*>(blk), int(2 * B));
    }
    // The chunk width comes out the same for both splits: 2^(10-4) = 2^(14-8) = 64 columns in
    // single precision, 2^(9-4) = 2^(13-8) = 32 in double.
    const int C0 = 1 << (sp.w - sp.a);
    // p is set once, before the column loop, and runs on from chunk to chunk: each chunk has its
    // own twiddles, stored in the order the chunks are visited. Changing that order, or skipping a
    // chunk, would pair columns with the wrong twiddles.
    const T* p = spec->levelTwiddles[d];
    for (int64_t col0 = 0; col0 < B; col0 += C0) {
        C* tile = reinterpret_cast<C*>(work);
        if (col0 + C0 < B) prefetch_rows(data + col0 + C0, B * int64_t(sizeof(C)), rows, C0 * int64_t(sizeof(C)));
        if constexpr (dbl) ownsFFTTileGather_64fc(data + col0, tile, int(B), int(rows), C0);
        else ownsFFTTileGather_32fc(data + col0, tile, int(B), int(rows), C0);
        // Each level merges four blocks of m values into one, so 4·m·nb stays equal to the chunk
        // size. With 16 rows of 64 columns, the levels run m = 64, nb = 4 and then m = 256, nb =
        // 1.
        for (int l = 0; l < sp.a / 2; ++l) {
            const int m = C0 << (2 * l);
            const int nb = int(rows >> (2 * l + 2));
            if constexpr (dbl) {
                if (Inv) ownsFFTInvTileRadix4_64f(w, w, m, nb, p); else ownsFFTFwdTileRadix4_64f(w, w, m, nb, p);
            } else {
                if (Inv) ownsFFTInvTileRadix4_32f(w, w, m, nb, p); else ownsFFTFwdTileRadix4_32f(w, w, m, nb, p);
            }
            // The step must match what the kernel read, in reals: three complex twiddles per
            // column in general, but only 2m reals for the last level, whose table is halved. For
            // 16 rows of 64 columns a chunk uses 384 + 512 = 896 reals.
            p += nb > 1 ? 6 * m : 2 * m;
        }
        // Only the outermost level converts to interleaved values. A nested level has to leave the
        // block layout in place, because the radix-4 levels of its caller read it.
        if constexpr (dbl) ownsFFTTileScatter_64fc(data + col0, tile, int(B), int(rows), C0, d == 0);
        else ownsFFTTileScatter_32fc(data + col0, tile, int(B), int(rows), C0, d == 0);
    }
}

// The same plan as level_interleaved for separate real and imaginary arrays. Here the block layout
// exists only inside the work buffer: every block and chunk returns to the two arrays as plain
// reals, so no conversion depends on the depth.
template <class T, class H>
void level_split(bool inv, const H* spec, T* re, T* im, int k, int d, qrxs8u* work) {
    constexpr bool dbl = sizeof(T) == 8;
    const FFTSplit sp = fft_large_split(dbl, k);
    const int b = k - sp.a;
    const int64_t B = int64_t(1) << b, rows = int64_t(1) << sp.a;
    const bool scaled = (inv ? spec->invScaled : spec->fwdScaled) != 0;
    T* w = reinterpret_cast<T*>(work);
    for (int64_t j = 0; j < rows; ++j) {
        T* r = re + j * B;
        T* i = im + j * B;
        if (b >= fft_large_min(dbl)) {
            level_split(inv, spec, r, i, b, d + 1, work);
            continue;
        }
        if constexpr (dbl) {
            if (inv) ownsFFTInvBlock_C_64f(r, i, int(B), spec->twiddles, w);
            else ownsFFTFwdBlock_C_64f(r, i, int(B), spec->twiddles, w);
        } else {
            if (inv) ownsFFTInvBlock_C_32f(r, i, int(B), spec->twiddles, w);
            else ownsFFTFwdBlock_C_32f(r, i, int(B), spec->twiddles, w);
        }
        // As in the interleaved version, nested blocks never reach this point, so each array is
        // scaled once; each holds B reals per block.
        if (scaled) {
            scale_in_place(spec->scale, r, int(B));
            scale_in_place(spec->scale, i, int(B));
        }
    }
    const int C0 = 1 << (sp.w - sp.a);
    const T* p = spec->levelTwiddles[d];
    for (int64_t col0 = 0; col0 < B; col0 += C0) {
        if (col0 + C0 < B) {
            prefetch_rows(re + col0 + C0, B * int64_t(sizeof(T)), rows, C0 * int64_t(sizeof(T)));
            prefetch_rows(im + col0 + C0, B * int64_t(sizeof(T)), rows, C0 * int64_t(sizeof(T)));
        }
        // The gather merges both arrays into one block-layout chunk, which lets the loop below use
        // the same radix-4 kernels and twiddle stepping as the interleaved transform.
        if constexpr (dbl) ownsFFTTileGather_C_64f(re + col0, im + col0, w, int(B), int(rows), C0);
        else ownsFFTTileGather_C_32f(re + col0, im + col0, w, int(B), int(rows), C0);
        for (int l = 0; l < sp.a / 2; ++l) {
            const int m = C0 << (2 * l);
            const int nb = int(rows >> (2 * l + 2));
            if constexpr (dbl) {
                if (inv) ownsFFTInvTileRadix4_64f(w, w, m, nb, p); else ownsFFTFwdTileRadix4_64f(w, w, m, nb, p);
            } else {
                if (inv) ownsFFTInvTileRadix4_32f(w, w, m, nb, p); else ownsFFTFwdTileRadix4_32f(w, w, m, nb, p);
            }
            p += nb > 1 ? 6 * m : 2 * m;
        }
        if constexpr (dbl) ownsFFTTileScatter_C_64f(re + col0, im + col0, w, int(B), int(rows), C0);
        else ownsFFTTileScatter_C_32f(re + col0, im + col0, w, int(B), int(rows), C0);
    }
}

template <bool Inv, class C, class H>
void large_interleaved(const H* spec, const C* src, C* dst, int order, qrxs8u* work) {
    using T = decltype(H::scale);
    constexpr bool dbl = sizeof(T) == 8;
    const int64_t N = int64_t(1) << order;
    auto permute = [](C* t, int count, const int32_t* pairs) {
        if constexpr (dbl) ownsFFTTileBitRev_64fc(t, count, pairs); else ownsFFTTileBitRev_32fc(t, count, pairs);
    };
    // The copy starts at 2^23 single or 2^22 double points, both 2^26 bytes, so the array is a
    // whole number of pieces and no remainder is left. Copying in pieces also keeps the length
    // within int: 2^28 single-precision points take 2^31 bytes.
    if (src != dst && order >= fft_large_copy_first(dbl)) {
        // A huge source is streamed into place first; the tiles are then swapped within dst.
        constexpr int64_t piece = int64_t(1) << 26;
        const qrxs8u* s = reinterpret_cast<const qrxs8u*>(src);
        qrxs8u* d = reinterpret_cast<qrxs8u*>(dst);
        for (int64_t off = 0; off < N * int64_t(sizeof(C)); off += piece) qrxsCopy_8u(s + off, d + off, int(piece));
        // Equal pointers make bitrev_tiles take its in-place branch.
        src = dst;
    }
    bitrev_tiles<C, C>(src, dst, N, LargeTraits<T>::side, spec->bitRevTable, work, permute);
    level_interleaved<Inv>(spec, dst, order, 0, work);
}

template <bool Inv, class T, class H>
void large_split(const H* spec, const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, int order, qrxs8u* work) {
    const int64_t N = int64_t(1) << order;
    auto permute = [](T* t, int count, const int32_t* pairs) {
        if constexpr (sizeof(T) == 8) ownsFFTTileBitRev_C_64f(t, count, pairs); else ownsFFTTileBitRev_C_32f(t, count, pairs);
    };
    // Each array is tiled alone; an array that is its own destination is permuted in place.
    bitrev_tiles<T, uint64_t>(srcRe, dstRe, N, LargeTraits<T>::side, spec->bitRevTable, work, permute);
    // The second array can reuse the work buffer because the first is fully permuted by now. Both
    // must be in bit-reversed order before level_split combines them.
    bitrev_tiles<T, uint64_t>(srcIm, dstIm, N, LargeTraits<T>::side, spec->bitRevTable, work, permute);
    level_split(Inv, spec, dstRe, dstIm, order, 0, work);
}

}  // namespace

// The template argument selects both the direction's kernels and which of the spec's two scaling
// flags applies.
void ownsFFTFwdLarge_32fc(const FFTSpec32* spec, const qrxs32fc* src, qrxs32fc* dst, int order, qrxs8u* work) {
    large_interleaved<false>(spec, src, dst, order, work);
}
void ownsFFTInvLarge_32fc(const FFTSpec32* spec, const qrxs32fc* src, qrxs32fc* dst, int order, qrxs8u* work) {
    large_interleaved<true>(spec, src, dst, order, work);
}
void ownsFFTFwdLarge_64fc(const FFTSpec64* spec, const qrxs64fc* src, qrxs64fc* dst, int order, qrxs8u* work) {
    large_interleaved<false>(spec, src, dst, order, work);
}
void ownsFFTInvLarge_64fc(const FFTSpec64* spec, const qrxs64fc* src, qrxs64fc* dst, int order, qrxs8u* work) {
    large_interleaved<true>(spec, src, dst, order, work);
}
void ownsFFTFwdLarge_C_32f(const FFTSpec32* spec, const float* sr, const float* si, float* dr, float* di, int order,
                           qrxs8u* work) {
    large_split<false>(spec, sr, si, dr, di, order, work);
}
void ownsFFTInvLarge_C_32f(const FFTSpec32* spec, const float* sr, const float* si, float* dr, float* di, int order,
                           qrxs8u* work) {
    large_split<true>(spec, sr, si, dr, di, order, work);
}
void ownsFFTFwdLarge_C_64f(const FFTSpec64* spec, const double* sr, const double* si, double* dr, double* di,
                           int order, qrxs8u* work) {
    large_split<false>(spec, sr, si, dr, di, order, work);
}
void ownsFFTInvLarge_C_64f(const FFTSpec64* spec, const double* sr, const double* si, double* dr, double* di,
                           int order, qrxs8u* work) {
    large_split<true>(spec, sr, si, dr, di, order, work);
}

}  // namespace qrxs
