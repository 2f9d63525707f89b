// Mid-order complex FFT: first stages fused with the bit reversal, the radix-4 passes, and the
// eight drivers (direction x interleaved/split x precision).
//
// The transform is radix-4 decimation in time on bit-reversed input. The first stage reads
// column c = rev(r) of the source (values x[c + j*N/R], j < R) and writes its R-point DFT as run
// r of the work area; every later pass combines four runs of span s (holding the sub-transforms
// of phases 0, 2, 1, 3) into one run of 4s. Runs up to one block (16 KB of data) are done pass
// after pass; larger ones quarter by quarter, so all but the combining passes stay in L1.
//
// Lane order: the complex transform's interleaved double-precision drivers at the orders of
// ownsFFTLaneTwiddles_64fc (Lanes = true below) hold every run of four points in the lanes
// (0, 2, 1, 3), and read twiddle blocks in the same order from that static table. The passes work
// lane by lane and do not see it; the first stages place their outputs so at no cost, and the last
// pass then interleaves real and imaginary parts with two in-lane unpacks per quarter and no
// lane-crossing permute. The single-precision complex transform's interleaved drivers of 128 to
// 4096 points (ownsFFTLaneTwiddles_32fc) likewise hold every run of eight in the lanes
// (0, 1, 4, 5, 2, 3, 6, 7): the 8-point stage by pairing other outputs in its transposes, the
// powers of four by the 4-point stage's lane permutes (lanes_quads_32f), which take the place
// of the 16-point pass's; that pass and the last pass then interleave with in-lane shuffles.
// (With the same library layout, 256 points 4-6 % faster forward, 0-4 % inverse, 1024 points
// 7 %, 512 and 2048 points 1-5 %.)
#include <type_traits>

#include "frame/fpenv.h"
#include "transforms/fft/fft_vec.h"

namespace qrxs {

namespace {

// A pointer the compiler must take as it stands in a register: the stores of a step then address
// from it with constant displacements, where it otherwise forms each run's address with its own
// lea from the base and the index. (Split double precision: the 8-point stage of 128 points 3
// instructions fewer a step, the 4-point stage of 1024 points 25 of 123 fewer per two steps;
// 128 points 4-7 % faster, 512 points 2-5 %, 1024 and 2048 points within the noise. Not taken:
// the 256-point stage's four steps from one such pointer, -2.5 to +2 %; from 4096 points, where
// the steps go in the order of their runs, 64f and 64fc 8192 and 32768 points 1-2 % slower.)
template <class P>
QRXS_FFT_INLINE P* reg_ptr(P* p) {
    asm("" : "+r"(p));
    return p;
}

// Index geometry of an R-point first stage on W-lane vectors: bitRev[i] >> stage_shift reverses
// the step index i over the bits of a column index divided by W (the table reverses over
// log2(N) - 1 bits), and the runs of neighbouring lanes lie S = N / (R W) runs apart.
template <int R, int W>
constexpr int stage_shift = (R == 4 ? 2 : R == 8 ? 3 : 4) + (W == 8 ? 3 : 2) - 1;

// 4-point first stage of the double-precision powers of four below the fused stage's sizes, for
// the sources first_stage4_64fc does not take, on vectors O; Src(i) gives the register pair of
// values i .. i + 3. Output: one 4-run per unit.
template <class O, int R, bool Inv, class Src>
void first_stage(const Src src, typename O::T* work, const int32_t* bitRev, int N) {
    static_assert(R == 4 && O::W == 4, "odd orders take first_stage8, single precision first_stage4_32f or first_stage16");
    const int shift = stage_shift<4, 4>;
    const int64_t stride = N / R;
    const int64_t S = N / 16;
    // Beyond 2048 points the steps go in the order of their output runs (r0 = rev(c0 / W) = i, the
    // reversal being its own inverse): the stores then run through each lane's region in order and
    // the loads take whole lines from scattered places, where the other order spreads stores over
    // few cache sets. Up to 2048 points they go in the order of their columns, as in first_stage8
    // (2-3 % faster at 1024 points, 0-3 % at 256; at 4096 the same or slower).
    // base: run r0 of the step, in a register (see reg_ptr).
    const auto step = [&](int64_t c0, typename O::T* const base) __attribute__((always_inline)) {
        Cx<O> x[R], y[R];
        #pragma GCC unroll 4
        for (int j = 0; j < R; ++j) x[j] = src(c0 + j * stride);
        vdft4<O, Inv>(x, y);
        typename O::R re[R], im[R];
        #pragma GCC unroll 4
        for (int k = 0; k < R; ++k) {
            re[k] = y[k].re;
            im[k] = y[k].im;
        }
        transpose4(re);
        transpose4(im);
        #pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) {
            typename O::T* p = base + 8 * (rev_lane<4>(Src::lane(l)) * S);
            O::store(p, re[l]);
            O::store(p + 4, im[l]);
        }
    };
    if (N < 1024) {
        // The steps i, i + N/64, i + N/32 and i + 3N/64 go to the runs r0, r0 + 2, r0 + 1 and
        // r0 + 3: one table read and one set of addresses serve the four (256 points: 7 fewer
        // scalar instructions a step; forward 1-6 % faster on Zen 3, inverse within the noise;
        // at 1024 points, where the loads then take four streams, 1-4 % slower than the two
        // steps below; in first_stage8 at 128 and 512 points four steps measured 2-6 % slower,
        // two the same time).
        // (Measured no faster: each row's pair of columns broadcast to both register halves, so
        // that y0 | y2 and y1 | y3 come from one product by (1, 1, -1, -1) each, exact, and one
        // in-lane unpack makes a run, with no lane-crossing permute: the same time at 256
        // points, 2-4 % slower at 1024; it takes 16 loads a step in place of 12.)
        for (int64_t i = 0; i < stride / 16; ++i) {
            const int64_t r0 = bitRev[i] >> shift;
            step(i * 4, work + 8 * r0);
            step(i * 4 + N / 16, work + 8 * (r0 + 2));
            step(i * 4 + N / 8, work + 8 * (r0 + 1));
            step(i * 4 + 3 * (N / 16), work + 8 * (r0 + 3));
        }
    } else if (N <= 2048) {
        // Two steps per table read, i and i + N/32, to the runs r0 and r0 + 1 (two source streams;
        // 1024 points in place 2-6 % faster, out of place within the noise).
        for (int64_t i = 0; i < stride / 8; ++i) {
            typename O::T* const base = reg_ptr(work + 8 * int64_t(bitRev[i] >> shift));
            step(i * 4, base);
            step(i * 4 + N / 8, base + 8);
        }
    } else {
        for (int64_t i = 0; i < stride / 4; ++i) step(int64_t(bitRev[i] >> shift) * 4, work + 8 * i);
    }
}

// ---- odd orders ------------------------------------------------------------------------------

// One step of the 8-point first stage: the columns c0 .. c0 + W - 1 (lane l holds column
// c0 + Src::lane(l)), their 8-point DFTs, transposed, into the runs r0 + rev_w(lane) * S.
// RegBase: the runs addressed from one pointer in a register (see reg_ptr; up to 2048 points).
template <class O, bool Inv, bool RegBase = false, class Src>
QRXS_FFT_INLINE void stage8_step(const Src& src, typename O::T* work, int64_t c0, int64_t r0, int64_t stride,
                                 int64_t S) {
    using T = typename O::T;
    constexpr int W = O::W;
    Cx<O> x[8], y[8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) x[j] = src(c0 + j * stride);
    vdft8<O, Inv>(x, y);
    typename O::R re[8], im[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        re[k] = y[k].re;
        im[k] = y[k].im;
    }
    T* const base = RegBase ? reg_ptr(work + 16 * r0) : work + 16 * r0;
    if constexpr (W == 8) {
        transpose8(re);
        transpose8(im);
#pragma GCC unroll 8
        for (int l = 0; l < 8; ++l) {
            T* p = base + 16 * (rev_lane<8>(Src::lane(l)) * S);
            O::store(p, re[l]);
            O::store(p + 8, im[l]);
        }
    } else {  // runs of 8 as two units of 4
        transpose4(re);
        transpose4(im);
        transpose4(re + 4);
        transpose4(im + 4);
#pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) {
            T* p = base + 16 * (rev_lane<4>(Src::lane(l)) * S);
            O::store(p, re[l]);
            O::store(p + 4, im[l]);
            O::store(p + 8, re[l + 4]);
            O::store(p + 12, im[l + 4]);
        }
    }
}

// stage8_step for split double-precision sources (W = 4, runs from a register base), with the
// arithmetic of vdft8 in an order that holds fewer values at once: first the 4-point DFTs' p and
// q of the even and odd halves (from x1, x3 and c1, c3), then the real parts of the eight
// outputs from the rest of their sums, transposed and stored, then the imaginary parts likewise.
// Each load feeds one half; the same operations and operands as stage8_step, so the same bits.
// (No spills, against five with stage8_step's order: 136 instructions a step against 142;
// 512 points 3-9 % faster forward, -1 to +5 % inverse, 3-5 % in place, 128 and 2048 points
// -3 to +3 %, over paired runs on a loaded machine; stage8_step kept at 2048 points measured
// -2 to +1 % against this step there; the odd half's P and Q before the even half's p and q,
// the same instructions: -2 to +3 %, not taken.)
// At 512 points this stage takes about a third of the transform (each level skipped in turn:
// stage 33 %, 32-point level 18 %, 128-point level 21 %, last pass 21.5 %), some 34 cycles a
// step against about 23 to issue its 136 instructions (48 adds, 32 shuffles, 6 products,
// 34 loads and stores). Measured and dropped, over three paired runs each: 4 or 16 of the
// first sums as x * 1 + y on the multiply pipes (1.0 from kConst; order 9 -4 to +2 %, order 7
// -3 to +2 %); the high halves stored by vextractf128 in place of the 0x31 permutes (order 9
// -7 to +2 %, order 7 5-7 % slower), the low halves as two 128-bit stores in place of
// vinsertf128 (order 9 -1 to +3 %, order 7 5-12 % slower); two steps per table read, i and
// i + stride / 8 to the runs r0 and r0 + 1 from one base (order 9 1 %, order 7 2-4 % slower);
// the source prefetched four steps ahead (1-7 % slower). Forward and inverse take the same
// time here; the gap between them in FFTW/ours at order 9 is FFTW's.
template <bool Inv, class Src>
QRXS_FFT_INLINE void stage8_step_split64(const Src& src, double* work, int64_t c0, int64_t r0, int64_t stride,
                                         int64_t S) {
    using O = V4d;
    using R = O::R;
    // h and the sign mask read from memory in each step (the pointer opaque, so they are not held
    // in registers across the loop, where they took two of the sixteen).
    alignas(32) static constexpr double kConst[8] = {0.7071067811865476, 0.7071067811865476, 0.7071067811865476,
                                                     0.7071067811865476, -0.0, -0.0, -0.0, -0.0};
    const double* kp = kConst;
    asm volatile("" : "+r"(kp));
    const R h = O::load(kp);
    const auto neg = [kp](R v) __attribute__((always_inline)) { return _mm256_xor_pd(v, O::load(kp + 4)); };
    const double* const xr = src.re + c0;
    const double* const xi = src.im + c0;
    const auto ld = [&](const double* p, int j) __attribute__((always_inline)) { return O::load(p + j * stride); };
    // Even half: a[j] = x[j] + x[j + 4]; p = a1 + a3, q = a1 - a3.
    R pr, pi, qr, qi;
    {
        const R a1r = O::add(ld(xr, 1), ld(xr, 5)), a3r = O::add(ld(xr, 3), ld(xr, 7));
        const R a1i = O::add(ld(xi, 1), ld(xi, 5)), a3i = O::add(ld(xi, 3), ld(xi, 7));
        pr = O::add(a1r, a3r);
        pi = O::add(a1i, a3i);
        qr = O::sub(a1r, a3r);
        qi = O::sub(a1i, a3i);
    }
    // Odd half: b[j] = x[j] - x[j + 4], c[j] = b[j] w^j as in vdft8; P = c1 + c3, Q = c1 - c3.
    R Pr, Pi, Qr, Qi;
    {
        const R b1r = O::sub(ld(xr, 1), ld(xr, 5)), b1i = O::sub(ld(xi, 1), ld(xi, 5));
        const R b3r = O::sub(ld(xr, 3), ld(xr, 7)), b3i = O::sub(ld(xi, 3), ld(xi, 7));
        Cx<O> c1, c3;
        if (!Inv) {
            const R t1 = O::mul(b1i, h), t3 = O::mul(b3i, h);
            c1 = {O::fma(b1r, h, t1), O::fma(neg(b1r), h, t1)};
            c3 = {O::fma(neg(b3r), h, t3), neg(O::fma(b3r, h, t3))};
        } else {
            const R t1 = O::mul(b1r, h), t3 = O::mul(b3r, h);
            c1 = {O::fma(neg(b1i), h, t1), O::fma(b1i, h, t1)};
            c3 = {neg(O::fma(b3i, h, t3)), O::fma(neg(b3i), h, t3)};
        }
        Pr = O::add(c1.re, c3.re);
        Pi = O::add(c1.im, c3.im);
        Qr = O::sub(c1.re, c3.re);
        Qi = O::sub(c1.im, c3.im);
    }
    double* const base = reg_ptr(work + 16 * r0);
    // One part of the outputs: y[0..7] = e0, o0, e1, o1, e2, o2, e3, o3 (e = DFT4(a), o = DFT4(c)),
    // from u = a0 + a2, v = a0 - a2 (U, V for c) and the p, q, P, Q above; the real parts take
    // q.im for the rotation by i, the imaginary parts q.re.
    const auto part = [&](R u, R v, R U, R V, R p, R q, R P, R Q, bool im) __attribute__((always_inline)) {
        // re: y1 = v.re + q.im (forward), y3 = v.re - q.im; im: y1 = v.im - q.re, y3 = v.im + q.re.
        const bool addFirst = (im == Inv);
        R y[8];
        y[0] = O::add(u, p);
        y[1] = O::add(U, P);
        y[2] = addFirst ? O::add(v, q) : O::sub(v, q);
        y[3] = addFirst ? O::add(V, Q) : O::sub(V, Q);
        y[4] = O::sub(u, p);
        y[5] = O::sub(U, P);
        y[6] = addFirst ? O::sub(v, q) : O::add(v, q);
        y[7] = addFirst ? O::sub(V, Q) : O::add(V, Q);
        transpose4(y);
        transpose4(y + 4);
#pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) {
            double* p0 = base + 16 * (rev_lane<4>(l) * S) + (im ? 4 : 0);
            O::store(p0, y[l]);
            O::store(p0 + 8, y[l + 4]);
        }
    };
    {  // real parts: c0 = b0, c2 = (b2.im, -b2.re) forward, (-b2.im, b2.re) inverse
        const R a0r = O::add(ld(xr, 0), ld(xr, 4)), a2r = O::add(ld(xr, 2), ld(xr, 6));
        const R b0r = O::sub(ld(xr, 0), ld(xr, 4));
        const R b2i = O::sub(ld(xi, 2), ld(xi, 6));
        const R c2r = Inv ? neg(b2i) : b2i;
        part(O::add(a0r, a2r), O::sub(a0r, a2r), O::add(b0r, c2r), O::sub(b0r, c2r), pr, qi, Pr, Qi, false);
    }
    {  // imaginary parts
        const R a0i = O::add(ld(xi, 0), ld(xi, 4)), a2i = O::add(ld(xi, 2), ld(xi, 6));
        const R b0i = O::sub(ld(xi, 0), ld(xi, 4));
        const R b2r = O::sub(ld(xr, 2), ld(xr, 6));
        const R c2i = Inv ? b2r : neg(b2r);
        part(O::add(a0i, a2i), O::sub(a0i, a2i), O::add(b0i, c2i), O::sub(b0i, c2i), pi, qr, Pi, Qr, true);
    }
}

template <bool Inv>
QRXS_FFT_INLINE void dft4_pairs_32f(__m256 x[4]);  // with the 4-point stage below
template <bool Inv, bool Lanes, bool AddSub = false, bool SwappedQ = false>
QRXS_FFT_INLINE void stage8_pairs_64fc(const qrxs64fc* src, double* work, int64_t c0, int64_t r0, int64_t stride,
                                       int64_t S);  // with the 4-point stage below

// One step of the single-precision 8-point first stage from interleaved data: the columns
// c0 .. c0 + 3 in one register per value, (re, im) pairs as loaded, so no deinterleaving precedes
// the sums and the step holds half the registers of stage8_step's eight columns. The rotations
// of vdft8 form each sum or difference of b's parts with one alternating fused add whose product
// is by 1 (exact, so it rounds the same sum once), multiply by h and set signs by exclusive or:
// every result is the same rounding of the same operands. The in-lane transposes split the
// parts; column c0 + v goes to run r0 + rev(v) * S (S = N / 32), as in stage8_step.
template <bool Inv, bool Lanes = false>
QRXS_FFT_INLINE void stage8_pairs_32fc(const qrxs32fc* src, float* work, int64_t c0, int64_t r0, int64_t stride,
                                       int64_t S) {
    const __m256 h = _mm256_set1_ps(0.70710677f), one = _mm256_set1_ps(1.0f);
    const auto swap = [](__m256 v) __attribute__((always_inline)) { return _mm256_permute_ps(v, _MM_SHUFFLE(2, 3, 0, 1)); };
    const float* p = &src[c0].re;
    __m256 e[4], o[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const __m256 x = _mm256_loadu_ps(p + 2 * j * stride), z = _mm256_loadu_ps(p + 2 * (j + 4) * stride);
        e[j] = _mm256_add_ps(x, z);  // a[j]
        o[j] = _mm256_sub_ps(x, z);  // b[j]
    }
    // (s, d) = (b.re + b.im, b.im - b.re) and (d, s), one rounding each. The signs that c1, c2
    // and c3 take after their roundings go into the first sums of the odd 4-point DFT, as
    // alternating adds or products by +-1 (exact, so each sum is the same single rounding of the
    // same operands as dft4_pairs_32f's on the signed values): no sign masks.
    const __m256 b2s = swap(o[2]);  // (b2.im, b2.re)
    __m256 uo, vo, so, qo;
    if (!Inv) {  // c1 = (s1 h, d1 h), c2 = (b2.im, -b2.re), c3 = (t3.re, -t3.im), t3 = (d3 h, s3 h)
        const __m256 c1 = _mm256_mul_ps(_mm256_fmsubadd_ps(o[1], one, swap(o[1])), h);
        const __m256 t3 = _mm256_mul_ps(_mm256_fmaddsub_ps(swap(o[3]), one, o[3]), h);
        uo = _mm256_fmsubadd_ps(o[0], one, b2s);  // b0 + c2
        vo = _mm256_addsub_ps(o[0], b2s);         // b0 - c2
        so = _mm256_fmsubadd_ps(c1, one, t3);     // c1 + c3
        qo = _mm256_addsub_ps(c1, t3);            // c1 - c3
    } else {  // c1 = (-t1.re, t1.im), t1 = (d1 h, s1 h), c2 = (-b2.im, b2.re), c3 = -t3, t3 = (s3 h, d3 h)
        const __m256 mOdd = _mm256_setr_ps(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
        const __m256 t1 = _mm256_mul_ps(_mm256_fmaddsub_ps(swap(o[1]), one, o[1]), h);
        const __m256 t3 = _mm256_mul_ps(_mm256_fmsubadd_ps(o[3], one, swap(o[3])), h);
        uo = _mm256_addsub_ps(o[0], b2s);         // b0 + c2
        vo = _mm256_fmsubadd_ps(o[0], one, b2s);  // b0 - c2
        so = _mm256_fmsub_ps(t1, mOdd, t3);       // c1 + c3
        qo = _mm256_fmadd_ps(t1, mOdd, t3);       // c1 - c3
    }
    dft4_pairs_32f<Inv>(e);
    {  // the odd 4-point DFT from its first sums, as in dft4_pairs_32f
        const __m256 qs = swap(qo);
        const __m256 vMinusIQ = _mm256_fmsubadd_ps(vo, one, qs), vPlusIQ = _mm256_addsub_ps(vo, qs);
        o[0] = _mm256_add_ps(uo, so);
        o[2] = _mm256_sub_ps(uo, so);
        o[1] = Inv ? vPlusIQ : vMinusIQ;
        o[3] = Inv ? vMinusIQ : vPlusIQ;
    }
    float* d[4] = {work + 16 * r0, work + 16 * (r0 + 2 * S), work + 16 * (r0 + S), work + 16 * (r0 + 3 * S)};
    // Outputs 0 .. 3 (e[0], o[0], e[1], o[1]) and 4 .. 7, or in the lane order 0, 1, 4, 5 and
    // 2, 3, 6, 7 (the same shuffles, other registers paired).
    __m256 y[2][4] = {{e[0], o[0], Lanes ? e[2] : e[1], Lanes ? o[2] : o[1]},
                      {Lanes ? e[1] : e[2], Lanes ? o[1] : o[2], e[3], o[3]}};
    transpose4_halves(y[0]);  // (re, im) of columns 0 | 2, then of 1 | 3
    transpose4_halves(y[1]);
#pragma GCC unroll 2
    for (int v = 0; v < 2; ++v) {  // columns v (low halves) and v + 2 (high halves)
        const __m256 re0 = y[0][2 * v], im0 = y[0][2 * v + 1], re1 = y[1][2 * v], im1 = y[1][2 * v + 1];
        _mm256_storeu_ps(d[v], _mm256_permute2f128_ps(re0, re1, 0x20));
        _mm256_storeu_ps(d[v] + 8, _mm256_permute2f128_ps(im0, im1, 0x20));
        _mm256_storeu_ps(d[v + 2], _mm256_permute2f128_ps(re0, re1, 0x31));
        _mm256_storeu_ps(d[v + 2] + 8, _mm256_permute2f128_ps(im0, im1, 0x31));
    }
}

// The 8-point first stage of the odd orders. Up to 2048 points, where source and work area
// share the caches without conflict, the steps go in the order of their columns, so the loads
// run through the source in order; beyond, in the order of their output runs, as in first_stage
// (the order of the columns there spreads the stores over few cache sets and measured far slower).
// Single-precision interleaved sources take the pair steps, beyond 2048 points two per source line.
template <class O, bool Inv, bool Lanes, class Src>
void first_stage8(const Src src, typename O::T* work, const int32_t* bitRev, int N) {
    constexpr int W = O::W;
    const int shift = stage_shift<8, W>;
    const int64_t stride = N / 8;
    const int64_t S = N / (8 * W);
    if constexpr (W == 8 && requires { src.p; }) {  // single-precision interleaved: four columns a step
        if (N <= 2048) {
            for (int64_t i = 0; i < N / 32; ++i) stage8_pairs_32fc<Inv>(src.p, work, 4 * i, int64_t(bitRev[i] >> 4), stride, N / 32);
        } else {
            for (int64_t i = 0; i < N / 64; ++i) {  // columns c0 .. c0 + 7: runs i and i + N/64
                const int64_t c0 = int64_t(bitRev[i] >> 5) * 8;
                stage8_pairs_32fc<Inv>(src.p, work, c0, i, stride, N / 32);
                stage8_pairs_32fc<Inv>(src.p, work, c0 + 4, i + N / 64, stride, N / 32);
            }
        }
        return;
    }
    if constexpr (Lanes) {
        // Double-precision interleaved source in the lane order (up to 2048 points only): the pair
        // steps, in the order of their columns (at 2048 points 0-3 % faster than stage8_step; with
        // the offsets of 2048 points as constants, the same time; two steps per table read, as in
        // mid_odd_64f, 64fc 2048 points forward out of place 1-4 % slower, inverse the same).
        for (int64_t i = 0; i < N / 32; ++i)
            stage8_pairs_64fc<Inv, true, true>(src.p, work, 4 * i, int64_t(bitRev[i] >> shift), stride, S);
        return;
    }
    if constexpr (W == 4 && requires { src.re; }) {  // split double precision
        if (N <= 2048) {
            for (int64_t i = 0; i < stride / W; ++i)
                stage8_step_split64<Inv>(src, work, i * W, int64_t(bitRev[i] >> shift), stride, S);
            return;
        }
    }
    if (N <= 2048) {
        for (int64_t i = 0; i < stride / W; ++i)
            stage8_step<O, Inv, true>(src, work, i * W, int64_t(bitRev[i] >> shift), stride, S);
    } else {
        for (int64_t i = 0; i < stride / W; ++i)
            stage8_step<O, Inv>(src, work, int64_t(bitRev[i] >> shift) * W, i, stride, S);
    }
}

// Powers of four beyond 4096 points: the 4-point first stage and the 16-point pass in one step,
// with the same arithmetic as the 4-point first stage followed by the 16-point pass (pass16_32f,
// or the span-4 radix-4 pass in double precision). The runs 4g .. 4g + 3 of one 16-point group
// come from the columns c, c + N/8, c + N/16 and c + 3N/16 with c < N/16; a step takes W such c,
// one per lane, so the 16-point butterflies work lane-wise with the twiddle of each position
// broadcast, and transposes turn lanes into runs. tw is the 16-point level (six blocks of 4). A
// step of W 16-point groups holds 32 registers and spills, so up to 4096 points the separate
// 4-point stage and 16-point pass are faster; beyond that the fused step, which reads the
// source in order, wins.
template <class O, bool Inv, class Src>
void first_stage16(const Src src, typename O::T* work, const int32_t* bitRev, int N, const typename O::T* tw) {
    using T = typename O::T;
    constexpr int W = O::W;
    const int shift = stage_shift<4, W>;
    const int64_t stride = N / 4;
    const int64_t S = N / (4 * W);
    const int64_t off[4] = {0, N / 8, N / 16, 3 * (N / 16)};
    for (int64_t i = 0; i < N / (16 * W); ++i) {
        const int64_t c0 = i * W;
        const int64_t r0 = bitRev[i] >> shift;
        Cx<O> y[4][4];  // y[t][k]: value k of run 4g + t, times its twiddle for t > 0
#pragma GCC unroll 4
        for (int t = 0; t < 4; ++t) {
            Cx<O> x[4];
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) x[j] = src(c0 + off[t] + j * stride);
            vdft4<O, Inv>(x, y[t]);
            if (t > 0) {
                const int v = t == 1 ? 2 : t == 2 ? 0 : 4;  // record vectors of quarter t
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    y[t][k] = twiddle<O, Inv>(y[t][k], O::broadcast(tw + 4 * v + k), O::broadcast(tw + 4 * v + 4 + k));
            }
        }
        typename O::R re[16], im[16];  // position p = 4 jout + k of the group
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            Cx<O> q[4] = {y[0][k], y[1][k], y[2][k], y[3][k]};
            butterfly_sums<O, Inv>(q);
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                re[4 * j + k] = q[j].re;
                im[4 * j + k] = q[j].im;
            }
        }
        if constexpr (W == 8) {  // two runs of 8 per group
            transpose8(re);
            transpose8(re + 8);
            transpose8(im);
            transpose8(im + 8);
#pragma GCC unroll 8
            for (int l = 0; l < 8; ++l) {
                T* p = work + 8 * (r0 + rev_lane<8>(Src::lane(l)) * S);
                O::store(p, re[l]);
                O::store(p + 8, im[l]);
                O::store(p + 16, re[8 + l]);
                O::store(p + 24, im[8 + l]);
            }
        } else {  // four runs of 4 per group
#pragma GCC unroll 4
            for (int b = 0; b < 4; ++b) {
                transpose4(re + 4 * b);
                transpose4(im + 4 * b);
            }
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) {
                T* p = work + 8 * (r0 + rev_lane<4>(Src::lane(l)) * S);
#pragma GCC unroll 4
                for (int b = 0; b < 4; ++b) {
                    O::store(p + 8 * b, re[4 * b + l]);
                    O::store(p + 8 * b + 4, im[4 * b + l]);
                }
            }
        }
    }
}

// vdft4 on four registers of four (re, im) pairs each: the same sums, and v -+ iq from the
// swapped q with one alternating subtract/add each (v * 1 exact, so the fused form rounds
// the same sum or difference once, as the plain add and subtract do).
template <bool Inv>
QRXS_FFT_INLINE void dft4_pairs_32f(__m256 x[4]) {
    const __m256 u = _mm256_add_ps(x[0], x[2]), v = _mm256_sub_ps(x[0], x[2]);
    const __m256 p = _mm256_add_ps(x[1], x[3]), q = _mm256_sub_ps(x[1], x[3]);
    const __m256 qs = _mm256_permute_ps(q, _MM_SHUFFLE(2, 3, 0, 1));  // (q.im, q.re)
    // The add/subtract first: the fused form, the last use of v and qs, then overwrites v in
    // place (the other order costs a register copy of v each). (The other order kept for the
    // 8-point stage alone: order 11 the same forward, 6 % slower inverse in a paired run.)
    const __m256 vPlusIQ = _mm256_addsub_ps(v, qs);                          // (v.re - q.im, v.im + q.re)
    const __m256 vMinusIQ = _mm256_fmsubadd_ps(v, _mm256_set1_ps(1.0f), qs);  // (v.re + q.im, v.im - q.re)
    x[0] = _mm256_add_ps(u, p);
    x[2] = _mm256_sub_ps(u, p);
    x[1] = Inv ? vPlusIQ : vMinusIQ;
    x[3] = Inv ? vMinusIQ : vPlusIQ;
}

// The lane-ordered form of the 4-point stage's outputs: x[k] holds output k of four columns
// c .. c + 3 as (re, im) pairs; each pair of neighbouring columns (A, B) = (c, c + 1) and
// (c + 2, c + 3) leaves as one register of real parts and one of imaginary parts with the lanes
// (A0, B0, A1, B1 | A2, B2, A3, B3) (Ak: output k of column A), the halves exchanged by two
// lane permutes and the parts split by two in-lane shuffles per pair: as many shuffles as the
// in-lane transposes of the natural order. The 16-point pass then works on that lane order and
// interleaves its outputs into runs in the lane order (0, 1, 4, 5, 2, 3, 6, 7) with one in-lane
// shuffle per register, where the natural order takes a lane permute. Pair (c, c + 1) goes to
// `p`, pair (c + 2, c + 3) to p + 32 S (units of 16 values, S = N / 64).
QRXS_FFT_INLINE void lanes_quads_32f(const __m256 x[4], float* p, int64_t S) {
    const __m256 lo0 = _mm256_permute2f128_ps(x[0], x[2], 0x20), lo1 = _mm256_permute2f128_ps(x[1], x[3], 0x20);
    const __m256 hi0 = _mm256_permute2f128_ps(x[0], x[2], 0x31), hi1 = _mm256_permute2f128_ps(x[1], x[3], 0x31);
    _mm256_storeu_ps(p, _mm256_shuffle_ps(lo0, lo1, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm256_storeu_ps(p + 8, _mm256_shuffle_ps(lo0, lo1, _MM_SHUFFLE(3, 1, 3, 1)));
    _mm256_storeu_ps(p + 32 * S, _mm256_shuffle_ps(hi0, hi1, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm256_storeu_ps(p + 32 * S + 8, _mm256_shuffle_ps(hi0, hi1, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The 16-point level's record (six blocks of four) for pass16_pairs_steps_32f: each block in
// both halves, or with Lanes in the lanes (0, 0, 1, 1 | 2, 2, 3, 3) of lanes_quads_32f.
template <bool Lanes>
QRXS_FFT_INLINE void record16_32f(const float* tw, __m256 w[6]) {
    const __m256i dup = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
#pragma GCC unroll 8
    for (int i = 0; i < 6; ++i) {
        w[i] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 4 * i));
        if constexpr (Lanes) w[i] = _mm256_permutevar8x32_ps(w[i], dup);
    }
}

// Single-precision 4-point first stage and 16-point pass up to 4096 points, as two sweeps
// that keep few registers live. A step of the stage takes the columns c0 .. c0 + 7 and c0 + N/8
// .. c0 + N/8 + 7 (steps in the order of their output, as in first_stage); after the in-lane
// transposes register l holds one run of lane l and one of lane l + 4, the same quarter t of two
// 16-point groups g and g', which is just the register the pass wants. So the stage stores it
// as it is, into the 256 bytes that the two groups' results take: the unit 2g + a receives
// quarter 2a of the pair and the unit 2g' + a quarter 2a + 1 (a = t / 2, units of 64 bytes:
// eight real parts, then eight imaginary parts). The pass reads the four quarters of a pair of
// groups with whole-register loads, and writes both groups in FFTBlock8Layout with the
// arithmetic of pass16_32f (w: the pass's record, each block of 4 in both halves);
// first_stage4_32f below calls the two.
// CN, when not 0, is N as a constant: every offset is then a constant and the step order's
// reversal is computed rather than read from bitRev (the steps stay a loop: unrolled, they
// measured no faster). At 1024 points a constant N, with its stage and 16-point pass, takes
// 190 fewer address instructions but measured 7-9 % slower over the whole transform.
template <bool Inv, int CN = 0, bool Lanes = false, class Src>
QRXS_FFT_INLINE void first_stage4_steps_32f(const Src src, float* work, const int32_t* bitRev, int N) {
    using O = V8f;
    if constexpr (CN != 0) N = CN;
    const int shift = 5;  // bitRev[i] >> 5 reverses i over the n - 6 bits of a step index
    const int64_t stride = N / 4;
    const int64_t S = N / 64;  // units between the lanes 0 .. 7 of one step
    auto step = [&](int64_t i, int64_t c0) __attribute__((always_inline)) {
        float* d[8];  // unit 2g + a of lane l's group
#pragma GCC unroll 8
        for (int l = 0; l < 8; ++l) d[l] = work + 16 * (i + rev_lane<8>(Src::lane(l)) * S);
        // An interleaved source's rows from a base register of their own: each row is then one
        // displacement from it (N constant) rather than an address computed per row.
        [[maybe_unused]] const float* base = nullptr;
        if constexpr (requires { src.p; }) {
            base = &src.p[c0].re;
            asm("" : "+r"(base));
        }
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {  // columns c0 + l (quarter 2a), then c0 + N/8 + l (2a + 1)
            if constexpr (requires { src.p; }) {
                // Interleaved source: the 4-point DFTs on the values as loaded, (re, im) pairs
                // (four columns a register), with no deinterleaving shuffles; the in-lane
                // transposes then split real from imaginary parts too, and leave the runs of
                // columns 0|2, 1|3 (a) and 4|6, 5|7 (b), the registers the lanes above give.
                __m256 a[4], b[4];
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j) {
                    const float* q = base + 2 * (h * (N / 8) + j * stride);
                    a[j] = _mm256_loadu_ps(q);
                    b[j] = _mm256_loadu_ps(q + 8);
                }
                dft4_pairs_32f<Inv>(a);
                dft4_pairs_32f<Inv>(b);
                if constexpr (Lanes) {
                    lanes_quads_32f(a, work + 16 * (i + 4 * h * S), S);
                    lanes_quads_32f(b, work + 16 * (i + 4 * h * S + S), S);
                    continue;
                }
                transpose4_halves(a);
                transpose4_halves(b);
                O::store(d[4 * h], a[0]);
                O::store(d[4 * h] + 8, a[1]);
                O::store(d[4 * h + 1], a[2]);
                O::store(d[4 * h + 1] + 8, a[3]);
                O::store(d[4 * h + 2], b[0]);
                O::store(d[4 * h + 2] + 8, b[1]);
                O::store(d[4 * h + 3], b[2]);
                O::store(d[4 * h + 3] + 8, b[3]);
            } else {
                Cx<O> x[4], y[4];
#pragma GCC unroll 4
                for (int j = 0; j < 4; ++j) x[j] = src(c0 + h * (N / 8) + j * stride);
                vdft4<O, Inv>(x, y);
                __m256 re[4] = {y[0].re, y[1].re, y[2].re, y[3].re}, im[4] = {y[0].im, y[1].im, y[2].im, y[3].im};
                transpose4_halves(re);  // re[l]: lane l's run in the low half, lane l + 4's in the high
                transpose4_halves(im);
#pragma GCC unroll 4
                for (int l = 0; l < 4; ++l) {
                    float* p = d[l + 4 * h];
                    O::store(p, re[l]);
                    O::store(p + 8, im[l]);
                }
            }
        }
    };
    if constexpr (CN != 0) {
        // The steps' first columns 8 rev(i) from one constant, a byte a step: three
        // instructions from the step index to the source address where the reversal bit by bit
        // took eight (256 points 1-5 % faster, interleaved and split). (The four steps unrolled,
        // every offset a constant: a register for the fused forms' 1 and spills, 4-9 % slower.)
        static_assert(CN / 64 <= 8, "a byte a step");
        constexpr std::uint64_t cols = [] {
            constexpr int bits = __builtin_ctz(unsigned(CN / 64));
            std::uint64_t t = 0;
            for (int i = 0; i < CN / 64; ++i) {
                int r = 0;
                for (int b = 0; b < bits; ++b) r |= (i >> b & 1) << (bits - 1 - b);
                t |= std::uint64_t(8 * r) << (8 * i);
            }
            return t;
        }();
#pragma GCC unroll 1
        for (int i = 0; i < CN / 64; ++i) step(i, int64_t(cols >> (8 * i) & 0xff));
    } else {
        for (int64_t i = 0; i < N / 64; ++i) step(i, int64_t(bitRev[i] >> shift) * 8);
    }
}

// (Each value loaded once into a register, as the 256-point last pass does, measured 3-6 %
// slower at 256 points and 1-2 % at 1024, though it halves this pass's loads; at 256 points
// the same in the span-16 level measured within the noise. Values and twiddles both loaded
// into registers per step, quarter by quarter as in the last pass: interleaved forward 5-12 %
// faster in one build and the same in another with this routine's code unchanged, inverse
// 5-7 % slower, split forward 10 % slower.)
// Lanes: the data in the lane order of lanes_quads_32f and w to match (lanes_record16_32f); each
// pair of groups (A, B) is read from and written to the places of A's and B's results, A's
// runs of 8 in the lane order from the even lanes of its registers, B's from the odd lanes.
// A group A lies in the first half of the area and its B in the second; Quarters, when not -1,
// limits the pass to the groups of the quarters Quarters and Quarters + 2 of the area.
template <bool Inv, class Src, bool Lanes = false, int Quarters = -1>
QRXS_FFT_INLINE void pass16_pairs_steps_32f(float* work, const __m256 w[6], int N) {
    using O = V8f;
    const int64_t S = N / 64;
    if constexpr (Lanes) {
        constexpr int u0 = Quarters < 0 ? 0 : Quarters, du = Quarters < 0 ? 1 : 2;
        for (int64_t v = 0; v < N / 128; ++v) {
#pragma GCC unroll 4
            for (int u = u0; u < 4; u += du) {
                float* pa = work + 32 * v + 16 * ((u & 1) << 1 | u >> 1) * S;  // group A
                float* pb = pa + 64 * S;                                        // group B
                Cx<O> q[4] = {{O::load(pa), O::load(pa + 8)},
                              {O::load(pb), O::load(pb + 8)},
                              {O::load(pa + 16), O::load(pa + 24)},
                              {O::load(pb + 16), O::load(pb + 24)}};
                butterfly_w<O, Inv>(q, w);
                constexpr int even = _MM_SHUFFLE(2, 0, 2, 0), odd = _MM_SHUFFLE(3, 1, 3, 1);
                O::store(pa, _mm256_shuffle_ps(q[0].re, q[1].re, even));
                O::store(pa + 8, _mm256_shuffle_ps(q[0].im, q[1].im, even));
                O::store(pa + 16, _mm256_shuffle_ps(q[2].re, q[3].re, even));
                O::store(pa + 24, _mm256_shuffle_ps(q[2].im, q[3].im, even));
                O::store(pb, _mm256_shuffle_ps(q[0].re, q[1].re, odd));
                O::store(pb + 8, _mm256_shuffle_ps(q[0].im, q[1].im, odd));
                O::store(pb + 16, _mm256_shuffle_ps(q[2].re, q[3].re, odd));
                O::store(pb + 24, _mm256_shuffle_ps(q[2].im, q[3].im, odd));
            }
        }
        return;
    }
    for (int64_t v = 0; v < N / 128; ++v) {  // the stage's steps 2v and 2v + 1
#pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) {
            float* p = work + 32 * (v + rev_lane<8>(Src::lane(l)) * (S / 2));       // group g
            float* p2 = work + 32 * (v + rev_lane<8>(Src::lane(l + 4)) * (S / 2));  // group g'
            Cx<O> q[4] = {{O::load(p), O::load(p + 8)},
                          {O::load(p2), O::load(p2 + 8)},
                          {O::load(p + 16), O::load(p + 24)},
                          {O::load(p2 + 16), O::load(p2 + 24)}};
            butterfly_w<O, Inv>(q, w);
            O::store(p, _mm256_permute2f128_ps(q[0].re, q[1].re, 0x20));
            O::store(p + 8, _mm256_permute2f128_ps(q[0].im, q[1].im, 0x20));
            O::store(p + 16, _mm256_permute2f128_ps(q[2].re, q[3].re, 0x20));
            O::store(p + 24, _mm256_permute2f128_ps(q[2].im, q[3].im, 0x20));
            O::store(p2, _mm256_permute2f128_ps(q[0].re, q[1].re, 0x31));
            O::store(p2 + 8, _mm256_permute2f128_ps(q[0].im, q[1].im, 0x31));
            O::store(p2 + 16, _mm256_permute2f128_ps(q[2].re, q[3].re, 0x31));
            O::store(p2 + 24, _mm256_permute2f128_ps(q[2].im, q[3].im, 0x31));
        }
    }
}

// The 4-point stage and the 16-point pass of N values, in one call. The pass runs after the
// whole stage: interleaving the pass steps with the stage steps that fill their groups, so
// that each reads data just stored, measured 6-19 % slower. Per point the stage and the pass
// each cost the same at 256 and 1024 points, and 10-30 % more at 4096, where source and work
// area no longer fit the first-level cache together. Every level of this path runs at about
// the same rate of vector arithmetic and shuffle instructions, so its time follows their
// count: the shuffles of the stage's transposes, of this pass's halves and of the interleaved
// output are the part the arithmetic does not fix.
template <bool Inv, bool Lanes = false, class Src>
void first_stage4_32f(const Src src, float* work, const int32_t* bitRev, int N, const float* tw) {
    __m256 w[6];
    record16_32f<Lanes>(tw, w);
    first_stage4_steps_32f<Inv, 0, Lanes>(src, work, bitRev, N);
    pass16_pairs_steps_32f<Inv, Src, Lanes>(work, w, N);
}

// One butterfly of a radix-4 level of span Span in place at p, with the record w in registers.
template <class O, bool Inv, int Span>
QRXS_FFT_INLINE void group_butterfly(typename O::T* p, const typename O::R w[6]) {
    constexpr int W = O::W;
    Cx<O> q[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) q[j] = {O::load(p + 2 * Span * j), O::load(p + 2 * Span * j + W)};
    butterfly_w<O, Inv>(q, w);
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        O::store(p + 2 * Span * j, q[j].re);
        O::store(p + 2 * Span * j + W, q[j].im);
    }
}

// One radix-4 level of Count groups of span Span with both constant, straight-line, each twiddle
// record held across the groups (the record-outer sweep of radix4_pass): at 128 and 256 points
// the set-up and loop control of radix4_pass are a good part of a level's time.
template <class O, bool Inv, int Span, int Count>
QRXS_FFT_INLINE void fixed_pass(typename O::T* data, const typename O::T* tw) {
    using T = typename O::T;
    constexpr int W = O::W;
#pragma GCC unroll 4
    for (int k = 0; k < Span; k += W) {
        const T* rec = tw + 6 * k;
        const typename O::R w[6] = {O::load(rec),         O::load(rec + W),     O::load(rec + 2 * W),
                                    O::load(rec + 3 * W), O::load(rec + 4 * W), O::load(rec + 5 * W)};
#pragma GCC unroll 4
        for (int g = 0; g < Count; ++g) group_butterfly<O, Inv, Span>(data + 8 * Span * g + 2 * k, w);
    }
}

// Double-precision 4-point first stage from interleaved data, up to 4096 points. The 4-point
// DFTs run on the values as loaded (two complex values per register, real and imaginary parts
// side by side), so no deinterleaving shuffle precedes them: the sums are lane-wise, and
// v -+ i q swaps the parts of q in-lane and adds on the even lanes and subtracts on the odd ones
// (or the reverse) with one product by 1, which is exact, so each result is the same single
// rounding as the split form's. The unpacks of the transpose then separate the real and imaginary
// parts as they gather each column's outputs. Columns c0 + v go to runs i + rev(v) * S as in
// first_stage. Measured slower: the 16-point level in the same sweep with each register holding
// one value of two of a group's columns (eight data registers, no spills, but a lane insert per
// load; 10-18 %), the steps in column order up to 1024 points (2-5 %), and the upper halves of
// the transpose stored as 128-bit halves instead of permuted (2-7 %; 12-15 % on Zen 3, whose
// stores, one 256-bit store a cycle, bind every level there as much as the shuffles do). The
// double-precision powers of four are bound by their vector arithmetic and shuffles, not by
// loads and stores.
// Lanes: each run in the lane order (0, 2, 1, 3), by pairing other outputs in the unpacks. CN: N
// as a constant (256 and 1024 points in the lane order), so the column offsets fold into the
// displacements of the loads and stores (half the address arithmetic a step; 2-6 % faster at 256
// and 1024 points). Measured slower in the lane order: one column a step, each value broadcast to
// both halves by its load, [u | v] and [s | q] from fused adds with products by +-1 and the outputs
// then paired in-lane with no lane-crossing permute (a third fewer shuffles but twice the loads:
// the transform 3-7 % slower at 256 and 1024 points, the stage alone 5-10 %).
template <bool Inv, bool Lanes, int CN = 0>
void first_stage4_64fc(const qrxs64fc* src, double* work, const int32_t* bitRev, int n) {
    const int N = CN ? CN : n;
    const int shift = stage_shift<4, 4>;
    const int64_t stride = N / 4;
    const int64_t S = N / 16;
    const __m256d one = _mm256_set1_pd(1.0);
    // T steps per table read: at 256 and 1024 points the steps i and i + 1 (i even), whose
    // columns lie N / 8 apart (the top bit of the reversed index), from one source pointer and
    // one work offset, so the second step's addresses are displacements (107 instructions per two
    // steps against 118; 64fc 1024 points 1-4 % faster out of place and in place over five paired
    // runs, 256 points 1-2.5 % over three of 41 rounds; four steps per table read, -6 to +4 %
    // against two at 1024 points, -2 to +2 % at 256; at 256 points the steps in descending order,
    // or each transpose's lane-crossing permutes first and its unpacks then, the same time). (Two steps an iteration, each
    // from its own table entry, had measured 2-5 % faster as a level on Zen 3 but neutral on the
    // whole transform; the loads held in registers instead of read again by the sum and the
    // difference, 0-3 % slower; u and s as fused adds with a product by 1, off the add pipes,
    // 1-3 % slower.) At 256 and 1024 points v + i q comes from vaddsubpd before v - i q, whose
    // fused form then overwrites v, the last use, in place: no register copy of v (3 instructions
    // fewer a step; 256 points out of place the same time, in place 1-4 % faster over four paired
    // runs; 1024 points forward 0.7 %, inverse 0.4 % faster over 21 paired runs of 101-301 rounds).
    // At 1024 points each iteration first prefetches the source lines of the next one (four
    // rows of two column groups; the last iteration's wrap to the first): the columns come in
    // bit-reversed order, so no hardware prefetcher foresees them, and out of place the source
    // has left L1 since the previous call. (Out of place 1-3 % faster over six paired runs, the
    // minimum times 1.5-5 %; in place, where the source is the previous call's destination and
    // still in L1, -2 to +3 %. Two iterations ahead: no better. Also measured no faster here:
    // the low halves of the transpose as 128-bit stores instead of vinsertf128, the same
    // instruction count, -1 to +3 %.)
    constexpr int T = CN == 1024 || CN == 256 ? 2 : 1;
    for (int64_t i0 = 0; i0 < N / 16; i0 += T) {
        const double* p0 = &src[int64_t(bitRev[i0] >> shift) * 4].re;  // column c0
        if constexpr (CN == 1024) {
            const double* pn = &src[int64_t(bitRev[(i0 + T) & (N / 16 - 1)] >> shift) * 4].re;
#pragma GCC unroll 8
            for (int r = 0; r < 8; ++r)  // rows r % 4 of the steps i0 + T and i0 + T + 1
                _mm_prefetch(reinterpret_cast<const char*>(pn + 2 * (r & 3) * stride + (r >> 2) * (N / 4)), _MM_HINT_T0);
        }
#pragma GCC unroll 4
        for (int th = 0; th < 2 * T; ++th) {  // step i0 + t: columns c0, c0 + 1, then c0 + 2, c0 + 3
            const int t = th >> 1, h = th & 1;
            const int64_t i = i0 + t;
            const double* p = p0 + 4 * h + t * (N / 4);
            const __m256d x0 = _mm256_loadu_pd(p), x1 = _mm256_loadu_pd(p + 2 * stride);
            const __m256d x2 = _mm256_loadu_pd(p + 4 * stride), x3 = _mm256_loadu_pd(p + 6 * stride);
            const __m256d u = _mm256_add_pd(x0, x2), v = _mm256_sub_pd(x0, x2);
            const __m256d s = _mm256_add_pd(x1, x3), q = _mm256_sub_pd(x1, x3);
            const __m256d qs = _mm256_permute_pd(q, 0x5);  // (im, re) of each value of q
            const __m256d y0 = _mm256_add_pd(u, s), y2 = _mm256_sub_pd(u, s);
            __m256d vmi, vpi;
            if constexpr (CN == 256 || CN == 1024) {
                vpi = _mm256_addsub_pd(v, qs);         // v + i q
                vmi = _mm256_fmsubadd_pd(v, one, qs);  // v - i q
            } else {
                vmi = _mm256_fmsubadd_pd(v, one, qs);  // v - i q
                vpi = _mm256_fmaddsub_pd(v, one, qs);  // v + i q
            }
            const __m256d y1 = Inv ? vpi : vmi, y3 = Inv ? vmi : vpi;
            // re01 | re23: the low lanes of the runs (0, 1 | 2, 3), or in the lane order (0, 2 | 1, 3).
            const __m256d re01 = _mm256_unpacklo_pd(y0, Lanes ? y2 : y1), re23 = _mm256_unpacklo_pd(Lanes ? y1 : y2, y3);
            const __m256d im01 = _mm256_unpackhi_pd(y0, Lanes ? y2 : y1), im23 = _mm256_unpackhi_pd(Lanes ? y1 : y2, y3);
            double* a = work + 8 * (i + (h ? S : 0));          // column c0 + 2h
            double* b = work + 8 * (i + (h ? 3 * S : 2 * S));  // column c0 + 2h + 1
            _mm256_storeu_pd(a, _mm256_permute2f128_pd(re01, re23, 0x20));
            _mm256_storeu_pd(a + 4, _mm256_permute2f128_pd(im01, im23, 0x20));
            _mm256_storeu_pd(b, _mm256_permute2f128_pd(re01, re23, 0x31));
            _mm256_storeu_pd(b + 4, _mm256_permute2f128_pd(im01, im23, 0x31));
        }
    }
}

// vdft4 on two columns' values as loaded, (re, im) pairs: the sums are lane-wise, and v -+ i q
// swaps the parts of q and adds or subtracts with one exact product by 1 (see first_stage4_64fc).
template <bool Inv, bool AddSub = false>
QRXS_FFT_INLINE void dft4_pairs_64f(const __m256d x0, const __m256d x1, const __m256d x2, const __m256d x3,
                                    __m256d y[4]) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d u = _mm256_add_pd(x0, x2), v = _mm256_sub_pd(x0, x2);
    const __m256d s = _mm256_add_pd(x1, x3), q = _mm256_sub_pd(x1, x3);
    const __m256d qs = _mm256_permute_pd(q, 0x5);
    __m256d vmi, vpi;
    if constexpr (AddSub) {
        vpi = _mm256_addsub_pd(v, qs);         // v + i q
        vmi = _mm256_fmsubadd_pd(v, one, qs);  // v - i q
    } else {
        vmi = _mm256_fmsubadd_pd(v, one, qs);  // v - i q
        vpi = _mm256_fmaddsub_pd(v, one, qs);  // v + i q
    }
    y[0] = _mm256_add_pd(u, s);
    y[2] = _mm256_sub_pd(u, s);
    y[1] = Inv ? vpi : vmi;
    y[3] = Inv ? vmi : vpi;
}

// One step of the double-precision 8-point first stage from interleaved data: the columns
// c0 .. c0 + 3 as two pairs of neighbours, each DFT on the values as loaded (two columns a
// register), with the products of vdft8 formed on duplicated parts and signs set by exclusive
// or, so every result is the same rounding of the same operands. Half the registers of
// stage8_step's four-column form, and no deinterleaving at the loads; the unpacks of the
// transpose separate the parts. Column c0 + v goes to run r0 + rev(v) * S, as in stage8_step.
// Lanes: each run of four in the lane order (0, 2, 1, 3). Measured slower in the lane order: one
// column a register with its even 4-point DFT in the low half and its odd one in the high half,
// so the outputs pair in-lane (rows 0 and 2 broadcast to both halves by their loads and summed
// with products by +-1, rows 1 and 3 from the column pairs with their halves joined by lane
// permutes: three vector instructions and four lane-crossing permutes fewer a column pair, eight
// loads more; 0-3 % slower at 128 to 2048 points), the loads held in registers instead of
// read again by the sum and the difference (0-4 % slower at 128 points), and c1 and c3 from
// b1 and b3 unpacked side by side, one product for both rows and their parts unpacked back
// (one instruction fewer, a longer chain; 2 % slower at 128 points).
// AddSub (128 and 2048 points): of each pair of fused forms x -+ y on the same operands, the one
// whose even lanes subtract as vaddsubpd (the same rounding: the fused form's product is by 1),
// first, so that the other, the last use of x, overwrites it in place: the four register copies
// of a column pair go (12-16 instructions fewer a step of four columns; 128 points 1.5-4 % faster
// forward, inverse and in place over four paired runs; 2048 points 0.8 % faster forward, 1.1 % in
// place inverse, out of place inverse the same, over 20-41 paired runs of 101-301 rounds). At 512
// points (mid_odd_64f) the same time over 41 paired runs (forward 1.000, inverse 0.998, in place
// 1.004, the minimum times 0.994-0.998) alone; with SwappedQ it gains there (below).
// SwappedQ (128 and 512 points): the odd 4-point DFT wants q = c1 - c3 only with its parts
// swapped. c1 and c3 are each a fused multiply-add of one duplicated part and a product of the
// other, so the same two operands with the sign vectors hOdd and hEven exchanged give them with
// their parts swapped,
// and the other alternating form of their difference gives q swapped: the same rounding of the
// same operands. The permute and one add-pipe difference go for two fused multiply-adds (on the
// multiply pipes, which have room in this stage), and the permute leaves the chain to the outputs
// (128 points 1.5-2.5 % faster out of place, 1 % in place, over four paired runs of 3001 rounds;
// at 2048 points, in first_stage8, out of place 0-1 % faster, in place 0-1.5 % slower: not taken).
// At 512 points (mid_odd_64f) it pairs with AddSub: 0.2-1.2 % faster (medians of 16 paired runs
// of 301 rounds: forward 1.002, inverse 1.012, in place 1.004 / 1.012; 633 instructions against
// 639 forward); with the fused forms instead of AddSub the same time (0.999-1.002).
template <bool Inv, bool Lanes, bool AddSub, bool SwappedQ>
QRXS_FFT_INLINE void stage8_pairs_64fc(const qrxs64fc* src, double* work, int64_t c0, int64_t r0, int64_t stride,
                                       int64_t S) {
    const __m256d h = _mm256_set1_pd(0.7071067811865476), one = _mm256_set1_pd(1.0);
    const __m256d hOdd = _mm256_setr_pd(0.7071067811865476, -0.7071067811865476, 0.7071067811865476, -0.7071067811865476);
    const __m256d hEven = _mm256_setr_pd(-0.7071067811865476, 0.7071067811865476, -0.7071067811865476, 0.7071067811865476);
#pragma GCC unroll 2
    for (int hh = 0; hh < 2; ++hh) {  // columns c0, c0 + 1, then c0 + 2, c0 + 3
        const double* p = &src[c0 + 2 * hh].re;
        __m256d a[4], b[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const __m256d x = _mm256_loadu_pd(p + 2 * j * stride), y = _mm256_loadu_pd(p + 2 * (j + 4) * stride);
            a[j] = _mm256_add_pd(x, y);
            b[j] = _mm256_sub_pd(x, y);
        }
        // c1 = h (b1.re + b1.im, b1.im - b1.re) as in vdft8 (forward), c2 = -i b2, c3 likewise. A
        // sign a part takes before a product goes on h instead (the same exact product), and the
        // signs of c2 and of c3's second rounding go into the sums of the odd 4-point DFT as
        // alternating adds with a product by 1: every result is the same rounding of the same
        // operands as vdft8's, with no sign masks.
        const __m256d b2s = _mm256_permute_pd(b[2], 0x5);  // (b2.im, b2.re)
        __m256d c1, f3, uo, vo, so, qo, qos;
        if (!Inv) {  // c3 = (f3.re, -f3.im)
            if constexpr (SwappedQ) {
                const __m256d d1 = _mm256_movedup_pd(b[1]), p1 = _mm256_mul_pd(_mm256_unpackhi_pd(b[1], b[1]), h);
                const __m256d d3 = _mm256_movedup_pd(b[3]), p3 = _mm256_mul_pd(_mm256_unpackhi_pd(b[3], b[3]), h);
                c1 = _mm256_fmadd_pd(d1, hOdd, p1);
                f3 = _mm256_fmadd_pd(d3, hEven, p3);
                qos = _mm256_fmsubadd_pd(_mm256_fmadd_pd(d1, hEven, p1), one, _mm256_fmadd_pd(d3, hOdd, p3));
            } else {
                c1 = _mm256_fmadd_pd(_mm256_movedup_pd(b[1]), hOdd, _mm256_mul_pd(_mm256_unpackhi_pd(b[1], b[1]), h));
                f3 = _mm256_fmadd_pd(_mm256_movedup_pd(b[3]), hEven, _mm256_mul_pd(_mm256_unpackhi_pd(b[3], b[3]), h));
            }
            if constexpr (AddSub) {
                vo = _mm256_addsub_pd(b[0], b2s);         // b0 - c2
                uo = _mm256_fmsubadd_pd(b[0], one, b2s);  // b0 + c2
                if constexpr (!SwappedQ) qo = _mm256_addsub_pd(c1, f3);  // c1 - c3
                so = _mm256_fmsubadd_pd(c1, one, f3);     // c1 + c3
            } else {
                uo = _mm256_fmsubadd_pd(b[0], one, b2s);  // b0 + c2
                vo = _mm256_fmaddsub_pd(b[0], one, b2s);  // b0 - c2
                so = _mm256_fmsubadd_pd(c1, one, f3);     // c1 + c3
                qo = _mm256_fmaddsub_pd(c1, one, f3);     // c1 - c3
            }
        } else {  // c3 = (-f3.re, f3.im)
            if constexpr (SwappedQ) {
                const __m256d d1 = _mm256_unpackhi_pd(b[1], b[1]), p1 = _mm256_mul_pd(_mm256_movedup_pd(b[1]), h);
                const __m256d d3 = _mm256_unpackhi_pd(b[3], b[3]), p3 = _mm256_mul_pd(_mm256_movedup_pd(b[3]), h);
                c1 = _mm256_fmadd_pd(d1, hEven, p1);
                f3 = _mm256_fmadd_pd(d3, hOdd, p3);
                qos = _mm256_addsub_pd(_mm256_fmadd_pd(d1, hOdd, p1), _mm256_fmadd_pd(d3, hEven, p3));
            } else {
                c1 = _mm256_fmadd_pd(_mm256_unpackhi_pd(b[1], b[1]), hEven, _mm256_mul_pd(_mm256_movedup_pd(b[1]), h));
                f3 = _mm256_fmadd_pd(_mm256_unpackhi_pd(b[3], b[3]), hOdd, _mm256_mul_pd(_mm256_movedup_pd(b[3]), h));
            }
            if constexpr (AddSub) {
                uo = _mm256_addsub_pd(b[0], b2s);
                vo = _mm256_fmsubadd_pd(b[0], one, b2s);
                so = _mm256_addsub_pd(c1, f3);
                if constexpr (!SwappedQ) qo = _mm256_fmsubadd_pd(c1, one, f3);
            } else {
                uo = _mm256_fmaddsub_pd(b[0], one, b2s);
                vo = _mm256_fmsubadd_pd(b[0], one, b2s);
                so = _mm256_fmaddsub_pd(c1, one, f3);
                qo = _mm256_fmsubadd_pd(c1, one, f3);
            }
        }
        __m256d e[4], o[4];
        dft4_pairs_64f<Inv, AddSub>(a[0], a[1], a[2], a[3], e);
        {  // the odd 4-point DFT from its first sums, as in dft4_pairs_64f
            const __m256d qs = SwappedQ ? qos : _mm256_permute_pd(qo, 0x5);
            __m256d vmi, vpi;
            if constexpr (AddSub) {
                vpi = _mm256_addsub_pd(vo, qs);
                vmi = _mm256_fmsubadd_pd(vo, one, qs);
            } else {
                vmi = _mm256_fmsubadd_pd(vo, one, qs);
                vpi = _mm256_fmaddsub_pd(vo, one, qs);
            }
            o[0] = _mm256_add_pd(uo, so);
            o[2] = _mm256_sub_pd(uo, so);
            o[1] = Inv ? vpi : vmi;
            o[3] = Inv ? vmi : vpi;
        }
        double* pa = work + 16 * (r0 + (hh ? S : 0));          // column c0 + 2hh
        double* pb = work + 16 * (r0 + (hh ? 3 * S : 2 * S));  // column c0 + 2hh + 1
#pragma GCC unroll 2
        for (int g = 0; g < 2; ++g) {  // outputs 4g .. 4g + 3: e[2g], o[2g], e[2g + 1], o[2g + 1]
            // In the lane order the low lanes pair outputs 4g, 4g + 2 (e) and 4g + 1, 4g + 3 (o).
            const __m256d a0 = e[2 * g], a1 = Lanes ? e[2 * g + 1] : o[2 * g];
            const __m256d a2 = Lanes ? o[2 * g] : e[2 * g + 1], a3 = o[2 * g + 1];
            const __m256d re01 = _mm256_unpacklo_pd(a0, a1), re23 = _mm256_unpacklo_pd(a2, a3);
            const __m256d im01 = _mm256_unpackhi_pd(a0, a1), im23 = _mm256_unpackhi_pd(a2, a3);
            _mm256_storeu_pd(pa + 8 * g, _mm256_permute2f128_pd(re01, re23, 0x20));
            _mm256_storeu_pd(pa + 8 * g + 4, _mm256_permute2f128_pd(im01, im23, 0x20));
            _mm256_storeu_pd(pb + 8 * g, _mm256_permute2f128_pd(re01, re23, 0x31));
            _mm256_storeu_pd(pb + 8 * g + 4, _mm256_permute2f128_pd(im01, im23, 0x31));
        }
    }
}

// ---- drivers --------------------------------------------------------------------------------

template <class O, class C>
struct InterleavedSrc;

// Radix-4 passes of spans s, 4s, ..., last over M values (within one block), one level per
// sweep; tw is the level of span s. Returns the twiddle cursor past the last level. Each pass
// holds one twiddle record in registers across all its groups; two levels fused in one sweep
// need twice the registers there are and measured slower. (The span-64 level of the interleaved
// double 1024 points group by group, so that no step's two groups lie 4 KB apart: 3 % slower.)
template <class O, bool Inv>
const typename O::T* passes(typename O::T* data, int M, const typename O::T* tw, int s, int last) {
    for (; s <= last; s *= 4) {
        radix4_pass<O, Inv, true>(data, tw, s, M / (4 * s));
        tw += 6 * s;
    }
    return tw;
}

// Powers of four from this size (16384 points and up) take first_stage16, which does the
// 16-point pass too; smaller ones the separate 4-point first stage and 16-point pass (in
// double precision the fused stage measured 13-27 % slower at 256 to 4096 points on Zen 3).
constexpr int kFused16From = 8192;

// done16: the first stage has done the 16-point level already (powers of four only).
template <class O, bool Inv>
const typename O::T* blocked(typename O::T* data, int M, const typename O::T* tw, bool done16) {
    if (M <= block_points<O>()) {
        int s;
        const typename O::T* cur = done16 ? first_pass<O, Inv, true>(data, M, tw, s) : first_pass<O, Inv>(data, M, tw, s);
        return passes<O, Inv>(data, M, cur, s, M / 4);
    }
    const typename O::T* c = nullptr;
    #pragma GCC unroll 8
    for (int q = 0; q < 4; ++q) c = blocked<O, Inv>(data + int64_t(2) * q * (M / 4), M / 4, tw, done16);
    radix4_pass<O, Inv>(data, c, M / 4, 1);
    return c + 6 * (M / 4);
}

// Single-precision 4096 points in the lane order up to the last pass: the 4-point stage over the
// whole area, then the 16-point pass over the quarters 0 and 2 (whose groups it pairs), their
// levels, and the same for the quarters 1 and 3, so each quarter's levels find it in L1 just
// after the 16-point pass left it there. Same arithmetic as the general path. (Per point the
// stage costs about 20 % more here than at 1024 points and the last pass 20 % more than at 2048:
// source, area and the last level's 24 KB of twiddles pass through L1 once each. Measured no
// faster: the stage's steps in the order of their columns (the same time), software prefetch
// of the source rows two or six steps ahead (2-3 % slower), the last pass with register loads
// (-1 to +2 %) or two steps an iteration (the same time), and the natural lane order with the
// same blocking (1-4 % slower out of place than the lane order).)
template <bool Inv, class Src>
const float* run_to_last_4096_32f(const Src& src, const float* tw, const int32_t* bitRev, float* work) {
    using O = V8f;
    constexpr int N = 4096;
    __m256 w[6];
    record16_32f<true>(tw, w);
    first_stage4_steps_32f<Inv, 0, true>(src.full, work, bitRev, N);
    const float* c = nullptr;
    pass16_pairs_steps_32f<Inv, decltype(src.full), true, 0>(work, w, N);
    c = blocked<O, Inv>(work, N / 4, tw, true);
    c = blocked<O, Inv>(work + 2 * 2 * (N / 4), N / 4, tw, true);
    pass16_pairs_steps_32f<Inv, decltype(src.full), true, 1>(work, w, N);
    c = blocked<O, Inv>(work + 2 * (N / 4), N / 4, tw, true);
    c = blocked<O, Inv>(work + 2 * 3 * (N / 4), N / 4, tw, true);
    return c;
}

// (The double-precision 2048 and 4096 points and the single-precision 8192 points take the plain
// quarter order below: their first stage is their only sweep over the whole area, and a
// quarter's levels cost about as much just after it as the same levels run again at once from
// L1 (interleaved 2048 points: the stage 0.63 ns a point, each level 0.34, the last pass 0.47).
// Measured slower in double precision: the stage's steps limited to the column pairs whose runs
// lie in the quarters 0 and 2 (the first half of the pair loop of stage8_pairs_64fc or
// first_stage4_64fc), those quarters' levels, then the same for the quarters 1 and 3, which
// reads every source line twice (2048 points out of place 2-6 % slower, in place -12 to +5 %;
// 4096 points 10-20 %); software prefetch of the next quarter before each quarter's
// levels (5-8 %); each quarter in four blocks of 256 points (4096) or 512 (single 8192) and its
// last level over the quarter (about 5 %).)

// Everything up to the last pass; returns the last level's twiddles.
// Lanes: runs in the lane order (interleaved double precision; tw then in the same order).
template <class O, bool Inv, bool Lanes = false, class Src>
const typename O::T* run_to_last(const Src& src, int N, const typename O::T* tw, const int32_t* bitRev,
                                 typename O::T* work) {
    using T = typename O::T;
    if constexpr (Lanes && O::W == 8) {
        if (N == 4096) return run_to_last_4096_32f<Inv>(src, tw, bitRev, work);
    }
    const bool fused16 = !Lanes && power_of_four(N) && N >= kFused16From;  // (its twiddles by index)
    if (!power_of_four(N)) {
        first_stage8<O, Inv, Lanes && O::W == 4>(src.full, work, bitRev, N);  // (single: no lane order here)
    } else if (fused16) {
        first_stage16<O, Inv>(src.full, work, bitRev, N, tw);
    } else if constexpr (O::W == 8) {
        first_stage4_32f<Inv, Lanes>(src.full, work, bitRev, N, tw);
    } else if constexpr (std::is_same_v<Src, InterleavedSrc<V4d, qrxs64fc>>) {
        if (Lanes && N == 1024) first_stage4_64fc<Inv, Lanes, 1024>(src.full.p, work, bitRev, N);
        else first_stage4_64fc<Inv, Lanes>(src.full.p, work, bitRev, N);
    } else {
        first_stage<O, 4, Inv>(src.full, work, bitRev, N);
    }
    // The 16-point level is done by now, except for double-precision powers of four up to 4096.
    const bool done16 = power_of_four(N) && (fused16 || O::W == 8);
    if (N <= block_points<O>()) {
        int s;
        const T* cur = done16 ? first_pass<O, Inv, true>(work, N, tw, s) : first_pass<O, Inv>(work, N, tw, s);
        if constexpr (O::W == 8) {
            if (N == 256) {
                fixed_pass<O, Inv, 16, 4>(work, cur);  // the one span-16 level
                return cur + 6 * 16;
            }
        }
        return s < N / 4 ? passes<O, Inv>(work, N, cur, s, N / 16) : cur;
    }
    const T* c = nullptr;
    #pragma GCC unroll 8
    for (int q = 0; q < 4; ++q) c = blocked<O, Inv>(work + int64_t(2) * q * (N / 4), N / 4, tw, done16);
    return c;
}

// Last pass: one group of span N/4 from the work area into the destination; Dst stores W values
// of one quarter at point p.
// One step: the W values at point k of the four quarters, their butterfly with the twiddles of
// k, the stores. The constant-size routines call it with a constant span, so every offset folds.
// RegLoad: every value and twiddle loaded once into a register, quarter by quarter, each
// twiddled as soon as it is in. Left to itself the compiler takes many of them as memory
// operands of both products that use them, so each is read twice (at 256 points 29 loads a
// step instead of 14). Single precision: the interleaved 256-point inverse measured 6-7 %
// slower without it (forward 1-3 %; the split form 3-5 % faster without it, forward); at 128
// and 512 points in the natural order, where the steps are inlined among the other levels, it
// spilled and measured 2-4 % slower, at 2048 points 1-5 % slower. In the single-precision lane
// order, whose store needs no permutes, it measured 0-3 % faster at 512 and 2048 points
// (mid_odd_32f), though it adds instructions (loads no longer folded); at 128 points 3-5 %
// slower. Double precision in the lane order (128 to 512 points; 27 loads a step before at
// 512): 128 points 3-9 % faster with it, 512 points 0-6 %; at 256 points 0-3 % faster than the
// same build without it, though against main's build the forward transform measured -3 to +4 %
// (the spread that code placement alone gives there). In last_pass (1024 points and up) the
// compiler loads once already (with it there, 1024 and 2048 points measured within -1.5 to
// +1.6 % in double precision, the same time in single).
template <class O, bool Inv, bool RegLoad = false, class Dst>
QRXS_FFT_INLINE void last_step(const typename O::T* work, const Dst& dst, const typename O::T* tw, int64_t span,
                               int64_t k) {
    using T = typename O::T;
    constexpr int W = O::W;
    Cx<O> q[4];
    if constexpr (RegLoad) {
        const T* rec = tw + 6 * k;
        const auto ld = [](const T* p) __attribute__((always_inline)) { return reg_load(p); };
        const auto quarter = [&](int j) __attribute__((always_inline)) {
            const T* p = work + 2 * (j * span + k);
            return Cx<O>{ld(p), ld(p + W)};
        };
        q[0] = quarter(0);
        q[2] = twiddle<O, Inv>(quarter(2), ld(rec), ld(rec + W));
        q[3] = twiddle<O, Inv>(quarter(3), ld(rec + 4 * W), ld(rec + 5 * W));
        q[1] = twiddle<O, Inv>(quarter(1), ld(rec + 2 * W), ld(rec + 3 * W));
        butterfly_sums<O, Inv>(q);
    } else {
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const T* p = work + 2 * (j * span + k);
            q[j] = {O::load(p), O::load(p + W)};
        }
        butterfly<O, Inv>(q, tw + 6 * k);
    }
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) dst(j * span + k, q[j]);
}

// down: the steps in descending order (see down_from; a run-time k ^ flip in one loop instead
// cost 4-5 % at 1024 and 2048 points).
template <class O, bool Inv, class Dst>
void last_pass(const typename O::T* work, const Dst dst, const typename O::T* tw, int span, bool down = false) {
    // Two steps per iteration: the shuffles of one overlap the other's sums. (The last two levels
    // in one sweep, sixteen values a step, spill and measured 20-30 % slower than the span-N/16
    // pass and this one, double precision, 256 and 1024 points.)
    if (down) {
#pragma GCC unroll 2
        for (int k = span - O::W; k >= 0; k -= O::W) last_step<O, Inv>(work, dst, tw, span, k);
        return;
    }
#pragma GCC unroll 2
    for (int k = 0; k < span; k += O::W) last_step<O, Inv>(work, dst, tw, span, k);
}

// The last pass reads the work area and writes the destination step by step. When the
// destination lies a little above the work area modulo 4 KiB (the work buffer of an in-place
// run), the loads of a later step match the low 12 address bits of the stores of the step
// just before and wait for them ("4K aliasing"). Taking the steps in descending order then puts
// every such pair 2 KiB and more apart. (Swept over every 64-byte placement of source,
// destination and work buffer at 128 to 1024 points: out of place, where the destination is the
// work area, and in the split forms no placement differed beyond the noise, +-2 %, so the first
// stages' bit-reversed reads of the source do not meet this in the whole transform; split double
// precision at 2048 points likewise, the destination or the work area swept over 4 KiB
// offsets: within the noise, +-3 %. There the last pass's loads advance 64 bytes a step and its
// stores 32, so their distance modulo 4 KiB sweeps once through every value in each pass
// whatever the placement, and no order of the steps avoids it.)
template <class T>
inline bool down_from(const void* dst, const T* area) {
    const std::uintptr_t d = (reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(area)) & 4095;
    return d - 1 < 2047;
}

// Sources of the first stage: `full` reads W consecutive values into a register pair.
template <class O, class C>
struct InterleavedSrc {
    const C* p;
    struct Full {
        const C* p;
        static constexpr int lane(int l) { return interleaved_lane<O::W>(l); }
        Cx<O> operator()(int64_t i) const { return load_interleaved<true>(p + i); }
    };
    Full full{p};
};

template <class O>
struct SplitSrc {
    const typename O::T* re;
    const typename O::T* im;
    struct Full {
        const typename O::T *re, *im;
        static constexpr int lane(int l) { return l; }
        Cx<O> operator()(int64_t i) const { return {O::load(re + i), O::load(im + i)}; }
    };
    Full full{re, im};
};

// The interleaved store of W outputs; Lanes: double-precision lanes holding points (0, 2, 1, 3),
// so the unpacks alone give (re, im) of points 0, 1 and 2, 3, single-precision lanes
// (0, 1, 4, 5, 2, 3, 6, 7), so they give points 0 .. 3 and 4 .. 7.
template <class O, bool Lanes>
QRXS_FFT_INLINE void store_out(typename O::T* p, typename O::R re, typename O::R im) {
    if constexpr (Lanes && O::W == 4) {
        _mm256_storeu_pd(p, _mm256_unpacklo_pd(re, im));
        _mm256_storeu_pd(p + 4, _mm256_unpackhi_pd(re, im));
    } else if constexpr (Lanes) {  // single: lanes (0, 1, 4, 5, 2, 3, 6, 7)
        _mm256_storeu_ps(p, _mm256_unpacklo_ps(re, im));
        _mm256_storeu_ps(p + 8, _mm256_unpackhi_ps(re, im));
    } else {
        O::store_interleaved(p, re, im);
    }
}

// Calls run(store, area) with the store of interleaved outputs (each multiplied by `scale` when
// Scaled; in the lane order when Lanes) and the work area: the destination when it is 32-byte
// aligned and not the source, else `work`.
template <class O, bool Scaled, bool Lanes = false, class C, class Run>
QRXS_FFT_INLINE void with_interleaved_store(const C* src, C* dst, typename O::T* work, typename O::T scale, Run run) {
    using T = typename O::T;
    T* area = ((reinterpret_cast<std::uintptr_t>(dst) & 31) == 0 && dst != src) ? reinterpret_cast<T*>(dst)
                                                                                 : work;
    T* d = reinterpret_cast<T*>(dst);
    if constexpr (Scaled) {
        typename O::R sv;
        if constexpr (sizeof(T) == 4) sv = _mm256_set1_ps(scale); else sv = _mm256_set1_pd(scale);
        run([d, sv](int64_t p, const Cx<O>& v) { store_out<O, Lanes>(d + 2 * p, O::mul(v.re, sv), O::mul(v.im, sv)); },
            area);
    } else {
        run([d](int64_t p, const Cx<O>& v) { store_out<O, Lanes>(d + 2 * p, v.re, v.im); }, area);
    }
}

// The store of split outputs.
template <class O>
QRXS_FFT_INLINE auto split_store(typename O::T* dstRe, typename O::T* dstIm) {
    return [dstRe, dstIm](int64_t p, const Cx<O>& v) {
        O::store(dstRe + p, v.re);
        O::store(dstIm + p, v.im);
    };
}

// 128 points (order 7): the 8-point stage, the 32-point pass and the last pass in one routine
// with every size and offset a constant, so no step pays for loop set-up or index arithmetic and
// no level for a call. Same arithmetic as the general path. Dst stores W values of one quarter
// at point p. Single-precision interleaved data only: double precision has mid_lane_ordered_64fc
// for interleaved data, and split data of either precision takes mid_split_fixed, which measured
// 3-5 % faster than this routine in double precision and 5-16 % in single (its stage8_step
// steps spill here).
template <class O, bool Inv, bool Lanes, class Src, class Dst>
QRXS_FFT_INLINE void mid128(const Src src, const Dst dst, const typename O::T* tw, typename O::T* work) {
    using T = typename O::T;
    constexpr int W = O::W;
    static_assert(W == 8, "single precision");
    // The pair steps of the 8-point stage, last columns first (in a stack area, see
    // mid128_interleaved; 2-4 % faster than in column order).
#pragma GCC unroll 4
    for (int i = 3; i >= 0; --i) stage8_pairs_32fc<Inv, Lanes>(src.p, work, 4 * i, (i & 1) << 1 | i >> 1, 16, 4);
    // 32-point pass: four groups of span 8 (as record_outer_pass, two groups a step, 5-9 % slower
    // here, though 10-13 % faster for the span-16 level of 256 points).
    fixed_pass<O, Inv, 8, 4>(work, tw);
    // Last pass: one group of span 32 into the destination.
    const T* last = tw + 48;
#pragma GCC unroll 4
    for (int k = 0; k < 32; k += W) last_step<O, Inv>(work, dst, last, 32, k);
}

// The interleaved form works in an array of its own on the stack, not in the destination or the
// caller's work area: the compiler then sees every use of the intermediate values, carries most
// of them from level to level in registers or its own spill slots and drops their stores (6-9 %
// faster on Zen 3 than the caller's area; kept there, the compiler forwards the 8-point stage's
// stores into the 32-point pass and spills them anyway, and a compiler barrier between the levels
// that stops it gained 1-2 % only).
// Lanes: runs and tw in the lane order (see ownsFFTLaneTwiddles_32fc).
template <class O, bool Inv, bool Scaled, bool Lanes, class C>
Status mid128_interleaved(const C* src, C* dst, const typename O::T* tw, typename O::T* work, typename O::T scale) {
    alignas(32) typename O::T area[2 * 128];
    with_interleaved_store<O, Scaled, Lanes>(src, dst, work, scale,
        [&](auto store, typename O::T*) __attribute__((always_inline)) {
            mid128<O, Inv, Lanes>(typename InterleavedSrc<O, C>::Full{src}, store, tw, area);
        });
    return Success;
}

template <class O, bool Inv, int Span, int Count>
QRXS_FFT_INLINE void record_outer_pass(typename O::T* data, const typename O::T* tw);  // below, with mid256_32f

// Single-precision interleaved odd orders in one block (512 and 2048 points): the 8-point stage
// on four columns a step as loaded (stage8_pairs_32fc, steps in the order of their columns as in
// first_stage8), the radix-4 levels and the last pass with every size a constant. Same
// arithmetic and order of levels as the general path (first_stage8, first_pass, passes,
// last_pass). Dst stores W values of one quarter at point p. (The stage's steps last columns
// first, as in mid128, measured -2 to +4 % at 512 points: no gain; with the levels inlined,
// the last pass without register loads 0-2.5 % slower.)
template <int N, bool Inv, bool Lanes, class Dst>
QRXS_FFT_INLINE void mid_odd_32f(const qrxs32fc* src, const Dst dst, const float* tw, const int32_t* bitRev,
                                 float* work) {
    using O = V8f;
    static_assert(N == 512 || N == 2048);
    constexpr int shift = 4;  // bitRev[i] >> 4 reverses i over the bits of a step index
    constexpr int64_t stride = N / 8, S = N / 32;
    if constexpr (N == 512) {
        // Two steps per table read, as in mid_odd_64f: the steps i and i + 1 (i even) write the
        // runs r0 and r0 + N / 64, so both steps' stores are displacements from one pointer in a
        // register (see reg_ptr): 159 instructions per two steps against 172, no lea. Over 13
        // paired runs order 9 forward -1.6 to +2 %, inverse -1.4 to +2.9 % (medians 1.003 and
        // 1.013), min times 0-7 % faster: a small gain, mostly within the noise. (At 2048 points
        // the same, paired against this build: out of place 0-2 % faster, in place 1-5.5 %
        // slower; not taken.)
#pragma GCC unroll 1
        for (int64_t i = 0; i < N / 32; i += 2) {
            float* const base = reg_ptr(work + 16 * int64_t(bitRev[i] >> shift));
            stage8_pairs_32fc<Inv, Lanes>(src, base, 4 * i, 0, stride, S);
            stage8_pairs_32fc<Inv, Lanes>(src, base + 16 * (N / 64), 4 * i + 4, 0, stride, S);
        }
    } else {
#pragma GCC unroll 1
        for (int64_t i = 0; i < N / 32; ++i)
            stage8_pairs_32fc<Inv, Lanes>(src, work, 4 * i, int64_t(bitRev[i] >> shift), stride, S);
    }
    if constexpr (N == 512 && Lanes) {
        // Constant-size record-outer sweeps inlined, as in mid_odd_64f, in place of two calls of
        // radix4_pass: the same butterflies in the same order, no call or set-up (512 points 3-5 %
        // faster forward and inverse, out of place and in place).
        record_outer_pass<O, Inv, 8, N / 32>(work, tw);  // 32-point level
        tw += 48;
        record_outer_pass<O, Inv, 32, 4>(work, tw);  // 128-point level
        tw += 6 * 32;
    } else {
        radix4_pass<O, Inv>(work, tw, 8, N / 32);  // 32-point level
        tw += 48;
#pragma GCC unroll 1
        for (int s = 32; s < N / 4; s *= 4) {
            radix4_pass<O, Inv, true>(work, tw, s, N / (4 * s));
            tw += 6 * s;
        }
    }
#pragma GCC unroll 2
    for (int k = 0; k < N / 4; k += 8) last_step<O, Inv, Lanes>(work, dst, tw, N / 4, k);  // (RegLoad in the lane order)
}

// 256 points (order 8), single precision: the 4-point stage, the 16-point pass, the span-16
// level and the last pass in one routine with every size and offset a constant, as mid128 does
// for 128 points. Same arithmetic as the general path.
template <bool Inv, bool RegLoad = false, bool Lanes = false, class Src, class Dst>
QRXS_FFT_INLINE void mid256_32f(const Src src, const Dst dst, const float* tw, float* work) {
    using O = V8f;
    // (The record read after the stage, so that the stage has all sixteen registers: 0-2.5 %
    // slower in the lane order; there each block read whole by its lane permute, six
    // instructions fewer, but half the loads straddle two 32-byte halves: 1-3 % slower.)
    __m256 w[6];
    record16_32f<Lanes>(tw, w);
    // The empty asm statements between the levels keep the compiler from carrying one level's
    // stored values in registers into the next: with every offset a constant it would, and spill
    // most of them to the stack.
    first_stage4_steps_32f<Inv, 256, Lanes>(src, work, nullptr, 256);
    asm volatile("" ::: "memory");
    pass16_pairs_steps_32f<Inv, Src, Lanes>(work, w, 256);
    asm volatile("" ::: "memory");
    // Span-16 level: four groups, two a step (10-13 % faster over the whole transform than
    // fixed_pass, straight-line, in the interleaved lane order and in the split form).
    // (Measured slower in the lane order, paired runs of 1001 rounds: the 16-point pass's pairs
    // in an order that completes this level's groups 0 and 2 first, with this level's groups
    // taken 0, 2, 1, 3, both straight-line, 4-8 %; that pass as a loop of one pair an
    // iteration, 2-6 %. This level one group an iteration: the same time.)
    record_outer_pass<O, Inv, 16, 4>(work, tw + 24);
    asm volatile("" ::: "memory");
    // Last pass: one group of span 64 into the destination. (In the lane order, measured
    // slower: the steps k = 0, 16, 32, 48 before 8, 24, 40, 56, which wait less for the span-16
    // level's second half, 6-9 %; all eight steps unrolled, 0-9 %. Two steps an iteration
    // written out: the same time.)
    const float* last = tw + 24 + 6 * 16;
#pragma GCC unroll 2
    for (int k = 0; k < 64; k += 8) last_step<O, Inv, RegLoad>(work, dst, last, 64, k);
}

// The interleaved form works in a 2 KB array on the stack, as mid128_interleaved does: forward
// 9-10 % faster than in the caller's area or the destination, out of place and in place, inverse
// the same (paired runs on Zen 3); 8 fewer stores. Dropping mid256_32f's empty asm statements
// for this form changed neither the code size nor the time. The same stack area for 512 points
// (mid_odd_32f, 4 KB) measured within the noise (-1 to +3 %) and is not used: its levels are
// loops, so the compiler drops no stores.
// Lanes: runs and tw in the lane order (see ownsFFTLaneTwiddles_32fc; the last pass without
// RegLoad there measured 0-4 % slower, the area aligned to 64 bytes and the stage's steps in
// the order of their columns no faster).
template <bool Inv, bool Scaled, bool Lanes>
Status mid256_interleaved_32f(const qrxs32fc* src, qrxs32fc* dst, const float* tw, float* work, float scale) {
    alignas(32) float area[2 * 256];
    with_interleaved_store<V8f, Scaled, Lanes>(src, dst, work, scale,
        [&](auto store, float*) __attribute__((always_inline)) {
            mid256_32f<Inv, true, Lanes>(typename InterleavedSrc<V8f, qrxs32fc>::Full{src}, store, tw, area);
        });
    return Success;
}

// The split form loads the last pass's values and twiddles into registers in the inverse only:
// inverse 10-14 % faster out of place (3-4 % in place) on Zen 3, forward the same or slower. A
// stack array for its work area, as the interleaved form has, measured 12 % slower forward in
// place (inverse 1-3 % faster out of place).
template <bool Inv>
void mid256_split_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, const float* tw,
                      float* work) {
    mid256_32f<Inv, Inv>(typename SplitSrc<V8f>::Full{srcRe, srcIm}, split_store<V8f>(dstRe, dstIm), tw, work);
}

// The record-outer sweep of radix4_pass with the span and the count constants, two groups a
// step: the same arithmetic in the same order, with no set-up and constant offsets. The unroll
// pragmas sit on the quarter loops of group_butterfly, not on the group loop: without them the
// quarters stayed in a stack array and the 256-point transform ran at half speed. (The compiler
// takes each value as a memory operand of both products that use it, so a butterfly reads 16
// times; register loads, 8 reads, measured the same at 128 and 256 points.)
template <class O, bool Inv, int Span, int Count>
QRXS_FFT_INLINE void record_outer_pass(typename O::T* data, const typename O::T* tw) {
    using T = typename O::T;
    constexpr int W = O::W;
    static_assert(Count % 2 == 0);
    for (int k = 0; k < Span; k += W) {
        const T* rec = tw + 6 * k;
        const typename O::R w[6] = {O::load(rec),         O::load(rec + W),     O::load(rec + 2 * W),
                                    O::load(rec + 3 * W), O::load(rec + 4 * W), O::load(rec + 5 * W)};
        for (int g = 0; g < Count; g += 2) {
            group_butterfly<O, Inv, Span>(data + 8 * Span * g + 2 * k, w);
            group_butterfly<O, Inv, Span>(data + 8 * Span * (g + 1) + 2 * k, w);
        }
    }
}

// Double-precision interleaved data of 512 points in one block: the 8-point stage on pairs of
// columns, the radix-4 levels and the last pass with every size a constant, so no level pays for
// loop set-up or a call. Same arithmetic and order of levels as the general path (first_stage8,
// first_pass, passes, last_pass). Dst stores W values of one quarter at point p. The radix-4
// levels are constant-size record-outer sweeps (2-5 % faster than radix4_pass, whose two-group
// steps had been 10 % faster than a straight-line level, fixed_pass). At 2048 points the pair
// stage measured no faster than first_stage8, and powers of four in such a routine no faster
// than the general path: at 256 and 1024 points, with empty asm statements between the levels,
// the same time with radix4_pass levels and 12 % slower with a straight-line span-16 level
// (1024 points in the lane order as the 256-point routine, record-outer levels and all: the
// same time as the general path, -2 to +3 %).
// Split data at 512 points here (stage8_step for the stage): 5 % fewer instructions than the
// general path but 1-3 % slower over random memory layouts; it takes mid_split_fixed.
// Lanes: runs and tw in the lane order. (The stage's loop, one step an iteration, or the last
// pass's without the unroll pragma: the same time, within the noise of three paired runs each.
// Also no faster, paired in one process against this routine: the stage's steps in the order of
// their runs, bit-reversed column reads and sequential run writes, 0-4 % slower; hEven dropped
// for negated fused forms on hOdd, one register fewer, -3 to +2 %; the sums a0 and a2 as fused
// x * 1 + y, off the add pipes, 0-1 % slower; two steps an iteration, each from its own table
// entry, -2 to +1 %.)
// Where the time goes (lane order, each phase run twice in one build): the stage and the last
// pass about 36 % each, the two levels about 14 % each, so the last pass costs some 2.5 times a
// level for 1.4 times its instructions. Not its twiddles: every step on the first record's
// values measured the same time; without its unpacks (timing only) 2-6 % faster. Measured no
// faster (paired against this routine): the stage's low halves as 128-bit stores instead of
// vinsertf128 (0.994 / 0.997); its half steps in phases, one column pair's loads and b before
// the previous pair's sums and stores (1.001-1.009); the next iteration's source rows
// prefetched (3-4 % slower: the rows are read in order and the hardware follows them); the last
// pass's twiddles as memory operands of both products that use them (6 register loads and 6
// instructions fewer a step; 1.000-1.019) or the next step's twiddles loaded before this step's
// stores (0.96-1.00).
template <int N, bool Inv, bool Lanes, class Dst>
QRXS_FFT_INLINE void mid_odd_64f(const qrxs64fc* src, const Dst dst, const double* tw, const int32_t* bitRev,
                                 double* work) {
    using O = V4d;
    static_assert(N == 512);
    constexpr int shift = stage_shift<8, 4>;
    constexpr int64_t stride = N / 8, S = N / 32;
    // Two steps per table read: the steps i and i + 1 (i even) write the runs r0 and
    // r0 + N / 64 (the top bit of the reversed index), so the second step's stores are
    // displacements from the first's (146 instructions a step against 152; 0.5-1 % faster over
    // nine paired runs, mostly within the noise of one). The steps take AddSub with SwappedQ
    // (see stage8_pairs_64fc).
    for (int64_t i = 0; i < stride / 4; i += 2) {
        const int64_t r0 = bitRev[i] >> shift;
        stage8_pairs_64fc<Inv, Lanes, true, true>(src, work, i * 4, r0, stride, S);
        stage8_pairs_64fc<Inv, Lanes, true, true>(src, work, i * 4 + 4, r0 + N / 64, stride, S);
    }
    record_outer_pass<O, Inv, 8, N / 32>(work, tw);  // 32-point level
    tw += 48;
    record_outer_pass<O, Inv, 32, 4>(work, tw);  // 128-point level
    tw += 6 * 32;
#pragma GCC unroll 2
    for (int k = 0; k < N / 4; k += 4) last_step<O, Inv, true>(work, dst, tw, N / 4, k);
}

// Double-precision interleaved data of 128 and 256 points in the lane order (0, 2, 1, 3), with
// the twiddles of ownsFFTLaneTwiddles_64fc (see the top of this file): the 8-point
// stage (128) or the 4-point stage (256), the radix-4 levels and the last pass, with every size
// a constant. Same arithmetic and order of levels as the general path. On Zen 3 1-4 % faster at
// 128 points than the same routine in the natural lane order with a straight-line 32-point level
// (fixed_pass), which it replaced, and 10-14 % faster than the general path at 256
// (the last pass alone about 25 % faster without its lane-crossing permutes; the constant-size
// levels 2-4 % on the whole transform). Measured slower at 256 points: the 4-point stage and the
// 16-point level in one sweep on (re, im) pairs, two groups a step with the twiddles broadcast
// and no transpose before the level's sums (12 %: its 16 data registers spill), the 4-point
// stage inlined (1-3 %), a stack array for the work area (the same time at both sizes). Also
// slower at 256 points: the span-16 level and the last pass as one radix-16 step of four k (the
// 16 quarters kept from one level to the other, the twiddles as memory operands: 27 % fewer
// instructions, about 23 values spilled a step, 1-4 % slower); the span-16 level's record k
// followed at once by the four last steps that read its outputs (11 % slower forward, inverse
// the same), or by those of the record before (forward -1 to +3 %, inverse 5-6 % slower); two
// last steps an iteration, four groups a step in the record-outer levels, and
// some of the butterfly's sums as fused x * 1 + y (all within -4 to +4 %, not steady).
// The forward and inverse transforms here and at 512 points have the same instructions but for
// the conjugation's fused forms and register names, and each level alone takes the same time in
// both directions (256 points: 4-point stage 102 ns, 16- and 64-point levels 68 and 71 ns, last
// pass 100 ns; 512 points: 284, 136, 150 and 205 ns on Zen 3); surveys that read the inverse
// slower at 256 or 512 points saw the noise of the shared machine. (Counted, not built: the
// span-16 level and the last pass fused on (re, im) pairs of one k, two points a register, eight
// data registers: the pairs' twiddle products need a swap each, the last level's sums two
// lane-crossing permutes a pair of registers and its stores two halves each, about 110 vector
// instructions per 16 points against 64 for the two levels now, and the split runs of the work
// area give no such pairs to a load.)
// At 256 points, each level left out in turn (paired against the whole, about 250 ns a call): the
// 4-point stage 68 ns, the 16-point level 47-52, the 64-point level 52-59, the last pass 72; each
// level's sums alone would keep the add pipes 8 cycles per 16 points. Measured slower there (41
// rounds, paired): the stage and the 16-point level in one sweep, one 16-point group a step, its
// columns c, c + 32 and c + 16, c + 48 two a register from 128-bit half loads (or broadcasts and
// blends), so the transposes leave the group's four runs in registers for its butterfly (no
// spills, 8 stores and 8-16 loads fewer a group: 13-18 % slower); the 64-point level's outputs
// multiplied there by the last level's twiddles of their quarter, the last pass then only sums
// and stores (88 instructions fewer a call, 2-6 % slower); the 64-point level group by group
// (about 5 %). The same time: four groups a step in the 64-point level, the last pass with the
// quarters as register loads and the twiddles as memory operands, with the steps k and k + 32 an
// iteration, or in descending order (all within -2 to +2 %).
// At 128 points each level run twice costs about 72 ns (8-point stage), 44 ns (32-point level)
// and 57 ns (last pass) of some 175 ns on the shared machine: each level about in proportion to
// its vector arithmetic and shuffle instructions, loads and stores aside. Measured slower at 128
// points: the stage's steps by 32-point group, columns rev(g) + 4t two a register from 128-bit
// half loads, with the group's two butterflies of the 32-point level on the second column pair's
// outputs in registers (32 stores and 32 loads fewer a call: 6-13 % slower; the regrouped stage
// alone, with the level apart, 7-10 % slower, the halves joined by inserts or by broadcasts and
// blends alike); the last pass's steps by the 32-point level's record they read, its last record
// last (1-6 % slower, 256 points likewise); the last pass as eight straight steps (0-4 %). The
// same time: the 32-point level's four groups of a record straight, the stage's duplicated parts
// of b1 from duplicating row loads (movddup) instead of unpacks of b1 (-1 instruction a column
// pair, 0-0.5 %), the level's twiddles taken in the order of last_step's register loads (about
// 1 %, within the noise).
// At 128 points the forward and inverse transforms take the same time (paired: 174 and 172 ns,
// FFTW 204 and 216 ns): the direction gap in the ratios to FFTW is FFTW's. Each part's share, from
// builds without it (paired minimum times, about 112 ns a call on a quiet core): the stage 41 %,
// the 32-point level 22 %, the last pass 30 %, entry and dispatch the rest; about 22 cycles a
// column pair, 12 a level butterfly and 16 a last step against port bounds of about 15, 8 and 9.
// The destination's place against the source, swept over 4 KiB in 128-byte steps, made no
// difference (115-118 ns). Measured no faster at 128 points (paired runs of 2001-3001 rounds):
// all four steps' first column pairs before their second ones, with the level's groups 0 and 2
// first, so that the level's first butterflies wait on no late step (0-2 % slower); the stage's
// sums a as fused adds with a product by 1, off the add pipes (1 % slower); 128 tested first in
// mid_lanes_64fc (the same time); this routine compiled with -fschedule-insns -fsched-pressure,
// alone or with the stage's steps written out (0-3 % faster by minimum times, medians -8 to +1 %
// on the shared machine; without -fsched-pressure 10-12 % slower, spilled; the pressure model
// sched-pressure-algorithm=2 6-9 % slower), and under it the last steps without register loads
// (3-4 % slower), the 32-point level as fixed_pass (1 %) or the last pass written out (5-7 %);
// the loops aligned to 32 bytes (the same).
template <int N, bool Inv, bool Scaled>
Status mid_lane_ordered_64fc(const qrxs64fc* src, qrxs64fc* dst, const double* tw, const int32_t* bitRev, double* work,
                           double scale) {
    using O = V4d;
    static_assert(N == 128 || N == 256);
    double* area = ((reinterpret_cast<std::uintptr_t>(dst) & 31) == 0 && dst != src) ? reinterpret_cast<double*>(dst)
                                                                                      : work;
    double* d = reinterpret_cast<double*>(dst);
    const __m256d sv = _mm256_set1_pd(scale);
    // Lanes (p, p + 2, p + 1, p + 3): the low unpack holds points p, p + 1, the high p + 2, p + 3.
    const auto store = [d, sv](int64_t p, const Cx<O>& v) __attribute__((always_inline)) {
        __m256d re = v.re, im = v.im;
        if constexpr (Scaled) {
            re = _mm256_mul_pd(re, sv);
            im = _mm256_mul_pd(im, sv);
        }
        _mm256_storeu_pd(d + 2 * p, _mm256_unpacklo_pd(re, im));
        _mm256_storeu_pd(d + 2 * p + 4, _mm256_unpackhi_pd(re, im));
    };
    if constexpr (N == 128) {  // (the runs rev(i) as constants instead of the table: no faster,
                               // 3-6 % slower with all four steps unrolled)
        constexpr int shift = stage_shift<8, 4>;
#pragma GCC unroll 2
        for (int64_t i = 0; i < 4; ++i) stage8_pairs_64fc<Inv, true, true, true>(src, area, i * 4, int64_t(bitRev[i] >> shift), 16, 4);
        record_outer_pass<O, Inv, 8, 4>(area, tw);  // 32-point level
        tw += 48;
    } else {
        first_stage4_64fc<Inv, true, 256>(src, area, bitRev, 256);
        record_outer_pass<O, Inv, 4, 16>(area, tw);  // 16-point level
        tw += 24;
        record_outer_pass<O, Inv, 16, 4>(area, tw);  // 64-point level
        tw += 96;
    }
    if constexpr (N == 128) {  // two steps an iteration (1-4 % faster here, 1 % slower at 256 points)
        for (int k = 0; k < N / 4; k += 8) {
            last_step<O, Inv, true>(area, store, tw, N / 4, k);
            last_step<O, Inv, true>(area, store, tw, N / 4, k + 4);
        }
    } else {
        for (int k = 0; k < N / 4; k += 4) last_step<O, Inv, true>(area, store, tw, N / 4, k);
    }
    return Success;
}

// The constant-size odd-order routine of either precision, with the interleaved store.
template <int N, bool Inv, bool Scaled, bool Lanes = false, class C, class T>
Status mid_odd_interleaved(const C* src, C* dst, const T* tw, const int32_t* bitRev, T* work, T scale) {
    using O = std::conditional_t<sizeof(T) == 4, V8f, V4d>;
    with_interleaved_store<O, Scaled, Lanes>(src, dst, work, scale, [&](auto store, T* area) __attribute__((always_inline)) {
        if constexpr (sizeof(T) == 4) mid_odd_32f<N, Inv, Lanes>(src, store, tw, bitRev, area);
        else mid_odd_64f<N, Inv, Lanes>(src, store, tw, bitRev, area);
    });
    return Success;
}

// Scaled: the last pass multiplies every output by `scale` before it stores it, which gives
// exactly what a separate scaling pass over the result would.
template <class O, bool Inv, bool Scaled = false, class C>
void mid_interleaved(const C* src, C* dst, int N, const typename O::T* tw, const int32_t* bitRev,
                     typename O::T* work, typename O::T scale = 1) {
    using T = typename O::T;
    if constexpr (sizeof(T) == 4) {
        if (N == 128) return (void)mid128_interleaved<O, Inv, Scaled, false>(src, dst, tw, work, scale);
        if (N == 256) return (void)mid256_interleaved_32f<Inv, Scaled, false>(src, dst, tw, work, scale);
        if (N == 512) return (void)mid_odd_interleaved<512, Inv, Scaled>(src, dst, tw, bitRev, work, scale);
        if (N == 2048) return (void)mid_odd_interleaved<2048, Inv, Scaled>(src, dst, tw, bitRev, work, scale);
    } else {
        // 128 and 256 points with the lane-ordered static twiddle table; a spec whose twiddles
        // differ from it takes the general path below.
        if (N == 128) {
            if (const double* lane = ownsFFTLaneTwiddles_64fc(7, tw))
                return (void)mid_lane_ordered_64fc<128, Inv, Scaled>(src, dst, lane, bitRev, work, scale);
        }
        if (N == 256) {
            if (const double* lane = ownsFFTLaneTwiddles_64fc(8, tw))
                return (void)mid_lane_ordered_64fc<256, Inv, Scaled>(src, dst, lane, bitRev, work, scale);
        }
        if (N == 512) return (void)mid_odd_interleaved<512, Inv, Scaled>(src, dst, tw, bitRev, work, scale);
    }
    with_interleaved_store<O, Scaled>(src, dst, work, scale,
        [&](auto store, T* area) __attribute__((always_inline)) {
            const T* last = run_to_last<O, Inv>(InterleavedSrc<O, C>{src}, N, tw, bitRev, area);
            last_pass<O, Inv>(area, store, last, N / 4, down_from(dst, area));
        });
}

// The general path of 1024 and 2048 points in the lane order (tw the lane-ordered table), out of
// line so that mid_lanes_64fc stays a short dispatch. (At 1024 points, paired in one process
// against this path, no faster: the three middle levels quarter by quarter as at 2048 points,
// 7-9 % slower; every four steps of the 4-point stage followed by the four 16-point groups they
// complete, so the add-bound level overlaps the shuffle-bound stage, 1-8 % slower, and the
// compiler spills the forwarded values unless a barrier parts them; the 16-point level in
// descending order, from the runs the stage wrote last, the same time; the last level's
// twiddles prefetched during the 256-point level, 3-5 % slower; the last pass in descending
// order out of place, 1 % slower. Quiet-machine level times: stage 0.29 ns a point, the three
// levels 0.19-0.22 each, the last pass 0.33-0.40. The last pass run twice adds 23 % out of place
// and 31 % in place; with its twiddles confined to the first 1.5 KB (timing only) the transform
// is 2.5-3.7 % faster, yet the same twiddles prefetched eight steps ahead in the pass measured
// -0.6 to +1.6 %, and taken as memory operands of both products that use them (6 instructions
// fewer a step) +0.2 to +0.5 % out of place, 2 % slower in place and at 2048 points.)
template <bool Inv>
[[gnu::noinline]] Status mid_lanes_general_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw,
                                              const int32_t* bitRev, double* work) {
    with_interleaved_store<V4d, false, true>(src, dst, work, 1.0,
        [&](auto store, double* area) __attribute__((always_inline)) {
            const double* last = run_to_last<V4d, Inv, true>(InterleavedSrc<V4d, qrxs64fc>{src}, N, tw, bitRev, area);
            // (four steps an iteration: -3 to +1 %; at 1024 points the span a constant, two steps an
            // iteration: -2 to +1 %)
            last_pass<V4d, Inv>(area, store, last, N / 4, down_from(dst, area));
        });
    return Success;
}

// The natural lane order, out of line: the dispatch below then saves no registers.
template <bool Inv>
[[gnu::noinline]] void mid_natural_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw,
                                        const int32_t* bitRev, double* work) {
    mid_interleaved<V4d, Inv>(src, dst, N, tw, bitRev, work);
}

// 2048 points: the lane order where `tw` holds the table's values (Init in a directed rounding
// mode may write others), else the natural order.
template <bool Inv>
[[gnu::noinline]] void mid2048_64fc(const qrxs64fc* src, qrxs64fc* dst, const double* tw, const int32_t* bitRev,
                                    double* work) {
    if (const double* lt = ownsFFTLaneTwiddles_64fc(11, tw))
        return (void)mid_lanes_general_64fc<Inv>(src, dst, 2048, lt, bitRev, work);
    mid_natural_64fc<Inv>(src, dst, 2048, tw, bitRev, work);
}

// The unscaled run of N = 128 to 1024 points in the lane order with the size's static twiddle
// table, for the driver below and the run functions' lane runs.
template <int N, bool Inv>
QRXS_FFT_INLINE Status lane_sized_64fc(const qrxs64fc* src, qrxs64fc* dst, const int32_t* bitRev, double* work) {
    const double* lt = ownsFFTLaneTwiddlesTo10_64fc[__builtin_ctz(unsigned(N)) - 7];
    if constexpr (N <= 256) return mid_lane_ordered_64fc<N, Inv, false>(src, dst, lt, bitRev, work, 1.0);
    else if constexpr (N == 512) return mid_odd_interleaved<512, Inv, false, true>(src, dst, lt, bitRev, work, 1.0);
    else return mid_lanes_general_64fc<Inv>(src, dst, 1024, lt, bitRev, work);
}

// The complex transform's interleaved double-precision driver: from 128 to 2048 points the lane
// order with the static twiddle table (`tw` unread up to 1024 points, whose table serves every
// spec), else mid_interleaved. A dispatch of tail calls that saves no registers, as
// mid_lanes_32fc. (From 4096 points the table would be 64 KB and more.)
template <bool Inv>
void mid_lanes_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* bitRev,
                    double* work) {
    static_assert(kFFTLaneTwMin == 7 && kFFTLaneTwMax == 11);
    if (N > 1024) {
        if (N == 2048) return mid2048_64fc<Inv>(src, dst, tw, bitRev, work);
        return mid_natural_64fc<Inv>(src, dst, N, tw, bitRev, work);
    }
    if (N == 128) return (void)lane_sized_64fc<128, Inv>(src, dst, bitRev, work);
    if (N == 256) return (void)lane_sized_64fc<256, Inv>(src, dst, bitRev, work);
    if (N == 512) return (void)lane_sized_64fc<512, Inv>(src, dst, bitRev, work);
    return (void)lane_sized_64fc<1024, Inv>(src, dst, bitRev, work);
}

// The general path of 1024 points in the lane order (tw the lane-ordered table), out of line so
// that mid_lanes_32fc stays a short dispatch. (Its span-16 and span-64 levels as constant-size
// record-outer sweeps, inlined here, measured -3 to +4 % over five paired runs, and the last
// pass as two last_step calls an iteration with the span constant (the compiler keeps
// last_pass at one step an iteration here) -4 to +1 %: no gain.)
template <bool Inv>
[[gnu::noinline]] Status mid1024_lanes_32fc(const qrxs32fc* src, qrxs32fc* dst, const float* tw, const int32_t* bitRev,
                                          float* work) {
    with_interleaved_store<V8f, false, true>(src, dst, work, 1.0f,
        [&](auto store, float* area) __attribute__((always_inline)) {
            const float* last = run_to_last<V8f, Inv, true>(InterleavedSrc<V8f, qrxs32fc>{src}, 1024, tw, bitRev, area);
            last_pass<V8f, Inv>(area, store, last, 1024 / 4);
        });
    return Success;
}

// The natural lane order, out of line: the dispatch below then saves no registers.
template <bool Inv>
[[gnu::noinline]] void mid_natural_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw,
                                        const int32_t* bitRev, float* work) {
    mid_interleaved<V8f, Inv>(src, dst, N, tw, bitRev, work);
}

// 2048 points: the lane order where `tw` holds the table's values (Init in a
// directed rounding mode may write others), else the natural order.
template <bool Inv>
[[gnu::noinline]] void mid2048_32fc(const qrxs32fc* src, qrxs32fc* dst, const float* tw, const int32_t* bitRev,
                                    float* work) {
    if (const float* lt = ownsFFTLaneTwiddles_32fc(11, tw))
        return (void)mid_odd_interleaved<2048, Inv, false, true>(src, dst, lt, bitRev, work, 1.0f);
    mid_odd_interleaved<2048, Inv, false>(src, dst, tw, bitRev, work, 1.0f);
}

// 4096 points: the general path in the lane order where `tw` holds the table's values, else in
// the natural order.
template <bool Inv>
[[gnu::noinline]] void mid4096_32fc(const qrxs32fc* src, qrxs32fc* dst, const float* tw, const int32_t* bitRev,
                                    float* work) {
    const float* lt = ownsFFTLaneTwiddles_32fc(12, tw);
    if (!lt) return mid_interleaved<V8f, Inv>(src, dst, 4096, tw, bitRev, work);
    with_interleaved_store<V8f, false, true>(src, dst, work, 1.0f,
        [&](auto store, float* area) __attribute__((always_inline)) {
            const float* last = run_to_last<V8f, Inv, true>(InterleavedSrc<V8f, qrxs32fc>{src}, 4096, lt, bitRev, area);
            last_pass<V8f, Inv>(area, store, last, 4096 / 4, down_from(dst, area));
        });
}

// The single-precision counterpart of lane_sized_64fc.
template <int N, bool Inv>
QRXS_FFT_INLINE Status lane_sized_32fc(const qrxs32fc* src, qrxs32fc* dst, const int32_t* bitRev, float* work) {
    const float* lt = ownsFFTLaneTwiddlesTo10_32fc[__builtin_ctz(unsigned(N)) - 7];
    if constexpr (N == 128) return mid128_interleaved<V8f, Inv, false, true>(src, dst, lt, work, 1.0f);
    else if constexpr (N == 256) return mid256_interleaved_32f<Inv, false, true>(src, dst, lt, work, 1.0f);
    else if constexpr (N == 512) return mid_odd_interleaved<512, Inv, false, true>(src, dst, lt, bitRev, work, 1.0f);
    else return mid1024_lanes_32fc<Inv>(src, dst, lt, bitRev, work);
}

// The complex transform's interleaved single-precision driver: from 128 to 4096 points the lane
// order with the static twiddle table (`tw` unread up to 1024 points, whose table serves every
// spec), else mid_interleaved. A dispatch of tail calls that saves no registers. (The real
// transform's half-length one takes mid_interleaved: its twiddles come from the real
// transform's own sine table.)
template <bool Inv>
void mid_lanes_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* bitRev, float* work) {
    if (N > 1024) {
        if (N == 2048) return mid2048_32fc<Inv>(src, dst, tw, bitRev, work);
        if (N == 4096) return mid4096_32fc<Inv>(src, dst, tw, bitRev, work);
        return mid_natural_32fc<Inv>(src, dst, N, tw, bitRev, work);
    }
    // (Each size's table entry read directly, 256 points tested first: 9 instructions fewer at
    // 256 points, the same time at 128 to 1024 points.)
    if (N == 128) return (void)lane_sized_32fc<128, Inv>(src, dst, bitRev, work);
    if (N == 256) return (void)lane_sized_32fc<256, Inv>(src, dst, bitRev, work);
    if (N == 512) return (void)lane_sized_32fc<512, Inv>(src, dst, bitRev, work);
    return (void)lane_sized_32fc<1024, Inv>(src, dst, bitRev, work);
}

// Split data on the general path with N a constant and every level inlined, so the strides,
// spans and counts fold into the addresses and loop bounds: double precision from 128 to 4096
// points, single precision at 128. In double precision 6-11 % fewer instructions from 256
// points; over random memory layouts 12-14 % faster than before at 128 points (3-5 % faster than
// mid128), 4-10 % at 256, 3 % at 512 (6 % faster than mid_odd_64f with stage8_step), 1-5 % at
// 1024. At 2048 points with radix4_pass levels (8 % fewer instructions) it measured the same time
// as the general path; with record-outer levels it is faster (below). Single precision at 128 points: 5-16 % faster
// than mid128. Measured slower or no faster in double precision, 128 to 1024 points: the
// 64-point level and the last pass of 256 points in one sweep, each step's quarters at k0 kept
// in registers from the one into the other (10-14 % slower: it spills), the last pass four steps
// an iteration (3-7 % slower), the levels as record_outer_pass sweeps of two groups a step, the
// radix-4 passes' values loaded once into registers, a stack array for the work area (the
// compiler drops no stores there: the same instruction count); single precision at 128 points,
// the inverse's last pass with register loads (the same time). Double precision at 128 points,
// with the stages' register base pointer (reg_ptr): the 32-point level as record_outer_pass and
// the last pass with register loads (RegLoad), below, forward 1-6 % faster and in place 2-4 %
// over five paired runs, inverse the same; slower than the form before them: the 32-point
// level and the last pass record block by record block (each block's four butterflies, then the
// four last steps that read them) 6-8 %, the stage's steps in descending order 3 %, unrolled
// 10 %, the 32-point level straight-line (fixed_pass) the same. At 512 points both levels as
// record_outer_pass and the last pass with RegLoad, as mid_odd_64f has them: 0-5 % faster in
// either direction and in place. At 1024 points the three levels before the last as
// record_outer_pass (the general path's loop over the spans stays a loop here, so radix4_pass
// chooses its sweep and bounds at run time): inverse and in place 0-4 % faster over five paired
// runs, forward the same (radix4_pass with the spans constant, a third less code: inverse 0-8 %
// faster, forward the same). At 2048 points the same routine quarter by quarter as blocked does
// it (record-outer 32- and 128-point levels, the one-group 512-point level, last_pass): 4-10 %
// faster than the general path in either direction and in place, over nine paired runs. (At 256
// points record-outer 16- and 64-point levels and the last pass with RegLoad: -4 to +3 %. At
// 2048 points the four quarters' 512-point levels as one record-outer sweep: 4-11 % slower; the
// last pass with RegLoad at 1024 and 2048 points: -2 to +3 %.) At 4096 points likewise quarter by
// quarter (the 4-point stage in the order of its runs, record-outer 16-, 64- and 256-point levels,
// the one-group 1024-point level, last_pass): -2 to +8 % against the general path, 2-4 % faster
// on the whole over four paired runs on a loaded machine, forward, inverse and in place (its last
// pass with RegLoad: -2.5 to +2 % against last_pass, not taken).
template <class O, int N, bool Inv>
[[gnu::flatten]] void mid_split_fixed(const typename O::T* srcRe, const typename O::T* srcIm, typename O::T* dstRe,
                                      typename O::T* dstIm, const typename O::T* tw, const int32_t* bitRev,
                                      typename O::T* work) {
    if constexpr (sizeof(typename O::T) == 8 && N == 128) {  // (see above)
        first_stage8<O, Inv, false>(SplitSrc<O>{srcRe, srcIm}.full, work, bitRev, N);
        record_outer_pass<O, Inv, 8, 4>(work, tw);  // 32-point level
        const auto store = split_store<O>(dstRe, dstIm);
#pragma GCC unroll 2
        for (int k = 0; k < 32; k += 4) last_step<O, Inv, true>(work, store, tw + 48, 32, k);
        return;
    }
    if constexpr (sizeof(typename O::T) == 8 && N == 512) {  // (see above)
        // The last pass takes about 11 cycles a step of 16 points (0.875 loads, 0.5 stores, no
        // shuffles a point; 54 instructions), against 8 for its stores or adds and 9 to issue.
        // Measured no faster, three paired runs each: its twiddles as memory operands of both
        // products that use them (49 instructions a step: -4 to +2 %); the 128-point level's four
        // groups written out per record (-2 to +1 %); both levels as two sweeps of half the
        // groups, so that groups 4 KiB apart do not follow each other (-3 to +4 %).
        first_stage8<O, Inv, false>(SplitSrc<O>{srcRe, srcIm}.full, work, bitRev, N);
        record_outer_pass<O, Inv, 8, 16>(work, tw);  // 32-point level
        record_outer_pass<O, Inv, 32, 4>(work, tw + 48);  // 128-point level
        const auto store = split_store<O>(dstRe, dstIm);
#pragma GCC unroll 2
        for (int k = 0; k < 128; k += 4) last_step<O, Inv, true>(work, store, tw + 48 + 192, 128, k);
        return;
    }
    if constexpr (sizeof(typename O::T) == 8 && N == 2048) {  // (see above)
        first_stage8<O, Inv, false>(SplitSrc<O>{srcRe, srcIm}.full, work, bitRev, N);
#pragma GCC unroll 1
        for (int q = 0; q < 4; ++q) {  // quarter by quarter, as blocked
            typename O::T* const d = work + 2 * q * (N / 4);
            record_outer_pass<O, Inv, 8, 16>(d, tw);         // 32-point level
            record_outer_pass<O, Inv, 32, 4>(d, tw + 48);    // 128-point level
            radix4_pass<O, Inv>(d, tw + 240, 128, 1);        // 512-point level
        }
        last_pass<O, Inv>(work, split_store<O>(dstRe, dstIm), tw + 240 + 768, N / 4);
        return;
    }
    if constexpr (sizeof(typename O::T) == 8 && N == 4096) {  // (see above)
        first_stage<O, 4, Inv>(SplitSrc<O>{srcRe, srcIm}.full, work, bitRev, N);
#pragma GCC unroll 1
        for (int q = 0; q < 4; ++q) {  // quarter by quarter, as blocked
            typename O::T* const d = work + 2 * q * (N / 4);
            record_outer_pass<O, Inv, 4, 64>(d, tw);              // 16-point level
            record_outer_pass<O, Inv, 16, 16>(d, tw + 24);        // 64-point level
            record_outer_pass<O, Inv, 64, 4>(d, tw + 24 + 96);    // 256-point level
            radix4_pass<O, Inv>(d, tw + 24 + 96 + 384, 256, 1);   // 1024-point level
        }
        last_pass<O, Inv>(work, split_store<O>(dstRe, dstIm), tw + 24 + 96 + 384 + 1536, N / 4);
        return;
    }
    const typename O::T* last;
    if constexpr (sizeof(typename O::T) == 8 && N == 1024) {  // (see above)
        first_stage<O, 4, Inv>(SplitSrc<O>{srcRe, srcIm}.full, work, bitRev, N);
        record_outer_pass<O, Inv, 4, 64>(work, tw);              // 16-point level
        record_outer_pass<O, Inv, 16, 16>(work, tw + 24);        // 64-point level
        record_outer_pass<O, Inv, 64, 4>(work, tw + 24 + 96);    // 256-point level
        last = tw + 24 + 96 + 384;
    } else {
        last = run_to_last<O, Inv>(SplitSrc<O>{srcRe, srcIm}, N, tw, bitRev, work);
    }
    last_pass<O, Inv>(work, split_store<O>(dstRe, dstIm), last, N / 4);
}

// Split double precision at 1024 points in a work area of two planes: point p of the work order
// has its real part at re[p] and its imaginary part at re[p + D]. The destination's two arrays
// can then be the work area, and the last pass runs in place there: the transform touches the
// source, one 16 KB area and the twiddles, where the work buffer in between needs 16 KB more
// than L1 holds. Same butterflies in the same order as mid_split_fixed's 1024-point levels.
template <class O, bool Inv>
QRXS_FFT_INLINE void first_stage4_planes(const typename SplitSrc<O>::Full src, typename O::T* re, int64_t D,
                                         const int32_t* bitRev, int N) {
    constexpr int R = 4;
    const int shift = stage_shift<4, 4>;
    const int64_t stride = N / R;
    const int64_t S = N / 16;
    const auto step = [&](int64_t c0, typename O::T* const base) __attribute__((always_inline)) {
        Cx<O> x[R], y[R];
        #pragma GCC unroll 4
        for (int j = 0; j < R; ++j) x[j] = src(c0 + j * stride);
        vdft4<O, Inv>(x, y);
        typename O::R vr[R], vi[R];
        #pragma GCC unroll 4
        for (int k = 0; k < R; ++k) {
            vr[k] = y[k].re;
            vi[k] = y[k].im;
        }
        transpose4(vr);
        transpose4(vi);
        #pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) {
            typename O::T* p = base + 4 * (rev_lane<4>(l) * S);
            O::store(p, vr[l]);
            O::store(p + D, vi[l]);
        }
    };
    for (int64_t i = 0; i < stride / 8; ++i) {  // two steps per table read, as first_stage
        typename O::T* const base = reg_ptr(re + 4 * int64_t(bitRev[i] >> shift));
        step(i * 4, base);
        step(i * 4 + N / 8, base + 4);
    }
}

template <class O, bool Inv, int Span>
QRXS_FFT_INLINE void group_butterfly_planes(typename O::T* p, int64_t D, const typename O::R w[6]) {
    Cx<O> q[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) q[j] = {O::load(p + Span * j), O::load(p + Span * j + D)};
    butterfly_w<O, Inv>(q, w);
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        O::store(p + Span * j, q[j].re);
        O::store(p + Span * j + D, q[j].im);
    }
}

// record_outer_pass on the planes.
template <class O, bool Inv, int Span, int Count>
QRXS_FFT_INLINE void record_outer_pass_planes(typename O::T* re, int64_t D, const typename O::T* tw) {
    using T = typename O::T;
    constexpr int W = O::W;
    static_assert(Count % 2 == 0);
    for (int k = 0; k < Span; k += W) {
        const T* rec = tw + 6 * k;
        const typename O::R w[6] = {O::load(rec),         O::load(rec + W),     O::load(rec + 2 * W),
                                    O::load(rec + 3 * W), O::load(rec + 4 * W), O::load(rec + 5 * W)};
        for (int g = 0; g < Count; g += 2) {
            group_butterfly_planes<O, Inv, Span>(re + 4 * Span * g + k, D, w);
            group_butterfly_planes<O, Inv, Span>(re + 4 * Span * (g + 1) + k, D, w);
        }
    }
}

// The planes are the destination's arrays when both are 32-byte aligned and none of the four
// arrays meets another; else (in place, say) mid_split_fixed runs in the work buffer. (The planes
// there, the work buffer's halves, lie 8 KB apart, a multiple of 4 KiB: in place 4 % slower.
// Measured no faster with the same planes in the destination: 512 points, whose arrays fit in L1
// either way (the 8-point stage on the planes, the last pass with register loads: -5 to +7 %
// over four paired runs of the transform, 3-6 % slower in four paired runs of the routine
// alone), and 2048 points quarter by quarter (1-3 % slower). At 2048 points, timed level by
// level in a harness of the routine alone: the 8-point stage 0.49 ns a point (the same per step
// as at 512 points, where all fits in L1: bound by its sums and shuffles, not by the source's
// misses), each quarter level 0.23, the last pass 0.50, which is L2 traffic: a step reads four
// area lines and three twiddle lines and takes four destination lines for ownership (with its
// stores sent to two lines that stay in L1, 0.28; the destination's lines prefetched for writing
// one or two steps ahead, 15-20 % slower; the area's prefetched, the same time). The planes
// in the destination save those four lines and ran 3-5 % faster where the two arrays lie 512
// bytes or more from a multiple of 4 KiB apart, but 5-12 % slower at 0-128 bytes (the paired
// tool's layout): the real loads of a span-8 group then meet the imaginary stores of the group
// before modulo 4 KiB. The last pass has no other in-place layout (each step must read the slots
// it writes), and the work buffer no room to move the area. The imaginary plane in the work
// buffer 2 KiB from the real one in dstRe: the same time as mid_split_fixed; the stage's steps
// in the order of their runs: 20-25 % slower.)
template <bool Inv>
[[gnu::flatten]] void mid1024_split_planes_64f(const double* srcRe, const double* srcIm, double* dstRe,
                                               double* dstIm, const double* tw, const int32_t* bitRev,
                                               double* work) {
    using O = V4d;
    constexpr int N = 1024;
    // Addresses as integers: the arrays may come from distinct allocations.
    const auto at = [](const double* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const auto meets = [&](const double* a, const double* b) {
        return at(a) < at(b) + N * sizeof(double) && at(b) < at(a) + N * sizeof(double);
    };
    const bool inDst = ((at(dstRe) | at(dstIm)) & 31) == 0 && !meets(dstRe, srcRe) && !meets(dstRe, srcIm) &&
                       !meets(dstIm, srcRe) && !meets(dstIm, srcIm) && !meets(dstRe, dstIm);
    if (!inDst) return mid_split_fixed<O, N, Inv>(srcRe, srcIm, dstRe, dstIm, tw, bitRev, work);
    double* const re = dstRe;
    const int64_t D = int64_t(at(dstIm) - at(dstRe)) / int64_t(sizeof(double));  // a multiple of 4
    first_stage4_planes<O, Inv>(SplitSrc<O>{srcRe, srcIm}.full, re, D, bitRev, N);
    record_outer_pass_planes<O, Inv, 4, 64>(re, D, tw);             // 16-point level
    record_outer_pass_planes<O, Inv, 16, 16>(re, D, tw + 24);       // 64-point level
    record_outer_pass_planes<O, Inv, 64, 4>(re, D, tw + 24 + 96);   // 256-point level
    const double* last = tw + 24 + 96 + 384;
    const auto store = split_store<O>(dstRe, dstIm);
#pragma GCC unroll 2
    for (int k = 0; k < N / 4; k += 4) {
        Cx<O> q[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const double* p = re + j * (N / 4) + k;
            q[j] = {O::load(p), O::load(p + D)};
        }
        butterfly<O, Inv>(q, last + 6 * k);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) store(j * (N / 4) + k, q[j]);
    }
}

template <class O, bool Inv>
void mid_split(const typename O::T* srcRe, const typename O::T* srcIm, typename O::T* dstRe,
               typename O::T* dstIm, int N, const typename O::T* tw, const int32_t* bitRev, typename O::T* work) {
    using T = typename O::T;
    if (N == 128) return mid_split_fixed<O, 128, Inv>(srcRe, srcIm, dstRe, dstIm, tw, bitRev, work);
    if constexpr (sizeof(T) == 4) {
        if (N == 256) return mid256_split_32f<Inv>(srcRe, srcIm, dstRe, dstIm, tw, work);
    } else {
        if (N == 256) return mid_split_fixed<O, 256, Inv>(srcRe, srcIm, dstRe, dstIm, tw, bitRev, work);
        if (N == 512) return mid_split_fixed<O, 512, Inv>(srcRe, srcIm, dstRe, dstIm, tw, bitRev, work);
        if (N == 1024) return mid1024_split_planes_64f<Inv>(srcRe, srcIm, dstRe, dstIm, tw, bitRev, work);
        if (N == 2048) return mid_split_fixed<O, 2048, Inv>(srcRe, srcIm, dstRe, dstIm, tw, bitRev, work);
        if (N == 4096) return mid_split_fixed<O, 4096, Inv>(srcRe, srcIm, dstRe, dstIm, tw, bitRev, work);
    }
    const T* last = run_to_last<O, Inv>(SplitSrc<O>{srcRe, srcIm}, N, tw, bitRev, work);
    last_pass<O, Inv>(work, split_store<O>(dstRe, dstIm), last, N / 4);
}

// The unscaled interleaved complex runs of orders 7 to 10, one a size and direction, which the
// run functions jump to from their checks with the arguments in the registers they came in:
// the bit-reversal table, the work area and the size's lane-ordered table are taken here and
// the routine is reached by a jump. (64fc order 8: 58 instructions from the public function
// to the routine before, through run_interleaved_mid and mid_lanes_64fc, a call and 3 jumps.)
template <int Order, bool Inv, class C>
Status lane_run(const C* src, C* dst, const qrxsFFTSpec* spec, qrxs8u* pBuffer) {
    if constexpr (sizeof(C) == 16) {
        const FFTSpec64* h = reinterpret_cast<const FFTSpec64*>(spec);
        double* work = h->workSize > 0 ? reinterpret_cast<double*>(align64_up(pBuffer)) : nullptr;
        return lane_sized_64fc<1 << Order, Inv>(src, dst, h->bitRevTable, work);
    } else {
        const FFTSpec32* h = reinterpret_cast<const FFTSpec32*>(spec);
        float* work = h->workSize > 0 ? reinterpret_cast<float*>(align64_up(pBuffer)) : nullptr;
        return lane_sized_32fc<1 << Order, Inv>(src, dst, h->bitRevTable, work);
    }
}

}  // namespace

const FFTLaneRun_32fc ownsFFTFwdLaneRuns_32fc[4] = {lane_run<7, false>, lane_run<8, false>, lane_run<9, false>,
                                                    lane_run<10, false>};
const FFTLaneRun_32fc ownsFFTInvLaneRuns_32fc[4] = {lane_run<7, true>, lane_run<8, true>, lane_run<9, true>,
                                                    lane_run<10, true>};
const FFTLaneRun_64fc ownsFFTFwdLaneRuns_64fc[4] = {lane_run<7, false>, lane_run<8, false>, lane_run<9, false>,
                                                    lane_run<10, false>};
const FFTLaneRun_64fc ownsFFTInvLaneRuns_64fc[4] = {lane_run<7, true>, lane_run<8, true>, lane_run<9, true>,
                                                    lane_run<10, true>};

void ownsFFTFwdRadix4Pass_32f(float* data, const float* tw, int span, int count) {
    radix4_pass<V8f, false>(data, tw, span, count);
}
void ownsFFTInvRadix4Pass_32f(float* data, const float* tw, int span, int count) {
    radix4_pass<V8f, true>(data, tw, span, count);
}
void ownsFFTFwdRadix4Pass_64f(double* data, const double* tw, int span, int count) {
    radix4_pass<V4d, false>(data, tw, span, count);
}
void ownsFFTInvRadix4Pass_64f(double* data, const double* tw, int span, int count) {
    radix4_pass<V4d, true>(data, tw, span, count);
}
void ownsFFTFwdPass16_32f(float* data, const float* tw, int n) { pass16_32f<false>(data, tw, n); }
void ownsFFTInvPass16_32f(float* data, const float* tw, int n) { pass16_32f<true>(data, tw, n); }

void ownsFFTFwdMid_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                        float* work) {
    mid_interleaved<V8f, false>(src, dst, N, tw, br, work);
}
void ownsFFTInvMid_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                        float* work) {
    mid_interleaved<V8f, true>(src, dst, N, tw, br, work);
}
void ownsFFTFwdMidLanes_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                             float* work) {
    mid_lanes_32fc<false>(src, dst, N, tw, br, work);
}
void ownsFFTInvMidLanes_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                             float* work) {
    mid_lanes_32fc<true>(src, dst, N, tw, br, work);
}
void ownsFFTFwdMid_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                        double* work) {
    mid_interleaved<V4d, false>(src, dst, N, tw, br, work);
}
void ownsFFTInvMid_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                        double* work) {
    mid_interleaved<V4d, true>(src, dst, N, tw, br, work);
}
void ownsFFTFwdMidLanes_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                             double* work) {
    mid_lanes_64fc<false>(src, dst, N, tw, br, work);
}
void ownsFFTInvMidLanes_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                             double* work) {
    mid_lanes_64fc<true>(src, dst, N, tw, br, work);
}
void ownsFFTFwdMidScaled_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                              float* work, float scale) {
    mid_interleaved<V8f, false, true>(src, dst, N, tw, br, work, scale);
}
void ownsFFTInvMidScaled_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                              float* work, float scale) {
    mid_interleaved<V8f, true, true>(src, dst, N, tw, br, work, scale);
}
void ownsFFTFwdMidScaled_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                              double* work, double scale) {
    mid_interleaved<V4d, false, true>(src, dst, N, tw, br, work, scale);
}
void ownsFFTInvMidScaled_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                              double* work, double scale) {
    mid_interleaved<V4d, true, true>(src, dst, N, tw, br, work, scale);
}
void ownsFFTFwdMid_C_32f(const float* sr, const float* si, float* dr, float* di, int N, const float* tw,
                         const int32_t* br, float* work) {
    mid_split<V8f, false>(sr, si, dr, di, N, tw, br, work);
}
void ownsFFTInvMid_C_32f(const float* sr, const float* si, float* dr, float* di, int N, const float* tw,
                         const int32_t* br, float* work) {
    mid_split<V8f, true>(sr, si, dr, di, N, tw, br, work);
}
void ownsFFTFwdMid_C_64f(const double* sr, const double* si, double* dr, double* di, int N,
                         const double* tw, const int32_t* br, double* work) {
    mid_split<V4d, false>(sr, si, dr, di, N, tw, br, work);
}
void ownsFFTInvMid_C_64f(const double* sr, const double* si, double* dr, double* di, int N,
                         const double* tw, const int32_t* br, double* work) {
    mid_split<V4d, true>(sr, si, dr, di, N, tw, br, work);
}

}  // namespace qrxs
