// The real spectrum against the complex FFT of the same data: the half spectrum of every layout,
// expanded to N complex values by the CCS/Pack/Perm expansions, is the complex transform of the
// real input.
#include <gtest/gtest.h>

#include <vector>

#include "fft_real_support.h"

using namespace fft_real_test;
using fft_test::SpecMem;

namespace {

// The element size of T picks the precision at compile time, then l picks the expansion; whatever
// is neither CCS nor Pack takes the Perm call. N counts the complex outputs, so dst needs room for
// N values. The casts rely on std::complex and the library's complex type both being a real part
// followed by an imaginary part.
template <class T>
qrxsStatus expand(int l, const T* src, std::complex<T>* dst, int N) {
    if constexpr (sizeof(T) == 8) {
        auto* d = reinterpret_cast<qrxs64fc*>(dst);
        return l == CCS ? qrxsConjCcs_64fc(src, d, N) : l == Pack ? qrxsConjPack_64fc(src, d, N) : qrxsConjPerm_64fc(src, d, N);
    } else {
        auto* d = reinterpret_cast<qrxs32fc*>(dst);
        return l == CCS ? qrxsConjCcs_32fc(src, d, N) : l == Pack ? qrxsConjPack_32fc(src, d, N) : qrxsConjPerm_32fc(src, d, N);
    }
}

// CK has to be the complex kind of the same precision as T, since xc and Z are passed to its run
// function as std::complex<T>.
template <class T, class CK>
void check_precision(int maxOrder) {
    using K = RKind<T>;
    for (int order = 0; order <= maxOrder; ++order) {
        const std::size_t N = std::size_t(1) << order;
        const auto x = random_real<T>(N, 1100 + order);
        // Both specs use the same flag, so the two forward results carry the same scale and are
        // compared below with a factor of 1.
        SpecMem rm = K::make(order, 1), cm = CK::make(order, 1);
        ASSERT_TRUE(rm.p && cm.p) << order;
        std::vector<std::complex<T>> xc(N), Z(N);
        for (std::size_t i = 0; i < N; ++i) xc[i] = std::complex<T>(x[i], T(0));
        ASSERT_EQ(CK::run(false, xc.data(), Z.data(), N, cm.p, cm.work.data()), qrxsSuccess);
        std::vector<cld> ref(N);
        for (std::size_t i = 0; i < N; ++i) ref[i] = cld(Z[i].real(), Z[i].imag());
        for (int l : {CCS, Pack, Perm}) {
            std::vector<T> y(layout_len(l, N));
            ASSERT_EQ(K::fwd(l)(x.data(), y.data(), rm.p, rm.work.data()), qrxsSuccess);
            std::vector<std::complex<T>> full(N);
            ASSERT_EQ(expand(l, y.data(), full.data(), int(N)), qrxsSuccess);
            // The reference is itself computed in precision T, so both sides carry rounding error
            // and the bound is doubled.
            EXPECT_LE(fft_test::rel_rms(full, ref, 1.0L), 2 * rms_bound<T>(order))
                << layout_name(l) << " order " << order;
        }
    }
}

TEST(FFTRealExpand, ExpandedSpectrumIsTheComplexTransform) {
    check_precision<float, fft_test::K32fc>(17);
    check_precision<double, fft_test::K64fc>(16);
}

}  // namespace
