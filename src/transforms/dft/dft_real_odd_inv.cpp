// Inverse odd-length real DFT drivers: the twiddled passes of records 0 .. L, each splitting
// half spectra of length r·c into r rows of length c, then one last pass of the largest prime
// factor that computes the real inverse transforms of the rows and scatters the samples through
// the permutation. Up to the blocking threshold the passes run over the whole transform,
// alternating between two arrays; above it each row of a large record is finished depth first.
#include <cstddef>

#include "transforms/dft/dft_real_odd.h"

namespace qrxs {
namespace {

using std::ptrdiff_t;

template <class T>
using Precision = RealOddPrecision<T>;

template <class T>
class InvPlan : public RealOddPlanView<T> {
    using Base = RealOddPlanView<T>;
    using Base::last_;
    using Base::perm_;
    using Base::rec_;
    using Base::spec_;

public:
    using Base::Base;
    using Base::size;

    // Twiddled pass of record k over the given number of blocks.
    void twiddled(int k, const T* in, T* out, int blocks, T* scratch) const {
        const DFTFactorRecord& rk = rec_[k];
        const T* tw = dft_at<const T>(spec_, rk.twiddles);
        switch (rk.radix) {
        case 3: return dft_real_inv_twiddled<T, 3>(in, out, rk.count, blocks, tw);
        case 5: return dft_real_inv_twiddled<T, 5>(in, out, rk.count, blocks, tw);
        case 7: return dft_real_inv_twiddled<T, 7>(in, out, rk.count, blocks, tw);
        case 11: return dft_real_inv_twiddled<T, 11>(in, out, rk.count, blocks, tw);
        case 13: return dft_real_inv_twiddled<T, 13>(in, out, rk.count, blocks, tw);
        default: {
            const T* gen = dft_at<const T>(spec_, rk.genericTable);
            const ptrdiff_t n = size(k);
            for (int b = 0; b < blocks; ++b)
                dft_real_inv_twiddled_any<T>(in + b * n, out + b * n, rk.radix, rk.count, gen, tw,
                                             scratch);
        }
        }
    }

    // Last pass of radix c_L over the rows of record L: all entries of the permutation, or the
    // single entry 0 of a sub-transform.
    void last_pass(const T* in, T* out, bool all_entries, T* scratch) const {
        const DFTFactorRecord& rl = rec_[last_];
        const int entries = all_entries ? rl.blocks : 1;
        const uint32_t* perm = all_entries ? perm_ : kRealOddSingleEntry;
        switch (rl.count) {
        case 3: return dft_real_inv_last<T, 3>(in, rl.stride, out, rl.radix, entries, perm);
        case 5: return dft_real_inv_last<T, 5>(in, rl.stride, out, rl.radix, entries, perm);
        case 7: return dft_real_inv_last<T, 7>(in, rl.stride, out, rl.radix, entries, perm);
        case 11: return dft_real_inv_last<T, 11>(in, rl.stride, out, rl.radix, entries, perm);
        case 13: return dft_real_inv_last<T, 13>(in, rl.stride, out, rl.radix, entries, perm);
        default:
            return dft_real_inv_last_any<T>(in, rl.stride, out, rl.radix, entries, perm, rl.count,
                                            dft_at<const T>(spec_, rec_[last_ + 1].genericTable),
                                            scratch);
        }
    }

};

template <class T>
void inv_blocked(const InvPlan<T>& plan, T* in, T* out, int k, T* work) {
    const int L = plan.last();
    const DFTFactorRecord& rk = plan.record(k);
    const int n = plan.size(k);
    T* scratch = work + n;
    if (n > Precision<T>::block || k == L) {
        plan.twiddled(k, in, work, 1, scratch);
        if (k == L) {
            plan.last_pass(work, out, false, scratch);
            return;
        }
        for (int j = 0; j < rk.radix; ++j)
            inv_blocked(plan, work + ptrdiff_t(j) * rk.count, out + ptrdiff_t(j) * rk.stride,
                        k + 1, work + n);
        return;
    }
    // Iterative over records k .. L between work and the row at in (b_k = 1).
    T* a = work;
    T* b = in;
    const T* src = in;
    for (int j = k; j <= L; ++j) {
        plan.twiddled(j, src, a, plan.record(j).blocks, scratch);
        src = a;
        T* t = a;
        a = b;
        b = t;
    }
    plan.last_pass(src, out, true, scratch);
}

template <class T>
void inv_real_odd(const typename Precision<T>::Spec* spec, const T* src, T* dst, T* buffer) {
    const InvPlan<T> plan(spec);
    const int L = plan.last();
    const DFTFactorRecord& r0 = plan.record(0);
    const ptrdiff_t N = plan.size(0);
    if (N > Precision<T>::block || L == 0) {
        plan.twiddled(0, src, buffer, 1, buffer + N);
        if (L == 0) {
            plan.last_pass(buffer, dst, false, buffer + N);
            return;
        }
        for (int j = 0; j < r0.radix; ++j)
            inv_blocked(plan, buffer + ptrdiff_t(j) * r0.count, dst + ptrdiff_t(j) * r0.stride, 1,
                        buffer + N);
        return;
    }
    // Iterative: pass k writes `even` for even k and `odd` for odd k, chosen so that pass L
    // lands in buffer. In place, pass 0 consumes the source before anything writes dst.
    T* even;
    T* odd;
    T* scratch = buffer + N;
    if (L % 2 == 0) {
        even = buffer;
        odd = dst;
    } else if (src != dst) {
        even = dst;
        odd = buffer;
    } else {
        even = buffer + N;
        odd = buffer;
        scratch = buffer + 2 * N;
    }
    const T* in = src;
    for (int k = 0; k <= L; ++k) {
        T* out = k % 2 == 0 ? even : odd;
        plan.twiddled(k, in, out, plan.record(k).blocks, scratch);
        in = out;
    }
    plan.last_pass(buffer, dst, true, scratch);
}

}  // namespace

void ownsDFTInvRealOdd_32f(const DFTSpec_32f* spec, const float* src, float* dst, float* buffer) {
    inv_real_odd<float>(spec, src, dst, buffer);
}
void ownsDFTInvRealOdd_64f(const DFTSpec_64f* spec, const double* src, double* dst,
                           double* buffer) {
    inv_real_odd<double>(spec, src, dst, buffer);
}
void ownsDFTInvRealOddBlocked_32f(const DFTSpec_32f* spec, float* in, float* out, int level,
                                  float* work) {
    inv_blocked<float>(InvPlan<float>(spec), in, out, level, work);
}
void ownsDFTInvRealOddBlocked_64f(const DFTSpec_64f* spec, double* in, double* out, int level,
                                  double* work) {
    inv_blocked<double>(InvPlan<double>(spec), in, out, level, work);
}

}  // namespace qrxs
