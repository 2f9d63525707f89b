// The short plans that run as one fused routine (4, 3, 5, 4, 5, 5 and 4, 3, 3: N = 60, 100 and
// 36) give the bits of the general passes strung as the interleaved driver strings them, in both
// precisions and directions, out of place and in place.
#include <gtest/gtest.h>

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
        Spec<K> s(N, qrxsNoDivByAny);
        ASSERT_EQ(s.status, qrxsSuccess);
        const auto* h = qrxs::dft_spec_at<const qrxs::DFTSpecHeader<T>>(s.p());
        // The plan the routine serves: first radix 4, a twiddled pass of count 4, the last pass.
        ASSERT_TRUE(h->isMixedRadix && h->lastRecord == 1);
        ASSERT_EQ(h->records[2].radix, 4);
        ASSERT_EQ(h->records[1].count, 4);
        ASSERT_EQ(h->records[0].radix * h->records[1].radix * 4, N);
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
                    << "N " << N << " inv " << inv << " in place " << inPlace;
            }
        }
    }
}

}  // namespace
