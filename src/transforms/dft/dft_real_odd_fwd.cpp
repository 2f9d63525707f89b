// Forward odd-length real DFT drivers: one first pass of the largest prime factor, then the
// twiddled passes of records L .. 0, each merging r half spectra of length c into one of length
// r·c. Up to the blocking threshold the passes run over the whole transform, alternating
// between two arrays; above it the transform is split depth first at the top records so that
// each sub-transform runs all its passes while it is still in cache.
#include <cstddef>

#include "transforms/dft/dft_real_odd.h"

namespace qrxs {
namespace {

using std::ptrdiff_t;

template <class T>
using Precision = RealOddPrecision<T>;

template <class T>
class FwdPlan : public RealOddPlanView<T> {
    using Base = RealOddPlanView<T>;
    using Base::last_;
    using Base::perm_;
    using Base::rec_;
    using Base::spec_;

public:
    using Base::Base;
    using Base::size;

    // First pass over nEntries entries of the permutation (all of them, or the single entry 0
    // of a sub-transform): real transforms of radix c_L, r_L per entry, stride s_L.
    void first(const T* src, T* work, bool all_entries, T* scratch) const {
        const DFTFactorRecord& rl = rec_[last_];
        const int entries = all_entries ? rl.blocks : 1;
        const uint32_t* perm = all_entries ? perm_ : kRealOddSingleEntry;
        switch (rl.count) {
        case 3: return dft_real_fwd_first<T, 3>(src, rl.stride, work, rl.radix, entries, perm);
        case 5: return dft_real_fwd_first<T, 5>(src, rl.stride, work, rl.radix, entries, perm);
        case 7: return dft_real_fwd_first<T, 7>(src, rl.stride, work, rl.radix, entries, perm);
        case 11: return dft_real_fwd_first<T, 11>(src, rl.stride, work, rl.radix, entries, perm);
        case 13: return dft_real_fwd_first<T, 13>(src, rl.stride, work, rl.radix, entries, perm);
        default:
            return dft_real_fwd_first_any<T>(src, rl.stride, work, rl.radix, entries, perm,
                                             rl.count,
                                             dft_at<const T>(spec_, rec_[last_ + 1].genericTable),
                                             scratch);
        }
    }

    // Twiddled pass of record k over nBlocks blocks.
    void twiddled(int k, const T* in, T* out, int nBlocks, T* scratch) const {
        const DFTFactorRecord& rk = rec_[k];
        const T* tw = dft_at<const T>(spec_, rk.twiddles);
        switch (rk.radix) {
        case 3: return dft_real_fwd_twiddled<T, 3>(in, out, rk.count, nBlocks, tw);
        case 5: return dft_real_fwd_twiddled<T, 5>(in, out, rk.count, nBlocks, tw);
        case 7: return dft_real_fwd_twiddled<T, 7>(in, out, rk.count, nBlocks, tw);
        case 11: return dft_real_fwd_twiddled<T, 11>(in, out, rk.count, nBlocks, tw);
        case 13: return dft_real_fwd_twiddled<T, 13>(in, out, rk.count, nBlocks, tw);
        default: {
            const T* gen = dft_at<const T>(spec_, rk.genericTable);
            const ptrdiff_t n = size(k);
            for (int g = 0; g < nBlocks; ++g)
                dft_real_fwd_twiddled_any<T>(in + g * n, out + g * n, rk.radix, rk.count, gen, tw,
                                             scratch);
        }
        }
    }

};

template <class T>
void fwd_blocked(const FwdPlan<T>& plan, const T* src, T* dst, int k, T* work) {
    const int L = plan.last();
    const DFTFactorRecord& rk = plan.record(k);
    const int n = plan.size(k);
    T* scratch = work + n;
    if (n > Precision<T>::block && k < L) {
        // Each of the r decimated sub-transforms runs to its end before the next starts.
        for (int i = 0; i < rk.radix; ++i)
            fwd_blocked(plan, src + ptrdiff_t(i) * rk.stride, work + ptrdiff_t(i) * rk.count,
                        k + 1, work + n);
        plan.twiddled(k, work, dst, 1, scratch);
    } else if (k == L) {
        plan.first(src, work, false, scratch);
        plan.twiddled(L, work, dst, 1, scratch);
    } else {
        // Iterative over records L .. k, which restart their block counts at k (b_k = 1); the
        // arrays alternate so that pass k lands in dst.
        T* a = (L - k) % 2 == 1 ? dst : work;
        T* b = a == dst ? work : dst;
        plan.first(src, a, true, scratch);
        for (int j = L; j >= k; --j) {
            plan.twiddled(j, a, b, plan.record(j).blocks, scratch);
            T* t = a;
            a = b;
            b = t;
        }
    }
}

template <class T>
void fwd_real_odd(const typename Precision<T>::Spec* spec, const T* src, T* dst, T* buffer) {
    const FwdPlan<T> plan(spec);
    const int L = plan.last();
    const DFTFactorRecord& r0 = plan.record(0);
    const ptrdiff_t N = plan.size(0);
    if (N > Precision<T>::block && L >= 1) {
        for (int i = 0; i < r0.radix; ++i)
            fwd_blocked(plan, src + i, buffer + ptrdiff_t(i) * r0.count, 1, buffer + N);
        plan.twiddled(0, buffer, dst, 1, buffer + N);
        return;
    }
    // Iterative: the first pass writes X, passes L .. 1 alternate between X and Y and always
    // end in buffer, pass 0 writes dst. In place, dst is never written before pass 0, so the
    // source is intact while the first pass reads it.
    T* x;
    T* y;
    T* scratch = buffer + N;
    if (L % 2 == 0) {
        x = buffer;
        y = dst;
    } else if (src != dst) {
        x = dst;
        y = buffer;
    } else {
        x = buffer + N;
        y = buffer;
        scratch = buffer + 2 * N;
    }
    plan.first(src, x, true, scratch);
    for (int k = L; k >= 1; --k) {
        plan.twiddled(k, x, y, plan.record(k).blocks, scratch);
        T* t = x;
        x = y;
        y = t;
    }
    plan.twiddled(0, x, dst, 1, scratch);
}

}  // namespace

void ownsDFTFwdRealOdd_32f(const DFTSpec_32f* spec, const float* src, float* dst, float* buffer) {
    fwd_real_odd<float>(spec, src, dst, buffer);
}
void ownsDFTFwdRealOdd_64f(const DFTSpec_64f* spec, const double* src, double* dst,
                           double* buffer) {
    fwd_real_odd<double>(spec, src, dst, buffer);
}
void ownsDFTFwdRealOddBlocked_32f(const DFTSpec_32f* spec, const float* src, float* dst,
                                  int level, float* work) {
    fwd_blocked<float>(FwdPlan<float>(spec), src, dst, level, work);
}
void ownsDFTFwdRealOddBlocked_64f(const DFTSpec_64f* spec, const double* src, double* dst,
                                  int level, double* work) {
    fwd_blocked<double>(FwdPlan<double>(spec), src, dst, level, work);
}

}  // namespace qrxs
