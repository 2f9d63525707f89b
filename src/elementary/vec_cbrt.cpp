// cbrt x on vectors of floats: x = +-2^(E-127) m, cbrt x = +-2^floor((E-127)/3) * 2^(((E-127)
// mod 3)/3) * cbrt m. Std and Fast take cbrt m from one polynomial and divide the exponent by
// three with a multiply and shifts; their zeros, denormals, infinities and NaNs take a double
// polynomial. High starts from the middle c_j of one of 32 slices of [1, 2), with cbrt c_j from
// a table in two parts and the series of (1 + r)^(1/3) in r = (m - c_j)/c_j.
#include "elementary/vec_cbrt.h"

#include <cmath>

#include "elementary/fp_bits.h"
#include "elementary/vec_tables.h"
#include "elementary/vecmath_frame.h"
#include "frame/fpenv.h"
#include "simd/vec.h"

namespace qrxs {

using namespace simd;
using fpbits::bits;
using fpbits::f32;
using fpbits::f64;

namespace {

// 2^(k/3) for the factor code E mod 3: code 0 is (E - 127) mod 3 = 2, 1 is 0, 2 is 1.
constexpr std::uint32_t kFactor32[4] = {0x3FCB2FF5, 0x3F800000, 0x3FA14518, 0};
constexpr std::uint64_t kFactor64[3] = {0x3FF965FEA53D6E3D, 0x3FF0000000000000, 0x3FF428A2F98D728B};

// The exponent split without a division, for E = 0 ... 255: h = floor(128 E * 0xAAAB / 2^16);
// floor((E - 127)/3) + 127 = floor((floor(h/2) + 0x2A60)/128) mod 256 and E mod 3 = floor(h/16)
// mod 4.
struct Split {
    std::uint32_t field, code;
};
constexpr Split split(std::uint32_t E) {
    const std::uint32_t h = (128 * E * 0xAAABu) >> 16;
    return {(((h >> 1) + 0x2A60) >> 7) & 0xFF, (h >> 4) & 3};
}
static_assert(split(127).field == 127 && split(127).code == 1 && split(1).field == 85 && split(254).code == 2);

constexpr std::uint64_t kD[8] = {0x3FDB42648692AF71, 0x3FF0E47E0EAE9FA1, 0xBFEC7734539D8F25, 0x3FE4A3F9820694DC,
                                 0xBFD4B881FC1AEEB2, 0x3FBABD8E9D19E871, 0xBF93ED90F77A7B1E, 0x3F5A10607D4457D4};

// The double path of the Std and Fast bodies for one lane (zeros, denormals, infinities, NaNs;
// it serves any input).
float cbrt_double_path(float x) {
    const std::uint32_t b = bits(x), mag = b & 0x7FFFFFFF, sign = b & 0x80000000;
    float M, v;
    if (mag > 0x7F7FFFFF) {
        M = x;
        v = 1.0f;
    } else if (mag < 0x00800000 && x != 0) {  // under denormals-are-zero a denormal is a zero
        M = f32(sign | 0x2A800000);
        v = f32(mag) * f32(0x7E800000);
    } else if (mag < 0x00800000) {
        M = f32(sign);
        v = 0.0f;
    } else {
        M = f32(sign | 0x3F800000);
        v = f32(mag);
    }
    const std::uint32_t vb = bits(v);
    const Split sp = split(vb >> 23);
    const float S = f32(sp.field << 23) * M;
    const double m = f32((vb & 0x007FFFFF) | 0x3F800000);
    double P = f64(kD[7]);
    for (int i = 6; i >= 0; --i) P = P * m + f64(kD[i]);
    P = P * f64(kFactor64[sp.code]);
    return float(P) * S;
}

template <bool Fast>
struct CbrtKernel {
    using T = float;
    using V = __m256;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Blocked;
    static constexpr int block = 8;
    static constexpr float fill = 1.0f;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const __m256i b = bits(in[0]);
        const __m256i E128 = _mm256_srli_epi32(_mm256_and_si256(b, i32x8(0x7F800000)), 16);
        const __m256i h = _mm256_srli_epi32(_mm256_mullo_epi32(E128, i32x8(0xAAAB)), 16);
        const __m256i field = _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(_mm256_srli_epi32(h, 1), i32x8(0x2A60)), 7),
                                          i32x8(0xFF));
        const __m256i code = _mm256_srli_epi32(h, 4);  // the permute reads its low two bits
        const V S = as_f32(_mm256_or_si256(_mm256_slli_epi32(field, 23), _mm256_and_si256(b, i32x8(0x80000000))));
        const V factor = _mm256_permutevar_ps(
            _mm256_castsi256_ps(_mm256_setr_epi32(int(kFactor32[0]), int(kFactor32[1]), int(kFactor32[2]), 0,
                                                  int(kFactor32[0]), int(kFactor32[1]), int(kFactor32[2]), 0)),
            code);
        const V m = as_f32(_mm256_or_si256(_mm256_and_si256(b, i32x8(0x007FFFFF)), i32x8(0x3F800000)));
        V P;
        if constexpr (Fast) {
            P = add(mul(f32x8(0x3CBE124C), m), f32x8(0xBE276FE8));
            P = add(mul(P, m), f32x8(0x3F168BB1));
            P = add(mul(P, m), f32x8(0x3F0D6308));
        } else {
            const V u = sub(m, set(1.0f));
            const std::uint32_t c[8] = {0x3F800000, 0x3EAAAA59, 0xBDE368D2, 0x3D79FAB0,
                                        0xBD1AF70E, 0x3CADDCF2, 0xBC0990E4, 0x3AD27EA7};
            P = f32x8(c[7]);
            for (int i = 6; i >= 0; --i) P = add(mul(P, u), f32x8(c[i]));
        }
        out[0] = mul(mul(P, factor), S);
    }
    unsigned range(const V (&in)[1]) const {
        // Magnitude below the smallest normal or above the largest finite single.
        const __m256i mag = _mm256_and_si256(bits(in[0]), i32x8(0x7FFFFFFF));
        return gt_mask32(i32x8(0x00800000), mag) | gt_mask32(mag, i32x8(0x7F7FFFFF));
    }
    Status lane(const float* x, float* y) const {
        *y = cbrt_double_path(*x);
        return Success;
    }
};

constexpr std::uint32_t kQ[4] = {0x3EAAAAAB, 0xBDE38E39, 0x3D7CD6EA, 0xBD288F47};  // 1/3, -1/9, 5/81, -10/243

struct CbrtHigh {
    using T = float;
    using V = __m256;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 32;
    static constexpr float fill = 0.75f;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const __m256i b = bits(in[0]);
        const __m256i j = _mm256_and_si256(_mm256_srli_epi32(b, 18), i32x8(31));
        // d = c_j - m exactly, as (-m) - (-c_j) from the bits of x.
        const V neg_m = as_f32(_mm256_or_si256(_mm256_and_si256(b, i32x8(0x007FFFFF)), i32x8(0xBF800000)));
        const V neg_c = as_f32(_mm256_or_si256(_mm256_and_si256(b, i32x8(0x007C0000)), i32x8(0xBF820000)));
        const V d = sub(neg_m, neg_c);
        const __m256 ones = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
        const V r = mul(d, _mm256_mask_i32gather_ps(_mm256_setzero_ps(), ownsVecCubrtRcpTable_32f, j, ones, 4));
        // Zeros and denormals (E = 0) would give r' = -1 and a root row before the table; they
        // are special lanes whose results are replaced, so they read row r' = 0 instead.
        const __m256i E = _mm256_max_epi32(_mm256_and_si256(_mm256_srli_epi32(b, 23), i32x8(0xFF)), i32x8(1));
        const __m256i q = _mm256_srli_epi32(_mm256_mullo_epi32(E, i32x8(1365)), 12);  // floor((E - 1)/3)
        const __m256i rq = _mm256_sub_epi32(_mm256_sub_epi32(E, i32x8(1)), _mm256_mullo_epi32(q, i32x8(3)));
        const V S = as_f32(_mm256_or_si256(_mm256_slli_epi32(_mm256_add_epi32(q, i32x8(85)), 23),
                                           _mm256_and_si256(b, i32x8(0x80000000))));
        const __m256i row = _mm256_slli_epi32(_mm256_add_epi32(_mm256_slli_epi32(rq, 5), j), 1);
        const float* root = &ownsVecCubrtRootTable_32f[0][0];
        const V hi = _mm256_mask_i32gather_ps(_mm256_setzero_ps(), root, row, ones, 4);
        const V lo = _mm256_mask_i32gather_ps(_mm256_setzero_ps(), root + 1, row, ones, 4);
        const V Sh = mul(hi, S), Sl = mul(S, lo), a = mul(Sh, r);
        V Q = fma(f32x8(kQ[3]), r, f32x8(kQ[2]));
        Q = fma(Q, r, f32x8(kQ[1]));
        Q = fma(Q, r, f32x8(kQ[0]));
        out[0] = add(Sh, fma(Q, a, Sl));
    }
    unsigned range(const V (&in)[1]) const {
        const __m256i e = _mm256_and_si256(bits(in[0]), i32x8(0x7F800000));
        return unsigned(_mm256_movemask_ps(as_f32(_mm256_or_si256(_mm256_cmpeq_epi32(e, _mm256_setzero_si256()),
                                                                  _mm256_cmpeq_epi32(e, i32x8(0x7F800000))))));
    }
    Status lane(const float* x, float* y) const { return ownsVecCubrtSpecial_32f_High(x, y); }
};

// Std and Fast also mask the x87 exceptions for the call.
template <class K>
Status run_with_x87_masked(const float* s, float* d, int n) {
    if (n <= 0) return ErrSize;
    if (s == nullptr || d == nullptr) return ErrNullPtr;
    const std::uint32_t cw = ownsGetX87ControlWord();
    const bool mask = (cw & 0x3F) != 0x3F;
    if (mask) ownsSetX87ControlWord(0x3F, 0x3F);
    const Status st = vecmath::run_body(K{}, n, {{s}, {d}});
    if (mask) ownsSetX87ControlWord(cw, 0xFFFF);
    return st;
}

}  // namespace

Status ownsVecCubrtSpecial_32f_High(const float* px, float* y) {
    const float x = *px;
    const float xs = x * fpbits::opaque(1.0f);
    const std::uint32_t b = bits(xs);
    if ((b & 0x7F800000) == 0x7F800000) {
        *y = x + x;
        return Success;
    }
    if (double(xs) == 0) {
        *y = xs;
        return Success;
    }
    const bool denormal = (b & 0x7F800000) == 0;
    const float v = xs * (denormal ? f32(0x7E800000) : 1.0f);
    const std::uint32_t vb = bits(v);
    const int j = int((vb >> 18) & 31);
    const float d = f32((vb & 0x007FFFFF) | 0xBF800000) - f32((vb & 0x007C0000) | 0xBF820000);
    const float r = d * ownsVecCubrtRcpTable_32f[j];
    const std::uint32_t E = (vb >> 23) & 0xFF;
    const std::uint32_t q = (E * 1365) >> 12;
    const std::uint32_t rq = E - 1 - 3 * q;
    const float S = f32(((q + 85) << 23) | (vb & 0x80000000));
    const float* row = ownsVecCubrtRootTable_32f[32 * rq + j];
    const float Sh = row[0] * S, Sl = S * row[1];
    float Q = f32(kQ[3]) * r + f32(kQ[2]);
    Q = Q * r + f32(kQ[1]);
    Q = Q * r + f32(kQ[0]);
    const float t = Q * (Sh * r);
    *y = (Sh + (Sl + t)) * (denormal ? f32(0x2A800000) : 1.0f);
    return Success;
}

Status ownsVecCubrtKernel_32f_Std(const float* s, float* d, int n) { return run_with_x87_masked<CbrtKernel<false>>(s, d, n); }
Status ownsVecCubrtKernel_32f_Fast(const float* s, float* d, int n) { return run_with_x87_masked<CbrtKernel<true>>(s, d, n); }
Status ownsVecCubrtKernel_32f_High(const float* s, float* d, int n) { return vecmath::run_body(CbrtHigh{}, n, {{s}, {d}}); }

}  // namespace qrxs
