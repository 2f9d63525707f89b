// Mixed-radix plan: factorisation of the length, preparation of the factor records, the
// per-pass twiddle arrays, the generic-radix tables and the first-pass permutation.
#include <algorithm>
#include <cstring>

#include "transforms/dft/dft.h"

namespace qrxs {

namespace {

inline int64_t ceil64(int64_t x) { return (x + 63) & ~int64_t(63); }

template <class P>
inline P* align64(P* p) {
    return reinterpret_cast<P*>((reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63));
}

// Decides who needs a direct table; the planner and both size functions must agree on it, or the
// reserved bytes no longer match what is written.
inline bool is_generic(int r) { return r >= 17 && (r & 1); }

}  // namespace

// Writes the radices to slots 0 .. *lastRecord + 1, the extra slot holding the final factor, so
// rec needs one entry more than the records. For n = 2016 the result is 2, 4, 4, 3, 3, 7 with
// *lastRecord = 4. On false the slots may hold a partial factorisation and *lastRecord is not set.
bool dft_factorize(int n, bool dbl, DFTFactorRecord* rec, int* lastRecord) {
    const int n0 = n;
    const int dMax = dbl ? kDFTLimits64.dMax : kDFTLimits32.dMax;
    const int lastLimit = dbl ? (n0 % 2 == 0 ? 150 : 90) : (n0 % 4 == 0 ? 150 : 50);
    int cnt = 0;
    auto append = [&](int r) { rec[cnt++].radix = r; };
    // A 3 that follows a leading 2 forms a first-pass radix 6, unless a 4 stands in slot 1.
    auto merges_into_6 = [&]() { return rec[0].radix == 2 && (cnt < 2 || rec[1].radix != 4); };

    while (n % 4 == 0) {
        append(4);
        n /= 4;
    }
    // The single 2 must stand in slot 0, where dft_prepare_records looks for it, so the 4 that was
    // there moves to the end: 4, 4 becomes 2, 4, 4.
    if (n % 2 == 0) {
        n /= 2;
        append(4);
        rec[0].radix = 2;
    }
    if (n >= 9) {
        int d = 3;
        while (d * d <= n) {
            if (n % d == 0) {
                n /= d;
                if (d == 3 && cnt > 0 && merges_into_6()) rec[0].radix = 6;
                else append(d);
            } else {
                d += 2;
                // d stays put after a hit, so repeated factors come out in ascending order.
                // Passing dMax refuses the length even if the remaining cofactor is prime.
                if (d > dMax) return false;
            }
        }
    }
    // cnt == 0 means no factor was split off, as for a prime. The limit depends on the whole
    // length: in single precision a last factor of 53 is within it for 212 but not for 106.
    if (cnt == 0 || n > lastLimit) return false;
    if (n == 3 && merges_into_6()) {
        rec[0].radix = 6;
        *lastRecord = cnt - 2;
    } else {
        *lastRecord = cnt - 1;
        append(n);
    }
    return true;
}

// Turns the bare radices into records and returns the new last index, which is one lower after a
// merge. Afterwards stride · radix · count = n holds for each record, and rec[L].count equals the
// radix in slot L + 1, that of the first pass.
int dft_prepare_records(DFTFactorRecord* rec, int L, int n, bool dbl) {
    // Merge a leading 2 or 4 with a following 4 into a first pass of 8 or 16.
    if (L >= 1 && rec[1].radix == 4 && (rec[0].radix == 2 || rec[0].radix == 4)) {
        // For 2016, 2, 4, 4, 3, 3, 7 becomes 8, 4, 3, 3, 7, and the swap below makes it 7, 4, 3,
        // 3, 8.
        rec[0].radix *= 4;
        for (int k = 1; k <= L; ++k) rec[k].radix = rec[k + 1].radix;
        rec[L + 1].radix = 0;
        --L;
    }
    // The even radix becomes the first pass; record 0 takes the largest prime.
    const int r0 = rec[0].radix;
    // An odd length is not swapped: 45 stays 3, 3, 5, and its largest factor becomes the first
    // pass.
    if (r0 == 2 || r0 == 4 || r0 == 6 || r0 == 8 || r0 == 16) std::swap(rec[0].radix, rec[L + 1].radix);

    const int blockMax = dbl ? kDFTLimits64.blockMax : kDFTLimits32.blockMax;
    int stride = 1, rest = n, P = 1;
    for (int k = 0; k <= L; ++k) {
        DFTFactorRecord& r = rec[k];
        rest /= r.radix;
        r.stride = stride;
        r.count = rest;
        r.blocks = P;
        stride *= r.radix;
        // P counts the blocks inside one depth-first sub-transform, so it restarts below a record
        // too long to run whole. For 2016 with blockMax from 288 to 2015, blocks are 1, 1, 4, 12.
        if (int64_t(r.count) * r.radix > blockMax) P = 1;
        else P *= r.radix;
    }
    return L;
}

// Must follow plan_mixed step by step, including its reuse of a direct table only when the same
// radix comes twice in a row; rounding each part up to 64 covers the alignment gaps between them.
int64_t dft_mixed_table_bytes(const DFTFactorRecord* rec, int L, bool dbl) {
    const int c = dbl ? 16 : 8;
    const int64_t direct = dbl ? 24 : 16;
    int64_t bytes = 0;
    int lastGeneric = 0;
    for (int k = 0; k <= L; ++k) {
        const int r = rec[k].radix;
        if (is_generic(r) && r != lastGeneric) {
            bytes += ceil64(direct * r);
            lastGeneric = r;
        }
        if (k == L) {
            const int f = rec[L].count;
            if (is_generic(f) && f != lastGeneric) bytes += ceil64(direct * f);
        }
        // Counts all r legs, though radices below 17 store only r - 1; plan_mixed advances its
        // cursor by the same full size.
        bytes += ceil64(int64_t(c) * rec[k].count * r);
    }
    return bytes + ceil64(4 * int64_t(rec[L].blocks));
}

// G is the scratch in complex values: r for a generic radix, or r whole vectors when the pass
// works on groups of columns. For 212 in single precision, record 0 has radix 53 and count 4, so G
// = 212 and the result is 424 · 8 + 128 = 3520. The 128 leaves room for aligning the scratch
// behind the N values.
int64_t dft_mixed_work_bytes(const DFTFactorRecord* rec, int L, int n, bool dbl) {
    int64_t G = 0;
    for (int k = 0; k <= L + 1; ++k) {
        const int r = rec[k].radix;
        if (is_generic(r)) G = std::max<int64_t>(G, r);
        if (k <= L && r >= 17) {
            if (!dbl && rec[k].count % 4 == 0) G = std::max<int64_t>(G, 4 * int64_t(r));
            if (dbl && rec[k].count % 2 == 0) G = std::max<int64_t>(G, 2 * int64_t(r));
        }
    }
    return (n + G) * (dbl ? 16 : 8) + 128;
}

namespace {

// Fills the twiddle array of a pass: W(j, col) = w[j·col·step] for legs j and columns col.
template <class T>
void fill_twiddles(T* out, const T* w, int64_t step, int r, int count, bool realOdd) {
    constexpr bool dbl = sizeof(T) == 8;
    auto W = [&](int j, int col, T& re, T& im) {
        // No wrap is needed: j·col·step stays below r·count·step, which plan_mixed keeps within
        // the table's T_ entries.
        const int64_t t = int64_t(j) * col * step;
        re = w[2 * t];
        im = w[2 * t + 1];
    };
    if (r >= 17) {
        const int G = dbl ? 2 : 4;
        if (count % G == 0) {
            // Blocked, every leg: per group of G columns, per leg, G real then G imaginary parts.
            for (int g = 0; g < count / G; ++g)
                for (int j = 0; j < r; ++j) {
                    T* blk = out + 2 * G * (int64_t(g) * r + j);
                    for (int l = 0; l < G; ++l) W(j, G * g + l, blk[l], blk[G + l]);
                }
        } else {
            for (int col = 0; col < count; ++col)
                for (int j = 0; j < r; ++j) {
                    T* e = out + 2 * (int64_t(col) * r + j);
                    W(j, col, e[0], e[1]);
                }
        }
        return;
    }
    // Below 17, leg 0 is left out because its factors are all w[0]; hence j - 1 in the offsets.
    const int64_t rows = r - 1;
    auto per_column = [&]() {
        for (int col = 0; col < count; ++col)
            for (int j = 1; j < r; ++j) {
                T* e = out + 2 * (col * rows + j - 1);
                W(j, col, e[0], e[1]);
            }
    };
    if (dbl) {
        if (count % 2 == 0) {
            for (int g = 0; g < count / 2; ++g)
                for (int j = 1; j < r; ++j) {
                    // One vector layout per leg: the real parts of columns 2g and 2g + 1, then
                    // their imaginary parts.
                    T* blk = out + 4 * (g * rows + j - 1);
                    W(j, 2 * g, blk[0], blk[2]);
                    W(j, 2 * g + 1, blk[1], blk[3]);
                }
        } else {
            per_column();
        }
        return;
    }
    if (count % 4 == 0) {
        for (int g = 0; g < count / 4; ++g)
            for (int j = 1; j < r; ++j) {
                T* blk = out + 8 * (g * rows + j - 1);
                for (int l = 0; l < 4; ++l) W(j, 4 * g + l, blk[l], blk[4 + l]);
            }
    } else if (count % 2 == 0) {
        for (int c0 = 0; c0 < count; c0 += 2)
            for (int j = 1; j < r; ++j) {
                // Here each leg holds two neighbouring columns as re, im, re, im, since count is
                // even but does not fill groups of four.
                T* e = out + 2 * (rows * c0 + 2 * (j - 1));
                W(j, c0, e[0], e[1]);
                W(j, c0 + 1, e[2], e[3]);
            }
    } else if (realOdd) {
        per_column();
    } else {
        // Column 0 keeps its slot of r-1 values, which no pass reads; then the pairs (c, c+1).
        for (int j = 1; j < r; ++j) {
            T* e = out + 2 * (j - 1);
            W(j, 0, e[0], e[1]);
        }
        // count is odd here, so the pairs cover every column after 0: (1, 2) and (3, 4) for count
        // = 5.
        for (int c0 = 1; c0 + 1 < count; c0 += 2)
            for (int j = 1; j < r; ++j) {
                T* e = out + 2 * (rows * c0 + 2 * (j - 1));
                W(j, c0, e[0], e[1]);
                W(j, c0 + 1, e[2], e[3]);
            }
    }
}

// Needs the records left by dft_factorize, and writes each pass's tables and then the permutation
// from cursor on, returning the first byte after them. Tables are kept as 32-bit byte offsets from
// the spec, so cursor must lie behind it.
template <class T, class Spec, class DirectTable>
uint8_t* plan_mixed(Spec* spec, int n, const T* w, int T_, uint8_t* cursor, DirectTable direct) {
    constexpr bool dbl = sizeof(T) == 8;
    DFTFactorRecord* rec = spec->records;
    const int L = dft_prepare_records(rec, spec->lastRecord, n, dbl);
    spec->lastRecord = L;
    const bool realOdd = spec->isRealOdd != 0;
    // w holds roots of order T_, so a root of order n is tStep entries apart. With n = 2016, T_ =
    // 4032 and record 1 (stride 7), the step is 14, giving roots of order 288 = 4 · 72.
    const int64_t tStep = T_ / n;
    auto offset = [&](const void* p) {
        return uint32_t(reinterpret_cast<const uint8_t*>(p) - reinterpret_cast<const uint8_t*>(spec));
    };

    uint32_t lastGeneric = 0;
    int lastGenericRadix = 0;
    for (int k = 0; k <= L; ++k) {
        DFTFactorRecord& r = rec[k];
        if (is_generic(r.radix)) {
            // Only the previous generic radix is remembered: radices 19, 17, 19 build the table
            // for 19 twice, as the size function counts.
            if (r.radix != lastGenericRadix) {
                uint8_t* at = align64(cursor);
                cursor = direct(r.radix, w, T_, at);
                lastGeneric = offset(at);
                lastGenericRadix = r.radix;
            }
            r.genericTable = lastGeneric;
        }
        if (k == L && is_generic(r.count)) {
            if (r.count != lastGenericRadix) {
                uint8_t* at = align64(cursor);
                cursor = direct(r.count, w, T_, at);
                // The first pass has no record of its own, so its table offset goes into slot L +
                // 1, where Driver::first() reads it.
                rec[L + 1].genericTable = offset(at);
            } else {
                rec[L + 1].genericTable = lastGeneric;
            }
        }
        T* tw = align64(reinterpret_cast<T*>(cursor));
        fill_twiddles(tw, w, int64_t(r.stride) * tStep, r.radix, r.count, realOdd);
        r.twiddles = offset(tw);
        cursor = reinterpret_cast<uint8_t*>(tw + 2 * int64_t(r.count) * r.radix);
    }
    spec->workSize = int32_t(dft_mixed_work_bytes(rec, L, n, dbl));

    // Permutation: mixed-radix digit reversal over the records since the last restart, times
    // the product of the radices before it.
    uint32_t* perm = align64(reinterpret_cast<uint32_t*>(cursor));
    const int64_t total = rec[L].blocks;
    int64_t m = 1;
    perm[0] = 0;
    for (int k = L - 1; k >= 0; --k) {
        const uint32_t rk = uint32_t(rec[k].radix);
        if (m < total) {
            // Works in place: block b = 0 overwrites the old entries, so it must come last. With
            // radices 3 then 4, 0, 1, 2 grows to 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11.
            for (int64_t b = rk - 1; b >= 0; --b)
                for (int64_t i = m - 1; i >= 0; --i) perm[b * m + i] = rk * perm[i] + uint32_t(b);
            m *= rk;
        } else {
            // The digits are complete, and records above the restart only scale the offsets: radix
            // 7 turns the twelve entries into 0, 28, 56, 7 and so on up to 77.
            for (int64_t i = 0; i < m; ++i) perm[i] *= rk;
        }
    }
    spec->permutation = offset(perm);
    return reinterpret_cast<uint8_t*>(perm + total);
}

}  // namespace

uint8_t* ownsDFTPlanMixedRadix_32f(DFTSpec_32f* spec, int n, const float* twiddles, int T,
                                   uint8_t* cursor) {
    return plan_mixed<float>(spec, n, twiddles, T, cursor, ownsDFTDirectTable_32f);
}

// Gives other code the same layouts without a plan; out needs up to 2 · r · count values when r is
// 17 or more, and 2 · (r - 1) · count below that.
void ownsDFTPassTwiddles_64f(double* out, const double* twiddles, int64_t step, int r, int count,
                             bool realOdd) {
    fill_twiddles(out, twiddles, step, r, count, realOdd);
}

uint8_t* ownsDFTPlanMixedRadix_64f(DFTSpec_64f* spec, int n, const double* twiddles, int T,
                                   uint8_t* cursor) {
    return plan_mixed<double>(spec, n, twiddles, T, cursor, ownsDFTDirectTable_64f);
}

}  // namespace qrxs
