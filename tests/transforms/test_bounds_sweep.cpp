// Guarded-memory sweep of every transform at the lengths of the default suite: each plan and
// band edge once, every kind, flag, direction and placement (bounds_support.h). The exhaustive
// sweep is in tests/transforms_large/test_bounds_sweep_large.cpp.
#include "transforms/bounds_support.h"

namespace {

using namespace bounds;

TEST(BoundsSweep, FFTOrdersToNineEveryFlag) {
    for (int order = 0; order <= 9; ++order)
        for (int flag : kFlags) fft_order(order, flag);
}

TEST(BoundsSweep, FFTOrdersTenToTwelveEveryFlag) {
    for (int order = 10; order <= 12; ++order)
        for (int flag : kFlags) fft_order(order, flag);
}

TEST(BoundsSweep, FFTOrdersThirteenToSixteen) {
    for (int order = 13; order <= 16; ++order) fft_order(order, order % 2 ? qrxsDivBySqrtN : qrxsNoDivByAny);
}

TEST(BoundsSweep, DFTCodeletsEveryFlag) {
    for (int len = 1; len <= 16; ++len)
        for (int flag : kFlags) dft_length(len, flag);
}

// One flag per length: the first direct lengths and each plan: direct (17, 29, 37, 89), mixed
// radix (48, 51, 60, 68, 100, 243, 1156, 2016, 2187, 3125), chirp-z (97, 127, 1009), the
// embedded FFT (32, 64, 128, 4096).
TEST(BoundsSweep, DFTEveryPlan) {
    int i = 0;
    for (int len : {17, 18, 19, 20, 21, 22, 23, 24, 29, 32, 37, 48, 51, 60, 64, 68, 89, 97, 100, 127, 128, 243, 1009,
                    1156, 2016, 2187, 3125, 4096})
        dft_length(len, kFlags[i++ % 4]);
}

TEST(BoundsSweep, DCTLengths) {
    for (int len : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 127, 128, 255, 256, 1000, 1024, 4096}) {
        dct_length<float>(len);
        dct_length<double>(len);
    }
}

TEST(BoundsSweep, HilbertLengths) {
    for (int len : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 31, 32, 33, 60, 97, 100, 128, 1009, 1024}) hilbert_length(len);
}

TEST(BoundsSweep, GoertzelLengths) {
    for (int len = 1; len <= 40; ++len) goertzel_length(len);
    for (int len : {63, 64, 65, 100, 1000, 4097}) goertzel_length(len);
}

}  // namespace
