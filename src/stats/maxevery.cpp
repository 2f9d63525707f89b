// Elementwise maximum and minimum of two vectors. The element written is always one of the
// two operands bit for bit; for the floating types the order of the operands in the ordered
// comparison decides which one wins at NaNs and at +0 against -0 (maxps/minps return their
// second operand unless the strict comparison of the first against the second holds).
#include "simd/elementwise.h"
#include "stats/stats3.h"

namespace qrxs {

namespace {

// These functors hold no state, so the helpers below can build one with K{} and the operation is
// fixed at compile time. Integer operands that tie are bit-identical, so operand order does not
// matter here and one functor serves both the out-of-place and the in-place entries.
struct Max8u { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_max_epu8(a, b); } };
struct Min8u { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_min_epu8(a, b); } };
struct Max16u { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_max_epu16(a, b); } };
struct Min16u { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_min_epu16(a, b); } };
// Signedness changes the result: 0xFFFF is 65535, the largest value, for the 16u pair above, but
// -1, below 0, for this pair.
struct Max16s { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_max_epi16(a, b); } };
struct Min16s { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_min_epi16(a, b); } };
struct Max32s { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_max_epi32(a, b); } };
struct Min32s { QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return _mm256_min_epi32(a, b); } };

// a > b ? a : b and a < b ? a : b, ordered.
struct MaxF {
    // The lane type selects the overload. With a = NaN and b = 1 the comparison fails and 1 is
    // written; with a = 1 and b = NaN it fails too, and the NaN is written.
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 a, __m256 b) const { return _mm256_max_ps(a, b); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d a, __m256d b) const { return _mm256_max_pd(a, b); }
};
struct MinF {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 a, __m256 b) const { return _mm256_min_ps(a, b); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d a, __m256d b) const { return _mm256_min_pd(a, b); }
};
// The in-place double minimum keeps srcDst only when srcDst < src: the operands swap.
struct MinSwapped {
    // in_place passes src as a and srcDst as b, so src wins when the comparison fails. With src =
    // NaN and srcDst = 1 this writes NaN, where MinF would leave 1.
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d a, __m256d b) const { return _mm256_min_pd(b, a); }
};

template <class K, class T>
QRXS_ALWAYS_INLINE void every(const T* a, const T* b, T* d, size_t n) {
    // The inputs must stay in the order a, b: swapping them is harmless for integers but changes
    // the floating results at NaNs and signed zeros.
    simd::elementwise(K{}, n, simd::out(d), simd::in(a), simd::in(b));
}

template <class K, class T>
QRXS_ALWAYS_INLINE Status out_of_place(const T* src1, const T* src2, T* dst, uint32_t len) {
    // Null is tested before the length, so a null pointer with len 0 reports ErrNullPtr, not
    // ErrSize.
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len == 0) return ErrSize;
    every<K>(src1, src2, dst, len);
    return Success;
}

template <class K, class T, class N>
QRXS_ALWAYS_INLINE Status in_place(const T* src, T* srcDst, N len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    // N is int for some callers and uint32_t for others. A negative int has to be rejected before
    // the size_t conversion below, which would turn -1 into a huge count.
    if constexpr (std::is_signed_v<N>) {
        if (len < 1) return ErrSize;
    } else {
        if (len == 0) return ErrSize;
    }
    // The destination is also the second input, so MaxF and MinF leave srcDst as it was at a NaN
    // or a tie of zeros.
    every<K>(src, static_cast<const T*>(srcDst), srcDst, size_t(len));
    return Success;
}

}  // namespace

Status qrxsMaxEvery_8u(const qrxs8u* a, const qrxs8u* b, qrxs8u* d, uint32_t n) { return out_of_place<Max8u>(a, b, d, n); }
Status qrxsMinEvery_8u(const qrxs8u* a, const qrxs8u* b, qrxs8u* d, uint32_t n) { return out_of_place<Min8u>(a, b, d, n); }
Status qrxsMaxEvery_16u(const qrxs16u* a, const qrxs16u* b, qrxs16u* d, uint32_t n) { return out_of_place<Max16u>(a, b, d, n); }
Status qrxsMinEvery_16u(const qrxs16u* a, const qrxs16u* b, qrxs16u* d, uint32_t n) { return out_of_place<Min16u>(a, b, d, n); }
Status qrxsMaxEvery_32f(const qrxs32f* a, const qrxs32f* b, qrxs32f* d, uint32_t n) { return out_of_place<MaxF>(a, b, d, n); }
Status qrxsMinEvery_32f(const qrxs32f* a, const qrxs32f* b, qrxs32f* d, uint32_t n) { return out_of_place<MinF>(a, b, d, n); }
Status qrxsMaxEvery_64f(const qrxs64f* a, const qrxs64f* b, qrxs64f* d, uint32_t n) { return out_of_place<MaxF>(a, b, d, n); }
Status qrxsMinEvery_64f(const qrxs64f* a, const qrxs64f* b, qrxs64f* d, uint32_t n) { return out_of_place<MinF>(a, b, d, n); }

Status qrxsMaxEvery_8u_I(const qrxs8u* s, qrxs8u* sd, int n) { return in_place<Max8u>(s, sd, n); }
Status qrxsMinEvery_8u_I(const qrxs8u* s, qrxs8u* sd, int n) { return in_place<Min8u>(s, sd, n); }
Status qrxsMaxEvery_16u_I(const qrxs16u* s, qrxs16u* sd, int n) { return in_place<Max16u>(s, sd, n); }
Status qrxsMinEvery_16u_I(const qrxs16u* s, qrxs16u* sd, int n) { return in_place<Min16u>(s, sd, n); }
Status qrxsMaxEvery_16s_I(const qrxs16s* s, qrxs16s* sd, int n) { return in_place<Max16s>(s, sd, n); }
Status qrxsMinEvery_16s_I(const qrxs16s* s, qrxs16s* sd, int n) { return in_place<Min16s>(s, sd, n); }
Status qrxsMaxEvery_32s_I(const qrxs32s* s, qrxs32s* sd, int n) { return in_place<Max32s>(s, sd, n); }
Status qrxsMinEvery_32s_I(const qrxs32s* s, qrxs32s* sd, int n) { return in_place<Min32s>(s, sd, n); }
Status qrxsMaxEvery_32f_I(const qrxs32f* s, qrxs32f* sd, int n) { return in_place<MaxF>(s, sd, n); }
Status qrxsMinEvery_32f_I(const qrxs32f* s, qrxs32f* sd, int n) { return in_place<MinF>(s, sd, n); }
Status qrxsMaxEvery_64f_I(const qrxs64f* s, qrxs64f* sd, uint32_t n) { return in_place<MaxF>(s, sd, n); }
// For +0 against -0 this entry writes the src zero, while qrxsMaxEvery_64f_I keeps the srcDst
// zero.
Status qrxsMinEvery_64f_I(const qrxs64f* s, qrxs64f* sd, uint32_t n) { return in_place<MinSwapped>(s, sd, n); }

}  // namespace qrxs
