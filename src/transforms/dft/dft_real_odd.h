// Odd-length real DFT: the forward and inverse drivers and their radix kernels, single and
// double precision.
//
// A real sequence of odd length n is held as its half spectrum in Perm order: X0, then
// Re Xk, Im Xk for k = 1 .. (n-1)/2 (Re Xk at index 2k-1, Im Xk at 2k). Every array between
// two passes is a run of such half spectra laid end to end, so no array ever holds more than
// the N real values of the transform.
//
// Forward (decimation in time): a first pass computes real r-point transforms of strided source
// points; each twiddled pass merges r half spectra of length c into one of length r·c. Inverse
// (decimation in frequency): each twiddled pass splits a half spectrum of length r·c into r of
// length c; a last pass computes real R-point inverse transforms and scatters the samples.
//
// Twiddle arrays hold (cos θ, -sin θ) pairs, θ = 2π·q·m/(r·c) for column m and row q: radices
// 3 to 13 store r-1 pairs per column (q = 1 .. r-1, pair m·(r-1) + q-1), any other radix r
// pairs per column (q = 0 .. r-1, pair m·r + q). The forward passes multiply by the pair, the
// inverse passes by its conjugate. A generic-radix table holds the r pairs
// (cos 2πk/r, -sin 2πk/r). Column 0 of a twiddle array is never read.
//
// Everything here is internal and scalar: nothing is checked, nothing is reported, no pointer
// needs any alignment, counts, strides and offsets are in elements. Sums are accumulated with
// fused multiply-adds in increasing harmonic order, cosine sums from the leading term, sine sums
// from zero; the fixed radices and the generic code compute the same expressions.
#pragma once

#include <cstdint>

#include "transforms/dft/dft_spec.h"

namespace qrxs {

// ---- Drivers ---------------------------------------------------------------------------------
// The plan held in the DFT spec factors the odd length N = r_0·…·r_L·r_(L+1) into odd primes; the
// drivers read its records, twiddle arrays, generic tables and permutation, nothing else.
// Transforms above the blocking threshold (kRealOddBlock*) are split depth first into
// sub-transforms that each run pass by pass.
inline constexpr int kRealOddBlock32f = 2000, kRealOddBlock64f = 500;

// What both directions' drivers read of a plan: the precision's spec type and threshold, the
// factor records and the permutation (a sub-transform runs the single entry 0).
template <class T>
struct RealOddPrecision;
template <>
struct RealOddPrecision<float> {
    using Spec = DFTSpec_32f;
    static constexpr int block = kRealOddBlock32f;
};
template <>
struct RealOddPrecision<double> {
    using Spec = DFTSpec_64f;
    static constexpr int block = kRealOddBlock64f;
};

inline constexpr uint32_t kRealOddSingleEntry[1] = {0};

template <class T>
class RealOddPlanView {
public:
    using Spec = typename RealOddPrecision<T>::Spec;
    explicit RealOddPlanView(const Spec* spec)
        : spec_(spec), rec_(spec->records), last_(spec->lastRecord),
          perm_(dft_at<const uint32_t>(spec, spec->permutation)) {}

    const DFTFactorRecord& record(int k) const { return rec_[k]; }
    int last() const { return last_; }
    int size(int k) const { return rec_[k].radix * rec_[k].count; }

protected:
    const Spec* spec_;
    const DFTFactorRecord* rec_;
    int last_;
    const uint32_t* perm_;
};

// Forward: the N real values of src to the Perm-ordered half spectrum in dst, unscaled. src may
// equal dst; otherwise they do not overlap. buffer (64-byte aligned, of the work size that the
// DFT spec records) overlaps neither.
void ownsDFTFwdRealOdd_32f(const DFTSpec_32f* spec, const float* src, float* dst, float* buffer);
void ownsDFTFwdRealOdd_64f(const DFTSpec_64f* spec, const double* src, double* dst,
                           double* buffer);
// The half spectrum of length r_k·c_k of src[n·s_k] (k = level, 1 <= k <= L) to dst, using
// memory from work on; dst, work and src do not overlap.
void ownsDFTFwdRealOddBlocked_32f(const DFTSpec_32f* spec, const float* src, float* dst,
                                  int level, float* work);
void ownsDFTFwdRealOddBlocked_64f(const DFTSpec_64f* spec, const double* src, double* dst,
                                  int level, double* work);

// Inverse: the Perm-ordered half spectrum of src to the N real samples in dst, unscaled
// (x_t = Y0 + 2·Σ Re(Yk·e^(2πikt/N))). src may equal dst; otherwise they do not overlap. src is
// left unchanged when it differs from dst.
void ownsDFTInvRealOdd_32f(const DFTSpec_32f* spec, const float* src, float* dst, float* buffer);
void ownsDFTInvRealOdd_64f(const DFTSpec_64f* spec, const double* src, double* dst,
                           double* buffer);
// The samples of the half spectrum of length r_k·c_k at in (k = level, 1 <= k <= L), sample
// number n_k·s_k + … + n_(L+1)·s_(L+1) stored at out + that number; the pass outputs go from work
// on. in is overwritten.
void ownsDFTInvRealOddBlocked_32f(const DFTSpec_32f* spec, float* in, float* out, int level,
                                  float* work);
void ownsDFTInvRealOddBlocked_64f(const DFTSpec_64f* spec, double* in, double* out, int level,
                                  double* work);

// ---- Forward kernels -------------------------------------------------------------------------
// First pass of radix R: for each entry e < nEntries and transform j < count, the half spectrum
// of the R points base[j·stride + q·count·stride] (base = src + perm[e]) is written at
// work + (e·count + j)·R. src and work do not overlap.
template <class T, int R>
void dft_real_fwd_first(const T* src, int stride, T* work, int count, int nEntries,
                        const uint32_t* perm);
// The same for any odd radix, its cosines and sines read from the generic table gen; scratch
// holds radix-1 elements.
template <class T>
void dft_real_fwd_first_any(const T* src, int stride, T* work, int count, int nEntries,
                            const uint32_t* perm, int radix, const T* gen, T* scratch);
// Twiddled pass of radix R: for each block g < nBlocks, the R half spectra of length count at
// in + g·R·count + q·count are merged into the half spectrum of length R·count at
// out + g·R·count. in and out do not overlap.
template <class T, int R>
void dft_real_fwd_twiddled(const T* in, T* out, int count, int nBlocks, const T* tw);
// One merge of any odd radix, twiddles in the generic layout; scratch holds 2·(radix-1)
// elements.
template <class T>
void dft_real_fwd_twiddled_any(const T* in, T* out, int radix, int count, const T* gen,
                               const T* tw, T* scratch);

// The named forward kernels (the drivers run radix 3, 5 and 7 first passes, the generic first
// pass and the radix-3 twiddled pass through the templates above).
void ownsDFTFwdRealRadix11First_32f(const float* src, int stride, float* work, int count,
                                    int nEntries, const uint32_t* perm);
void ownsDFTFwdRealRadix13First_32f(const float* src, int stride, float* work, int count,
                                    int nEntries, const uint32_t* perm);
void ownsDFTFwdRealRadix11First_64f(const double* src, int stride, double* work, int count,
                                    int nEntries, const uint32_t* perm);
void ownsDFTFwdRealRadix13First_64f(const double* src, int stride, double* work, int count,
                                    int nEntries, const uint32_t* perm);
#define QRXS_DFT_REAL_FWD_TWIDDLED(R)                                                           \
    void ownsDFTFwdRealRadix##R##Twiddled_32f(const float* in, float* out, int count,           \
                                              int nBlocks, const float* tw);                    \
    void ownsDFTFwdRealRadix##R##Twiddled_64f(const double* in, double* out, int count,         \
                                              int nBlocks, const double* tw);
QRXS_DFT_REAL_FWD_TWIDDLED(5)
QRXS_DFT_REAL_FWD_TWIDDLED(7)
QRXS_DFT_REAL_FWD_TWIDDLED(11)
QRXS_DFT_REAL_FWD_TWIDDLED(13)
#undef QRXS_DFT_REAL_FWD_TWIDDLED
void ownsDFTFwdRealRadixAnyTwiddled_32f(const float* in, float* out, int radix, int count,
                                        const float* gen, const float* tw, float* scratch);
void ownsDFTFwdRealRadixAnyTwiddled_64f(const double* in, double* out, int radix, int count,
                                        const double* gen, const double* tw, double* scratch);

// ---- Inverse kernels -------------------------------------------------------------------------
// Twiddled pass of radix R: each of the blocks half spectra of length R·count at
// in + b·R·count is split into R rows of count elements at out + b·R·count + n·count; row n is
// the half spectrum of the samples n, n + R, n + 2R, ... of the block's sequence. in and out do
// not overlap.
template <class T, int R>
void dft_real_inv_twiddled(const T* in, T* out, int count, int blocks, const T* tw);
// One split of any odd radix, twiddles in the generic layout; scratch holds 2·(radix-1)
// elements.
template <class T>
void dft_real_inv_twiddled_any(const T* in, T* out, int radix, int count, const T* gen,
                               const T* tw, T* scratch);
// Last pass of radix R: for entry e < entries and row i < count (the row at
// in + (e·count + i)·R), sample t of the row's inverse transform, unscaled, is stored at
// out[perm[e] + stride·(i + count·t)].
template <class T, int R>
void dft_real_inv_last(const T* in, int stride, T* out, int count, int entries,
                       const uint32_t* perm);
// The same for any odd radix; scratch holds radix-1 elements.
template <class T>
void dft_real_inv_last_any(const T* in, int stride, T* out, int count, int entries,
                           const uint32_t* perm, int radix, const T* gen, T* scratch);

#define QRXS_DFT_REAL_INV_TWIDDLED(R)                                                           \
    void ownsDFTInvRealRadix##R##Twiddled_32f(const float* in, float* out, int count,           \
                                              int blocks, const float* tw);                     \
    void ownsDFTInvRealRadix##R##Twiddled_64f(const double* in, double* out, int count,         \
                                              int blocks, const double* tw);
QRXS_DFT_REAL_INV_TWIDDLED(5)
QRXS_DFT_REAL_INV_TWIDDLED(7)
QRXS_DFT_REAL_INV_TWIDDLED(11)
QRXS_DFT_REAL_INV_TWIDDLED(13)
#undef QRXS_DFT_REAL_INV_TWIDDLED
void ownsDFTInvRealRadixAnyTwiddled_32f(const float* in, float* out, int radix, int count,
                                        const float* gen, const float* tw, float* scratch);
void ownsDFTInvRealRadixAnyTwiddled_64f(const double* in, double* out, int radix, int count,
                                        const double* gen, const double* tw, double* scratch);
void ownsDFTInvRealRadix11Last_32f(const float* in, int stride, float* out, int count,
                                   int entries, const uint32_t* perm);
void ownsDFTInvRealRadix13Last_32f(const float* in, int stride, float* out, int count,
                                   int entries, const uint32_t* perm);
void ownsDFTInvRealRadix11Last_64f(const double* in, int stride, double* out, int count,
                                   int entries, const uint32_t* perm);
void ownsDFTInvRealRadix13Last_64f(const double* in, int stride, double* out, int count,
                                   int entries, const uint32_t* perm);

}  // namespace qrxs
