// A chain runner that strings the forward radix kernels into whole transforms the way the
// drivers do: the first pass gathers through the digit-reversal table, the twiddled passes
// run in place on the work buffer, the last pass writes the destination (interleaved: in the
// destination itself, with nBlocks 0 when the work layout is a Block layout; split: a
// last-to-split pass). Shared by the tests and the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transforms/dft_fwd_kernels.h"
#include "transforms/dft_fwd_model.h"

namespace dft_chain {

// N = r[0] · … · r[L] · rF: records 0 .. L combine sub-transforms, rF is the first-pass radix.
struct Plan {
    std::vector<int> r;
    int rF;
    int n() const {
        int v = rF;
        for (int x : r) v *= x;
        return v;
    }
    std::string name() const {
        std::string s;
        for (int x : r) s += std::to_string(x) + "x";
        return std::to_string(n()) + "=" + s + std::to_string(rF);
    }
};

template <class T> class Chain {
public:
    explicit Chain(const Plan& p) : p_(p), n_(p.n()), L_(int(p.r.size()) - 1) {
        int prod = 1;
        for (int k = 0; k <= L_; ++k) {
            s_.push_back(prod);
            prod *= p.r[k];
            c_.push_back(n_ / prod);
            tw_.push_back(dft_model::pack_twiddles<T>(p.r[k], c_[k], dft_model::true_twiddles<T>(p.r[k], c_[k])));
        }
        perm_ = dft_model::digit_reversal(std::vector<int>(p.r.begin(), p.r.end() - 1));
        first_ = dft_kernels::first(p.rF);
        for (int x : p.r) pass_.push_back(dft_kernels::pass(x));
    }
    bool valid() const {
        if (!first_) return false;
        for (auto* k : pass_)
            if (!k) return false;
        return true;
    }
    int n() const { return n_; }
    bool block_work() const { return n_ % dft_model::group<T>() == 0; }

    // src: n interleaved values; dst: n interleaved values, also the work buffer.
    void run_interleaved(const T* src, T* dst) const {
        first(src, nullptr, dst);
        middle(dst);
        twiddled(0, dst, dst, block_work() ? 0 : 1);
    }
    // Split source and destination, with a work buffer of n complex values.
    void run_split(const T* re, const T* im, T* work, T* dre, T* dim) const {
        first(re, im, work);
        middle(work);
        if constexpr (sizeof(T) == 4)
            pass_[0]->last32(reinterpret_cast<const qrxs32fc*>(work), dre, dim, c_[0], tw_[0].data());
        else
            pass_[0]->last64(reinterpret_cast<const qrxs64fc*>(work), dre, dim, c_[0], tw_[0].data());
    }

    // The pieces, for the benchmark: the first pass, and the twiddled pass of record k.
    void first(const T* re_or_src, const T* im, T* work) const {
        const int L = L_;
        if constexpr (sizeof(T) == 4) {
            auto* w = reinterpret_cast<qrxs32fc*>(work);
            if (im) first_->s32(re_or_src, im, s_[L], w, p_.r[L], s_[L], perm_.data());
            else first_->i32(reinterpret_cast<const qrxs32fc*>(re_or_src), s_[L], w, p_.r[L], s_[L], perm_.data());
        } else {
            auto* w = reinterpret_cast<qrxs64fc*>(work);
            if (im) first_->s64(re_or_src, im, s_[L], w, p_.r[L], s_[L], perm_.data());
            else first_->i64(reinterpret_cast<const qrxs64fc*>(re_or_src), s_[L], w, p_.r[L], s_[L], perm_.data());
        }
    }
    void twiddled(int k, const T* in, T* out, int nBlocks) const {
        if constexpr (sizeof(T) == 4)
            pass_[k]->tw32(reinterpret_cast<const qrxs32fc*>(in), reinterpret_cast<qrxs32fc*>(out), c_[k], nBlocks,
                           tw_[k].data());
        else
            pass_[k]->tw64(reinterpret_cast<const qrxs64fc*>(in), reinterpret_cast<qrxs64fc*>(out), c_[k], nBlocks,
                           tw_[k].data());
    }
    void middle(T* work) const {
        for (int k = L_; k >= 1; --k) twiddled(k, work, work, s_[k]);
    }

private:
    Plan p_;
    int n_, L_;
    std::vector<int> c_, s_;
    std::vector<std::vector<T>> tw_;
    std::vector<uint32_t> perm_;
    const dft_kernels::First* first_;
    std::vector<const dft_kernels::Pass*> pass_;
};

}  // namespace dft_chain
