// Odd-length real DFT kernels: bit for bit against the scalar models, and against long-double
// transforms to within rounding; every buffer (source, destination, scratch) sits against a
// no-access page so that one element read or written too far crashes the test.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "dft_real_odd_model.h"
#include "support/guarded.h"
#include "support/ulp.h"
#include "transforms/dft/dft_real_odd.h"
#include "transforms/dft/dft_real_odd_consts.h"

namespace {

using namespace dft_real_odd_test;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// One way of laying a buffer against a no-access page. A run gives source, destination and scratch
// the same placement, so they all meet the page from the same side.
struct Placement {
    Guard guard;
    std::size_t slack;
};
// The expected output is computed once per case and compared at each placement, so a kernel whose
// result depended on where its buffers lie would mismatch at one of them.
constexpr Placement kPlacements[] = {{Guard::After, 0}, {Guard::Before, 8}, {Guard::After, 20}};

// A guarded copy of v at placement p.
template <class T>
struct GuardedCopy : Guarded<T> {
    GuardedCopy(const std::vector<T>& v, Placement p) : Guarded<T>(v.size(), p.guard, p.slack) {
        // The data pointer of an empty vector may be null, and memcpy must not be given a null
        // pointer even for zero bytes.
        if (!v.empty()) std::memcpy(this->data(), v.data(), v.size() * sizeof(T));
    }
};
template <class T>
std::vector<T> contents(const Guarded<T>& g) {
    std::vector<T> v(g.size());
    if (!v.empty()) std::memcpy(v.data(), g.data(), v.size() * sizeof(T));
    return v;
}
// Returns the index of the first element whose bit pattern differs, or -1 when there is none.
// Comparing patterns rather than values tells -0 from +0 and lets a NaN equal itself.
template <class T>
long first_mismatch(const std::vector<T>& a, const std::vector<T>& b) {
    // A size mismatch reports index 0, the same as a difference in the first element. Callers test
    // only for -1, so both fail.
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (qrxs_test::bits(a[i]) != qrxs_test::bits(b[i])) return long(i);
    return -1;
}
template <class T>
constexpr double eps() {
    // Half the spacing of the numbers just above 1, which is the largest relative error of one
    // correctly rounded operation. The error bounds below are multiples of it.
    return std::is_same_v<T, float> ? 0x1p-24 : 0x1p-53;
}
template <class T>
const char* type_name() {
    return std::is_same_v<T, float> ? "32f" : "64f";
}

// ---- kernels by radix --------------------------------------------------------------------------
template <class T>
using FirstFn = void (*)(const T*, int, T*, int, int, const uint32_t*);
// Arguments in call order are input, output, sub-length c, number of blocks and twiddles. The
// kernel walks the blocks itself and takes no table of radix constants.
template <class T>
using TwiddledFn = void (*)(const T*, T*, int, int, const T*);
// Takes the radix and its table at run time, plus a scratch buffer as the last argument. It has no
// block count, so the caller loops over the blocks.
template <class T>
using AnyTwiddledFn = void (*)(const T*, T*, int, int, const T*, const T*, T*);

// The named kernels where they exist, the drivers' templates otherwise.
template <class T>
FirstFn<T> fwd_first(int r) {
    // The branches return pointers of different types, so the choice must be made by if constexpr.
    // With a plain if, the branch for the other precision would still have to convert to
    // FirstFn<T> and would not compile.
    constexpr bool f = std::is_same_v<T, float>;
    switch (r) {
    case 3: return qrxs::dft_real_fwd_first<T, 3>;
    case 5: return qrxs::dft_real_fwd_first<T, 5>;
    case 7: return qrxs::dft_real_fwd_first<T, 7>;
    case 11:
        if constexpr (f) return qrxs::ownsDFTFwdRealRadix11First_32f;
        else return qrxs::ownsDFTFwdRealRadix11First_64f;
    case 13:
        if constexpr (f) return qrxs::ownsDFTFwdRealRadix13First_32f;
        else return qrxs::ownsDFTFwdRealRadix13First_64f;
    }
    // A radix without a fixed kernel gives null. Callers must ask is_fixed first or pass a radix
    // listed above, because the result is called without a check.
    return nullptr;
}
template <class T>
TwiddledFn<T> fwd_twiddled(int r) {
    constexpr bool f = std::is_same_v<T, float>;
    switch (r) {
    case 3: return qrxs::dft_real_fwd_twiddled<T, 3>;
    case 5:
        if constexpr (f) return qrxs::ownsDFTFwdRealRadix5Twiddled_32f;
        else return qrxs::ownsDFTFwdRealRadix5Twiddled_64f;
    case 7:
        if constexpr (f) return qrxs::ownsDFTFwdRealRadix7Twiddled_32f;
        else return qrxs::ownsDFTFwdRealRadix7Twiddled_64f;
    case 11:
        if constexpr (f) return qrxs::ownsDFTFwdRealRadix11Twiddled_32f;
        else return qrxs::ownsDFTFwdRealRadix11Twiddled_64f;
    case 13:
        if constexpr (f) return qrxs::ownsDFTFwdRealRadix13Twiddled_32f;
        else return qrxs::ownsDFTFwdRealRadix13Twiddled_64f;
    }
    return nullptr;
}
template <class T>
AnyTwiddledFn<T> fwd_twiddled_any() {
    if constexpr (std::is_same_v<T, float>) return qrxs::ownsDFTFwdRealRadixAnyTwiddled_32f;
    else return qrxs::ownsDFTFwdRealRadixAnyTwiddled_64f;
}
template <class T>
TwiddledFn<T> inv_twiddled(int r) {
    constexpr bool f = std::is_same_v<T, float>;
    switch (r) {
    case 3: return qrxs::dft_real_inv_twiddled<T, 3>;
    case 5:
        if constexpr (f) return qrxs::ownsDFTInvRealRadix5Twiddled_32f;
        else return qrxs::ownsDFTInvRealRadix5Twiddled_64f;
    case 7:
        if constexpr (f) return qrxs::ownsDFTInvRealRadix7Twiddled_32f;
        else return qrxs::ownsDFTInvRealRadix7Twiddled_64f;
    case 11:
        if constexpr (f) return qrxs::ownsDFTInvRealRadix11Twiddled_32f;
        else return qrxs::ownsDFTInvRealRadix11Twiddled_64f;
    case 13:
        if constexpr (f) return qrxs::ownsDFTInvRealRadix13Twiddled_32f;
        else return qrxs::ownsDFTInvRealRadix13Twiddled_64f;
    }
    return nullptr;
}
template <class T>
AnyTwiddledFn<T> inv_twiddled_any() {
    if constexpr (std::is_same_v<T, float>) return qrxs::ownsDFTInvRealRadixAnyTwiddled_32f;
    else return qrxs::ownsDFTInvRealRadixAnyTwiddled_64f;
}
// Shares its pointer type with fwd_first, but the stride and permutation here describe the output
// and the input is packed. The common type lets the strided cases call either through one
// expression.
template <class T>
FirstFn<T> inv_last(int r) {
    constexpr bool f = std::is_same_v<T, float>;
    switch (r) {
    case 3: return qrxs::dft_real_inv_last<T, 3>;
    case 5: return qrxs::dft_real_inv_last<T, 5>;
    case 7: return qrxs::dft_real_inv_last<T, 7>;
    case 11:
        if constexpr (f) return qrxs::ownsDFTInvRealRadix11Last_32f;
        else return qrxs::ownsDFTInvRealRadix11Last_64f;
    case 13:
        if constexpr (f) return qrxs::ownsDFTInvRealRadix13Last_32f;
        else return qrxs::ownsDFTInvRealRadix13Last_64f;
    }
    return nullptr;
}

// Must list exactly the radices handled by the four selectors above. An extra one here would make
// the tests call a null pointer, and a missing one would silently drop its fixed kernel from the
// runs.
bool is_fixed(int r) { return r == 3 || r == 5 || r == 7 || r == 11 || r == 13; }

// ---- constants ---------------------------------------------------------------------------------
template <class T, int R>
void check_constants() {
    // The expected table interleaves the two constants of each k, cosine at 2k and negated sine at
    // 2k + 1. For R = 3 it is read at 0 to 5, with k = 1 at 2 and 3.
    const std::vector<T> want = exact_constants<T>(R);
    for (int k = 0; k < R; ++k) {
        // Bit patterns are compared, so an error in the last place or a zero of the wrong sign
        // fails.
        EXPECT_EQ(qrxs_test::bits(qrxs::RealOddConst<T, R>::c[k]), qrxs_test::bits(want[2 * k]))
            << type_name<T>() << " cos 2pi " << k << "/" << R;
        EXPECT_EQ(qrxs_test::bits(qrxs::RealOddConst<T, R>::s[k]), qrxs_test::bits(want[2 * k + 1]))
            << type_name<T>() << " -sin 2pi " << k << "/" << R;
    }
}
template <class T>
void check_all_constants() {
    check_constants<T, 3>();
    check_constants<T, 5>();
    check_constants<T, 7>();
    check_constants<T, 11>();
    check_constants<T, 13>();
}
TEST(DFTRealOddKernels, RadixConstantsAreCorrectlyRounded) {
    check_all_constants<float>();
    check_all_constants<double>();
}

// ---- forward first and inverse last passes ----------------------------------------------------
// A forward first pass reads r-point sets at src[perm[e] + j·stride + q·count·stride] and writes
// their half spectra one after another; an inverse last pass reads half spectra one after
// another and writes the samples to out[perm[e] + stride·(i + count·t)]. Each case runs the
// fixed kernel of its radix where there is one and the generic piece always.
struct StridedCase {
    bool inverse;
    // r is the number of points in a set, count the number of sets per entry, and stride the
    // distance between neighbouring sets. The points of one set lie count·stride apart.
    int r, stride, count;
    // Start offset of each entry on the strided side. Its size is also the number of entries
    // handed to the kernel.
    std::vector<uint32_t> perm;
};
// Inverse cases: the output positions cover 0 .. out_n - 1 exactly once.
const std::vector<StridedCase> kStridedCases = {
    {false, 3, 1, 1, {0}},    {false, 3, 2, 5, {0, 1}},   {false, 5, 3, 3, {0, 1, 2}},
    {false, 7, 1, 7, {0}},    {false, 11, 2, 3, {0, 1}},  {false, 13, 5, 13, {0, 3, 1, 4, 2}},
    {false, 5, 1, 1, {0}},    {false, 17, 1, 3, {0}},     {false, 19, 3, 17, {0, 2, 1}},
    {false, 47, 1, 1, {0}},   {false, 89, 1, 3, {0}},
    {true, 3, 1, 1, {0}},     {true, 3, 1, 5, {0}},       {true, 5, 2, 3, {0, 1}},
    {true, 7, 3, 3, {0, 1, 2}}, {true, 11, 1, 3, {0}},    {true, 11, 2, 3, {0, 1}},
    {true, 13, 3, 5, {0, 2, 1}}, {true, 13, 1, 1, {0}},   {true, 17, 1, 3, {0}},
    {true, 19, 2, 3, {1, 0}}, {true, 47, 1, 1, {0}},      {true, 89, 1, 1, {0}},
    {true, 5, 1, 7, {0}},
};

// Position of point q of set j of entry e on the strided side.
std::size_t strided_at(const StridedCase& sc, int e, int j, int q) {
    // For r = 5, stride 2, count 3 and perm {0, 1}, the last point of the last set of entry 1 is
    // at 1 + 2·(2 + 3·4) = 29, the end of the 30 elements.
    return sc.perm[e] + std::size_t(sc.stride) * (j + std::size_t(sc.count) * q);
}

// Runs each strided case through the fixed and generic kernels, matches them bit for bit with the
// model, then measures the model's result against the long-double transforms. Since kernel and
// model agree exactly, the rounding bound covers both.
template <class T>
void run_strided_cases() {
    for (const StridedCase& sc : kStridedCases) {
        const int r = sc.r, entries = int(sc.perm.size());
        const std::size_t packed = std::size_t(entries) * sc.count * r;
        std::size_t strided = 0;
        // The largest offset need not belong to the last entry, so all are scanned. With perm {0,
        // 3, 1, 4, 2}, r = 13, stride 5 and count 13, entry 3 gives 4 + 5·(12 + 13·12) + 1 = 845
        // elements, which is 5·13·13.
        for (int e = 0; e < entries; ++e)
            strided = std::max(strided, strided_at(sc, e, sc.count - 1, r - 1) + 1);
        // The strided side is the input of a forward pass and the output of an inverse one, so the
        // two sizes swap with the direction.
        const std::size_t in_n = sc.inverse ? packed : strided, out_n = sc.inverse ? strided : packed;
        const std::vector<T> in =
            random_vector<T>(in_n, unsigned(sc.inverse ? 19 * r + sc.count : r * 131 + sc.count));
        const std::vector<T> gen = generic_table<T>(r);
        // The destination starts out filled with this, so an element the kernel fails to write
        // shows up against the model. The inverse model is given the same fill.
        const T fill = T(-1234.5);
        const char* what = sc.inverse ? " last pass r=" : " first pass r=";
        for (int generic = 0; generic < 2; ++generic) {
            // Round 0 is the fixed kernel and is skipped for radices such as 17 that have none.
            // Round 1, the generic kernel, runs for every radix.
            if (!generic && !is_fixed(r)) continue;
            // Only the model needs this table in the fixed round, as the fixed kernels take no
            // constants as an argument. If the conditional yields a temporary, binding it to the
            // reference keeps it alive for the whole round.
            const std::vector<T>& tab = generic ? gen : exact_constants<T>(r);
            const std::vector<T> want =
                sc.inverse ? model_inv_last(in, sc.stride, sc.count, entries, sc.perm, r, tab, out_n, fill)
                           : model_fwd_first(in, sc.stride, sc.count, entries, sc.perm, r, tab);
            for (const Placement& p : kPlacements) {
                GuardedCopy<T> gi(in, p);
                GuardedCopy<T> go(std::vector<T>(out_n, fill), p);
                // The strided generic passes get r - 1 scratch elements, half of what the twiddled
                // ones get below. The fixed kernels do not receive it.
                Guarded<T> scratch(std::size_t(r - 1), p.guard, p.slack);
                const auto any = sc.inverse ? qrxs::dft_real_inv_last_any<T> : qrxs::dft_real_fwd_first_any<T>;
                if (generic)
                    any(gi.data(), sc.stride, go.data(), sc.count, entries, sc.perm.data(), r, gen.data(),
                        scratch.data());
                else
                    (sc.inverse ? inv_last<T>(r) : fwd_first<T>(r))(gi.data(), sc.stride, go.data(), sc.count,
                                                                    entries, sc.perm.data());
                EXPECT_EQ(first_mismatch(contents(go), want), -1)
                    << type_name<T>() << what << r << " count=" << sc.count << " generic=" << generic;
                EXPECT_TRUE(go.slack_intact() && gi.slack_intact() && scratch.slack_intact());
                EXPECT_EQ(first_mismatch(contents(gi), in), -1) << "source changed";
            }
            // Every transform against the long-double DFT of its points.
            double worst = 0;
            for (int e = 0; e < entries; ++e)
                for (int j = 0; j < sc.count; ++j) {
                    // Packed sets follow one another, entry by entry. With count 3 and r = 5, set
                    // 2 of entry 1 starts at (1·3 + 2)·5 = 25.
                    const std::ptrdiff_t at = (std::ptrdiff_t(e) * sc.count + j) * r;
                    std::vector<T> pts(r), packed_side(r);
                    // Whatever the direction, sp is the strided side holding samples and pk the
                    // packed side holding half spectra. Only which of them is the computed result
                    // changes.
                    const std::vector<T>& sp = sc.inverse ? want : in;
                    const std::vector<T>& pk = sc.inverse ? in : want;
                    for (int q = 0; q < r; ++q) pts[q] = sp[strided_at(sc, e, j, q)];
                    std::copy(pk.begin() + at, pk.begin() + at + r, packed_side.begin());
                    worst = std::max(worst, sc.inverse ? rel_error(pts, ref_inverse(packed_side))
                                                       : rel_error(packed_side, ref_forward(pts)));
                }
            // The bound grows with the radix: 104 units of eps for r = 13 and 712 for r = 89.
            EXPECT_LE(worst, 8 * r * eps<T>()) << type_name<T>() << what << r;
        }
    }
}
TEST(DFTRealOddKernels, FirstAndLastPasses) {
    run_strided_cases<float>();
    run_strided_cases<double>();
}

// ---- passes with nothing to do -----------------------------------------------------------------
// A forward first pass of nEntries 0 or count 0 writes nothing.
template <class T>
void run_first_empty() {
    // 39 = 13·3 is what one entry of three radix-13 sets would read and write, so the buffers
    // would fit even a pass that wrongly ran.
    const std::vector<T> src = random_vector<T>(39, 3);
    const uint32_t perm[1] = {0};
    Guarded<T> go(39);
    // The destination is compared with a snapshot of itself, so the check does not depend on what
    // a fresh buffer holds.
    const std::vector<T> before = contents(go);
    // Count comes before the number of entries in the argument list, so this call has no entries
    // and the next one has an entry with no sets.
    fwd_first<T>(13)(src.data(), 1, go.data(), 3, 0, perm);
    fwd_first<T>(13)(src.data(), 1, go.data(), 0, 1, perm);
    EXPECT_EQ(first_mismatch(contents(go), before), -1) << type_name<T>();
}
TEST(DFTRealOddKernels, ForwardFirstPassEmpty) {
    run_first_empty<float>();
    run_first_empty<double>();
}

// ---- twiddled pass cases ------------------------------------------------------------------------
struct PassCase {
    // One pass merges or splits r rows of c elements in each of blocks consecutive blocks of r·c.
    // Both r and c are odd in every case below, which keeps r·c odd as well.
    int r, c, blocks;
};
// The cases with c = 1 have rows of a single real value, leaving only harmonic 0 and no complex
// pairs in a row.
const std::vector<PassCase> kPassCases = {
    {3, 1, 1},  {3, 3, 2},  {3, 25, 1}, {5, 3, 2},  {5, 7, 1},  {7, 5, 3},  {7, 1, 2},
    {11, 3, 1}, {11, 13, 2}, {13, 11, 1}, {13, 3, 3}, {17, 3, 1}, {19, 5, 2}, {47, 3, 1},
    {89, 3, 1}, {5, 9, 1},
};

// Block g of the input holds the rounded half spectra of the r subsequences x_g[q + r·n] of a
// random real sequence x_g of length r·c; the merge must give the half spectrum of x_g.
template <class T>
void decimated_spectra(int r, int c, int blocks, std::vector<T>& in,
                       std::vector<std::vector<T>>& seqs) {
    in.assign(std::size_t(blocks) * r * c, T(0));
    seqs.clear();
    for (int g = 0; g < blocks; ++g) {
        // The last argument changes with g, giving each block its own sequence request rather than
        // repeating one across blocks.
        seqs.push_back(random_vector<T>(std::size_t(r) * c, unsigned(1000 * r + 10 * c + g)));
        for (int q = 0; q < r; ++q) {
            std::vector<T> sub(c);
            // For r = 3 and c = 3, row q = 1 takes x[1], x[4] and x[7], and its spectrum goes to
            // offset 3 of block 0 or 12 of block 1.
            for (int n = 0; n < c; ++n) sub[n] = seqs.back()[q + std::size_t(r) * n];
            // The spectra are computed in long double and rounded to T once, so the kernel's input
            // adds little to the error measured after the merge.
            const std::vector<T> s = rounded<T>(ref_forward(sub));
            std::copy(s.begin(), s.end(), in.begin() + (std::ptrdiff_t(g) * r + q) * c);
        }
    }
}

// Spectrum 0 of an impulse and the rest zero merge to an impulse's spectrum whatever the
// twiddles; nBlocks 0 writes nothing.
template <class T>
void run_fwd_impulse() {
    const int r = 7, c = 5;
    std::vector<T> in(r * c, T(0));
    // A half spectrum of odd length holds the real value of harmonic 0, then real and imaginary
    // pairs. Real parts therefore sit at 0 and the odd indices, and an impulse at sample 0 has 1
    // there and 0 elsewhere.
    for (int i = 0; i < c; ++i) in[i] = (i == 0 || i % 2 == 1) ? T(1) : T(0);
    const std::vector<T> tw = twiddles<T>(r, c, false);
    // The value -7 is neither 0 nor 1, so an output element left unwritten fails the check below.
    std::vector<T> out(r * c, T(-7));
    fwd_twiddled<T>(r)(in.data(), out.data(), c, 1, tw.data());
    // This compares values, not bits, so a -0 in an imaginary part is accepted as 0.
    for (int k = 0; k < r * c; ++k)
        EXPECT_EQ(out[k], (k == 0 || k % 2 == 1) ? T(1) : T(0)) << type_name<T>() << " k=" << k;
    std::vector<T> untouched(r * c, T(-7));
    fwd_twiddled<T>(r)(in.data(), untouched.data(), c, 0, tw.data());
    EXPECT_EQ(first_mismatch(untouched, std::vector<T>(r * c, T(-7))), -1);
}
TEST(DFTRealOddKernels, ForwardTwiddledImpulseAndNoBlocks) {
    run_fwd_impulse<float>();
    run_fwd_impulse<double>();
}

// ---- twiddled passes, both directions -------------------------------------------------------
// What a direction's twiddled pass is checked with: its kernels and scalar model, the input
// blocks it gets and its worst relative error against the long-double reference.
template <class T>
struct TwiddledDirection {
    const char* name;
    // Returns the kernel for a radix rather than being one, and gives null where there is no fixed
    // kernel. The generic selector below needs no radix because its kernel takes r as an argument.
    TwiddledFn<T> (*fixed)(int r);
    AnyTwiddledFn<T> (*any)();
    // The flag tells the model which of the two kernels it has to match, and it must agree with
    // the table and twiddles passed with it.
    std::vector<T> (*model)(const std::vector<T>& in, int r, int c, int blocks, const std::vector<T>& tab,
                            const std::vector<T>& tw, bool generic);
    // Fills the input for all blocks. The forward direction also leaves its source sequences in
    // seqs for the error check, while the inverse one clears it.
    void (*input)(const PassCase& pc, std::vector<T>& in, std::vector<std::vector<T>>& seqs);
    double (*error)(const PassCase& pc, const std::vector<T>& in, const std::vector<T>& out,
                    const std::vector<std::vector<T>>& seqs);
};

// Forward: the input of decimated_spectra; block g of the output must be the half spectrum of
// the sequence x_g.
template <class T>
void fwd_input(const PassCase& pc, std::vector<T>& in, std::vector<std::vector<T>>& seqs) {
    decimated_spectra(pc.r, pc.c, pc.blocks, in, seqs);
}
// Transforms each original sequence directly in long double and compares it with the merged block,
// returning the worst block. The input is not needed because seqs already holds the samples it
// came from.
template <class T>
double fwd_error(const PassCase& pc, const std::vector<T>&, const std::vector<T>& out,
                 const std::vector<std::vector<T>>& seqs) {
    const int r = pc.r, c = pc.c;
    double worst = 0;
    for (int g = 0; g < pc.blocks; ++g) {
        const std::ptrdiff_t at = std::ptrdiff_t(g) * r * c;
        const std::vector<T> y(out.begin() + at, out.begin() + at + r * c);
        worst = std::max(worst, rel_error(y, ref_forward(seqs[g])));
    }
    return worst;
}

// Inverse: each block is a random half spectrum Z of length r·c; the inverse of output row n
// must give the samples n, n + r, ... of the inverse of Z.
template <class T>
void inv_input(const PassCase& pc, std::vector<T>& in, std::vector<std::vector<T>>& seqs) {
    in = random_vector<T>(std::size_t(pc.blocks) * pc.r * pc.c, unsigned(77 * pc.r + pc.c));
    seqs.clear();
}
// An inverse pass leaves r shorter half spectra per block, so its output is checked after
// finishing the job with a reference inverse of each row. Neither inverse is scaled, so the
// results compare directly.
template <class T>
double inv_error(const PassCase& pc, const std::vector<T>& in, const std::vector<T>& out,
                 const std::vector<std::vector<T>>&) {
    const int r = pc.r, c = pc.c;
    double worst = 0;
    for (int g = 0; g < pc.blocks; ++g) {
        const std::ptrdiff_t at = std::ptrdiff_t(g) * r * c;
        const std::vector<T> z(in.begin() + at, in.begin() + at + r * c);
        const std::vector<LD> x = ref_inverse(z);
        for (int n = 0; n < r; ++n) {
            const std::vector<T> row(out.begin() + (std::ptrdiff_t(g) * r + n) * c,
                                     out.begin() + (std::ptrdiff_t(g) * r + n + 1) * c);
            std::vector<LD> sub(c);
            // With r = 3 and c = 5, row 1 must give samples 1, 4, 7, 10 and 13 of the full
            // inverse.
            for (int u = 0; u < c; ++u) sub[u] = x[n + std::size_t(r) * u];
            worst = std::max(worst, rel_error(ref_inverse(row), sub));
        }
    }
    return worst;
}

// Pairs each direction's kernels with its own model, input and error check. The initialisers are
// positional, so their order must follow the fields of TwiddledDirection.
template <class T>
std::vector<TwiddledDirection<T>> twiddled_directions() {
    return {{"fwd", fwd_twiddled<T>, fwd_twiddled_any<T>, model_fwd_twiddled<T>, fwd_input<T>, fwd_error<T>},
            {"inv", inv_twiddled<T>, inv_twiddled_any<T>, model_inv_twiddled<T>, inv_input<T>, inv_error<T>}};
}

// Every case in both directions, through the fixed kernel of its radix where there is one and
// the generic one always: bit for bit against the model at every placement, then to within
// rounding against the long-double reference.
template <class T>
void run_twiddled_cases() {
    for (const TwiddledDirection<T>& d : twiddled_directions<T>()) {
        for (const PassCase& pc : kPassCases) {
            const int r = pc.r, c = pc.c;
            std::vector<T> in;
            std::vector<std::vector<T>> seqs;
            d.input(pc, in, seqs);
            const std::vector<T> gen = generic_table<T>(r);
            for (int generic = 0; generic < 2; ++generic) {
                if (!generic && !is_fixed(r)) continue;
                // The twiddles are built inside this loop because the table requested depends on
                // the kind of kernel as well as on r and c.
                const std::vector<T> tw = twiddles<T>(r, c, generic);
                const std::vector<T>& tab = generic ? gen : exact_constants<T>(r);
                const std::vector<T> want = d.model(in, r, c, pc.blocks, tab, tw, generic);
                for (const Placement& p : kPlacements) {
                    GuardedCopy<T> gi(in, p);
                    Guarded<T> go(in.size(), p.guard, p.slack);
                    // The twiddles are guarded too, so a kernel that reads past the end of its
                    // table is caught like one that overruns its input.
                    GuardedCopy<T> gt(tw, p);
                    Guarded<T> sc(2 * std::size_t(r - 1), p.guard, p.slack);
                    // The generic kernel handles one block per call, so this loop advances both
                    // buffers by r·c and reuses the same twiddles and scratch. The fixed kernel
                    // gets the block count and does all blocks in one call.
                    if (generic)
                        for (int g = 0; g < pc.blocks; ++g)
                            d.any()(gi.data() + std::size_t(g) * r * c, go.data() + std::size_t(g) * r * c,
                                    r, c, gen.data(), gt.data(), sc.data());
                    else
                        d.fixed(r)(gi.data(), go.data(), c, pc.blocks, gt.data());
                    EXPECT_EQ(first_mismatch(contents(go), want), -1)
                        << type_name<T>() << " " << d.name << " twiddled r=" << r << " c=" << c
                        << " generic=" << generic;
                    EXPECT_TRUE(go.slack_intact() && gi.slack_intact() && sc.slack_intact());
                }
                // The model's output is measured here, once per kind of kernel and outside the
                // placement loop. For r = 89 and c = 3 the bound is 4·92 = 368 units of eps.
                EXPECT_LE(d.error(pc, in, want, seqs), 4 * (r + c) * eps<T>())
                    << type_name<T>() << " " << d.name << " twiddled r=" << r << " c=" << c;
            }
        }
    }
}
TEST(DFTRealOddKernels, TwiddledPasses) {
    run_twiddled_cases<float>();
    run_twiddled_cases<double>();
}

}  // namespace
