// Split twiddle tables of the real FFT against long-double trigonometry, and the scaled
// half-length drivers against the unscaled ones followed by a scaling pass.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "transforms/fft/fft_real.h"

namespace {

// One interface over the float and double builders, so the tests can be written once. fwd and inv
// pass on the pointer the builder returns, which the table test compares with the aligned end of
// the table.
template <class T>
struct Tables {
    static T* fwd(int order, const T* s, int L, T* d) {
        if constexpr (sizeof(T) == 4) return qrxs::ownsFFTRealTwiddlesFwd_32f(order, s, L, d);
        else return qrxs::ownsFFTRealTwiddlesFwd_64f(order, s, L, d);
    }
    static T* inv(int order, const T* s, int L, T* d) {
        if constexpr (sizeof(T) == 4) return qrxs::ownsFFTRealTwiddlesInv_32f(order, s, L, d);
        else return qrxs::ownsFFTRealTwiddlesInv_64f(order, s, L, d);
    }
    // The sine table Init would use for this order, and its order.
    static const T* sine(int order, std::vector<T>& buf, int& L) {
        // Up to order 10 the fixed order-10 table serves every size, so L may be larger than
        // order; buf then stays empty.
        if (order <= 10) {
            L = 10;
            if constexpr (sizeof(T) == 4) return qrxs::ownsFFTSin1024_32f; else return qrxs::ownsFFTSin1024_64f;
        }
        L = order;
        // The table has 2^(order-2) + 1 values, 513 for order 11; the other 64 are room for moving
        // the start to a 64-byte boundary. The returned pointer points into buf, so the caller
        // must keep buf alive and unchanged.
        buf.assign((std::size_t(1) << (order - 2)) + 1 + 64, T(0));
        T* p = qrxs::align64_up(buf.data());
        if constexpr (sizeof(T) == 4) qrxs::ownsFFTSinTable_32f(order, p); else qrxs::ownsFFTSinTable_64f(order, p);
        return p;
    }
};

// Entry of index k (k >= 1) read back from the one-level or fine storage.
template <class T>
std::complex<long double> entry(const T* t, int64_t k) {
    // Float entries are interleaved pairs with neighbours swapped, which the ^ 1 undoes: k = 1 is
    // read from t[2], t[3] and k = 2 from t[0], t[1].
    if constexpr (sizeof(T) == 4) {
        const int64_t e = (k - 1) ^ 1;
        return {t[2 * e], t[2 * e + 1]};
    } else {
        // Double entries lie in blocks of four, two real parts and then two imaginary parts in
        // rising order of k: k = 3 is read from t[4], t[6] and k = 4 from t[5], t[7].
        const int64_t b = 4 * ((k - 1) >> 1), o = (k - 1) & 1;
        return {t[b + o], t[b + 2 + o]};
    }
}

template <class T>
class FFTRealTables : public ::testing::Test {};
using Types = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FFTRealTables, Types);

TYPED_TEST(FFTRealTables, EntriesMatchTheRoots) {
    using T = TypeParam;
    // This is half the spacing of T just above 1, the largest error of rounding a value between 1
    // and 2 once; the bounds below are small multiples of it.
    const long double eps = sizeof(T) == 4 ? 0x1p-24L : 0x1p-53L;
    const long double pi2 = 6.283185307179586476925286766559L;
    for (int order : {5, 6, 10, 11, 14, 17, 18, 19}) {
        if (sizeof(T) == 8 && order > 18) continue;
        const int64_t N = int64_t(1) << order;
        std::vector<T> sbuf;
        int L;
        const T* s = Tables<T>::sine(order, sbuf, L);
        // From order 18 on, a root is the product of a fine and a coarse entry, which keeps the
        // table small. For float at order 18 that takes 1024 + 262144/4096 = 1088 entries instead
        // of 65536.
        const bool two = order >= 18;
        const int64_t F = sizeof(T) == 4 ? 1024 : 512;
        const int64_t count = two ? F + N / (4 * F) : N / 4;  // complex entries
        // The spare room allows for aligning the start and leaves a tail of -7, where a write past
        // the table would show.
        std::vector<T> buf(2 * count + 64 + 32, T(-7));
        T* dst = qrxs::align64_up(buf.data());
        T* endF = Tables<T>::fwd(order, s, L, dst);
        // The builder returns the end of the table rounded up to the next boundary, while the
        // padding in between must stay untouched, as the loop below checks.
        EXPECT_EQ(endF, qrxs::align64_up(dst + 2 * count)) << order;
        for (const T* p = dst + 2 * count; p < buf.data() + buf.size(); ++p) ASSERT_EQ(*p, T(-7)) << "wrote past the table";
        std::vector<T> ibuf(buf.size(), T(-7));
        T* idst = qrxs::align64_up(ibuf.data());
        EXPECT_EQ(Tables<T>::inv(order, s, L, idst), qrxs::align64_up(idst + 2 * count));
        for (int64_t k = 1; k <= N / 4; ++k) {
            const long double a = pi2 * k / N;
            const std::complex<long double> w(cosl(a), -sinl(a));
            std::complex<long double> f, v;
            if (!two) {
                f = entry(dst, k);
                v = entry(idst, k);
                // Forward: (cos/2, 1/2 - sin/2); inverse: (cos, -sin).
                ASSERT_LE(fabsl(f.real() - cosl(a) / 2), 2 * eps) << order << " " << k;
                ASSERT_LE(fabsl(f.imag() - (0.5L - sinl(a) / 2)), 2 * eps) << order << " " << k;
                // At k = N/4 the angle is a quarter turn, so cos/2 and 1/2 - sin/2 are both 0, and
                // the table must hold exact zeros there.
                if (k == N / 4) {
                    ASSERT_TRUE(f.real() == 0 && f.imag() == 0);
                }
            } else {
                // k starts at 1, so each coarse step covers kk = 1..F: with F = 1024, k = 1024
                // gives j = 0, kk = 1024 and k = 1025 gives j = 1, kk = 1.
                const int64_t j = (k - 1) / F, kk = k - F * j;
                // The coarse entries follow the F fine ones, hence the offset of 2F reals. They
                // are plain real, imaginary pairs without the reordering that entry undoes.
                const std::complex<long double> c(dst[2 * F + 2 * j], dst[2 * F + 2 * j + 1]);
                const std::complex<long double> ci(idst[2 * F + 2 * j], idst[2 * F + 2 * j + 1]);
                ASSERT_TRUE(c == ci) << "the two-level tables differ";
                f = entry(dst, kk) * c;
                v = entry(idst, kk) * ci;
                // In two-level form the forward table holds the root itself, not the halved form
                // of the one-level table, so it is compared with w.
                ASSERT_LE(std::abs(f - w), 4 * eps) << order << " " << k;
            }
            ASSERT_LE(std::abs(v - w), 2 * eps) << order << " " << k;
        }
    }
}

// The scaled drivers give bit for bit the unscaled result multiplied once by the scale, on the
// destination as work area and on the work buffer.
TYPED_TEST(FFTRealTables, ScaledDriverEqualsScalingPass) {
    using T = TypeParam;
    using C = std::conditional_t<sizeof(T) == 4, qrxs32fc, qrxs64fc>;
    std::mt19937 g(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int order : {7, 8, 11, 12, sizeof(T) == 4 ? 18 : 17}) {
        const int N = 1 << order;
        std::vector<T> sbuf;
        int L;
        const T* s = Tables<T>::sine(order < 11 ? 10 : order, sbuf, L);
        // One block holds both tables: the bit-reversal table first, then the twiddles from the
        // pointer its builder returns.
        std::vector<unsigned char> tab(sizeof(T) * (2 * N + 64) + N + 256);
        int32_t* br = reinterpret_cast<int32_t*>(qrxs::align64_up(tab.data()));
        T* tw = reinterpret_cast<T*>(qrxs::ownsFFTBitRevTable(order, br));
        if constexpr (sizeof(T) == 4) qrxs::ownsFFTTwiddles_32f(order, s, L, tw);
        else qrxs::ownsFFTTwiddles_64f(order, s, L, tw);
        std::vector<T> x(2 * N + 16), work(2 * N + 16);
        for (auto& v : x) v = T(u(g));
        // The scale is rounded to T once and that same value goes to both paths; otherwise the
        // results could not agree bit for bit.
        const T scale = T(1.0 / std::sqrt(double(N)));
        for (bool inv : {false, true})
            for (bool inPlace : {false, true}) {
                std::vector<T> a, b;
                a.assign(2 * N + 16, T(0));
                b.assign(2 * N + 16, T(0));
                T* pa = qrxs::align64_up(a.data());
                T* pb = qrxs::align64_up(b.data());
                // In place, each driver overwrites its own source, so pa and pb both need a fresh
                // copy of x. Out of place, both read x directly.
                if (inPlace) {
                    std::memcpy(pa, x.data(), sizeof(T) * 2 * N);
                    std::memcpy(pb, x.data(), sizeof(T) * 2 * N);
                }
                const C* sa = reinterpret_cast<const C*>(inPlace ? pa : x.data());
                const C* sb = reinterpret_cast<const C*>(inPlace ? pb : x.data());
                C* da = reinterpret_cast<C*>(pa);
                C* db = reinterpret_cast<C*>(pb);
                T* w = qrxs::align64_up(work.data());
                if constexpr (sizeof(T) == 4) {
                    if (inv) {
                        qrxs::ownsFFTInvMid_32fc(sa, da, N, tw, br, w);
                        qrxs::ownsFFTInvMidScaled_32fc(sb, db, N, tw, br, w, scale);
                    } else {
                        qrxs::ownsFFTFwdMid_32fc(sa, da, N, tw, br, w);
                        qrxs::ownsFFTFwdMidScaled_32fc(sb, db, N, tw, br, w, scale);
                    }
                    // The unscaled result is multiplied afterwards, over 2N reals because each
                    // complex value counts as two.
                    qrxs::qrxsMulC_32f_I(scale, pa, 2 * N);
                } else {
                    if (inv) {
                        qrxs::ownsFFTInvMid_64fc(sa, da, N, tw, br, w);
                        qrxs::ownsFFTInvMidScaled_64fc(sb, db, N, tw, br, w, scale);
                    } else {
                        qrxs::ownsFFTFwdMid_64fc(sa, da, N, tw, br, w);
                        qrxs::ownsFFTFwdMidScaled_64fc(sb, db, N, tw, br, w, scale);
                    }
                    qrxs::qrxsMulC_64f_I(scale, pa, 2 * N);
                }
                // Equality of bytes requires the scaled driver to round just as a separate
                // multiplication of the finished result does.
                ASSERT_EQ(std::memcmp(pa, pb, sizeof(T) * 2 * N), 0) << order << (inv ? " inverse" : " forward");
            }
    }
}

}  // namespace
