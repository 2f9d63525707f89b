// MaxEvery and MinEvery: unsigned and signed integer order, and for the floating types the
// operand order of the strict comparison, which decides the result at NaNs and signed zeros.
#include "stats3_harness.h"

namespace {

using namespace stats3_test;

// Runs the element-wise maximum and minimum functions through sweep2, which takes a generator,
// then a scalar rule and a call for the out-of-place form, then another pair for the in-place
// form. A nullptr stands in the out-of-place slot for the signed integer types. The in-place calls
// name the source first and the overwritten operand second, and their rules use the same order.
// Both rule templates compare strictly and return the second operand when the comparison fails,
// which matters only for floating types. Fixed cases then pin single results and the order of
// argument checks.
template <class T>
T fmax_rule(T a, T b) { return a > b ? a : b; }
// A failed comparison yields b, so (NaN, 1) gives 1 but (1, NaN) gives NaN, and (0.0, -0.0) gives
// -0.0 because the two zeros compare equal.
template <class T>
T fmin_rule(T a, T b) { return a < b ? a : b; }

TEST(MaxEvery, IntegersFollowTheirOrder) {
    // 127 and 128 sit on either side of the sign bit: a comparison that read bytes as signed would
    // rank 128 below 127. The out-of-place form takes an unsigned length and the in-place form an
    // int, hence the different casts.
    sweep2<uint8_t>("8u max", Gen<uint8_t>(1, {0, 255, 128, 127}), fmax_rule<uint8_t>,
                    [](const uint8_t* a, const uint8_t* b, uint8_t* d, size_t n) { return qrxsMaxEvery_8u(a, b, d, uint32_t(n)); },
                    fmax_rule<uint8_t>, [](const uint8_t* s, uint8_t* sd, size_t n) { return qrxsMaxEvery_8u_I(s, sd, int(n)); });
    sweep2<uint8_t>("8u min", Gen<uint8_t>(2, {0, 255, 128, 127}), fmin_rule<uint8_t>,
                    [](const uint8_t* a, const uint8_t* b, uint8_t* d, size_t n) { return qrxsMinEvery_8u(a, b, d, uint32_t(n)); },
                    fmin_rule<uint8_t>, [](const uint8_t* s, uint8_t* sd, size_t n) { return qrxsMinEvery_8u_I(s, sd, int(n)); });
    // The pool does the same for 16 bits, with 32767 and 32768 around the sign bit.
    sweep2<uint16_t>("16u max", Gen<uint16_t>(3, {0, 65535, 32768, 32767}), fmax_rule<uint16_t>,
                     [](const uint16_t* a, const uint16_t* b, uint16_t* d, size_t n) { return qrxsMaxEvery_16u(a, b, d, uint32_t(n)); },
                     fmax_rule<uint16_t>, [](const uint16_t* s, uint16_t* sd, size_t n) { return qrxsMaxEvery_16u_I(s, sd, int(n)); });
    sweep2<uint16_t>("16u min", Gen<uint16_t>(4, {0, 65535, 32768, 32767}), fmin_rule<uint16_t>,
                     [](const uint16_t* a, const uint16_t* b, uint16_t* d, size_t n) { return qrxsMinEvery_16u(a, b, d, uint32_t(n)); },
                     fmin_rule<uint16_t>, [](const uint16_t* s, uint16_t* sd, size_t n) { return qrxsMinEvery_16u_I(s, sd, int(n)); });
    sweep2<int16_t>("16s", Gen<int16_t>(5, {}), fmax_rule<int16_t>, nullptr, fmax_rule<int16_t>,
                    [](const int16_t* s, int16_t* sd, size_t n) { return qrxsMaxEvery_16s_I(s, sd, int(n)); });
    sweep2<int16_t>("16s", Gen<int16_t>(6, {}), fmin_rule<int16_t>, nullptr, fmin_rule<int16_t>,
                    [](const int16_t* s, int16_t* sd, size_t n) { return qrxsMinEvery_16s_I(s, sd, int(n)); });
    sweep2<int32_t>("32s", Gen<int32_t>(7, {}), fmax_rule<int32_t>, nullptr, fmax_rule<int32_t>,
                    [](const int32_t* s, int32_t* sd, size_t n) { return qrxsMaxEvery_32s_I(s, sd, int(n)); });
    sweep2<int32_t>("32s", Gen<int32_t>(8, {}), fmin_rule<int32_t>, nullptr, fmin_rule<int32_t>,
                    [](const int32_t* s, int32_t* sd, size_t n) { return qrxsMinEvery_32s_I(s, sd, int(n)); });
}

TEST(MaxEvery, FloatingOperandOrderAtNaNsAndZeros) {
    // Out of place and in place (src first) follow (a op b) ? a : b; the in-place double
    // minimum keeps srcDst only when srcDst < src.
    sweep2<float>("32f max", Gen<float>(11, {1.0f, -1.0f}), fmax_rule<float>,
                  [](const float* a, const float* b, float* d, size_t n) { return qrxsMaxEvery_32f(a, b, d, uint32_t(n)); },
                  fmax_rule<float>, [](const float* s, float* sd, size_t n) { return qrxsMaxEvery_32f_I(s, sd, int(n)); });
    sweep2<float>("32f min", Gen<float>(12, {1.0f, -1.0f}), fmin_rule<float>,
                  [](const float* a, const float* b, float* d, size_t n) { return qrxsMinEvery_32f(a, b, d, uint32_t(n)); },
                  fmin_rule<float>, [](const float* s, float* sd, size_t n) { return qrxsMinEvery_32f_I(s, sd, int(n)); });
    // Unlike the float versions, the in-place double functions take an unsigned length.
    sweep2<double>("64f max", Gen<double>(13, {1.0, -1.0}), fmax_rule<double>,
                   [](const double* a, const double* b, double* d, size_t n) { return qrxsMaxEvery_64f(a, b, d, uint32_t(n)); },
                   fmax_rule<double>, [](const double* s, double* sd, size_t n) { return qrxsMaxEvery_64f_I(s, sd, uint32_t(n)); });
    // The two forms need separate rules here. With src 1 and srcDst NaN, the in-place rule fails
    // its comparison and gives src, 1, where fmin_rule(src, srcDst) would give the NaN.
    sweep2<double>("64f min", Gen<double>(14, {1.0, -1.0}), fmin_rule<double>,
                   [](const double* a, const double* b, double* d, size_t n) { return qrxsMinEvery_64f(a, b, d, uint32_t(n)); },
                   [](double s, double sd) { return sd < s ? sd : s; },
                   [](const double* s, double* sd, size_t n) { return qrxsMinEvery_64f_I(s, sd, uint32_t(n)); });
}

TEST(MaxEvery, EdgeValues) {
    const uint16_t a16[] = {65535}, b16[] = {0};
    uint16_t d16[1];
    // Read as signed, 65535 would be -1 and lose to 0.
    ASSERT_EQ(qrxsMaxEvery_16u(a16, b16, d16, 1), qrxsSuccess);
    EXPECT_EQ(d16[0], 65535);
    ASSERT_EQ(qrxsMinEvery_16u(a16, b16, d16, 1), qrxsSuccess);
    EXPECT_EQ(d16[0], 0);
    int16_t s16[] = {-32768}, sd16[] = {32767};
    ASSERT_EQ(qrxsMaxEvery_16s_I(s16, sd16, 1), qrxsSuccess);
    EXPECT_EQ(sd16[0], 32767);
    int32_t s32[] = {INT32_MIN}, sd32[] = {INT32_MAX};
    ASSERT_EQ(qrxsMinEvery_32s_I(s32, sd32, 1), qrxsSuccess);
    EXPECT_EQ(sd32[0], INT32_MIN);
    // A NaN's payload and sign survive.
    const float nan = std::bit_cast<float>(0xFFC12345u);
    // Both comparisons with NaN are false, so each result is the element of b: 1.0 for the first
    // pair and the NaN itself for the second.
    const float a[] = {nan, 1.0f}, b[] = {1.0f, nan};
    float d[2];
    ASSERT_EQ(qrxsMaxEvery_32f(a, b, d, 2), qrxsSuccess);
    EXPECT_EQ(d[0], 1.0f);
    // Compared as bits, since a NaN is unequal even to itself and a float comparison would not see
    // its payload.
    EXPECT_EQ(std::bit_cast<uint32_t>(d[1]), 0xFFC12345u);
    double s64[] = {-0.0}, sd64[] = {0.0};
    // 0.0 < -0.0 is false, so the rule takes src, the negative zero.
    ASSERT_EQ(qrxsMinEvery_64f_I(s64, sd64, 1), qrxsSuccess);
    // An equality test could not tell -0.0 from 0.0; only the sign bit can.
    EXPECT_TRUE(std::signbit(sd64[0]));
}

TEST(MaxEvery, Validation) {
    uint8_t u8[2] = {};
    int16_t s16[2] = {};
    double f64[2] = {};
    // A null pointer comes before the length.
    EXPECT_EQ(qrxsMaxEvery_8u(nullptr, u8, u8, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinEvery_8u(u8, nullptr, u8, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMaxEvery_64f(f64, f64, nullptr, 1), qrxsErrNullPtr);
    // The in-place form is held to the same order: the pointer is reported although the length is
    // 0 as well.
    EXPECT_EQ(qrxsMaxEvery_16s_I(nullptr, s16, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinEvery_64f_I(f64, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMaxEvery_8u(u8, u8, u8, 0), qrxsErrSize);
    EXPECT_EQ(qrxsMaxEvery_16s_I(s16, s16, 0), qrxsErrSize);
    // The in-place integer forms take a signed length, so a negative one must be refused along
    // with zero.
    EXPECT_EQ(qrxsMinEvery_16s_I(s16, s16, -1), qrxsErrSize);
    EXPECT_EQ(qrxsMaxEvery_64f_I(f64, f64, 0), qrxsErrSize);
    EXPECT_EQ(qrxsMinEvery_64f(f64, f64, f64, 0), qrxsErrSize);
}

}  // namespace
