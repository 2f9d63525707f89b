// Internal pieces of the general-length DFT: the factor records, twiddle arrays, generic tables
// and permutation that Init builds; the N-point twiddle table; the radix-2 passes, which no
// plan reaches; the real direct kernels; and the exact values of the direct kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "transforms/dft/dft.h"
#include "transforms/dft/radix_layout.h"

namespace {

using cld = std::complex<long double>;
const long double kPi2 = 6.283185307179586476925286766559L;

struct Built {
    std::vector<uint8_t> mem;
    const qrxs::DFTSpec_32f* s32 = nullptr;
    const qrxs::DFTSpec_64f* s64 = nullptr;
};

Built build(int n, bool dbl) {
    Built b;
    int S, B, W;
    EXPECT_EQ((dbl ? qrxsDFTGetSize_C_64fc : qrxsDFTGetSize_C_32fc)(n, 8, qrxsAlgHintNone, &S, &B, &W), qrxsSuccess);
    b.mem.resize(S);
    std::vector<uint8_t> buf(B);
    EXPECT_EQ((dbl ? qrxsDFTInit_C_64fc : qrxsDFTInit_C_32fc)(n, 8, qrxsAlgHintNone, b.mem.data(), buf.data()), qrxsSuccess);
    b.s32 = qrxs::dft_spec_at<const qrxs::DFTSpec_32f>(b.mem.data());
    b.s64 = qrxs::dft_spec_at<const qrxs::DFTSpec_64f>(b.mem.data());
    return b;
}

// The permutation from its definition: the block number in mixed radix over the records since
// the last restart, each digit weighted by its record's stride.
std::vector<uint32_t> permutation_of(const qrxs::DFTFactorRecord* r, int L, int blockMax) {
    int k0 = 0;
    for (int k = 0; k < L; ++k)
        if (r[k].radix * r[k].count > blockMax) k0 = k + 1;
    std::vector<uint32_t> p(r[L].blocks);
    for (uint32_t e = 0; e < p.size(); ++e) {
        uint32_t rest = e, v = 0;
        for (int k = L - 1; k >= k0; --k) {
            v += uint32_t(r[k].stride) * (rest % r[k].radix);
            rest /= r[k].radix;
        }
        p[e] = v;
    }
    return p;
}

// Records after Init: the radices of records 0 .. L+1, the block counts and the work size.
TEST(DFTPlan, RecordsTwiddlesAndPermutation) {
    struct Case {
        int n;
        bool dbl;
        std::vector<int> radices, blocks;
        int workSize;  // 0: not checked
    };
    const Case cases[] = {
        {60, false, {5, 3, 4}, {1, 5}, 608},
        {48, false, {3, 16}, {1}, 512},
        {18, false, {3, 6}, {1}, 0},
        {24, false, {3, 8}, {1}, 0},
        {36, false, {3, 3, 4}, {1, 3}, 0},
        {54, false, {3, 3, 6}, {1, 3}, 0},
        {49, false, {7, 7}, {1}, 0},
        {12288, false, {3, 4, 4, 4, 4, 16}, {1, 1, 1, 4, 16}, 0},
        {1156, false, {17, 17, 4}, {1, 17}, 9920},
        {4 * 17 * 19 * 19, false, {19, 17, 19, 4}, {1, 1, 17}, 0},
        {59136, false, {11, 4, 4, 3, 7, 16}, {1, 1, 1, 4, 12}, 0},
        {106, true, {53, 2}, {1}, 0},
        {504, true, {7, 3, 3, 8}, {1, 1, 3}, 0},
        {1001, true, {7, 11, 13}, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        const Built b = build(c.n, c.dbl);
        const int L = c.dbl ? b.s64->lastRecord : b.s32->lastRecord;
        const qrxs::DFTFactorRecord* r = c.dbl ? b.s64->records : b.s32->records;
        const uint8_t* base = reinterpret_cast<const uint8_t*>(b.s32);  // the same address in both precisions
        ASSERT_EQ(L + 2, int(c.radices.size())) << c.n;
        EXPECT_EQ(c.dbl ? b.s64->isMixedRadix : b.s32->isMixedRadix, 1);
        int stride = 1;
        for (int k = 0; k <= L + 1; ++k) EXPECT_EQ(r[k].radix, c.radices[k]) << c.n << " record " << k;
        for (int k = 0; k <= L; ++k) {
            EXPECT_EQ(r[k].blocks, c.blocks[k]) << c.n << " record " << k;
            EXPECT_EQ(r[k].stride, stride);
            stride *= r[k].radix;
            EXPECT_EQ(r[k].count, c.n / stride);
            EXPECT_EQ(r[k].twiddles % 64, 0u);
            // Every twiddle a named kernel reads, where the shared layout puts it.
            const int rad = r[k].radix, cnt = r[k].count;
            if (rad > 13) continue;
            for (int j = 1; j < rad; ++j)
                for (int col = (cnt % 2 && !c.dbl) ? 1 : 0; col < cnt; ++col) {
                    const long double th = kPi2 * j * col * r[k].stride / c.n;
                    if (c.dbl) {
                        const double* t = reinterpret_cast<const double*>(base + r[k].twiddles);
                        const auto o = qrxs::dft_twiddle_re_offset_64f(rad, cnt, j, col);
                        ASSERT_NEAR(t[o], cosl(th), 0x1p-51) << c.n << " k " << k;
                        ASSERT_NEAR(t[o + qrxs::dft_twiddle_im_step_64f(cnt)], -sinl(th), 0x1p-51);
                    } else {
                        const float* t = reinterpret_cast<const float*>(base + r[k].twiddles);
                        const auto o = qrxs::dft_twiddle_re_offset_32f(rad, cnt, j, col);
                        ASSERT_NEAR(t[o], cosl(th), 0x1p-24) << c.n << " k " << k;
                        ASSERT_NEAR(t[o + qrxs::dft_twiddle_im_step_32f(cnt)], -sinl(th), 0x1p-24);
                    }
                }
        }
        const uint32_t* perm = reinterpret_cast<const uint32_t*>(base + (c.dbl ? b.s64->permutation : b.s32->permutation));
        const auto want = permutation_of(r, L, c.dbl ? 500 : 2000);
        EXPECT_EQ(std::vector<uint32_t>(perm, perm + want.size()), want) << c.n;
        if (c.workSize) {
            EXPECT_EQ(c.dbl ? b.s64->workSize : b.s32->workSize, c.workSize);
        }
    }
    // Equal generic radices in a row share a table; a radix that comes back after another
    // generic radix gets a table of its own.
    const Built a = build(1156, false);
    EXPECT_EQ(a.s32->records[0].genericTable, a.s32->records[1].genericTable);
    EXPECT_NE(a.s32->records[0].genericTable, 0u);
    const Built g = build(4 * 17 * 19 * 19, false);
    const auto* r = g.s32->records;
    EXPECT_TRUE(r[0].genericTable != r[1].genericTable && r[1].genericTable != r[2].genericTable &&
                r[0].genericTable != r[2].genericTable);
    EXPECT_EQ(r[3].genericTable, 0u);
    // A generic first-pass radix has its table in record L + 1.
    const Built f = build(51, false);
    EXPECT_EQ(f.s32->lastRecord, 0);
    EXPECT_EQ(f.s32->records[1].radix, 17);
    EXPECT_NE(f.s32->records[1].genericTable, 0u);
}

template <class T>
void check_twiddles(int T_) {
    std::vector<uint8_t> mem(16 * T_ + 64);
    T* end;
    if constexpr (sizeof(T) == 4) end = qrxs::ownsDFTTwiddles_32f(T_, mem.data());
    else end = qrxs::ownsDFTTwiddles_64f(T_, mem.data());
    const T* w = end - 2 * T_;
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
    for (int k = 0; k < T_; ++k) {
        const long double th = kPi2 * k / T_;
        // Within an ulp of 1 (the angle itself carries the rounding of 2π/T).
        const long double tol = sizeof(T) == 4 ? 0x1p-24L : 0x1p-51L;
        EXPECT_NEAR(w[2 * k], cosl(th), tol) << T_ << " " << k;
        EXPECT_NEAR(w[2 * k + 1], -sinl(th), tol) << T_ << " " << k;
        // Exactly symmetric: w[T-k] is the conjugate of w[k].
        if (k) {
            EXPECT_EQ(w[2 * (T_ - k)], w[2 * k]);
            EXPECT_EQ(w[2 * (T_ - k) + 1], -w[2 * k + 1]);
        }
    }
}

TEST(DFTPlan, TwiddleTableIsAccurateAndSymmetric) {
    for (int T_ : {1, 2, 3, 6, 7, 8, 12, 17, 60, 1000, 1156}) {
        check_twiddles<float>(T_);
        check_twiddles<double>(T_);
    }
    std::vector<uint8_t> mem(256);
    const float* w8 = qrxs::ownsDFTTwiddles_32f(8, mem.data()) - 16;
    EXPECT_TRUE(w8[4] == 0.0f && !std::signbit(w8[4]) && w8[5] == -1.0f);
}

// Radix-2 twiddled pass (blocked in, blocked or interleaved out) and last pass (split out)
// against a long-double butterfly, in place and out of place.
template <class T, bool Inv>
void check_radix2() {
    constexpr int G = sizeof(T) == 4 ? 4 : 2;
    using C = std::conditional_t<sizeof(T) == 4, qrxs32fc, qrxs64fc>;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int c = G; c <= 4 * G; c += G)
        for (int nBlocks : {0, 1, 3}) {
            const int nb = std::max(nBlocks, 1), n = 2 * c * nb;
            std::vector<T> in(2 * n), tw(2 * c), out(2 * n);
            for (auto& v : in) v = T(u(gen));
            for (int m = 0; m < c; ++m) {
                const long double th = kPi2 * m / (2 * c);
                tw[2 * G * (m / G) + m % G] = T(cosl(th));
                tw[2 * G * (m / G) + m % G + G] = T(-sinl(th));
            }
            auto blk = [&](const std::vector<T>& v, int q) {
                const int i = 2 * G * (q / G) + q % G;
                return cld(v[i], v[i + G]);
            };
            std::vector<T> same(in);
            auto* ci = reinterpret_cast<const C*>(in.data());
            if constexpr (sizeof(T) == 4) {
                (Inv ? qrxs::ownsDFTInvRadix2Twiddled_32fc : qrxs::ownsDFTFwdRadix2Twiddled_32fc)(ci, reinterpret_cast<C*>(out.data()), c, nBlocks, tw.data());
                (Inv ? qrxs::ownsDFTInvRadix2Twiddled_32fc : qrxs::ownsDFTFwdRadix2Twiddled_32fc)(reinterpret_cast<C*>(same.data()), reinterpret_cast<C*>(same.data()), c, nBlocks, tw.data());
            } else {
                (Inv ? qrxs::ownsDFTInvRadix2Twiddled_64fc : qrxs::ownsDFTFwdRadix2Twiddled_64fc)(ci, reinterpret_cast<C*>(out.data()), c, nBlocks, tw.data());
                (Inv ? qrxs::ownsDFTInvRadix2Twiddled_64fc : qrxs::ownsDFTFwdRadix2Twiddled_64fc)(reinterpret_cast<C*>(same.data()), reinterpret_cast<C*>(same.data()), c, nBlocks, tw.data());
            }
            EXPECT_EQ(out, same) << "in place, c " << c;
            std::vector<T> re(2 * c), im(2 * c);
            if (nBlocks == 1) {
                if constexpr (sizeof(T) == 4)
                    (Inv ? qrxs::ownsDFTInvRadix2Last_C_32f : qrxs::ownsDFTFwdRadix2Last_C_32f)(ci, re.data(), im.data(), c, tw.data());
                else
                    (Inv ? qrxs::ownsDFTInvRadix2Last_C_64f : qrxs::ownsDFTFwdRadix2Last_C_64f)(ci, re.data(), im.data(), c, tw.data());
            }
            for (int b = 0; b < nb; ++b)
                for (int m = 0; m < c; ++m) {
                    const int o = 2 * c * b;
                    const long double th = kPi2 * m / (2 * c);
                    const cld w(cosl(th), Inv ? sinl(th) : -sinl(th));
                    const cld a = blk(in, o + m), t = blk(in, o + c + m) * w;
                    const cld want[2] = {a + t, a - t};
                    for (int h = 0; h < 2; ++h) {
                        const int q = o + h * c + m;
                        const cld got = nBlocks == 0 ? cld(out[2 * q], out[2 * q + 1]) : blk(out, q);
                        EXPECT_LE(std::abs(got - want[h]), 4e-7L) << "c " << c << " nBlocks " << nBlocks;
                        // Bit for bit: each product rounded before the sum, no fused form.
                        const int iv = 2 * G * ((o + c + m) / G) + (o + c + m) % G;
                        const int ia = 2 * G * ((o + m) / G) + (o + m) % G;
                        const int iw = 2 * G * (m / G) + m % G;
                        const T vr = in[iv], vi = in[iv + G], wr = tw[iw], wi = tw[iw + G];
                        const T p0 = vr * wr, p1 = vi * wi, p2 = vi * wr, p3 = vr * wi;
                        const T tr = Inv ? p0 + p1 : p0 - p1, ti = Inv ? p2 - p3 : p2 + p3;
                        const T wantRe = h ? in[ia] - tr : in[ia] + tr, wantIm = h ? in[ia + G] - ti : in[ia + G] + ti;
                        EXPECT_EQ(got, cld(wantRe, wantIm)) << "c " << c << " nBlocks " << nBlocks << " m " << m;
                        if (nBlocks == 1) {
                            EXPECT_EQ(cld(re[h * c + m], im[h * c + m]), got);
                        }
                    }
                }
        }
}

TEST(DFTKernels, Radix2PassesMatchTheButterfly) {
    check_radix2<float, false>();
    check_radix2<float, true>();
    check_radix2<double, false>();
    check_radix2<double, true>();
}

// The real direct kernels against a long-double real DFT in the Perm layout, their round
// trip to n·x, and in place against out of place.
template <class T>
void check_real_direct(int n) {
    std::vector<T> tw(2 * n + 16), table(6 * n + 32), buf(4 * n);
    std::vector<uint8_t> twm(16 * n + 64), tabm(24 * n + 64);
    const uint8_t* tab;
    if constexpr (sizeof(T) == 4) {
        const float* w = qrxs::ownsDFTTwiddles_32f(n, twm.data()) - 2 * n;
        tab = qrxs::ownsDFTDirectTable_32f(n, w, n, tabm.data()) - 16 * n;
    } else {
        const double* w = qrxs::ownsDFTTwiddles_64f(n, twm.data()) - 2 * n;
        tab = qrxs::ownsDFTDirectTable_64f(n, w, n, tabm.data()) - 24 * n;
    }
    std::mt19937 gen(n);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<T> x(n), X(n), back(n), same(n);
    for (auto& v : x) v = T(u(gen));
    uint8_t* wb = reinterpret_cast<uint8_t*>(buf.data());
    const T eps = sizeof(T) == 4 ? 6e-8 : 1.2e-16;
    if constexpr (sizeof(T) == 4) {
        qrxs::ownsDFTDirectFwd_RToPerm_32f(x.data(), X.data(), n, tab, wb);
        qrxs::ownsDFTDirectInv_PermToR_32f(X.data(), back.data(), n, tab, wb);
        same = x;
        qrxs::ownsDFTDirectFwd_RToPerm_32f(same.data(), same.data(), n, tab, wb);
    } else {
        qrxs::ownsDFTDirectFwd_RToPerm_64f(x.data(), X.data(), n, tab, wb);
        qrxs::ownsDFTDirectInv_PermToR_64f(X.data(), back.data(), n, tab, wb);
        same = x;
        qrxs::ownsDFTDirectFwd_RToPerm_64f(same.data(), same.data(), n, tab, wb);
    }
    EXPECT_EQ(same, X) << "in place, n " << n;
    for (int k = 0; k <= n / 2; ++k) {
        cld s = 0;
        for (int j = 0; j < n; ++j) s += (long double)x[j] * std::polar(1.0L, -kPi2 * ((long long)j * k % n) / n);
        const cld got = k == 0 ? cld(X[0], 0) : cld(X[2 * k - 1], X[2 * k]);
        EXPECT_LE(std::abs(got - s), 8 * eps * n) << "n " << n << " k " << k;
    }
    for (int j = 0; j < n; ++j) EXPECT_NEAR(back[j], n * x[j], 16 * eps * n * n) << "n " << n;
}

TEST(DFTKernels, RealDirectKernels) {
    for (int n : {3, 17, 19, 23, 47, 89}) {
        check_real_direct<float>(n);
        check_real_direct<double>(n);
    }
}

// A unit impulse at x[1] yields the table's own pairs, bit for bit, in both precisions.
TEST(DFTKernels, DirectImpulseGivesTheTablePairs) {
    for (int n : {17, 31, 47}) {
        std::vector<uint8_t> twm(8 * n + 64), tabm(16 * n + 64), buf(8 * n + 64);
        const float* w = qrxs::ownsDFTTwiddles_32f(n, twm.data()) - 2 * n;
        const uint8_t* tab = qrxs::ownsDFTDirectTable_32f(n, w, n, tabm.data()) - 16 * n;
        std::vector<qrxs32fc> x(n, qrxs32fc{0, 0}), y(n);
        x[1].re = 1;
        qrxs::ownsDFTDirect_32fc(x.data(), y.data(), n, 1, tab, buf.data());
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(y[k].re, w[2 * k]) << n << " " << k;
            EXPECT_EQ(y[k].im, w[2 * k + 1]) << n << " " << k;
        }
    }
}

}  // namespace

namespace {

// A power-of-two spec embeds an FFT spec 576 bytes after its start and records the FFT's work
// size plus 64 bytes of alignment room; the reader refuses an FFT spec of another kind.
TEST(DFTPlan, EmbeddedFFTAndItsWorkSize) {
    for (int order : {5, 8, 12}) {
        const Built b = build(1 << order, false);
        ASSERT_EQ(b.s32->isPow2, 1);
        ASSERT_EQ(b.s32->fftSpec, 576u);
        const auto* fft = qrxs::dft_at<const qrxsFFTSpec>(b.s32, b.s32->fftSpec);
        int fs, fb, fw, w = -1;
        ASSERT_EQ(qrxsFFTGetSize_C_32fc(order, 8, qrxsAlgHintNone, &fs, &fb, &fw), qrxsSuccess);
        ASSERT_EQ(qrxs::ownsDFTFFTWorkSize_C_32fc(fft, &w), qrxsSuccess);
        EXPECT_EQ(w, b.s32->workSize);
        // The size query's figure covers the recorded size and the alignment of the buffer.
        int S, B, W;
        ASSERT_EQ(qrxsDFTGetSize_C_32fc(1 << order, 8, qrxsAlgHintNone, &S, &B, &W), qrxsSuccess);
        EXPECT_GE(W, b.s32->workSize + (b.s32->workSize ? 63 : 0));
        EXPECT_EQ(qrxs::ownsDFTFFTWorkSize_C_32f(fft, &w), qrxsErrIdMismatch);
        EXPECT_EQ(qrxs::ownsDFTFFTWorkSize_C_64fc(fft, &w), qrxsErrIdMismatch);
        EXPECT_EQ(qrxs::ownsDFTFFTWorkSize_C_32fc(nullptr, &w), qrxsErrNullPtr);
        EXPECT_EQ(qrxs::ownsDFTFFTWorkSize_C_32fc(fft, nullptr), qrxsErrNullPtr);
    }
}

}  // namespace

namespace {

// The plan of an odd real length stores every pass's twiddles column after column, column 0
// included: r-1 pairs per column up to radix 13 and r pairs (row 0 too) above, in both
// precisions.
template <class T>
void check_real_odd_layout(int n) {
    constexpr bool dbl = sizeof(T) == 8;
    using Spec = std::conditional_t<dbl, qrxs::DFTSpec_64f, qrxs::DFTSpec_32f>;
    std::vector<uint8_t> mem(64 * n + 4096), buf(16 * n + 64);
    Spec* spec = qrxs::dft_spec_at<Spec>(mem.data());
    std::memset(static_cast<void*>(spec), 0, sizeof(Spec));
    ASSERT_TRUE(qrxs::dft_factorize(n, dbl, spec->records, &spec->lastRecord)) << n;
    spec->isMixedRadix = spec->isRealOdd = 1;
    const T* w;
    if constexpr (dbl) w = qrxs::ownsDFTTwiddles_64f(n, buf.data()) - 2 * n;
    else w = qrxs::ownsDFTTwiddles_32f(n, buf.data()) - 2 * n;
    uint8_t* cursor = reinterpret_cast<uint8_t*>(spec) + 576;
    if constexpr (dbl) qrxs::ownsDFTPlanMixedRadix_64f(spec, n, w, n, cursor);
    else qrxs::ownsDFTPlanMixedRadix_32f(spec, n, w, n, cursor);
    const int L = spec->lastRecord;
    for (int k = 0; k <= L; ++k) {
        const auto& r = spec->records[k];
        const T* t = qrxs::dft_at<const T>(spec, r.twiddles);
        const int rows = r.radix > 13 ? r.radix : r.radix - 1, first = r.radix > 13 ? 0 : 1;
        for (int col = 0; col < r.count; ++col)
            for (int m = first; m < r.radix; ++m) {
                const int64_t e = int64_t(m) * col * r.stride;  // entry of the n-point table
                const int64_t at = int64_t(rows) * col + m - first;
                ASSERT_EQ(t[2 * at], w[2 * e]) << n << " record " << k << " col " << col << " m " << m;
                ASSERT_EQ(t[2 * at + 1], w[2 * e + 1]);
            }
    }
    // 51 = 3·17: the generic first-pass radix 17 widens the work area by 17 values.
    if (n == 51) {
        EXPECT_EQ(spec->workSize, (51 + 17) * (dbl ? 16 : 8) + 128);
    }
}

TEST(DFTPlan, RealOddPlansStoreTwiddlesPerColumn) {
    for (int n : {15, 45, 51, 105, 1001, 3 * 3 * 17 * 19}) {
        check_real_odd_layout<float>(n);
        check_real_odd_layout<double>(n);
    }
}

}  // namespace
