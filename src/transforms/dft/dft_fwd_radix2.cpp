// The direction-free kernels: radix-2 first pass in the four data forms and the reorder from
// the Block4 work layout to interleaved pairs.
#include "transforms/dft/dft_fwd_butterflies.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"  // __m256 as a template argument

namespace qrxs {

using dftfwd::Bf2;
using dftfwd::FirstPasses;

namespace {

using dftfwd::CV;
using dftfwd::L;

// Lane l writes transform u + l·du.
struct StridedLanes {
    std::ptrdiff_t u, du;
    [[gnu::always_inline]] std::ptrdiff_t dst(int l) const { return u + l * du; }
};

[[gnu::always_inline]] inline __m256 ld(const float* p) { return _mm256_loadu_ps(p); }
[[gnu::always_inline]] inline __m256d ld(const double* p) { return _mm256_loadu_pd(p); }

// Split sources of a digit-reversed plan: where the entry table puts entries of neighbouring
// source offsets M apart (perm[b·M + i] = perm[i] + b), one vector of such entries at one
// transform index loads each point with a plain load of the real and of the imaginary array
// instead of a gather. Takes the entries below B·M (B: nEntries / M rounded down to whole
// vectors) where the table has this form and leaves the rest to the general pass.
template <class V, L lout, class T>
void first_split(const T* re, const T* im, int stride, T* work, int count, int nEntries, const uint32_t* perm) {
    constexpr int W = dftfwd::Lanes<V>::n;
    using S = dftfwd::Scatter<2, lout>;
    if (nEntries < 1 || count < 1) return;
    int done = 0;
    if (nEntries >= W) {
        int M = 1;
        while (M < nEntries && perm[M] != perm[0] + 1) ++M;
        int B = M < nEntries && nEntries % M == 0 ? nEntries / M / W * W : 0;
        for (int e = M; e < B * M; ++e)
            if (perm[e] != perm[e - M] + 1) {
                B = 0;
                break;
            }
        const std::ptrdiff_t step = std::ptrdiff_t(count) * stride, du = std::ptrdiff_t(M) * count;
        for (int b0 = 0; b0 < B; b0 += W)
            for (int i = 0; i < M; ++i) {
                const int e0 = b0 * M + i;
                const std::ptrdiff_t in0 = perm[e0], u0 = std::ptrdiff_t(e0) * count;
                for (int t = 0; t < count; ++t) {
                    const std::ptrdiff_t o = in0 + std::ptrdiff_t(t) * stride;
                    const CV<V> x[2] = {{ld(re + o), ld(im + o)}, {ld(re + o + step), ld(im + o + step)}};
                    CV<V> y[2];
                    Bf2::run<V>(x, y);
                    S::store(work, StridedLanes{u0 + t, du}, 0, y, W);
                }
            }
        done = B * M;
    }
    if (done == nEntries) return;
    dftfwd::first_pass<Bf2, V, lout, false, true>(re, im, stride, work + 4 * std::ptrdiff_t(done) * count,
                                                  count, nEntries - done, perm + done);
}

}  // namespace

void ownsDFTRadix2First_32fc(const qrxs32fc* s, int st, qrxs32fc* w, int c, int n, const uint32_t* p) {
    FirstPasses<Bf2>::i32(s, st, w, c, n, p);
}
void ownsDFTRadix2First_C_32f(const qrxs32f* sr, const qrxs32f* si, int st, qrxs32fc* w, int c, int n,
                              const uint32_t* p) {
    first_split<__m256, L::Interleaved>(sr, si, st, reinterpret_cast<float*>(w), c, n, p);
}
void ownsDFTRadix2First_64fc(const qrxs64fc* s, int st, qrxs64fc* w, int c, int n, const uint32_t* p) {
    FirstPasses<Bf2>::i64(s, st, w, c, n, p);
}
void ownsDFTRadix2First_C_64f(const qrxs64f* sr, const qrxs64f* si, int st, qrxs64fc* w, int c, int n,
                              const uint32_t* p) {
    first_split<__m256d, L::Block2>(sr, si, st, reinterpret_cast<double*>(w), c, n, p);
}

// Each group of 32 bytes (re0..re3, im0..im3) becomes (re0, im0, .., re3, im3); two groups per
// step. Only whole groups are converted.
void ownsDFTBlock4ToInterleaved_32fc(qrxs32fc* buf, int n) {
    float* f = reinterpret_cast<float*>(buf);
    const std::ptrdiff_t groups = n > 0 ? n / 4 : 0;
    std::ptrdiff_t g = 0;
    for (; g + 2 <= groups; g += 2) {
        const __m256 a = _mm256_loadu_ps(f + 8 * g), b = _mm256_loadu_ps(f + 8 * g + 8);
        const __m256 re = _mm256_permute2f128_ps(a, b, 0x20), im = _mm256_permute2f128_ps(a, b, 0x31);
        const __m256 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
        _mm256_storeu_ps(f + 8 * g, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(f + 8 * g + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    if (g < groups) {
        const __m128 re = _mm_loadu_ps(f + 8 * g), im = _mm_loadu_ps(f + 8 * g + 4);
        _mm_storeu_ps(f + 8 * g, _mm_unpacklo_ps(re, im));
        _mm_storeu_ps(f + 8 * g + 4, _mm_unpackhi_ps(re, im));
    }
}

}  // namespace qrxs

#pragma GCC diagnostic pop
