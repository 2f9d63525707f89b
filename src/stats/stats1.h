// Internal kernels of the extrema, sum, mean and deviation reductions. The floating sums
// follow fixed groupings of partial sums (their last bits depend on it); each routine says
// which. They take len >= 1 (>= 2 for the deviations) and valid pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/common.h"

namespace qrxs::stats1 {

// Exact sums of 16s data (any order; every step is an exact integer).
int64_t sum_16s(const int16_t* src, size_t n);
// Exact sums of the real and the imaginary parts of 16sc data.
struct Pair {
    double re, im;
};
Pair sum_pair_16sc(const qrxs16sc* src, size_t n);

// Floating sums in their fixed groupings (see sum.cpp).
double sum_64f(const double* src, size_t n);
double sum_32f_accurate(const float* src, size_t n);
double sum_32f_fast(const float* src, size_t n);
Pair sum_64fc(const qrxs64fc* src, size_t n);
Pair sum_32fc_accurate(const qrxs32fc* src, size_t n);
Pair sum_32fc_fast(const qrxs32fc* src, size_t n);

}  // namespace qrxs::stats1
