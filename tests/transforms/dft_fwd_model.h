// Scalar models of the forward mixed-radix kernels for the tests, written straight from the
// butterfly recipes (grouping of every sum, place of every fused operation), together with
// independent builders of the work layouts, twiddle arrays and permutation tables.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dft_model {

template <class T> struct Cx {
    T re, im;
};

template <class T> Cx<T> add(Cx<T> a, Cx<T> b) { return {a.re + b.re, a.im + b.im}; }
template <class T> Cx<T> sub(Cx<T> a, Cx<T> b) { return {a.re - b.re, a.im - b.im}; }
// x·w: re = fma(w.re, x.re, -(x.im·w.im)), im = fma(w.re, x.im, x.re·w.im).
template <class T> Cx<T> tmul(Cx<T> x, Cx<T> w) {
    // The two products with w.im are rounded on their own, and the products with w.re are then
    // fused onto them. Each component therefore has two roundings, and swapping which product is
    // fused would change the last bits of the result.
    const T p = x.im * w.im;
    const T q = x.re * w.im;
    return {std::fma(w.re, x.re, -p), std::fma(w.re, x.im, q)};
}
// a - (-i·b) and a + (-i·b), where -i·b = (b.im, -b.re).
template <class T> Cx<T> sub_mi(Cx<T> a, Cx<T> b) { return {a.re - b.im, a.im + b.re}; }
template <class T> Cx<T> add_mi(Cx<T> a, Cx<T> b) { return {a.re + b.im, a.im - b.re}; }

// For a 4-byte T the low 32 bits of u are used and the rest is dropped. Copying the bytes keeps
// the exact pattern, so no decimal conversion can disturb a constant.
template <class T> T bits_f(uint64_t u) {
    if constexpr (sizeof(T) == 4) {
        uint32_t v = uint32_t(u);
        T x;
        std::memcpy(&x, &v, 4);
        return x;
    } else {
        T x;
        std::memcpy(&x, &u, 8);
        return x;
    }
}
// A constant given by its single- and double-precision bit patterns.
template <class T> T K(uint32_t b32, uint64_t b64) { return sizeof(T) == 4 ? bits_f<T>(b32) : bits_f<T>(b64); }

// ---- butterflies ------------------------------------------------------------------------

template <class T> void d3(Cx<T> u0, Cx<T> u1, Cx<T> u2, Cx<T>* y) {
    const T H = K<T>(0x3F5DB3D7u, 0x3FEBB67AE8584CAAull);
    // The sum and difference of the two outer inputs carry the whole butterfly. Outputs 1 and 2
    // share t, which is u0 minus half the sum, and differ just in the sign of the H·d term, whose
    // parts are crossed because it is multiplied by -i.
    const Cx<T> s = add(u1, u2), d = sub(u1, u2);
    y[0] = add(s, u0);
    const Cx<T> t{std::fma(T(-0.5), s.re, u0.re), std::fma(T(-0.5), s.im, u0.im)};
    y[1] = {std::fma(d.im, H, t.re), std::fma(d.re, -H, t.im)};
    y[2] = {std::fma(-H, d.im, t.re), std::fma(H, d.re, t.im)};
}

// Two radix-2 steps, the second with the factor -i on the odd difference d. For the input (0, 1,
// 0, 0) both b and d are 1, so the outputs are 1, -i, -1 and i, the powers of e^(-2πi/4).
template <class T> void d4(Cx<T> y0, Cx<T> y1, Cx<T> y2, Cx<T> y3, Cx<T>* X) {
    const Cx<T> a = add(y0, y2), c = sub(y0, y2), b = add(y1, y3), d = sub(y1, y3);
    X[0] = add(a, b);
    X[2] = sub(a, b);
    X[1] = {c.re + d.im, c.im - d.re};
    X[3] = {c.re - d.im, c.im + d.re};
}

template <class T> void bf5(const Cx<T>* a, Cx<T>* y) {
    const T c1 = K<T>(0x3E9E377Au, 0x3FD3C6EF372FE950ull), c2 = K<T>(0xBF4F1BBDu, 0xBFE9E3779B97F4A7ull);
    const T s1 = K<T>(0x3F737871u, 0x3FEE6F0E134454FFull), s2 = K<T>(0x3F167918u, 0x3FE2CF2304755A5Full);
    // Inputs k and 5 - k are folded into a sum and a difference, so outputs j and 5 - j can share
    // one cosine part R and one sine part I. In the second row the coefficients swap because 2·2 =
    // 4 mirrors to 1 modulo 5: the cosine is unchanged and the sine turns negative.
    const Cx<T> g1 = add(a[1], a[4]), g2 = add(a[2], a[3]), d1 = sub(a[1], a[4]), d2 = sub(a[2], a[3]);
    y[0] = add(a[0], add(g1, g2));
    Cx<T> R1, R2, I1, I2;
    R1.re = std::fma(c1, g1.re, std::fma(c2, g2.re, a[0].re));
    R1.im = std::fma(c1, g1.im, std::fma(c2, g2.im, a[0].im));
    R2.re = std::fma(c2, g1.re, std::fma(c1, g2.re, a[0].re));
    R2.im = std::fma(c2, g1.im, std::fma(c1, g2.im, a[0].im));
    I1.re = std::fma(s1, d1.im, s2 * d2.im);
    // The negation is applied to the finished sum. Negating the terms instead would differ in the
    // sign of zero: if the terms cancel, the sum is +0 and this line gives -0.
    I1.im = -std::fma(s1, d1.re, s2 * d2.re);
    I2.re = std::fma(s2, d1.im, -(s1 * d2.im));
    I2.im = -std::fma(s2, d1.re, -(s1 * d2.re));
    y[1] = add(R1, I1), y[4] = sub(R1, I1), y[2] = add(R2, I2), y[3] = sub(R2, I2);
}

template <class T> void bf7(const Cx<T>* a, Cx<T>* y) {
    const T c1 = K<T>(0x3F1F9D07u, 0x3FE3F3A0E28BEDD2ull), c2 = K<T>(0xBE63DC87u, 0xBFCC7B90E3024580ull),
            c3 = K<T>(0xBF66A5E5u, 0xBFECD4BCA9CB5C70ull), s1 = K<T>(0x3F48261Cu, 0x3FE904C37505DE4Bull),
            s2 = K<T>(0x3F7994E0u, 0x3FEF329C0558E969ull), s3 = K<T>(0x3EDE2602u, 0x3FDBC4C04D71ABC3ull);
    // The same folding as in bf5 with three pairs. Output 0 adds S1 and S2 first, then S3, then
    // a[0], and another grouping could round differently.
    Cx<T> S1 = add(a[1], a[6]), S2 = add(a[2], a[5]), S3 = add(a[3], a[4]);
    Cx<T> D1 = sub(a[1], a[6]), D2 = sub(a[2], a[5]), D3 = sub(a[3], a[4]);
    y[0] = add(a[0], add(S3, add(S1, S2)));
    // Takes a pointer to member so that the real and imaginary parts run through identical
    // arithmetic. Row j uses constant jk mod 7, mirrored above 3: for j = 2 the indices 2, 4, 6
    // become 2, 3, 1, and the sines of the mirrored two change sign. Slot 0 of R and Tt is not
    // filled, so that the index equals the output number.
    auto comp = [&](T Cx<T>::*m, T* R, T* Tt) {
        R[1] = std::fma(c1, S1.*m, std::fma(c2, S2.*m, std::fma(c3, S3.*m, a[0].*m)));
        R[2] = std::fma(c2, S1.*m, std::fma(c3, S2.*m, std::fma(c1, S3.*m, a[0].*m)));
        R[3] = std::fma(c3, S1.*m, std::fma(c1, S2.*m, std::fma(c2, S3.*m, a[0].*m)));
        Tt[1] = std::fma(s3, D3.*m, std::fma(s1, D1.*m, s2 * D2.*m));
        Tt[2] = std::fma(-s1, D3.*m, std::fma(s2, D1.*m, -(s3 * D2.*m)));
        Tt[3] = std::fma(s2, D3.*m, std::fma(s3, D1.*m, -(s1 * D2.*m)));
    };
    T Rr[4], Ri[4], Tr[4], Ti[4];
    comp(&Cx<T>::re, Rr, Tr);
    comp(&Cx<T>::im, Ri, Ti);
    // The sine sums in Tr and Ti do not yet contain the factor -i. It is applied here by crossing
    // the parts, since R - i·(Tr + i·Ti) has the real part Rr + Ti and the imaginary part Ri - Tr;
    // the mirrored output takes the opposite signs.
    for (int k = 1; k <= 3; ++k) {
        y[k] = {Rr[k] + Ti[k], Ri[k] - Tr[k]};
        y[7 - k] = {Rr[k] - Ti[k], Ri[k] + Tr[k]};
    }
}

// Radix 11 and 13: the direct symmetric form with C(j,k) = cos(2π·jk/r), S(j,k) = sin(2π·jk/r)
// taken from the stored constants c_t, s_t by t = jk mod r.
template <class T> struct OddTable {
    int r;
    // Indexed from 1 to r / 2, so seven slots cover radix 13. Slot 0 stays zero and is not reached
    // by the butterflies, because for a prime r and factors from 1 to r / 2 the product jk is not
    // a multiple of r.
    T c[7], s[7];
    // The cosine is even, so an index above r / 2 is mirrored with no sign change. For radix 11,
    // C(2, 4) has t = 8 and returns c[3].
    T C(int j, int k) const {
        const int t = j * k % r;
        return t <= r / 2 ? c[t] : c[r - t];
    }
    // The sine is odd, so the mirrored half is negated: for radix 11, S(2, 4) returns -s[3].
    T S(int j, int k) const {
        const int t = j * k % r;
        return t <= r / 2 ? s[t] : -s[r - t];
    }
};

template <class T> OddTable<T> table11() {
    OddTable<T> t{11, {}, {}};
    const uint32_t c32[] = {0x3F575C64u, 0x3ED4B147u, 0xBE11BAFBu, 0xBF27A4F4u, 0xBF75A155u};
    const uint64_t c64[] = {0x3FEAEB8C8764F0BAull, 0x3FDA9628D9C712B6ull, 0xBFC2375F640F44D6ull,
                            0xBFE4F49E7F775886ull, 0xBFEEB42A9BCD5057ull};
    const uint32_t s32[] = {0x3F0A6770u, 0x3F68DDA4u, 0x3F7D64F0u, 0x3F4178CEu, 0x3E903F40u};
    const uint64_t s64[] = {0x3FE14CEDF8BB580Bull, 0x3FED1BB48EEE2C13ull, 0x3FEFAC9E043842F0ull,
                            0x3FE82F19BB3A28A1ull, 0x3FD207E7FD768DBFull};
    // The source arrays start at t = 1, hence the shift by one between the two indices.
    for (int i = 0; i < 5; ++i) t.c[i + 1] = K<T>(c32[i], c64[i]), t.s[i + 1] = K<T>(s32[i], s64[i]);
    return t;
}
template <class T> OddTable<T> table13() {
    OddTable<T> t{13, {}, {}};
    const uint32_t c32[] = {0x3F62AD3Fu, 0x3F116CB1u, 0x3DF6DBEFu, 0xBEB58EC6u, 0xBF3F9E67u, 0xBF788FA5u};
    const uint64_t c64[] = {0x3FEC55A7E00740E9ull, 0x3FE22D961EA7111Aull, 0x3FBEDB7DEBAA3ED5ull,
                            0xBFD6B1D8B2365D9Eull, 0xBFE7F3CCD0032E0Dull, 0xBFEF11F493053D00ull};
    const uint32_t s32[] = {0x3EEDF032u, 0x3F52AF12u, 0x3F7E222Bu, 0x3F6F5D39u, 0x3F29C268u, 0x3E750F2Au};
    const uint64_t s64[] = {0x3FDDBE064267C47Bull, 0x3FEA55E242A4C3D2ull, 0x3FEFC44566966769ull,
                            0x3FEDEBA72EF20147ull, 0x3FE5384D024C2F84ull, 0x3FCEA1E54BC48DBCull};
    for (int i = 0; i < 6; ++i) t.c[i + 1] = K<T>(c32[i], c64[i]), t.s[i + 1] = K<T>(s32[i], s64[i]);
    return t;
}

// Odd part O_j = -i·Σ S(j,k)·B_k, the k = 2 product first, then k = 1, 3, 4, ...
template <class T> Cx<T> odd_part(const OddTable<T>& t, const Cx<T>* B, int j) {
    const int h = t.r / 2;
    // This first product is rounded by itself and the others are fused onto it, so the starting
    // index is part of the result's exact bits. Multiplying by -i sends B.im to the real part and
    // the negated B.re to the imaginary part.
    T R = t.S(j, 2) * B[2].im;
    T I = -t.S(j, 2) * B[2].re;
    for (int k = 1; k <= h; ++k) {
        if (k == 2) continue;
        R = std::fma(t.S(j, k), B[k].im, R);
        I = std::fma(-t.S(j, k), B[k].re, I);
    }
    return {R, I};
}

template <class T> void bf11(const Cx<T>* x, Cx<T>* y) {
    static const OddTable<T> t = table11<T>();
    Cx<T> A[6], B[6];
    for (int k = 1; k <= 5; ++k) A[k] = add(x[k], x[11 - k]), B[k] = sub(x[k], x[11 - k]);
    // x[0] is added last in output 0, while the cosine sums below start from x[0] and fuse the
    // pairs from k = 5 down to 1. The two orders are independent of each other.
    y[0] = add(add(add(add(add(A[1], A[2]), A[3]), A[4]), A[5]), x[0]);
    for (int j = 1; j <= 5; ++j) {
        Cx<T> E = x[0];
        for (int k = 5; k >= 1; --k) E = {std::fma(t.C(j, k), A[k].re, E.re), std::fma(t.C(j, k), A[k].im, E.im)};
        const Cx<T> O = odd_part(t, B, j);
        y[j] = add(E, O), y[11 - j] = sub(E, O);
    }
}

// alt selects the second grouping of output 0.
template <class T> void bf13(const Cx<T>* x, Cx<T>* y, bool alt = false) {
    // Built once for each T on the first call and then shared by later calls.
    static const OddTable<T> t = table13<T>();
    Cx<T> A[7], B[7];
    for (int k = 1; k <= 6; ++k) A[k] = add(x[k], x[13 - k]), B[k] = sub(x[k], x[13 - k]);
    // Both groupings add the same thirteen inputs, so they agree in exact arithmetic but can
    // differ in the last bit. A kernel has to be compared with the grouping it really uses.
    if (!alt) y[0] = add(add(add(A[1], A[3]), A[2]), add(add(A[4], A[5]), add(A[6], x[0])));
    else y[0] = add(add(add(A[1], A[2]), x[0]), add(add(A[3], A[4]), add(A[5], A[6])));
    auto f = [](T c, Cx<T> a, Cx<T> acc) { return Cx<T>{std::fma(c, a.re, acc.re), std::fma(c, a.im, acc.im)}; };
    for (int j = 1; j <= 6; ++j) {
        // The cosine part is built as two chains. P takes the odd pairs 5, 3, 1 and starts with a
        // plain rounded product, while Q takes the even pairs 6, 4, 2 and starts from x[0].
        // Joining them costs one extra addition, so a single chain would not give the same bits.
        Cx<T> P{t.C(j, 5) * A[5].re, t.C(j, 5) * A[5].im};
        P = f(t.C(j, 3), A[3], P);
        P = f(t.C(j, 1), A[1], P);
        Cx<T> Q = f(t.C(j, 6), A[6], x[0]);
        Q = f(t.C(j, 4), A[4], Q);
        Q = f(t.C(j, 2), A[2], Q);
        const Cx<T> E = add(P, Q), O = odd_part(t, B, j);
        y[j] = add(E, O), y[13 - j] = sub(E, O);
    }
}

template <class T> struct C816 {
    T C = K<T>(0x3F3504F3u, 0x3FE6A09E667F3BCDull);
    T S = K<T>(0x3EC3EF15u, 0x3FD87DE2A6AEA963ull);
    T Kc = K<T>(0x3F6C835Eu, 0x3FED906BCF328D46ull);
};

// Splits 6 into 3·2 without any twiddle factors. The odd inputs enter in the order 3, 5, 1, that
// is 3 + 2m modulo 6, which leaves a bare sign (-1)^k between the halves: X[k] = A[k mod 3] ± B[k
// mod 3], plus for an even k. So X[4] is A[1] + B[1] and X[1] is A[1] - B[1].
template <class T> void bf6(const Cx<T>* x, Cx<T>* X) {
    Cx<T> A[3], B[3];
    d3(x[0], x[2], x[4], A);
    d3(x[3], x[5], x[1], B);
    X[0] = add(A[0], B[0]), X[3] = sub(A[0], B[0]);
    X[4] = add(A[1], B[1]), X[1] = sub(A[1], B[1]);
    X[2] = add(A[2], B[2]), X[5] = sub(A[2], B[2]);
}

template <class T> void bf8_plain(const Cx<T>* x, Cx<T>* X) {
    const T C = C816<T>().C;
    Cx<T> E[4], O[4];
    d4(x[0], x[2], x[4], x[6], E);
    d4(x[1], x[3], x[5], x[7], O);
    const Cx<T> W[4] = {{1, 0}, {C, -C}, {0, -1}, {-C, -C}};
    // The trivial factors 1 and -i also go through tmul instead of being shortcut. That matters
    // for special values: with W = (1, 0) an infinite imaginary part makes the product with zero,
    // and so the real part, a NaN.
    for (int k = 0; k < 4; ++k) {
        const Cx<T> P = tmul(O[k], W[k]);
        X[k] = add(E[k], P), X[k + 4] = sub(E[k], P);
    }
}

template <class T> void bf8_paired(const Cx<T>* x, Cx<T>* X) {
    const T C = C816<T>().C;
    const Cx<T> s04 = add(x[0], x[4]), s26 = add(x[2], x[6]), s15 = add(x[1], x[5]), s37 = add(x[3], x[7]);
    // d62 and d73 are subtracted in reverse, so p and q already contain the minus sign of -i. This
    // is why X[1] uses sub_mi, which adds i·p. With x[1] = 1 and the rest zero, e = C and p = -C,
    // which gives X[1] = C - i·C.
    const Cx<T> d04 = sub(x[0], x[4]), d62 = sub(x[6], x[2]), d15 = sub(x[1], x[5]), d73 = sub(x[7], x[3]);
    const Cx<T> r{d73.re * C, d73.im * C};
    const Cx<T> u{std::fma(d15.re, C, r.re), std::fma(d15.im, C, r.im)};
    const Cx<T> v{std::fma(-C, d15.re, r.re), std::fma(-C, d15.im, r.im)};
    const Cx<T> p = add(d62, v), q = sub(v, d62), t = sub(s37, s15);
    const Cx<T> a = add(s04, s26), b = add(s15, s37), c = sub(s04, s26);
    X[0] = add(a, b), X[4] = sub(a, b);
    X[2] = sub_mi(c, t), X[6] = add_mi(c, t);
    const Cx<T> e = add(d04, u), f = sub(d04, u);
    X[1] = sub_mi(e, p), X[7] = add_mi(e, p), X[3] = sub_mi(f, q), X[5] = add_mi(f, q);
}

template <class T> void bf16_plain(const Cx<T>* x, Cx<T>* X) {
    const C816<T> k;
    Cx<T> A[4][4], B[4][4];
    // Stage one: A[m] is the 4-point transform of the inputs whose index is m modulo 4.
    for (int m = 0; m < 4; ++m) d4(x[m], x[m + 4], x[m + 8], x[m + 12], A[m]);
    // Row m - 1, column q holds e^(-2πi·mq/16), split into real and imaginary parts. For m = 3, q
    // = 3 the angle is 9/16 of a turn, where the cosine is -Kc and the negated sine is +S.
    const T wr[3][4] = {{1, k.Kc, k.C, k.S}, {1, k.C, 0, -k.C}, {1, k.S, -k.C, -k.Kc}};
    const T wi[3][4] = {{0, -k.S, -k.C, -k.Kc}, {0, -k.C, -1, -k.C}, {0, -k.Kc, -k.C, k.S}};
    // Row 0 needs no factor, so B[0] stays unset and the second stage reads A[0] directly. Column
    // 0 of the other rows is still multiplied by (1, 0).
    for (int m = 1; m < 4; ++m)
        for (int q = 0; q < 4; ++q) B[m][q] = tmul(A[m][q], Cx<T>{wr[m - 1][q], wi[m - 1][q]});
    for (int q = 0; q < 4; ++q) {
        const Cx<T> p = add(A[0][q], B[2][q]), qq = sub(A[0][q], B[2][q]);
        const Cx<T> s = add(B[1][q], B[3][q]), d = sub(B[1][q], B[3][q]);
        X[q] = add(p, s), X[q + 8] = sub(p, s);
        X[q + 4] = {qq.re + d.im, qq.im - d.re};
        X[q + 12] = {qq.re - d.im, qq.im + d.re};
    }
}

template <class T> void bf16_paired(const Cx<T>* x, Cx<T>* X) {
    const C816<T> k;
    const T C = k.C, S = k.S, Kc = k.Kc;
    Cx<T> a[8], d[8];
    // One radix-2 step over inputs eight apart: the sums a feed the even outputs and the
    // differences feed the odd ones. g4 to g7 are taken in reverse, so g4 = -d[4], which again
    // folds the minus sign of -i into the operands.
    for (int m = 0; m < 8; ++m) a[m] = add(x[m], x[m + 8]), d[m] = sub(x[m], x[m + 8]);
    const Cx<T> g4 = sub(x[12], x[4]), g5 = sub(x[13], x[5]), g6 = sub(x[14], x[6]), g7 = sub(x[15], x[7]);
    const Cx<T> s0 = add(a[0], a[4]), s1 = add(a[1], a[5]), s2 = add(a[2], a[6]), s3 = add(a[3], a[7]);
    const Cx<T> t = sub(s3, s1);
    X[0] = add(add(s0, s2), add(s1, s3));
    X[8] = sub(add(s0, s2), add(s1, s3));
    X[4] = sub_mi(sub(s0, s2), t);
    X[12] = add_mi(sub(s0, s2), t);
    Cx<T> e[4];
    for (int m = 0; m < 4; ++m) e[m] = sub(a[m], a[m + 4]);
    // Here e[3] is not reversed, unlike d73 in bf8_paired. Hence u subtracts r, v adds it, and
    // X[2] uses add_mi where bf8_paired uses sub_mi for X[1].
    const Cx<T> r{e[3].re * C, e[3].im * C};
    const Cx<T> u{std::fma(e[1].re, C, -r.re), std::fma(e[1].im, C, -r.im)};
    const Cx<T> v{std::fma(C, e[1].re, r.re), std::fma(C, e[1].im, r.im)};
    X[2] = add_mi(add(e[0], u), add(e[2], v));
    X[14] = sub_mi(add(e[0], u), add(e[2], v));
    X[6] = sub_mi(sub(e[0], u), sub(e[2], v));
    X[10] = add_mi(sub(e[0], u), sub(e[2], v));
    // F is a fused multiply-add by a real factor, P a plain rounded product and N a negation.
    // N(P(...)) negates after rounding, which leaves the magnitude of the product unchanged.
    auto F = [](T m1, Cx<T> a1, Cx<T> addend) {
        return Cx<T>{std::fma(m1, a1.re, addend.re), std::fma(m1, a1.im, addend.im)};
    };
    auto P = [](Cx<T> a1, T m1) { return Cx<T>{a1.re * m1, a1.im * m1}; };
    auto N = [](Cx<T> a1) { return Cx<T>{-a1.re, -a1.im}; };
    const Cx<T> p = F(C, d[2], P(g6, C)), q = F(-C, d[2], P(g6, C));
    const Cx<T> r1 = F(Kc, d[1], P(g5, S)), r3 = F(S, d[3], P(g7, Kc));
    const Cx<T> r5 = F(Kc, g5, N(P(d[1], S))), r7 = F(S, g7, N(P(d[3], Kc)));
    // Outputs k and 16 - k share one pair A, B and differ in the sign of i·B. With x[1] = 1 and
    // the rest zero, r1 = Kc and r5 = -S, so A1 = Kc, B1 = -S and X[1] = Kc - i·S.
    const Cx<T> A1 = add(add(d[0], p), add(r1, r3)), B1 = add(add(g4, q), add(r5, r7));
    X[1] = sub_mi(A1, B1), X[15] = add_mi(A1, B1);
    const Cx<T> A7 = sub(add(d[0], p), add(r1, r3)), B7 = sub(add(r5, r7), add(g4, q));
    X[7] = sub_mi(A7, B7), X[9] = add_mi(A7, B7);
    const Cx<T> A3 = sub(sub(d[0], p), sub(r5, r7)), B3 = sub(sub(r3, r1), sub(g4, q));
    X[3] = sub_mi(A3, B3), X[13] = add_mi(A3, B3);
    const Cx<T> A5 = add(sub(d[0], p), sub(r5, r7)), B5 = add(sub(g4, q), sub(r3, r1));
    X[5] = sub_mi(A5, B5), X[11] = add_mi(A5, B5);
}

// The forms compute the same transform with different rounding. A radix that lacks the requested
// form falls back to its ordinary one.
enum class Form { Plain, Paired, Alt };

// One butterfly of radix r in the given form (Paired: radix 8 and 16; Alt: radix 13).
template <class T> void butterfly(int r, const Cx<T>* x, Cx<T>* y, Form form = Form::Plain) {
    switch (r) {
    case 2: y[0] = add(x[0], x[1]), y[1] = sub(x[0], x[1]); break;
    case 3: d3(x[0], x[1], x[2], y); break;
    case 4: d4(x[0], x[1], x[2], x[3], y); break;
    case 5: bf5(x, y); break;
    case 6: bf6(x, y); break;
    case 7: bf7(x, y); break;
    case 8: form == Form::Paired ? bf8_paired(x, y) : bf8_plain(x, y); break;
    case 11: bf11(x, y); break;
    case 13: bf13(x, y, form == Form::Alt); break;
    case 16: form == Form::Paired ? bf16_paired(x, y) : bf16_plain(x, y); break;
    // r must be one of the radices above; for other values y is left as it was.
    default: break;
    }
}

// ---- layouts ----------------------------------------------------------------------------

enum class Layout { Interleaved, Block };  // Block: 4 values per group in 32f, 2 in 64f

template <class T> constexpr int group() { return sizeof(T) == 4 ? 4 : 2; }

// Raw real elements of n values in the layout.
template <class T> std::vector<T> pack(const std::vector<Cx<T>>& v, Layout l) {
    std::vector<T> out(2 * v.size());
    const size_t G = group<T>();
    for (size_t i = 0; i < v.size(); ++i) {
        if (l == Layout::Interleaved) {
            out[2 * i] = v[i].re, out[2 * i + 1] = v[i].im;
        } else {
            // A group stores G real parts and then G imaginary parts. In single precision value 5
            // has g = 1 and o = 1, so its parts land at 9 and 13. The number of values must be a
            // multiple of G, or the imaginary parts of the last group would fall beyond the end.
            const size_t g = i / G, o = i % G;
            out[2 * G * g + o] = v[i].re, out[2 * G * g + G + o] = v[i].im;
        }
    }
    return out;
}
// The inverse of pack for the same layout; raw must hold 2n elements.
template <class T> std::vector<Cx<T>> unpack(const T* raw, size_t n, Layout l) {
    std::vector<Cx<T>> v(n);
    const size_t G = group<T>();
    for (size_t i = 0; i < n; ++i) {
        if (l == Layout::Interleaved) {
            v[i] = {raw[2 * i], raw[2 * i + 1]};
        } else {
            const size_t g = i / G, o = i % G;
            v[i] = {raw[2 * G * g + o], raw[2 * G * g + G + o]};
        }
    }
    return v;
}

// The work layout of a pass with count c.
template <class T> Layout pass_layout(int c) { return c % group<T>() == 0 ? Layout::Block : Layout::Interleaved; }

// ---- twiddle arrays ---------------------------------------------------------------------
// W[(j - 1)·c + k] = w(j, k). The packed array follows the column groups of the layout;
// `slot0` fills the unread column-0 entries of an odd single-precision count.

template <class T> std::vector<T> pack_twiddles(int r, int c, const std::vector<Cx<T>>& W, T slot0 = T(0)) {
    std::vector<T> out;
    // Row 0 of the factors is always 1 and is not stored, so j starts at 1.
    auto w = [&](int j, int k) { return W[size_t(j - 1) * c + k]; };
    if (sizeof(T) == 4 && c % 4 == 0) {
        // Four columns at a time, and within them one run of 4 real and 4 imaginary parts for each
        // j. With r = 3 and c = 8 this makes two groups of 16 elements.
        for (int g = 0; g < c / 4; ++g)
            for (int j = 1; j < r; ++j) {
                for (int i = 0; i < 4; ++i) out.push_back(w(j, 4 * g + i).re);
                for (int i = 0; i < 4; ++i) out.push_back(w(j, 4 * g + i).im);
            }
    } else if (sizeof(T) == 4) {
        int k0 = 0;
        // An odd count gives column 0 its own r - 1 complex slots, after which an even number of
        // columns remains and the pair loop below leaves none over. For c = 3 the order is column
        // 0, then columns 1 and 2 together.
        if (c % 2 == 1) {
            for (int j = 1; j < r; ++j) out.push_back(slot0), out.push_back(slot0);
            k0 = 1;
        }
        for (int k = k0; k + 1 < c; k += 2)
            for (int j = 1; j < r; ++j) {
                out.push_back(w(j, k).re), out.push_back(w(j, k).im);
                out.push_back(w(j, k + 1).re), out.push_back(w(j, k + 1).im);
            }
    } else if (c % 2 == 0) {
        for (int g = 0; g < c / 2; ++g)
            for (int j = 1; j < r; ++j) {
                out.push_back(w(j, 2 * g).re), out.push_back(w(j, 2 * g + 1).re);
                out.push_back(w(j, 2 * g).im), out.push_back(w(j, 2 * g + 1).im);
            }
    } else {
        // An odd double-precision count is stored column by column, and slot0 fills column 0 here
        // as well.
        for (int k = 0; k < c; ++k)
            for (int j = 1; j < r; ++j) {
                const Cx<T> v = k == 0 ? Cx<T>{slot0, slot0} : w(j, k);
                out.push_back(v.re), out.push_back(v.im);
            }
    }
    return out;
}

// The true twiddles e^(-2πi·jk/(r·c)), rounded from long double.
template <class T> std::vector<Cx<T>> true_twiddles(int r, int c) {
    std::vector<Cx<T>> W(size_t(r - 1) * c);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int j = 1; j < r; ++j)
        for (int k = 0; k < c; ++k) {
            // j·k is at most (r - 1)(c - 1), which is below r·c, so the angle stays under one full
            // turn. In column 0 the sine is zero and its negation makes the imaginary part -0.
            const long double th = 2 * pi * (long double)(j * k % (r * c)) / (long double)(r * c);
            W[size_t(j - 1) * c + k] = {T(std::cos(th)), T(-std::sin(th))};
        }
    return W;
}

// Mixed-radix digit reversal over the radices r0 .. r(L-1).
inline std::vector<uint32_t> digit_reversal(const std::vector<int>& r) {
    std::vector<uint32_t> perm{0};
    // Entry e = ((d0·r1 + d1)·r2 + ...) + d(L-1) maps to d0 + r0·d1 + r0·r1·d2 + ...
    uint32_t weight = 1;
    // Each round replaces an entry p by r[i] entries spaced by the product of the earlier radices.
    // For radices {2, 3} the list grows from {0} to {0, 1} and then to {0, 2, 4, 1, 3, 5}. An
    // empty radix list gives {0}.
    for (size_t i = 0; i < r.size(); ++i) {
        std::vector<uint32_t> next;
        for (uint32_t p : perm)
            for (int d = 0; d < r[i]; ++d) next.push_back(p + weight * uint32_t(d));
        perm.swap(next);
        weight *= uint32_t(r[i]);
    }
    return perm;
}

// ---- passes on natural-order arrays -----------------------------------------------------

// First pass: get(e) returns source element e. form(t) gives the butterfly form of transform t.
template <class T, class Get, class FormOf>
std::vector<Cx<T>> first_pass(int r, Get get, int stride, int count, int nEntries, const uint32_t* perm, FormOf form) {
    std::vector<Cx<T>> out;
    for (int e = 0; e < nEntries; ++e)
        for (int t = 0; t < count; ++t) {
            // The buffers limit r to 16.
            Cx<T> x[16], y[16];
            // The index is formed in 64 bits. With count = 4 and stride = 3, input m = 2 of
            // transform t = 1 at perm[e] = 2 is element 2 + 3 + 24 = 29.
            for (int m = 0; m < r; ++m) x[m] = get(int64_t(perm[e]) + int64_t(t) * stride + int64_t(m) * count * stride);
            butterfly(r, x, y, form(t));
            // Each transform appends r consecutive values, so output q of transform t of entry e
            // sits at (e·count + t)·r + q. That is the row order which twiddled() reads when its c
            // equals this r.
            for (int q = 0; q < r; ++q) out.push_back(y[q]);
        }
    return out;
}

// Twiddled computation over `blocks` blocks; column 0 of an odd count is not multiplied.
// alt_cols: radix 13 sums output 0 of the multiplied columns in its second grouping.
template <class T>
std::vector<Cx<T>> twiddled(int r, const std::vector<Cx<T>>& in, int c, int blocks, const std::vector<Cx<T>>& W,
                            bool alt_cols = false) {
    std::vector<Cx<T>> out(in.size());
    for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < c; ++k) {
            // A block holds r rows of c values and the butterfly runs down a column. With r = 3, c
            // = 4, b = 1 and k = 2 the base is 14 and the inputs are 14, 18 and 22; the results go
            // to the same positions of out.
            const size_t base = size_t(b) * r * c + k;
            // An even count multiplies column 0 too, although its factors are 1, so skip has to
            // depend on the parity of c.
            const bool skip = c % 2 == 1 && k == 0;
            Cx<T> x[16], y[16];
            x[0] = in[base];
            for (int j = 1; j < r; ++j) {
                const Cx<T> v = in[base + size_t(j) * c];
                x[j] = skip ? v : tmul(v, W[size_t(j - 1) * c + k]);
            }
            butterfly(r, x, y, alt_cols && !skip ? Form::Alt : Form::Plain);
            for (int q = 0; q < r; ++q) out[base + size_t(q) * c] = y[q];
        }
    return out;
}

}  // namespace dft_model
