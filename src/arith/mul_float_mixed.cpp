// Mixed and widening products: real by complex single precision, 16s by 16s into 32f and
// 8u by 8u into 16u. None of them can overflow.
#include "arith/mul_float.h"

namespace qrxs {
namespace {

using ordered::mul;

// (r*a, r*b) for four complex elements at z, the reals at r duplicated pairwise.
inline __m256 real_by_complex(const float* r, const float* z) {
    const __m256i pairs = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    __m256 rr = _mm256_permutevar_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(r)), pairs);
    return mul(rr, _mm256_loadu_ps(z));
}

void real_by_complex_loop(const float* r, const float* z, float* dst, std::ptrdiff_t n) {
    sweep<8, 1>(
        dst, 8, n, 8,
        [&](std::ptrdiff_t i) {
            __m256 p0 = real_by_complex(r + i, z + 2 * i);
            __m256 p1 = real_by_complex(r + i + 4, z + 2 * i + 8);
            _mm256_storeu_ps(dst + 2 * i, p0);
            _mm256_storeu_ps(dst + 2 * i + 8, p1);
        },
        [](std::ptrdiff_t) {},
        [&](std::ptrdiff_t i) {
            const float re = mul(r[i], z[2 * i]);
            const float im = mul(r[i], z[2 * i + 1]);
            dst[2 * i] = re;
            dst[2 * i + 1] = im;
        });
}

// Eight exact 16s products as 32-bit lanes: the first factor sign-extended, the second
// zero-extended, so that vpmaddwd adds a*b and 0 * (the sign word) in each lane.
inline __m256i products_16s(const int16_t* a, const int16_t* b) {
    __m256i x = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)));
    __m256i y = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    return _mm256_madd_epi16(x, y);
}

// Blocks of 32: each byte source widened to 16-bit lanes, the low half of each product kept
// (255 * 255 fits in 16 bits).
inline void products_8u_block(const uint8_t* a, const uint8_t* b, uint16_t* dst) {
    for (int h = 0; h < 32; h += 16) {
        __m256i x = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + h)));
        __m256i y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + h)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + h), _mm256_mullo_epi16(x, y));
    }
}

inline uint16_t product_8u(uint8_t a, uint8_t b) { return uint16_t(unsigned(a) * unsigned(b)); }

// The ranges [s, s + n) of a byte source and [d, d + 2n) of the destination share a byte.
inline bool overlaps(const uint8_t* s, const uint16_t* dst, std::ptrdiff_t n) {
    const auto a = reinterpret_cast<std::uintptr_t>(s);
    const auto d = reinterpret_cast<std::uintptr_t>(dst);
    const auto un = std::uintptr_t(n);
    return a == d || (d > a && d - a < un) || (a > d && a - d < 2 * un);
}

// Short vectors and the tail of long ones. Where the destination overlaps a source the elements
// are computed one at a time in increasing order, so each reads what the earlier ones left.
void products_8u_short(const uint8_t* a, const uint8_t* b, uint16_t* dst, std::ptrdiff_t n) {
    std::ptrdiff_t i = 0;
    if (n > 6 && !overlaps(b, dst, n) && !overlaps(a, dst, n)) {
        for (; i + 32 <= n; i += 32) products_8u_block(a + i, b + i, dst + i);
        for (; i + 8 <= n; i += 8) {
            __m128i x = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i)));
            __m128i y = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_mullo_epi16(x, y));
        }
    }
    for (; i < n; ++i) dst[i] = product_8u(a[i], b[i]);
}

}  // namespace

void ownsMul_32f32fc(const float* src1, const qrxs32fc* src2, qrxs32fc* dst, std::ptrdiff_t len) {
    real_by_complex_loop(src1, &src2->re, &dst->re, len);
}

void ownsMul_32f32fc_I(const float* src, qrxs32fc* srcDst, std::ptrdiff_t len) {
    real_by_complex_loop(src, &srcDst->re, &srcDst->re, len);
}

// Each exact product converted to single precision in the caller's rounding mode. Long
// vectors whose destination is aligned stream their results past the caches.
void ownsMul_16s32f(const int16_t* src1, const int16_t* src2, float* dst, std::ptrdiff_t len) {
    std::ptrdiff_t i = 0;
    if (len >= 11) {
        if ((reinterpret_cast<std::uintptr_t>(dst) & 3) == 0) {
            const std::ptrdiff_t p = std::ptrdiff_t(bytes_to_alignment(dst, 32) / 4);
            for (; i < p; ++i) dst[i] = float(int32_t(src1[i]) * int32_t(src2[i]));
        }
        const bool stream = (reinterpret_cast<std::uintptr_t>(dst + i) & 31) == 0 && (len - i) / 8 > 32768;
        if (stream) {
            for (; i + 8 <= len; i += 8) {
                _mm_prefetch(reinterpret_cast<const char*>(src1 + i) + 512, _MM_HINT_NTA);
                _mm_prefetch(reinterpret_cast<const char*>(src2 + i) + 512, _MM_HINT_NTA);
                _mm256_stream_ps(dst + i, _mm256_cvtepi32_ps(products_16s(src1 + i, src2 + i)));
            }
            _mm_sfence();
        } else {
            for (; i + 8 <= len; i += 8)
                _mm256_storeu_ps(dst + i, _mm256_cvtepi32_ps(products_16s(src1 + i, src2 + i)));
        }
    }
    for (; i < len; ++i) dst[i] = float(int32_t(src1[i]) * int32_t(src2[i]));
}

void ownsMul_8u16u(const uint8_t* src1, const uint8_t* src2, uint16_t* dst, std::ptrdiff_t len) {
    std::ptrdiff_t i = 0;
    if (len >= 39) {
        if ((reinterpret_cast<std::uintptr_t>(dst) & 1) == 0) {
            const std::ptrdiff_t p = std::ptrdiff_t(bytes_to_alignment(dst, 16) / 2);
            for (; i < p; ++i) dst[i] = product_8u(src1[i], src2[i]);
        }
        for (; i + 32 <= len; i += 32) products_8u_block(src1 + i, src2 + i, dst + i);
    }
    products_8u_short(src1 + i, src2 + i, dst + i, len - i);
}

Status qrxsMul_32f32fc(const qrxs32f* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_32f32fc(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_32f32fc_I(const qrxs32f* src, qrxs32fc* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_32f32fc_I(src, srcDst, len);
    return Success;
}

Status qrxsMul_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_16s32f(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_8u16u(const qrxs8u* src1, const qrxs8u* src2, qrxs16u* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_8u16u(src1, src2, dst, len);
    return Success;
}

}  // namespace qrxs
