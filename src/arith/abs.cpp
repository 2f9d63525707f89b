// Absolute value: saturating for the signed integers, the sign bit cleared for the floating
// types (no arithmetic, so no exception and no flush of denormals).
#include "arith/addsub.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

// -32768 gives 32767.
struct Abs16s {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        // In 16 bits the absolute value of -32768 wraps back to -32768, so the input is raised to
        // -32767 before the abs. The max changes no other value: -32768 becomes -32767 and then
        // 32767, while -5 passes through and gives 5.
        return _mm256_abs_epi16(_mm256_max_epi16(x, _mm256_set1_epi16(-32767)));
    }
};
// |-2^31| wraps to 0x80000000, the one value above 0x7FFFFFFF as unsigned.
struct Abs32s {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        // The min has to be the unsigned one. It sees 0x80000000 as the largest input and lowers
        // it to 0x7FFFFFFF, where a signed min would take it as negative and keep it.
        return _mm256_min_epu32(_mm256_abs_epi32(x), _mm256_set1_epi32(0x7FFFFFFF));
    }
};
struct ClearSign {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x) const {
        // Only bit 31 of each lane is dropped, so -0.0 becomes +0.0 and a NaN keeps its payload.
        return _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const {
        return _mm256_and_pd(x, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF)));
    }
};

template <class K, class T>
QRXS_ALWAYS_INLINE Status abs_form(const T* src, T* dst, int len) {
    // Pointers are tested before the length, so a null pointer with len 0 reports ErrNullPtr. The
    // in-place forms pass one pointer as both src and dst.
    if (any_null(src, dst)) return ErrNullPtr;
    // This must come before the size_t cast below, which would turn a negative len into a huge
    // count.
    if (len < 1) return ErrSize;
    simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

}  // namespace

// Unlike the qrxs forms, this one tests nothing and returns no status. The caller must pass valid
// pointers and a len that is not negative, since len goes straight to size_t.
void ownsAbs_16s(const int16_t* src, int16_t* dst, int len) {
    simd::elementwise(Abs16s{}, size_t(len), simd::out(dst), simd::in(src));
}

void ownsAbs_32s(const int32_t* src, int32_t* dst, int len) {
    simd::elementwise(Abs32s{}, size_t(len), simd::out(dst), simd::in(src));
}

Status qrxsAbs_16s(const qrxs16s* src, qrxs16s* dst, int len) { return abs_form<Abs16s>(src, dst, len); }
Status qrxsAbs_16s_I(qrxs16s* srcDst, int len) { return abs_form<Abs16s>(srcDst, srcDst, len); }
Status qrxsAbs_32s(const qrxs32s* src, qrxs32s* dst, int len) { return abs_form<Abs32s>(src, dst, len); }
Status qrxsAbs_32s_I(qrxs32s* srcDst, int len) { return abs_form<Abs32s>(srcDst, srcDst, len); }
Status qrxsAbs_32f(const qrxs32f* src, qrxs32f* dst, int len) { return abs_form<ClearSign>(src, dst, len); }
Status qrxsAbs_32f_I(qrxs32f* srcDst, int len) { return abs_form<ClearSign>(srcDst, srcDst, len); }
Status qrxsAbs_64f(const qrxs64f* src, qrxs64f* dst, int len) { return abs_form<ClearSign>(src, dst, len); }
Status qrxsAbs_64f_I(qrxs64f* srcDst, int len) { return abs_form<ClearSign>(srcDst, srcDst, len); }

}  // namespace qrxs
