// Invalid arguments to the transforms in guarded memory: each call answers its status and
// touches nothing it was not given. Size queries refused (null output, bad length, sizes past
// 2^31 - 1) write none of their outputs; Init on a length its query refuses stays inside a block
// of header size; a run on a spec whose header words were altered to values no Init writes
// (order, length) is refused with ErrIdMismatch and leaves the destination as it was.
#include <climits>
#include <cstddef>
#include <functional>

#include "transforms/bounds_support.h"
#include "transforms/dct/dct.h"
#include "transforms/dft/dft_spec.h"
#include "transforms/fft/fft.h"
#include "transforms/hilbert.h"

namespace {

using namespace bounds;

using SizeFn = qrxsStatus (*)(int, int, qrxsHintCode, int*, int*, int*);

// Where the FFT and DCT Init functions place their spec in a caller block.
inline qrxs8u* align_up_64(qrxs8u* p) {
    // Adding 63 and clearing the low six bits rounds up to the next multiple of 64: an address
    // ending in 0x41 becomes one ending in 0x80, and one already on a boundary stays put. The
    // tests need this after a failed Init, which hands back no handle, to point a run at the place
    // in the block where the spec would have been.
    return reinterpret_cast<qrxs8u*>((reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63));
}

// Runs a size query with each output in its own guarded word prefilled with a sentinel; true
// when none of them was written.
template <class F>
bool writes_nothing(F query, qrxsStatus* st) {
    // One array per output, so a query that writes more than one int through a pointer runs off
    // that output's own word and not into a neighbouring output.
    Arr<int> s(1, Guard::After, 0), b(1, Guard::Before, 0), w(1, Guard::After, 0);
    // Reported sizes are never negative, so -12345 cannot be mistaken for a size that was really
    // written.
    s.set(0, -12345), b.set(0, -12345), w.set(0, -12345);
    *st = query(s.p(), b.p(), w.p());
    // The status goes out through st whatever the answer here, so callers check the two
    // separately.
    return s.get(1)[0] == -12345 && b.get(1)[0] == -12345 && w.get(1)[0] == -12345;
}

// Lengths at and past every limit: the statuses a query may answer for them, and whether it
// must leave its outputs unwritten.
TEST(BoundsInvalid, SizeQueriesPastTheLimits) {
    // Nothing may be written for a refused length or an overflow; an unsupported length
    // (ErrSize above the longest one) may leave partial sizes. The longest accepted lengths
    // report sizes that hold at least their N values.
    struct Case {
        // The first letter is read by the loop below: 'F' means arg is an order, so N is 2^arg;
        // otherwise arg is N itself. A new row has to follow this naming.
        const char* name;
        SizeFn fn;
        // An order for the FFT rows, a length for the DFT rows; both kinds of query share the
        // SizeFn signature.
        int arg;
        qrxsStatus want;
    };
    // The outcome depends on the factors of a length as well as on its size: 67108859, just under
    // 2^26, overflows for C_32fc, while the larger 129140163 = 3^17 is accepted because it needs
    // no chirp-z convolution. Each status is compared exactly, so a change of plan choice or of a
    // limit shows up here.
    const Case cases[] = {
        {"FFT C_32fc", qrxsFFTGetSize_C_32fc, 29, qrxsErrFFTOrder},
        {"FFT C_32fc", qrxsFFTGetSize_C_32fc, INT_MAX, qrxsErrFFTOrder},
        {"FFT C_32fc", qrxsFFTGetSize_C_32fc, INT_MIN, qrxsErrFFTOrder},
        {"FFT C_32f", qrxsFFTGetSize_C_32f, 31, qrxsErrFFTOrder},
        {"FFT C_64fc", qrxsFFTGetSize_C_64fc, 28, qrxsErrFFTOrder},
        {"FFT C_64f", qrxsFFTGetSize_C_64f, -1, qrxsErrFFTOrder},
        {"FFT R_32f", qrxsFFTGetSize_R_32f, 30, qrxsErrFFTOrder},
        {"FFT R_64f", qrxsFFTGetSize_R_64f, 29, qrxsErrFFTOrder},
        {"FFT C_32fc", qrxsFFTGetSize_C_32fc, 28, qrxsSuccess},
        {"FFT R_64f", qrxsFFTGetSize_R_64f, 28, qrxsSuccess},
        {"DFT C_32fc", qrxsDFTGetSize_C_32fc, 0, qrxsErrSize},
        {"DFT C_32fc", qrxsDFTGetSize_C_32fc, INT_MIN, qrxsErrSize},
        {"DFT R_32f", qrxsDFTGetSize_R_32f, -1, qrxsErrSize},
        {"DFT C_32fc", qrxsDFTGetSize_C_32fc, 67108859, qrxsErrSizeOverflow},  // chirp-z primes
        {"DFT R_32f", qrxsDFTGetSize_R_32f, 67108859, qrxsErrSizeOverflow},
        {"DFT C_64fc", qrxsDFTGetSize_C_64fc, 33554393, qrxsErrSizeOverflow},
        {"DFT C_64f", qrxsDFTGetSize_C_64f, 33554393, qrxsErrSizeOverflow},
        {"DFT C_32fc", qrxsDFTGetSize_C_32fc, 129140163, qrxsSuccess},  // 3^17, mixed radix
        {"DFT C_32f", qrxsDFTGetSize_C_32f, 100000000, qrxsSuccess},
        {"DFT R_32f", qrxsDFTGetSize_R_32f, 134217727, qrxsErrSize},  // 7 73 262657: unfactorable
        {"DFT C_64f", qrxsDFTGetSize_C_64f, 43046721, qrxsSuccess},  // 3^16
        {"DFT R_64f", qrxsDFTGetSize_R_64f, 48828125, qrxsSuccess},   // 5^11
        {"DFT C_64fc", qrxsDFTGetSize_C_64fc, 67108864, qrxsSuccess},  // 2^26 through the FFT
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + " " + std::to_string(c.arg);
        // Starting at -1 makes a query that reports success without writing an output fail the
        // checks below, which want at least 0 for b and w and at least need for s.
        int s = -1, b = -1, w = -1;
        const qrxsStatus st = c.fn(c.arg, 8, qrxsAlgHintNone, &s, &b, &w);
        EXPECT_EQ(st, c.want) << what;
        // The shift that forms need is evaluated on success alone, when the order is known to be
        // an accepted one; an order such as INT_MAX would be no valid shift count. Order 28 gives
        // 2 * 2^28 = 536870912 bytes, and length 129140163 gives 258280326. The sum is done in 64
        // bits so that the bound itself cannot wrap.
        if (st == qrxsSuccess) {
            // Every plan keeps tables of at least 2N bytes: a wrapped size falls short of that.
            const int64_t need = 2 * (c.name[0] == 'F' ? int64_t(1) << c.arg : int64_t(c.arg));
            EXPECT_GE(s, need) << what << ": spec size";
            // Zero is a valid answer for the two buffers, meaning that none is needed; a negative
            // one would be a wrapped size.
            EXPECT_GE(w, 0) << what;
            EXPECT_GE(b, 0) << what;
        } else if (st != qrxsErrSize || c.arg < 1) {
            // Reached for order errors, overflows and lengths below 1. The row left out is
            // 134217727, a positive length answered with ErrSize, for which partial sizes are
            // allowed.
            qrxsStatus st2;
            // The query runs a second time, now on guarded sentinels, since the first call wrote
            // to plain locals.
            EXPECT_TRUE(writes_nothing([&](int* x, int* y, int* z) { return c.fn(c.arg, 8, qrxsAlgHintNone, x, y, z); }, &st2))
                << what << ": an output was written";
            // The same arguments must give the same status on both calls.
            EXPECT_EQ(st2, st) << what;
        }
        // A null output is refused, with no write to the other two.
        qrxsStatus st3;
        // The middle pointer is swapped for null, so b keeps its sentinel in any case and the
        // check is really about the first and third outputs. Rows with an accepted argument matter
        // most here, because the null pointer is then the sole reason to refuse.
        EXPECT_TRUE(writes_nothing([&](int* x, int*, int* z) { return c.fn(c.arg, 8, qrxsAlgHintNone, x, nullptr, z); }, &st3))
            << what << ": an output was written with a null one";
        // Only failure is asked for, not a given status: with a bad order and a null output
        // together, either error would be a fair answer.
        EXPECT_NE(st3, qrxsSuccess) << what;
    }
    using DCTSize = qrxsStatus (*)(int, qrxsHintCode, int*, int*, int*);
    // The DCT queries take no flag, so they need a function type and table of their own. The
    // lengths go one past 2^25 for float and one past 2^24 for double, and also cover larger
    // powers of two, zero, negatives and both ends of int.
    const std::pair<DCTSize, int> dct[] = {{qrxsDCTFwdGetSize_32f, 0},         {qrxsDCTFwdGetSize_32f, -5},
                                           {qrxsDCTInvGetSize_32f, 1 << 28},   {qrxsDCTFwdGetSize_32f, (1 << 25) + 1},
                                           {qrxsDCTFwdGetSize_64f, 1 << 27},   {qrxsDCTInvGetSize_64f, (1 << 24) + 1},
                                           {qrxsDCTFwdGetSize_64f, INT_MAX},   {qrxsDCTInvGetSize_64f, INT_MIN}};
    for (auto [fn, len] : dct) {
        qrxsStatus st;
        EXPECT_TRUE(writes_nothing([&](int* s, int* b, int* w) { return fn(len, qrxsAlgHintNone, s, b, w); }, &st)) << len;
        EXPECT_EQ(st, qrxsErrSize) << "DCT " << len;
    }
    // 129140163 is accepted by the complex float DFT query above but must overflow here, so the
    // Hilbert limit is not simply the DFT one.
    for (int len : {0, -1, INT_MIN, 67108859, 129140163}) {
        qrxsStatus st;
        // This query has two outputs, so the middle sentinel is never passed on and stays as it
        // was.
        EXPECT_TRUE(writes_nothing([&](int* s, int*, int* w) { return qrxsHilbertGetSize_32f32fc(len, qrxsAlgHintNone, s, w); }, &st))
            << "Hilbert " << len;
        // Lengths below 1 are a size error and the two large ones an overflow: -1 gives ErrSize,
        // 67108859 gives ErrSizeOverflow.
        EXPECT_EQ(st, len < 1 ? qrxsErrSize : qrxsErrSizeOverflow) << "Hilbert " << len;
    }
}

// Init on a length its size query refuses fails without writing past a block that holds only
// the header, and leaves a block that no run accepts.
TEST(BoundsInvalid, InitOfRefusedLengthsStaysInItsBlock) {
    using DFTInit = qrxsStatus (*)(int, int, qrxsHintCode, qrxs8u*, qrxs8u*);
    // The lengths fail for different reasons: chirp-z primes that overflow, 134217727 with a
    // factor no plan takes, and 2^30. 258280326 is 2 * 3^17, and 3^17 itself is tried with the
    // double kind, although the float query accepts it.
    const std::pair<DFTInit, int> dft[] = {{qrxsDFTInit_C_32fc, 67108859}, {qrxsDFTInit_C_32f, 67108859},
                                           {qrxsDFTInit_C_64fc, 33554393}, {qrxsDFTInit_C_64f, 129140163},
                                           {qrxsDFTInit_R_32f, 258280326}, {qrxsDFTInit_R_64f, 33554393},
                                           {qrxsDFTInit_C_32fc, 134217727}, {qrxsDFTInit_R_32f, 67108859},
                                           {qrxsDFTInit_C_32fc, 1 << 30},  {qrxsDFTInit_R_64f, 1 << 30}};
    for (auto [init, len] : dft) {
        // The size query gives no usable size for these lengths, so the blocks have fixed sizes.
        // An Init that began to write tables for millions of points would soon run past 640 bytes.
        Block spec(640, Guard::After, 0), buf(4096, Guard::After, 0);
        // Any failure will do, because the table mixes lengths that overflow with one that cannot
        // be factored.
        EXPECT_NE(init(len, 8, qrxsAlgHintNone, spec.p(), buf.p()), qrxsSuccess) << len;
        EXPECT_TRUE(spec.intact() && buf.intact()) << len;
        // Each array is 32 bytes, enough for four complex floats or four doubles. That suffices
        // only because the run has to refuse on the header alone, before it uses a length to touch
        // data.
        Arr<float> x(8, Guard::After, 0), y(8, Guard::Before, 0);
        EXPECT_EQ(qrxsDFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(x.p()), reinterpret_cast<qrxs32fc*>(y.p()),
                                       spec.p(), buf.p()), qrxsErrIdMismatch) << len;
        // The same block is offered to a real double run as well, so the refusal does not hang on
        // one entry point's kind check.
        EXPECT_EQ(qrxsDFTFwd_RToPack_64f(reinterpret_cast<double*>(x.p()), reinterpret_cast<double*>(y.p()), spec.p(),
                                         buf.p()), qrxsErrIdMismatch) << len;
    }
    using DCTInit = qrxsStatus (*)(qrxsDCTSpec**, int, qrxsHintCode, qrxs8u*, qrxs8u*);
    for (auto [init, len] : std::initializer_list<std::pair<DCTInit, int>>{
             {qrxsDCTFwdInit_32f, 1 << 28}, {qrxsDCTInvInit_32f, (1 << 25) + 1}, {qrxsDCTFwdInit_64f, 1 << 27},
             {qrxsDCTInvInit_64f, INT_MAX}, {qrxsDCTFwdInit_32f, 0}, {qrxsDCTInvInit_64f, -1}}) {
        // As above, a fixed block stands in for a size that the query refuses to give.
        Block spec(192, Guard::After, 0), buf(4096, Guard::After, 0);
        qrxsDCTSpec* p = nullptr;
        // Every length in this table is outside the DCT range, so here the exact status can be
        // asked for.
        EXPECT_EQ(init(&p, len, qrxsAlgHintNone, spec.p(), buf.p()), qrxsErrSize) << len;
        // The handle must stay null on failure, so a caller cannot go on with a half-built spec.
        EXPECT_EQ(p, nullptr);
        EXPECT_TRUE(spec.intact() && buf.intact()) << len;
    }
    for (int len : {0, -1, 67108859, 129140163}) {
        Block spec(64, Guard::After, 0), buf(4096, Guard::After, 0);
        // Hilbert Init has no pointer-to-handle argument: the caller's block itself is the spec,
        // which is why the block is cast and then passed on to the run below.
        auto* h = reinterpret_cast<qrxsHilbertSpec*>(spec.p());
        EXPECT_NE(qrxsHilbertInit_32f32fc(len, qrxsAlgHintNone, h, buf.p()), qrxsSuccess) << len;
        EXPECT_TRUE(spec.intact() && buf.intact()) << len;
        Arr<float> x(8, Guard::After, 0), y(16, Guard::Before, 0);
        // The refusal has to come from what the failed Init left in the block, since the source,
        // destination and buffer are all non-null.
        EXPECT_EQ(qrxsHilbert_32f32fc(x.p(), reinterpret_cast<qrxs32fc*>(y.p()), h, buf.p()), qrxsErrIdMismatch) << len;
    }
}

// Init refusals before the block is formatted (null pointers, lengths and orders out of range)
// leave their spec block and scratch buffer exactly as they were.
TEST(BoundsInvalid, InitRefusalsLeaveTheBlockUntouched) {
    struct Case {
        const char* what;
        qrxsStatus want;
        std::function<qrxsStatus(qrxs8u*, qrxs8u*)> init;
    };
    // Shared by all rows and captured by reference. Every Init here must fail, so both stay null
    // throughout; once a row sets one, that row and the ones after it report it.
    qrxsFFTSpec* f = nullptr;
    qrxsDCTSpec* d = nullptr;
    // Each row spoils a single argument and keeps the others valid, so the expected status does
    // not depend on the order in which Init checks them.
    const Case cases[] = {
        {"FFT null ppSpec", qrxsErrNullPtr, [&](qrxs8u* m, qrxs8u* b) { return qrxsFFTInit_C_32fc(nullptr, 12, 1, qrxsAlgHintNone, m, b); }},
        {"FFT order -1", qrxsErrFFTOrder, [&](qrxs8u* m, qrxs8u* b) { return qrxsFFTInit_C_32f(&f, -1, 1, qrxsAlgHintNone, m, b); }},
        {"FFT order 28", qrxsErrFFTOrder, [&](qrxs8u* m, qrxs8u* b) { return qrxsFFTInit_C_64fc(&f, 28, 1, qrxsAlgHintNone, m, b); }},
        {"FFT order 30", qrxsErrFFTOrder, [&](qrxs8u* m, qrxs8u* b) { return qrxsFFTInit_R_32f(&f, 30, 1, qrxsAlgHintNone, m, b); }},
        {"FFT order INT_MIN", qrxsErrFFTOrder, [&](qrxs8u* m, qrxs8u* b) { return qrxsFFTInit_R_64f(&f, INT_MIN, 1, qrxsAlgHintNone, m, b); }},
        {"FFT null block", qrxsErrNullPtr, [&](qrxs8u*, qrxs8u* b) { return qrxsFFTInit_C_64f(&f, 12, 1, qrxsAlgHintNone, nullptr, b); }},
        {"DFT null block", qrxsErrNullPtr, [&](qrxs8u*, qrxs8u* b) { return qrxsDFTInit_C_32fc(60, 1, qrxsAlgHintNone, nullptr, b); }},
        {"DFT len 0", qrxsErrSize, [&](qrxs8u* m, qrxs8u* b) { return qrxsDFTInit_C_64f(0, 1, qrxsAlgHintNone, m, b); }},
        {"DFT len INT_MIN", qrxsErrSize, [&](qrxs8u* m, qrxs8u* b) { return qrxsDFTInit_R_32f(INT_MIN, 1, qrxsAlgHintNone, m, b); }},
        {"DCT len 0", qrxsErrSize, [&](qrxs8u* m, qrxs8u* b) { return qrxsDCTFwdInit_32f(&d, 0, qrxsAlgHintNone, m, b); }},
        {"DCT null ppSpec", qrxsErrNullPtr, [&](qrxs8u* m, qrxs8u* b) { return qrxsDCTInvInit_64f(nullptr, 100, qrxsAlgHintNone, m, b); }},
        {"Hilbert len -3", qrxsErrSize, [&](qrxs8u* m, qrxs8u* b) {
             return qrxsHilbertInit_32f32fc(-3, qrxsAlgHintNone, reinterpret_cast<qrxsHilbertSpec*>(m), b); }},
        {"Hilbert null buffer", qrxsErrNullPtr, [&](qrxs8u* m, qrxs8u*) {
             return qrxsHilbertInit_32f32fc(100, qrxsAlgHintNone, reinterpret_cast<qrxsHilbertSpec*>(m), nullptr); }},
    };
    for (const Case& c : cases) {
        Block spec(4096, Guard::After, kFlush), buf(4096, Guard::Before, kFlush);
        // The guards notice only writes outside a block, so the full contents are copied before
        // the call and compared after it to catch a write inside. In the null-block rows the spec
        // is not passed at all, and the buffer is what is really being checked.
        const auto s0 = spec.snapshot(), b0 = buf.snapshot();
        EXPECT_EQ(c.init(spec.p(), buf.p()), c.want) << c.what;
        EXPECT_TRUE(same_bits(spec.snapshot(), s0) && same_bits(buf.snapshot(), b0)) << c.what << ": block written";
        EXPECT_EQ(f, nullptr) << c.what;
        EXPECT_EQ(d, nullptr) << c.what;
    }
}

// A 32-bit word of a built spec set to `value`, then put back.
class Altered {
public:
    // The specs are reached through const handles, hence the const_cast; the memory behind them
    // must be writable and must outlive this object. Going through memcpy on bytes works for a
    // word of any type or alignment.
    Altered(const void* word, int32_t value) : p_(static_cast<unsigned char*>(const_cast<void*>(word))) {
        std::memcpy(&old_, p_, 4);
        std::memcpy(p_, &value, 4);
    }
    // Restoring in the destructor limits the change to one scope, so a spec can be altered again
    // with the next value and is whole again once the loop ends.
    ~Altered() { std::memcpy(p_, &old_, 4); }

private:
    unsigned char* p_;
    int32_t old_;
};

// Runs a transform into a guarded destination of n values of E prefilled with a pattern;
// true when the destination and its canaries are as they were.
template <class E, class F>
bool leaves_dst(std::size_t n, F run, qrxsStatus* st) {
    // n counts values of E, not points: N complex values in interleaved form need 2 * N. The
    // second destination is for split kinds, which write real and imaginary parts to separate
    // arrays; other callers ignore it.
    Arr<E> src(n, Guard::Before, 0), dst(n, Guard::After, 1), dst2(n, Guard::Before, 0);
    src.fill(1), dst.fill(2), dst2.fill(3);
    // Copies taken after the fill and before the run, so that any change between them and the
    // final comparison is the run's doing.
    const auto d0 = dst.get(n), d1 = dst2.get(n);
    *st = run(src.p(), dst.p(), dst2.p());
    return dst.intact() && same_bits(dst.get(n), d0) && same_bits(dst2.get(n), d1);
}

// Init without the scratch buffer its length needs answers ErrNullPtr, stays inside a spec block
// of the queried size, and leaves a block that the run functions refuse.
TEST(BoundsInvalid, InitWithoutANeededBufferIsRefused) {
    // init gets the block and must pass a null scratch buffer; run gets the same block with a
    // source and a destination. Being a lambda, a failed ASSERT inside it ends this one check and
    // not the whole test.
    auto check = [](const char* what, int specSize, int bufSize, auto init, auto run) {
        // A length that needs no scratch buffer may be given a null one, so the case would prove
        // nothing; such a length must not be added to the loops below.
        ASSERT_GT(bufSize, 0) << what;
        Block spec(std::size_t(specSize), Guard::After, kFlush);
        EXPECT_EQ(init(spec.p()), qrxsErrNullPtr) << what;
        EXPECT_TRUE(spec.intact()) << what;
        qrxsStatus st;
        // 8192 doubles hold the largest case, 4096 complex doubles. A run that wrongly accepted
        // the block would therefore change the destination and be reported, not simply run off its
        // end.
        EXPECT_TRUE(leaves_dst<double>(8192, [&](double* x, double* y, double*) { return run(spec.p(), x, y); }, &st)) << what;
        EXPECT_EQ(st, qrxsErrIdMismatch) << what;
    };
    // A real work buffer for the run calls, so that ErrIdMismatch can come only from the spec and
    // not from a null pointer.
    std::vector<double> work(65536);
    auto* wp = reinterpret_cast<qrxs8u*>(work.data());
    int s = 0, b = 0, w = 0;
    // Lengths for different plans: 17 direct, 60 mixed radix, 97 chirp-z, 4096 a power of two, and
    // 1156 = 4 * 17 * 17.
    for (int len : {17, 60, 97, 1156, 4096}) {
        ASSERT_EQ(qrxsDFTGetSize_C_64fc(len, 1, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        check("DFT C_64fc", s, b, [&](qrxs8u* m) { return qrxsDFTInit_C_64fc(len, 1, qrxsAlgHintNone, m, nullptr); },
              [&](qrxs8u* m, double* x, double* y) {
                  return qrxsDFTFwd_CToC_64fc(reinterpret_cast<qrxs64fc*>(x), reinterpret_cast<qrxs64fc*>(y), m, wp); });
        ASSERT_EQ(qrxsDFTGetSize_R_32f(len, 4, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        check("DFT R_32f", s, b, [&](qrxs8u* m) { return qrxsDFTInit_R_32f(len, 4, qrxsAlgHintNone, m, nullptr); },
              [&](qrxs8u* m, double* x, double* y) {
                  // The real kind is run backwards from Pack, so between them the two checks cover
                  // a forward and an inverse entry point.
                  return qrxsDFTInv_PackToR_32f(reinterpret_cast<float*>(x), reinterpret_cast<float*>(y), m, wp); });
    }
    for (int len : {100, 4096}) {
        ASSERT_EQ(qrxsDCTFwdGetSize_64f(len, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        qrxsDCTSpec* p = nullptr;
        check("DCT", s, b, [&](qrxs8u* m) { return qrxsDCTFwdInit_64f(&p, len, qrxsAlgHintNone, m, nullptr); },
              [&](qrxs8u* m, double* x, double* y) {
                  // p is still null after the failed Init, and passing it would only produce
                  // ErrNullPtr. The aligned address makes the run look at the header that the
                  // failed Init left behind.
                  return qrxsDCTFwd_64f(x, y, reinterpret_cast<const qrxsDCTSpec*>(align_up_64(m)), wp); });
        EXPECT_EQ(p, nullptr);
    }
    // check asserts that both orders really need a scratch buffer.
    for (int order : {11, 12}) {
        qrxsFFTSpec* p = nullptr;
        ASSERT_EQ(qrxsFFTGetSize_C_32fc(order, 1, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        check("FFT C_32fc", s, b, [&](qrxs8u* m) { return qrxsFFTInit_C_32fc(&p, order, 1, qrxsAlgHintNone, m, nullptr); },
              [&](qrxs8u* m, double* x, double* y) {
                  return qrxsFFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(x), reinterpret_cast<qrxs32fc*>(y),
                                              reinterpret_cast<const qrxsFFTSpec*>(align_up_64(m)), wp); });
        ASSERT_EQ(qrxsFFTGetSize_R_64f(order, 2, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        check("FFT R_64f", s, b, [&](qrxs8u* m) { return qrxsFFTInit_R_64f(&p, order, 2, qrxsAlgHintNone, m, nullptr); },
              [&](qrxs8u* m, double* x, double* y) {
                  return qrxsFFTInv_CCSToR_64f(x, y, reinterpret_cast<const qrxsFFTSpec*>(align_up_64(m)), wp); });
        EXPECT_EQ(p, nullptr);
    }
}

// All of these lie outside what the size queries accept. 31 is the first order whose 2^order no
// longer fits a signed 32-bit int, and 64 is no valid shift count even for a 64-bit integer, so a
// run must refuse before it computes N.
const int32_t kBadOrders[] = {-1, -7, INT_MIN, 31, 64, INT_MAX};
// Zero is listed here but not among the orders, because order 0 stands for one point while length
// 0 stands for none.
const int32_t kBadLengths[] = {0, -1, -17, INT_MIN};

// FFT specs of every layout, at a codelet order and a mid order, with the order word altered.
TEST(BoundsInvalid, FFTSpecWithAlteredOrderIsRefused) {
    for (int order : {3, 9}) {
        const std::size_t N = std::size_t(1) << order;
        // The four specs also take the four normalisation flags between them, so the refusal is
        // seen with each.
        const Built<FFTC32fc> c32(order, qrxsDivFwdByN, 0);
        const Built<FFTC64f> c64(order, qrxsNoDivByAny, 1);
        const Built<FFTR32f> r32(order, qrxsDivBySqrtN, 0);
        const Built<FFTR64f> r64(order, qrxsDivInvByN, 1);
        ASSERT_EQ(c32.status, qrxsSuccess);
        ASSERT_EQ(c64.status, qrxsSuccess);
        ASSERT_EQ(r32.status, qrxsSuccess);
        ASSERT_EQ(r64.status, qrxsSuccess);
        // One work block serves both float specs and one both double specs, each sized for the
        // larger need.
        Block w32(std::size_t(std::max(c32.workSize, r32.workSize)), Guard::After, 0);
        Block w64(std::size_t(std::max(c64.workSize, r64.workSize)), Guard::After, 0);
        auto* h32 = static_cast<const qrxsFFTSpec*>(c32.handle);
        auto* h64 = static_cast<const qrxsFFTSpec*>(c64.handle);
        auto* g32 = static_cast<const qrxsFFTSpec*>(r32.handle);
        auto* g64 = static_cast<const qrxsFFTSpec*>(r64.handle);
        // The offset is taken from the float header and used for the double one too. The
        // static_assert below stops the build if the two ever differ, where otherwise the wrong
        // word would be altered.
        const std::size_t at = offsetof(qrxs::FFTSpec32, order);
        static_assert(offsetof(qrxs::FFTSpec32, order) == offsetof(qrxs::FFTSpec64, order));
        for (int32_t bad : kBadOrders) {
            const std::string what = "order " + std::to_string(order) + " altered to " + std::to_string(bad);
            // All four words stay altered until the end of this pass and are put back before the
            // next value is tried.
            Altered a(reinterpret_cast<const qrxs8u*>(h32) + at, bad), b(reinterpret_cast<const qrxs8u*>(h64) + at, bad);
            Altered c(reinterpret_cast<const qrxs8u*>(g32) + at, bad), d(reinterpret_cast<const qrxs8u*>(g64) + at, bad);
            qrxsStatus st;
            EXPECT_TRUE(leaves_dst<float>(2 * N, [&](float* s, float* y, float*) {
                return qrxsFFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(s), reinterpret_cast<qrxs32fc*>(y), h32, w32.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
            EXPECT_TRUE(leaves_dst<float>(2 * N, [&](float* s, float*, float*) {
                return qrxsFFTInv_CToC_32fc_I(reinterpret_cast<qrxs32fc*>(s), h32, w32.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
            // The split form reads s as both real and imaginary input and writes to two
            // destinations of N values each, which is what the third pointer is for.
            EXPECT_TRUE(leaves_dst<double>(N, [&](double* s, double* y, double* z) {
                return qrxsFFTInv_CToC_64f(s, s, y, z, h64, w64.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
            // CCS holds N + 2 values, so the destination has 10 floats at N = 8.
            EXPECT_TRUE(leaves_dst<float>(N + 2, [&](float* s, float* y, float*) {
                return qrxsFFTFwd_RToCCS_32f(s, y, g32, w32.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
            EXPECT_TRUE(leaves_dst<double>(N + 2, [&](double* s, double* y, double*) {
                return qrxsFFTInv_PermToR_64f(s, y, g64, w64.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
        }
        // Put back, the same calls succeed: the alteration alone was refused.
        Arr<float> x(2 * N + 2, Guard::After, 0), y(2 * N + 2, Guard::Before, 0);
        x.fill(5);
        // The Altered objects are gone by now. Success here shows that the specs and work blocks
        // were good all along, so the refusals above came from the order word.
        EXPECT_EQ(qrxsFFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(x.p()), reinterpret_cast<qrxs32fc*>(y.p()), h32, w32.p()),
                  qrxsSuccess);
        EXPECT_EQ(qrxsFFTFwd_RToCCS_32f(x.p(), y.p(), g32, w32.p()), qrxsSuccess);
    }
}

// DFT specs of each plan (codelet, direct, mixed radix, chirp-z, FFT) with the length word altered.
TEST(BoundsInvalid, DFTSpecWithAlteredLengthIsRefused) {
    for (int len : {7, 17, 60, 97, 64}) {
        const Built<DFTC32fc> c32(len, qrxsDivFwdByN, 0);
        const Built<DFTC64f> c64(len, qrxsDivBySqrtN, 1);
        const Built<DFTR32f> r32(len, qrxsNoDivByAny, 1);
        const Built<DFTR64f> r64(len, qrxsDivInvByN, 0);
        ASSERT_EQ(c32.status, qrxsSuccess) << len;
        ASSERT_EQ(c64.status, qrxsSuccess) << len;
        ASSERT_EQ(r32.status, qrxsSuccess) << len;
        ASSERT_EQ(r64.status, qrxsSuccess) << len;
        // A single block for all four kinds, as large as the hungriest of them needs.
        Block w(std::size_t(std::max({c32.workSize, c64.workSize, r32.workSize, r64.workSize})), Guard::After, 0);
        const std::size_t N = std::size_t(len);
        // A DFT handle is the raw block, so dft_spec_at finds the header inside it. The float type
        // is used for double specs as well, which holds only while len sits at the same offset in
        // both, as asserted below.
        auto word = [](const void* raw) {
            return reinterpret_cast<const qrxs8u*>(qrxs::dft_spec_at<const qrxs::DFTSpec_32f>(static_cast<const qrxs8u*>(raw))) +
                   offsetof(qrxs::DFTSpec_32f, len);
        };
        static_assert(offsetof(qrxs::DFTSpec_32f, len) == offsetof(qrxs::DFTSpec_64f, len));
        for (int32_t bad : kBadLengths) {
            const std::string what = "len " + std::to_string(len) + " altered to " + std::to_string(bad);
            // Named objects, not temporaries: a temporary would put its word back at the end of
            // the statement, before any run saw it.
            Altered a(word(c32.handle), bad), b(word(c64.handle), bad), c(word(r32.handle), bad), d(word(r64.handle), bad);
            qrxsStatus st;
            EXPECT_TRUE(leaves_dst<float>(2 * N, [&](float* s, float* y, float*) {
                return qrxsDFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(s), reinterpret_cast<qrxs32fc*>(y),
                                            static_cast<const qrxs8u*>(c32.handle), w.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
            EXPECT_TRUE(leaves_dst<double>(N, [&](double* s, double* y, double* z) {
                return qrxsDFTInv_CToC_64f(s, s, y, z, static_cast<const qrxs8u*>(c64.handle), w.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
            EXPECT_TRUE(leaves_dst<float>(N + 2, [&](float* s, float* y, float*) {
                return qrxsDFTFwd_RToCCS_32f(s, y, static_cast<const qrxs8u*>(r32.handle), w.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
            EXPECT_TRUE(leaves_dst<double>(N + 2, [&](double* s, double* y, double*) {
                return qrxsDFTInv_PackToR_64f(s, y, static_cast<const qrxs8u*>(r64.handle), w.p());
            }, &st)) << what;
            EXPECT_EQ(st, qrxsErrIdMismatch) << what;
        }
        Arr<float> x(2 * N + 2, Guard::After, 0), y(2 * N + 2, Guard::Before, 0);
        x.fill(5);
        // With the length restored the spec must work again, which ties the refusals to the
        // altered word.
        EXPECT_EQ(qrxsDFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(x.p()), reinterpret_cast<qrxs32fc*>(y.p()),
                                       static_cast<const qrxs8u*>(c32.handle), w.p()), qrxsSuccess);
    }
}

// DCT specs of each plan (fixed 4 and 8, real FFT 64, direct 12, chirp-z 100) with the length
// word altered, including to lengths the fixed plan has no routine for.
TEST(BoundsInvalid, DCTSpecWithAlteredLengthIsRefused) {
    for (int len : {4, 8, 64, 12, 100}) {
        const std::size_t N = std::size_t(len);
        int s = 0, b = 0, wsz = 0;
        ASSERT_EQ(qrxsDCTFwdGetSize_32f(len, qrxsAlgHintNone, &s, &b, &wsz), qrxsSuccess);
        Block spec(std::size_t(s), Guard::After, 0), buf(std::size_t(b), Guard::After, 0), w(std::size_t(wsz), Guard::After, 0);
        qrxsDCTSpec* p = nullptr;
        ASSERT_EQ(qrxsDCTFwdInit_32f(&p, len, qrxsAlgHintNone, spec.p(), buf.p()), qrxsSuccess);
        // The offset counts from the handle Init returned and not from the start of the block,
        // since the two can differ by the alignment step.
        const auto* word = reinterpret_cast<const qrxs8u*>(p) + offsetof(qrxs::DCTSpecHeader<float>, len);
        std::vector<int32_t> bad(std::begin(kBadLengths), std::end(kBadLengths));
        // Positive lengths are tried on the fixed plans only: 3, 5 and 9 lie next to the supported
        // 4 and 8, and 1000 is far off, so a check for a positive length alone would not be
        // enough.
        if (len <= 8) bad.insert(bad.end(), {3, 5, 9, 1000});
        for (int32_t v : bad) {
            Altered a(word, v);
            qrxsStatus st;
            EXPECT_TRUE(leaves_dst<float>(N, [&](float* x, float* y, float*) { return qrxsDCTFwd_32f(x, y, p, w.p()); }, &st))
                << len << " altered to " << v;
            EXPECT_EQ(st, qrxsErrIdMismatch) << len << " altered to " << v;
        }
    }
}

// Hilbert specs of the short path (2) and of the DFT paths with the length word altered.
TEST(BoundsInvalid, HilbertSpecWithAlteredLengthIsRefused) {
    for (int len : {2, 17, 64}) {
        const std::size_t N = std::size_t(len);
        // The query reports one buffer size, and the same buffer serves Init and then the run.
        int s = 0, b = 0;
        ASSERT_EQ(qrxsHilbertGetSize_32f32fc(len, qrxsAlgHintNone, &s, &b), qrxsSuccess);
        Block spec(std::size_t(s), Guard::After, 0), buf(std::size_t(b), Guard::After, 0);
        auto* h = reinterpret_cast<qrxsHilbertSpec*>(spec.p());
        ASSERT_EQ(qrxsHilbertInit_32f32fc(len, qrxsAlgHintNone, h, buf.p()), qrxsSuccess);
        for (int32_t v : kBadLengths) {
            // The Hilbert header starts at the block itself, so the offset applies to the block's
            // address with no alignment step.
            Altered a(spec.p() + offsetof(qrxs::HilbertSpec, len), v);
            qrxsStatus st;
            // The output is N complex floats, hence 2 * N values; the real input uses the first N
            // of the source.
            EXPECT_TRUE(leaves_dst<float>(2 * N, [&](float* x, float* y, float*) {
                return qrxsHilbert_32f32fc(x, reinterpret_cast<qrxs32fc*>(y), h, buf.p());
            }, &st)) << len << " altered to " << v;
            EXPECT_EQ(st, qrxsErrIdMismatch) << len << " altered to " << v;
        }
    }
}

// Errors of the run functions before any write: every form of each family, with the
// destination guarded, leaves it as it was.
TEST(BoundsInvalid, RefusedRunsWriteNothing) {
    const int order = 8;
    const std::size_t N = 256;
    // One good spec from each of three families, used both for null-argument cases and as the
    // wrong kind of spec for another family's run functions.
    const Built<FFTC32fc> c(order, qrxsDivFwdByN, 0);
    const Built<FFTR64f> r(order, qrxsDivFwdByN, 0);
    const Built<DFTC32f> d(60, qrxsDivFwdByN, 0);
    ASSERT_EQ(c.status, qrxsSuccess);
    ASSERT_EQ(r.status, qrxsSuccess);
    ASSERT_EQ(d.status, qrxsSuccess);
    Block w(std::size_t(std::max({c.workSize, r.workSize, d.workSize})), Guard::After, 0);
    auto* hc = static_cast<const qrxsFFTSpec*>(c.handle);
    auto* hr = static_cast<const qrxsFFTSpec*>(r.handle);
    auto* hd = static_cast<const qrxs8u*>(d.handle);
    qrxsStatus st;
    struct Case {
        const char* what;
        qrxsStatus want;
        std::function<qrxsStatus(float*, float*, float*)> run;
    };
    // Each row has one thing wrong, a null pointer or a spec of another kind, so there is just one
    // right status.
    const Case cases[] = {
        {"FFT null buffer", qrxsErrNullPtr, [&](float* s, float* y, float*) {
             return qrxsFFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(s), reinterpret_cast<qrxs32fc*>(y), hc, nullptr); }},
        {"FFT real spec", qrxsErrIdMismatch, [&](float* s, float* y, float*) {
             return qrxsFFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(s), reinterpret_cast<qrxs32fc*>(y), hr, w.p()); }},
        {"FFT null spec", qrxsErrNullPtr, [&](float* s, float* y, float*) {
             return qrxsFFTInv_CToC_32fc(reinterpret_cast<qrxs32fc*>(s), reinterpret_cast<qrxs32fc*>(y), nullptr, w.p()); }},
        {"FFT real null buffer", qrxsErrNullPtr, [&](float* s, float* y, float*) {
             return qrxsFFTFwd_RToPerm_64f(reinterpret_cast<double*>(s), reinterpret_cast<double*>(y), hr, nullptr); }},
        {"FFT real given a complex spec", qrxsErrIdMismatch, [&](float* s, float* y, float*) {
             return qrxsFFTInv_CCSToR_32f(s, y, hc, w.p()); }},
        {"DFT null buffer", qrxsErrNullPtr, [&](float* s, float* y, float* z) {
             return qrxsDFTFwd_CToC_32f(s, s, y, z, hd, nullptr); }},
        {"DFT null dstIm", qrxsErrNullPtr, [&](float* s, float* y, float*) {
             return qrxsDFTInv_CToC_32f(s, s, y, nullptr, hd, w.p()); }},
        {"DFT split spec to interleaved", qrxsErrIdMismatch, [&](float* s, float* y, float*) {
             return qrxsDFTFwd_CToC_32fc(reinterpret_cast<qrxs32fc*>(s), reinterpret_cast<qrxs32fc*>(y), hd, w.p()); }},
        {"DFT FFT spec", qrxsErrIdMismatch, [&](float* s, float* y, float*) {
             // The handle of a complex FFT spec is passed as a DFT block: both are opaque bytes to
             // the compiler, so only the check at run time can tell them apart.
             return qrxsDFTFwd_RToCCS_32f(s, y, reinterpret_cast<const qrxs8u*>(hc), w.p()); }},
    };
    int ds = 0, db = 0, dw = 0, hs = 0, hb = 0;
    ASSERT_EQ(qrxsDCTInvGetSize_32f(64, qrxsAlgHintNone, &ds, &db, &dw), qrxsSuccess);
    // The null-buffer rows mean something only if this length needs a work buffer; without that
    // need, a null one would be allowed.
    ASSERT_GT(dw, 0);
    Block dctMem(std::size_t(ds), Guard::After, kFlush), dctBuf(std::size_t(db), Guard::After, kFlush);
    qrxsDCTSpec* dct = nullptr;
    // Built for the inverse, so that the forward function in the table below can be shown to
    // refuse it.
    ASSERT_EQ(qrxsDCTInvInit_32f(&dct, 64, qrxsAlgHintNone, dctMem.p(), dctBuf.p()), qrxsSuccess);
    ASSERT_EQ(qrxsHilbertGetSize_32f32fc(60, qrxsAlgHintNone, &hs, &hb), qrxsSuccess);
    Block hMem(std::size_t(hs), Guard::After, kFlush), hBuf(std::size_t(hb), Guard::After, kFlush);
    auto* hil = reinterpret_cast<qrxsHilbertSpec*>(hMem.p());
    ASSERT_EQ(qrxsHilbertInit_32f32fc(60, qrxsAlgHintNone, hil, hBuf.p()), qrxsSuccess);
    const Built<DFTR64f> r60(60, qrxsDivFwdByN, 0);
    ASSERT_EQ(r60.status, qrxsSuccess);
    // The same condition for the real DFT spec, whose null-buffer row would otherwise expect the
    // wrong status.
    ASSERT_GT(r60.workSize, 0);
    // A second table, because its rows use the DCT, Hilbert and real DFT specs that were built
    // after the first.
    const Case more[] = {
        {"DCT null buffer", qrxsErrNullPtr, [&](float* s, float* y, float*) { return qrxsDCTInv_32f(s, y, dct, nullptr); }},
        {"DCT in place, null buffer", qrxsErrNullPtr, [&](float* s, float*, float*) { return qrxsDCTInv_32f_I(s, dct, nullptr); }},
        {"DCT forward function", qrxsErrIdMismatch, [&](float* s, float* y, float*) { return qrxsDCTFwd_32f(s, y, dct, w.p()); }},
        {"DFT real null buffer", qrxsErrNullPtr, [&](float* s, float* y, float*) {
             return qrxsDFTInv_CCSToR_64f(reinterpret_cast<double*>(s), reinterpret_cast<double*>(y),
                                          static_cast<const qrxs8u*>(r60.handle), nullptr); }},
        {"DFT real given the complex spec", qrxsErrIdMismatch, [&](float* s, float* y, float*) {
             return qrxsDFTFwd_RToPerm_32f(s, y, hd, w.p()); }},
        {"Hilbert null buffer", qrxsErrNullPtr, [&](float* s, float* y, float*) {
             return qrxsHilbert_32f32fc(s, reinterpret_cast<qrxs32fc*>(y), hil, nullptr); }},
        {"Hilbert null src", qrxsErrNullPtr, [&](float*, float* y, float*) {
             return qrxsHilbert_32f32fc(nullptr, reinterpret_cast<qrxs32fc*>(y), hil, hBuf.p()); }},
        {"Hilbert given a DFT spec", qrxsErrIdMismatch, [&](float* s, float* y, float*) {
             return qrxsHilbert_32f32fc(s, reinterpret_cast<qrxs32fc*>(y), reinterpret_cast<const qrxsHilbertSpec*>(hd), hBuf.p()); }},
    };
    for (const Case& k : more) {
        // 514 floats are enough for every form in both tables: 256 complex floats take 512, and
        // the rows that cast to double get 257 doubles where a 256-point Perm result needs 256.
        EXPECT_TRUE(leaves_dst<float>(2 * N + 2, k.run, &st)) << k.what;
        EXPECT_EQ(st, k.want) << k.what;
    }
    // st is shared by both loops and set anew by each call, so it has to be checked before the
    // next row runs.
    for (const Case& k : cases) {
        EXPECT_TRUE(leaves_dst<float>(2 * N + 2, k.run, &st)) << k.what;
        EXPECT_EQ(st, k.want) << k.what;
    }
}

}  // namespace
