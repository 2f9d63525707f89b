// Goertzel: the spectrum of a vector at one relative frequency, without a spec.
//
// The single-precision and 16-bit forms sum x[k]·e^(-iωk) directly in four lanes that each
// take every fourth sample (Horner steps with e^(-4iω)), then rotate the lanes into place.
// The double-precision forms run the second-order recurrence; their result carries the phase
// factor e^(iω·len) of that recurrence (see the header).
#include <cmath>
#include <immintrin.h>

#include "elementary/vecmath.h"
#include "frame/common.h"
#include "simd/fpstate.h"

namespace qrxs {

namespace {

// Evaluates one frequency bin for six sample types, with the relative frequency given as a
// fraction of a full turn per sample. Each entry point checks its arguments, takes the sine and
// cosine of the angle once and then walks the samples. The float and 16-bit entries wrap the
// source in a small accessor struct, so that one template, four_lane_sum, serves real and complex
// data alike; the 16-bit ones then scale and saturate the sum. The double entries share only the
// range check and the sine and cosine call, and run their own loops. No state outlives a call.
constexpr double kTwoPi = 6.283185307179586;
// The imaginary part a real sample takes into the lane sums: the float nearest 1e-7.
constexpr float kRealEpsilon = 1.0000000116860974e-7f;

struct C32 {
    float re, im;
};

inline C32 add(C32 a, C32 b) { return {a.re + b.re, a.im + b.im}; }

// cos jω and sin jω for j = 1 … 4, formed in double and rounded to float.
struct Rotations {
    float c[5], s[5];
};

Rotations make_rotations(double c, double s) {
    // The multiple-angle identities give every power from one sine and cosine pair: cos 2ω = 2c² -
    // 1, cos 3ω = (4c² - 3)c, sin 3ω = (3 - 4s²)s, and 4ω is 2ω doubled again. Working in double
    // keeps the error of these steps well below the final rounding to float.
    const double c2 = std::fma(c, 2.0 * c, -1.0);
    const double s2 = s * (2.0 * c);
    const double c3 = std::fma(4.0 * c, c, -3.0) * c;
    const double s3 = std::fma(-4.0 * s, s, 3.0) * s;
    const double c4 = std::fma(2.0 * c2, c2, -1.0);
    const double s4 = (2.0 * c2) * s2;
    Rotations r{};
    r.c[0] = 1.0f;
    r.s[0] = 0.0f;
    r.c[1] = float(c);
    r.s[1] = float(s);
    r.c[2] = float(c2);
    r.s[2] = float(s2);
    r.c[3] = float(c3);
    r.s[3] = float(s3);
    r.c[4] = float(c4);
    r.s[4] = float(s4);
    return r;
}

// z·e^(-ijω).
inline C32 rot(C32 z, const Rotations& r, int j) {
    return {std::fma(z.re, r.c[j], z.im * r.s[j]), std::fma(z.im, r.c[j], -(z.re * r.s[j]))};
}

// z·e^(-4iω) + y.
inline C32 horner(C32 z, C32 y, const Rotations& r) {
    return {std::fma(r.c[4], z.re, std::fma(z.im, r.s[4], y.re)),
            std::fma(r.c[4], z.im, std::fma(z.re, -r.s[4], y.im))};
}

// Sample access: a block sample (imaginary part ε for real data) and a leading sample.
struct Real16 {
    const int16_t* p;
    bool lead_eps;  // do the Horner-step leading samples carry ε?
    C32 block(int k) const { return {float(p[k]), kRealEpsilon}; }
    C32 lead(int k) const { return {float(p[k]), lead_eps ? kRealEpsilon : 0.0f}; }
    C32 first() const { return {float(p[0]), 0.0f}; }
    void load4(int k, __m128& re, __m128& im) const {
        re = _mm_cvtepi32_ps(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k))));
        // All four lanes take ε, so a real block sum has a tiny imaginary part even at frequency
        // 0: with len 4 it is about 4e-7, not 0.
        im = _mm_set1_ps(kRealEpsilon);
    }
};
struct Real32 {
    const float* p;
    C32 block(int k) const { return {p[k], kRealEpsilon}; }
    C32 lead(int k) const { return {p[k], kRealEpsilon}; }
    C32 first() const { return {p[0], 0.0f}; }
    void load4(int k, __m128& re, __m128& im) const {
        re = _mm_loadu_ps(p + k);
        im = _mm_set1_ps(kRealEpsilon);
    }
};
struct Cplx16 {
    const qrxs16sc* p;
    C32 block(int k) const { return {float(p[k].re), float(p[k].im)}; }
    C32 lead(int k) const { return block(k); }
    C32 first() const { return block(0); }
    void load4(int k, __m128& re, __m128& im) const {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));  // re, im pairs
        // Shifting left and then arithmetically right sign-extends the low half. The pair re = -2,
        // im = 3 is 0x0003FFFE; the left shift gives 0xFFFE0000 and the right shift -2, while the
        // single right shift below yields 3.
        const __m128i r16 = _mm_srai_epi32(_mm_slli_epi32(raw, 16), 16);
        const __m128i i16 = _mm_srai_epi32(raw, 16);
        re = _mm_cvtepi32_ps(r16);
        im = _mm_cvtepi32_ps(i16);
    }
};
struct Cplx32 {
    const qrxs32fc* p;
    C32 block(int k) const { return {p[k].re, p[k].im}; }
    C32 lead(int k) const { return block(k); }
    C32 first() const { return block(0); }
    void load4(int k, __m128& re, __m128& im) const {
        const __m128 a = _mm_loadu_ps(&p[k].re), b = _mm_loadu_ps(&p[k + 2].re);
        re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
};

template <class Src>
C32 four_lane_sum(const Src& x, int len, const Rotations& r) {
    // The remainder is taken from the front: samples 0 … rem-1 are handled after the loop, and
    // lane m holds the samples rem + 4q + m. For len 7, rem is 3 and the single block covers
    // samples 3 to 6.
    const int rem = len % 4;
    const int blocks = len / 4;
    C32 z[4] = {};
    if (blocks > 0) {
        // The four lanes side by side: re and im of lane m in element m of two vectors.
        __m128 zr, zi;
        // Horner's rule starts at the highest power, so the last block is loaded first. It ends
        // exactly at sample len-1, and no load reaches beyond the source.
        x.load4(rem + 4 * (blocks - 1), zr, zi);
        const __m128 c4 = _mm_set1_ps(r.c[4]), s4 = _mm_set1_ps(r.s[4]), ns4 = _mm_set1_ps(-r.s[4]);
        for (int q = blocks - 2; q >= 0; --q) {
            __m128 yr, yi;
            x.load4(rem + 4 * q, yr, yi);
            // Both new parts need the old zr and zi, so they go to temporaries before either is
            // replaced. The operations nest as in horner().
            const __m128 nr = _mm_fmadd_ps(c4, zr, _mm_fmadd_ps(zi, s4, yr));
            const __m128 ni = _mm_fmadd_ps(c4, zi, _mm_fmadd_ps(zr, ns4, yi));
            zr = nr;
            zi = ni;
        }
        alignas(16) float lr[4], li[4];
        _mm_store_ps(lr, zr);
        _mm_store_ps(li, zi);
        for (int m = 0; m < 4; ++m) z[m] = {lr[m], li[m]};
    }
    // Lane m still lacks the factor e^(-i(rem+m)ω). The table stops at 4ω, so a lane that needs 5ω
    // or 6ω takes one more Horner step with a leading sample instead. With len below 4 the lanes
    // are zero and only the leading samples count. The additions are in float, so regrouping them
    // can change the last bits.
    switch (rem) {
        case 0:
            return add(add(z[0], rot(z[2], r, 2)), add(rot(z[1], r, 1), rot(z[3], r, 3)));
        case 1:
            return add(add(add(rot(z[0], r, 1), rot(z[2], r, 3)), add(rot(z[1], r, 2), rot(z[3], r, 4))),
                       x.first());
        // Lanes 2 and 3 would need 4ω and 5ω; the extra step absorbs the 4ω and adds samples 0 and
        // 1, which leaves rotations by 0 and ω.
        case 2: {
            const C32 z2 = horner(z[2], x.lead(0), r);
            const C32 z3 = horner(z[3], x.lead(1), r);
            return add(add(z2, rot(z[0], r, 2)), add(rot(z3, r, 1), rot(z[1], r, 3)));
        }
        // With rem 3, lanes 2 and 3 would need 5ω and 6ω. After the step with samples 1 and 2 they
        // need ω and 2ω, and sample 0 is added unrotated.
        default: {
            const C32 z2 = horner(z[2], x.lead(1), r);
            const C32 z3 = horner(z[3], x.lead(2), r);
            return add(add(rot(z2, r, 1), rot(z[0], r, 3)), add(add(rot(z3, r, 2), rot(z[1], r, 4)), x.first()));
        }
    }
}

enum class Accuracy { Fast, Std, High };

template <Accuracy acc>
void sin_cos(double w, double* s, double* c) {
    if constexpr (acc == Accuracy::Fast)
        ownsVecSinCos_64f_Fast(&w, s, c, 1);
    else if constexpr (acc == Accuracy::Std)
        ownsVecSinCos_64f_Std(&w, s, c, 1);
    else
        ownsVecSinCos_64f_High(&w, s, c, 1);
}

template <Accuracy acc, class Src>
C32 direct_sum(const Src& x, int len, float rFreq) {
    double s, c;
    // The frequency is widened before the product, so the angle is not rounded to float. Note the
    // argument orders: sin_cos writes the sine first, make_rotations takes the cosine first.
    sin_cos<acc>(double(rFreq) * kTwoPi, &s, &c);
    return four_lane_sum(x, len, make_rotations(c, s));
}

// x·f saturated to 16 bits (NaN to 32767) and rounds to nearest even under the current MXCSR.
__attribute__((noinline)) int16_t to_16s(float x, float f) {
    const float v = x * f;
    if (!(v <= 32767.0f)) return 32767;  // also NaN
    if (v < -32768.0f) return -32768;
    return int16_t(_mm_cvtss_si32(_mm_set_ss(v)));
}

__attribute__((noinline)) qrxs16sc scale_to_16sc(C32 x, int scaleFactor) {
    // The limits keep 2^-sf a normal finite float, from 2^-126 to 2^127. An infinite factor would
    // turn a zero sum into NaN, which to_16s answers with 32767. Clamping first also keeps -sf
    // from overflowing for the smallest int.
    const int sf = scaleFactor < -127 ? -127 : (scaleFactor > 126 ? 126 : scaleFactor);
    const float f = std::ldexp(1.0f, -sf);
    // The guard must live across both conversions, since to_16s rounds by the current mode; to
    // nearest even, 2.5 gives 2 and 3.5 gives 4.
    const FpGuard<FpRule::Nearest> fp;
    return {to_16s(x.re, f), to_16s(x.im, f)};
}

inline bool freq_out_of_range(double rFreq) { return rFreq < 0.0 || rFreq >= 1.0; }

}  // namespace

Status qrxsGoertz_16s_Sfs(const qrxs16s* src, int len, qrxs16sc* pVal, float rFreq, int scaleFactor) {
    if (any_null(src, pVal)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (freq_out_of_range(rFreq)) return ErrRelFreq;
    *pVal = scale_to_16sc(direct_sum<Accuracy::Fast>(Real16{src, false}, len, rFreq), scaleFactor);
    return Success;
}

Status qrxsGoertz_16sc_Sfs(const qrxs16sc* src, int len, qrxs16sc* pVal, float rFreq, int scaleFactor) {
    if (any_null(src, pVal)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (freq_out_of_range(rFreq)) return ErrRelFreq;
    *pVal = scale_to_16sc(direct_sum<Accuracy::Fast>(Cplx16{src}, len, rFreq), scaleFactor);
    return Success;
}

Status qrxsGoertz_32f(const qrxs32f* src, int len, qrxs32fc* pVal, float rFreq) {
    if (any_null(src, pVal)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (freq_out_of_range(rFreq)) return ErrRelFreq;
    const C32 x = direct_sum<Accuracy::Std>(Real32{src}, len, rFreq);
    *pVal = {x.re, x.im};
    return Success;
}

Status qrxsGoertz_32fc(const qrxs32fc* src, int len, qrxs32fc* pVal, float rFreq) {
    if (any_null(src, pVal)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (freq_out_of_range(rFreq)) return ErrRelFreq;
    const C32 x = direct_sum<Accuracy::Std>(Cplx32{src}, len, rFreq);
    *pVal = {x.re, x.im};
    return Success;
}

Status qrxsGoertz_64f(const qrxs64f* src, int len, qrxs64fc* pVal, double rFreq) {
    if (any_null(src, pVal)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (freq_out_of_range(rFreq)) return ErrRelFreq;
    double s, c;
    sin_cos<Accuracy::High>(rFreq * kTwoPi, &s, &c);
    const double c2 = 2.0 * c;
    double s1 = 0.0, s2 = 0.0;
    for (int k = 0; k < len; ++k) {
        // The sample minus the state two steps back has to be formed before s2 is overwritten. At
        // frequency 0 with samples 1, 1, 1, s1 runs 1, 3, 6 and s2 ends at 3, so the result is 6 -
        // 3 = 3, their sum.
        const double t = src[k] - s2;
        s2 = s1;
        s1 = s1 * c2 + t;
    }
    *pVal = {std::fma(c, s1, -s2), s * s1};
    return Success;
}

Status qrxsGoertz_64fc(const qrxs64fc* src, int len, qrxs64fc* pVal, double rFreq) {
    if (any_null(src, pVal)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (freq_out_of_range(rFreq)) return ErrRelFreq;
    double s, c;
    sin_cos<Accuracy::High>(rFreq * kTwoPi, &s, &c);
    const double c2 = 2.0 * c;
    double s1r = 0.0, s1i = 0.0, s2r = 0.0, s2i = 0.0;
    for (int k = 0; k < len; ++k) {
        // The coefficient 2cos ω is real, so the real and imaginary parts run as two independent
        // recurrences; they mix only in the final product e^(iω)·s1 - s2.
        const double tr = src[k].re - s2r, ti = src[k].im - s2i;
        s2r = s1r;
        s2i = s1i;
        s1r = std::fma(c2, s1r, tr);
        s1i = std::fma(c2, s1i, ti);
    }
    *pVal = {std::fma(-s, s1i, std::fma(c, s1r, -s2r)), std::fma(s, s1r, std::fma(c, s1i, -s2i))};
    return Success;
}

}  // namespace qrxs
