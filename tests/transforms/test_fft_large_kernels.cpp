// Large-order FFT: the tile tables, the tile kernels, the last radix-4 level and the per-block
// transforms, each against an independent computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "transforms/fft/fft_large.h"
#include "transforms/fft_support.h"

namespace {

using fft_test::cld;

uint32_t bitrev(uint32_t x, int bits) {
    uint32_t r = 0;
    for (int b = 0; b < bits; ++b) r |= ((x >> b) & 1u) << (bits - 1 - b);
    return r;
}

// The pair table built straight from its definition.
std::vector<int32_t> pair_table_ref(int q) {
    const int bits = q - 2, Q = 1 << bits;
    std::vector<int32_t> pairs, self;
    for (int u = 1; u < Q; ++u) {
        const int v = int(bitrev(u, bits));
        if (u < v) { pairs.push_back(4 * u); pairs.push_back(4 * v); }
        if (u == v) self.push_back(4 * u);
    }
    std::vector<int32_t> t(pairs);
    t.push_back(0);
    for (auto it = self.rbegin(); it != self.rend(); ++it) t.push_back(*it);
    t.push_back(0);
    return t;
}

TEST(FFTLargeTables, PairAndPartnerTablesMatchTheirDefinition) {
    for (int q : {2, 3, 4, 7, 10, 12}) {
        const std::vector<int32_t> ref = pair_table_ref(q);
        ASSERT_EQ(ref.size(), (std::size_t(1) << (q - 2)) + 1);
        std::vector<int32_t> t(ref.size() + 64, -7);
        const int32_t* end = qrxs::ownsFFTBitRevPairTable(q, t.data());
        for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(t[i], ref[i]) << q << " " << i;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(end) % 64, 0u);
        EXPECT_GE(end, t.data() + ref.size());
        EXPECT_LT(end, t.data() + ref.size() + 16);
    }
    for (auto [n, s] : {std::pair{12, 6}, {19, 6}, {24, 6}, {10, 5}, {18, 5}, {23, 5}}) {
        const std::size_t R = std::size_t(1) << (n - 2 * s);
        std::vector<int32_t> t(R + (std::size_t(1) << (2 * s - 2)) + 64, -7);
        qrxs::ownsFFTBlockBitRevTable(n, s, t.data());
        for (std::size_t j = 0; j < R; ++j) ASSERT_EQ(t[j], int32_t(bitrev(uint32_t(j), n - 2 * s) << s)) << n << " " << j;
        const std::vector<int32_t> ref = pair_table_ref(2 * s);
        for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(t[R + i], ref[i]) << n << " pair " << i;
    }
}

// The in-tile permutation moves element i to the q-bit reversal of i, whatever the alignment.
template <class E, class F>
void check_tile_bitrev(int q, F kernel) {
    const int count = 1 << q;
    std::vector<int32_t> pairs(count / 4 + 64);
    qrxs::ownsFFTBitRevPairTable(q, pairs.data());
    for (std::size_t off : {0, 4, 8, 12}) {
        std::vector<unsigned char> mem(count * sizeof(E) + 32);
        E* d = reinterpret_cast<E*>(mem.data() + off);
        for (int i = 0; i < count; ++i) {
            E v{};
            std::memcpy(&v, &i, sizeof(int));
            std::memcpy(reinterpret_cast<unsigned char*>(d) + i * sizeof(E), &v, sizeof(E));
        }
        kernel(d, count, pairs.data());
        for (int i = 0; i < count; ++i) {
            int got;
            std::memcpy(&got, reinterpret_cast<unsigned char*>(d) + i * sizeof(E), sizeof(int));
            ASSERT_EQ(got, int(bitrev(i, q))) << q << " off " << off << " at " << i;
        }
    }
}

TEST(FFTLargeTiles, InTileBitReversal) {
    struct E16 { uint64_t a, b; };
    check_tile_bitrev<float>(12, [](void* d, int c, const int32_t* p) { qrxs::ownsFFTTileBitRev_C_32f(static_cast<float*>(d), c, p); });
    check_tile_bitrev<uint64_t>(12, [](void* d, int c, const int32_t* p) { qrxs::ownsFFTTileBitRev_32fc(static_cast<qrxs32fc*>(d), c, p); });
    check_tile_bitrev<uint64_t>(10, [](void* d, int c, const int32_t* p) { qrxs::ownsFFTTileBitRev_C_64f(static_cast<double*>(d), c, p); });
    check_tile_bitrev<E16>(10, [](void* d, int c, const int32_t* p) { qrxs::ownsFFTTileBitRev_64fc(static_cast<qrxs64fc*>(d), c, p); });
    check_tile_bitrev<uint64_t>(4, [](void* d, int c, const int32_t* p) { qrxs::ownsFFTTileBitRev_32fc(static_cast<qrxs32fc*>(d), c, p); });
}

TEST(FFTLargeTiles, GatherScatterAndLayoutConversion) {
    const int rows = 16, cols = 64, stride = 200;
    std::vector<qrxs32fc> a(rows * stride), tile(rows * cols), back(rows * stride);
    for (int i = 0; i < rows * stride; ++i) a[i] = {float(i), float(-i)};
    qrxs::ownsFFTTileGather_32fc(a.data() + 3, tile.data(), stride, rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) ASSERT_EQ(tile[r * cols + c].re, a[r * stride + 3 + c].re);
    qrxs::ownsFFTTileScatter_32fc(back.data() + 3, tile.data(), stride, rows, cols, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) ASSERT_EQ(std::memcmp(&back[r * stride + 3 + c], &a[r * stride + 3 + c], 8), 0);
    EXPECT_EQ(back[0].re, 0.0f);  // outside the tile: untouched
    // convert = 1: runs of 8 (8 real parts, 8 imaginary parts) become interleaved values.
    const float* f = reinterpret_cast<const float*>(tile.data());
    std::vector<qrxs32fc> out(rows * stride);
    qrxs::ownsFFTTileScatter_32fc(out.data(), tile.data(), stride, rows, cols, 1);
    for (int r = 0; r < rows; ++r)
        for (int p = 0; p < cols; ++p) {
            const int e = 2 * (r * cols) + 16 * (p / 8) + p % 8;
            ASSERT_EQ(out[r * stride + p].re, f[e]);
            ASSERT_EQ(out[r * stride + p].im, f[e + 8]);
        }
    // Split arrays into the double-precision block layout and back.
    std::vector<double> re(rows * stride), im(rows * stride), blk(2 * rows * 32), re2(rows * stride), im2(rows * stride);
    for (int i = 0; i < rows * stride; ++i) { re[i] = i; im[i] = 0.5 * i; }
    qrxs::ownsFFTTileGather_C_64f(re.data() + 8, im.data() + 8, blk.data(), stride, rows, 32);
    for (int r = 0; r < rows; ++r)
        for (int p = 0; p < 32; ++p) {
            const int e = 2 * (r * 32) + 8 * (p / 4) + p % 4;
            ASSERT_EQ(blk[e], re[r * stride + 8 + p]);
            ASSERT_EQ(blk[e + 4], im[r * stride + 8 + p]);
        }
    qrxs::ownsFFTTileScatter_C_64f(re2.data() + 8, im2.data() + 8, blk.data(), stride, rows, 32);
    for (int r = 0; r < rows; ++r)
        for (int p = 0; p < 32; ++p) ASSERT_EQ(im2[r * stride + 8 + p], im[r * stride + 8 + p]);
}

// Point p of block layout with runs of W.
template <class T>
std::complex<T> get(const T* d, int W, std::int64_t p) {
    const std::int64_t e = 2 * W * (p / W) + p % W;
    return {d[e], d[e + W]};
}

// The last level of a chunk, against the radix-4 combination done in long double with the
// exact factors: quarters q0..q3 hold sub-transforms of residues 0, 2, 1, 3; output quarter j
// at position p is the combined transform's index p + j m, angle 2 pi (r B + c0 + k)/(4 M).
template <class T>
void check_last_level(bool inv) {
    constexpr int W = sizeof(T) == 4 ? 8 : 4;
    const int C = sizeof(T) == 4 ? 64 : 32;
    const int l = 1, b = 15;  // the last level of a = 4 outer bits: m = 4 C
    const int m = C << (2 * l);
    const std::int64_t B = std::int64_t(1) << b, M = B << (2 * l);
    const int c0 = 3 * C;
    // The table part of this chunk's last level, built as the plan builds it: half the positions.
    std::vector<T> tw(2 * m);
    const long double pi2 = 6.283185307179586476925286766559L;
    for (int pp = 0; pp < m / 2; pp += W)
        for (int i = 0; i < W; ++i) {
            const int p = pp + i;
            const std::int64_t idx = (p / C) * B + c0 + p % C;
            for (int j = 1; j <= 2; ++j) {
                const long double ang = pi2 * (long double)(j * idx) / (long double)(4 * M);
                tw[4 * pp + (2 * j - 2) * W + i] = T(cosl(ang));
                tw[4 * pp + (2 * j - 1) * W + i] = T(-sinl(ang));
            }
        }
    std::mt19937 g(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<T> d(8 * m);
    for (auto& v : d) v = T(u(g));
    std::vector<std::complex<long double>> want(4 * m);
    const int leg[4] = {0, 2, 1, 3};  // quarter j holds residue leg[j]
    for (int p = 0; p < m; ++p) {
        const std::int64_t idx = (p / C) * B + c0 + p % C;
        for (int j = 0; j < 4; ++j) {
            std::complex<long double> s = 0;
            for (int q = 0; q < 4; ++q) {
                const std::complex<T> x = get(d.data(), W, std::int64_t(q) * m + p);
                // factor w^(r (idx + j M)) for residue r, w = e^(-+2 pi i/(4M))
                const long double ang = pi2 * (long double)(leg[q] * (idx + j * M)) / (long double)(4 * M);
                s += std::complex<long double>(x.real(), x.imag()) * std::complex<long double>(cosl(ang), (inv ? 1 : -1) * sinl(ang));
            }
            want[std::int64_t(j) * m + p] = s;
        }
    }
    if constexpr (sizeof(T) == 4) {
        if (inv) qrxs::ownsFFTInvTileRadix4_32f(d.data(), d.data(), m, 1, tw.data());
        else qrxs::ownsFFTFwdTileRadix4_32f(d.data(), d.data(), m, 1, tw.data());
    } else {
        if (inv) qrxs::ownsFFTInvTileRadix4_64f(d.data(), d.data(), m, 1, tw.data());
        else qrxs::ownsFFTFwdTileRadix4_64f(d.data(), d.data(), m, 1, tw.data());
    }
    const double eps = sizeof(T) == 4 ? 1.2e-7 : 2.3e-16;
    for (int i = 0; i < 4 * m; ++i) {
        const std::complex<T> got = get(d.data(), W, i);
        ASSERT_LE(double(std::abs(std::complex<long double>(got.real(), got.imag()) - want[i])), 16 * eps) << i;
    }
}

TEST(FFTLargeTiles, LastLevelDerivesTheSecondHalf) {
    check_last_level<float>(false);
    check_last_level<float>(true);
    check_last_level<double>(false);
    check_last_level<double>(true);
}

// ---- per-block transforms -------------------------------------------------------------------

template <class T>
std::vector<T> block_twiddles(int b) {
    // Twiddles of order b from a sine table of order b + 1 (a stride of 2 into it, as a real
    // layout's plan reads them).
    std::vector<T> sine((std::size_t(1) << (b - 1)) + 64), tw((std::size_t(2) << b) + 64);
    if constexpr (sizeof(T) == 4) {
        qrxs::ownsFFTSinTable_32f(b + 1, sine.data());
        qrxs::ownsFFTTwiddles_32f(b, sine.data(), b + 1, tw.data());
    } else {
        qrxs::ownsFFTSinTable_64f(b + 1, sine.data());
        qrxs::ownsFFTTwiddles_64f(b, sine.data(), b + 1, tw.data());
    }
    return tw;
}

template <class T>
struct BlockCase {
    using C = std::conditional_t<sizeof(T) == 4, qrxs32fc, qrxs64fc>;
    static void interleaved(bool inv, C* d, int len, const T* tw, T* w, int convert) {
        if constexpr (sizeof(T) == 4) {
            if (inv) qrxs::ownsFFTInvBlock_32fc(d, len, tw, w, convert); else qrxs::ownsFFTFwdBlock_32fc(d, len, tw, w, convert);
        } else {
            if (inv) qrxs::ownsFFTInvBlock_64fc(d, len, tw, w, convert); else qrxs::ownsFFTFwdBlock_64fc(d, len, tw, w, convert);
        }
    }
    static void split(bool inv, T* re, T* im, int len, const T* tw, T* w) {
        if constexpr (sizeof(T) == 4) {
            if (inv) qrxs::ownsFFTInvBlock_C_32f(re, im, len, tw, w); else qrxs::ownsFFTFwdBlock_C_32f(re, im, len, tw, w);
        } else {
            if (inv) qrxs::ownsFFTInvBlock_C_64f(re, im, len, tw, w); else qrxs::ownsFFTFwdBlock_C_64f(re, im, len, tw, w);
        }
    }
};

template <class P>
P* align_up(P* p) {
    return reinterpret_cast<P*>((reinterpret_cast<std::uintptr_t>(p) + 31) & ~std::uintptr_t(31));
}

// A block of bit-reversed input gives the DFT in natural order: in block layout or interleaved,
// through the work buffer or in place, split or interleaved, all with the same bits; the inverse
// of x is the conjugate of the forward transform of conj(x), bit for bit.
template <class T>
void check_block(int b) {
    using BC = BlockCase<T>;
    using C = typename BC::C;
    constexpr int W = sizeof(T) == 4 ? 8 : 4;
    const int len = 1 << b;
    const std::vector<T> tw = block_twiddles<T>(b);
    const std::vector<cld> x = fft_test::random_signal(len, 11 + b);
    const std::vector<cld> ref = fft_test::reference(x, -1);
    std::vector<unsigned char> mem((std::size_t(len) + 8) * sizeof(C));
    C* aligned = reinterpret_cast<C*>(align_up(mem.data()));
    C* odd = reinterpret_cast<C*>(reinterpret_cast<unsigned char*>(aligned) + 8);
    auto load = [&](C* d, bool conj) {
        for (int i = 0; i < len; ++i) {
            const cld v = x[bitrev(i, b)];
            d[i] = {decltype(d[i].re)(v.real()), decltype(d[i].re)(conj ? -v.imag() : v.imag())};
        }
    };
    std::vector<T> work(2 * std::size_t(len), T(0));
    // Aligned in place: block layout, work untouched.
    load(aligned, false);
    BC::interleaved(false, aligned, len, tw.data(), work.data(), 0);
    for (T v : work) ASSERT_EQ(v, T(0));
    const T* al = reinterpret_cast<const T*>(aligned);
    std::vector<std::complex<T>> y(len);
    for (int i = 0; i < len; ++i) y[i] = get(al, W, i);
    const std::vector<C> alignedOut(aligned, aligned + len);
    const double tol = sizeof(T) == 4 ? 6e-7 : 1.2e-15;
    EXPECT_LE(fft_test::rel_rms(y, ref, 1.0L), tol * (b + 2));
    // Misaligned, through the work buffer: the same bits.
    load(odd, false);
    BC::interleaved(false, odd, len, tw.data(), work.data(), 0);
    ASSERT_EQ(std::memcmp(odd, alignedOut.data(), len * sizeof(C)), 0);
    // Interleaved output.
    load(odd, false);
    BC::interleaved(false, odd, len, tw.data(), work.data(), 1);
    for (int i = 0; i < len; ++i) {
        ASSERT_EQ(odd[i].re, y[i].real()) << i;
        ASSERT_EQ(odd[i].im, y[i].imag()) << i;
    }
    // Split arrays.
    std::vector<T> re(len), im(len);
    for (int i = 0; i < len; ++i) {
        re[i] = T(x[bitrev(i, b)].real());
        im[i] = T(x[bitrev(i, b)].imag());
    }
    BC::split(false, re.data(), im.data(), len, tw.data(), work.data());
    for (int i = 0; i < len; ++i) {
        ASSERT_EQ(re[i], y[i].real()) << i;
        ASSERT_EQ(im[i], y[i].imag()) << i;
    }
    // Inverse of conj(x) is the conjugate of the forward result.
    load(aligned, true);
    BC::interleaved(true, aligned, len, tw.data(), work.data(), 1);
    for (int i = 0; i < len; ++i) {
        ASSERT_EQ(aligned[i].re, y[i].real()) << i;
        ASSERT_EQ(aligned[i].im, -y[i].imag()) << i;
    }
}

TEST(FFTLargeBlock, SmallestAndLargestBlockOrders) {
    for (int b : {15, 16, 18}) check_block<float>(b);
    for (int b : {14, 15, 17}) check_block<double>(b);
}

// First stages on single groups: an impulse at x1 gives the roots of unity, x2 in a 4-point
// group alternates, and split input gives the same bits as interleaved input.
TEST(FFTLargeBlock, FirstStageGroups) {
    std::vector<qrxs32fc> in(64);
    std::vector<float> out(128), out2(128), re(64), im(64);
    // 8-point groups: point 4 of each group is x1; 32 points are half a step.
    const long double pi2 = 6.283185307179586476925286766559L;
    for (int len : {32, 64}) {
        std::fill(in.begin(), in.end(), qrxs32fc{0.0f, 0.0f});
        std::fill(out.begin(), out.end(), -7.0f);
        for (int g = 0; g < len / 8; ++g) in[8 * g + 4] = {1.0f, 0.0f};
        qrxs::ownsFFTFwdFirst8_32fc(in.data(), out.data(), len);
        for (int g = 0; g < len / 8; ++g)
            for (int k = 0; k < 8; ++k) {
                EXPECT_NEAR(out[16 * g + k], double(cosl(pi2 * k / 8)), 1e-7) << len;
                EXPECT_NEAR(out[16 * g + 8 + k], double(-sinl(pi2 * k / 8)), 1e-7) << len;
            }
        for (int i = 2 * len; i < 128; ++i) ASSERT_EQ(out[i], -7.0f) << "written past " << len << " points";
        EXPECT_EQ(out[1], 0.70710677f);
        EXPECT_EQ(out[9], -0.70710677f);
    }
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 64; ++i) {
        re[i] = u(gen);
        im[i] = u(gen);
        in[i] = {re[i], im[i]};
    }
    qrxs::ownsFFTInvFirst4_32fc(in.data(), out.data(), 64);
    qrxs::ownsFFTInvFirst4_C_32f(re.data(), im.data(), out2.data(), 64);
    EXPECT_EQ(std::memcmp(out.data(), out2.data(), out.size() * sizeof(float)), 0);
    // 4-point inverse on quads against a direct sum.
    for (int g = 0; g < 16; ++g)
        for (int k = 0; k < 4; ++k) {
            std::complex<double> s = 0;
            const int order[4] = {0, 2, 1, 3};
            for (int j = 0; j < 4; ++j)
                s += std::complex<double>(in[4 * g + j].re, in[4 * g + j].im) * std::polar(1.0, 2 * M_PI * order[j] * k / 4);
            EXPECT_NEAR(out[8 * g + k], s.real(), 1e-6);
            EXPECT_NEAR(out[8 * g + 4 + k], s.imag(), 1e-6);
        }
}

}  // namespace
