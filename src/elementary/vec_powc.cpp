// x^c on a vector of doubles for one exponent c. High and Std: 2^(c log2 x) with log2 x as a
// double-double (a 1025-row reciprocal table around C = log2 e cut to 23 bits, and a degree-6
// polynomial), the product c log2 x split exactly, and 2^t by a 128-row table and a degree-5
// polynomial (High keeps the table's low parts). Fast: e^(c ln x) with the fast logarithm and a
// linear interpolation in a 2049-row table. Exponents 1 and 2 (Std, Fast: also 3 and 4) are
// plain products; lanes the vector arithmetic does not serve go to the scalar power routine.
#include "elementary/vec_powc.h"

#include <cmath>

#include "elementary/fp_bits.h"
#include "elementary/powc_special.h"
#include "elementary/scalar_tables.h"
#include "elementary/vec_tables.h"
#include "elementary/vecmath_frame.h"
#include "simd/vec.h"

namespace qrxs {

using namespace simd;
using fpbits::bits;
using fpbits::f64;

namespace {

enum class Level { Std, High, Fast };

inline __m256d split27(__m256d v) { return _mm256_and_pd(v, f64x4(0xFFFFFFFFF8000000)); }
// Lanes whose upper word, sign cleared, is at least `bound`.
inline unsigned upper_at_least(__m256d v, std::uint32_t bound) {
    const __m128i h = _mm_and_si128(high_words(v), _mm_set1_epi32(0x7FFFFFFF));
    return gt_mask32x4(h, _mm_set1_epi32(int(bound - 1)));
}

template <Level L>
struct PowC {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 16;
    static constexpr double fill = 0.75;

    double c;
    bool huge_c;  // |c| >= 2^1017: every lane goes to the scalar routine

    explicit PowC(double c_) : c(c_), huge_c((fpbits::high_word(c_) & 0x7FFFFFFF) >= 0x7F800000) {}

    // The lanes the vector arithmetic serves: positive normal finite x and a result exponent
    // well inside the range (`big` is P or y of the lane).
    unsigned special(V x, V big, std::uint32_t big_bound) const {
        if (huge_c) return 0xF;
        const __m128i hx = high_words(x);
        const unsigned bad_x = gt_mask32x4(_mm_set1_epi32(0x00200000), _mm_add_epi32(hx, _mm_set1_epi32(0x00100000)));
        return bad_x | upper_at_least(big, big_bound);
    }

    // The double-double product P + q = c log2 x.
    void log2_times_c(V x, V& P, V& q) const {
        const __m256i X = bits(x);
        const __m128i hx = high_words(x);
        const __m128i i = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(hx, _mm_set1_epi32(0x000FFE00)), _mm_set1_epi32(0x200)), 10);
        const V e = _mm256_cvtepi32_pd(_mm_srai_epi32(_mm_sub_epi32(hx, _mm_set1_epi32(0x3FE7FE00)), 20));
        const V m = as_f64(_mm256_or_si256(_mm256_and_si256(X, i64x4(0x000FFFFFFFFFFFFF)), i64x4(0x3FF0000000000000)));
        const V r = lookup(ownsVecPowCRecipTable_64f, i);
        V Thi, Tlo;
        lookup_pairs(&ownsVecPowCLog2Table_64f[0][0], _mm256_slli_epi64(_mm256_cvtepi32_epi64(i), 4), Thi, Tlo);
        const V B = mul(m, r);
        const V ms = split27(m);
        const V Bc = fma(sub(m, ms), r, fms(ms, r, B));
        const V v = sub(B, f64x4(0x3FF7154740000000));
        const V A = add(e, Thi);
        const V S = add(A, v);
        const V H = add(S, Bc);
        const V e1 = add(v, sub(A, S));
        const V e2 = add(Bc, sub(S, H));
        const V low = add(add(e2, e1), Tlo);
        const V Vv = add(v, Bc);
        V p = fma(Vv, f64x4(0xBF9B4EA0E9419F52), f64x4(0x3FA7A334DDFC9F86));
        p = fma(p, Vv, f64x4(0xBFB550472A8BB463));
        p = fma(p, Vv, f64x4(0x3FC47FD462B3B816));
        p = fma(p, Vv, f64x4(0xBFD62E4346694107));
        p = fma(p, Vv, f64x4(0x3E79C3A6966457EE));
        p = fma(p, Vv, low);
        const V Lhi = add(H, p);
        const V Llo = sub(p, sub(Lhi, H));
        const V cv = set(c);
        const V ch = split27(cv), cl = sub(cv, ch);
        const V Lh = split27(Lhi), Ll = sub(Lhi, Lh);
        P = mul(ch, Lh);
        q = mul(cl, Ll);
        q = fma(Ll, ch, q);
        q = fma(Lh, cl, q);
        q = fma(Llo, cv, q);
    }

    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        if constexpr (L == Level::Fast) {
            const __m256i X = bits(x);
            const V mp = as_f64(_mm256_or_si256(_mm256_and_si256(X, i64x4(0x000FFFFFFFFFFFFF)), i64x4(0x3F50000000000000)));
            const V rho = _mm256_round_pd(_mm256_cvtps_pd(_mm_rcp_ps(_mm256_cvtpd_ps(mp))),
                                          _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const V u = fms(mp, rho, set(1.0));
            const V two52 = set(4503599627370496.0);
            const V E = sub(as_f64(_mm256_or_si256(_mm256_srli_epi64(X, 52), bits(two52))), two52);
            const V ke = sub(E, _mm256_blendv_pd(set(1022.0), set(1023.0), _mm256_cmp_pd(rho, set(724.0), _CMP_GT_OQ)));
            const __m128i row = _mm_sub_epi32(_mm256_cvtpd_epi32(rho), _mm_set1_epi32(512));
            const V poly = fma(fma(u, f64x4(0x3FD55555555543C5), f64x4(0xBFDFFFFFFFFFF81F)), mul(u, u), u);
            const V Ln = fma(ke, f64x4(0x3FE62E42FEFA39EF), add(poly, lookup(ownsVecLnTable_64f, row)));
            const V y = mul(Ln, set(c));
            big_ = y;
            const V z = mul(y, f64x4(0x40A71547652B82FE));
            const V S = f64x4(0x4338000000000000);
            const V w = add(sub(z, set(0.5)), S);
            const V kz = sub(w, S);
            const V f = sub(z, kz);
            const __m256i j = _mm256_and_si256(bits(w), i64x4(0x7FF));
            const V F = lookup(ownsVecPowCFastExp2Table_64f, j);
            const V g = fma(F, mul(f, f64x4(0x3F362F3904051FA1)), F);
            out[0] = as_f64(_mm256_add_epi64(bits(g), _mm256_slli_epi64(_mm256_srli_epi64(bits(w), 11), 52)));
        } else {
            V P, q;
            log2_times_c(x, P, q);
            const V S = f64x4(0x42C8000000000000);
            const V s = add(P, S);
            const V Pr = sub(s, S);
            const V t = add(q, sub(P, Pr));
            // k in the low words of s: j = k mod 128, 2^(k >> 7) built in the upper word.
            const __m256i k = bits(s);
            const __m256i j = _mm256_and_si256(k, i64x4(127));
            const __m256i up = _mm256_and_si256(_mm256_add_epi32(_mm256_slli_epi32(k, 13), i64x4(0x3FF00000)), i64x4(0xFFF00000));
            const V scale = as_f64(_mm256_slli_epi64(up, 32));
            const double* base = &ownsVecPowCExp2Table_64f[0][0];
            const __m256i off = _mm256_slli_epi64(j, 4);
            if constexpr (L == Level::High) {
                V Ehi, Elo;
                lookup_pairs(base, off, Ehi, Elo);
                const V t2 = mul(t, t), t4 = mul(t2, t2);
                V y = mul(fma(t, f64x4(0x3F55D87FE78A6731), f64x4(0x3F83B2AB6FBA4E77)), t4);
                y = fma(y, Ehi, Elo);
                y = fma(mul(t2, fma(t, f64x4(0x3FAC6B08D704A0BF), f64x4(0x3FCEBFBDFF82C58E))), Ehi, y);
                y = fma(mul(t, f64x4(0x3FE62E42FEFA39EF)), Ehi, y);
                out[0] = mul(add(Ehi, y), scale);
            } else {
                const V Ehi = lookup(base, _mm256_slli_epi64(j, 1));
                V p = fma(t, f64x4(0x3F55D87FE78A6731), f64x4(0x3F83B2AB6FBA4E77));
                p = fma(p, t, f64x4(0x3FAC6B08D704A0BF));
                p = fma(p, t, f64x4(0x3FCEBFBDFF82C58E));
                p = fma(p, t, f64x4(0x3FE62E42FEFA39EF));
                const V G = mul(scale, Ehi);
                out[0] = fma(p, mul(G, t), G);
            }
            big_ = P;
        }
    }
    // The frame calls range() right after compute() on the same vector; the test reads the
    // exponent of the result that compute() left (P for High and Std, y = c ln x for Fast).
    unsigned range(const V (&in)[1]) const {
        return special(in[0], big_, L == Level::Fast ? 0x4086232B : 0x408FEFFF);
    }
    Status lane(const double* x, double* y) const {
        if constexpr (L == Level::Std) return ownsVecPowCSpecial_64f_Std(x, &c, y);
        if constexpr (L == Level::High) return ownsVecPowCSpecial_64f_High(x, &c, y);
        return ownsVecPowCSpecial_64f_Fast(x, &c, y);
    }

    mutable V big_ = _mm256_setzero_pd();
};

// The exact shortcuts: x, x x, (x x) x, ((x x) x) x; no lane is special.
template <int Power>
struct PowInt {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 16;
    static constexpr double fill = 0.75;
    void compute(const V (&in)[1], V (&out)[1]) const {
        V y = in[0];
        for (int i = 1; i < Power; ++i) y = mul(y, in[0]);
        out[0] = y;
    }
    unsigned range(const V (&)[1]) const { return 0; }
    Status lane(const double*, double*) const { return Success; }
};

template <Level L>
Status pow_body(const double* s, double c, double* d, int n) {
    const std::uint64_t cb = bits(c);
    if (cb == 0x3FF0000000000000) return vecmath::run_body(PowInt<1>{}, n, {{s}, {d}});
    if (cb == 0x4000000000000000) return vecmath::run_body(PowInt<2>{}, n, {{s}, {d}});
    if constexpr (L != Level::High) {
        if (cb == 0x4008000000000000) return vecmath::run_body(PowInt<3>{}, n, {{s}, {d}});
        if (cb == 0x4010000000000000) return vecmath::run_body(PowInt<4>{}, n, {{s}, {d}});
    }
    return vecmath::run_body(PowC<L>(c), n, {{s}, {d}});
}

}  // namespace

Status ownsVecPowCKernel_64f_Std(const double* s, double c, double* d, int n) { return pow_body<Level::Std>(s, c, d, n); }
Status ownsVecPowCKernel_64f_High(const double* s, double c, double* d, int n) { return pow_body<Level::High>(s, c, d, n); }
Status ownsVecPowCKernel_64f_Fast(const double* s, double c, double* d, int n) { return pow_body<Level::Fast>(s, c, d, n); }

}  // namespace qrxs
