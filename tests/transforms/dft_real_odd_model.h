// Test-side models of the odd-length real DFT: long-double reference transforms, the tables a
// plan holds (twiddles, generic-radix tables) computed here in long double, correctly rounded
// radix constants from MPFR, and scalar models of the kernels that follow the kernels' order of
// operations literally (sums in increasing harmonic order, index m·n mod r taken directly).
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace dft_real_odd_test {

using LD = long double;
const LD kPi = 3.141592653589793238462643383279502884L;

// ---- Reference transforms in long double ------------------------------------------------------
// cos and sin of 2πm/n, m = 0 .. n-1.
inline void unit_roots(std::size_t n, std::vector<LD>& c, std::vector<LD>& s) {
    c.resize(n);
    s.resize(n);
    for (std::size_t m = 0; m < n; ++m) {
        c[m] = cosl(2 * kPi * LD(m) / LD(n));
        s[m] = sinl(2 * kPi * LD(m) / LD(n));
    }
}
// Half spectrum in Perm order of the real sequence x (odd length).
template <class T>
std::vector<LD> ref_forward(const std::vector<T>& x) {
    const std::size_t n = x.size();
    std::vector<LD> y(n), c, s;
    unit_roots(n, c, s);
    for (std::size_t k = 0; 2 * k < n; ++k) {
        LD re = 0, im = 0;
        std::size_t m = 0;  // k·t mod n
        for (std::size_t t = 0; t < n; ++t) {
            re += LD(x[t]) * c[m];
            im -= LD(x[t]) * s[m];
            m += k;
            if (m >= n) m -= n;
        }
        if (k == 0) {
            y[0] = re;
        } else {
            y[2 * k - 1] = re;
            y[2 * k] = im;
        }
    }
    return y;
}
// Unscaled inverse of a Perm-ordered half spectrum of odd length.
template <class T>
std::vector<LD> ref_inverse(const std::vector<T>& y) {
    const std::size_t n = y.size();
    std::vector<LD> x(n), c, s;
    unit_roots(n, c, s);
    for (std::size_t t = 0; t < n; ++t) {
        LD v = 0;
        std::size_t m = t;  // k·t mod n
        for (std::size_t k = 1; 2 * k < n; ++k) {
            v += LD(y[2 * k - 1]) * c[m] - LD(y[2 * k]) * s[m];
            m += t;
            if (m >= n) m -= n;
        }
        x[t] = LD(y[0]) + 2 * v;
    }
    return x;
}

// Largest |got - want| over the largest |want| (1 when want is all zero).
template <class T>
double rel_error(const std::vector<T>& got, const std::vector<LD>& want) {
    LD err = 0, mag = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        err = std::fmax(err, fabsl(LD(got[i]) - want[i]));
        mag = std::fmax(mag, fabsl(want[i]));
    }
    return double(err / (mag > 0 ? mag : 1));
}

template <class T>
std::vector<T> random_vector(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<T> v(n);
    for (auto& e : v) e = T(d(gen));
    return v;
}
template <class T>
std::vector<T> rounded(const std::vector<LD>& v) {
    return std::vector<T>(v.begin(), v.end());
}

// ---- Plan tables ------------------------------------------------------------------------------
// Generic-radix table: r pairs (cos 2πk/r, -sin 2πk/r).
template <class T>
std::vector<T> generic_table(int r) {
    std::vector<T> g(2 * r);
    for (int k = 0; k < r; ++k) {
        g[2 * k] = T(cosl(2 * kPi * k / r));
        g[2 * k + 1] = T(-sinl(2 * kPi * k / r));
    }
    g[1] = T(0);
    return g;
}
// Twiddle array of a pass of radix r and count c: (cos θ, -sin θ), θ = 2π·q·m/(r·c); r-1 pairs
// per column (q = 1 .. r-1) or, in the generic layout, r pairs (q = 0 .. r-1).
template <class T>
std::vector<T> twiddles(int r, int c, bool generic) {
    const int rows = generic ? r : r - 1, q0 = generic ? 0 : 1;
    std::vector<T> w(2 * std::size_t(rows) * c);
    for (int m = 0; m < c; ++m)
        for (int q = q0; q < r; ++q) {
            const LD th = 2 * kPi * LD((long(q) * m) % (long(r) * c)) / LD(long(r) * c);
            const std::size_t i = 2 * (std::size_t(m) * rows + (q - q0));
            w[i] = T(cosl(th));
            w[i + 1] = T(-sinl(th));
        }
    return w;
}

template <class T>
T rounded_mpfr(mpfr_srcptr v) {
    if constexpr (sizeof(T) == 4) return mpfr_get_flt(v, MPFR_RNDN);
    else return mpfr_get_d(v, MPFR_RNDN);
}

// The radix constants correctly rounded to T, as (cos, -sin) pairs k = 0 .. r-1: the table the
// fixed-radix kernels must hold.
template <class T>
std::vector<T> exact_constants(int r) {
    mpfr_t pi, th, v;
    mpfr_inits2(256, pi, th, v, (mpfr_ptr) nullptr);
    mpfr_const_pi(pi, MPFR_RNDN);
    std::vector<T> out(2 * r);
    for (int k = 0; k < r; ++k) {
        mpfr_mul_ui(th, pi, 2 * k, MPFR_RNDN);
        mpfr_div_ui(th, th, r, MPFR_RNDN);
        mpfr_cos(v, th, MPFR_RNDN);
        out[2 * k] = rounded_mpfr<T>(v);
        mpfr_sin(v, th, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        out[2 * k + 1] = rounded_mpfr<T>(v);
    }
    out[1] = T(0);
    mpfr_clears(pi, th, v, (mpfr_ptr) nullptr);
    return out;
}

// ---- Kernel models ----------------------------------------------------------------------------
// tab holds the r (cos, -sin) pairs of the radix. Pointers are element indexes into vectors.

// Real forward r-point butterfly of x[q·st] into y0, (re[m], im[m]).
template <class T>
void model_fwd_butterfly(const T* x, std::ptrdiff_t st, int r, const std::vector<T>& tab, T* y0,
                         std::vector<T>& re, std::vector<T>& im) {
    const int h = (r + 1) / 2;
    std::vector<T> s(h), d(h);
    T sum = x[0];
    for (int q = 1; q < h; ++q) {
        s[q] = x[q * st] + x[(r - q) * st];
        d[q] = x[q * st] - x[(r - q) * st];
        sum = sum + s[q];
    }
    *y0 = sum;
    re.assign(h, T(0));
    im.assign(h, T(0));
    for (int m = 1; m < h; ++m) {
        T u = x[0], v = 0;
        for (int q = 1; q < h; ++q) {
            const int k = q * m % r;
            u = std::fma(tab[2 * k], s[q], u);
            v = std::fma(tab[2 * k + 1], d[q], v);
        }
        re[m] = u;
        im[m] = v;
    }
}

template <class T>
std::vector<T> model_fwd_first(const std::vector<T>& src, int stride, int count, int entries,
                               const std::vector<uint32_t>& perm, int r,
                               const std::vector<T>& tab) {
    std::vector<T> out(std::size_t(entries) * count * r);
    std::vector<T> re, im;
    for (int e = 0; e < entries; ++e)
        for (int j = 0; j < count; ++j) {
            T* y = &out[(std::size_t(e) * count + j) * r];
            model_fwd_butterfly(&src[perm[e] + std::size_t(j) * stride],
                                std::ptrdiff_t(count) * stride, r, tab, y, re, im);
            for (int m = 1; 2 * m < r; ++m) {
                y[2 * m - 1] = re[m];
                y[2 * m] = im[m];
            }
        }
    return out;
}

// tw in the fixed layout (generic = false) or the generic layout.
template <class T>
std::vector<T> model_fwd_twiddled(const std::vector<T>& in, int r, int c, int blocks,
                                  const std::vector<T>& tab, const std::vector<T>& tw,
                                  bool generic) {
    const int h = (r + 1) / 2, rows = generic ? r : r - 1, q0 = generic ? 0 : 1;
    std::vector<T> out(in.size());
    std::vector<T> re, im;
    for (int g = 0; g < blocks; ++g) {
        const T* a = &in[std::size_t(g) * r * c];
        T* y = &out[std::size_t(g) * r * c];
        model_fwd_butterfly(a, c, r, tab, y, re, im);
        for (int j = 1; j < h; ++j) {
            y[2 * j * c - 1] = re[j];
            y[2 * j * c] = im[j];
        }
        for (int m = 1; 2 * m < c; ++m) {
            std::vector<T> br(r), bi(r);
            for (int q = 1; q < r; ++q) {
                const T ar = a[q * c + 2 * m - 1], ai = a[q * c + 2 * m];
                const std::size_t ti = 2 * (std::size_t(m) * rows + q - q0);
                br[q] = std::fma(ar, tw[ti], -(ai * tw[ti + 1]));
                bi[q] = std::fma(ai, tw[ti], ar * tw[ti + 1]);
            }
            std::vector<T> pr(h), pi(h), mr(h), mi(h);
            T yr = a[2 * m - 1], yi = a[2 * m];
            for (int q = 1; q < h; ++q) {
                pr[q] = br[q] + br[r - q];
                pi[q] = bi[q] + bi[r - q];
                mr[q] = br[q] - br[r - q];
                mi[q] = bi[q] - bi[r - q];
                yr = yr + pr[q];
                yi = yi + pi[q];
            }
            y[2 * m - 1] = yr;
            y[2 * m] = yi;
            for (int j = 1; j < h; ++j) {
                T u = a[2 * m - 1], v = a[2 * m], w = 0, z = 0;
                for (int q = 1; q < h; ++q) {
                    const int k = q * j % r;
                    u = std::fma(tab[2 * k], pr[q], u);
                    v = std::fma(tab[2 * k], pi[q], v);
                    w = std::fma(tab[2 * k + 1], mi[q], w);
                    z = std::fma(tab[2 * k + 1], mr[q], z);
                }
                const int hi = j * c + m, lo = j * c - m;
                y[2 * hi - 1] = u - w;
                y[2 * hi] = v + z;
                y[2 * lo - 1] = u + w;
                y[2 * lo] = z - v;
            }
        }
    }
    return out;
}

// Real inverse r-point butterfly of the harmonics at y[0], y[2m·hs - 1], y[2m·hs]; sample t to
// x[t].
template <class T>
void model_inv_butterfly(const T* y, std::ptrdiff_t hs, int r, const std::vector<T>& tab, T* x) {
    const int h = (r - 1) / 2;
    std::vector<T> tr(h + 1), ti(h + 1);
    T a = y[0];
    for (int m = 1; m <= h; ++m) {
        tr[m] = 2 * y[2 * m * hs - 1];
        ti[m] = 2 * y[2 * m * hs];
        a = a + tr[m];
    }
    x[0] = a;
    for (int n = 1; n <= h; ++n) {
        T an = y[0], bn = 0;
        for (int m = 1; m <= h; ++m) {
            const int k = m * n % r;
            an = std::fma(tr[m], tab[2 * k], an);
            bn = std::fma(ti[m], -tab[2 * k + 1], bn);
        }
        x[n] = an - bn;
        x[r - n] = an + bn;
    }
}

template <class T>
std::vector<T> model_inv_twiddled(const std::vector<T>& in, int r, int c, int blocks,
                                  const std::vector<T>& tab, const std::vector<T>& tw,
                                  bool generic) {
    const int h = (r - 1) / 2, rows = generic ? r : r - 1, q0 = generic ? 0 : 1;
    std::vector<T> out(in.size());
    std::vector<T> x(r);
    for (int b = 0; b < blocks; ++b) {
        const T* z = &in[std::size_t(b) * r * c];
        T* o = &out[std::size_t(b) * r * c];
        model_inv_butterfly(z, c, r, tab, x.data());
        for (int n = 0; n < r; ++n) o[n * c] = x[n];
        for (int j = 1; 2 * j < c; ++j) {
            std::vector<T> pr(h + 1), pi(h + 1), qr(h + 1), qi(h + 1);
            T r0r = z[2 * j - 1], r0i = z[2 * j];
            for (int m = 1; m <= h; ++m) {
                const T hr = z[2 * (m * c + j) - 1], hi = z[2 * (m * c + j)];
                const T lr = z[2 * (m * c - j) - 1], li = z[2 * (m * c - j)];
                pr[m] = hr + lr;
                pi[m] = hi - li;
                qr[m] = hr - lr;
                qi[m] = hi + li;
                r0r = r0r + pr[m];
                r0i = r0i + pi[m];
            }
            o[2 * j - 1] = r0r;
            o[2 * j] = r0i;
            auto put = [&](int n, T a, T bb) {
                const std::size_t ti = 2 * (std::size_t(j) * rows + n - q0);
                o[n * c + 2 * j - 1] = std::fma(a, tw[ti], bb * tw[ti + 1]);
                o[n * c + 2 * j] = std::fma(bb, tw[ti], -(a * tw[ti + 1]));
            };
            for (int n = 1; n <= h; ++n) {
                T vr = z[2 * j - 1], vi = z[2 * j], wr = 0, wi = 0;
                for (int m = 1; m <= h; ++m) {
                    const int k = m * n % r;
                    const T cs = tab[2 * k], sn = -tab[2 * k + 1];
                    vr = std::fma(cs, pr[m], vr);
                    vi = std::fma(cs, pi[m], vi);
                    wr = std::fma(sn, -qi[m], wr);
                    wi = std::fma(sn, qr[m], wi);
                }
                put(n, vr + wr, vi + wi);
                put(r - n, vr - wr, vi - wi);
            }
        }
    }
    return out;
}

// Last pass into an output of out_size elements that starts filled with fill.
template <class T>
std::vector<T> model_inv_last(const std::vector<T>& in, int stride, int count, int entries,
                              const std::vector<uint32_t>& perm, int r, const std::vector<T>& tab,
                              std::size_t out_size, T fill) {
    std::vector<T> out(out_size, fill), x(r);
    for (int e = 0; e < entries; ++e)
        for (int i = 0; i < count; ++i) {
            model_inv_butterfly(&in[(std::size_t(e) * count + i) * r], 1, r, tab, x.data());
            for (int t = 0; t < r; ++t)
                out[perm[e] + std::size_t(stride) * (i + std::size_t(count) * t)] = x[t];
        }
    return out;
}

}  // namespace dft_real_odd_test
