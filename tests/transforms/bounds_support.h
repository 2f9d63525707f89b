// Memory-bounds harness of the transforms: every caller block at exactly the size its query
// reports, right before (or right after) a no-access page, so that a single byte read or
// written outside it crashes the test; the bytes between a block and its guard page (used to
// move a block's start off a 64-byte boundary) hold a canary that is checked after each call.
//
// One case builds a spec through the public size query and Init, releases the Init scratch
// buffer, then runs every form of the kind (forward, inverse, out of place, in place) at the
// placements below and checks: each call succeeds, no canary changed, an out-of-place source
// is unchanged, every placement and the in-place form give the same bits, and each spec block
// is the same after all runs as after Init.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qrxs.h"
#include "support/guarded.h"

namespace bounds {

using qrxs_test::Guard;
using qrxs_test::GuardedBytes;

// Canary bytes to leave between a block of `bytes` and the guard page after it so that the
// block starts `want` bytes past a 64-byte boundary.
inline std::size_t slack_for(std::size_t bytes, std::size_t want) { return (128 - (bytes + want) % 64) % 64; }

// Start offset of a block that ends right at its guard page, wherever that puts its start.
inline constexpr std::size_t kFlush = ~std::size_t(0);

// A caller block of exactly `bytes` bytes (null when 0), ending at a guard page (After, up to
// 63 canary bytes in between to set the start's offset `align` from a 64-byte boundary, none
// for kFlush) or starting `align` bytes after one (Before; kFlush: right after it).
class Block {
public:
    // For After, the slack is worked out from the size: 100 bytes wanted 1 past a boundary give
    // (128 - 101 % 64) % 64 = 27, so the block starts 127 bytes before the page, which is 1 past a
    // multiple of 64. For Before, align is the slack itself, since the guard page already ends on
    // a boundary. kFlush has to be caught first, as its huge value would otherwise reach the size
    // arithmetic.
    Block(std::size_t bytes, Guard g, std::size_t align)
        : mem_(bytes, g, align == kFlush ? 0 : g == Guard::After ? slack_for(bytes, align) : align), bytes_(bytes) {}
    // A size query that reports 0 therefore makes the call under test receive null, not a pointer
    // to an empty block.
    qrxs8u* p() const { return bytes_ ? mem_.data() : nullptr; }
    bool intact() const { return mem_.slack_intact(); }
    std::vector<qrxs8u> snapshot() const { return {mem_.data(), mem_.data() + bytes_}; }

private:
    GuardedBytes mem_;
    std::size_t bytes_;
};

// Placement of the data arrays (byte offset from the guard side) and of the work buffer
// (offset of its start from a 64-byte boundary) for one run.
struct Place {
    // The side of the source array, or of the single array of an in-place run; a separate
    // destination goes to the opposite side.
    Guard data;
    // Counting in elements keeps every array aligned to its element type: 3 means 12 bytes for
    // float and 24 for double. The separate destination of a transform gets one element more.
    std::size_t dataSlack;  // in units of the element type
    Guard work;
    // In bytes, so that 1 and 63 put the work buffer at an odd address; the transforms receive it
    // as a plain byte pointer.
    std::size_t workAlign;
};
// After catches an access past a block's end, Before one ahead of its start, so the list holds
// both for data and for work. Position matters: the first entry produces the reference result in
// the cases below, entries 0 and 3 are the ones that skipped keeps for every spec offset, and the
// index is printed as the place in failure messages.
inline constexpr Place kPlaces[] = {
    {Guard::After, 0, Guard::After, kFlush},
    {Guard::Before, 0, Guard::Before, 1},
    {Guard::After, 1, Guard::After, 1},
    {Guard::Before, 3, Guard::After, 63},
};
// Spec blocks: ending right at the guard page, then starting on a 64-byte boundary, then one
// byte past one, which moves a spec furthest into its block. The last two run at the first
// and last placement only.
inline constexpr std::size_t kSpecAligns[] = {kFlush, 0, 1};
// Identifies a placement by address, so pl has to refer to an element of kPlaces itself; a copy
// would match neither entry and be skipped for every offset but kFlush. A flush spec takes all 4
// placements, the other two offsets take 2 each, 8 in total instead of 12.
inline bool skipped(std::size_t specAlign, const Place& pl) {
    return specAlign != kFlush && &pl != &kPlaces[0] && &pl != &kPlaces[3];
}

// An array of n values of type E at a placement, filled from a fixed pseudo-random sequence.
template <class E>
class Arr {
public:
    // The slack goes to GuardedBytes in bytes: 3 doubles become 24. An array of 0 values is
    // allowed and serves as the unused partner in in-place and interleaved runs.
    Arr(std::size_t n, Guard g, std::size_t slack) : mem_(n * sizeof(E), g, slack * sizeof(E)), n_(n) {}
    E* p() const { return reinterpret_cast<E*>(mem_.data()); }
    // Needs a floating element type: with an integer E the division below would leave only -1, 0
    // and 1. The sequence depends on the seed alone, so equal seeds give equal inputs at every
    // placement, which the bit comparisons rely on.
    void fill(unsigned seed) {
        // Large seeds wrap modulo 2^32. A start state of 0 would stay 0 forever and fill the array
        // with -1.
        uint32_t s = 2463534242u + seed * 977u;
        for (std::size_t i = 0; i < n_; ++i) {
            // One xorshift step per value. The remainder, 0 to 2000, maps to -1 to 1 in steps of
            // 0.001, for example 1500 to 0.5.
            s ^= s << 13, s ^= s >> 17, s ^= s << 5;
            set(i, E(int32_t(s % 2001) - 1000) / E(1000));
        }
    }
    // Copies no more than the array holds; when v is shorter, the remaining values keep what they
    // had.
    void load(const std::vector<E>& v) {
        if (!v.empty()) std::memcpy(mem_.data(), v.data(), std::min(v.size(), n_) * sizeof(E));
    }
    // Reads the first n values; n must not exceed n_. With n = 0 it returns an empty vector
    // without touching the memory.
    std::vector<E> get(std::size_t n) const {
        std::vector<E> v(n);
        if (n) std::memcpy(v.data(), mem_.data(), n * sizeof(E));
        return v;
    }
    // Writes the bytes with memcpy, like load and get, so the raw memory is never accessed here as
    // an object of type E. i must be below n_.
    void set(std::size_t i, E v) { std::memcpy(mem_.data() + i * sizeof(E), &v, sizeof(E)); }
    bool intact() const { return mem_.slack_intact(); }

private:
    GuardedBytes mem_;
    std::size_t n_;
};

// Stricter than ==: -0 and +0 differ, while two NaNs of the same pattern match. Different lengths
// are unequal, and the empty check keeps null data pointers away from memcmp.
template <class E>
bool same_bits(const std::vector<E>& a, const std::vector<E>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(E)) == 0);
}

// A spec of a kind built in guarded caller memory at one start offset; the Init scratch buffer
// is released before any run.
template <class K>
struct Built {
    int specSize = 0, bufSize = 0, workSize = 0;
    std::unique_ptr<Block> spec;
    // Filled by K::init and passed to each run. It refers to memory owned by spec, so it is usable
    // only as long as this object lives.
    const void* handle = nullptr;
    qrxsStatus status = qrxsErrNullPtr;

    // Records failures in status instead of asserting, because gtest's fatal assertions cannot be
    // used in a constructor. Callers must check status first: after a failed size query spec is
    // still null.
    Built(int arg, int flag, std::size_t align) {
        status = K::size(arg, flag, &specSize, &bufSize, &workSize);
        if (status != qrxsSuccess) return;
        spec = std::make_unique<Block>(std::size_t(specSize), Guard::After, align);
        // Lives only to the end of the constructor. A spec that kept a pointer into it would reach
        // released memory in later runs.
        Block buf(std::size_t(bufSize), Guard::After, align);
        status = K::init(arg, flag, spec->p(), buf.p(), &handle);
        EXPECT_TRUE(buf.intact()) << "spec buffer";
    }
};

// ---- complex kinds ---------------------------------------------------------------------------

// Runs one complex transform of n points: interleaved data as 2n values in one array, split
// data as two arrays of n.
template <class K>
std::vector<typename K::E> run_complex(const Built<K>& b, bool inv, bool inPlace, const Place& pl, std::size_t n,
                                       unsigned seed, const std::string& what) {
    using E = typename K::E;
    // Values per array: 8 points make one array of 16 when interleaved, or a real and an imaginary
    // array of 8 each when split.
    const std::size_t m = K::split ? n : 2 * n;
    // A new block for every run, so no call can rely on what an earlier one left in the work
    // buffer.
    Block work(std::size_t(b.workSize), pl.work, pl.workAlign);
    // For interleaved data ai has no elements; it stays declared so that the checks below can be
    // written once for both layouts.
    Arr<E> a(m, pl.data, pl.dataSlack), ai(K::split ? m : 0, pl.data, pl.dataSlack);
    const Guard other = pl.data == Guard::After ? Guard::Before : Guard::After;
    // Source and destination guard opposite ends: at placement 0 the source ends right at the page
    // behind it, while the destination starts one element after the page in front of it. For an
    // in-place run both of these arrays are empty.
    Arr<E> d(inPlace ? 0 : m, other, pl.dataSlack + 1), di(inPlace || !K::split ? 0 : m, other, pl.dataSlack + 1);
    // Different seeds keep the real and imaginary parts from being equal, which would hide a swap
    // of the two arrays.
    a.fill(seed), ai.fill(seed + 1);
    const std::vector<E> in = a.get(m), inIm = ai.get(K::split ? m : 0);
    // The in-place form is requested by passing equal pointers; the FFT kinds turn that into a
    // call of their _I function.
    E* dr = inPlace ? a.p() : d.p();
    E* dim = inPlace ? ai.p() : di.p();
    qrxsStatus st;
    // The two layouts give run different parameter lists, so the branch has to be chosen at
    // compile time; with a plain if, neither kind would compile.
    if constexpr (K::split) st = K::run(inv, a.p(), ai.p(), dr, dim, b.handle, work.p());
    else st = K::run(inv, a.p(), dr, b.handle, work.p());
    EXPECT_EQ(st, qrxsSuccess) << what;
    EXPECT_TRUE(a.intact() && ai.intact() && d.intact() && di.intact() && work.intact()) << what;
    std::vector<E> out = inPlace ? a.get(m) : d.get(m);
    if (!inPlace) {
        EXPECT_TRUE(same_bits(a.get(m), in) && same_bits(ai.get(K::split ? m : 0), inIm)) << what << ": source written";
    }
    // Appends the imaginary part, so both layouts return 2n values, though in a different order.
    if constexpr (K::split) {
        const std::vector<E> im = inPlace ? ai.get(m) : di.get(m);
        out.insert(out.end(), im.begin(), im.end());
    }
    return out;
}

// arg is what the library's size and Init functions take, an order for the FFT kinds and a length
// for the DFT kinds, while n is the number of points in both; the two must agree, as the arrays
// are sized by n.
template <class K>
void complex_case(int arg, std::size_t n, int flag, const char* name) {
    // A spec is built anew for every start offset. At the flush offset it serves 2 directions x 4
    // placements x 2 forms = 16 runs, at each other offset 8.
    for (std::size_t align : kSpecAligns) {
        // kFlush prints as spec+-1, since the conversion to int turns all ones into -1.
        const std::string tag = std::string(name) + " arg " + std::to_string(arg) + " flag " + std::to_string(flag) +
                                " spec+" + std::to_string(int(align));
        const Built<K> b(arg, flag, align);
        // Stops this case before b.spec is dereferenced. A fatal failure returns from this
        // function only, so the caller goes on to the next kind.
        ASSERT_EQ(b.status, qrxsSuccess) << tag;
        // Taken after Init and before the first run, since the comparison at the end has to cover
        // the runs alone.
        const std::vector<qrxs8u> spec0 = b.spec->snapshot();
        for (bool inv : {false, true}) {
            // Empty until the first run, the out-of-place one at placement 0, whose result all
            // later runs of this direction must match. It starts afresh for each spec offset, so
            // the comparison is among runs of one spec.
            std::vector<typename K::E> ref;
            for (const Place& pl : kPlaces) {
                if (skipped(align, pl)) continue;
                for (bool inPlace : {false, true}) {
                    const std::string what = tag + (inv ? " inv" : " fwd") + (inPlace ? " in place" : "") + " place " +
                                             std::to_string(&pl - kPlaces);
                    // The seed depends on arg alone, so every run gets the same input. The inverse
                    // transforms that input too, not the forward's output.
                    const auto out = run_complex(b, inv, inPlace, pl, n, unsigned(arg), what);
                    if (ref.empty()) ref = out;
                    else EXPECT_TRUE(same_bits(out, ref)) << what << ": result differs";
                }
            }
        }
        EXPECT_TRUE(b.spec->intact() && same_bits(b.spec->snapshot(), spec0)) << tag << ": spec changed by runs";
    }
}

// The FFT kinds: the handle is the object pointer Init returns.
#define QRXS_BOUNDS_FFT_C(NAME, E_, S, TC)                                                                     \
    struct NAME {                                                                                              \
        using E = E_;                                                                                          \
        static constexpr bool split = false;                                                                   \
        static qrxsStatus size(int o, int f, int* s, int* b, int* w) {                                         \
            return qrxsFFTGetSize_C_##S(o, f, qrxsAlgHintNone, s, b, w);                                       \
        }                                                                                                      \
        static qrxsStatus init(int o, int f, qrxs8u* m, qrxs8u* b, const void** h) {                           \
            qrxsFFTSpec* p = nullptr;                                                                          \
            const qrxsStatus st = qrxsFFTInit_C_##S(&p, o, f, qrxsAlgHintNone, m, b);                          \
            *h = p;                                                                                            \
            return st;                                                                                         \
        }                                                                                                      \
        static qrxsStatus run(bool inv, const E* s, E* d, const void* h, qrxs8u* w) {                          \
            auto* sp = static_cast<const qrxsFFTSpec*>(h);                                                     \
            auto* sc = reinterpret_cast<const TC*>(s);                                                         \
            auto* dc = reinterpret_cast<TC*>(d);                                                               \
            if (s == d) return inv ? qrxsFFTInv_CToC_##S##_I(dc, sp, w) : qrxsFFTFwd_CToC_##S##_I(dc, sp, w);  \
            return inv ? qrxsFFTInv_CToC_##S(sc, dc, sp, w) : qrxsFFTFwd_CToC_##S(sc, dc, sp, w);              \
        }                                                                                                      \
    };
// The counterpart for split data, where the library functions take separate real and imaginary
// pointers. Only sr == dr is tested for the in-place form, so a caller that passes equal real
// pointers must pass equal imaginary pointers as well; the _I functions get dr and di alone.
#define QRXS_BOUNDS_FFT_S(NAME, E_, S)                                                                         \
    struct NAME {                                                                                              \
        using E = E_;                                                                                          \
        static constexpr bool split = true;                                                                    \
        static qrxsStatus size(int o, int f, int* s, int* b, int* w) {                                         \
            return qrxsFFTGetSize_C_##S(o, f, qrxsAlgHintNone, s, b, w);                                       \
        }                                                                                                      \
        static qrxsStatus init(int o, int f, qrxs8u* m, qrxs8u* b, const void** h) {                           \
            qrxsFFTSpec* p = nullptr;                                                                          \
            const qrxsStatus st = qrxsFFTInit_C_##S(&p, o, f, qrxsAlgHintNone, m, b);                          \
            *h = p;                                                                                            \
            return st;                                                                                         \
        }                                                                                                      \
        static qrxsStatus run(bool inv, const E* sr, const E* si, E* dr, E* di, const void* h, qrxs8u* w) {    \
            auto* sp = static_cast<const qrxsFFTSpec*>(h);                                                     \
            if (sr == dr)                                                                                      \
                return inv ? qrxsFFTInv_CToC_##S##_I(dr, di, sp, w) : qrxsFFTFwd_CToC_##S##_I(dr, di, sp, w);  \
            return inv ? qrxsFFTInv_CToC_##S(sr, si, dr, di, sp, w) : qrxsFFTFwd_CToC_##S(sr, si, dr, di, sp, w); \
        }                                                                                                      \
    };
// E is the real component type in all four. The interleaved kinds also name the library's complex
// type, to which run casts the pointers, so 2n values of E are seen as n complex ones. The suffix
// is pasted into the function names: 32fc selects qrxsFFTInit_C_32fc.
QRXS_BOUNDS_FFT_C(FFTC32fc, float, 32fc, qrxs32fc)
QRXS_BOUNDS_FFT_C(FFTC64fc, double, 64fc, qrxs64fc)
QRXS_BOUNDS_FFT_S(FFTC32f, float, 32f)
QRXS_BOUNDS_FFT_S(FFTC64f, double, 64f)
#undef QRXS_BOUNDS_FFT_C
#undef QRXS_BOUNDS_FFT_S

// The DFT kinds: the handle is the caller's raw block, as Init was given it.
#define QRXS_BOUNDS_DFT_C(NAME, E_, S, TC)                                                                     \
    struct NAME {                                                                                              \
        using E = E_;                                                                                          \
        static constexpr bool split = false;                                                                   \
        static qrxsStatus size(int n, int f, int* s, int* b, int* w) {                                         \
            return qrxsDFTGetSize_C_##S(n, f, qrxsAlgHintNone, s, b, w);                                       \
        }                                                                                                      \
        static qrxsStatus init(int n, int f, qrxs8u* m, qrxs8u* b, const void** h) {                           \
            *h = m;                                                                                            \
            return qrxsDFTInit_C_##S(n, f, qrxsAlgHintNone, m, b);                                             \
        }                                                                                                      \
        static qrxsStatus run(bool inv, const E* s, E* d, const void* h, qrxs8u* w) {                          \
            auto* sp = static_cast<const qrxs8u*>(h);                                                          \
            auto* sc = reinterpret_cast<const TC*>(s);                                                         \
            auto* dc = reinterpret_cast<TC*>(d);                                                               \
            return inv ? qrxsDFTInv_CToC_##S(sc, dc, sp, w) : qrxsDFTFwd_CToC_##S(sc, dc, sp, w);              \
        }                                                                                                      \
    };
#define QRXS_BOUNDS_DFT_S(NAME, E_, S)                                                                         \
    struct NAME {                                                                                              \
        using E = E_;                                                                                          \
        static constexpr bool split = true;                                                                    \
        static qrxsStatus size(int n, int f, int* s, int* b, int* w) {                                         \
            return qrxsDFTGetSize_C_##S(n, f, qrxsAlgHintNone, s, b, w);                                       \
        }                                                                                                      \
        static qrxsStatus init(int n, int f, qrxs8u* m, qrxs8u* b, const void** h) {                           \
            *h = m;                                                                                            \
            return qrxsDFTInit_C_##S(n, f, qrxsAlgHintNone, m, b);                                             \
        }                                                                                                      \
        static qrxsStatus run(bool inv, const E* sr, const E* si, E* dr, E* di, const void* h, qrxs8u* w) {    \
            auto* sp = static_cast<const qrxs8u*>(h);                                                          \
            return inv ? qrxsDFTInv_CToC_##S(sr, si, dr, di, sp, w) : qrxsDFTFwd_CToC_##S(sr, si, dr, di, sp, w); \
        }                                                                                                      \
    };
QRXS_BOUNDS_DFT_C(DFTC32fc, float, 32fc, qrxs32fc)
QRXS_BOUNDS_DFT_C(DFTC64fc, double, 64fc, qrxs64fc)
QRXS_BOUNDS_DFT_S(DFTC32f, float, 32f)
QRXS_BOUNDS_DFT_S(DFTC64f, double, 64f)
#undef QRXS_BOUNDS_DFT_C
#undef QRXS_BOUNDS_DFT_S

// ---- real kinds --------------------------------------------------------------------------------

enum class Fmt { CCS, Pack, Perm };
// Iteration order of real_case. Failure messages print the enumerator's number, so fmt 0 is CCS, 1
// Pack and 2 Perm.
inline constexpr Fmt kFmts[] = {Fmt::CCS, Fmt::Pack, Fmt::Perm};
// Values of a spectrum of N reals: CCS N+2 for even N, N+1 for odd N; Pack and Perm N.
inline std::size_t spectrum_size(Fmt f, std::size_t N) { return f == Fmt::CCS ? (N % 2 ? N + 1 : N + 2) : N; }

// Forward (N reals to the spectrum) and inverse (spectrum to N reals) at one placement; the
// inverse reads the forward's output. Returns both results.
template <class K>
std::vector<typename K::E> run_real(const Built<K>& b, Fmt fmt, bool inPlace, const Place& pl, std::size_t N,
                                    unsigned seed, const std::string& what) {
    using E = typename K::E;
    // For N = 8, CCS has L = 10, Pack and Perm have 8; for N = 7 it is 8 and 7. An in-place array
    // must hold the reals and the spectrum in turn, hence the larger of the two.
    const std::size_t L = spectrum_size(fmt, N), big = std::max(L, N);
    const Guard other = pl.data == Guard::After ? Guard::Before : Guard::After;
    // Here spec is the spectrum, not the transform's spec block, which is in b.
    std::vector<E> spec, back;
    {
        // Each direction has a scope of its own, so its blocks are released before the other runs
        // and only the copied spectrum passes between them.
        Block work(std::size_t(b.workSize), pl.work, pl.workAlign);
        Arr<E> a(inPlace ? big : N, pl.data, pl.dataSlack), d(inPlace ? 0 : L, other, pl.dataSlack + 1);
        // In place with CCS the array is longer than the N inputs. fill covers the extra one or
        // two values too, so they hold pseudo-random data until the forward writes them.
        a.fill(seed);
        const std::vector<E> in = a.get(N);
        E* out = inPlace ? a.p() : d.p();
        EXPECT_EQ(K::fwd(fmt, a.p(), out, b.handle, work.p()), qrxsSuccess) << what << " fwd";
        EXPECT_TRUE(a.intact() && d.intact() && work.intact()) << what << " fwd";
        if (!inPlace) {
            EXPECT_TRUE(same_bits(a.get(N), in)) << what << " fwd: source written";
        }
        spec = inPlace ? a.get(L) : d.get(L);
    }
    {
        Block work(std::size_t(b.workSize), pl.work, pl.workAlign);
        Arr<E> a(inPlace ? big : L, pl.data, pl.dataSlack), d(inPlace ? 0 : N, other, pl.dataSlack + 1);
        // L is at least N in all three formats, so big equals L and this fills the whole array in
        // the in-place case as well.
        a.load(spec);
        E* out = inPlace ? a.p() : d.p();
        EXPECT_EQ(K::inv(fmt, a.p(), out, b.handle, work.p()), qrxsSuccess) << what << " inv";
        EXPECT_TRUE(a.intact() && d.intact() && work.intact()) << what << " inv";
        if (!inPlace) {
            EXPECT_TRUE(same_bits(a.get(L), spec)) << what << " inv: source written";
        }
        back = inPlace ? a.get(N) : d.get(N);
    }
    // Spectrum first, then the reals: 10 + 8 = 18 values for N = 8 in CCS. One comparison in
    // real_case thus covers both directions.
    spec.insert(spec.end(), back.begin(), back.end());
    return spec;
}

// Unlike complex_case there is no loop over directions, because run_real does both in one go. The
// same spec serves all three formats: at the flush offset 3 formats x 4 placements x 2 forms make
// 24 calls of run_real with two transforms each.
template <class K>
void real_case(int arg, std::size_t N, int flag, const char* name) {
    for (std::size_t align : kSpecAligns) {
        const std::string tag = std::string(name) + " arg " + std::to_string(arg) + " flag " + std::to_string(flag) +
                                " spec+" + std::to_string(int(align));
        const Built<K> b(arg, flag, align);
        ASSERT_EQ(b.status, qrxsSuccess) << tag;
        const std::vector<qrxs8u> spec0 = b.spec->snapshot();
        for (Fmt fmt : kFmts) {
            std::vector<typename K::E> ref;
            for (const Place& pl : kPlaces) {
                if (skipped(align, pl)) continue;
                for (bool inPlace : {false, true}) {
                    const std::string what = tag + " fmt " + std::to_string(int(fmt)) + (inPlace ? " in place" : "") +
                                             " place " + std::to_string(&pl - kPlaces);
                    auto out = run_real(b, fmt, inPlace, pl, N, unsigned(arg), what);
                    // The CCS zeros at positions 1 and N+1 are written by the forward, so they
                    // take part in the comparison like every other value.
                    if (ref.empty()) ref = out;
                    else EXPECT_TRUE(same_bits(out, ref)) << what << ": result differs";
                }
            }
        }
        EXPECT_TRUE(b.spec->intact() && same_bits(b.spec->snapshot(), spec0)) << tag << ": spec changed by runs";
    }
}

// fwd and inv pick among 12 library functions by format and by whether source and destination are
// the same pointer. CCS and Pack are tested and anything else is taken as Perm, so a new Fmt value
// needs a branch in each of these chains.
#define QRXS_BOUNDS_FFT_R(NAME, E_, S)                                                                         \
    struct NAME {                                                                                              \
        using E = E_;                                                                                          \
        static qrxsStatus size(int o, int f, int* s, int* b, int* w) {                                         \
            return qrxsFFTGetSize_R_##S(o, f, qrxsAlgHintNone, s, b, w);                                       \
        }                                                                                                      \
        static qrxsStatus init(int o, int f, qrxs8u* m, qrxs8u* b, const void** h) {                           \
            qrxsFFTSpec* p = nullptr;                                                                          \
            const qrxsStatus st = qrxsFFTInit_R_##S(&p, o, f, qrxsAlgHintNone, m, b);                          \
            *h = p;                                                                                            \
            return st;                                                                                         \
        }                                                                                                      \
        static qrxsStatus fwd(Fmt fmt, const E* s, E* d, const void* h, qrxs8u* w) {                           \
            auto* sp = static_cast<const qrxsFFTSpec*>(h);                                                     \
            if (s == d) {                                                                                      \
                if (fmt == Fmt::CCS) return qrxsFFTFwd_RToCCS_##S##_I(d, sp, w);                               \
                if (fmt == Fmt::Pack) return qrxsFFTFwd_RToPack_##S##_I(d, sp, w);                             \
                return qrxsFFTFwd_RToPerm_##S##_I(d, sp, w);                                                   \
            }                                                                                                  \
            if (fmt == Fmt::CCS) return qrxsFFTFwd_RToCCS_##S(s, d, sp, w);                                    \
            if (fmt == Fmt::Pack) return qrxsFFTFwd_RToPack_##S(s, d, sp, w);                                  \
            return qrxsFFTFwd_RToPerm_##S(s, d, sp, w);                                                        \
        }                                                                                                      \
        static qrxsStatus inv(Fmt fmt, const E* s, E* d, const void* h, qrxs8u* w) {                           \
            auto* sp = static_cast<const qrxsFFTSpec*>(h);                                                     \
            if (s == d) {                                                                                      \
                if (fmt == Fmt::CCS) return qrxsFFTInv_CCSToR_##S##_I(d, sp, w);                               \
                if (fmt == Fmt::Pack) return qrxsFFTInv_PackToR_##S##_I(d, sp, w);                             \
                return qrxsFFTInv_PermToR_##S##_I(d, sp, w);                                                   \
            }                                                                                                  \
            if (fmt == Fmt::CCS) return qrxsFFTInv_CCSToR_##S(s, d, sp, w);                                    \
            if (fmt == Fmt::Pack) return qrxsFFTInv_PackToR_##S(s, d, sp, w);                                  \
            return qrxsFFTInv_PermToR_##S(s, d, sp, w);                                                        \
        }                                                                                                      \
    };
// The in-place case has no functions of its own here: equal pointers go straight to the
// two-pointer function. The handle is the caller's block and is set before Init runs, so it is
// filled in even when Init fails.
#define QRXS_BOUNDS_DFT_R(NAME, E_, S)                                                                         \
    struct NAME {                                                                                              \
        using E = E_;                                                                                          \
        static qrxsStatus size(int n, int f, int* s, int* b, int* w) {                                         \
            return qrxsDFTGetSize_R_##S(n, f, qrxsAlgHintNone, s, b, w);                                       \
        }                                                                                                      \
        static qrxsStatus init(int n, int f, qrxs8u* m, qrxs8u* b, const void** h) {                           \
            *h = m;                                                                                            \
            return qrxsDFTInit_R_##S(n, f, qrxsAlgHintNone, m, b);                                             \
        }                                                                                                      \
        static qrxsStatus fwd(Fmt fmt, const E* s, E* d, const void* h, qrxs8u* w) {                           \
            auto* sp = static_cast<const qrxs8u*>(h);                                                          \
            if (fmt == Fmt::CCS) return qrxsDFTFwd_RToCCS_##S(s, d, sp, w);                                    \
            if (fmt == Fmt::Pack) return qrxsDFTFwd_RToPack_##S(s, d, sp, w);                                  \
            return qrxsDFTFwd_RToPerm_##S(s, d, sp, w);                                                        \
        }                                                                                                      \
        static qrxsStatus inv(Fmt fmt, const E* s, E* d, const void* h, qrxs8u* w) {                           \
            auto* sp = static_cast<const qrxs8u*>(h);                                                          \
            if (fmt == Fmt::CCS) return qrxsDFTInv_CCSToR_##S(s, d, sp, w);                                    \
            if (fmt == Fmt::Pack) return qrxsDFTInv_PackToR_##S(s, d, sp, w);                                  \
            return qrxsDFTInv_PermToR_##S(s, d, sp, w);                                                        \
        }                                                                                                      \
    };
QRXS_BOUNDS_FFT_R(FFTR32f, float, 32f)
QRXS_BOUNDS_FFT_R(FFTR64f, double, 64f)
QRXS_BOUNDS_DFT_R(DFTR32f, float, 32f)
QRXS_BOUNDS_DFT_R(DFTR64f, double, 64f)
#undef QRXS_BOUNDS_FFT_R
#undef QRXS_BOUNDS_DFT_R

inline constexpr int kFlags[] = {qrxsDivFwdByN, qrxsDivInvByN, qrxsDivBySqrtN, qrxsNoDivByAny};

// Every complex and real FFT kind at one order and flag.
inline void fft_order(int order, int flag) {
    // The order is what the library gets, the point count is what the arrays are sized by: order 4
    // gives N = 16. order must be at least 0 and below the bit width of size_t.
    const std::size_t N = std::size_t(1) << order;
    complex_case<FFTC32fc>(order, N, flag, "FFT C_32fc");
    complex_case<FFTC32f>(order, N, flag, "FFT C_32f");
    complex_case<FFTC64fc>(order, N, flag, "FFT C_64fc");
    complex_case<FFTC64f>(order, N, flag, "FFT C_64f");
    real_case<FFTR32f>(order, N, flag, "FFT R_32f");
    real_case<FFTR64f>(order, N, flag, "FFT R_64f");
}

// Every complex and real DFT kind at one length and flag.
inline void dft_length(int len, int flag) {
    // Here the library's argument and the point count are the same number. len must not be
    // negative, as the conversion would turn it into a huge N.
    const std::size_t N = std::size_t(len);
    complex_case<DFTC32fc>(len, N, flag, "DFT C_32fc");
    complex_case<DFTC32f>(len, N, flag, "DFT C_32f");
    complex_case<DFTC64fc>(len, N, flag, "DFT C_64fc");
    complex_case<DFTC64f>(len, N, flag, "DFT C_64f");
    real_case<DFTR32f>(len, N, flag, "DFT R_32f");
    real_case<DFTR64f>(len, N, flag, "DFT R_64f");
}

// ---- DCT, Hilbert, Goertzel ------------------------------------------------------------------

template <class E>
struct DCTKind;
// The general template is only declared, so a type other than float and double does not compile.
// size and init take the direction because the forward and the inverse DCT have separate functions
// for both, and hence separate specs. That, and the missing flag, is why these kinds do not fit
// Built, which passes arg and flag.
#define QRXS_BOUNDS_DCT(E_, S)                                                                                  \
    template <>                                                                                                \
    struct DCTKind<E_> {                                                                                       \
        static qrxsStatus size(bool inv, int n, int* s, int* b, int* w) {                                      \
            return inv ? qrxsDCTInvGetSize_##S(n, qrxsAlgHintNone, s, b, w)                                    \
                       : qrxsDCTFwdGetSize_##S(n, qrxsAlgHintNone, s, b, w);                                   \
        }                                                                                                      \
        static qrxsStatus init(bool inv, int n, qrxs8u* m, qrxs8u* b, const qrxsDCTSpec** h) {                 \
            qrxsDCTSpec* p = nullptr;                                                                          \
            const qrxsStatus st = inv ? qrxsDCTInvInit_##S(&p, n, qrxsAlgHintNone, m, b)                       \
                                      : qrxsDCTFwdInit_##S(&p, n, qrxsAlgHintNone, m, b);                      \
            *h = p;                                                                                            \
            return st;                                                                                         \
        }                                                                                                      \
        static qrxsStatus run(bool inv, const E_* s, E_* d, const qrxsDCTSpec* h, qrxs8u* w) {                 \
            if (s == d) return inv ? qrxsDCTInv_##S##_I(d, h, w) : qrxsDCTFwd_##S##_I(d, h, w);                \
            return inv ? qrxsDCTInv_##S(s, d, h, w) : qrxsDCTFwd_##S(s, d, h, w);                              \
        }                                                                                                      \
    };
QRXS_BOUNDS_DCT(float, 32f)
QRXS_BOUNDS_DCT(double, 64f)
#undef QRXS_BOUNDS_DCT

// Forward and inverse DCT of one length and precision at every placement, out of place and in place.
template <class E>
void dct_length(int len) {
    using K = DCTKind<E>;
    const std::size_t N = std::size_t(len);
    // Each pair of direction and spec offset gets a spec of its own; with 4 placements and 2 forms
    // that is 2 x 3 x 4 x 2 = 48 runs per length. skipped is not used, so here every spec offset
    // sees every placement.
    for (bool inv : {false, true})
        for (std::size_t align : kSpecAligns) {
            const std::string tag = std::string("DCT ") + (inv ? "inv " : "fwd ") + (sizeof(E) == 4 ? "32f" : "64f") +
                                    " len " + std::to_string(len) + " spec+" + std::to_string(int(align));
            int specSize = 0, bufSize = 0, workSize = 0;
            ASSERT_EQ(K::size(inv, len, &specSize, &bufSize, &workSize), qrxsSuccess) << tag;
            Block spec(std::size_t(specSize), Guard::After, align);
            // Set by Init and used as the handle of every run, whereas spec.p() is only the memory
            // Init was given.
            const qrxsDCTSpec* h = nullptr;
            {
                // The extra scope releases the Init scratch before the first run, as Built does by
                // leaving its constructor.
                Block buf(std::size_t(bufSize), Guard::After, align);
                ASSERT_EQ(K::init(inv, len, spec.p(), buf.p(), &h), qrxsSuccess) << tag;
                EXPECT_TRUE(buf.intact()) << tag;
            }
            const std::vector<qrxs8u> spec0 = spec.snapshot();
            std::vector<E> ref;
            for (const Place& pl : kPlaces)
                for (bool inPlace : {false, true}) {
                    const std::string what = tag + (inPlace ? " in place" : "") + " place " + std::to_string(&pl - kPlaces);
                    Block work(std::size_t(workSize), pl.work, pl.workAlign);
                    // Input and output of the DCT have the same length, so the in-place form needs
                    // no larger array, unlike the CCS case of run_real.
                    Arr<E> a(N, pl.data, pl.dataSlack);
                    Arr<E> d(inPlace ? 0 : N, pl.data == Guard::After ? Guard::Before : Guard::After, pl.dataSlack + 1);
                    a.fill(unsigned(len));
                    const std::vector<E> in = a.get(N);
                    EXPECT_EQ(K::run(inv, a.p(), inPlace ? a.p() : d.p(), h, work.p()), qrxsSuccess) << what;
                    EXPECT_TRUE(a.intact() && d.intact() && work.intact()) << what;
                    if (!inPlace) {
                        EXPECT_TRUE(same_bits(a.get(N), in)) << what << ": source written";
                    }
                    const std::vector<E> out = inPlace ? a.get(N) : d.get(N);
                    if (ref.empty()) ref = out;
                    else EXPECT_TRUE(same_bits(out, ref)) << what << ": result differs";
                }
            EXPECT_TRUE(spec.intact() && same_bits(spec.snapshot(), spec0)) << tag << ": spec changed by runs";
        }
}

// The Hilbert transform of one length: its spec sits at the block's start, so the block is
// tried at several start offsets; the buffer serves Init and every call.
inline void hilbert_length(int len) {
    const std::size_t N = std::size_t(len);
    int specSize = 0, bufSize = 0;
    // Only two sizes come back, so the work block of each run below is also sized by bufSize, but
    // it is a different block from the one Init used.
    ASSERT_EQ(qrxsHilbertGetSize_32f32fc(len, qrxsAlgHintNone, &specSize, &bufSize), qrxsSuccess) << len;
    // Declared outside the offset loop, so the output is compared across spec offsets as well as
    // across placements.
    std::vector<float> ref;
    // The offsets 4 and 36 are multiples of 4 but not of 16, 32 or 64; the flush start follows
    // from the spec's size.
    for (std::size_t align : {kFlush, std::size_t(0), std::size_t(4), std::size_t(36)}) {
        const std::string tag = "Hilbert len " + std::to_string(len) + " spec+" + std::to_string(int(align));
        Block spec(std::size_t(specSize), Guard::After, align);
        // Init takes the spec pointer itself and hands none back, so the start of the block, cast
        // to the spec type, is the handle for all runs.
        auto* h = reinterpret_cast<qrxsHilbertSpec*>(spec.p());
        {
            // With Guard::Before, align is the distance from the page: at kFlush the buffer starts
            // right after it, so an access ahead of the buffer is caught here.
            Block buf(std::size_t(bufSize), Guard::Before, align);
            ASSERT_EQ(qrxsHilbertInit_32f32fc(len, qrxsAlgHintNone, h, buf.p()), qrxsSuccess) << tag;
            EXPECT_TRUE(buf.intact()) << tag;
        }
        const std::vector<qrxs8u> spec0 = spec.snapshot();
        for (const Place& pl : kPlaces) {
            const std::string what = tag + " place " + std::to_string(&pl - kPlaces);
            Block work(std::size_t(bufSize), pl.work, pl.workAlign);
            Arr<float> src(N, pl.data, pl.dataSlack);
            // N complex values seen as 2N floats. The output is twice as long as the input, and
            // only the out-of-place form is run.
            Arr<float> dst(2 * N, pl.data == Guard::After ? Guard::Before : Guard::After, pl.dataSlack + 1);
            src.fill(unsigned(len));
            const std::vector<float> in = src.get(N);
            EXPECT_EQ(qrxsHilbert_32f32fc(src.p(), reinterpret_cast<qrxs32fc*>(dst.p()), h, work.p()), qrxsSuccess) << what;
            EXPECT_TRUE(src.intact() && dst.intact() && work.intact()) << what;
            EXPECT_TRUE(same_bits(src.get(N), in)) << what << ": source written";
            const std::vector<float> out = dst.get(2 * N);
            if (ref.empty()) ref = out;
            else EXPECT_TRUE(same_bits(out, ref)) << what << ": result differs";
        }
        EXPECT_TRUE(spec.intact() && same_bits(spec.snapshot(), spec0)) << tag << ": spec changed by runs";
    }
}

// Every Goertzel form on len values at every placement, a few frequencies each.
inline void goertzel_length(int len) {
    // There is no spec and no work buffer, so of each placement only the data fields matter.
    const std::size_t N = std::size_t(len);
    for (float f : {0.0f, 0.25f, 0.3125f, 0.999f}) {
        std::vector<float> ref;
        for (const Place& pl : kPlaces) {
            const std::string what = "Goertzel len " + std::to_string(len) + " rFreq " + std::to_string(f) + " place " +
                                     std::to_string(&pl - kPlaces);
            const Guard other = pl.data == Guard::After ? Guard::Before : Guard::After;
            Arr<qrxs16s> s16(N, pl.data, pl.dataSlack), s16c(2 * N, pl.data, pl.dataSlack);
            Arr<float> s32(N, pl.data, pl.dataSlack), s32c(2 * N, pl.data, pl.dataSlack);
            Arr<double> s64(N, pl.data, pl.dataSlack), s64c(2 * N, pl.data, pl.dataSlack);
            s32.fill(1), s32c.fill(2), s64.fill(3), s64c.fill(4);
            const std::vector<float> r = s32.get(N), c = s32c.get(2 * N);
            // The 16-bit sources cannot use fill, whose division needs a floating type. Scaling by
            // 20000 keeps the values between -20000 and 20000, inside the signed 16-bit range; 0.5
            // becomes 10000, and fractions are cut toward zero.
            for (std::size_t i = 0; i < N; ++i) s16.set(i, qrxs16s(r[i] * 20000));
            for (std::size_t i = 0; i < 2 * N; ++i) s16c.set(i, qrxs16s(c[i] * 20000));
            // Each result is one complex number, held as 2 values. Results of real sources lie
            // directly at the guard page, those of complex sources one element away from it.
            Arr<qrxs16s> v16(2, other, 0), v16c(2, other, 1);
            Arr<float> v32(2, other, 0), v32c(2, other, 1);
            Arr<double> v64(2, other, 0), v64c(2, other, 1);
            EXPECT_EQ(qrxsGoertz_16s_Sfs(s16.p(), len, reinterpret_cast<qrxs16sc*>(v16.p()), f, 3), qrxsSuccess) << what;
            EXPECT_EQ(qrxsGoertz_16sc_Sfs(reinterpret_cast<const qrxs16sc*>(s16c.p()), len,
                                          reinterpret_cast<qrxs16sc*>(v16c.p()), f, 3), qrxsSuccess) << what;
            EXPECT_EQ(qrxsGoertz_32f(s32.p(), len, reinterpret_cast<qrxs32fc*>(v32.p()), f), qrxsSuccess) << what;
            EXPECT_EQ(qrxsGoertz_32fc(reinterpret_cast<const qrxs32fc*>(s32c.p()), len,
                                      reinterpret_cast<qrxs32fc*>(v32c.p()), f), qrxsSuccess) << what;
            EXPECT_EQ(qrxsGoertz_64f(s64.p(), len, reinterpret_cast<qrxs64fc*>(v64.p()), f), qrxsSuccess) << what;
            EXPECT_EQ(qrxsGoertz_64fc(reinterpret_cast<const qrxs64fc*>(s64c.p()), len,
                                      reinterpret_cast<qrxs64fc*>(v64c.p()), f), qrxsSuccess) << what;
            // One check after all six calls, so a failure names the placement and not the form.
            // The sources are included, since a stray write may hit their canaries too.
            EXPECT_TRUE(s16.intact() && s16c.intact() && s32.intact() && s32c.intact() && s64.intact() &&
                        s64c.intact() && v16.intact() && v16c.intact() && v32.intact() && v32c.intact() &&
                        v64.intact() && v64c.intact()) << what;
            // Gathers 6 results of 2 values, 12 in all, for a single comparison per placement. The
            // 16-bit values are exact in float; the doubles are rounded to float first.
            std::vector<float> out;
            for (qrxs16s v : v16.get(2)) out.push_back(v);
            for (qrxs16s v : v16c.get(2)) out.push_back(v);
            for (float v : v32.get(2)) out.push_back(v);
            for (float v : v32c.get(2)) out.push_back(v);
            for (double v : v64.get(2)) out.push_back(float(v));
            for (double v : v64c.get(2)) out.push_back(float(v));
            if (ref.empty()) ref = out;
            else EXPECT_TRUE(same_bits(out, ref)) << what << ": result differs";
        }
    }
}

}  // namespace bounds
