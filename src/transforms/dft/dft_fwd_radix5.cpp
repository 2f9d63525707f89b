// Radix-5 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"

// Vector types are template arguments here; their alignment attributes are irrelevant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs {
namespace dftfwd {
namespace {

template <class T> struct K5;
template <> struct K5<float> {
    static constexpr float c1 = f32(0x3E9E377Au), c2 = f32(0xBF4F1BBDu);  // cos(2π/5), cos(4π/5)
    static constexpr float s1 = f32(0x3F737871u), s2 = f32(0x3F167918u);  // sin(2π/5), sin(4π/5)
};
// c2 and s2 are one unit in the last place away from the nearest doubles; they are used as stored.
template <> struct K5<double> {
    static constexpr double c1 = f64(0x3FD3C6EF372FE950ull), c2 = f64(0xBFE9E3779B97F4A7ull);
    static constexpr double s1 = f64(0x3FEE6F0E134454FFull), s2 = f64(0x3FE2CF2304755A5Full);
};


struct Bf5 {
    static constexpr int R = 5;
    template <class V> [[gnu::always_inline]] static inline void run(const CV<V>* a, CV<V>* y) {
        using K = K5<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const CV<V> g1 = cadd(a[1], a[4]), g2 = cadd(a[2], a[3]);
        const CV<V> d1 = csub(a[1], a[4]), d2 = csub(a[2], a[3]);
        y[0] = cadd(a[0], cadd(g1, g2));
        // Cosine sums from a0, the σ2 term first.
        const CV<V> r1{fma(c1, g1.re, fma(c2, g2.re, a[0].re)), fma(c1, g1.im, fma(c2, g2.im, a[0].im))};
        const CV<V> r2{fma(c2, g1.re, fma(c1, g2.re, a[0].re)), fma(c2, g1.im, fma(c1, g2.im, a[0].im))};
        // Sine sums: I1 = -i·(s1·δ1 + s2·δ2), I2 = -i·(s2·δ1 - s1·δ2), the δ2 product rounded first.
        const V i1re = fma(s1, d1.im, mul(s2, d2.im)), u1 = fma(s1, d1.re, mul(s2, d2.re));
        const V i2re = fms(s2, d1.im, mul(s1, d2.im)), u2 = fms(s2, d1.re, mul(s1, d2.re));
        y[1] = {add(r1.re, i1re), sub(r1.im, u1)};
        y[4] = {sub(r1.re, i1re), add(r1.im, u1)};
        y[2] = {add(r2.re, i2re), sub(r2.im, u2)};
        y[3] = {sub(r2.re, i2re), add(r2.im, u2)};
    }
    // The same on interleaved pairs: the sine sums of both components at once, (u, i) then
    // swapped to (i, u).
    template <class F, class V> [[gnu::always_inline]] static inline void run_il(const V* a, V* y) {
        using K = K5<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const V g1 = add(a[1], a[4]), g2 = add(a[2], a[3]);
        const V d1 = sub(a[1], a[4]), d2 = sub(a[2], a[3]);
        y[0] = add(a[0], add(g1, g2));
        const V r1 = fma(c1, g1, fma(c2, g2, a[0]));
        const V r2 = fma(c2, g1, fma(c1, g2, a[0]));
        const V i1 = F::swap(fma(s1, d1, mul(s2, d2)));
        const V i2 = F::swap(fms(s2, d1, mul(s1, d2)));
        y[1] = add_swapped_mi<F>(r1, i1);
        y[4] = sub_swapped_mi<F>(r1, i1);
        y[2] = add_swapped_mi<F>(r2, i2);
        y[3] = sub_swapped_mi<F>(r2, i2);
    }
    // run_il<HsForm> with its outputs as interleaved pairs. The cosine sums and the sine sums
    // are brought to interleaved pairs before they are combined, the exchange of the sine sums'
    // halves folded into that one permutation: five lane permutations in place of seven.
    template <class V> [[gnu::always_inline]] static inline void run_hs_to_il(const V* a, V* y) {
        using K = K5<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const V g1 = add(a[1], a[4]), g2 = add(a[2], a[3]);
        const V d1 = sub(a[1], a[4]), d2 = sub(a[2], a[3]);
        y[0] = hs_to_inter(add(a[0], add(g1, g2)));
        const V r1 = hs_to_inter(fma(c1, g1, fma(c2, g2, a[0])));
        const V r2 = hs_to_inter(fma(c2, g1, fma(c1, g2, a[0])));
        const V i1 = hs_swap_to_inter(fma(s1, d1, mul(s2, d2)));
        const V i2 = hs_swap_to_inter(fms(s2, d1, mul(s1, d2)));
        y[1] = add_swapped_mi<IlForm>(r1, i1);
        y[4] = sub_swapped_mi<IlForm>(r1, i1);
        y[2] = add_swapped_mi<IlForm>(r2, i2);
        y[3] = sub_swapped_mi<IlForm>(r2, i2);
    }
};

// ---- half-split passes ----------------------------------------------------------------
// The Block-layout passes walk a block with running pointers: a step advances the data by one
// layout group and the twiddles by the four rows of that group, so the loop carries no index
// arithmetic. Each step computes exactly what form_step computes.
template <class T> struct Hs5 {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    static constexpr int H = sizeof(T) == 4 ? 4 : 2;  // columns of a layout group
    static constexpr int G = 2 * H;                    // elements of a layout group
    static constexpr int TwStep = 4 * G;               // twiddle elements of one step

    // The rows of the group at p (rows rs elements apart), rows 1 to 4 multiplied by the
    // twiddles at q.
    [[gnu::always_inline]] static inline void load_twiddled(const T* p, std::ptrdiff_t rs, const T* q, V* x) {
        x[0] = load_il(p);
#pragma GCC unroll 4
        for (int j = 1; j < 5; ++j) {
            const T* w = q + (j - 1) * G;
            x[j] = twiddle_hs(load_il(p + j * rs), load_both(w), load_both(w + H));
        }
    }
    // One step; store(r, y) puts output row r.
    template <class Store>
    [[gnu::always_inline]] static inline void step(const T* p, std::ptrdiff_t rs, const T* q, Store&& store) {
        V x[5], y[5];
        load_twiddled(p, rs, q, x);
        Bf5::run_il<HsForm, V>(x, y);
#pragma GCC unroll 5
        for (int r = 0; r < 5; ++r) store(r, y[r]);
    }

    // Blocks of c columns, Block layout in and out.
    static void blocks(const T* in, T* out, int c, int nBlocks, const T* tw) {
        const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c), size = 5 * rs;
        for (int b = 0; b < nBlocks; ++b) {
            const T* p = in + b * size;
            T* o = out + b * size;
            const T* q = tw;
            for (const T* e = p + rs; p < e; p += G, o += G, q += TwStep)
                step(p, rs, q, [&](int r, V y) [[gnu::always_inline]] { store_il(o + r * rs, y); });
        }
    }
    // One block to interleaved pairs.
    static void to_inter(const T* in, T* out, int c, const T* tw) {
        const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c);
        const T* q = tw;
        for (const T* p = in, *e = in + rs; p < e; p += G, out += G, q += TwStep) {
            V x[5], y[5];
            load_twiddled(p, rs, q, x);
            Bf5::run_hs_to_il<V>(x, y);
#pragma GCC unroll 5
            for (int r = 0; r < 5; ++r) store_il(out + r * rs, y[r]);
        }
    }
    // One block to split arrays: the low half of an output row to re, the high half to im.
    static void to_split(const T* in, T* re, T* im, int c, const T* tw) {
        const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c);
        const T* q = tw;
        for (const T* p = in, *e = in + rs; p < e; p += G, re += H, im += H, q += TwStep)
            step(p, rs, q, [&](int r, V y) [[gnu::always_inline]] { store_hs_split(re + r * c, im + r * c, y); });
    }
};

}  // namespace

template <> inline void twiddled_blocks_hs<Bf5, float>(const float* in, float* out, int c, int blocks, const float* tw) {
    Hs5<float>::blocks(in, out, c, blocks, tw);
}
template <>
inline void twiddled_blocks_hs<Bf5, double>(const double* in, double* out, int c, int blocks, const double* tw) {
    Hs5<double>::blocks(in, out, c, blocks, tw);
}
template <> inline void twiddled_block_hs_to_inter<Bf5, float>(const float* in, float* out, int c, const float* tw) {
    Hs5<float>::to_inter(in, out, c, tw);
}
template <>
inline void twiddled_block_hs_to_inter<Bf5, double>(const double* in, double* out, int c, const double* tw) {
    Hs5<double>::to_inter(in, out, c, tw);
}
template <> inline void last_pass<Bf5, float>(const float* in, float* re, float* im, int c, const float* tw) {
    if (c < 1) return;
    if (is_block<float>(c)) Hs5<float>::to_split(in, re, im, c, tw);
    else last_block<Bf5, float, L::Interleaved>(in, re, im, c, tw);
}
template <> inline void last_pass<Bf5, double>(const double* in, double* re, double* im, int c, const double* tw) {
    if (c < 1) return;
    if (is_block<double>(c)) Hs5<double>::to_split(in, re, im, c, tw);
    else last_block<Bf5, double, L::Interleaved>(in, re, im, c, tw);
}

}  // namespace dftfwd

QRXS_DFT_FWD_FIRST(5, dftfwd::Bf5)
QRXS_DFT_FWD_PASSES(5, dftfwd::Bf5)

}  // namespace qrxs

#pragma GCC diagnostic pop
