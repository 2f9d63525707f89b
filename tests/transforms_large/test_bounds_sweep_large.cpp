// The exhaustive guarded-memory sweep of the transforms (label "large"): FFT orders 0..20,
// DFT lengths 1..600 and longer ones of every plan, DCT and Hilbert lengths 1..300 and beyond,
// Goertzel 1..300, each kind, flag, direction and placement (transforms/bounds_support.h).
#include "transforms/bounds_support.h"

namespace {

using namespace bounds;

TEST(BoundsSweepLarge, FFTEveryOrderAndFlag) {
    for (int order = 0; order <= 20; ++order)
        for (int flag : kFlags) fft_order(order, flag);
}

TEST(BoundsSweepLarge, DFTLengthsToSixHundred) {
    for (int len = 1; len <= 600; ++len)
        for (int flag : kFlags) dft_length(len, flag);
}

// Primes for chirp-z, powers of two, of three and of five, mixed radix with large factors (at
// and past the largest generic radix of each precision: 499, 503, 1999, 2003) and the blocked
// lengths.
TEST(BoundsSweepLarge, DFTLongLengths) {
    int i = 0;
    for (int len : {998, 1006, 1009, 1024, 1156, 2016, 2187, 3125, 3998, 4006, 4096, 7429, 7919, 10007, 16384,
                    19683, 30030, 46189, 49152, 59136, 65536, 65537, 78125, 98304, 100000, 131072, 177147, 262144})
        dft_length(len, kFlags[i++ % 4]);
}

TEST(BoundsSweepLarge, DCTAndHilbertLengths) {
    for (int len = 1; len <= 300; ++len) {
        dct_length<float>(len);
        dct_length<double>(len);
        hilbert_length(len);
    }
    for (int len : {1009, 1024, 2016, 4095, 4096, 10007, 65536, 100000}) {
        dct_length<float>(len);
        dct_length<double>(len);
        hilbert_length(len);
    }
}

TEST(BoundsSweepLarge, GoertzelLengths) {
    for (int len = 1; len <= 300; ++len) goertzel_length(len);
}

}  // namespace
