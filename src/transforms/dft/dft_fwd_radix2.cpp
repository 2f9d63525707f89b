// The direction-free kernels: radix-2 first pass in the four data forms and the reorder from
// the Block4 work layout to interleaved pairs.
#include "transforms/dft/dft_fwd_butterflies.h"

namespace qrxs {

using dftfwd::Bf2;
using dftfwd::FirstPasses;

void ownsDFTRadix2First_32fc(const qrxs32fc* s, int st, qrxs32fc* w, int c, int n, const uint32_t* p) {
    FirstPasses<Bf2>::i32(s, st, w, c, n, p);
}
void ownsDFTRadix2First_C_32f(const qrxs32f* sr, const qrxs32f* si, int st, qrxs32fc* w, int c, int n,
                              const uint32_t* p) {
    FirstPasses<Bf2>::s32(sr, si, st, w, c, n, p);
}
void ownsDFTRadix2First_64fc(const qrxs64fc* s, int st, qrxs64fc* w, int c, int n, const uint32_t* p) {
    FirstPasses<Bf2>::i64(s, st, w, c, n, p);
}
void ownsDFTRadix2First_C_64f(const qrxs64f* sr, const qrxs64f* si, int st, qrxs64fc* w, int c, int n,
                              const uint32_t* p) {
    FirstPasses<Bf2>::s64(sr, si, st, w, c, n, p);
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
