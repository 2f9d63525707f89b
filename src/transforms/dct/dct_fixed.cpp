// Straight-line orthonormal DCTs of lengths 2, 4 and 8; length 1 is a copy. Each routine loads
// all its inputs before its first store, so src and dst may coincide. A sum of two products
// rounds one product and fuses the other.
#include <cmath>

#include "transforms/codelets/codelet_decls.h"
#include "transforms/dct/dct.h"

namespace qrxs {

namespace {

// a*x + b*y with b*y rounded, and a*x - b*y likewise.
template <class T>
inline T fsum(T a, T x, T b, T y) { return std::fma(a, x, b * y); }
template <class T>
inline T fdif(T a, T x, T b, T y) { return std::fma(a, x, -(b * y)); }

// The pairs have fixed sums of squares, which is what lets each inverse undo its forward: A*A +
// B*B = 1/2, C1*C1 + S1*S1 = 1/4, and K1 with K2, like K3 with K4, gives 1/8, equal to R*R.
// Changing one constant alone breaks the round trip.
template <class T>
struct K {
    static constexpr T c2 = T(0.7071067811865476);
    static constexpr T A = T(0.6532814824381883);
    static constexpr T B = T(0.2705980500730985);
    static constexpr T R = T(0.3535533905932738);
    static constexpr T C1 = T(0.46193976625564337);
    static constexpr T S1 = T(0.1913417161825449);
    static constexpr T K1 = T(0.3467599613305369);
    static constexpr T K2 = T(0.06897484482073576);
    static constexpr T K3 = T(0.1964237395967756);
    static constexpr T K4 = T(0.2939689006048397);
    static constexpr T Sq2 = T(1.4142135623730951);
};

// The matrix is symmetric and its own inverse, so both directions use it: (3, 1) gives (2.828,
// 1.414), and those give (3, 1) again.
template <class T>
void len2(const T* s, T* d) {
    const T x0 = s[0], x1 = s[1];
    d[0] = fsum(K<T>::c2, x0, K<T>::c2, x1);
    d[1] = fdif(K<T>::c2, x0, K<T>::c2, x1);
}

template <class T>
void fwd4(const T* s, T* d) {
    const T x0 = s[0], x1 = s[1], x2 = s[2], x3 = s[3];
    // Mirrored samples are folded first: outputs 0 and 2 need only the sums, 1 and 3 only the
    // differences. Four ones give a = b = 2 and c = e = 0, hence (2, 0, 0, 0).
    const T a = x0 + x3, b = x1 + x2, c = x0 - x3, e = x1 - x2;
    d[0] = (a + b) * T(0.5);
    d[2] = (a - b) * T(0.5);
    d[1] = fsum(K<T>::A, c, K<T>::B, e);
    d[3] = fdif(K<T>::B, c, K<T>::A, e);
}

template <class T>
void inv4(const T* s, T* d) {
    const T X0 = s[0], X1 = s[1], X2 = s[2], X3 = s[3];
    // With X1 and X3 from fwd4 the cross terms cancel, leaving p = (A*A + B*B)*(x0 - x3) = (x0 -
    // x3)/2 and q = (x1 - x2)/2. e and o are the matching half sums, so e + p restores x0 and e -
    // p restores x3.
    const T p = fsum(K<T>::A, X1, K<T>::B, X3), q = fdif(K<T>::B, X1, K<T>::A, X3);
    const T e = (X0 + X2) * T(0.5), o = (X0 - X2) * T(0.5);
    d[0] = e + p;
    d[3] = e - p;
    d[1] = o + q;
    d[2] = o - q;
}

template <class T>
void fwd8(const T* s, T* d) {
    using k = K<T>;
    const T x0 = s[0], x1 = s[1], x2 = s[2], x3 = s[3], x4 = s[4], x5 = s[5], x6 = s[6], x7 = s[7];
    const T b0 = (x0 + x7) + (x3 + x4), b1 = (x0 + x7) - (x3 + x4);
    const T b2 = (x1 + x6) + (x2 + x5), b3 = (x1 + x6) - (x2 + x5);
    // The odd outputs use differences alone. Scaling two of them by Sq2 leaves two plain
    // rotations: (w1, u1) into outputs 1 and 7, (w2, u2) into 5 and 3. For x0 = 1 and the rest 0,
    // w1 = 1.4142 and u1 = 0, so d[1] = 0.4904 and d[7] = 0.0975.
    const T e = (x2 - x5) + (x1 - x6), f = (x1 - x6) - (x2 - x5);
    const T p = k::Sq2 * (x3 - x4), q = k::Sq2 * (x0 - x7);
    const T u1 = p + f, u2 = p - f, w1 = q + e, w2 = q - e;
    d[0] = k::R * (b0 + b2);
    d[4] = k::R * (b0 - b2);
    d[2] = fsum(k::C1, b1, k::S1, b3);
    d[6] = fdif(k::S1, b1, k::C1, b3);
    d[1] = fsum(k::K1, w1, k::K2, u1);
    d[7] = fdif(k::K2, w1, k::K1, u1);
    d[5] = fsum(k::K3, w2, k::K4, u2);
    d[3] = fdif(k::K4, w2, k::K3, u2);
}

template <class T>
void inv8(const T* s, T* d) {
    using k = K<T>;
    const T X0 = s[0], X1 = s[1], X2 = s[2], X3 = s[3], X4 = s[4], X5 = s[5], X6 = s[6], X7 = s[7];
    // Undoes the two odd rotations of fwd8: p1 and p2 come back as w1/8 and u1/8, p3 and p4 as
    // w2/8 and u2/8.
    const T p1 = fsum(k::K1, X1, k::K2, X7), p2 = fdif(k::K2, X1, k::K1, X7);
    const T p3 = fsum(k::K3, X5, k::K4, X3), p4 = fdif(k::K4, X5, k::K3, X3);
    // g0, g1, g3 and g2 are half of x0 - x7, x1 - x6, x2 - x5 and x3 - x4, in that order, so g3
    // and not g2 belongs to outputs 2 and 5.
    const T g0 = k::Sq2 * (p1 + p3), g1 = (p1 - p3) + (p2 - p4);
    const T g2 = k::Sq2 * (p2 + p4), g3 = (p1 - p3) - (p2 - p4);
    const T h0 = k::R * (X0 + X4), h1 = k::R * (X0 - X4);
    const T t0 = fsum(k::C1, X2, k::S1, X6), t1 = fdif(k::S1, X2, k::C1, X6);
    d[0] = g0 + (h0 + t0);
    d[7] = (h0 + t0) - g0;
    d[1] = g1 + (h1 + t1);
    d[6] = (h1 + t1) - g1;
    d[2] = g3 + (h1 - t1);
    d[5] = (h1 - t1) - g3;
    d[3] = g2 + (h0 - t0);
    d[4] = (h0 - t0) - g2;
}

}  // namespace

void ownsDCTFwdLen2_32f(const float* s, float* d) { len2(s, d); }
void ownsDCTInvLen2_32f(const float* s, float* d) { len2(s, d); }
void ownsDCTFwdLen2_64f(const double* s, double* d) { len2(s, d); }
void ownsDCTInvLen2_64f(const double* s, double* d) { len2(s, d); }
void ownsDCTFwdLen4_32f(const float* s, float* d) { fwd4(s, d); }
void ownsDCTInvLen4_32f(const float* s, float* d) { inv4(s, d); }
void ownsDCTFwdLen4_64f(const double* s, double* d) { fwd4(s, d); }
void ownsDCTInvLen4_64f(const double* s, double* d) { inv4(s, d); }
void ownsDCTFwdLen8_32f(const float* s, float* d) { fwd8(s, d); }
void ownsDCTInvLen8_32f(const float* s, float* d) { inv8(s, d); }
void ownsDCTFwdLen8_64f(const double* s, double* d) { fwd8(s, d); }
void ownsDCTInvLen8_64f(const double* s, double* d) { inv8(s, d); }

// Indexed by length minus one. The null slots are lengths 3, 5, 6 and 7, which dct_run turns away
// before the call. One sample is its own orthonormal DCT, so both directions share the length 1
// entry.
const DCTFixed32f ownsDCTFwdLenTab_32f[8] = {ownsDFTFwdLen1_RToPerm_32f, ownsDCTFwdLen2_32f, nullptr,
                                             ownsDCTFwdLen4_32f, nullptr, nullptr, nullptr,
                                             ownsDCTFwdLen8_32f};
const DCTFixed32f ownsDCTInvLenTab_32f[8] = {ownsDFTFwdLen1_RToPerm_32f, ownsDCTInvLen2_32f, nullptr,
                                             ownsDCTInvLen4_32f, nullptr, nullptr, nullptr,
                                             ownsDCTInvLen8_32f};
const DCTFixed64f ownsDCTFwdLenTab_64f[8] = {ownsDFTFwdLen1_RToPerm_64f, ownsDCTFwdLen2_64f, nullptr,
                                             ownsDCTFwdLen4_64f, nullptr, nullptr, nullptr,
                                             ownsDCTFwdLen8_64f};
const DCTFixed64f ownsDCTInvLenTab_64f[8] = {ownsDFTFwdLen1_RToPerm_64f, ownsDCTInvLen2_64f, nullptr,
                                             ownsDCTInvLen4_64f, nullptr, nullptr, nullptr,
                                             ownsDCTInvLen8_64f};

}  // namespace qrxs
