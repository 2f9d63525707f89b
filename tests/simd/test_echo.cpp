// The echoed operands of the elementwise driver: on every length up to three blocks plus long
// ones, at every start alignment, against guard pages on both sides, the results equal a plain
// loop and the spare lanes of the partial blocks raise no flag that the elements do not. The
// kernels multiply finite nonzero values by an infinite constant: a zero spare lane would
// raise invalid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "simd/echo.h"
#include "simd/ordered.h"
#include "support/fpstate.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;

constexpr uint32_t kInvalid = 0x01;

struct MulF32 {
    __m256 operator()(__m256 c, __m256 x) const { return ordered::mul(c, x); }
};
struct MulF64 {
    __m256d operator()(__m256d c, __m256d x) const { return ordered::mul(c, x); }
};
// Products clamped and converted to 16s: 16-bit results take the piece form of the tail.
struct MulF32To16s {
    __m128i operator()(__m256 x, __m256 c) const {
        const __m256 p = _mm256_min_ps(_mm256_set1_ps(32767.0f), ordered::mul(x, c));
        const __m256i v = _mm256_cvtps_epi32(_mm256_max_ps(p, _mm256_set1_ps(-32768.0f)));
        return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
};
// Pairs (a, b) times the constant (c, d) = (inf, 0): (a*c - b*d, b*c + a*d).
struct MulPairF32 {
    __m256 cc = _mm256_set1_ps(std::numeric_limits<float>::infinity()), dd = _mm256_setzero_ps();
    __m256 operator()(__m256 x) const {
        return ordered::fmaddsub(x, cc, _mm256_permute_ps(ordered::mul(x, dd), 0xb1));
    }
};

template <class T>
T finite_nonzero(std::mt19937& rng) {
    std::uniform_real_distribution<T> d(T(0.5), T(4));
    return (rng() & 1) ? d(rng) : -d(rng);
}

// Runs f(src, dst, n) over every length and alignment, both guards; check(src, dst, n) judges.
template <class S, class D, class F, class C>
void sweep(size_t step, F f, C check) {
    std::mt19937 rng(5);
    std::vector<size_t> lengths;
    for (size_t n = step; n <= 3 * 32 / sizeof(S) + 3; n += step) lengths.push_back(n);
    for (size_t n : {size_t(100), size_t(1000) + step}) lengths.push_back(n - n % step);
    for (Guard g : {Guard::After, Guard::Before}) {
        for (size_t n : lengths) {
            for (size_t off = 0; off < 32 / sizeof(S); ++off) {
                Guarded<S> src(n, g, off * sizeof(S));
                Guarded<D> dst(n, g, (off * 3 % 4) * sizeof(D));
                for (size_t i = 0; i < n; ++i) src.set(i, finite_nonzero<S>(rng));
                SCOPED_TRACE(testing::Message() << "n " << n << " offset " << off << " guard " << int(g));
                const uint32_t saved = qrxs_test::get_mxcsr();
                qrxs_test::set_mxcsr(saved & ~0x3Fu);
                f(src.data(), dst.data(), n);
                const uint32_t flags = qrxs_test::get_mxcsr() & 0x3Fu;
                qrxs_test::set_mxcsr(saved);
                EXPECT_EQ(flags & kInvalid, 0u);
                check(src, dst, n);
                EXPECT_TRUE(src.slack_intact() && dst.slack_intact());
                if (testing::Test::HasFailure()) return;
            }
        }
    }
}

template <class T>
void expect_same_bits(T got, T want, size_t i) {
    EXPECT_EQ(std::memcmp(&got, &want, sizeof(T)), 0) << "element " << i << ": " << got << " vs " << want;
}

TEST(EchoOperands, MaskedTailsOfFloatAndDouble) {
    const float inf = std::numeric_limits<float>::infinity();
    sweep<float, float>(
        1, [&](const float* s, float* d, size_t n) { simd::elementwise(MulF32{}, n, simd::out(d), simd::splat(inf), simd::in_echo(s)); },
        [&](const Guarded<float>& s, const Guarded<float>& d, size_t n) {
            for (size_t i = 0; i < n; ++i) expect_same_bits(d.get(i), inf * s.get(i), i);
        });
    const double dinf = std::numeric_limits<double>::infinity();
    sweep<double, double>(
        1, [&](const double* s, double* d, size_t n) { simd::elementwise(MulF64{}, n, simd::out(d), simd::splat(dinf), simd::in_echo(s)); },
        [&](const Guarded<double>& s, const Guarded<double>& d, size_t n) {
            for (size_t i = 0; i < n; ++i) expect_same_bits(d.get(i), dinf * s.get(i), i);
        });
}

TEST(EchoOperands, PieceTailsWithWholeConstant) {
    const float inf = std::numeric_limits<float>::infinity();
    sweep<float, int16_t>(
        1,
        [&](const float* s, int16_t* d, size_t n) {
            simd::elementwise(MulF32To16s{}, n, simd::out(d), simd::in_echo(s), simd::splat_whole(inf));
        },
        [&](const Guarded<float>& s, const Guarded<int16_t>& d, size_t n) {
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(d.get(i), s.get(i) > 0 ? 32767 : -32768) << "element " << i;
        });
}

TEST(EchoOperands, PairsRepeatTheFirstPair) {
    const float inf = std::numeric_limits<float>::infinity();
    sweep<float, float>(
        2,
        [&](const float* s, float* d, size_t n) {
            simd::elementwise<simd::Policy{.group = 2}>(MulPairF32{}, n, simd::out(d), simd::in_echo<2>(s));
        },
        [&](const Guarded<float>& s, const Guarded<float>& d, size_t n) {
            for (size_t i = 0; i < n; i += 2) {
                const float a = s.get(i), b = s.get(i + 1);
                expect_same_bits(d.get(i), std::fma(a, inf, -(b * 0.0f)), i);
                expect_same_bits(d.get(i + 1), std::fma(b, inf, a * 0.0f), i + 1);
            }
        });
}

}  // namespace
