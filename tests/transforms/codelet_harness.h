// Runs the codelets of the transform tables on guarded buffers, against a long-double DFT.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/ulp.h"
#include "transforms/codelets/codelets.h"

namespace qrxs_test {

template <class T>
using Cv = std::vector<std::complex<T>>;

// One complex codelet of a table, run through a uniform interface.
template <class T>
struct ComplexCodelet {
    std::string name;
    int n = 0;
    bool inverse = false;
    bool scaled = false;
    bool split = false;
    std::function<void(const T*, const T*, T*, T*, T)> split_fn;
    std::function<void(const void*, void*, T)> il_fn;
};

// Where the data sits: bytes of slack between the elements and the guard page, and which side
// the guard is on; in place runs the codelet with each destination equal to its source.
struct Placement {
    std::size_t slack = 0;
    Guard guard = Guard::After;
    bool in_place = false;
};

template <class T>
Cv<T> run(const ComplexCodelet<T>& c, const Cv<T>& x, T scale, Placement p = {}) {
    const std::size_t n = x.size();
    Cv<T> y(n);
    if (c.split) {
        Guarded<T> sr(n, p.guard, p.slack), si(n, p.guard, p.slack);
        Guarded<T> dr(n, p.guard, p.slack), di(n, p.guard, p.slack);
        for (std::size_t i = 0; i < n; ++i) {
            sr.set(i, x[i].real());
            si.set(i, x[i].imag());
        }
        T* outr = p.in_place ? sr.data() : dr.data();
        T* outi = p.in_place ? si.data() : di.data();
        c.split_fn(sr.data(), si.data(), outr, outi, scale);
        const Guarded<T>& gr = p.in_place ? sr : dr;
        const Guarded<T>& gi = p.in_place ? si : di;
        for (std::size_t i = 0; i < n; ++i) y[i] = {gr.get(i), gi.get(i)};
        EXPECT_TRUE(sr.slack_intact() && si.slack_intact() && dr.slack_intact() && di.slack_intact())
            << c.name;
    } else {
        Guarded<std::complex<T>> s(n, p.guard, p.slack), d(n, p.guard, p.slack);
        for (std::size_t i = 0; i < n; ++i) s.set(i, x[i]);
        auto* out = p.in_place ? s.data() : d.data();
        c.il_fn(s.data(), out, scale);
        const auto& g = p.in_place ? s : d;
        for (std::size_t i = 0; i < n; ++i) y[i] = g.get(i);
        EXPECT_TRUE(s.slack_intact() && d.slack_intact()) << c.name;
    }
    return y;
}

// The DFT in long double: sign -1 forward, +1 inverse.
template <class T>
std::vector<std::complex<long double>> dft_ref(const Cv<T>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<std::complex<long double>> y(n);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<long double> acc = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const long double a = 2 * pi * static_cast<long double>((j * k) % n) / n;
            acc += std::complex<long double>(x[j].real(), x[j].imag()) *
                   std::complex<long double>(cosl(a), sign * sinl(a));
        }
        y[k] = acc;
    }
    return y;
}

template <class T>
Cv<T> random_cv(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<T> u(-1, 1);
    Cv<T> x(n);
    for (auto& v : x) v = {u(rng), u(rng)};
    return x;
}

template <class T>
bool same_bits(const Cv<T>& a, const Cv<T>& b) {
    if (a.size() != b.size()) return false;
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

template <class T>
Cv<T> conj(Cv<T> x) {
    for (auto& v : x) v = std::conj(v);
    return x;
}

// The complex codelets of every table of one precision: the DFT length tables (N = 1..16) and
// entries 5 and 6 of the FFT order tables (32 and 64 points).
std::vector<ComplexCodelet<float>> complex_codelets_32();
std::vector<ComplexCodelet<double>> complex_codelets_64();

template <class T>
std::vector<ComplexCodelet<T>> complex_codelets();
template <>
inline std::vector<ComplexCodelet<float>> complex_codelets<float>() { return complex_codelets_32(); }
template <>
inline std::vector<ComplexCodelet<double>> complex_codelets<double>() { return complex_codelets_64(); }

// The codelet of the given kind, or nullptr.
template <class T>
const ComplexCodelet<T>* find(const std::vector<ComplexCodelet<T>>& all, int n, bool inverse, bool scaled,
                              bool split) {
    for (const auto& c : all)
        if (c.n == n && c.inverse == inverse && c.scaled == scaled && c.split == split) return &c;
    return nullptr;
}

}  // namespace qrxs_test
