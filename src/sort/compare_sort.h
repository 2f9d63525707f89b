// The comparison sort behind qrxsSort*_I and qrxsSortIndex*_I: an iterative median-of-three
// quicksort with an explicit stack, selection sort for segments of at most 9 elements, and a
// heapsort for the segments left once the partitions have done far more work than ordinary
// inputs ever need.
//
// The kernel is a template over the key type and an order policy so that the tests can run the
// very same code with an instrumented order (counting comparisons, or answering them as an
// adversary would). An order policy provides
//     static bool before(T a, T b);   // a strictly precedes b in the wanted order
//     static bool equal(T a, T b);    // neither precedes the other
#pragma once

#include <cstdint>
#include <utility>

namespace qrxs::sort {

template <class T, bool kDescend>
struct NaturalOrder {
    static bool before(T a, T b) { return kDescend ? b < a : a < b; }
    static bool equal(T a, T b) { return a == b; }
};

// Work budget of one sort: the element count of all partitioned segments together. Ordinary
// inputs, random or structured (sorted, reversed, equal keys, sawtooth, organ pipes, whose
// median of three is poor and which cost about four times a random input at a million keys),
// stay well below it; an input built to defeat the median of three exhausts it, and every
// segment still unsorted is then finished by heapsort, so no input costs more than a small
// multiple of n log n.
inline int64_t quicksort_work_budget(int32_t len) {
    const int64_t log2 = 31 - __builtin_clz(static_cast<uint32_t>(len) | 1u);
    return int64_t(len) * (8 * log2 + 32);
}

// kFloat selects the floating pivot network and partition, kDescend the direction of the
// integer pivot network's first step, kIndex carries idx along with every exchange (and picks
// the index sort's tie rule in the selection sort).
template <class T, class Order, bool kFloat, bool kDescend, bool kIndex>
class QuickSort {
public:
    QuickSort(T* x, int32_t* idx) : x_(x), idx_(idx) {}

    // Sorts x[0 .. len-1] (len >= 2). Returns the number of segments that were finished by
    // heapsort because the work budget was spent.
    int run(int32_t len, int64_t budget) {
        struct Segment {
            int32_t lo, hi;
        };
        // The smaller part is always sorted first and only the larger is pushed, so at most
        // log2(2^31) segments are ever pending.
        Segment stack[32];
        int sp = 0;
        int heapsorted = 0;
        int32_t lo = 0, hi = len - 1;
        for (;;) {
            const int32_t m = hi - lo + 1;
            bool done = false;
            if (m <= 9) {
                selection(lo, hi);
                done = true;
            } else if (budget < m) {
                heapsort(lo, hi);
                ++heapsorted;
                done = true;
            } else {
                int32_t q, r;
                partition(lo, hi, q, r);
                budget -= m;
                if (q - lo < hi - r) {
                    if (q != lo) stack[sp++] = {r, hi}, hi = q;
                    else lo = r;
                } else {
                    if (r != hi) stack[sp++] = {lo, q}, lo = r;
                    else hi = q;
                }
            }
            if (done) {
                if (sp == 0) break;
                --sp;
                lo = stack[sp].lo;
                hi = stack[sp].hi;
            }
        }
        return heapsorted;
    }

private:
    static bool before(T a, T b) { return Order::before(a, b); }

    void exchange(int64_t p, int64_t q) {
        std::swap(x_[p], x_[q]);
        if constexpr (kIndex) std::swap(idx_[p], idx_[q]);
    }
    // Afterwards x[p] is not after x[q]; equal keys never move.
    void compare_exchange(int32_t p, int32_t q) {
        if (before(x_[q], x_[p])) exchange(p, q);
    }

    // Repeatedly moves the element that belongs last among lo .. h to h. Of equal such
    // elements the in-place sort takes the lowest position, the index sort the highest.
    void selection(int32_t lo, int32_t hi) {
        for (int32_t h = hi; h > lo; --h) {
            int32_t b = lo;
            for (int32_t k = lo + 1; k <= h; ++k) {
                if constexpr (kIndex) {
                    if (!before(x_[k], x_[b])) b = k;
                } else {
                    if (before(x_[b], x_[k])) b = k;
                }
            }
            if (b != h) exchange(b, h);
        }
    }

    // Chooses the pivot and splits lo .. hi into lo .. q and r .. hi (q < r); the elements
    // strictly between them equal the pivot and are in place. Both parts are smaller than the
    // segment, also when NaNs break the ordering's rules.
    void partition(int32_t lo, int32_t hi, int32_t& q_out, int32_t& r_out) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if constexpr (!kFloat) {
            // The smaller of the first (ascending) or last (descending) two elements stays
            // out of the median.
            if constexpr (kDescend) {
                if (before(x_[hi - 1], x_[hi])) exchange(hi - 1, hi);
            } else {
                if (before(x_[lo], x_[lo + 1])) exchange(lo, lo + 1);
            }
            compare_exchange(lo, mid);
            compare_exchange(lo, hi);
            compare_exchange(mid, hi);
            const T pivot = x_[mid];
            int32_t i = lo + 1, j = hi;
            for (;;) {
                while (i < j && !before(pivot, x_[i])) ++i;
                while (i < j && before(pivot, x_[j])) --j;
                if (i == j) break;
                exchange(i, j);
            }
            int32_t q = i - 1;
            while (q > lo && Order::equal(x_[q], pivot)) --q;
            q_out = q;
            r_out = i;
        } else {
            compare_exchange(lo, hi);
            compare_exchange(mid, hi);
            compare_exchange(lo, mid);
            const T pivot = x_[mid];
            int32_t i = lo + 1, j = hi;
            while (i < j) {
                while (i < j && !before(pivot, x_[i])) ++i;
                if (i >= j) break;
                while (i < j && before(pivot, x_[j])) --j;
                if (i >= j) break;
                exchange(i, j);
                ++i;
                --j;
            }
            int32_t q = i;
            while (q > lo && !before(x_[q], pivot)) --q;
            int32_t r = j;
            while (r < hi && !before(pivot, x_[r])) ++r;
            // Without NaN, x[hi] is never before the pivot, so q < hi and r > lo always hold;
            // a NaN in the median can break that, and the clamps keep the parts disjoint and
            // smaller than the segment.
            if (q >= hi) q = hi - 1;
            if (r <= q) r = q + 1;
            q_out = q;
            r_out = r;
        }
    }

    void sift_down(int32_t lo, int64_t k, int64_t n) {
        for (;;) {
            int64_t c = 2 * k + 1;
            if (c >= n) return;
            if (c + 1 < n && before(x_[lo + c], x_[lo + c + 1])) ++c;
            if (!before(x_[lo + k], x_[lo + c])) return;
            exchange(lo + k, lo + c);
            k = c;
        }
    }

    void heapsort(int32_t lo, int32_t hi) {
        const int64_t n = int64_t(hi) - lo + 1;
        for (int64_t k = n / 2; k-- > 0;) sift_down(lo, k, n);
        for (int64_t end = n - 1; end > 0; --end) {
            exchange(lo, lo + end);
            sift_down(lo, 0, end);
        }
    }

    T* x_;
    int32_t* idx_;
};

}  // namespace qrxs::sort
