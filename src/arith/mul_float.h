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

decltype(::qrxsMulC_32f) qrxsMulC_32f;
decltype(::qrxsMulC_32f_I) qrxsMulC_32f_I;
decltype(::qrxsMulC_64f) qrxsMulC_64f;
decltype(::qrxsMulC_64f_I) qrxsMulC_64f_I;
decltype(::qrxsMulC_32fc) qrxsMulC_32fc;
decltype(::qrxsMulC_32fc_I) qrxsMulC_32fc_I;
decltype(::qrxsMulC_64fc) qrxsMulC_64fc;
decltype(::qrxsMulC_64fc_I) qrxsMulC_64fc_I;

decltype(::qrxsMul_32f) qrxsMul_32f;
decltype(::qrxsMul_32f_I) qrxsMul_32f_I;
decltype(::qrxsMul_64f) qrxsMul_64f;
decltype(::qrxsMul_64f_I) qrxsMul_64f_I;
decltype(::qrxsMul_32fc) qrxsMul_32fc;
decltype(::qrxsMul_32fc_I) qrxsMul_32fc_I;
decltype(::qrxsMul_64fc) qrxsMul_64fc;
decltype(::qrxsMul_64fc_I) qrxsMul_64fc_I;

decltype(::qrxsMulPack_32f) qrxsMulPack_32f;
decltype(::qrxsMulPack_32f_I) qrxsMulPack_32f_I;
decltype(::qrxsMulPack_64f) qrxsMulPack_64f;
decltype(::qrxsMulPack_64f_I) qrxsMulPack_64f_I;
decltype(::qrxsMulPackConj_32f_I) qrxsMulPackConj_32f_I;
decltype(::qrxsMulPackConj_64f_I) qrxsMulPackConj_64f_I;
decltype(::qrxsMulPerm_32f) qrxsMulPerm_32f;
decltype(::qrxsMulPerm_32f_I) qrxsMulPerm_32f_I;
decltype(::qrxsMulPerm_64f) qrxsMulPerm_64f;
decltype(::qrxsMulPerm_64f_I) qrxsMulPerm_64f_I;

decltype(::qrxsMul_32f32fc) qrxsMul_32f32fc;
decltype(::qrxsMul_32f32fc_I) qrxsMul_32f32fc_I;
decltype(::qrxsMul_16s32f) qrxsMul_16s32f;
decltype(::qrxsMul_8u16u) qrxsMul_8u16u;

decltype(::qrxsMulC_32f16s_Sfs) qrxsMulC_32f16s_Sfs;
decltype(::qrxsMulC_Low_32f16s) qrxsMulC_Low_32f16s;

decltype(::qrxsMulC_64s_ISfs) qrxsMulC_64s_ISfs;
decltype(::qrxsMulC_64f64s_ISfs) qrxsMulC_64f64s_ISfs;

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
