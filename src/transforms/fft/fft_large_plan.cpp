// Large-order FFT plan: the tile bit-reversal tables and the level tables Init builds.
#include "transforms/fft/fft_large.h"

namespace qrxs {

namespace {

// cos and -sin of the angle index a (< 3Q) of a quarter-wave sine table (Q = entries - 1), each
// an entry or its negation.
template <class T>
inline void lookup(const T* s, int64_t Q, int64_t a, T& c, T& ms) {
    if (a <= Q) { c = s[Q - a]; ms = -s[a]; }
    else if (a <= 2 * Q) { c = -s[a - Q]; ms = -s[2 * Q - a]; }
    else { c = -s[3 * Q - a]; ms = s[a - 2 * Q]; }
}

// Next value of a bit-reversed counter over `bits` bits: clear the set bits from the top while
// they are set, then set the first clear one.
inline uint32_t rev_increment(uint32_t r, int bits) {
    uint32_t m = uint32_t(1) << (bits - 1);
    while (m && (r & m)) { r ^= m; m >>= 1; }
    return r | m;
}

// The level table of order k: for every chunk of C columns, for every radix-4 level l, one
// W-wide record per W consecutive butterfly indexes k = c + B t (t outer, c inner).
template <class T>
void fill_level_table(T* p, int k, int a, int C, const T* sinTable, int tableOrder) {
    constexpr int W = sizeof(T) == 4 ? 8 : 4;
    const int64_t B = int64_t(1) << (k - a);
    const int64_t Q = int64_t(1) << (tableOrder - 2);
    for (int64_t col0 = 0; col0 < B; col0 += C) {
        for (int l = 0; l < a / 2; ++l) {
            const bool last = l == a / 2 - 1;
            const int logM = k - a + 2 + 2 * l;           // M = 4 B 4^l
            const int64_t stride = int64_t(1) << (tableOrder - logM);
            const int64_t tn = int64_t(1) << (2 * l);
            const int mults = last ? 2 : 3;
            for (int64_t t = 0; t < (last ? tn / 2 : tn); ++t) {
                for (int64_t c = col0; c < col0 + C; c += W) {
                    for (int j = 1; j <= mults; ++j)
                        for (int i = 0; i < W; ++i)
                            lookup(sinTable, Q, j * (c + i + B * t) * stride, p[(2 * j - 2) * W + i],
                                   p[(2 * j - 1) * W + i]);
                    p += 2 * mults * W;
                }
            }
        }
    }
}

template <class T, class H>
qrxs8u* init_level(H* spec, int k, const T* sinTable, int tableOrder, int depth, qrxs8u* next) {
    constexpr bool dbl = sizeof(T) == 8;
    constexpr int64_t e = dbl ? 16 : 8;
    const FFTSplit sp = fft_large_split(dbl, k);
    const int b = k - sp.a;
    qrxs8u* p;
    if (b < fft_large_min(dbl)) {
        T* tw = reinterpret_cast<T*>(next);
        spec->twiddles = tw;
        if constexpr (dbl) ownsFFTTwiddles_64f(b, sinTable, tableOrder, tw);
        else ownsFFTTwiddles_32f(b, sinTable, tableOrder, tw);
        p = reinterpret_cast<qrxs8u*>(align64_up(reinterpret_cast<std::uintptr_t>(next) + e * (int64_t(1) << b)));
        spec->workSize = int32_t(e << b);
    } else {
        p = init_level<T>(spec, b, sinTable, tableOrder, depth + 1, next);
    }
    spec->levelTwiddles[depth] = reinterpret_cast<const T*>(p);
    fill_level_table(reinterpret_cast<T*>(p), k, sp.a, 1 << (sp.w - sp.a), sinTable, tableOrder);
    if ((e << sp.w) > spec->workSize) spec->workSize = int32_t(e << sp.w);
    return p + (e / 2) * (int64_t(1) << k);
}

template <class T, class H>
qrxs8u* init_large(H* spec, int order, const T* sinTable, int tableOrder, qrxs8u* area) {
    constexpr bool dbl = sizeof(T) == 8;
    int32_t* tables = reinterpret_cast<int32_t*>(area);
    spec->bitRevTable = tables;
    qrxs8u* next = reinterpret_cast<qrxs8u*>(ownsFFTBlockBitRevTable(order, dbl ? 5 : 6, tables));
    qrxs8u* end = init_level<T>(spec, order, sinTable, tableOrder, 0, next);
    const int32_t tiles = dbl ? 32768 : 65536;
    if (spec->workSize < tiles) spec->workSize = tiles;
    return end;
}

}  // namespace

int32_t* ownsFFTBitRevPairTable(int q, int32_t* table) {
    if (q < 2) return table;
    const int bits = q - 2;
    const int32_t Q = int32_t(1) << bits;
    if (bits == 0) {
        table[0] = table[1] = 0;
        return align64_up(table + 2);
    }
    int front = 0, back = Q - 1;
    uint32_t r = 0;
    for (int32_t u = 1; u < Q; ++u) {
        r = rev_increment(r, bits);
        if (uint32_t(u) < r) {
            table[front++] = 4 * u;
            table[front++] = int32_t(4 * r);
        } else if (uint32_t(u) == r) {
            table[back--] = 4 * u;
        }
    }
    table[front] = 0;
    table[Q] = 0;
    return align64_up(table + Q + 1);
}

int32_t* ownsFFTBlockBitRevTable(int n, int s, int32_t* table) {
    const int bits = n - 2 * s;
    const int64_t R = int64_t(1) << bits;
    table[0] = 0;
    uint32_t r = 0;
    for (int64_t j = 1; j < R; ++j) {
        r = rev_increment(r, bits);
        table[j] = int32_t(r << s);
    }
    return ownsFFTBitRevPairTable(2 * s, table + R);
}

qrxs8u* ownsFFTInitLarge_32f(FFTSpec32* spec, int order, const float* sinTable, int tableOrder, qrxs8u* area) {
    return init_large<float>(spec, order, sinTable, tableOrder, area);
}
qrxs8u* ownsFFTInitLarge_64f(FFTSpec64* spec, int order, const double* sinTable, int tableOrder, qrxs8u* area) {
    return init_large<double>(spec, order, sinTable, tableOrder, area);
}

}  // namespace qrxs
