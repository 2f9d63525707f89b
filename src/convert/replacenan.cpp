// Replacement of the NaN elements of 32f and 64f vectors by a given value.
//
// An element is a NaN when its bits without the sign exceed those of +infinity; the test uses
// integer comparisons only, so no floating-point exception is raised and signalling NaNs,
// payloads and the replacement's own bits pass unchanged. A window of elements is stored back
// only when it holds a NaN.
#include <bit>

#include "convert/bits.h"

namespace qrxs {
namespace {

// Lane-width parameters of the two element types.
template <class U>
struct NanLanes;

template <>
struct NanLanes<std::uint32_t> {
    static constexpr std::size_t kLanes = 8;
    static __m256i nan_mask(__m256i x) {
        __m256i abs = _mm256_and_si256(x, _mm256_set1_epi32(0x7FFFFFFF));
        return _mm256_cmpgt_epi32(abs, _mm256_set1_epi32(0x7F800000));
    }
    static __m256i first_lanes(std::size_t r) {  // lanes 0 .. r-1 set
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(r)),
                                  _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static __m256i maskload(const void* p, __m256i m) {
        return _mm256_maskload_epi32(static_cast<const int*>(p), m);
    }
    static void maskstore(void* p, __m256i m, __m256i v) {
        _mm256_maskstore_epi32(static_cast<int*>(p), m, v);
    }
    static __m256i broadcast(std::uint32_t v) { return _mm256_set1_epi32(int(v)); }
};

template <>
struct NanLanes<std::uint64_t> {
    static constexpr std::size_t kLanes = 4;
    static __m256i nan_mask(__m256i x) {
        __m256i abs = _mm256_and_si256(x, _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        return _mm256_cmpgt_epi64(abs, _mm256_set1_epi64x(0x7FF0000000000000));
    }
    static __m256i first_lanes(std::size_t r) {
        return _mm256_cmpgt_epi64(_mm256_set1_epi64x(std::int64_t(r)),
                                  _mm256_setr_epi64x(0, 1, 2, 3));
    }
    static __m256i maskload(const void* p, __m256i m) {
        return _mm256_maskload_epi64(static_cast<const long long*>(p), m);
    }
    static void maskstore(void* p, __m256i m, __m256i v) {
        _mm256_maskstore_epi64(static_cast<long long*>(p), m, v);
    }
    static __m256i broadcast(std::uint64_t v) { return _mm256_set1_epi64x(std::int64_t(v)); }
};

inline bool any_set(__m256i m) { return !_mm256_testz_si256(m, m); }

// Replaces the NaN elements among n elements of bit type U at p with the bits v.
template <class U>
void replace_nan(void* p, std::size_t n, U v) {
    using L = NanLanes<U>;
    constexpr std::size_t W = L::kLanes * sizeof(U);  // bytes per window
    auto* b = static_cast<std::uint8_t*>(p);
    const __m256i value = L::broadcast(v);
    auto ld = [](const std::uint8_t* q) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    };
    auto st = [](std::uint8_t* q, __m256i x) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), x);
    };

    if (n < L::kLanes) {
        // One partial window: the masked load and store reach only the n elements.
        const __m256i lanes = L::first_lanes(n);
        __m256i m = _mm256_and_si256(L::nan_mask(L::maskload(b, lanes)), lanes);
        if (any_set(m)) L::maskstore(b, m, value);
        return;
    }
    std::size_t bytes = n * sizeof(U);
    std::uint8_t* end = b + bytes;
    for (; end - b >= std::ptrdiff_t(4 * W); b += 4 * W) {
        __m256i x0 = ld(b), x1 = ld(b + W), x2 = ld(b + 2 * W), x3 = ld(b + 3 * W);
        __m256i m0 = L::nan_mask(x0), m1 = L::nan_mask(x1), m2 = L::nan_mask(x2),
                m3 = L::nan_mask(x3);
        if (!any_set(_mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3)))) continue;
        if (any_set(m0)) st(b, _mm256_blendv_epi8(x0, value, m0));
        if (any_set(m1)) st(b + W, _mm256_blendv_epi8(x1, value, m1));
        if (any_set(m2)) st(b + 2 * W, _mm256_blendv_epi8(x2, value, m2));
        if (any_set(m3)) st(b + 3 * W, _mm256_blendv_epi8(x3, value, m3));
    }
    for (; end - b >= std::ptrdiff_t(W); b += W) {
        __m256i x = ld(b), m = L::nan_mask(x);
        if (any_set(m)) st(b, _mm256_blendv_epi8(x, value, m));
    }
    if (b != end) {
        // The last full window overlaps elements already done; replacing is idempotent.
        __m256i x = ld(end - W), m = L::nan_mask(x);
        if (any_set(m)) st(end - W, _mm256_blendv_epi8(x, value, m));
    }
}

}  // namespace

Status qrxsReplaceNAN_32f_I(qrxs32f* srcDst, int len, qrxs32f value) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    replace_nan<std::uint32_t>(srcDst, std::size_t(len), std::bit_cast<std::uint32_t>(value));
    return Success;
}

Status qrxsReplaceNAN_64f_I(qrxs64f* srcDst, int len, qrxs64f value) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    replace_nan<std::uint64_t>(srcDst, std::size_t(len), std::bit_cast<std::uint64_t>(value));
    return Success;
}

}  // namespace qrxs
