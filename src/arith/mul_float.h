// Floating-point multiplication: constant and elementwise products of real and complex vectors,
// products of real spectra in the Pack and Perm layouts, mixed and widening products, constant
// products into 16s and 64s. Other families scale and multiply spectra through these.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "arith/ordered.h"
#include "frame/common.h"

namespace qrxs {







// ---- Kernels: raw pointers, count >= 1, no validation ----------------------------------------

// Complex products of the pairs of Perm spectra: count pairs from the first pair on,
// (round(a*c) - round(b*d), round(b*c) + round(a*d)) with (a, b) from src1 or srcDst.
void ownsMulPermPairs_32f(const float* src1, const float* src2, float* dst, std::ptrdiff_t count);
void ownsMulPermPairs_32f_I(const float* src, float* srcDst, std::ptrdiff_t count);
void ownsMulPermPairs_64f(const double* src1, const double* src2, double* dst, std::ptrdiff_t count);
void ownsMulPermPairs_64f_I(const double* src, double* srcDst, std::ptrdiff_t count);

void ownsMul_32f32fc(const float* src1, const qrxs32fc* src2, qrxs32fc* dst, std::ptrdiff_t len);
void ownsMul_32f32fc_I(const float* src, qrxs32fc* srcDst, std::ptrdiff_t len);
void ownsMul_16s32f(const int16_t* src1, const int16_t* src2, float* dst, std::ptrdiff_t len);
void ownsMul_8u16u(const uint8_t* src1, const uint8_t* src2, uint16_t* dst, std::ptrdiff_t len);

void ownsMulC_32f16s_Sfs(const float* src, float val, int16_t* dst, std::ptrdiff_t len, int scaleFactor);
void ownsMulC_Low_32f16s(const float* src, float val, int16_t* dst, std::ptrdiff_t len);

void ownsMulC_64s_ISfs(const int64_t* val, int64_t* srcDst, std::size_t len, int scaleFactor);
void ownsMulC_64f64s_ISfs(const double* val, int64_t* srcDst, std::size_t len, int scaleFactor);

// ---- Loop frame ------------------------------------------------------------------------------

// Runs n elements through a kernel: single elements up to the next 32-byte boundary of dst
// (only when n >= peel_from, dst is aligned to its element size and a whole block remains
// after them), blocks of B elements, steps of S elements, then single elements. Every part
// evaluates the same operations, so where the boundaries fall does not change any result.
//
// Always inlined: the stores of the intrinsics may alias anything, so a kernel left behind a
// call would reload the captured pointers and constants after every store.
template <std::ptrdiff_t B, std::ptrdiff_t S, class Block, class Step, class One>
[[gnu::always_inline]] inline void sweep(const void* dst, std::size_t elem_bytes, std::ptrdiff_t n, std::ptrdiff_t peel_from,
                  Block&& block, Step&& step, One&& one) {
    std::ptrdiff_t i = 0;
    if (n >= peel_from && (reinterpret_cast<std::uintptr_t>(dst) & (elem_bytes - 1)) == 0) {
        std::ptrdiff_t p = std::ptrdiff_t(bytes_to_alignment(dst, 32) / elem_bytes);
        if (n - p >= B)
            for (; i < p; ++i) one(i);
    }
    for (; i + B <= n; i += B) block(i);
    if constexpr (S > 1)
        for (; i + S <= n; i += S) step(i);
    for (; i < n; ++i) one(i);
}

}  // namespace qrxs
