// The generic-radix passes and the complex direct kernels against a scalar model of their
// arithmetic, bit for bit: the twiddle products, the pair sums and differences, and the fixed
// order of the cosine and sine sums of each layout and precision.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "transforms/dft/dft.h"

namespace {

// Rounding depends on the order in which the terms of A_k and B_k are added, so the model has to
// add them just as the kernel does. TwoSums adds the odd-numbered terms to the head and the
// even-numbered ones to a second sum, joins the two, then adds a leftover last term. Ascending
// adds terms 1 to P to the head one by one. HeadLast sums the terms from zero and adds the head at
// the end.
enum class Order { TwoSums, Ascending, HeadLast };

template <class T>
struct Cx {
    T re, im;
};

// The p-point butterfly as the scalar sequence: y_0 is never multiplied; S_j = y_j + y_(p-j),
// D_j = y_j - y_(p-j); A_k = y_0 + Σ c·S_j and B_k = Σ s·D_j (c, s the table's pair for the
// angle jk mod p), forward X_k = A + iB, X_(p-k) = A - iB, the inverse exchanged.
template <class T>
std::vector<Cx<T>> model(const std::vector<Cx<T>>& y, const T* tab, Order order, bool inv) {
    // p must be odd, so that points 1 to p-1 fall into P pairs (j, p-j); p = 17 gives P = 8. S and
    // D have P+1 entries so that j indexes them directly, and entry 0 stays unused.
    const int p = int(y.size()), P = (p - 1) / 2;
    std::vector<Cx<T>> S(P + 1), D(P + 1), X(p);
    for (int j = 1; j <= P; ++j) {
        S[j] = {y[j].re + y[p - j].re, y[j].im + y[p - j].im};
        D[j] = {y[j].re - y[p - j].re, y[j].im - y[p - j].im};
    }
    X[0] = y[0];
    // X_0 takes the pair sums in ascending order whatever the order argument says; that argument
    // governs only the sums for k >= 1.
    for (int j = 1; j <= P; ++j) X[0] = {X[0].re + S[j].re, X[0].im + S[j].im};
    for (int k = 1; k <= P; ++k) {
        // The head, start, is y_0 for the cosine sums and zero for the sine sums.
        auto sum = [&](T start, auto term, Order o) {
            if (o == Order::TwoSums) {
                T a = start, b = 0;
                int j = 1;
                // With P = 9 the loop takes terms 1 to 8 and leaves j at 9, so term 9 is added
                // after the two sums are joined. With P = 8 it also ends at j = 9, which is past
                // P, and nothing is left over.
                for (; j + 1 <= P; j += 2) a += term(j), b += term(j + 1);
                if (P >= 2) a += b;
                if (j == P) a += term(P);
                return a;
            }
            T a = o == Order::HeadLast ? T(0) : start;
            for (int j = 1; j <= P; ++j) a += term(j);
            return o == Order::HeadLast ? a + start : a;
        };
        // Reducing jk mod p keeps the index inside the p pairs: p = 17, j = 5, k = 7 gives 35 mod
        // 17 = 1, so the cosine is element 2 and the sine element 3.
        auto c = [&](int j) { return tab[2 * (j * k % p)]; };
        auto s = [&](int j) { return tab[2 * (j * k % p) + 1]; };
        // The sine sums have no y_0 to hold back, so HeadLast becomes plain ascending for them.
        const Order bo = order == Order::HeadLast ? Order::Ascending : order;
        const T Ar = sum(y[0].re, [&](int j) { return c(j) * S[j].re; }, order);
        const T Ai = sum(y[0].im, [&](int j) { return c(j) * S[j].im; }, order);
        const T Br = sum(T(0), [&](int j) { return s(j) * D[j].re; }, bo);
        const T Bi = sum(T(0), [&](int j) { return s(j) * D[j].im; }, bo);
        // Multiplying B by i turns (Br, Bi) into (-Bi, Br), which is why Bi enters the real parts
        // and Br the imaginary ones.
        const Cx<T> plus{Ar - Bi, Ai + Br}, minus{Ar + Bi, Ai - Br};
        X[k] = inv ? minus : plus;
        X[p - k] = inv ? plus : minus;
    }
    return X;
}

// The inverse multiplies by the conjugate of (wr, wi), so both directions read the same twiddle
// values.
template <class T>
Cx<T> twiddle(Cx<T> v, T wr, T wi, bool inv) {
    return inv ? Cx<T>{v.re * wr + v.im * wi, v.im * wr - v.re * wi}
               : Cx<T>{v.re * wr - v.im * wi, v.im * wr + v.re * wi};
}

// Builds the p-point table with the library's own routines and returns it as elements of T. For p
// = 17 in float its 272 bytes become 68 elements: 34 for the pairs, and 34 that are index bits
// rather than numbers. The model reads only the pairs, while the kernels are handed the whole
// table.
template <class T>
std::vector<T> table_of(int p) {
    std::vector<uint8_t> mem(24 * p + 64), tw(16 * p + 64);
    const uint8_t* end;
    if constexpr (sizeof(T) == 4) end = qrxs::ownsDFTDirectTable_32f(p, qrxs::ownsDFTTwiddles_32f(p, tw.data()) - 2 * p, p, mem.data());
    else end = qrxs::ownsDFTDirectTable_64f(p, qrxs::ownsDFTTwiddles_64f(p, tw.data()) - 2 * p, p, mem.data());
    // The table's bytes: p pairs, then 2p 32-bit indices.
    const std::size_t bytes = (sizeof(T) == 4 ? 16 : 24) * std::size_t(p);
    // The copy is located by counting back from the returned end, so the table need not begin at
    // the first byte of mem.
    std::vector<T> t(bytes / sizeof(T));
    std::memcpy(t.data(), end - bytes, bytes);
    return t;
}

// The generic twiddled pass and the generic last pass on one block, for counts in the blocked
// and in the interleaved layout, both directions.
template <class T>
void check_generic_passes() {
    using C = std::conditional_t<sizeof(T) == 4, qrxs32fc, qrxs64fc>;
    // Points per block in the blocked layout, where G real parts are followed by their G imaginary
    // parts.
    constexpr int G = sizeof(T) == 4 ? 4 : 2;
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-1, 1);
    // P is 8, 9 and 11 here, so the sums run with both an even and an odd number of terms.
    for (int p : {17, 19, 23})
        for (int c : {1, 2, 3, 4, 6, 8})
            for (bool inv : {false, true}) {
                // The layout follows from the count and the precision: float is blocked for c = 4
                // and 8, double for c = 2, 4, 6 and 8.
                const bool blocked = c % G == 0;
                const Order order = blocked ? (sizeof(T) == 4 ? Order::Ascending : Order::HeadLast)
                                            : (sizeof(T) == 4 ? Order::TwoSums : Order::Ascending);
                std::vector<T> tab = table_of<T>(p);
                // The twiddles are random numbers, not roots of unity. Only the arithmetic is
                // compared, and random factors expose a product that is left out or takes the
                // wrong entry.
                std::vector<T> in(2 * p * c), tw(2 * p * c), out(2 * p * c), same, re(p * c), im(p * c);
                for (auto& v : in) v = T(u(gen));
                for (auto& v : tw) v = T(u(gen));
                // Element of the real part of point q; the imaginary part lies ims further on.
                // With G = 4, point 6 is in block 1, lane 2: real part at 8 + 2 = 10, imaginary
                // part at 14. Interleaved, it is at 12 and 13.
                auto at = [&](int q) { return blocked ? 2 * G * (q / G) + q % G : 2 * q; };
                const int ims = blocked ? G : 1;
                std::vector<T> scratch(16 * p);
                // This copy is transformed with source and destination the same, while in stays
                // unchanged for the last pass and the model.
                same = in;
                const auto* t8 = reinterpret_cast<const uint8_t*>(tab.data());
                if constexpr (sizeof(T) == 4) {
                    auto fn = inv ? qrxs::ownsDFTInvRadixAnyTwiddled_32fc : qrxs::ownsDFTFwdRadixAnyTwiddled_32fc;
                    fn(reinterpret_cast<const C*>(in.data()), reinterpret_cast<C*>(out.data()), p, c, t8, tw.data(), scratch.data());
                    fn(reinterpret_cast<const C*>(same.data()), reinterpret_cast<C*>(same.data()), p, c, t8, tw.data(), scratch.data());
                    (inv ? qrxs::ownsDFTInvRadixAnyLast_C_32f : qrxs::ownsDFTFwdRadixAnyLast_C_32f)(
                        reinterpret_cast<const C*>(in.data()), re.data(), im.data(), p, c, t8, tw.data(), scratch.data());
                } else {
                    auto fn = inv ? qrxs::ownsDFTInvRadixAnyTwiddled_64fc : qrxs::ownsDFTFwdRadixAnyTwiddled_64fc;
                    fn(reinterpret_cast<const C*>(in.data()), reinterpret_cast<C*>(out.data()), p, c, t8, tw.data(), scratch.data());
                    fn(reinterpret_cast<const C*>(same.data()), reinterpret_cast<C*>(same.data()), p, c, t8, tw.data(), scratch.data());
                    (inv ? qrxs::ownsDFTInvRadixAnyLast_C_64f : qrxs::ownsDFTFwdRadixAnyLast_C_64f)(
                        reinterpret_cast<const C*>(in.data()), re.data(), im.data(), p, c, t8, tw.data(), scratch.data());
                }
                EXPECT_EQ(out, same) << "in place, p " << p << " c " << c;
                // Column m is one butterfly: its input j is point j*c + m and its output k is
                // point k*c + m.
                for (int m = 0; m < c; ++m) {
                    std::vector<Cx<T>> y(p);
                    for (int j = 0; j < p; ++j) {
                        const int q = j * c + m;
                        const Cx<T> v{in[at(q)], in[at(q) + ims]};
                        // Row 0 has no twiddle in either layout. The interleaved layout also
                        // leaves column 0 unmultiplied, whereas the blocked one multiplies it like
                        // the other columns.
                        if (j == 0 || (!blocked && m == 0)) {
                            y[j] = v;
                        } else if (blocked) {
                            // Blocked twiddles run by group of G columns, then by j, then by lane.
                            // With G = 4, p = 17, m = 5, j = 2 the real part is at 8 * (17 + 2) +
                            // 1 = 153 and the imaginary part at 157.
                            const int e = 2 * G * ((m / G) * p + j) + m % G;
                            y[j] = twiddle(v, tw[e], tw[e + G], inv);
                        } else {
                            // Interleaved twiddles take p pairs per column: p = 17, m = 2, j = 3
                            // reads elements 74 and 75.
                            y[j] = twiddle(v, tw[2 * (m * p + j)], tw[2 * (m * p + j) + 1], inv);
                        }
                    }
                    const auto X = model(y, tab.data(), order, inv);
                    // The twiddled pass keeps the input's layout, so at() finds its results, while
                    // the last pass writes plain arrays indexed by q.
                    for (int k = 0; k < p; ++k) {
                        const int q = k * c + m;
                        ASSERT_EQ(out[at(q)], X[k].re) << "p " << p << " c " << c << " inv " << inv << " k " << k << " m " << m;
                        ASSERT_EQ(out[at(q) + ims], X[k].im);
                        ASSERT_EQ(re[q], X[k].re);
                        ASSERT_EQ(im[q], X[k].im);
                    }
                }
            }
}

TEST(DFTGeneric, PassesFollowTheScalarSequence) {
    check_generic_passes<float>();
    check_generic_passes<double>();
}

// The generic first pass (interleaved and split sources, n transforms at a stride) and the
// complex direct kernels, against the same model.
template <class T>
void check_first_and_direct() {
    using C = std::conditional_t<sizeof(T) == 4, qrxs32fc, qrxs64fc>;
    // The results here are interleaved, so only the two interleaved orders occur.
    const Order order = sizeof(T) == 4 ? Order::TwoSums : Order::Ascending;
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int p : {17, 29, 47})
        for (bool inv : {false, true}) {
            const std::vector<T> tab = table_of<T>(p);
            const auto* t8 = reinterpret_cast<const uint8_t*>(tab.data());
            // With a stride of 2 the n transforms use only even-numbered points; the odd ones hold
            // other random values, so a wrong step changes the result.
            const int n = 3, stride = 2, len = p * n * stride;
            std::vector<T> src(2 * len), sr(len), si(len), w1(2 * p * n), w2(2 * p * n), scratch(16 * p);
            for (int i = 0; i < len; ++i) sr[i] = src[2 * i] = T(u(gen)), si[i] = src[2 * i + 1] = T(u(gen));
            if constexpr (sizeof(T) == 4) {
                (inv ? qrxs::ownsDFTInvRadixAnyFirst_32fc : qrxs::ownsDFTFwdRadixAnyFirst_32fc)(
                    reinterpret_cast<const C*>(src.data()), stride, reinterpret_cast<C*>(w1.data()), p, n, t8, scratch.data());
                (inv ? qrxs::ownsDFTInvRadixAnyFirst_C_32f : qrxs::ownsDFTFwdRadixAnyFirst_C_32f)(
                    sr.data(), si.data(), stride, reinterpret_cast<C*>(w2.data()), p, n, t8, scratch.data());
            } else {
                (inv ? qrxs::ownsDFTInvRadixAnyFirst_64fc : qrxs::ownsDFTFwdRadixAnyFirst_64fc)(
                    reinterpret_cast<const C*>(src.data()), stride, reinterpret_cast<C*>(w1.data()), p, n, t8, scratch.data());
                (inv ? qrxs::ownsDFTInvRadixAnyFirst_C_64f : qrxs::ownsDFTFwdRadixAnyFirst_C_64f)(
                    sr.data(), si.data(), stride, reinterpret_cast<C*>(w2.data()), p, n, t8, scratch.data());
            }
            // Once both sources are known to give equal results, comparing w1 with the model
            // covers the split source too.
            EXPECT_EQ(w1, w2);
            for (int t = 0; t < n; ++t) {
                std::vector<Cx<T>> y(p);
                for (int j = 0; j < p; ++j) {
                    // Transforms start stride points apart and each steps by n * stride: t = 1, j
                    // = 2 is point 2 + 12 = 14, elements 28 and 29.
                    const int e = t * stride + j * n * stride;
                    y[j] = {src[2 * e], src[2 * e + 1]};
                }
                const auto X = model(y, tab.data(), order, inv);
                // Transform t fills p consecutive output points starting at t * p.
                for (int k = 0; k < p; ++k) {
                    ASSERT_EQ(w1[2 * (t * p + k)], X[k].re) << "first p " << p << " t " << t << " k " << k;
                    ASSERT_EQ(w1[2 * (t * p + k) + 1], X[k].im);
                }
            }
            // Direct kernel on the first p points: the same butterfly without twiddles.
            std::vector<T> d(2 * p), buf(8 * p);
            std::vector<Cx<T>> y(p);
            for (int j = 0; j < p; ++j) y[j] = {src[2 * j], src[2 * j + 1]};
            auto* b8 = reinterpret_cast<uint8_t*>(buf.data());
            // The direction is an argument here, 1 for forward and -1 for inverse, instead of a
            // separate function for each.
            if constexpr (sizeof(T) == 4)
                qrxs::ownsDFTDirect_32fc(reinterpret_cast<const C*>(src.data()), reinterpret_cast<C*>(d.data()), p, inv ? -1 : 1, t8, b8);
            else
                qrxs::ownsDFTDirect_64fc(reinterpret_cast<const C*>(src.data()), reinterpret_cast<C*>(d.data()), p, inv ? -1 : 1, t8, b8);
            const auto X = model(y, tab.data(), order, inv);
            for (int k = 0; k < p; ++k) {
                ASSERT_EQ(d[2 * k], X[k].re) << "direct p " << p << " k " << k;
                ASSERT_EQ(d[2 * k + 1], X[k].im);
            }
        }
}

TEST(DFTGeneric, FirstPassAndDirectKernelFollowTheScalarSequence) {
    check_first_and_direct<float>();
    check_first_and_direct<double>();
}

}  // namespace
