// Replacement of the NaN elements of 32f and 64f vectors by a given value.
//
// An element is a NaN when its bits without the sign exceed those of +infinity; the test uses
// integer comparisons only, so no floating-point exception is raised and signalling NaNs,
// payloads and the replacement's own bits pass unchanged. A window of elements is stored back
// only when it holds a NaN.
#include <bit>

#include "convert/bits.h"
#include "simd/elementwise.h"

namespace qrxs {
namespace {

// The lanes of x (bit patterns of U) that hold a NaN: the magnitude above that of +infinity.
template <class U>
QRXS_ALWAYS_INLINE __m256i nan_lanes(__m256i x) {
    if constexpr (sizeof(U) == 4) {
        const __m256i abs = _mm256_and_si256(x, _mm256_set1_epi32(0x7FFFFFFF));
        return _mm256_cmpgt_epi32(abs, _mm256_set1_epi32(0x7F800000));
    } else {
        const __m256i abs = _mm256_and_si256(x, _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        return _mm256_cmpgt_epi64(abs, _mm256_set1_epi64x(0x7FF0000000000000));
    }
}

template <class U>
struct ReplaceNan {
    __m256i value;
    QRXS_ALWAYS_INLINE __m256i changed(__m256i x) const { return nan_lanes<U>(x); }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        return _mm256_blendv_epi8(x, value, nan_lanes<U>(x));
    }
};

// In place, four blocks tested together, never streamed: most blocks are only read.
constexpr simd::Policy kReplacePolicy{.stream_from = 0, .unroll = 4, .store = simd::Store::Changed};

// Replaces the NaN elements among n elements of bit type U at p with the bits v.
template <class U>
void replace_nan(U* p, std::size_t n, U v) {
    const ReplaceNan<U> k{sizeof(U) == 4 ? _mm256_set1_epi32(int32_t(v)) : _mm256_set1_epi64x(int64_t(v))};
    simd::elementwise<kReplacePolicy>(k, n, simd::out(p), simd::in(static_cast<const U*>(p)));
}

}  // namespace

Status qrxsReplaceNAN_32f_I(qrxs32f* srcDst, int len, qrxs32f value) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    replace_nan<std::uint32_t>(reinterpret_cast<std::uint32_t*>(srcDst), std::size_t(len), std::bit_cast<std::uint32_t>(value));
    return Success;
}

Status qrxsReplaceNAN_64f_I(qrxs64f* srcDst, int len, qrxs64f value) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    replace_nan<std::uint64_t>(reinterpret_cast<std::uint64_t*>(srcDst), std::size_t(len), std::bit_cast<std::uint64_t>(value));
    return Success;
}

}  // namespace qrxs
