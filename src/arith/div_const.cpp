// Integer division by a constant, dst = src / val * 2^-scaleFactor, and a 16u constant divided
// by a vector. The constant paths multiply by one factor 2^-s / val formed once per call.
#include <immintrin.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "arith/div.h"
#include "arith/div_int.h"
#include "frame/fpenv.h"
#include "frame/memory.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

using div_int::pow2;

// ---- 8u: a product with one factor, and the quotients it misses -------------------------------

// The dividends whose product with the single-precision factor lands on the wrong side of a
// half-way point, for the effective divisors val * 2^s that have any (in the default mode the
// results are then the quotients rounded half to even).
struct Fix8u {
    // Here d is the effective divisor, e the dividends to correct and delta what is added to the
    // rounded product. An unused slot of e holds 256, which no 8-bit element equals.
    int d, delta, e[3];
};
// Each listed dividend is an exact tie. With d = 14, 91 / 14 = 6.5 must give 6 but the product
// rounds to 7, hence -1; with d = 122, 183 / 122 = 1.5 must give 2 but the product yields 1, hence
// +1.
constexpr Fix8u kFix8u[] = {{14, -1, {91, 175, 203}}, {26, -1, {169, 256, 256}}, {28, -1, {182, 256, 256}},
                            {30, -1, {75, 195, 256}}, {60, -1, {150, 256, 256}}, {122, 1, {183, 256, 256}}};

// Takes 32 bytes at a time, widened in four groups of eight to 32-bit lanes, multiplied there and
// narrowed back with saturation.
struct DivC8u {
    __m256 f;
    __m256i e0, e1, e2, delta;  // the correction: delta where the element is one of e0..e2
    QRXS_ALWAYS_INLINE __m256i eighth(__m128i x8) const {
        const __m256i x = _mm256_cvtepu8_epi32(x8);
        // The conversion rounds in the current MXCSR mode. The limit of 255 comes before it, so
        // the correction below is added to a value already within the 8u range.
        const __m256i r = _mm256_cvtps_epi32(_mm256_min_ps(ordered::mul(_mm256_cvtepi32_ps(x), f), _mm256_set1_ps(255.0f)));
        // The comparison is on the dividend x, not on the product: the table names inputs, so the
        // correction does not depend on how far the product strayed.
        const __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(x, e0), _mm256_cmpeq_epi32(x, e1)),
                                            _mm256_cmpeq_epi32(x, e2));
        return _mm256_add_epi32(r, _mm256_and_si256(hit, delta));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        // cvtepu8 widens only the low eight bytes of its operand, so the upper half of each
        // 128-bit lane is shifted down before its turn.
        const __m128i lo = _mm256_castsi256_si128(x), hi = _mm256_extracti128_si256(x, 1);
        return simd::narrow_sat<uint8_t>(simd::narrow_sat<uint16_t>(eighth(lo), eighth(_mm_srli_si128(lo, 8))),
                                         simd::narrow_sat<uint16_t>(eighth(hi), eighth(_mm_srli_si128(hi, 8))));
    }
};

// ---- 16u and 16s: a product with one factor ---------------------------------------------------

template <class T>
struct DivC16 {
    // An overflowing cvtps yields 0x80000000, a negative number that would saturate to the wrong
    // end. 2147483520 is the largest float below 2^31, and it still narrows to the top of T.
    __m256 f, lo, hi;  // the product limited to [lo, hi] so that the conversion cannot overflow
    QRXS_ALWAYS_INLINE __m256i half(__m128i x) const {
        const __m256 p = ordered::mul(_mm256_cvtepi32_ps(simd::widen<int32_t, T>(x)), f);
        return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(p, lo), hi));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        return simd::narrow_sat<T>(half(_mm256_castsi256_si128(x)), half(_mm256_extracti128_si256(x, 1)));
    }
};

// ---- 16sc: exact numerators src * conj(val) times one double factor ---------------------------

struct DivC16sc {
    // Multiplies each source element (c, d) by the conjugate of the constant (a, b), then by f =
    // 2^-s / (a*a + b*b). For (10, 5) over (1, 2) at scale 0 the numerators are 20 and -15, the
    // factor is 1/5 and the result is (4, -3).
    __m256i v;       // (a, b) in every word
    __m256i vr;      // a in every 32-bit lane, and b
    __m256i vi;
    __m256d f;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i y) const {
        // The sum reaches 2^31 only when all four words are -32768. The smallest true sum is -2 *
        // 32768 * 32767, above -2^31, so a lane holding -2^31 can only be the wrapped case and
        // part() may replace it by +2^31.
        const __m256i re = _mm256_madd_epi16(y, v);  // c*a + d*b; 2^31 wraps to -2^31
        const __m256i c = _mm256_srai_epi32(_mm256_slli_epi32(y, 16), 16), d = _mm256_srai_epi32(y, 16);
        // The difference d*a - c*b is at most 2^30 + 32768 * 32767 in magnitude, which fits 32
        // bits, so the imaginary part needs no such repair.
        const __m256i im = _mm256_sub_epi32(_mm256_mullo_epi32(d, vr), _mm256_mullo_epi32(c, vi));
        const __m256d lo = _mm256_set1_pd(-32768.0), hi = _mm256_set1_pd(32767.0);
        auto part = [&](__m128i n, bool fix) {
            __m256d x = _mm256_cvtepi32_pd(n);
            if (fix)
                x = _mm256_blendv_pd(x, _mm256_set1_pd(2147483648.0),
                                     _mm256_cmp_pd(x, _mm256_set1_pd(-2147483648.0), _CMP_EQ_OQ));
            // Limiting to the 16s range before the conversion does the saturation, so the packing
            // below can simply keep the low 16 bits of each lane.
            return _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(ordered::mul(x, f), lo), hi));
        };
        const __m256i r = _mm256_set_m128i(part(_mm256_extracti128_si256(re, 1), true), part(_mm256_castsi256_si128(re), true));
        const __m256i i = _mm256_set_m128i(part(_mm256_extracti128_si256(im, 1), false), part(_mm256_castsi256_si128(im), false));
        // The mask removes the sign extension of a negative real part, which would otherwise
        // overwrite the imaginary part in the upper word.
        return _mm256_or_si256(_mm256_and_si256(r, _mm256_set1_epi32(0xffff)), _mm256_slli_epi32(i, 16));
    }
};

// ---- 16u constant over a vector ------------------------------------------------------------------

struct DivCRev16u {
    // The constant, repeated in every lane. A zero divisor is replaced by 1 for the division, so
    // that no lane divides by zero, and its result is then overwritten with 65535.
    __m256 v;
    QRXS_ALWAYS_INLINE __m256i half(__m128i x) const {
        const __m256i d = simd::widen<int32_t, uint16_t>(x);
        const __m256i z = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());
        const __m256 q = _mm256_div_ps(v, _mm256_cvtepi32_ps(_mm256_blendv_epi8(d, _mm256_set1_epi32(1), z)));
        return _mm256_blendv_epi8(_mm256_cvtps_epi32(q), _mm256_set1_epi32(65535), z);
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        return simd::narrow_sat<uint16_t>(half(_mm256_castsi256_si128(x)), half(_mm256_extracti128_si256(x, 1)));
    }
};

// 2^-s / val in single precision, one division.
float factor32(int s, int val) { return float(pow2(-s)) / float(val); }

}  // namespace

// Expects val != 0 and a scale factor the exported function has not already settled. The factor
// depends only on val * 2^sf, since powers of two scale it exactly, so 7 at scale 1 and 14 at
// scale 0 share one table row.
void ownsDivC_8u_Sfs(const uint8_t* src, int val, uint8_t* dst, size_t len, int sf) {
    const float f = factor32(sf, val);
    // Starts with a correction that does nothing: 256 matches no element and delta is zero.
    DivC8u k{_mm256_set1_ps(f), _mm256_set1_epi32(256), _mm256_set1_epi32(256), _mm256_set1_epi32(256),
             _mm256_setzero_si256()};
    // The corrections serve rounding to nearest; other modes keep the plain products.
    const bool nearest = (_mm_getcsr() & kMxcsrRounding) == 0;
    // Every divisor in the table is 2 or 4 times an odd number, while a scale factor of 3 or more
    // makes the effective divisor a multiple of 8, so no row could match there.
    if (nearest && f <= 1.0f && sf <= 2) {
        const double d = double(val) * pow2(sf);  // the effective divisor
        for (const auto& row : kFix8u)
            if (double(row.d) == d)
                k = {k.f, _mm256_set1_epi32(row.e[0]), _mm256_set1_epi32(row.e[1]), _mm256_set1_epi32(row.e[2]),
                     _mm256_set1_epi32(row.delta)};
    }
    simd::elementwise(k, len, simd::out(dst), simd::in(src));
}

void ownsDivC_16u_Sfs(const uint16_t* src, int val, uint16_t* dst, size_t len, int sf) {
    const float f = factor32(sf, val);
    // With val and the factor positive the lower limit is never felt. The upper one is: 65535 *
    // 2^31 / 2 is far beyond int32, is cut to 2147483520 and then narrows to 65535.
    simd::elementwise(DivC16<uint16_t>{_mm256_set1_ps(f), _mm256_set1_ps(0.0f), _mm256_set1_ps(2147483520.0f)}, len,
                      simd::out(dst), simd::in(src));
}
void ownsDivC_16u_ISfs(int val, uint16_t* srcDst, size_t len, int sf) { ownsDivC_16u_Sfs(srcDst, val, srcDst, len, sf); }

void ownsDivC_16s_Sfs(const int16_t* src, int val, int16_t* dst, size_t len, int sf) {
    const float f = factor32(sf, val);
    // A negative val makes the factor negative, so products can overflow in both directions. The
    // lower limit -2^31 is itself an exact float and a valid int32.
    simd::elementwise(DivC16<int16_t>{_mm256_set1_ps(f), _mm256_set1_ps(-2147483648.0f), _mm256_set1_ps(2147483520.0f)},
                      len, simd::out(dst), simd::in(src));
}

void ownsDivC_16sc_Sfs(const qrxs16sc* src, uint32_t val, qrxs16sc* dst, size_t len, int sf) {
    // val packs the divisor as one 32-bit word, real part in the low half and imaginary part in
    // the high half; the casts restore their signs.
    const int32_t a = int16_t(val & 0xffff), b = int16_t(val >> 16);
    // Formed in double because a*a + b*b can reach 2^31, one past the int32 range; the sum is
    // exact there.
    const double m = double(a) * a + double(b) * b;
    const double f = pow2(-sf) / m;
    simd::elementwise(DivC16sc{_mm256_set1_epi32(int(val)), _mm256_set1_epi32(a), _mm256_set1_epi32(b), _mm256_set1_pd(f)},
                      len, simd::out(reinterpret_cast<uint32_t*>(dst)), simd::in(reinterpret_cast<const uint32_t*>(src)));
}

int ownsDivCRev_16u(const uint16_t* src, int val, uint16_t* dst, size_t len) {
    // Must run before the walk: the in-place entry passes the same pointer as src and dst, and the
    // walk overwrites the zeros being looked for.
    const bool zero = div_int::any_zero(src, len);
    simd::elementwise(DivCRev16u{_mm256_set1_ps(float(val))}, len, simd::out(dst), simd::in(src));
    return zero;
}

// Extended precision on the x87 unit, in the caller's x87 rounding. Out of line, so nothing
// moves across the switch of the control word.
__attribute__((noinline)) static void divc64s_body(int64_t val, int64_t* srcDst, size_t len, int sf) {
    // The effective divisor val * 2^sf. A very negative sf can underflow it to zero, which makes r
    // infinite; the clamp below then turns the infinite products into the limits.
    const long double v = std::ldexp((long double)val, sf);
    const long double r = 1.0L / v;
    // With r in (-1, 1] no product leaves the int64 range. r = -1 is excluded because INT64_MIN *
    // -1 = 2^63 does not fit. The negated test also sends a NaN to the clamping side.
    const bool saturating = !(r > -1.0L && r <= 1.0L);
    const long double top = 9223372036854775807.0L, bottom = -9223372036854775808.0L;
    for (size_t i = 0; i < len; ++i) {
        const int64_t x = srcDst[i];
        // Zero stays zero, and skipping it avoids 0 * infinity when r is infinite.
        if (x == 0) continue;
        long double p = (long double)x * r;
        if (saturating) p = p > top ? top : (p < bottom ? bottom : p);
        int64_t out;
        // fistp rounds by the x87 control word, not by MXCSR, and pops the register stack, which
        // the "st" clobber tells the compiler. With val = 2, sf = 0 and x = 7 the product 3.5 is
        // stored as 4 in nearest mode.
        __asm__("fistpll %0" : "=m"(out) : "t"(p) : "st");
        srcDst[i] = out;
    }
}

void ownsDivC_64s_ISfs(const int64_t* val, int64_t* srcDst, size_t len, int sf) {
    // 64-bit significand; the caller's rounding and masks kept, reserved bits cleared.
    const uint32_t saved = ownsSetX87ControlWord(kX87PrecisionMask, kX87PrecisionMask | 0xF0C0);
    divc64s_body(*val, srcDst, len, sf);
    // The full mask puts back every bit of the caller's control word, so this must follow the body
    // on each path.
    ownsSetX87ControlWord(saved, 0xFFFF);
}

// ---- exported ---------------------------------------------------------------------------------

Status qrxsDivC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int sf) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return ErrZeroDivisor;
    // The largest quotient is 255 / 2^9, below one half, so the result is zero; at 8, 255 / 256
    // still rounds to 1. The zeros are written whatever the rounding mode.
    if (sf >= 9) return qrxs::qrxsZero_8u(dst, len);
    // Even the smallest nonzero quotient, 1 * 2^16 / 255, is about 257 and saturates, so only zero
    // against nonzero matters. This also keeps the factor small in the kernel.
    if (sf <= -16) {
        for (size_t i = 0; i < size_t(len); ++i) dst[i] = src[i] ? 255 : 0;
        return Success;
    }
    ownsDivC_8u_Sfs(src, val, dst, size_t(len), sf);
    return Success;
}
Status qrxsDivC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int sf) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxs::qrxsDivC_8u_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsDivC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int sf) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return ErrZeroDivisor;
    // The largest magnitude, 32768 / 2^16, is exactly one half, and half to even makes it zero.
    if (sf >= 16) return qrxs::qrxsZero_16s(dst, len);
    // The smallest nonzero magnitude is 2^31 / 32768 = 65536, past either limit, so the signs of
    // src and val decide the result.
    if (sf <= -31) {
        for (size_t i = 0; i < size_t(len); ++i) dst[i] = div_int::by_sign<int16_t>(src[i], val, false);
        return Success;
    }
    ownsDivC_16s_Sfs(src, val, dst, size_t(len), sf);
    return Success;
}
Status qrxsDivC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int sf) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxs::qrxsDivC_16s_Sfs(srcDst, val, srcDst, len, sf);
}

// Rounds x half to even by its own arithmetic, whatever the rounding mode; saturates outside
// the 16s range.
static int16_t round_even_16s(double x) {
    // Written as a negated range test so that a NaN is caught too; it takes the lower limit and
    // never reaches the integer conversion.
    if (!(x >= -32768.0 && x <= 32767.0)) return x > 0 ? 32767 : -32768;
    // The offset makes t positive, so truncation acts as floor. For x = 2.5, t = 32771 is odd and
    // exact, a tie, and k drops to 32770, giving 2; for x = 3.5, t = 32772 is even and gives 4.
    const double t = (x + 32768.0) + 0.5;
    int64_t k = int64_t(t);  // truncates
    if ((k & 1) && double(k) == t) --k;
    return int16_t(k - 32768);
}

// Scale factors of -17 and below: the factor conj(val) * 2^-s / |val|^2 in double precision.
// From -46 down every nonzero part exceeds 2^15 (a numerator of at least 1 over |val|^2 <= 2^31)
// and is written by the sign of its exact numerator: 2^-s itself would overflow further down.
static void divc16sc_large(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, size_t len, int sf) {
    if (sf <= -46) {
        auto sat = [](int64_t v) { return int16_t(v > 0 ? 32767 : v < 0 ? -32768 : 0); };
        // 64-bit operands, because c * a + d * b can reach 2^31.
        const int64_t a = val.re, b = val.im;
        for (size_t i = 0; i < len; ++i) {
            const int64_t c = src[i].re, d = src[i].im;
            dst[i] = qrxs16sc{sat(c * a + d * b), sat(d * a - c * b)};
        }
        return;
    }
    const double s = pow2(-sf);
    const double re = val.re, im = val.im;
    const double n = ordered::fmadd(re, re, im * im);
    // Real and imaginary parts of the factor. For val = (100, 200) and sf = -17, n is 50000, cr =
    // 262.144 and ci = -524.288; the source (10, 5) then gives 5242.88 and -3932.16, stored as
    // (5243, -3932).
    const double cr = ordered::mul(re, s) / n, ci = -(ordered::mul(im, s) / n);
    for (size_t i = 0; i < len; ++i) {
        // Both parts are read before dst[i] is written, which the in-place call relies on.
        const double sr = src[i].re, si = src[i].im;
        const double x = ordered::fmadd(sr, cr, -ordered::mul(si, ci));
        const double y = ordered::fmadd(sr, ci, ordered::mul(si, cr));
        dst[i] = qrxs16sc{round_even_16s(x), round_even_16s(y)};
    }
}

Status qrxsDivC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // One zero part is allowed: the squared magnitude vanishes only when both are zero.
    if (val.re == 0 && val.im == 0) return ErrZeroDivisor;
    // Neither part of a quotient exceeds 32768 in magnitude, whatever the nonzero divisor, so at
    // 16 it is at most one half and rounds to even zero.
    if (sf >= 16) return qrxs::qrxsZero_16sc(dst, len);
    if (sf <= -17) {
        divc16sc_large(src, val, dst, size_t(len), sf);
        return Success;
    }
    uint32_t word;
    // Copies the two 16-bit parts into one word without type punning; the kernel expects the real
    // part in the low half.
    std::memcpy(&word, &val, 4);
    ownsDivC_16sc_Sfs(src, word, dst, size_t(len), sf);
    return Success;
}
Status qrxsDivC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int sf) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxs::qrxsDivC_16sc_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsDivC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int sf) {
    // 65535 / 2^17 is below one half. This branch precedes the common checks: only src is tested
    // here, while dst and len go on to the zeroing function, whose status is returned.
    if (val != 0 && sf >= 17) {
        if (src == nullptr) return ErrNullPtr;
        return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    }
    // The smallest nonzero quotient, 2^32 / 65535, is just above 65537 and saturates. At -31 it is
    // about 32768.5, so the kernel is still needed.
    if (val != 0 && sf <= -32) {
        if (src == nullptr || dst == nullptr) return ErrNullPtr;
        if (len < 1) return ErrSize;
        for (size_t i = 0; i < size_t(len); ++i) dst[i] = src[i] ? 65535 : 0;
        return Success;
    }
    // Division by 1 at scale 0 is a plain copy, and the copy function receives the pointers and
    // length before any check here.
    if (val == 1 && sf == 0)
        return qrxs::qrxsCopy_16s(reinterpret_cast<const qrxs16s*>(src), reinterpret_cast<qrxs16s*>(dst), len);
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Tested after pointers and length, so a null pointer or bad length is reported ahead of a
    // zero divisor.
    if (val == 0) return ErrZeroDivisor;
    // Dividing by 1 leaves only the scaling, which is the same as multiplying by 1 with the same
    // scale factor.
    if (val == 1) return qrxs::qrxsMulC_16u_Sfs(src, 1, dst, len, sf);
    ownsDivC_16u_Sfs(src, val, dst, size_t(len), sf);
    return Success;
}
Status qrxsDivC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int sf) {
    if (val != 0 && sf >= 17) return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(srcDst), len);
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val != 0 && sf <= -32) {
        for (size_t i = 0; i < size_t(len); ++i) srcDst[i] = srcDst[i] ? 65535 : 0;
        return Success;
    }
    if (val == 0) return ErrZeroDivisor;
    // With divisor 1 and scale 0 the vector already holds its result and is left untouched.
    if (val == 1) return sf == 0 ? Success : qrxs::qrxsMulC_16u_ISfs(1, srcDst, len, sf);
    ownsDivC_16u_ISfs(val, srcDst, size_t(len), sf);
    return Success;
}

Status qrxsDivC_64s_ISfs(qrxs64s val, qrxs64s* srcDst, int len, int sf) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Unlike the narrower types, a zero constant here is a warning and not an error: each element
    // goes to the limit of its own sign, zero stays zero and sf plays no part.
    if (val == 0) {
        for (size_t i = 0; i < size_t(len); ++i)
            srcDst[i] = srcDst[i] > 0 ? INT64_MAX : srcDst[i] < 0 ? INT64_MIN : 0;
        return WarnZeroDivisor;
    }
    const int64_t v = val;
    ownsDivC_64s_ISfs(&v, srcDst, size_t(len), sf);
    return Success;
}

Status qrxsDivCRev_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // A zero constant gives zero everywhere, even over a zero divisor, where the kernel would
    // write 65535. The warning still reports such divisors.
    if (val == 0) {
        // Looked for before the zeroing, since dst may be the same vector as src.
        const bool zero = div_int::any_zero(src, size_t(len));
        qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
        return zero ? WarnZeroDivisor : Success;
    }
    return ownsDivCRev_16u(src, val, dst, size_t(len)) ? WarnZeroDivisor : Success;
}
Status qrxsDivCRev_16u_I(qrxs16u val, qrxs16u* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxs::qrxsDivCRev_16u(srcDst, val, srcDst, len);
}

}  // namespace qrxs
