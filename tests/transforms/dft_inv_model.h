// Scalar model of the inverse mixed-radix DFT kernels, written from their definitions: one
// complex value at a time, every addition and fused multiply-add in the stated order, the
// constants as decimal literals. The kernels must match it bit for bit. Also: the layouts of the
// work area and of the twiddle arrays, the twiddle tables of a plan, and long-double DFTs.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace dft_inv_model {

template <class T>
struct Z {
    T re, im;
};

template <class T>
Z<T> add(Z<T> a, Z<T> b) {
    return {a.re + b.re, a.im + b.im};
}
template <class T>
Z<T> sub(Z<T> a, Z<T> b) {
    return {a.re - b.re, a.im - b.im};
}
template <class T>
Z<T> addi(Z<T> a, Z<T> t) {
    return {a.re - t.im, a.im + t.re};
}  // a + i t
template <class T>
Z<T> subi(Z<T> a, Z<T> t) {
    return {a.re + t.im, a.im - t.re};
}  // a - i t
// Scales by a real factor and adds with one rounding per component. The order of nested calls
// fixes the rounding of a whole butterfly.
template <class T>
Z<T> fmaz(T c, Z<T> v, Z<T> w) {
    return {std::fma(c, v.re, w.re), std::fma(c, v.im, w.im)};
}
template <class T>
Z<T> mulz(T c, Z<T> v) {
    T r = c * v.re, i = c * v.im;
    return {r, i};
}
// z times the conjugate of the stored (c, n).
template <class T>
Z<T> conj_tw(Z<T> z, T c, T n) {
    // The products with n are rounded first and those with c are fused onto them. Since n holds a
    // negated sine, the conjugate turns a forward factor into an inverse one: the stored (0, -1)
    // applied to z = (1, 0) gives (0, 1), a multiplication by +i.
    T a = z.im * n, b = z.re * n;
    return {std::fma(c, z.re, a), std::fma(z.im, c, -b)};
}

// cos(2 pi j/r), sin(2 pi j/r), j = 1..(r-1)/2, as the kernels hold them.
template <class T>
struct K;
template <>
struct K<float> {
    static float c(int r, int j) {
        // The key joins radix and index, so 1103 means radix 11, j = 3. Radix 3 has just a sine,
        // because bf3 writes its cosine as -0.5. A pair that is not listed ends the program
        // instead of returning a wrong constant.
        switch (r * 100 + j) {
            case 501:
                return 0.309017f;
            case 502:
                return -0.809017f;
            case 701:
                return 0.6234898f;
            case 702:
                return -0.22252093f;
            case 703:
                return -0.90096885f;
            case 1101:
                return 0.8412535f;
            case 1102:
                return 0.41541502f;
            case 1103:
                return -0.14231484f;
            case 1104:
                return -0.65486073f;
            case 1105:
                return -0.959493f;
            case 1301:
                return 0.885456f;
            case 1302:
                return 0.56806475f;
            case 1303:
                return 0.12053668f;
            case 1304:
                return -0.3546049f;
            case 1305:
                return -0.7485108f;
            case 1306:
                return -0.97094184f;
        }
        std::abort();
    }
    static float s(int r, int j) {
        switch (r * 100 + j) {
            case 301:
                return 0.8660254f;
            case 501:
                return 0.95105654f;
            case 502:
                return 0.58778524f;
            case 701:
                return 0.7818315f;
            case 702:
                return 0.9749279f;
            case 703:
                return 0.43388373f;
            case 1101:
                return 0.54064083f;
            case 1102:
                return 0.90963197f;
            case 1103:
                return 0.98982143f;
            case 1104:
                return 0.7557496f;
            case 1105:
                return 0.28173256f;
            case 1301:
                return 0.46472317f;
            case 1302:
                return 0.82298386f;
            case 1303:
                return 0.99270886f;
            case 1304:
                return 0.9350162f;
            case 1305:
                return 0.66312265f;
            case 1306:
                return 0.23931566f;
        }
        std::abort();
    }
    // For radices 8 and 16, whose butterflies use these directly instead of going through C and S.
    static constexpr float r2 = 0.70710677f, c1 = 0.9238795f, s1 = 0.38268343f;
};
// Lists the same keys as the float version, which must stay so because C and S pick either one by
// T.
template <>
struct K<double> {
    static double c(int r, int j) {
        switch (r * 100 + j) {
            case 501:
                return 0.30901699437494745;
            case 502:
                return -0.8090169943749473;
            case 701:
                return 0.6234898018587336;
            case 702:
                return -0.22252093395631434;
            case 703:
                return -0.900968867902419;
            case 1101:
                return 0.8412535328311812;
            case 1102:
                return 0.41541501300188644;
            case 1103:
                return -0.142314838273285;
            case 1104:
                return -0.654860733945285;
            case 1105:
                return -0.9594929736144974;
            case 1301:
                return 0.8854560256532099;
            case 1302:
                return 0.5680647467311559;
            case 1303:
                return 0.120536680255323;
            case 1304:
                return -0.35460488704253545;
            case 1305:
                return -0.7485107481711012;
            case 1306:
                return -0.970941817426052;
        }
        std::abort();
    }
    static double s(int r, int j) {
        switch (r * 100 + j) {
            case 301:
                return 0.8660254037844386;
            case 501:
                return 0.9510565162951535;
            case 502:
                return 0.5877852522924732;
            case 701:
                return 0.7818314824680298;
            case 702:
                return 0.9749279121818236;
            case 703:
                return 0.43388373911755823;
            case 1101:
                return 0.5406408174555976;
            case 1102:
                return 0.9096319953545183;
            case 1103:
                return 0.9898214418809328;
            case 1104:
                return 0.7557495743542583;
            case 1105:
                return 0.28173255684142967;
            case 1301:
                return 0.4647231720437685;
            case 1302:
                return 0.8229838658936564;
            case 1303:
                return 0.992708874098054;
            case 1304:
                return 0.9350162426854148;
            case 1305:
                return 0.6631226582407952;
            case 1306:
                return 0.23931566428755768;
        }
        std::abort();
    }
    static constexpr double r2 = 0.7071067811865476, c1 = 0.9238795325112867,
                            s1 = 0.3826834323650898;
};

// C_r(j) and S_r(j) for any j, reduced modulo r.
template <class T>
T C(int r, int j) {
    // After the reduction j must not be 0, as no constant is stored for it. With a prime r and
    // multipliers below r this cannot happen. An index in the upper half is mirrored: C(11, 8)
    // reads c(11, 3).
    j %= r;
    return j > r / 2 ? K<T>::c(r, r - j) : K<T>::c(r, j);
}
template <class T>
T S(int r, int j) {
    j %= r;
    // The mirrored sine changes sign, so S(7, 4) is -s(7, 3).
    return j > r / 2 ? -K<T>::s(r, r - j) : K<T>::s(r, j);
}

template <class T>
void bf3(const Z<T>* x, Z<T>* y) {
    T s = K<T>::s(3, 1);
    Z<T> t = add(x[1], x[2]), d = sub(x[1], x[2]);
    y[0] = add(t, x[0]);
    // a, which is x[0] minus half of t, is common to both remaining outputs. They add and subtract
    // i·s·d, with the sign for the inverse direction: y[1] takes +i.
    Z<T> a = fmaz(T(-0.5), t, x[0]);
    y[1] = {std::fma(-s, d.im, a.re), std::fma(s, d.re, a.im)};
    y[2] = {std::fma(s, d.im, a.re), std::fma(-s, d.re, a.im)};
}

template <class T>
void bf4(const Z<T>* x, Z<T>* y) {
    Z<T> p = add(x[0], x[2]), q = sub(x[0], x[2]), u = add(x[1], x[3]), v = sub(x[1], x[3]);
    y[0] = add(p, u);
    y[2] = sub(p, u);
    // The odd difference is multiplied by +i for the inverse direction. The input (0, 1, 0, 0)
    // gives 1, i, -1, -i.
    y[1] = addi(q, v);
    y[3] = subi(q, v);
}

// Radices 5, 7, 11.
template <class T>
void bf_odd(int r, const Z<T>* x, Z<T>* y) {
    // h counts the mirrored input pairs k and r - k. Each pair enters as a sum for the cosine part
    // and a difference for the sine part, and one pass of the m loop yields outputs m and r - m.
    int h = (r - 1) / 2;
    Z<T> s[7] = {}, d[7] = {};
    for (int k = 1; k <= h; ++k) {
        s[k] = add(x[k], x[r - k]);
        d[k] = sub(x[k], x[r - k]);
    }
    // Output 0 adds the pair sums in rising order and x[0] at the end, unlike the cosine parts,
    // which start from x[0].
    Z<T> acc = s[1];
    for (int k = 2; k <= h; ++k) acc = add(acc, s[k]);
    y[0] = add(acc, x[0]);
    for (int m = 1; m <= h; ++m) {
        Z<T> a = x[0];
        // Runs from the highest pair down, so the k = 1 term is fused last. Reversing the loop
        // would keep the value but not the bits.
        for (int k = h; k >= 1; --k) a = fmaz(C<T>(r, m * k), s[k], a);
        // The sine part starts with the k = 2 product, which is rounded alone, then fuses k = 1
        // and after that 3 to h. For radix 5, h is 2 and the last loop does nothing.
        Z<T> t = mulz(S<T>(r, 2 * m), d[2]);
        t = fmaz(S<T>(r, m), d[1], t);
        for (int k = 3; k <= h; ++k) t = fmaz(S<T>(r, m * k), d[k], t);
        y[m] = addi(a, t);
        y[r - m] = subi(a, t);
    }
}

template <class T>
void bf13(const Z<T>* x, Z<T>* y, bool alt_y0) {
    Z<T> s[7] = {}, d[7] = {};
    for (int k = 1; k <= 6; ++k) {
        s[k] = add(x[k], x[13 - k]);
        d[k] = sub(x[k], x[13 - k]);
    }
    // Two groupings of one and the same sum, which can differ in the last bit; the caller has to
    // choose the one the compared kernel uses.
    if (alt_y0)
        y[0] = add(add(add(s[1], s[2]), x[0]), add(add(s[3], s[4]), add(s[5], s[6])));
    else
        y[0] = add(add(add(s[3], s[1]), s[2]), add(add(s[4], s[5]), add(s[6], x[0])));
    for (int m = 1; m <= 6; ++m) {
        Z<T> e = x[0];
        // The even pairs accumulate on x[0] in e and the odd pairs in o, whose first term is a
        // plain product. The two are added afterwards, so radix 13 cannot share the single chain
        // of bf_odd.
        for (int k : {6, 4, 2}) e = fmaz(C<T>(13, m * k), s[k], e);
        Z<T> o = mulz(C<T>(13, 5 * m), s[5]);
        for (int k : {3, 1}) o = fmaz(C<T>(13, m * k), s[k], o);
        Z<T> a = add(e, o);
        Z<T> t = mulz(S<T>(13, 2 * m), d[2]);
        for (int k : {1, 3, 4, 5, 6}) t = fmaz(S<T>(13, m * k), d[k], t);
        y[m] = addi(a, t);
        y[13 - m] = subi(a, t);
    }
}

template <class T>
void bf6(const Z<T>* x, Z<T>* y) {
    // Ordering the odd inputs as 3, 5, 1 removes all twiddles between the two 3-point halves. What
    // remains is the sign (-1)^k, so output k is A[k mod 3] plus B[k mod 3] for an even k and
    // minus it for an odd one.
    Z<T> xa[3] = {x[0], x[2], x[4]}, xb[3] = {x[3], x[5], x[1]}, A[3], B[3];
    bf3(xa, A);
    bf3(xb, B);
    y[0] = add(A[0], B[0]);
    y[1] = sub(A[1], B[1]);
    y[2] = add(A[2], B[2]);
    y[3] = sub(A[0], B[0]);
    y[4] = add(A[1], B[1]);
    y[5] = sub(A[2], B[2]);
}

template <class T>
void bf8a(const Z<T>* x, Z<T>* y) {
    T c = K<T>::r2;
    Z<T> ie[4] = {x[0], x[2], x[4], x[6]}, io[4] = {x[1], x[3], x[5], x[7]}, E[4], O[4];
    bf4(ie, E);
    bf4(io, O);
    // These are forward factors, cosine and negated sine of 2πk/8, because conj_tw conjugates what
    // it gets. The factor for k = 0 is multiplied as well, not skipped.
    const T pc[4] = {1, c, 0, -c}, pn[4] = {0, -c, -1, -c};
    for (int k = 0; k < 4; ++k) {
        Z<T> t = conj_tw(O[k], pc[k], pn[k]);
        y[k] = add(E[k], t);
        y[k + 4] = sub(E[k], t);
    }
}

template <class T>
void bf8b(const Z<T>* x, Z<T>* y) {
    T c = K<T>::r2;
    // Starts with inputs four apart, whereas bf8a first transforms the even and odd inputs
    // separately. All differences keep their natural order, and the signs are chosen later by addi
    // and subi.
    Z<T> a04 = add(x[0], x[4]), d04 = sub(x[0], x[4]), a26 = add(x[2], x[6]), d26 = sub(x[2], x[6]),
         a15 = add(x[1], x[5]), d15 = sub(x[1], x[5]), a37 = add(x[3], x[7]), d37 = sub(x[3], x[7]);
    Z<T> e = add(a04, a26), f = sub(a04, a26), g = add(a15, a37), w = sub(a15, a37);
    y[0] = add(e, g);
    y[4] = sub(e, g);
    y[2] = addi(f, w);
    y[6] = subi(f, w);
    // The d37 product is rounded once and reused, negated for p and as it is for u, while the d15
    // product is fused in both. So p is c·(d15 - d37) and u is c·(d15 + d37).
    Z<T> cd37 = mulz(c, d37);
    Z<T> p = fmaz(c, d15, Z<T>{-cd37.re, -cd37.im}), u = fmaz(c, d15, cd37);
    // Outputs k and 8 - k are built from the same two sums and differ in the sign of i. With x[1]
    // = 1 and the rest zero, p = u = c and y[1] = c + i·c.
    y[1] = addi(add(d04, p), add(d26, u));
    y[7] = subi(add(d04, p), add(d26, u));
    y[3] = subi(sub(d04, p), sub(d26, u));
    y[5] = addi(sub(d04, p), sub(d26, u));
}

template <class T>
void bf16a(const Z<T>* x, Z<T>* y) {
    T c = K<T>::r2, c1 = K<T>::c1, s1 = K<T>::s1;
    Z<T> F[4][4];
    // F[q] is the 4-point transform of the inputs with index q modulo 4.
    for (int q = 0; q < 4; ++q) {
        Z<T> in[4] = {x[q], x[q + 4], x[q + 8], x[q + 12]};
        bf4(in, F[q]);
    }
    // Entry (q, k) is the cosine of 2πqk/16, with the negated sine in pn. For q = 3, k = 2 the
    // angle is 135 degrees, so both entries are -c. Row 0 is a placeholder, as the multiplying
    // loop starts at q = 1.
    const T pc[4][4] = {{}, {1, c1, c, s1}, {1, c, 0, -c}, {1, s1, -c, -c1}};
    const T pn[4][4] = {{}, {0, -s1, -c, -c1}, {0, -c, -1, -c}, {0, -c1, -c, s1}};
    for (int q = 1; q < 4; ++q)
        for (int k = 0; k < 4; ++k) F[q][k] = conj_tw(F[q][k], pc[q][k], pn[q][k]);
    for (int k = 0; k < 4; ++k) {
        Z<T> w0 = F[0][k], w1 = F[1][k], w2 = F[2][k], w3 = F[3][k];
        y[k] = add(add(w0, w2), add(w1, w3));
        y[k + 8] = sub(add(w0, w2), add(w1, w3));
        y[k + 4] = addi(sub(w0, w2), sub(w1, w3));
        y[k + 12] = subi(sub(w0, w2), sub(w1, w3));
    }
}

template <class T>
void bf16b(const Z<T>* x, Z<T>* y) {
    T c = K<T>::r2, c1 = K<T>::c1, s1 = K<T>::s1;
    Z<T> a[8], d[8], ev[8];
    for (int n = 0; n < 8; ++n) {
        a[n] = add(x[n], x[n + 8]);
        d[n] = sub(x[n], x[n + 8]);
    }
    // The sums of inputs eight apart form an 8-point problem whose outputs are the even outputs
    // here, computed in the same pairwise scheme. The differences d serve the odd outputs below.
    bf8b(a, ev);
    for (int k = 0; k < 8; ++k) y[2 * k] = ev[k];
    auto neg = [](Z<T> v) { return Z<T>{-v.re, -v.im}; };
    // g and h combine the differences with even index, u, v, p and z those with odd index. In
    // each, the product passed to mulz is rounded alone and the other is fused.
    Z<T> g = fmaz(c, d[2], neg(mulz(c, d[6]))), h = fmaz(c, d[2], mulz(c, d[6]));
    Z<T> u = fmaz(s1, d[3], neg(mulz(c1, d[7]))), v = fmaz(c1, d[1], neg(mulz(s1, d[5])));
    Z<T> p = fmaz(c1, d[5], mulz(s1, d[1])), z = fmaz(s1, d[7], mulz(c1, d[3]));
    Z<T> P = add(d[0], g), Q = add(d[4], h), U = add(u, v), V = add(p, z);
    Z<T> P2 = sub(d[0], g), Q2 = sub(d[4], h), U2 = sub(v, u), V2 = sub(p, z);
    // P, Q, U, V serve outputs 1, 7, 9 and 15, and the second set serves 3, 5, 11 and 13. With
    // x[1] = 1 and the rest zero, U = c1 and V = s1, so y[1] = c1 + i·s1; likewise U2 = c1 and V2
    // = s1 give y[3] = s1 + i·c1.
    y[1] = addi(add(P, U), add(Q, V));
    y[15] = subi(add(P, U), add(Q, V));
    y[9] = addi(sub(P, U), sub(Q, V));
    y[7] = subi(sub(P, U), sub(Q, V));
    y[3] = subi(add(P2, V2), sub(Q2, U2));
    y[13] = addi(add(P2, V2), sub(Q2, U2));
    y[11] = subi(sub(P2, V2), add(Q2, U2));
    y[5] = addi(sub(P2, V2), add(Q2, U2));
}

// The r-point inverse butterfly; scheme_b selects radix 8 and 16's radix-2 form.
template <class T>
void bfly(int r, const Z<T>* x, Z<T>* y, bool scheme_b = false, bool alt_y0 = false) {
    switch (r) {
        case 3:
            bf3(x, y);
            break;
        case 4:
            bf4(x, y);
            break;
        case 6:
            bf6(x, y);
            break;
        case 8:
            scheme_b ? bf8b(x, y) : bf8a(x, y);
            break;
        case 16:
            scheme_b ? bf16b(x, y) : bf16a(x, y);
            break;
        case 13:
            bf13(x, y, alt_y0);
            break;
        // Intended for 5, 7 and 11, the radices for which K holds both cosines and sines and which
        // have no case of their own.
        default:
            bf_odd(r, x, y);
    }
}

// ---- Layouts ---------------------------------------------------------------------------------
// Group size of a work-area row of c values: 4 (float, 4 | c), 2 (double, c even), else 1
// (interleaved pairs).
template <class T>
int group_of(int c) {
    if (sizeof(T) == 4) return c % 4 == 0 ? 4 : 1;
    return c % 2 == 0 ? 2 : 1;
}
// Element offsets of the real and imaginary parts of complex position p, group size g.
inline std::size_t re_off(std::size_t p, int g) {
    // With g = 4, position 6 is in group 1 at place 2, so its real part is at 8 + 2 = 10 and its
    // imaginary part at 14. With g = 1 the same position uses 12 and 13.
    return g == 1 ? 2 * p : 2 * g * (p / g) + p % g;
}
inline std::size_t im_off(std::size_t p, int g) {
    return re_off(p, g) + (g == 1 ? 1 : g);
}

// get and put must be given the same g for the same data, since the vector itself does not record
// its layout.
template <class T>
Z<T> get(const std::vector<T>& v, std::size_t p, int g) {
    return {v[re_off(p, g)], v[im_off(p, g)]};
}
template <class T>
void put(std::vector<T>& v, std::size_t p, int g, Z<T> z) {
    v[re_off(p, g)] = z.re;
    v[im_off(p, g)] = z.im;
}

// Offset of Re t(m, j), m >= 1, in the twiddle array of a pass of radix r and count; Im is at
// tw_im_off. Written from the layout description, case by case.
template <class T>
std::size_t tw_re_off(int r, int count, int m, int j) {
    if (sizeof(T) == 4) {
        // Groups of four columns, each with r - 1 runs of 8 elements. For r = 3, count = 8, m = 2,
        // j = 5 this is 16 + 8 + 1 = 25, and the imaginary part follows at 29.
        if (count % 4 == 0) return 8 * (r - 1) * (j / 4) + 8 * (m - 1) + j % 4;
        if (count % 2 == 0) return 4 * (r - 1) * (j / 2) + 4 * (m - 1) + 2 * (j % 2);
        // For an odd count column 0 takes the first 2(r - 1) elements and the columns after it go
        // in pairs. With r = 3 and m = 1, column 1 starts at 4 and column 2 at 6. j must be at
        // least 1 here, because j = 0 would produce the offset of column 2.
        int p = (j - 1) / 2;  // pair (2p+1, 2p+2)
        return 2 * (r - 1) * (2 * p + 1) + 4 * (m - 1) + (j == 2 * p + 1 ? 0 : 2);
    }
    if (count % 2 == 0) return 4 * (r - 1) * (j / 2) + 4 * (m - 1) + j % 2;
    // An odd double-precision count has one column after another, with r - 1 interleaved pairs in
    // each.
    return 2 * (r - 1) * j + 2 * (m - 1);
}
template <class T>
std::size_t tw_im_off(int r, int count, int m, int j) {
    std::size_t o = tw_re_off<T>(r, count, m, j);
    if (sizeof(T) == 4) return o + (count % 4 == 0 ? 4 : 1);
    return o + (count % 2 == 0 ? 2 : 1);
}

// The N-point table (cos 2 pi n/N, -sin 2 pi n/N), computed in double and rounded to T.
template <class T>
std::vector<Z<T>> dft_table(long n) {
    std::vector<Z<T>> t(n);
    for (long k = 0; k < n; ++k) {
        // n must be at least 1, since entry 0 is written unconditionally below.
        double a = 2 * M_PI * double(k) / double(n);
        t[k] = {T(std::cos(a)), T(-std::sin(a))};
    }
    t[0] = {T(1), T(-0.0)};
    return t;
}

// The twiddle array of a pass of radix r and count with step s of an N-point plan: t(m, j) =
// table[m j s mod N]. Slots the layout leaves unused (column 0 of an odd count) hold NaN.
template <class T>
std::vector<T> twiddles(int r, int count, long s, const std::vector<Z<T>>& table) {
    // A kernel that used one of the unfilled slots in its arithmetic would carry the NaN into its
    // output, where a comparison can show it.
    std::vector<T> tw(2 * std::size_t(r - 1) * count, std::numeric_limits<T>::quiet_NaN());
    long n = long(table.size());
    for (int m = 1; m < r; ++m)
        for (int j = (count & 1) ? 1 : 0; j < count; ++j) {
            // The product is formed as long before the reduction. For r = 3, count = 4, s = 5 and
            // N = 60, t(2, 3) is table[30], half a turn.
            Z<T> t = table[(long(m) * j * s) % n];
            tw[tw_re_off<T>(r, count, m, j)] = t.re;
            tw[tw_im_off<T>(r, count, m, j)] = t.im;
        }
    return tw;
}

// ---- Passes ----------------------------------------------------------------------------------

// Twiddled pass on nB blocks; nBlocks 0 writes one block as interleaved pairs.
template <class T>
std::vector<T> twiddled(int r, const std::vector<T>& in, int count, int nBlocks,
                        const std::vector<T>& tw) {
    std::vector<T> out(in.size(), T(0));
    // Input and output layouts can differ: with nBlocks = 0 the input is still grouped according
    // to count while the output is written as pairs, and exactly one block is processed.
    int g = group_of<T>(count), go = nBlocks == 0 ? 1 : g;
    int nb = nBlocks == 0 ? 1 : nBlocks;
    for (int b = 0; b < nb; ++b)
        for (int j = 0; j < count; ++j) {
            Z<T> x[16], y[16];
            std::size_t p0 = std::size_t(b) * r * count + j;
            for (int m = 0; m < r; ++m) {
                x[m] = get(in, p0 + std::size_t(m) * count, g);
                // Column 0 of an odd count has to bypass the multiplication, because twiddles()
                // leaves NaN in those slots.
                if (m > 0 && !((count & 1) && j == 0))
                    x[m] = conj_tw(x[m], tw[tw_re_off<T>(r, count, m, j)],
                                   tw[tw_im_off<T>(r, count, m, j)]);
            }
            bfly(r, x, y);
            // Output k goes to row k of the same column, so each block keeps its r rows of count
            // values and the next pass can take them as one longer row.
            for (int k = 0; k < r; ++k) put(out, p0 + std::size_t(k) * count, go, y[k]);
        }
    return out;
}

// Last pass to split output. alt13: the other y(0) order of radix 13 on columns j >= 1 of an
// odd count (double precision).
template <class T>
void last(int r, const std::vector<T>& work, int count, const std::vector<T>& tw,
          std::vector<T>& re, std::vector<T>& im, bool alt13) {
    int g = group_of<T>(count);
    // Replaces whatever the caller's vectors held and sizes them to r·count, as this pass covers
    // all the points as a single block.
    re.assign(std::size_t(r) * count, T(0));
    im.assign(std::size_t(r) * count, T(0));
    for (int j = 0; j < count; ++j) {
        Z<T> x[16], y[16];
        bool odd0 = (count & 1) && j == 0;
        for (int k = 0; k < r; ++k) {
            x[k] = get(work, std::size_t(k) * count + j, g);
            if (k > 0 && !odd0)
                x[k] = conj_tw(x[k], tw[tw_re_off<T>(r, count, k, j)],
                               tw[tw_im_off<T>(r, count, k, j)]);
        }
        // The other order is confined to the multiplied columns of an odd count; column 0 and all
        // even counts keep the usual one.
        bfly(r, x, y, false, alt13 && (count & 1) && j > 0);
        for (int m = 0; m < r; ++m) {
            re[j + std::size_t(m) * count] = y[m].re;
            im[j + std::size_t(m) * count] = y[m].im;
        }
    }
}

// First pass: rows of R values from the points src(perm[e] + j stride + m count stride).
// mixed_b: the transform pairs of radix 8 and 16 in scheme B, the last of an odd count in A.
template <class T, class Src>
std::vector<T> first(int R, Src src, int stride, int count, int nEntries,
                     const std::vector<uint32_t>& perm, bool mixed_b) {
    // The layout follows R and not count, since the rows written here have R values and the next
    // pass reads them with R as its count. In single precision R = 4 is grouped by four while R =
    // 3 is interleaved.
    int g = group_of<T>(R);
    std::vector<T> work(2 * std::size_t(nEntries) * count * R, T(0));
    for (int e = 0; e < nEntries; ++e)
        for (int j = 0; j < count; ++j) {
            Z<T> x[16], y[16];
            for (int m = 0; m < R; ++m)
                x[m] = src(std::size_t(perm[e]) + std::size_t(j) * stride +
                           std::size_t(m) * count * stride);
            // Clearing the low bit of count gives the number of transforms that form pairs. With
            // count = 5, transforms 0 to 3 use scheme B and transform 4 uses scheme A.
            bool b = mixed_b && j < (count & ~1);
            bfly(R, x, y, b);
            // Rows are numbered by entry first and transform second, so the transforms of one
            // entry lie next to each other.
            std::size_t row = std::size_t(e) * count + j;
            for (int k = 0; k < R; ++k) put(work, row * R + k, g, y[k]);
        }
    return work;
}

// ---- References and inputs ---------------------------------------------------------------------

// Unscaled DFT in long double, sign +1 for the inverse direction.
inline std::vector<Z<long double>> dft_ld(const std::vector<Z<long double>>& x, int sign) {
    std::size_t n = x.size();
    std::vector<Z<long double>> y(n), w(n);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (std::size_t k = 0; k < n; ++k) {
        long double a = 2 * pi * (long double)k / (long double)n;
        // sign must be +1 or -1, as it scales the sine directly.
        w[k] = {std::cos(a), sign * std::sin(a)};
    }
    for (std::size_t k = 0; k < n; ++k) {
        long double sr = 0, si = 0;
        for (std::size_t m = 0; m < n; ++m) {
            // Reducing k·m in integers keeps the angle exact and limits the table to n roots: for
            // n = 8, k = 3 and m = 5 the product 15 selects root 7. The double loop takes n²
            // steps, which suits short test lengths.
            Z<long double> t = w[(k * m) % n];
            sr += x[m].re * t.re - x[m].im * t.im;
            si += x[m].re * t.im + x[m].im * t.re;
        }
        y[k] = {sr, si};
    }
    return y;
}

template <class T>
std::vector<T> random_values(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<T> v(n);
    // Values are drawn in double and then converted, so one seed gives float and double the same
    // inputs up to rounding. The generator is seeded anew on each call, which makes the data
    // repeatable.
    for (auto& x : v) x = T(d(gen));
    return v;
}

}  // namespace dft_inv_model
