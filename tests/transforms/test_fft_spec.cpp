// FFT size queries, Init, and the tables Init lays into an FFT spec.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <vector>

#include "fft_support.h"
#include "elementary/vecmath.h"
#include "transforms/fft/fft.h"

using namespace fft_test;

namespace {

using GetSizeFn = qrxsStatus (*)(int, int, qrxsHintCode, int*, int*, int*);

// One expected GetSize result. A negative specBuf or buf means the row does not pin that figure:
// the loop tests the sign before it compares.
struct SizeCase {
    GetSizeFn fn;
    const char* name;
    int order, spec, specBuf, buf;
};

// The orders sit on both sides of each change in the sizes. In single precision the work figure is
// 0 up to order 6, then 8 bytes per point plus 64 (order 7: 8 * 128 + 64 = 1088), and drops from
// 2097216 to 262208 between orders 18 and 19. Double takes 16 bytes per point and drops one order
// earlier. In these rows a real order n has the work size of complex order n - 1.
TEST(FFTGetSize, FiguresAtTheBandEdges) {
    // Where a spec buffer is needed, its figure is 2^order + 128 bytes in single precision and
    // 2^(order + 1) + 128 in double: C_32fc 11 gives 2048 + 128 = 2176, C_64fc 17 gives 262144 +
    // 128 = 262272.
    const SizeCase cases[] = {
        {qrxsFFTGetSize_C_32fc, "C_32fc", 0, 152, 0, 0},
        {qrxsFFTGetSize_C_32fc, "C_32fc", 6, 152, 0, 0},
        {qrxsFFTGetSize_C_32fc, "C_32fc", 7, 1472, 0, 1088},
        {qrxsFFTGetSize_C_32fc, "C_32fc", 10, 9536, 0, 8256},
        {qrxsFFTGetSize_C_32fc, "C_32fc", 11, 18752, 2176, 16448},
        {qrxsFFTGetSize_C_32fc, "C_32fc", 18, 2359616, 262272, 2097216},
        {qrxsFFTGetSize_C_32fc, "C_32fc", 19, 2364224, 524416, 262208},
        {qrxsFFTGetSize_C_32fc, "C_32fc", 28, 1078726976, 268435584, 524352},
        {qrxsFFTGetSize_C_64fc, "C_64fc", 6, 160, 0, 0},
        {qrxsFFTGetSize_C_64fc, "C_64fc", 7, 2496, 0, 2112},
        {qrxsFFTGetSize_C_64fc, "C_64fc", 17, 2228544, 262272, 2097216},
        {qrxsFFTGetSize_C_64fc, "C_64fc", 18, 2361664, 524416, 262208},
        {qrxsFFTGetSize_R_32f, "R_32f", 4, 152, 0, 0},
        {qrxsFFTGetSize_R_32f, "R_32f", 5, 320, 0, 0},
        {qrxsFFTGetSize_R_32f, "R_32f", 7, 704, 0, 0},
        {qrxsFFTGetSize_R_32f, "R_32f", 8, 2496, 0, 1088},
        {qrxsFFTGetSize_R_32f, "R_32f", 20, 2384704, 1048704, 262208},
        {qrxsFFTGetSize_R_64f, "R_64f", 5, 448, 0, 0},
        {qrxsFFTGetSize_R_64f, "R_64f", 8, 4544, 0, 2112},
        {qrxsFFTGetSize_R_64f, "R_64f", 19, 2386240, 1048704, 262208},
        {qrxsFFTGetSize_R_64f, "R_64f", 28, 1083196736, -1, -1},
    };
    for (const auto& c : cases) {
        // No row expects -7, so a size that GetSize leaves unwritten fails its comparison, even
        // where 0 is the right answer.
        int a = -7, b = -7, d = -7;
        ASSERT_EQ(c.fn(c.order, 1, qrxsAlgHintNone, &a, &b, &d), qrxsSuccess) << c.name << " " << c.order;
        EXPECT_EQ(a, c.spec) << c.name << " order " << c.order;
        if (c.specBuf >= 0) {
            EXPECT_EQ(b, c.specBuf) << c.name << " order " << c.order;
        }
        if (c.buf >= 0) {
            EXPECT_EQ(d, c.buf) << c.name << " order " << c.order;
        }
    }
}

// Runs both complex layouts through their whole order range with each of the four flags. The sign
// checks matter at the top orders: C_32fc 28 already asks for 1078726976 bytes, about half of what
// an int can hold.
TEST(FFTGetSize, SplitEqualsInterleavedAndEveryOrderFitsInt) {
    for (int order = 0; order <= 28; ++order)
        for (int flag : {1, 2, 4, 8}) {
            int a[3], b[3];
            ASSERT_EQ(qrxsFFTGetSize_C_32fc(order, flag, qrxsAlgHintNone, a, a + 1, a + 2), qrxsSuccess);
            // The split query gets another hint than the interleaved one, so the equality below
            // also needs the hint to have no effect on the sizes.
            ASSERT_EQ(qrxsFFTGetSize_C_32f(order, flag, qrxsAlgHintFast, b, b + 1, b + 2), qrxsSuccess);
            EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << order;
            EXPECT_GT(a[0], 0);
            EXPECT_GE(a[1], 0);
            EXPECT_GE(a[2], 0);
            // Complex double ends at order 27, one below complex single, so only the last pass
            // skips the rest.
            if (order > 27) continue;
            ASSERT_EQ(qrxsFFTGetSize_C_64fc(order, flag, qrxsAlgHintNone, a, a + 1, a + 2), qrxsSuccess);
            ASSERT_EQ(qrxsFFTGetSize_C_64f(order, flag, qrxsAlgHintNone, b, b + 1, b + 2), qrxsSuccess);
            EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << order;
            EXPECT_GT(a[0], 0);
        }
    // Every real size stays positive up to the limits.
    for (int order = 0; order <= 29; ++order) {
        int a[3];
        ASSERT_EQ(qrxsFFTGetSize_R_32f(order, 8, qrxsAlgHintNone, a, a + 1, a + 2), qrxsSuccess);
        EXPECT_TRUE(a[0] > 0 && a[1] >= 0 && a[2] >= 0) << order;
        // The real transforms go one order higher than the complex ones: 29 in single precision,
        // 28 in double.
        if (order > 28) continue;
        ASSERT_EQ(qrxsFFTGetSize_R_64f(order, 8, qrxsAlgHintNone, a, a + 1, a + 2), qrxsSuccess);
        EXPECT_TRUE(a[0] > 0 && a[1] >= 0 && a[2] >= 0) << order;
    }
}

// Rows with two bad arguments fix the order of the checks: order 31 wins over a null pointer, a
// null pointer over flag 3, and flag 3 over order 29. So a wide order range is tested first, then
// the pointers, then the flag, and last the limit of the particular type.
TEST(FFTGetSize, ChecksInOrderAndWritesNothingOnFailure) {
    int a = 11, b = 22, c = 33;
    // When nulls is set only the first output pointer is null; the other two get their own calls
    // after the loop.
    struct Case { GetSizeFn fn; int order, flag; bool nulls; qrxsStatus want; };
    const Case cases[] = {
        {qrxsFFTGetSize_C_32fc, 29, 3, false, qrxsErrNormFlag},
        {qrxsFFTGetSize_C_32fc, 29, 1, false, qrxsErrFFTOrder},
        {qrxsFFTGetSize_C_32fc, 31, 1, true, qrxsErrFFTOrder},
        {qrxsFFTGetSize_C_32fc, -1, 1, false, qrxsErrFFTOrder},
        {qrxsFFTGetSize_C_32fc, 5, 3, true, qrxsErrNullPtr},
        {qrxsFFTGetSize_C_32fc, 5, 0, false, qrxsErrNormFlag},
        {qrxsFFTGetSize_C_64fc, 28, 1, false, qrxsErrFFTOrder},
        {qrxsFFTGetSize_C_64f, 28, 1, false, qrxsErrFFTOrder},
        {qrxsFFTGetSize_R_32f, 30, 1, false, qrxsErrFFTOrder},
        {qrxsFFTGetSize_R_32f, 29, 1, false, qrxsSuccess},
        {qrxsFFTGetSize_R_64f, 29, 1, false, qrxsErrFFTOrder},
    };
    for (const auto& k : cases) {
        // Set again for each row, because the accepted row (R_32f at order 29) overwrites them.
        a = 11, b = 22, c = 33;
        const qrxsStatus st = k.nulls ? k.fn(k.order, k.flag, qrxsAlgHintNone, nullptr, &b, &c)
                                      : k.fn(k.order, k.flag, qrxsAlgHintNone, &a, &b, &c);
        EXPECT_EQ(st, k.want) << k.order << " " << k.flag;
        // A failing query must leave alone even the outputs whose pointers are valid.
        if (st != qrxsSuccess) {
            EXPECT_TRUE(a == 11 && b == 22 && c == 33);
        }
    }
    EXPECT_EQ(qrxsFFTGetSize_C_32fc(3, 1, qrxsAlgHintNone, &a, nullptr, &c), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFFTGetSize_C_32fc(3, 1, qrxsAlgHintNone, &a, &b, nullptr), qrxsErrNullPtr);
}

// Builds a spec through K and reads its header as FFTSpec64 or FFTSpec32, chosen by K::dbl. fwd
// and inv say which directions must be marked as scaled.
template <class K>
void check_init_header(int order, int flag, double scale, int fwd, int inv) {
    SpecMem m = K::make(order, flag);
    ASSERT_NE(m.p, nullptr) << order << " " << flag;
    using H = std::conditional_t<K::dbl, qrxs::FFTSpec64, qrxs::FFTSpec32>;
    const H* h = reinterpret_cast<const H*>(m.p);
    EXPECT_EQ(h->order, order);
    EXPECT_EQ(h->fwdScaled, fwd);
    EXPECT_EQ(h->invScaled, inv);
    // The expected value is computed in double, narrowed to K::E and compared exactly, so Init has
    // to arrive at the same rounded number.
    EXPECT_EQ(h->scale, typename K::E(scale)) << order << " " << flag;
    // The header holds the bytes for the points alone, without the 64 that the size query adds:
    // order 7 in single precision stores 1024 where the query reports 1088.
    EXPECT_EQ(h->workSize, order <= 6 ? 0 : int((K::dbl ? 16 : 8) << order));
    // Up to order 6 both sides reduce to constants, so m.workSize is not looked at there and the
    // line only repeats that the header holds 0.
    EXPECT_EQ(h->workSize + 64, order <= 6 ? 64 : m.workSize);
}

TEST(FFTInit, HeaderFieldsByFlag) {
    for (int order : {0, 1, 4, 7, 10, 11, 16}) {
        const double N = std::ldexp(1.0, order);
        // Each tuple is flag, forward scaled, inverse scaled: 1 scales the forward transform, 2
        // the inverse, 4 both and 8 neither.
        for (auto [flag, fwd, inv] : {std::tuple{1, 1, 0}, {2, 0, 1}, {4, 1, 1}, {8, 0, 0}}) {
            // For order 4, N = 16: flags 1 and 2 store 1/16, flag 4 stores 1/4 for use in both
            // directions, and flag 8 stores 0.
            const double s = flag == 8 ? 0.0 : flag == 4 ? 1.0 / std::sqrt(N) : 1.0 / N;
            check_init_header<K32fc>(order, flag, s, fwd, inv);
            check_init_header<K32f>(order, flag, s, fwd, inv);
            check_init_header<K64fc>(order, flag, s, fwd, inv);
            check_init_header<K64f>(order, flag, s, fwd, inv);
        }
    }
    // An even order with flag 4 gives exactly 2^(-n/2).
    SpecMem m = K32fc::make(12, 4);
    // N is 4096 and its square root 64, so 1/64 is reached without rounding and can be compared
    // exactly.
    EXPECT_EQ(reinterpret_cast<const qrxs::FFTSpec32*>(m.p)->scale, 1.0f / 64.0f);
}

TEST(FFTInit, SpecAtFirst64ByteBoundaryAndIdsByLayout) {
    // The offsets move the start of the block handed to Init, which must find the aligned position
    // by itself.
    for (std::size_t off : {0, 1, 8, 63}) {
        SpecMem a = K32fc::make(9, 1, off), b = K32f::make(9, 1, off), c = K64fc::make(9, 1, off),
                d = K64f::make(9, 1, off);
        for (SpecMem* m : {&a, &b, &c, &d}) {
            ASSERT_NE(m->p, nullptr);
            const auto addr = reinterpret_cast<std::uintptr_t>(m->p);
            const auto start = reinterpret_cast<std::uintptr_t>(m->spec.data() + off);
            EXPECT_EQ(addr % 64, 0u);
            // The subtraction is unsigned, so an address below the start wraps to a huge value and
            // fails too. Together with the alignment check this pins the first boundary at or
            // after the start.
            EXPECT_LT(addr - start, 64u);
        }
        // The first 32-bit word of the spec tells the layouts apart: 4 and 5 for interleaved and
        // split single precision, 7 and 8 for the same two in double.
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(a.p), 4);
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(b.p), 5);
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(c.p), 7);
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(d.p), 8);
    }
}

// Separates two kinds of failure. Argument errors found early leave the block and the caller's
// pointer as they were; errors found later leave a block that the transforms refuse.
TEST(FFTInit, FailuresAndTheBlockLeftBehind) {
    std::vector<unsigned char> mem(4096, 0xEE), buf(4096);
    // The value is only compared, not dereferenced. Being neither null nor a real spec address, it
    // shows any write to p, a null included.
    qrxsFFTSpec* p = reinterpret_cast<qrxsFFTSpec*>(std::uintptr_t(0x1234));
    // Steps before the block is touched.
    EXPECT_EQ(qrxsFFTInit_C_32fc(nullptr, 3, 1, qrxsAlgHintNone, mem.data(), nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFFTInit_C_32fc(&p, -1, 1, qrxsAlgHintNone, mem.data(), nullptr), qrxsErrFFTOrder);
    EXPECT_EQ(qrxsFFTInit_C_32fc(&p, 29, 1, qrxsAlgHintNone, mem.data(), nullptr), qrxsErrFFTOrder);
    EXPECT_EQ(qrxsFFTInit_C_64fc(&p, 28, 1, qrxsAlgHintNone, mem.data(), nullptr), qrxsErrFFTOrder);
    EXPECT_EQ(qrxsFFTInit_C_32f(&p, 3, 1, qrxsAlgHintNone, nullptr, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(p, reinterpret_cast<qrxsFFTSpec*>(std::uintptr_t(0x1234)));
    for (unsigned char v : mem) ASSERT_EQ(v, 0xEE);
    // The first large orders build in a block of the reported size.
    for (bool dbl : {false, true}) {
        // These are the orders where the reported work size first drops to 262208: 19 in single
        // precision, 18 in double.
        const int order = dbl ? 18 : 19;
        int s, b, w;
        ASSERT_EQ((dbl ? qrxsFFTGetSize_C_64f : qrxsFFTGetSize_C_32fc)(order, 1, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        // Both blocks are exactly as long as the query reported, with no slack for Init to lean
        // on.
        std::vector<unsigned char> big(s), bigBuf(b);
        qrxsFFTSpec* q = nullptr;
        EXPECT_EQ((dbl ? qrxsFFTInit_C_64f : qrxsFFTInit_C_32fc)(&q, order, 1, qrxsAlgHintNone, big.data(), bigBuf.data()),
                  qrxsSuccess);
        EXPECT_NE(q, nullptr);
    }

    // A good spec, then a failing Init on the same block: the block no longer passes for a spec.
    SpecMem m = K32fc::make(11, 1);
    ASSERT_NE(m.p, nullptr);
    qrxsFFTSpec* q = nullptr;
    std::vector<qrxs32fc> x(2048), y(2048);
    EXPECT_EQ(qrxsFFTInit_C_32fc(&q, 11, 3, qrxsAlgHintNone, m.spec.data(), m.specBuf.data()), qrxsErrNormFlag);
    EXPECT_EQ(q, nullptr);
    // m.p still points into the block that the failed Init was given. The mismatch shows that the
    // id of the first build is gone, so a caller who ignores the failed status gets an error here
    // instead of a run on the old spec.
    EXPECT_EQ(qrxsFFTFwd_CToC_32fc(x.data(), y.data(), m.p, m.work.data()), qrxsErrIdMismatch);
    // A good Init on the same memory makes it usable again, with q as the handle to it.
    ASSERT_EQ(qrxsFFTInit_C_32fc(&q, 11, 1, qrxsAlgHintNone, m.spec.data(), m.specBuf.data()), qrxsSuccess);
    EXPECT_EQ(qrxsFFTFwd_CToC_32fc(x.data(), y.data(), q, m.work.data()), qrxsSuccess);
    // The flag is valid this time and only the spec buffer is null. This error also comes after
    // the old id has been wiped, as the next call shows.
    EXPECT_EQ(qrxsFFTInit_C_32fc(&q, 11, 1, qrxsAlgHintNone, m.spec.data(), nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFFTFwd_CToC_32fc(x.data(), y.data(), m.p, m.work.data()), qrxsErrIdMismatch);
    // Order 10 and below need no spec buffer.
    std::vector<unsigned char> mem10(K64fc::make(11, 8).specSize);
    EXPECT_EQ(qrxsFFTInit_C_64fc(&q, 10, 8, qrxsAlgHintNone, mem10.data(), nullptr), qrxsSuccess);
    EXPECT_EQ(qrxsFFTInit_C_64fc(&q, 11, 8, qrxsAlgHintNone, mem10.data(), nullptr), qrxsErrNullPtr);
}

// ---- tables -----------------------------------------------------------------------------------

TEST(FFTTables, ConstantSineTablesAgainstLongDouble) {
    for (int i = 0; i <= 256; ++i) {
        // The constant tables hold the first quarter of a circle of 1024 steps, 257 entries with
        // both ends. The long-double 2 pi keeps the reference from being limited to double
        // precision.
        const long double s = sinl(6.283185307179586476925286766559L * i / 1024);
        // Correctly rounded: within half an ulp of the long-double value (which is far closer).
        const float f = qrxs::ownsFFTSin1024_32f[i];
        const double d = qrxs::ownsFFTSin1024_64f[i];
        // nextafter(f, 2) - f is the ulp just above f, and half of it is the furthest a correctly
        // rounded entry can lie from the true value. The factor 1.0001 absorbs the error of the
        // reference.
        EXPECT_LE(std::fabs((long double)f - s), 0.5L * (std::nextafter(f, 2.0f) - f) * 1.0001L) << i;
        EXPECT_LE(std::fabs((long double)d - s), 0.5L * (std::nextafter(d, 2.0) - d) * 1.0001L) << i;
    }
    EXPECT_EQ(qrxs::ownsFFTSin1024_32f[0], 0.0f);
    EXPECT_EQ(qrxs::ownsFFTSin1024_32f[256], 1.0f);
    EXPECT_EQ(qrxs::ownsFFTSin1024_64f[256], 1.0);
}

TEST(FFTTables, ComputedSineTableUsesTheHighAccuracyBodies) {
    // Order 11 means 2048 steps to the circle, so the quarter wave has 512 steps and 513 entries.
    // The rest of the 600 leaves room to round the returned end up to a 64-byte boundary.
    std::vector<float> t(600);
    float* end = qrxs::ownsFFTSinTable_32f(11, t.data());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(end) % 64, 0u);
    EXPECT_GE(end, t.data() + 513);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[512], 1.0f);
    // Past pi/4 an entry is the cosine of the complementary angle: 512 - 257 = 255 steps for entry
    // 257. The angles are formed in double and then narrowed, and the exact comparisons below need
    // the builder to reach the same arguments.
    const double theta = 6.283185307179586 / 2048;
    // Entry 256 is the sine of the single nearest pi/4, entry 257 the cosine of 255 steps.
    float s256 = float(theta * 256), c257 = float(theta * 255);
    qrxs::ownsVecSin_32f_High(&s256, &s256, 1);
    qrxs::ownsVecCos_32f_High(&c257, &c257, 1);
    EXPECT_EQ(t[256], s256);
    EXPECT_EQ(t[257], c257);
    // Every entry is within a few ulps of the true sine.
    for (int i = 0; i <= 512; ++i) {
        const long double s = sinl(6.283185307179586476925286766559L * i / 2048);
        // The bound is relative, so small sines near zero are held as tightly as large ones. At i
        // = 0 only 1e-45 is left, less than the smallest positive float, so that entry must be
        // exactly 0.
        EXPECT_NEAR(t[i], (double)s, 2.5e-7 * std::fabs((double)s) + 1e-45) << i;
    }
    std::vector<double> u(8200);
    qrxs::ownsFFTSinTable_64f(15, u.data());
    // Steps of 7 end at 8190, so the last entry, 8192, is checked on its own after the loop.
    for (int i = 0; i <= 8192; i += 7) {
        const long double s = sinl(6.283185307179586476925286766559L * i / 32768);
        EXPECT_NEAR(u[i], (double)s, 4.5e-16 * std::fabs((double)s)) << i;
    }
    EXPECT_EQ(u[8192], 1.0);
}

TEST(FFTTables, BitReversal) {
    // For n of 2 and up the table has 2^(n-2) entries, each twice its index reversed over n - 2
    // bits, and then a closing 0. For n = 4, index 1 is 01, reversed 10 = 2, doubled 4.
    int32_t t[64];
    // The -1 fill shows that n = 1 writes nothing and that the closing 0 of the small tables is
    // really written.
    std::fill(t, t + 64, -1);
    EXPECT_EQ(qrxs::ownsFFTBitRevTable(1, t), t);
    EXPECT_EQ(t[0], -1);
    qrxs::ownsFFTBitRevTable(2, t);
    EXPECT_TRUE(t[0] == 0 && t[1] == 0);
    qrxs::ownsFFTBitRevTable(3, t);
    EXPECT_TRUE(t[0] == 0 && t[1] == 2 && t[2] == 0);
    qrxs::ownsFFTBitRevTable(4, t);
    EXPECT_TRUE(t[0] == 0 && t[1] == 4 && t[2] == 2 && t[3] == 6 && t[4] == 0);
    // Room for the largest case, n = 16: 2^14 entries and the closing 0.
    std::vector<int32_t> b((1 << 14) + 1);
    for (int n : {7, 12, 16}) {
        qrxs::ownsFFTBitRevTable(n, b.data());
        const int Q = 1 << (n - 2);
        for (int i = 0; i < Q; ++i) {
            int r = 0;
            // Bit k moves to bit n - 3 - k, a mirror within n - 2 bits. With n = 7 and i = 1 this
            // gives 16, and the table holds 32.
            for (int k = 0; k < n - 2; ++k) r |= ((i >> k) & 1) << (n - 3 - k);
            ASSERT_EQ(b[i], 2 * r) << n << " " << i;
        }
        EXPECT_EQ(b[Q], 0);
    }
    // Run again after n = 16, which left 512 in b[32], so the 0 expected there has to be newly
    // written.
    qrxs::ownsFFTBitRevTable(7, b.data());
    EXPECT_TRUE(b[1] == 32 && b[31] == 62 && b[32] == 0);
}

// Twiddle records against cos/sin in long double, and each value an entry of the sine table.
template <class T>
void check_twiddles(int order, const T* sine, int tableOrder) {
    // The builder reserves two values per point, and -99 cannot be a sine or cosine, so it marks
    // places that were not written.
    std::vector<T> tw(std::size_t(2) << order, T(-99));
    // A plain conditional compiles both calls for either T, hence the casts; only the call that
    // fits T is run.
    T* end = sizeof(T) == 4 ? reinterpret_cast<T*>(qrxs::ownsFFTTwiddles_32f(order, reinterpret_cast<const float*>(sine), tableOrder, reinterpret_cast<float*>(tw.data())))
                            : reinterpret_cast<T*>(qrxs::ownsFFTTwiddles_64f(order, reinterpret_cast<const double*>(sine), tableOrder, reinterpret_cast<double*>(tw.data())));
    // Up to 8 points there is no level with twiddles, so the builder must hand back its own
    // argument and write nothing.
    if ((1 << order) <= 8) {
        EXPECT_EQ(end, tw.data());
        EXPECT_EQ(tw[0], T(-99));
        return;
    }
    const T* p = tw.data();
    // The sine table covers a quarter of 2^tableOrder steps, so its valid indices are 0 to Q
    // inclusive.
    const int Q = 1 << (tableOrder - 2);
    // Levels are stored smallest first, each four times the size of the one before: 16 and 64
    // points for order 6, 32 and 128 for order 7. The parity of the order picks the first one.
    for (int s = order % 2 ? 5 : 4; s <= order; s += 2) {
        // A record covers W consecutive k and holds, for m = 1, 2, 3, W cosines and then W negated
        // sines, 6 * W values in all. The 16-point level has only four k, so single precision
        // keeps W = 4 there and uses 8 from 32 points on.
        const int M = 1 << s, W = (sizeof(T) == 4 && s >= 5) ? 8 : 4;
        for (int k0 = 0; k0 < M / 4; k0 += W, p += 6 * W)
            for (int m = 1; m <= 3; ++m)
                for (int j = 0; j < W; ++j) {
                    const long double a = 6.283185307179586476925286766559L * m * (k0 + j) / M;
                    const T c = p[(2 * m - 2) * W + j], ms = p[(2 * m - 1) * W + j];
                    ASSERT_NEAR((double)c, (double)cosl(a), sizeof(T) == 4 ? 1e-7 : 3e-16) << order << " " << s;
                    ASSERT_NEAR((double)ms, (double)-sinl(a), sizeof(T) == 4 ? 1e-7 : 3e-16) << order << " " << s;
                    bool inTable = false;
                    // Closeness alone would also accept a cosine computed afresh. This search
                    // demands a value taken from the table, up to its sign.
                    for (int i = 0; i <= Q && !inTable; ++i) inTable = std::fabs(c) == sine[i];
                    ASSERT_TRUE(inTable);
                }
    }
    // The levels may fill less than the reserve: order 6 uses 24 + 96 = 120 of 128 values. The
    // returned end still lies past the whole reserve, rounded up to 64 bytes.
    EXPECT_LE(p, end);
    EXPECT_EQ(end, qrxs::align64_up(tw.data() + 2 * (std::size_t(1) << order)));
}

TEST(FFTTables, TwiddleBlocks) {
    check_twiddles<float>(3, qrxs::ownsFFTSin1024_32f, 10);
    for (int order : {4, 5, 6, 7, 10}) {
        check_twiddles<float>(order, qrxs::ownsFFTSin1024_32f, 10);
        check_twiddles<double>(order, qrxs::ownsFFTSin1024_64f, 10);
    }
    // Order 4 single precision: the one 24-value record, cos(0) first, -sin(0) = -0.
    std::vector<float> tw(64);
    qrxs::ownsFFTTwiddles_32f(4, qrxs::ownsFFTSin1024_32f, 10, tw.data());
    EXPECT_EQ(tw[0], 1.0f);
    // -0 compares equal to 0, so the sign needs signbit. The bitwise comparisons in the lane table
    // tests would tell the two apart.
    EXPECT_TRUE(tw[4] == 0.0f && std::signbit(tw[4]));
    EXPECT_EQ(tw[1], qrxs::ownsFFTSin1024_32f[256 - 64]);  // cos(2 pi/16), stride 64
    // Order 6: the 24-value level of 16 followed by two 48-value records of 64.
    std::vector<float> t6(128);
    qrxs::ownsFFTTwiddles_32f(6, qrxs::ownsFFTSin1024_32f, 10, t6.data());
    EXPECT_EQ(t6[24], 1.0f);               // cos(0) of the level of 64
    // The second record starts at k = 8. One step of the 64-point circle is 16 table steps, so the
    // cosine is sine entry 256 - 128 = 128.
    EXPECT_EQ(t6[24 + 48 + 0], qrxs::ownsFFTSin1024_32f[256 - 8 * 16]);  // cos(2 pi 8/64)
    // Order 12 is finer than the constant 1024-step table, so its 1025 sine entries are computed
    // here, with spare room for the aligned end.
    std::vector<float> s12(1100);
    qrxs::ownsFFTSinTable_32f(12, s12.data());
    check_twiddles<float>(12, s12.data(), 12);
}

// The static lane-ordered twiddle tables of the interleaved transform hold, bit for bit, the
// twiddle blocks Init writes to nearest into a spec of that order with the lanes reordered
// (from(i, order) gives where table entry i sits among those twiddles), and are given only for
// twiddles that hold those values: from order 11 not for those of an Init in a directed rounding
// mode. The orders without a table (outside kFFTLaneTwMin .. maxOrder) give nullptr.
template <class K, class H, class T, class Table, class From>
void lane_table_is_spec_reordered(Table table, int maxOrder, int fromMode, From from) {
    // To nearest comes first, so tw[0] is the reference that the other three sets are compared
    // with.
    const int modes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    for (int order = 6; order <= 13; ++order) {
        // tw points into memory owned by these specs, so they must live as long as the pointers
        // are used.
        SpecMem m[4];
        const T* tw[4];
        for (int j = 0; j < 4; ++j) {
            std::fesetround(modes[j]);
            m[j] = K::make(order, 8);
            // The directed mode covers the build alone; the checks themselves run to nearest.
            std::fesetround(FE_TONEAREST);
            ASSERT_NE(m[j].p, nullptr);
            tw[j] = reinterpret_cast<const H*>(m[j].p)->twiddles;
        }
        std::fesetround(fromMode);  // the table holds the values to nearest whatever the caller's mode
        const T* lt = table(order, tw[0]);
        std::fesetround(FE_TONEAREST);
        if (order < qrxs::kFFTLaneTwMin || order > maxOrder) {
            EXPECT_EQ(lt, nullptr) << order;
            continue;
        }
        ASSERT_NE(lt, nullptr) << order;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lt) % 64, 0u);
        std::size_t n = 0;
        // Each level of 2^s points has a quarter as many k, with six values for each. Order 6
        // gives 24 + 96 = 120.
        for (int s = order % 2 ? 5 : 4; s <= order; s += 2) n += 6 * ((std::size_t(1) << s) / 4);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(std::memcmp(lt + i, tw[0] + from(i, order), sizeof(T)), 0) << order << " " << i;
        // Whether a directed mode changed the twiddles is measured, not assumed: identical values
        // must get the table, differing ones nullptr.
        for (int j = 1; j < 4; ++j) {
            const bool same = std::memcmp(tw[j], tw[0], n * sizeof(T)) == 0;
            EXPECT_EQ(table(order, tw[j]), same ? lt : nullptr) << order << " " << j;
        }
    }
}

// Double precision: lanes 1 and 2 of every block of four exchanged.
TEST(FFTTables, LaneOrderedTwiddlesAreTheSpecsWithLanesExchanged) {
    lane_table_is_spec_reordered<K64fc, qrxs::FFTSpec64, double>(
        qrxs::ownsFFTLaneTwiddles_64fc, qrxs::kFFTLaneTwMax, FE_UPWARD, [](std::size_t i, int) {
            // Index 5 keeps its block base 4 and moves from lane 1 to lane 2, giving 6; index 6
            // gives 5. Lanes 0 and 3 stay.
            return (i & ~std::size_t(3)) | (i % 4 == 1 ? 2 : i % 4 == 2 ? 1 : i % 4);
        });
}

// Single precision: lanes 2, 3 and 4, 5 of every block of eight exchanged past the 16-point
// level of the even orders (its 24 values as they are).
TEST(FFTTables, SingleLaneOrderedTwiddlesAreTheSpecsWithLanesExchanged) {
    lane_table_is_spec_reordered<K32fc, qrxs::FFTSpec32, float>(
        qrxs::ownsFFTLaneTwiddles_32fc, qrxs::kFFTLaneTwMax32, FE_DOWNWARD, [](std::size_t i, int order) {
            // 24 is a multiple of 8, so i % 8 is still the lane in the records after the kept
            // values. At order 6, i = 26 is lane 2 and reads entry 24 + 4 = 28.
            const std::size_t kept = order % 2 ? 0 : 24;
            const std::size_t l = i % 8;
            return i < kept ? i : (i - l) + (l == 2 || l == 3 ? l + 2 : l == 4 || l == 5 ? l - 2 : l);
        });
}

// A double-precision spec built in any rounding mode, run to nearest: the interleaved result is
// bit for bit the split one (the split path reads every twiddle from its spec), out of place and
// in place.
TEST(FFTInit, InterleavedDoubleFollowsTheSpecOfAnyRoundingMode) {
    // Orders on both sides of 11, from which a directed mode during Init can change the twiddles.
    for (int order : {9, 10, 11, 12}) {
        const std::size_t N = std::size_t(1) << order;
        const auto x = random_signal(N, 7u + unsigned(order));
        std::vector<std::complex<double>> in(N), a(N), b(N);
        for (std::size_t i = 0; i < N; ++i) in[i] = std::complex<double>(double(x[i].real()), double(x[i].imag()));
        for (int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
            std::fesetround(mode);
            // Both layouts are built in the same mode so that their twiddles correspond, and flag
            // 8 keeps scaling out of the comparison.
            SpecMem c = K64fc::make(order, 8), s = K64f::make(order, 8);
            std::fesetround(FE_TONEAREST);
            ASSERT_TRUE(c.p && s.p);
            for (bool inv : {false, true}) {
                ASSERT_EQ(K64fc::run(inv, in.data(), a.data(), N, c.p, c.work.data()), qrxsSuccess);
                ASSERT_EQ(K64f::run(inv, in.data(), b.data(), N, s.p, s.work.data()), qrxsSuccess);
                EXPECT_EQ(std::memcmp(a.data(), b.data(), N * sizeof(a[0])), 0) << order << " " << mode << " " << inv;
                // The in-place run overwrites its input, so each direction starts from a fresh
                // copy.
                std::vector<std::complex<double>> d = in;
                ASSERT_EQ(K64fc::run_inplace(inv, d.data(), N, c.p, c.work.data()), qrxsSuccess);
                EXPECT_EQ(std::memcmp(d.data(), b.data(), N * sizeof(d[0])), 0) << order << " " << mode << " " << inv;
            }
        }
    }
}

// Every twiddle is the table entry its angle selects, with its sign: checked on a synthetic
// table of distinct nonzero values (entry i holds i + 1), so a wrong index or sign shows
// anywhere, at table orders equal to the order (stride 1 at the finest level) and coarser ones.
template <class T>
void check_twiddle_entries(int order, int tableOrder) {
    const int64_t Q = int64_t(1) << (tableOrder - 2);
    std::vector<T> table(Q + 1);
    // The largest value, 2^14 + 1 at table order 16, is still exact in float. Starting at 1 gives
    // entry 0 a sign that a comparison can see.
    for (int64_t i = 0; i <= Q; ++i) table[i] = T(i + 1);
    std::vector<T> tw((std::size_t(2) << order) + 16, T(-99));
    if constexpr (sizeof(T) == 4) qrxs::ownsFFTTwiddles_32f(order, table.data(), tableOrder, tw.data());
    else qrxs::ownsFFTTwiddles_64f(order, table.data(), tableOrder, tw.data());
    const T* p = tw.data();
    for (int s = order % 2 ? 5 : 4; s <= order; s += 2) {
        // r is the number of table steps in one step of the 2^s circle: 16 for 64 points at table
        // order 10. tableOrder must not be below order, or the shift count turns negative.
        const int64_t M = int64_t(1) << s, r = int64_t(1) << (tableOrder - s);
        const int W = (sizeof(T) == 4 && s >= 5) ? 8 : 4;
        for (int64_t k0 = 0; k0 < M / 4; k0 += W, p += 6 * W)
            for (int m = 1; m <= 3; ++m)
                for (int j = 0; j < W; ++j) {
                    // cos and -sin of the angle index a in quarter waves of Q steps.
                    const int64_t a = m * (k0 + j) * r;
                    T c, ms;
                    // With k < M/4 and m <= 3, a stays below 3Q, so three ranges are enough. At
                    // order 4 and table order 4, Q is 4: m = 3, k = 3 gives a = 9, so c =
                    // -table[3] = -4 and ms = table[1] = 2; m = 2, k = 3 gives a = 6 and -table[2]
                    // = -3 for both.
                    if (a <= Q) { c = table[Q - a]; ms = -table[a]; }
                    else if (a <= 2 * Q) { c = -table[a - Q]; ms = -table[2 * Q - a]; }
                    else { c = -table[3 * Q - a]; ms = table[a - 2 * Q]; }
                    ASSERT_EQ(p[(2 * m - 2) * W + j], c) << order << " " << tableOrder << " s " << s << " m " << m << " k " << k0 + j;
                    ASSERT_EQ(p[(2 * m - 1) * W + j], ms) << order << " " << tableOrder << " s " << s << " m " << m << " k " << k0 + j;
                }
    }
}

// From order 10 up the first two table orders coincide. Order 3 has no level to compare, so there
// only the call itself is exercised.
TEST(FFTTables, TwiddlesTakeTheirEntryAndSign) {
    for (int order = 3; order <= 14; ++order)
        for (int tableOrder : {order, std::max(order, 10), order + 2}) {
            check_twiddle_entries<float>(order, tableOrder);
            check_twiddle_entries<double>(order, tableOrder);
        }
}

}  // namespace
