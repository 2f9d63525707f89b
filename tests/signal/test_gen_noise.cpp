// Uniform and Gaussian noise: the seeded sequences against a plain model of the draw, the
// worked start values, continuation across calls and copied states, the distributions, the
// logarithm against MPFR, and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "qrxs.h"
#include "signal/generators.h"
#include "support/guarded.h"
#include "support/mpfr_ref.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

// The draw written out as a plain sequence of steps, one draw at a time.
struct ModelDraw {
    // lcg starts from the same constant for every seed; the seed reaches the sequence only through
    // s1, s2 and s3.
    uint32_t lcg = 1131199209u, s1, s2, s3;
    // Either 0 or -1. Converted to unsigned, -1 subtracts one modulo 2^32.
    int32_t borrow = -1;
    explicit ModelDraw(uint32_t seed) {
        s1 = seed;
        // Each word comes from the one before by the same step lcg uses. Seed 0 gives s2 =
        // 1013904243 and s3 = 924302730, the values the start test expects.
        s2 = 69069u * seed + 1013904243u;
        s3 = 69069u * s2 + 1013904243u;
    }
    int32_t next() {
        // All of this is modulo 2^32, and the top bit of t decides about the borrow. For seed 0, t
        // = -1 + 1013904243 - 924302730 = 89601512; the top bit is clear, so the borrow becomes 0.
        uint32_t t = uint32_t(borrow) + s2 - s3;
        uint32_t r;
        if (t & 0x80000000u) {
            borrow = -1;
            r = t - 18;
        } else {
            borrow = 0;
            r = t;
        }
        // The words move oldest first; any other order would overwrite a word before it is passed
        // on.
        s3 = s2;
        s2 = s1;
        s1 = r;
        lcg = 69069u * lcg + 1013904243u;
        // The sum wraps and is then read as signed. The first draw for seed 0 is 89601512 +
        // 2061989128 = 2151590640, which reads as -2143376656.
        return int32_t(r + lcg);
    }
};

// The element the uniform generator writes for draw u, by the rules of each type.
template <class T>
T model_uniform(T low, T high, int32_t u) {
    // The draw is mapped by mid + step * u. Since u runs from -2^31 to 2^31 - 1 and step is the
    // width over 2^32, the lowest draw gives low and the highest falls one step short of high.
    double mid, step;
    if constexpr (sizeof(T) <= 2) {
        // The sums are made in int, where the narrow types cannot overflow. For 8u with bounds 0
        // and 255, mid is 127.5 and step is 255 * 2^-32.
        mid = double(int(low) + int(high)) * 0.5;
        step = double(int(high) - int(low)) * 0x1p-32;
    } else if constexpr (sizeof(T) == 4) {
        // The sum and difference are rounded to float before they are widened. Forming them in
        // double could change the last bit, and the comparison is bit for bit.
        float s = low + high, d = high - low;
        mid = double(s) * 0.5;
        step = double(d) * 0x1p-32;
    } else {
        mid = (low + high) * 0.5;
        step = (high - low) * 0x1p-32;
    }
    // The fused form rounds once; a separate multiply and add could differ in the last bit.
    const double x = std::fma(step, double(u), mid);
    if constexpr (sizeof(T) == 8) return x;
    else if constexpr (sizeof(T) == 4) return float(x);
    else return T(int32_t(std::nearbyint(x)));
}

template <class T>
struct UniformApi;
// Maps an element type to the C functions with the matching suffix so that typed tests can call
// them by one name. States travel as void pointers, which also lets the argument checks pass a
// state made for another generator.
#define UNIFORM_API(T, tag)                                                                     \
    template <>                                                                                 \
    struct UniformApi<T> {                                                                      \
        using State = qrxsRandUniformState_##tag;                                               \
        static qrxsStatus size(int* p) { return qrxsRandUniformGetSize_##tag(p); }              \
        static qrxsStatus init(void* s, T lo, T hi, unsigned seed) {                            \
            return qrxsRandUniformInit_##tag(static_cast<State*>(s), lo, hi, seed);             \
        }                                                                                       \
        static qrxsStatus run(T* d, int n, void* s) { return qrxsRandUniform_##tag(d, n, static_cast<State*>(s)); } \
    };
UNIFORM_API(uint8_t, 8u)
UNIFORM_API(int16_t, 16s)
UNIFORM_API(float, 32f)
UNIFORM_API(double, 64f)

template <class T>
struct GaussApi;
// Same shape as UniformApi, with the mean and deviation in place of the bounds, so check_errors
// accepts either one.
#define GAUSS_API(T, tag)                                                                       \
    template <>                                                                                 \
    struct GaussApi<T> {                                                                        \
        using State = qrxsRandGaussState_##tag;                                                 \
        static qrxsStatus size(int* p) { return qrxsRandGaussGetSize_##tag(p); }                \
        static qrxsStatus init(void* s, T m, T d, unsigned seed) {                              \
            return qrxsRandGaussInit_##tag(static_cast<State*>(s), m, d, seed);                 \
        }                                                                                       \
        static qrxsStatus run(T* d, int n, void* s) { return qrxsRandGauss_##tag(d, n, static_cast<State*>(s)); } \
    };
GAUSS_API(uint8_t, 8u)
GAUSS_API(int16_t, 16s)
GAUSS_API(float, 32f)
GAUSS_API(double, 64f)

template <class T>
class Uniform : public ::testing::Test {};
template <class T>
class Gauss : public ::testing::Test {};
using NoiseTypes = ::testing::Types<uint8_t, int16_t, float, double>;
TYPED_TEST_SUITE(Uniform, NoiseTypes);
TYPED_TEST_SUITE(Gauss, NoiseTypes);

// Lets one table expression supply limits for all element types. The caller has to choose a value
// that fits T, since converting an out-of-range double to an integer is undefined.
template <class T>
T bound(double v) {
    return T(v);
}

// A state in caller memory at an odd address: states are used where the caller puts them.
struct StateBlock {
    // The block is aligned to 64 and the state starts 3 bytes in, so its address is never a
    // multiple of 2, 4 or 8. The 128 bytes left after the offset cover the largest state, 80
    // bytes.
    alignas(64) unsigned char bytes[128 + 3];
    void* at() { return bytes + 3; }
};

TEST(NoiseState, SizesAndWorkedStartValues) {
    const std::pair<qrxsStatus (*)(int*), int> sizes[] = {
        {qrxsRandUniformGetSize_8u, 56}, {qrxsRandUniformGetSize_16s, 56}, {qrxsRandUniformGetSize_32f, 56},
        {qrxsRandUniformGetSize_64f, 64}, {qrxsRandGaussGetSize_8u, 64},    {qrxsRandGaussGetSize_16s, 64},
        {qrxsRandGaussGetSize_32f, 72},   {qrxsRandGaussGetSize_64f, 80}};
    for (auto [fn, want] : sizes) {
        int n = -1;
        EXPECT_EQ(fn(&n), qrxsSuccess);
        EXPECT_EQ(n, want);
        EXPECT_EQ(fn(nullptr), qrxsErrNullPtr);
    }
    // Seed 0: the subtract-with-borrow words and the first draw.
    StateBlock b;
    // Bounds of -2^31 and 2^31 give mid 0 and step 1, so each output is the raw draw itself.
    ASSERT_EQ(qrxsRandUniformInit_64f(static_cast<qrxsRandUniformState_64f*>(b.at()), -2147483648.0,
                                      2147483648.0, 0),
              qrxsSuccess);
    qrxs::RandUniformState<double> st;
    // The state sits at an odd address, so its fields are read from an aligned copy.
    std::memcpy(&st, b.at(), sizeof st);
    EXPECT_EQ(st.id, 38);
    EXPECT_EQ(st.words.lcg, 1131199209u);
    EXPECT_EQ(st.words.swb1, 0u);
    EXPECT_EQ(st.words.swb2, 1013904243u);
    EXPECT_EQ(st.words.swb3, 924302730u);
    EXPECT_EQ(st.words.borrow, -1);
    EXPECT_EQ(st.mid, 0.0);
    EXPECT_EQ(st.step, 1.0);
    double x[2];
    ASSERT_EQ(qrxsRandUniform_64f(x, 1, static_cast<qrxsRandUniformState_64f*>(b.at())), qrxsSuccess);
    EXPECT_EQ(x[0], -2143376656.0);
    // The copy does not follow the state and has to be refreshed after the draw.
    std::memcpy(&st, b.at(), sizeof st);
    EXPECT_EQ(st.words.borrow, 0);
    EXPECT_EQ(st.words.swb1, 89601512u);  // t = -1 + 1013904243 - 924302730
}

// Every length from 1 to past a block, split into calls of several lengths, at several
// alignments, against the model; guarded buffers catch writes past the end.
TYPED_TEST(Uniform, SequenceMatchesModel) {
    using T = TypeParam;
    using Api = UniformApi<T>;
    // The first variant uses 0 to 255 for 8u and 0 to 32767 for the others; the second uses 3 to
    // 17 and -100 to 250.
    const T lows[] = {bound<T>(0), bound<T>(sizeof(T) == 1 ? 3 : -100)};
    const T highs[] = {bound<T>(sizeof(T) == 1 ? 255 : 32767), bound<T>(sizeof(T) == 1 ? 17 : 250)};
    const uint32_t seeds[] = {0u, 12345u, 0xdeadbeefu};
    for (int variant = 0; variant < 2; ++variant)
        for (uint32_t seed : seeds) {
            const T lo = lows[variant], hi = highs[variant];
            // The model and the state are both set up once, before the loop over lengths. Each
            // call must resume where the last one stopped; a draw lost or repeated at a call
            // boundary would shift everything after it.
            ModelDraw model(seed);
            StateBlock b;
            ASSERT_EQ(Api::init(b.at(), lo, hi, seed), qrxsSuccess);
            // lengths 1 .. 40, then a few that cross the internal blocks
            std::vector<int> lens;
            for (int n = 1; n <= 40; ++n) lens.push_back(n);
            for (int n : {255, 256, 257, 1000}) lens.push_back(n);
            int call = 0;
            for (int n : lens) {
                ++call;
                // Cycles through 0 to 3 elements of slack and adds one byte on every third call,
                // which puts the wider types at addresses that are not a multiple of their size.
                // Call 3 with float uses 13 bytes.
                const size_t slack = (call % 4) * sizeof(T) + (call % 3 == 0 ? 1 : 0);
                Guarded<T> dst(n, call % 2 ? Guard::After : Guard::Before, slack);
                ASSERT_EQ(Api::run(dst.data(), n, b.at()), qrxsSuccess);
                for (int i = 0; i < n; ++i) {
                    const T want = model_uniform<T>(lo, hi, model.next());
                    // Comparing bytes demands an exact match and tells -0.0 from 0.0, which ==
                    // would not.
                    ASSERT_EQ(std::memcmp(&want, dst.data() + i, sizeof(T)), 0)
                        << "seed " << seed << " len " << n << " i " << i << " got " << double(dst.get(i))
                        << " want " << double(want);
                }
                ASSERT_TRUE(dst.slack_intact());
            }
        }
}

TYPED_TEST(Uniform, BoundsAndCopiedState) {
    using T = TypeParam;
    using Api = UniformApi<T>;
    const int n = 4096;
    std::vector<T> a(n), c(n);
    // Equal bounds: every element is the bound.
    StateBlock b;
    // Equal bounds make the step 0, so the draw has no effect on the output.
    ASSERT_EQ(Api::init(b.at(), T(7), T(7), 99), qrxsSuccess);
    ASSERT_EQ(Api::run(a.data(), n, b.at()), qrxsSuccess);
    for (T v : a) ASSERT_EQ(v, T(7));
    // Bounds in reverse: values in [high, low].
    ASSERT_EQ(Api::init(b.at(), T(200), T(10), 99), qrxsSuccess);
    ASSERT_EQ(Api::run(a.data(), n, b.at()), qrxsSuccess);
    // With reversed bounds the step is negative and the same formula still lands between the two
    // values.
    for (T v : a) {
        ASSERT_GE(double(v), 10.0);
        ASSERT_LE(double(v), 200.0);
    }
    // A byte copy of the state continues the same sequence independently.
    StateBlock copy;
    // Copies all the room after the offset, which is more than the state needs. Both blocks then
    // run on separately and have to agree.
    std::memcpy(copy.at(), b.at(), 128);
    ASSERT_EQ(Api::run(a.data(), n, b.at()), qrxsSuccess);
    ASSERT_EQ(Api::run(c.data(), n, copy.at()), qrxsSuccess);
    EXPECT_EQ(std::memcmp(a.data(), c.data(), n * sizeof(T)), 0);
}

TEST(UniformRange, IntegerExtremesAndEnds) {
    // 16s over the whole range never wraps; the end values appear with about half the share.
    StateBlock b;
    const int n = 1 << 20;
    std::vector<int16_t> v(n);
    ASSERT_EQ(qrxsRandUniformInit_16s(static_cast<qrxsRandUniformState_16s*>(b.at()), -32768, 32767, 5),
              qrxsSuccess);
    ASSERT_EQ(qrxsRandUniform_16s(v.data(), n, static_cast<qrxsRandUniformState_16s*>(b.at())), qrxsSuccess);
    double sum = 0;
    for (int16_t x : v) sum += x;
    // The expected mean is (-32768 + 32767) / 2. The tolerance is five standard errors of a
    // uniform mean, about 92 for 2^20 values; a wrapped value would also pull the mean away.
    EXPECT_NEAR(sum / n, -0.5, 65535.0 / std::sqrt(12.0 * n) * 5);
    // 8u in [0, 3]: interior values have twice the share of the ends.
    std::vector<uint8_t> u(n);
    ASSERT_EQ(qrxsRandUniformInit_8u(static_cast<qrxsRandUniformState_8u*>(b.at()), 0, 3, 11), qrxsSuccess);
    ASSERT_EQ(qrxsRandUniform_8u(u.data(), n, static_cast<qrxsRandUniformState_8u*>(b.at())), qrxsSuccess);
    int count[4] = {};
    for (uint8_t x : u) {
        ASSERT_LE(x, 3);
        ++count[x];
    }
    // Rounding gives 0 only the stretch from 0 to 0.5, a sixth of the width 3, while 1 collects
    // from 0.5 to 1.5, a third.
    EXPECT_NEAR(count[0] / double(n), 1.0 / 6, 0.005);
    EXPECT_NEAR(count[1] / double(n), 1.0 / 3, 0.005);
    EXPECT_NEAR(count[3] / double(n), 1.0 / 6, 0.005);
}

TEST(UniformRange, MeanAndVarianceOfAMillion) {
    StateBlock b;
    const int n = 1000000;
    std::vector<float> v(n);
    const float lo = -3.0f, hi = 5.0f;
    ASSERT_EQ(qrxsRandUniformInit_32f(static_cast<qrxsRandUniformState_32f*>(b.at()), lo, hi, 2024), qrxsSuccess);
    ASSERT_EQ(qrxsRandUniform_32f(v.data(), n, static_cast<qrxsRandUniformState_32f*>(b.at())), qrxsSuccess);
    // Long double sums keep rounding error from building up over a million terms.
    long double s = 0, s2 = 0;
    for (float x : v) {
        ASSERT_GE(x, lo);
        ASSERT_LT(x, hi);
        s += x;
        s2 += (long double)x * x;
    }
    const double mean = double(s / n), var = double(s2 / n) - mean * mean;
    // The midpoint of -3 and 5 is 1. Five standard errors of a width of 8 come to about 0.0115.
    EXPECT_NEAR(mean, 1.0, 5 * 8 / std::sqrt(12.0 * n));
    // A uniform distribution has variance width^2 / 12, here 64 / 12 or about 5.33.
    EXPECT_NEAR(var, 64.0 / 12, 0.05);
}

// ---- Gaussian ----------------------------------------------------------------------------------

// The polar method written out with the C library's logarithm: the values agree with the
// generator's own logarithm to within rounding.
struct ModelGauss {
    ModelDraw draw;
    // One accepted pair yields two values. While this is true, f and u hold what the second needs,
    // and the next call must not draw.
    bool have = false;
    double f = 0, u = 0;
    explicit ModelGauss(uint32_t seed) : draw(seed) {}
    // The next value as (f, w) with y = m + f * (w * d).
    std::pair<double, double> next() {
        if (have) {
            have = false;
            return {f, u};
        }
        for (;;) {
            // Scales the draws to [-1, 1). The declarators are evaluated in order, so uu takes the
            // first draw and vv the second; swapping them would change the sequence.
            const double uu = draw.next() * 0x1p-31, vv = draw.next() * 0x1p-31;
            const double s = std::fma(uu, uu, vv * vv);
            // Points outside the unit circle are rejected, about one pair in five, and so is s =
            // 0, where the logarithm has no finite value. A rejected pair has still used up two
            // draws.
            if (s < 1 && s != 0) {
                // The logarithm of s below 1 is negative, so the factor -2 makes the root real.
                // For s = 0.25 it is sqrt(1.386 * 2 / 0.25), about 3.33.
                f = std::sqrt(std::log(s) * -2 / s);
                u = uu;
                have = true;
                // vv is handed out first and uu waits for the next call.
                return {f, vv};
            }
        }
    }
};

template <class T>
double as_double(T v) {
    return double(v);
}

TYPED_TEST(Gauss, SequenceMatchesPolarMethod) {
    using T = TypeParam;
    using Api = GaussApi<T>;
    const bool integer = sizeof(T) <= 2;
    const T mean = integer ? T(sizeof(T) == 1 ? 120 : -50) : T(1.5);
    const T dev = integer ? T(sizeof(T) == 1 ? 40 : 9000) : T(2.25);
    for (uint32_t seed : {0u, 77u, 0x9e3779b9u}) {
        ModelGauss model(seed);
        StateBlock b;
        ASSERT_EQ(Api::init(b.at(), mean, dev, seed), qrxsSuccess);
        int call = 0;
        // Odd lengths leave half a pair behind, so many calls start with a waiting value. The
        // model runs through all of them without a restart, as the state must.
        for (int n : {1, 2, 3, 1, 1, 5, 8, 17, 64, 1, 333}) {
            Guarded<T> dst(n, Guard::After, (call++ % 3) * sizeof(T));
            ASSERT_EQ(Api::run(dst.data(), n, b.at()), qrxsSuccess);
            for (int i = 0; i < n; ++i) {
                auto [f, w] = model.next();
                // The weight is multiplied by the deviation first, then one fused step applies f
                // and adds the mean.
                const double y = std::fma(f, w * double(dev), double(mean));
                const double got = as_double(dst.get(i));
                if constexpr (sizeof(T) == 8) {
                    // The model uses the C library's logarithm, so the last bits may differ and a
                    // tolerance replaces the exact comparison used for the uniform sequences.
                    ASSERT_NEAR(got, y, 1e-14 * std::fabs(y) + 1e-15) << "seed " << seed << " i " << i;
                } else if constexpr (sizeof(T) == 4) {
                    ASSERT_NEAR(got, y, 2e-7 * std::fabs(y) + 1e-7);
                } else {
                    const double lo = std::is_signed_v<T> ? -32768 : 0, hi = std::is_signed_v<T> ? 32767 : 255;
                    // Results beyond the type's range are expected at its end values, not wrapped.
                    const double want = std::fmin(std::fmax(std::nearbyint(y), lo), hi);
                    // values within rounding of a half-integer may go either way
                    const double frac = std::fabs(y - std::trunc(y));
                    // Nothing is asserted for a value this close to a tie: a tiny difference in
                    // the logarithm could move it to either integer.
                    if (std::fabs(frac - 0.5) > 1e-6) {
                        ASSERT_EQ(got, want) << "seed " << seed << " y " << y;
                    }
                }
            }
        }
    }
}

TYPED_TEST(Gauss, SplitCallsAndCacheAndCopy) {
    using T = TypeParam;
    using Api = GaussApi<T>;
    const T mean = sizeof(T) <= 2 ? T(100) : T(-2), dev = sizeof(T) <= 2 ? T(30) : T(0.5);
    StateBlock one, split;
    ASSERT_EQ(Api::init(one.at(), mean, dev, 31337), qrxsSuccess);
    ASSERT_EQ(Api::init(split.at(), mean, dev, 31337), qrxsSuccess);
    T whole[6], parts[6];
    ASSERT_EQ(Api::run(whole, 6, one.at()), qrxsSuccess);
    ASSERT_EQ(Api::run(parts, 1, split.at()), qrxsSuccess);
    qrxs::RandGaussState<T> st;
    // The read goes through an aligned copy because the state itself sits at an odd address.
    std::memcpy(&st, split.at(), sizeof st);
    EXPECT_EQ(st.cacheEmpty, 0);
    // Taken after the first value only; further down it shows that the second value leaves the
    // generator words alone.
    const qrxs::NoiseWords after_first = st.words;
    // Two values here are the waiting one and the first of a new pair; the call of three then
    // takes that pair's second value and one whole pair. Both paths reach six values from three
    // pairs.
    ASSERT_EQ(Api::run(parts + 1, 2, split.at()), qrxsSuccess);
    ASSERT_EQ(Api::run(parts + 3, 3, split.at()), qrxsSuccess);
    EXPECT_EQ(std::memcmp(whole, parts, sizeof whole), 0);
    // The second call of length 1 takes the cached value without drawing.
    StateBlock c;
    ASSERT_EQ(Api::init(c.at(), mean, dev, 31337), qrxsSuccess);
    T x[2];
    ASSERT_EQ(Api::run(x, 1, c.at()), qrxsSuccess);
    ASSERT_EQ(Api::run(x + 1, 1, c.at()), qrxsSuccess);
    std::memcpy(&st, c.at(), sizeof st);
    EXPECT_EQ(std::memcmp(&st.words, &after_first, sizeof after_first), 0);
    EXPECT_EQ(st.cacheEmpty, 1);
    // Both states share a seed, so two calls of length 1 must reproduce the first two values of
    // the single long call.
    EXPECT_EQ(std::memcmp(x, whole, sizeof x), 0);
    // A byte copy continues independently, also with a value waiting.
    ASSERT_EQ(Api::run(x, 1, c.at()), qrxsSuccess);
    int size = 0;
    ASSERT_EQ(Api::size(&size), qrxsSuccess);
    StateBlock copy;
    // Only the reported size is copied, so this also shows that size bytes hold everything needed
    // to continue, the waiting value included.
    std::memcpy(copy.at(), c.at(), size);
    std::vector<T> p(101), q(101);
    ASSERT_EQ(Api::run(p.data(), 101, c.at()), qrxsSuccess);
    ASSERT_EQ(Api::run(q.data(), 101, copy.at()), qrxsSuccess);
    EXPECT_EQ(std::memcmp(p.data(), q.data(), 101 * sizeof(T)), 0);
}

TEST(GaussValues, ZeroAndNegativeDeviationSaturation) {
    StateBlock a, b;
    const int n = 1001;
    std::vector<double> pos(n), neg(n);
    // stdDev 0: mean everywhere, and the generator still advances by whole pairs.
    ASSERT_EQ(qrxsRandGaussInit_64f(static_cast<qrxsRandGaussState_64f*>(a.at()), 3.0, 0.0, 8), qrxsSuccess);
    ASSERT_EQ(qrxsRandGauss_64f(pos.data(), n, static_cast<qrxsRandGaussState_64f*>(a.at())), qrxsSuccess);
    for (double v : pos) ASSERT_EQ(v, 3.0);
    qrxs::RandGaussState<double> st;
    std::memcpy(&st, a.at(), sizeof st);
    // swb1 starts out as the seed, 8, so any other value shows that draws were made even though
    // the output does not depend on them.
    EXPECT_NE(st.words.swb1, 8u);
    // A negative deviation mirrors every value about the mean.
    ASSERT_EQ(qrxsRandGaussInit_64f(static_cast<qrxsRandGaussState_64f*>(a.at()), 1.0, 2.0, 8), qrxsSuccess);
    ASSERT_EQ(qrxsRandGaussInit_64f(static_cast<qrxsRandGaussState_64f*>(b.at()), 1.0, -2.0, 8), qrxsSuccess);
    ASSERT_EQ(qrxsRandGauss_64f(pos.data(), n, static_cast<qrxsRandGaussState_64f*>(a.at())), qrxsSuccess);
    ASSERT_EQ(qrxsRandGauss_64f(neg.data(), n, static_cast<qrxsRandGaussState_64f*>(b.at())), qrxsSuccess);
    // A tolerance is needed because 1 + d and 1 - d are rounded separately and need not be exact
    // mirror images.
    for (int i = 0; i < n; ++i) ASSERT_NEAR(pos[i] - 1.0, -(neg[i] - 1.0), 1e-14);
    // 8u and 16s saturate instead of wrapping.
    std::vector<uint8_t> u8(n);
    // With mean 128 and deviation 200 each end of the range is about 0.64 deviations away, so
    // roughly 26 percent of the values should pile up at 0 and as many at 255. The limit of n / 5
    // leaves some room.
    ASSERT_EQ(qrxsRandGaussInit_8u(static_cast<qrxsRandGaussState_8u*>(a.at()), 128, 200, 1), qrxsSuccess);
    ASSERT_EQ(qrxsRandGauss_8u(u8.data(), n, static_cast<qrxsRandGaussState_8u*>(a.at())), qrxsSuccess);
    int zeros = 0, full = 0;
    for (uint8_t v : u8) zeros += v == 0, full += v == 255;
    EXPECT_GT(zeros, n / 5);
    EXPECT_GT(full, n / 5);
    std::vector<int16_t> s16(n);
    // 32767 is only about 0.14 deviations above the mean, so some 44 percent should saturate, well
    // above the limit of n / 4.
    ASSERT_EQ(qrxsRandGaussInit_16s(static_cast<qrxsRandGaussState_16s*>(a.at()), 30000, 20000, 1), qrxsSuccess);
    ASSERT_EQ(qrxsRandGauss_16s(s16.data(), n, static_cast<qrxsRandGaussState_16s*>(a.at())), qrxsSuccess);
    int top = 0;
    for (int16_t v : s16) top += v == 32767;
    EXPECT_GT(top, n / 4);
}

TEST(GaussValues, MeanAndDeviationOfAMillion) {
    StateBlock b;
    const int n = 1000000;
    std::vector<float> v(n);
    ASSERT_EQ(qrxsRandGaussInit_32f(static_cast<qrxsRandGaussState_32f*>(b.at()), 4.0f, 1.5f, 42), qrxsSuccess);
    ASSERT_EQ(qrxsRandGauss_32f(v.data(), n, static_cast<qrxsRandGaussState_32f*>(b.at())), qrxsSuccess);
    long double s = 0, s2 = 0;
    for (float x : v) s += x, s2 += (long double)x * x;
    const double mean = double(s / n), sd = std::sqrt(double(s2 / n) - mean * mean);
    // Five standard errors of the mean: 5 * 1.5 / 1000 = 0.0075.
    EXPECT_NEAR(mean, 4.0, 5 * 1.5 / std::sqrt(double(n)));
    EXPECT_NEAR(sd, 1.5, 0.01);
}

// The logarithm: every table row's r is the nearest multiple of 2^-12 and h + l is -ln r; the
// kernel is within one ulp over (0, 1), including both ends of every table interval.
TEST(GaussLog, TableAndAccuracyAgainstMpfr) {
    qrxs_test::MpfrValue v, w;
    for (int j = 0; j <= 64; ++j) {
        // Columns 0 and 1 both hold r; columns 2 and 3 hold the high and low parts of -ln r.
        const double* row = qrxs::ownsRandGaussLnTable[j];
        EXPECT_EQ(row[0], row[1]);
        // Row 0 gives 4096 / 4096 = 1, row 1 rounds 4032.98 to 4033 / 4096, and row 64 gives 2048
        // / 4096 = 0.5.
        EXPECT_EQ(row[0], std::nearbyint(64.0 * 4096 / (64 + j)) / 4096) << j;
        mpfr_set_d(v.get(), row[0], MPFR_RNDN);
        mpfr_log(v.get(), v.get(), MPFR_RNDN);
        // The two parts are added in MPFR because a double sum could round the low part away.
        // Adding ln r must then leave almost nothing.
        mpfr_set_d(w.get(), row[2], MPFR_RNDN);
        mpfr_add_d(w.get(), w.get(), row[3], MPFR_RNDN);
        mpfr_add(w.get(), w.get(), v.get(), MPFR_RNDN);
        EXPECT_LT(std::fabs(mpfr_get_d(w.get(), MPFR_RNDN)), 5e-16) << j;
    }
    std::vector<double> xs;
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 20000; ++i) xs.push_back(unit(rng));
    // Uniform samples are seldom tiny, so these spread the exponents evenly: a factor in [1, 2)
    // times 2^-1 down to 2^-62.
    for (int i = 0; i < 2000; ++i) xs.push_back(std::ldexp(unit(rng) + 1.0, -int(rng() % 62) - 1));
    for (int e = -62; e < 0; ++e)
        for (int k = 0; k < 64; ++k) {
            // The boundaries lie halfway between 64ths: k = 0 and e = -1 give 1.0078125 / 2 =
            // 0.50390625. The point and its lower neighbour fall on either side of the switch
            // between rows.
            const double x = std::ldexp(1.0 + (k + 0.5) / 64, e);  // table interval boundaries
            xs.push_back(std::nextafter(x, 0.0));
            xs.push_back(x);
        }
    // The largest double below 1, where the logarithm is close to 0 and a relative limit is
    // tightest.
    xs.push_back(std::nextafter(1.0, 0.0));
    xs.push_back(0x1p-62);
    // The two-part ln 2 of the exponent term sums to 3.3e-16 below ln 2, so an exponent e
    // adds up to |e| times that to the error; the rest stays within an ulp.
    double worst = 0, worst_x = 0;
    for (double x : xs) {
        double y;
        ASSERT_EQ(qrxs::ownsRandGaussLn_64f(&x, &y, 1), qrxsSuccess);
        int e;
        std::frexp(x, &e);
        // frexp returns a fraction in [0.5, 1), one binary place off the [1, 2) form. For x = 0.25
        // it gives e = -1, so exponent is -2.
        const int exponent = e - 1;  // x = mf * 2^exponent, mf in [1, 2)
        mpfr_set_d(v.get(), x, MPFR_RNDN);
        mpfr_log(v.get(), v.get(), MPFR_RNDN);
        // The kernel's result is subtracted inside MPFR; rounding the exact logarithm to double
        // first would add an error as large as the one being measured.
        mpfr_sub_d(w.get(), v.get(), y, MPFR_RNDN);
        const double err = std::fabs(mpfr_get_d(w.get(), MPFR_RNDN));
        const double exact = mpfr_get_d(v.get(), MPFR_RNDN);
        // For x = 0.25 this allows 1.386 * 2^-52 + 2 * 3.4e-16, about 9.9e-16.
        const double allowed = std::fabs(exact) * 0x1p-52 + std::abs(exponent) * 3.4e-16;
        // Tracks the error as a share of its allowance, so one check after the loop covers all
        // samples and names the worst.
        if (err / allowed > worst) worst = err / allowed, worst_x = x;
    }
    EXPECT_LE(worst, 1.0) << "at x = " << worst_x;
}

// ---- argument checks: status, nothing written, state unchanged ----------------------------------

template <class T, class Api>
void check_errors(int id_other_init(void*)) {
    // Runs the bad pointers and lengths against a valid state, then swaps in the bytes of a state
    // made by id_other_init and expects a mismatch. After each group neither the destination nor
    // the state may have changed.
    StateBlock b;
    ASSERT_EQ(Api::init(b.at(), T(1), T(2), 5), qrxsSuccess);
    unsigned char before[128];
    std::memcpy(before, b.at(), 128);
    Guarded<T> dst(4);
    // Captures by reference, so it compares with whatever before holds at the time of the call;
    // that is what allows reuse after the swap below.
    const auto untouched = [&] {
        for (size_t i = 0; i < 4 * sizeof(T); ++i)
            if (reinterpret_cast<unsigned char*>(dst.data())[i] != qrxs_test::kFillPattern) return false;
        return std::memcmp(before, b.at(), 128) == 0;
    };
    EXPECT_EQ(Api::run(nullptr, 4, b.at()), qrxsErrNullPtr);
    EXPECT_EQ(Api::run(dst.data(), 4, nullptr), qrxsErrNullPtr);
    // Every argument is bad here, and the null pointer has to be reported ahead of the zero
    // length.
    EXPECT_EQ(Api::run(nullptr, 0, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(Api::run(dst.data(), 0, b.at()), qrxsErrSize);
    EXPECT_EQ(Api::run(dst.data(), -3, b.at()), qrxsErrSize);
    EXPECT_TRUE(untouched());
    StateBlock other;
    ASSERT_EQ(id_other_init(other.at()), qrxsSuccess);
    // The snapshot has to be renewed with the state, or the second untouched check would compare
    // the foreign bytes with the old ones.
    std::memcpy(before, other.at(), 128);
    std::memcpy(b.at(), other.at(), 128);
    EXPECT_EQ(Api::run(dst.data(), 4, b.at()), qrxsErrIdMismatch);
    EXPECT_TRUE(untouched());
    EXPECT_EQ(Api::init(nullptr, T(1), T(2), 5), qrxsErrNullPtr);
}

TEST(NoiseChecks, StatusesAndNothingWritten) {
    // Each generator is given a state formatted for another type.
    check_errors<uint8_t, UniformApi<uint8_t>>([](void* s) {
        return qrxsRandUniformInit_16s(static_cast<qrxsRandUniformState_16s*>(s), 0, 1, 0);
    });
    check_errors<int16_t, UniformApi<int16_t>>([](void* s) {
        return qrxsRandUniformInit_8u(static_cast<qrxsRandUniformState_8u*>(s), 0, 1, 0);
    });
    // The element type is the same and only the distribution differs, so the stored id has to tell
    // the two families apart as well.
    check_errors<float, UniformApi<float>>([](void* s) {
        return qrxsRandGaussInit_32f(static_cast<qrxsRandGaussState_32f*>(s), 0, 1, 0);
    });
    check_errors<double, UniformApi<double>>([](void* s) {
        return qrxsRandUniformInit_32f(static_cast<qrxsRandUniformState_32f*>(s), 0, 1, 0);
    });
    // Here too the element type matches and the family is wrong, this time a uniform state handed
    // to the Gaussian generator.
    check_errors<uint8_t, GaussApi<uint8_t>>([](void* s) {
        return qrxsRandUniformInit_8u(static_cast<qrxsRandUniformState_8u*>(s), 0, 1, 0);
    });
    check_errors<int16_t, GaussApi<int16_t>>([](void* s) {
        return qrxsRandGaussInit_8u(static_cast<qrxsRandGaussState_8u*>(s), 0, 1, 0);
    });
    check_errors<float, GaussApi<float>>([](void* s) {
        return qrxsRandGaussInit_64f(static_cast<qrxsRandGaussState_64f*>(s), 0, 1, 0);
    });
    check_errors<double, GaussApi<double>>([](void* s) {
        return qrxsRandGaussInit_32f(static_cast<qrxsRandGaussState_32f*>(s), 0, 1, 0);
    });
}

}  // namespace
