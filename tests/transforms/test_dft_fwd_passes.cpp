// Forward mixed-radix kernels against the scalar models, bit for bit: every first-pass form,
// every twiddled and last pass in each work layout and precision, in place and out of place,
// with buffers that end at a no-access page and at several alignments.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/fpstate.h"
#include "support/guarded.h"
#include "transforms/dft_fwd_kernels.h"
#include "transforms/dft_fwd_model.h"

namespace {

using namespace dft_model;
using qrxs_test::Guard;
using qrxs_test::Guarded;

template <class T> std::vector<Cx<T>> random_values(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<Cx<T>> v(n);
    for (auto& x : v) x = {T(d(gen)), T(d(gen))};
    return v;
}

// Same bits, or both NaN.
template <class T> bool same(T a, T b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T> ::testing::AssertionResult same_values(const std::vector<Cx<T>>& got, const std::vector<Cx<T>>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "size " << got.size() << " vs " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (!same(got[i].re, want[i].re) || !same(got[i].im, want[i].im))
            return ::testing::AssertionFailure() << "value " << i << ": (" << got[i].re << ", " << got[i].im
                                                 << ") expected (" << want[i].re << ", " << want[i].im << ")";
    return ::testing::AssertionSuccess();
}

template <class T> void fill(Guarded<T>& g, const std::vector<T>& raw) {
    ASSERT_EQ(g.size(), raw.size());
    std::memcpy(static_cast<void*>(g.data()), raw.data(), raw.size() * sizeof(T));
}

template <class T> Layout first_layout(int r) {
    return r % group<T>() == 0 ? Layout::Block : Layout::Interleaved;
}

// The form of transform t of an entry: the interleaved double-precision radix-8 and radix-16
// passes take their transforms in pairs and the last one of an odd count alone, in the plain form.
Form first_form(int r, bool dbl_interleaved, int count, int t) {
    if (dbl_interleaved && (r == 8 || r == 16)) return count % 2 == 1 && t == count - 1 ? Form::Plain : Form::Paired;
    return Form::Plain;
}

// ---- first passes -----------------------------------------------------------------------

template <class T>
void check_first(const dft_kernels::First& k, bool split, int count, int nEntries, int stride,
                 const std::vector<uint32_t>& perm, size_t slack) {
    const int r = k.r;
    uint32_t maxp = 0;
    for (int e = 0; e < nEntries; ++e) maxp = std::max(maxp, perm[e]);
    const size_t n_src = size_t(maxp) + size_t(count - 1) * stride + size_t(r - 1) * count * stride + 1;
    const auto src = random_values<T>(n_src, uint32_t(r * 1000 + count * 10 + nEntries));
    const size_t n_work = size_t(nEntries) * count * r;

    Guarded<T> s_il(2 * n_src, Guard::After, slack), s_re(n_src, Guard::After, slack), s_im(n_src, Guard::Before, slack);
    Guarded<T> work(2 * n_work, Guard::After, slack);
    std::vector<T> re(n_src), im(n_src);
    for (size_t i = 0; i < n_src; ++i) re[i] = src[i].re, im[i] = src[i].im;
    fill(s_il, pack(src, Layout::Interleaved));
    fill(s_re, re);
    fill(s_im, im);

    if constexpr (sizeof(T) == 4) {
        if (split) k.s32(s_re.data(), s_im.data(), stride, reinterpret_cast<qrxs32fc*>(work.data()), count, nEntries, perm.data());
        else k.i32(reinterpret_cast<const qrxs32fc*>(s_il.data()), stride, reinterpret_cast<qrxs32fc*>(work.data()), count,
                   nEntries, perm.data());
    } else {
        if (split) k.s64(s_re.data(), s_im.data(), stride, reinterpret_cast<qrxs64fc*>(work.data()), count, nEntries, perm.data());
        else k.i64(reinterpret_cast<const qrxs64fc*>(s_il.data()), stride, reinterpret_cast<qrxs64fc*>(work.data()), count,
                   nEntries, perm.data());
    }
    const bool dbl_il = sizeof(T) == 8 && !split;
    const auto want = first_pass<T>(r, [&](int64_t e) { return src[size_t(e)]; }, stride, count, nEntries, perm.data(),
                                    [&](int t) { return first_form(r, dbl_il, count, t); });
    EXPECT_TRUE(same_values(unpack(work.data(), n_work, first_layout<T>(r)), want))
        << "radix " << r << (split ? " split" : " interleaved") << (sizeof(T) == 4 ? " 32f" : " 64f") << " count " << count
        << " entries " << nEntries << " stride " << stride << " slack " << slack;
    EXPECT_TRUE(work.slack_intact());
}

// Counts 1 and the odd primes the plans give, with 4 for the radices that also take it; one
// entry and a permuted table of three; strides 1 and 3.
TEST(DftFwdFirstPass, MatchesModelInEveryForm) {
    const std::vector<uint32_t> perm3 = {2, 0, 1};
    const std::vector<uint32_t> perm1 = {0};
    for (const auto& k : dft_kernels::kFirst) {
        std::vector<int> counts = {1, 3, 5, 7, 11, 13};
        if (k.r == 2 || k.r == 4 || k.r == 6) counts.push_back(47);
        if (k.r == 8 || k.r == 16) counts.push_back(4), counts.push_back(2);
        for (int count : counts)
            for (int nEntries : {1, 3})
                for (int stride : {1, 3})
                    for (bool split : {false, true})
                        for (size_t slack : {size_t(0), size_t(8)}) {
                            const auto& perm = nEntries == 1 ? perm1 : perm3;
                            check_first<float>(k, split, count, nEntries, stride, perm, slack);
                            check_first<double>(k, split, count, nEntries, stride, perm, slack);
                        }
    }
}

// Tables whose points lie in runs (one entry of unit stride at a nonzero offset; as many entries
// as the stride at the offsets below it, in several orders, among them the digit-reversed table of
// an odd first radix, whose entries of neighbouring offsets lie a row apart except across rows)
// and a table of as many entries as the stride at other offsets, which must not be taken for one.
// The counts give whole and partial vectors of both precisions.
TEST(DftFwdFirstPass, RunTablesMatchModel) {
    struct Table {
        int stride;
        std::vector<uint32_t> perm;
    };
    const Table tables[] = {{1, {4}}, {2, {1, 0}}, {4, {3, 0, 2, 1}}, {5, {0, 1, 2, 3, 4}},
                           {9, {0, 3, 6, 1, 4, 7, 2, 5, 8}}, {2, {3, 1}}};
    for (const auto& k : dft_kernels::kFirst)
        for (int count : {1, 3, 5, 9, 13})
            for (const Table& tb : tables)
                for (bool split : {false, true}) {
                    const int nEntries = int(tb.perm.size());
                    check_first<float>(k, split, count, nEntries, tb.stride, tb.perm, 0);
                    check_first<double>(k, split, count, nEntries, tb.stride, tb.perm, 0);
                }
}

// Entry outputs follow in table order, not in offset order: entry e fills work positions
// e·count·r onwards whatever perm[e] is.
TEST(DftFwdFirstPass, EntriesInTableOrder) {
    const auto& k = *dft_kernels::first(5);
    const int count = 3, stride = 3, r = 5;
    const std::vector<uint32_t> perm = {1, 2, 0};
    const size_t n_src = 3 * 3 * 5;
    const auto src = random_values<float>(n_src, 7);
    std::vector<float> raw = pack(src, Layout::Interleaved);
    std::vector<float> work(2 * size_t(3) * count * r);
    k.i32(reinterpret_cast<const qrxs32fc*>(raw.data()), stride, reinterpret_cast<qrxs32fc*>(work.data()), count, 3,
          perm.data());
    const auto got = unpack(work.data(), work.size() / 2, Layout::Interleaved);
    // Entry 0 reads from offset 1: transform 0 takes src[1], src[10], src[19], ...; output 0 is their sum.
    for (int e = 0; e < 3; ++e) {
        float re = 0;
        for (int m = 0; m < r; ++m) re += src[perm[e] + size_t(m) * count * stride].re;
        EXPECT_NEAR(got[size_t(e) * count * r].re, re, 1e-5f) << "entry " << e;
    }
}

TEST(DftFwdFirstPass, NoEntriesWriteNothing) {
    const std::vector<uint32_t> perm = {0};
    std::vector<float> src(64, 1.0f), work(64, -7.0f);
    std::vector<double> srcd(64, 1.0), workd(64, -7.0);
    for (const auto& k : dft_kernels::kFirst)
        for (int n : {0, -1}) {
            k.i32(reinterpret_cast<const qrxs32fc*>(src.data()), 1, reinterpret_cast<qrxs32fc*>(work.data()), 1, n, perm.data());
            k.s32(src.data(), src.data(), 1, reinterpret_cast<qrxs32fc*>(work.data()), 1, n, perm.data());
            k.i64(reinterpret_cast<const qrxs64fc*>(srcd.data()), 1, reinterpret_cast<qrxs64fc*>(workd.data()), 1, n, perm.data());
            k.s64(srcd.data(), srcd.data(), 1, reinterpret_cast<qrxs64fc*>(workd.data()), 1, n, perm.data());
        }
    for (float v : work) ASSERT_EQ(v, -7.0f);
    for (double v : workd) ASSERT_EQ(v, -7.0);
}

// Entry tables of digit-reversed plans, perm[b·M + i] = r0·q_i + b: entries M apart read
// neighbouring offsets and may share vectors. First radices r0 below, at and above a vector of
// interleaved transforms, the leftover entries of r0 = 5 and 6, r0 = 8 and 11 for a vector of
// split single-precision entries and its leftovers, and a table that breaks the pattern in its
// last group (it must be read entry by entry).
TEST(DftFwdFirstPass, EntriesOfNeighbouringOffsets) {
    auto table = [](int r0, const std::vector<uint32_t>& q) {
        const int M = int(q.size());
        std::vector<uint32_t> perm(size_t(r0) * M);
        for (int b = 0; b < r0; ++b)
            for (int i = 0; i < M; ++i) perm[size_t(b) * M + i] = uint32_t(r0) * q[i] + uint32_t(b);
        return perm;
    };
    std::vector<std::vector<uint32_t>> perms = {table(2, {0, 2, 1}), table(4, {0, 1}), table(5, {0, 2, 1}),
                                                table(6, {0, 1}), table(8, {0, 2, 1, 3}), table(11, {0, 2, 1})};
    auto broken = table(5, {0, 2, 1});
    std::swap(broken[10], broken[11]);
    perms.push_back(broken);
    for (const auto& k : dft_kernels::kFirst)
        for (const auto& perm : perms)
            for (int count : {1, 2, 3, 5}) {
                const int n = int(perm.size());
                check_first<float>(k, false, count, n, n, perm, 0);
                check_first<double>(k, false, count, n, n, perm, 0);
                check_first<double>(k, true, count, n, n, perm, 8);
                check_first<float>(k, true, count, n, n, perm, 8);
            }
}

// ---- twiddled and last passes -----------------------------------------------------------

template <class T> T nan_slot() { return std::numeric_limits<T>::quiet_NaN(); }

// nBlocks 0 writes the one block as interleaved pairs; the others keep the layout of the count.
template <class T>
void check_twiddled(const dft_kernels::Pass& k, int c, int nBlocks, bool in_place, size_t slack) {
    const int r = k.r;
    const int blocks = nBlocks == 0 ? 1 : nBlocks;
    const size_t n = size_t(blocks) * r * c;
    const auto in = random_values<T>(n, uint32_t(r * 7919 + c * 31 + nBlocks));
    auto W = random_values<T>(size_t(r - 1) * c, uint32_t(c * 17 + r));
    if (c % 2 == 1)
        for (int j = 1; j < r; ++j) W[size_t(j - 1) * c] = {nan_slot<T>(), nan_slot<T>()};
    const Layout lin = pass_layout<T>(c);
    const Layout lout = nBlocks == 0 ? Layout::Interleaved : lin;

    Guarded<T> gin(2 * n, Guard::After, slack), gout(2 * n, Guard::Before, slack);
    const auto tw = pack_twiddles<T>(r, c, W, nan_slot<T>());
    Guarded<T> gtw(tw.size(), Guard::After, slack);
    fill(gtw, tw);
    fill(gin, pack(in, lin));
    if (in_place) fill(gout, pack(in, lin));
    const T* src = in_place ? gout.data() : gin.data();
    if constexpr (sizeof(T) == 4)
        k.tw32(reinterpret_cast<const qrxs32fc*>(src), reinterpret_cast<qrxs32fc*>(gout.data()), c, nBlocks, gtw.data());
    else
        k.tw64(reinterpret_cast<const qrxs64fc*>(src), reinterpret_cast<qrxs64fc*>(gout.data()), c, nBlocks, gtw.data());
    const auto want = twiddled<T>(r, in, c, blocks, W);
    EXPECT_TRUE(same_values(unpack(gout.data(), n, lout), want))
        << "radix " << r << (sizeof(T) == 4 ? " 32f" : " 64f") << " count " << c << " nBlocks " << nBlocks
        << (in_place ? " in place" : "") << " slack " << slack;
    EXPECT_TRUE(gout.slack_intact() && gin.slack_intact());
}

template <class T> void check_last(const dft_kernels::Pass& k, int c, size_t slack) {
    const int r = k.r;
    const size_t n = size_t(r) * c;
    const auto in = random_values<T>(n, uint32_t(r * 104729 + c));
    auto W = random_values<T>(size_t(r - 1) * c, uint32_t(c * 13 + r));
    if (c % 2 == 1)
        for (int j = 1; j < r; ++j) W[size_t(j - 1) * c] = {nan_slot<T>(), nan_slot<T>()};
    Guarded<T> gin(2 * n, Guard::After, slack), gre(n, Guard::After, slack), gim(n, Guard::Before, slack);
    const auto tw = pack_twiddles<T>(r, c, W, nan_slot<T>());
    Guarded<T> gtw(tw.size(), Guard::Before, slack);
    fill(gtw, tw);
    fill(gin, pack(in, pass_layout<T>(c)));
    if constexpr (sizeof(T) == 4)
        k.last32(reinterpret_cast<const qrxs32fc*>(gin.data()), gre.data(), gim.data(), c, gtw.data());
    else
        k.last64(reinterpret_cast<const qrxs64fc*>(gin.data()), gre.data(), gim.data(), c, gtw.data());
    // The double-precision radix-13 last pass sums output 0 of the multiplied columns of an odd
    // count in its second grouping.
    const bool alt = sizeof(T) == 8 && r == 13 && c % 2 == 1;
    const auto want = twiddled<T>(r, in, c, 1, W, alt);
    std::vector<Cx<T>> got(n);
    for (size_t i = 0; i < n; ++i) got[i] = {gre.get(i), gim.get(i)};
    EXPECT_TRUE(same_values(got, want)) << "radix " << r << (sizeof(T) == 4 ? " 32f" : " 64f") << " last, count " << c
                                        << " slack " << slack;
    EXPECT_TRUE(gre.slack_intact() && gim.slack_intact());
}

std::vector<int> pass_counts() {
    std::vector<int> c;
    for (int i = 1; i <= 18; ++i) c.push_back(i);
    for (int i : {20, 24, 28, 35, 44, 64, 105}) c.push_back(i);
    return c;
}

TEST(DftFwdTwiddledPass, MatchesModelInEveryLayout) {
    for (const auto& k : dft_kernels::kPass)
        for (int c : pass_counts())
            for (bool in_place : {false, true})
                for (size_t slack : {size_t(0), size_t(4)}) {
                    for (int nb : {1, 3}) {
                        check_twiddled<float>(k, c, nb, in_place, slack);
                        check_twiddled<double>(k, c, nb, in_place, slack);
                    }
                    // The final form: one block from a Block layout into interleaved pairs.
                    if (c % 4 == 0) check_twiddled<float>(k, c, 0, in_place, slack);
                    if (c % 2 == 0) check_twiddled<double>(k, c, 0, in_place, slack);
                }
}

// Interleaved counts over many blocks: column 0 of an odd count four blocks per vector, with
// blocks left over.
TEST(DftFwdTwiddledPass, ManyBlocksMatchModel) {
    for (const auto& k : dft_kernels::kPass)
        for (int c : {1, 3, 5, 6, 7, 9, 10, 14})
            for (int nb : {4, 9})
                for (bool in_place : {false, true}) {
                    check_twiddled<float>(k, c, nb, in_place, 0);
                    check_twiddled<double>(k, c, nb, in_place, 0);
                }
}

TEST(DftFwdLastPass, MatchesModelInEveryLayout) {
    for (const auto& k : dft_kernels::kPass)
        for (int c : pass_counts())
            for (size_t slack : {size_t(0), size_t(4)}) {
                check_last<float>(k, c, slack);
                check_last<double>(k, c, slack);
            }
}

TEST(DftFwdTwiddledPass, NegativeBlocksWriteNothing) {
    std::vector<float> in(2 * 13 * 8, 1.0f), out(2 * 13 * 8, -3.0f), tw(2 * 12 * 8, 1.0f);
    std::vector<double> ind(2 * 13 * 8, 1.0), outd(2 * 13 * 8, -3.0), twd(2 * 12 * 8, 1.0);
    for (const auto& k : dft_kernels::kPass)
        for (int c : {3, 4, 8}) {
            k.tw32(reinterpret_cast<const qrxs32fc*>(in.data()), reinterpret_cast<qrxs32fc*>(out.data()), c, -1, tw.data());
            k.tw64(reinterpret_cast<const qrxs64fc*>(ind.data()), reinterpret_cast<qrxs64fc*>(outd.data()), c, -1, twd.data());
        }
    for (float v : out) ASSERT_EQ(v, -3.0f);
    for (double v : outd) ASSERT_EQ(v, -3.0);
}

// Column 0 of an odd count is taken as stored, so an infinite real part does not meet the zero
// imaginary part of the factor 1 + 0i: no NaN appears. With an even count the column is
// multiplied by its table entry and the product infinity · 0 poisons the column.
TEST(DftFwdTwiddledPass, ColumnZeroOfOddCountIsNotMultiplied) {
    for (const auto& k : dft_kernels::kPass)
        for (int c : {3, 4}) {
            const int r = k.r;
            std::vector<Cx<double>> in(size_t(r) * c, Cx<double>{0.25, -0.5});
            in[size_t(c)] = {std::numeric_limits<double>::infinity(), 0.5};  // row 1, column 0
            const auto tw = pack_twiddles<double>(r, c, true_twiddles<double>(r, c), 1.0);
            const auto raw = pack(in, pass_layout<double>(c));
            std::vector<double> re(in.size()), im(in.size());
            k.last64(reinterpret_cast<const qrxs64fc*>(raw.data()), re.data(), im.data(), c, tw.data());
            int nans = 0;
            for (int q = 0; q < r; ++q) nans += std::isnan(re[size_t(q) * c]) + std::isnan(im[size_t(q) * c]);
            if (c % 2 == 1) EXPECT_EQ(nans, 0) << "radix " << r;
            else EXPECT_GT(nans, 0) << "radix " << r;
            EXPECT_TRUE(std::isinf(re[0])) << "radix " << r << " count " << c;
        }
}

// In a directed rounding mode every path still gives the bits of the model evaluated in that
// mode: no path rounds a negated value where another negates a rounded one.
TEST(DftFwdTwiddledPass, FollowsTheCallersRoundingMode) {
    const int saved = std::fegetround();
    for (int mode : {FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const auto& k : dft_kernels::kPass)
            for (int c : {1, 6, 7, 12}) {
                check_twiddled<float>(k, c, 1, false, 0);
                check_twiddled<double>(k, c, 1, false, 0);
                check_last<float>(k, c, 0);
                check_last<double>(k, c, 0);
            }
        for (const auto& k : dft_kernels::kFirst) {
            const std::vector<uint32_t> perm = {1, 0};
            for (int count : {3, 5}) {
                check_first<float>(k, false, count, 2, 2, perm, 0);
                check_first<double>(k, false, count, 2, 2, perm, 0);
                check_first<double>(k, true, count, 2, 2, perm, 0);
            }
        }
    }
    std::fesetround(saved);
}

// The kernels compute in the caller's rounding mode and leave MXCSR and the x87 control word alone.
TEST(DftFwdTwiddledPass, LeavesFloatingPointStateAlone) {
    const auto& k = *dft_kernels::pass(7);
    const int c = 12;
    auto in = pack(random_values<float>(size_t(7) * c, 3), Layout::Block);
    const auto tw = pack_twiddles<float>(7, c, true_twiddles<float>(7, c));
    const uint32_t mx = qrxs_test::get_mxcsr();
    const uint16_t cw = qrxs_test::get_x87_cw();
    k.tw32(reinterpret_cast<const qrxs32fc*>(in.data()), reinterpret_cast<qrxs32fc*>(in.data()), c, 1, tw.data());
    EXPECT_EQ(qrxs_test::get_mxcsr() & 0xFFC0u, mx & 0xFFC0u);
    EXPECT_EQ(qrxs_test::get_x87_cw(), cw);
}

}  // namespace
