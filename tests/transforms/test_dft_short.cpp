// The short plans that run as one fused routine (4, 3, 5, 4, 5, 5 and 4, 3, 3: N = 60, 100 and
// 36) give the bits of the general passes strung as the interleaved driver strings them, in both
// precisions and directions, out of place and in place, with the twiddles Init computes in each
// rounding mode; also as the half-length plan of a real spec of 2N points, whose twiddles come
// from its 2N-point table.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

#include "dft_support.h"
#include "transforms/dft/dft_mixed.h"

using namespace dft_test;

namespace {

template <class K>
class DFTShort : public ::testing::Test {};
using Kinds = ::testing::Types<K32fc, K64fc>;
TYPED_TEST_SUITE(DFTShort, Kinds);

// The first pass, the twiddled pass and the last pass of the plan's records, out of place into dst.
template <class T, bool Inv, class C>
void general_passes(const qrxs::DFTSpecHeader<T>* h, const C* src, C* dst) {
    using Kn = qrxs::dftmixed::Kernels<T, Inv>;
    const qrxs::DFTFactorRecord* r = h->records;
    auto tw = [&](int k) { return qrxs::dft_at<const T>(h, r[k].twiddles); };
    const uint32_t* perm = qrxs::dft_at<const uint32_t>(h, h->permutation);
    ASSERT_TRUE(Kn::first(r[1].count, src, r[1].stride, dst, r[1].radix, r[1].blocks, perm));
    ASSERT_TRUE(Kn::twiddled(r[1].radix, dst, dst, r[1].count, r[1].blocks, tw(1)));
    ASSERT_TRUE(Kn::twiddled(r[0].radix, dst, dst, r[0].count, 0, tw(0)));
}

TYPED_TEST(DFTShort, FusedRoutineGivesTheBitsOfThePasses) {
    using K = TypeParam;
    using T = typename K::E;
    using C = typename K::C;
    for (int N : {36, 60, 100}) {
        // Init in each rounding mode (the twiddles it computes differ; the transform runs to nearest).
        std::vector<T> nearest;
        for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
            std::fesetround(mode);
            Spec<K> s(N, qrxsNoDivByAny);
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(s.status, qrxsSuccess);
            const auto* h = qrxs::dft_spec_at<const qrxs::DFTSpecHeader<T>>(s.p());
            // The plan the routine serves: first radix 4, a twiddled pass of count 4, the last pass.
            ASSERT_TRUE(h->isMixedRadix && h->lastRecord == 1);
            ASSERT_EQ(h->records[2].radix, 4);
            ASSERT_EQ(h->records[1].count, 4);
            ASSERT_EQ(h->records[0].radix * h->records[1].radix * 4, N);
            const T* tw0 = qrxs::dft_at<const T>(h, h->records[0].twiddles);
            const std::vector<T> own(tw0, tw0 + 2 * N);
            if (mode == FE_TONEAREST) nearest = own;
            else EXPECT_NE(own, nearest) << "N " << N << " mode " << mode;
            const auto x = to_kind<K>(random_signal(N, unsigned(N) + 3));
            for (bool inv : {false, true}) {
                std::vector<C> want(N);
                if (inv) general_passes<T, true>(h, x.data(), want.data());
                else general_passes<T, false>(h, x.data(), want.data());
                for (bool inPlace : {false, true}) {
                    qrxsStatus st;
                    const auto got = transform(s, inv, x, inPlace, &st, 8);
                    ASSERT_EQ(st, qrxsSuccess);
                    EXPECT_EQ(std::memcmp(got.data(), want.data(), N * sizeof(C)), 0)
                        << "N " << N << " mode " << mode << " inv " << inv << " in place " << inPlace;
                }
            }
        }
    }
}

// A real spec of even length 2N plans the complex transform of N points with the twiddles of its
// 2N-point table; the fused routine run on that plan gives the bits of the passes with its tables.
TYPED_TEST(DFTShort, HalfLengthPlanOfARealSpec) {
    using K = TypeParam;
    using T = typename K::E;
    using C = typename K::C;
    using H = qrxs::DFTSpecHeader<T>;
    using Q = std::conditional_t<K::dbl, qrxs64fc, qrxs32fc>;
    for (int N : {36, 60, 100}) {
        int s = 0, b = 0, w = 0;
        const auto getSize = K::dbl ? qrxsDFTGetSize_R_64f : qrxsDFTGetSize_R_32f;
        const auto init = K::dbl ? qrxsDFTInit_R_64f : qrxsDFTInit_R_32f;
        ASSERT_EQ(getSize(2 * N, qrxsNoDivByAny, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        std::vector<qrxs8u> spec(s), buf(b), work(w + 64);
        ASSERT_EQ(init(2 * N, qrxsNoDivByAny, qrxsAlgHintNone, spec.data(), buf.data()), qrxsSuccess);
        const H* h = qrxs::dft_spec_at<const H>(spec.data());
        ASSERT_TRUE(h->isMixedRadix && h->lastRecord == 1 && h->records[1].count == 4);
        ASSERT_EQ(h->records[0].radix * h->records[1].radix * 4, N);
        uint8_t* wb = qrxs::dft_spec_at<uint8_t>(work.data());
        const auto x = to_kind<K>(random_signal(N, unsigned(N) + 5));
        for (bool inv : {false, true}) {
            std::vector<C> want(N);
            if (inv) general_passes<T, true>(h, x.data(), want.data());
            else general_passes<T, false>(h, x.data(), want.data());
            for (bool inPlace : {false, true}) {
                std::vector<C> got(x);
                const Q* src = reinterpret_cast<const Q*>(inPlace ? got.data() : x.data());
                Q* dst = reinterpret_cast<Q*>(got.data());
                bool done;
                if constexpr (K::dbl) done = (inv ? qrxs::ownsDFTInvShort_64fc : qrxs::ownsDFTFwdShort_64fc)(h, src, dst, wb);
                else done = (inv ? qrxs::ownsDFTInvShort_32fc : qrxs::ownsDFTFwdShort_32fc)(h, src, dst, wb);
                ASSERT_TRUE(done);
                EXPECT_EQ(std::memcmp(got.data(), want.data(), N * sizeof(C)), 0)
                    << "N " << N << " inv " << inv << " in place " << inPlace;
            }
        }
    }
}

}  // namespace
