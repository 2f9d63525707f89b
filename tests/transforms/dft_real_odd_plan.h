// A test-side builder of odd-length real DFT plans: a DFT spec in a 64-byte-aligned block with
// its factor records, twiddle arrays, generic-radix tables and permutation, made from the plan's
// rules (odd prime factors in ascending order, block counts restarted after every record whose
// r·c exceeds the blocking threshold, digit-reversed first-pass offsets), with the N-point
// table computed in long double here.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "transforms/dft/dft.h"
#include "transforms/dft/dft_real_odd.h"
#include "transforms/dft/dft_spec.h"

namespace dft_real_odd_test {

template <class T>
struct PlanTypes;
template <>
struct PlanTypes<float> {
    using Spec = qrxs::DFTSpec_32f;
    static constexpr int block = 2000;
    static constexpr int32_t id = qrxs::kDFTIdR32f;
};
template <>
struct PlanTypes<double> {
    using Spec = qrxs::DFTSpec_64f;
    static constexpr int block = 500;
    static constexpr int32_t id = qrxs::kDFTIdR64f;
};

inline std::vector<int> odd_prime_factors(int n) {
    std::vector<int> f;
    for (int d = 3; d * d <= n; d += 2)
        while (n % d == 0) {
            f.push_back(d);
            n /= d;
        }
    if (n > 1) f.push_back(n);
    return f;
}

template <class T>
class RealOddPlan {
public:
    using Spec = typename PlanTypes<T>::Spec;

    explicit RealOddPlan(int n) : n_(n), factors_(odd_prime_factors(n)) {
        const int T_ = PlanTypes<T>::block;
        const int L = int(factors_.size()) - 2;
        // N-point table (cos 2πm/N, -sin 2πm/N), long double rounded to T.
        std::vector<T> table(2 * std::size_t(n));
        const long double pi = 3.141592653589793238462643383279502884L;
        for (int m = 0; m < n; ++m) {
            table[2 * m] = T(cosl(2 * pi * m / n));
            table[2 * m + 1] = m == 0 ? T(0) : T(-sinl(2 * pi * m / n));
        }
        std::vector<qrxs::DFTFactorRecord> rec(factors_.size());
        std::vector<std::vector<T>> tw(factors_.size()), gen(factors_.size());
        int stride = 1, blocks = 1, k0 = 0;
        for (int k = 0; k < int(factors_.size()); ++k) {
            const int r = factors_[k];
            rec[k].radix = r;
            rec[k].count = n / (stride * r);
            rec[k].stride = stride;
            rec[k].blocks = blocks;
            if (r > 13)
                for (int q = 0; q < r; ++q) {
                    gen[k].push_back(table[2 * std::size_t(q) * (n / r)]);
                    gen[k].push_back(table[2 * std::size_t(q) * (n / r) + 1]);
                }
            if (k <= L) {
                const int c = rec[k].count, rows = r > 13 ? r : r - 1, q0 = r > 13 ? 0 : 1;
                for (int j = 0; j < c; ++j)
                    for (int m = q0; m < q0 + rows; ++m) {
                        const std::size_t e = std::size_t(m) * j * stride % n;
                        tw[k].push_back(table[2 * e]);
                        tw[k].push_back(table[2 * e + 1]);
                    }
            }
            if (r * rec[k].count > T_) {
                blocks = 1;
                k0 = k + 1;
            } else {
                blocks *= r;
            }
            stride *= r;
        }
        // Permutation: digits n_k0 (most significant) .. n_(L-1), entry Σ s_k·n_k.
        std::vector<uint32_t> perm(1, 0);
        for (int k = k0; k < L; ++k) {
            std::vector<uint32_t> next;
            for (uint32_t p : perm)
                for (int d = 0; d < factors_[k]; ++d)
                    next.push_back(p + uint32_t(rec[k].stride) * d);
            perm = next;
        }
        if (L >= 0 && perm.size() != std::size_t(rec[L].blocks)) std::abort();

        // Lay the DFT spec object out: header, then each table at a 64-byte boundary.
        std::size_t size = qrxs::kDFTHeaderBytes;
        auto place = [&](std::size_t bytes) {
            const std::size_t at = size;
            size = (size + bytes + 63) / 64 * 64;
            return uint32_t(at);
        };
        std::vector<uint32_t> tw_at(rec.size()), gen_at(rec.size());
        for (std::size_t k = 0; k < rec.size(); ++k) {
            tw_at[k] = tw[k].empty() ? 0 : place(tw[k].size() * sizeof(T));
            gen_at[k] = gen[k].empty() ? 0 : place(gen[k].size() * sizeof(T));
        }
        const uint32_t perm_at = place(perm.size() * 4);
        block_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, size)));
        std::memset(block_.get(), 0, size);
        Spec* s = spec();
        s->id = PlanTypes<T>::id;
        s->len = n;
        s->isRealOdd = 1;
        s->isMixedRadix = 1;
        s->lastRecord = L;
        s->permutation = perm_at;
        for (std::size_t k = 0; k < rec.size(); ++k) {
            rec[k].twiddles = tw_at[k];
            rec[k].genericTable = gen_at[k];
            s->records[k] = rec[k];
            if (tw_at[k])
                std::memcpy(block_.get() + tw_at[k], tw[k].data(), tw[k].size() * sizeof(T));
            if (gen_at[k])
                std::memcpy(block_.get() + gen_at[k], gen[k].data(), gen[k].size() * sizeof(T));
        }
        std::memcpy(block_.get() + perm_at, perm.data(), perm.size() * 4);
    }

    Spec* spec() const { return reinterpret_cast<Spec*>(block_.get()); }
    int size() const { return n_; }
    const std::vector<int>& factors() const { return factors_; }
    // Work-buffer elements the plan records: (N + g) complex slots plus 128 bytes, g the largest
    // prime factor above 13 (0 if none).
    std::size_t work_elements() const {
        const int g = factors_.back() > 13 ? factors_.back() : 0;
        return 2 * std::size_t(n_ + g) + 128 / sizeof(T);
    }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    int n_;
    std::vector<int> factors_;
    std::unique_ptr<uint8_t, Free> block_;
};

// The same plan made by the library's own plan builder, as the real DFT Init will make it: the
// N-point table in a spec buffer, the factor records and tables in a spec block marked as an
// odd-length real plan. work_elements() is the work size the builder records.
template <class T>
class LibraryRealOddPlan {
public:
    using Spec = typename PlanTypes<T>::Spec;

    explicit LibraryRealOddPlan(int n) {
        constexpr bool dbl = std::is_same_v<T, double>;
        qrxs::DFTFactorRecord rec[qrxs::kDFTMaxRecords + 1] = {};
        int L = 0;
        if (!qrxs::dft_factorize(n, dbl, rec, &L)) std::abort();
        const int prepared = qrxs::dft_prepare_records(rec, L, n, dbl);
        const std::size_t spec_bytes = qrxs::kDFTHeaderBytes + 64 +
                                       std::size_t(qrxs::dft_mixed_table_bytes(rec, prepared, dbl));
        const std::size_t table_bytes = 2 * sizeof(T) * std::size_t(n) + 64;
        block_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, (spec_bytes + 63) / 64 * 64)));
        table_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, (table_bytes + 63) / 64 * 64)));
        std::memset(block_.get(), 0, spec_bytes);
        Spec* s = spec();
        s->len = n;
        s->isRealOdd = 1;
        s->isMixedRadix = 1;
        if (!qrxs::dft_factorize(n, dbl, s->records, &s->lastRecord)) std::abort();
        uint8_t* cursor = block_.get() + qrxs::kDFTHeaderBytes;
        if constexpr (dbl) {
            const double* w = qrxs::ownsDFTTwiddles_64f(n, table_.get()) - 2 * std::size_t(n);
            qrxs::ownsDFTPlanMixedRadix_64f(s, n, w, n, cursor);
        } else {
            const float* w = qrxs::ownsDFTTwiddles_32f(n, table_.get()) - 2 * std::size_t(n);
            qrxs::ownsDFTPlanMixedRadix_32f(s, n, w, n, cursor);
        }
        s->id = PlanTypes<T>::id;
    }

    Spec* spec() const { return reinterpret_cast<Spec*>(block_.get()); }
    std::size_t work_elements() const { return std::size_t(spec()->workSize) / sizeof(T); }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> block_, table_;
};

}  // namespace dft_real_odd_test
