// The elementwise driver on guarded buffers: every length up to three blocks plus long ones,
// every start alignment of each operand, guard pages after and before the data, in place,
// constants, mixed widths and every policy. References are plain scalar loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "simd/elementwise.h"
#include "simd/ordered.h"
#include "support/core_double.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// ---- kernels ------------------------------------------------------------------------------

struct AddF32 {
    // Policies with Tail::Lane store lane()'s result for the partial elements and this operator's
    // for whole blocks. Both are compared with the same reference, so the two forms must agree bit
    // for bit.
    __m256 operator()(__m256 a, __m256 b) const { return ordered::add(a, b); }
    float lane(float a, float b) const { return ordered::add(a, b); }
};
// Subtraction does not commute, so operands handed to the kernel in the wrong order show up in the
// result, which a sum would hide.
struct SubF64 {
    __m256d operator()(__m256d a, __m256d b) const { return ordered::sub(a, b); }
    double lane(double a, double b) const { return ordered::sub(a, b); }
};
// Both forms must round once, as std::fma in the reference does; a separate multiply and add could
// differ in the last bit and fail the bitwise comparison.
struct FmaF32 {
    __m256 operator()(__m256 a, __m256 b, __m256 c) const { return ordered::fmadd(a, b, c); }
    float lane(float a, float b, float c) const { return ordered::fmadd(a, b, c); }
};
struct AddsI16 {
    __m256i operator()(__m256i a, __m256i b) const { return simd::adds<int16_t>(a, b); }
    // The operands promote to int, so the exact sum exists before clamping: 30000 + 10000 = 40000
    // becomes 32767 instead of wrapping.
    int16_t lane(int16_t a, int16_t b) const { return int16_t(std::clamp(a + b, -32768, 32767)); }
};
struct SubsU8 {
    __m256i operator()(__m256i a, __m256i b) const { return simd::subs<uint8_t>(a, b); }
    // Testing a > b first gives the saturated result: 3 - 5 is 0 here, while casting the int
    // difference -2 would give 254.
    uint8_t lane(uint8_t a, uint8_t b) const { return uint8_t(a > b ? a - b : 0); }
};
// 16 bytes of each operand in, 32 bytes out.
struct WidenSumU8 {
    __m256i operator()(__m128i a, __m128i b) const {
        // Widening comes before the addition, so no carry is lost: 255 + 255 = 510 fits easily in
        // 16 bits.
        return _mm256_add_epi16(simd::widen<uint16_t, uint8_t>(a), simd::widen<uint16_t, uint8_t>(b));
    }
    uint16_t lane(uint8_t a, uint8_t b) const { return uint16_t(a + b); }
};
struct I16ToF32 {
    __m256 operator()(__m128i a) const { return _mm256_cvtepi32_ps(simd::widen<int32_t, int16_t>(a)); }
    float lane(int16_t a) const { return float(a); }
};
// 32 bytes in, 16 bytes out.
struct F64ToF32 {
    __m128 operator()(__m256d a) const { return _mm256_cvtpd_ps(a); }
    float lane(double a) const { return float(a); }
};
// 16 x 32s narrowed to 16 x 16s needs two blocks of input per block of output, so it works
// on 8 elements: 32 bytes in, 16 bytes out.
struct NarrowI32 {
    __m128i operator()(__m256i a) const {
        // Only the low 16 bytes of the narrowed pair are kept, so the second argument is filler.
        // Those bytes must hold the eight saturated elements in their original order to match
        // lane().
        return _mm256_castsi256_si128(simd::narrow_sat<int16_t>(a, a));
    }
    int16_t lane(int32_t a) const { return int16_t(std::clamp(a, -32768, 32767)); }
};
struct AddI64 {
    __m256i operator()(__m256i a, __m256i b) const { return _mm256_add_epi64(a, b); }
    // Random 64-bit operands overflow often. Unsigned addition wraps by definition, as the vector
    // instruction does, whereas signed overflow would be undefined.
    int64_t lane(int64_t a, int64_t b) const { return int64_t(uint64_t(a) + uint64_t(b)); }
};

// Half-register kernels (blocks of 16 bytes): 8 x 16s widened to 32-bit lanes and narrowed
// back, 4 floats, 16 bytes.
struct MulShiftI16 {
    // The product needs 32 bits: -32768 * -32768 is 2^30, which still fits. After the shift it is
    // 67108864, so the saturating pack is what brings it to 32767. Packing the two 128-bit halves
    // explicitly keeps the elements in order; a 256-bit pack would interleave the halves.
    __m128i operator()(__m128i a, __m128i b) const {
        const __m256i p = _mm256_srai_epi32(
            _mm256_mullo_epi32(simd::widen<int32_t, int16_t>(a), simd::widen<int32_t, int16_t>(b)), 4);
        return _mm_packs_epi32(_mm256_castsi256_si128(p), _mm256_extracti128_si256(p, 1));
    }
    // The shift is arithmetic in both forms and so rounds toward minus infinity: -1 * 1 >> 4 is
    // -1, not 0. A division by 16 would not match.
    int16_t lane(int16_t a, int16_t b) const { return int16_t(std::clamp((a * b) >> 4, -32768, 32767)); }
};
struct AddF32x4 {
    __m128 operator()(__m128 a, __m128 b) const { return _mm_add_ps(a, b); }
    float lane(float a, float b) const { return a + b; }
};
struct AvgU8x16 {
    __m128i operator()(__m128i a, __m128i b) const { return _mm_avg_epu8(a, b); }
    // The sum is formed in int, so 255 + 255 + 1 = 511 halves to 255 without wrapping. The added 1
    // rounds ties up, as the instruction does: 2 and 3 average to 3.
    uint8_t lane(uint8_t a, uint8_t b) const { return uint8_t((a + b + 1) >> 1); }
};

// Counts the elements that reach the lane path.
struct CountingAddF32 : AddF32 {
    // Held by pointer so that lane() can stay const and a copy of the kernel still counts into the
    // test's own variable.
    size_t* lanes;
    // Hides the base's lane(), while the vector operator is inherited unchanged. Elements handled
    // in whole blocks therefore leave the count alone.
    float lane(float a, float b) const {
        ++*lanes;
        return a + b;
    }
};

// ---- values -------------------------------------------------------------------------------

template <class T>
T random_value(std::mt19937& g) {
    // Floating values are finite and moderate, so no NaN or infinity enters the bitwise
    // comparisons. Integers cover their full range, which makes the saturating kernels reach their
    // limits; 64-bit types need two draws because the generator yields 32 bits at a time.
    if constexpr (std::is_floating_point_v<T>) {
        return T(std::uniform_real_distribution<double>(-1000.0, 1000.0)(g));
    } else if constexpr (sizeof(T) == 8) {
        return T(uint64_t(g()) << 32 | g());
    } else {
        return T(g());
    }
}

// Comparing bytes tells -0 from +0, and also works for Tri, which has no operator== and, as a
// plain array of three bytes, no padding to upset the comparison.
template <class T>
bool same_bits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// ---- the runner -----------------------------------------------------------------------------

// One call on one layout of guarded buffers: slack[0] moves the destination's start, slack[k]
// the k-th source's (in bytes). In place, the destination starts as a copy of the first
// source (in_place = 1) or of the second (2) and `call` gets the destination for it. Each element is compared with ref(srcs...).
template <class D, class... S, class Call, class Ref>
void check_layout(size_t n, Guard guard, const std::array<size_t, 1 + sizeof...(S)>& slack,
                  int in_place, std::mt19937& g, Call call, Ref ref, const char* what) {
    Guarded<D> dst(n, guard, slack[0]);
    size_t k = 1;
    // Allocates and fills one source whose element type is the tag's. Each call consumes the next
    // slack entry through k, which starts at 1 because entry 0 belongs to the destination.
    auto make = [&](auto tag) {
        using T = decltype(tag);
        auto buf = std::make_unique<Guarded<T>>(n, guard, slack[k++]);
        for (size_t i = 0; i < n; ++i) buf->set(i, random_value<T>(g));
        return buf;
    };
    // The braces matter: a braced list is evaluated left to right, so source number k gets
    // slack[k]. Function-call parentheses would leave that order, and the order of the random
    // draws, unspecified.
    auto src = std::tuple{make(S{})...};
    if constexpr (sizeof...(S) > 0) {
        // Copies sizeof(D) bytes per element, so an in-place run requires the chosen source to
        // have the destination's element type.
        auto copy = [&](auto& from) {
            for (size_t i = 0; i < n; ++i) std::memcpy(dst.data() + i, from.data() + i, sizeof(D));
        };
        if (in_place == 1) copy(*std::get<0>(src));
        // The constexpr test keeps std::get<1> from being instantiated for calls with a single
        // source, where it would not compile.
        if constexpr (sizeof...(S) > 1)
            if (in_place == 2) copy(*std::get<1>(src));
    }
    // The untouched source pointers are passed even for in-place runs; such a `call` ignores the
    // one it replaces and reads the destination instead. The source keeps the original values,
    // which the reference below needs after the destination has been overwritten.
    std::apply([&](auto&... b) { call(n, dst.data(), b->data()...); }, src);
    for (size_t i = 0; i < n; ++i) {
        // The reference may return a wider type, for example int from std::clamp, and is converted
        // to D here before its bits are compared.
        const D want = std::apply([&](auto&... b) { return D(ref(b->get(i)...)); }, src);
        ASSERT_TRUE(same_bits(dst.get(i), want))
            << what << ": n = " << n << ", element " << i << ", slack " << slack[0] << " "
            << slack[1] << (in_place ? ", in place" : "") << (guard == Guard::Before ? ", guard before" : "");
    }
    // A guard page traps only an access that reaches it. This catches stray writes beside the
    // elements that land on mapped bytes.
    ASSERT_TRUE(dst.slack_intact()) << what << ": n = " << n;
}

// Every length 1 .. 3W + 1 and a few long ones; at each, every operand at every element
// offset within 32 bytes (all move together, each by its own amount), then all at odd byte
// addresses; guard pages after and before. A lighter sweep takes every third offset.
template <class D, class... S, class Call, class Ref>
void sweep(size_t W, Call call, Ref ref, const char* what, int in_place = 0,
           bool all_offsets = true) {
    constexpr size_t N = 1 + sizeof...(S);
    const std::array<size_t, N> esize{sizeof(D), sizeof(S)...};
    // A fixed seed makes each sweep repeat the same data, so a reported length, element and slack
    // can be reproduced.
    std::mt19937 g(12345);
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * W + 1; ++n) lens.push_back(n);
    for (size_t n : {16 * W - 1, 16 * W + 3, size_t(1000), size_t(4099)}) lens.push_back(n);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lens) {
            // Lengths above four blocks take every third offset even in a full sweep, because
            // their cost grows with n while the partial blocks at their ends are already covered
            // by the short lengths.
            const size_t step = all_offsets && n <= 4 * W ? 1 : 3;
            for (size_t off = 0; off < W; off += step) {
                std::array<size_t, N> slack{};
                // Operand q runs 5q elements ahead of the destination, modulo the block, so the
                // operands are not aligned alike. With W = 8 and floats, off = 1 gives 4 bytes for
                // the destination, 24 for the first source and 12 for the second.
                for (size_t q = 0; q < N; ++q) slack[q] = (off + 5 * q) % W * esize[q] % 32;
                check_layout<D, S...>(n, guard, slack, in_place, g, call, ref, what);
                // ASSERT_TRUE leaves only check_layout, so the failure has to be tested for here
                // to end the sweep; otherwise every remaining layout would run and report too.
                if (::testing::Test::HasFatalFailure()) return;
            }
            std::array<size_t, N> odd{};
            // Gives 1 byte to the destination, then 3, 5 and so on to the sources. For elements
            // wider than a byte these addresses are not multiples of the element size, so stepping
            // by whole elements from the destination never reaches a 32-byte boundary.
            for (size_t q = 0; q < N; ++q) odd[q] = 2 * q + 1;
            check_layout<D, S...>(n, guard, odd, in_place, g, call, ref, what);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// The policies every kernel runs under: the default, each tail rule, no unrolling and
// unrolling by four, and the long path (peel, streaming test) from the first byte.
constexpr simd::Policy kDefault{};
constexpr simd::Policy kMask{.tail = simd::Tail::Mask};
constexpr simd::Policy kLane{.tail = simd::Tail::Lane};
constexpr simd::Policy kUnroll1{.unroll = 1};
constexpr simd::Policy kUnroll4{.unroll = 4, .tail = simd::Tail::Mask};
// With the threshold at zero even n = 1 goes down the long path, so head, blocks and tail each
// have to cope with having no elements.
constexpr simd::Policy kLongAlways{.long_from = 0};
constexpr simd::Policy kLongLane{.long_from = 0, .tail = simd::Tail::Lane};
// Prefetched addresses run ahead of the data and can fall on a guard page. Prefetch instructions
// do not fault, so this must pass like the other policies.
constexpr simd::Policy kPrefetch{.long_from = 0, .unroll = 4, .prefetch = 256};

template <simd::Policy P, class K, class D, class... S>
auto caller(K k) {
    // The policy is a template argument of the driver, so each one needs its own instantiation.
    // The returned lambda has the signature check_layout calls: length, destination, then one
    // pointer per source.
    return [k](size_t n, D* d, const S*... s) { simd::elementwise<P>(k, n, simd::out(d), simd::in(s)...); };
}

template <class K, class D, class... S, class Ref>
void every_policy(size_t W, K k, Ref ref, const char* what) {
    // W is the kernel's elements per block; it only selects lengths and offsets here and is not
    // passed to the driver, so a wrong value would quietly weaken the coverage. This default run
    // and the kLongAlways run take every offset, the others the lighter sweep.
    sweep<D, S...>(W, caller<kDefault, K, D, S...>(k), ref, what);
    sweep<D, S...>(W, caller<kMask, K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<kLane, K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<kUnroll1, K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<kUnroll4, K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<kLongAlways, K, D, S...>(k), ref, what);
    sweep<D, S...>(W, caller<kLongLane, K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<kPrefetch, K, D, S...>(k), ref, what, 0, false);
}

// The same policies with blocks of half a register.
template <simd::Policy P>
constexpr simd::Policy half_block() {
    simd::Policy q = P;
    // Only the block size changes; tail, unrolling and thresholds carry over from P. The function
    // is constexpr so that its result can itself be a template argument.
    q.block_bytes = 16;
    return q;
}

template <class K, class D, class... S, class Ref>
void every_policy_half(size_t W, K k, Ref ref, const char* what) {
    sweep<D, S...>(W, caller<half_block<kDefault>(), K, D, S...>(k), ref, what);
    sweep<D, S...>(W, caller<half_block<kMask>(), K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<half_block<kLane>(), K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<half_block<kUnroll1>(), K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<half_block<kUnroll4>(), K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<half_block<kLongAlways>(), K, D, S...>(k), ref, what);
    sweep<D, S...>(W, caller<half_block<kLongLane>(), K, D, S...>(k), ref, what, 0, false);
    sweep<D, S...>(W, caller<half_block<kPrefetch>(), K, D, S...>(k), ref, what, 0, false);
}

// ---- same widths ----------------------------------------------------------------------------

TEST(Elementwise, FloatTwoOperands) {
    // The references are written out again instead of calling the kernels' lane(), so a mistake in
    // lane() is caught as well.
    every_policy<AddF32, float, float, float>(8, AddF32{}, [](float a, float b) { return a + b; }, "add 32f");
    every_policy<SubF64, double, double, double>(4, SubF64{}, [](double a, double b) { return a - b; }, "sub 64f");
}

TEST(Elementwise, ThreeOperands) {
    every_policy<FmaF32, float, float, float, float>(
        8, FmaF32{}, [](float a, float b, float c) { return std::fma(a, b, c); }, "fma 32f");
}

TEST(Elementwise, IntegerLanes16) {
    every_policy<AddsI16, int16_t, int16_t, int16_t>(
        16, AddsI16{}, [](int16_t a, int16_t b) { return std::clamp(a + b, -32768, 32767); }, "adds 16s");
}

TEST(Elementwise, IntegerLanes8) {
    // The difference is an int and can be negative, so std::max with 0 gives the saturation: 3 - 5
    // = -2 becomes 0.
    every_policy<SubsU8, uint8_t, uint8_t, uint8_t>(
        32, SubsU8{}, [](uint8_t a, uint8_t b) { return std::max(a - b, 0); }, "subs 8u");
}

TEST(Elementwise, IntegerLanes64) {
    every_policy<AddI64, int64_t, int64_t, int64_t>(
        4, AddI64{}, [](int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }, "add 64s");
}

TEST(Elementwise, HalfRegisterBlocks) {
    every_policy_half<MulShiftI16, int16_t, int16_t, int16_t>(
        8, MulShiftI16{}, [](int16_t a, int16_t b) { return std::clamp((a * b) >> 4, -32768, 32767); },
        "16s * 16s >> 4 in blocks of 8");
    every_policy_half<AddF32x4, float, float, float>(
        4, AddF32x4{}, [](float a, float b) { return a + b; }, "add 32f in blocks of 4");
    every_policy_half<AvgU8x16, uint8_t, uint8_t, uint8_t>(
        16, AvgU8x16{}, [](uint8_t a, uint8_t b) { return (a + b + 1) >> 1; }, "avg 8u in blocks of 16");
    // In place, and a constant.
    auto mul_in_place = [](size_t n, int16_t* d, const int16_t*, const int16_t* b) {
        // The first source is ignored in favour of d, which sweep has filled with a copy of it. On
        // the long path a partial head comes before the blocks, so its stores must not change
        // elements that a later block still has to read.
        simd::elementwise<half_block<kLongAlways>()>(MulShiftI16{}, n, simd::out(d), simd::in<int16_t>(d),
                                                     simd::in(b));
    };
    sweep<int16_t, int16_t, int16_t>(8, mul_in_place, [](int16_t a, int16_t b) { return std::clamp((a * b) >> 4, -32768, 32767); },
                                     "16s in blocks of 8 in place", 1);
    auto mul_const = [](size_t n, int16_t* d, const int16_t* a) {
        simd::elementwise<half_block<kDefault>()>(MulShiftI16{}, n, simd::out(d), simd::in(a),
                                                  simd::splat(int16_t(-300)));
    };
    // Covers rounding and saturation of negative products: 5 * -300 = -1500 gives -94, and 2000 *
    // -300 = -600000 gives -37500, clamped to -32768.
    sweep<int16_t, int16_t>(8, mul_const, [](int16_t a) { return std::clamp((a * -300) >> 4, -32768, 32767); },
                            "16s * -300 in blocks of 8");
}

// ---- mixed widths -----------------------------------------------------------------------------

TEST(Elementwise, MixedWidths) {
    // With different widths the pointers must advance by elements, not bytes: after 14 elements
    // the 16-bit destination has moved 28 bytes and each 8-bit source 14.
    every_policy<WidenSumU8, uint16_t, uint8_t, uint8_t>(
        16, WidenSumU8{}, [](uint8_t a, uint8_t b) { return a + b; }, "8u + 8u -> 16u");
    every_policy<I16ToF32, float, int16_t>(8, I16ToF32{}, [](int16_t a) { return float(a); }, "16s -> 32f");
    every_policy<F64ToF32, float, double>(4, F64ToF32{}, [](double a) { return float(a); }, "64f -> 32f");
    every_policy<NarrowI32, int16_t, int32_t>(
        8, NarrowI32{}, [](int32_t a) { return std::clamp(a, -32768, 32767); }, "32s -> 16s");
}

// ---- in place -----------------------------------------------------------------------------------

TEST(Elementwise, InPlace) {
    // In place, each element must be computed exactly once from its original value. A tail block
    // that overlapped finished elements and read them back would add b twice: 1 + 2 would become 5
    // instead of 3.
    auto add = [](size_t n, float* d, const float*, const float* b) {
        simd::elementwise(AddF32{}, n, simd::out(d), simd::in<float>(d), simd::in(b));
    };
    sweep<float, float, float>(8, add, [](float a, float b) { return a + b; }, "add 32f in place", 1);
    auto add_mask = [](size_t n, float* d, const float* a, const float*) {
        // Here the second operand is the destination, hence in_place = 2 in the sweep, and the
        // first stays a separate buffer. The mask tail is used so that partial loads and stores
        // meet the same aliasing.
        simd::elementwise<kMask>(AddF32{}, n, simd::out(d), simd::in(a), simd::in<float>(d));
    };
    sweep<float, float, float>(8, add_mask, [](float a, float b) { return a + b; }, "add 32f in place 2",
                               2);
    auto subs = [](size_t n, uint8_t* d, const uint8_t*, const uint8_t* b) {
        simd::elementwise<kLongAlways>(SubsU8{}, n, simd::out(d), simd::in<uint8_t>(d), simd::in(b));
    };
    sweep<uint8_t, uint8_t, uint8_t>(32, subs, [](uint8_t a, uint8_t b) { return std::max(a - b, 0); },
                                     "subs 8u in place", 1);
}

// ---- constants ------------------------------------------------------------------------------------

TEST(Elementwise, Constants) {
    auto addc = [](size_t n, float* d, const float* a) {
        simd::elementwise(AddF32{}, n, simd::out(d), simd::in(a), simd::splat(0.375f));
    };
    sweep<float, float>(8, addc, [](float a) { return a + 0.375f; }, "add 32f constant");
    // A constant first, through the long path, whose peel moves the pattern.
    auto csub = [](size_t n, uint8_t* d, const uint8_t* a) {
        simd::elementwise<kLongAlways>(SubsU8{}, n, simd::out(d), simd::splat(uint8_t(200)), simd::in(a));
    };
    // Covers both sides of the saturation: 200 - 50 is 150, and 200 - 250 is 0.
    sweep<uint8_t, uint8_t>(32, csub, [](uint8_t a) { return std::max(200 - a, 0); }, "200 - 8u");
}

// A complex constant keeps re on even and im on odd elements wherever a block, a peel or a
// partial piece starts.
template <class T, class K, class Ref>
void check_pair(size_t W, K k, Ref ref, const char* what) {
    // The two parts differ in sign and size, so a pattern shifted by one element changes the
    // results at once.
    const T re = T(3), im = T(-5);
    auto ref_at = [&](const T* a, size_t i) { return ref(a[i], i % 2 ? im : re); };
    std::mt19937 g(7);
    // n2 counts complex values, so n is even and no run ends inside a pair.
    for (size_t n2 = 1; n2 <= 3 * W + 2; ++n2) {
        const size_t n = 2 * n2;
        // The destination moves by single elements, not pairs. For a float destination 4 bytes
        // past a 32-byte boundary, the boundary is 7 elements away; a block starting there begins
        // on an odd element and needs im first.
        for (size_t off = 0; off < W; ++off) {
            Guarded<T> src(n, Guard::After, 0), dst(n, Guard::After, off * sizeof(T));
            std::vector<T> a(n);
            for (size_t i = 0; i < n; ++i) src.set(i, a[i] = random_value<T>(g));
            // A failed ASSERT_TRUE leaves only this lambda. The variants after it still run, and
            // the test at the end of the loop body is what stops the sweep.
            auto check = [&](const char* how) {
                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(same_bits(dst.get(i), T(ref_at(a.data(), i))))
                        << what << " " << how << ": n = " << n << ", element " << i << ", offset " << off;
            };
            simd::elementwise(k, n, simd::out(dst.data()), simd::in<T>(src.data()), simd::splat_pair(re, im));
            check("default");
            simd::elementwise<kLongAlways>(k, n, simd::out(dst.data()), simd::in<T>(src.data()),
                                           simd::splat_pair(re, im));
            check("long path");
            simd::elementwise<kMask>(k, n, simd::out(dst.data()), simd::in<T>(src.data()),
                                     simd::splat_pair(re, im));
            check("mask");
            simd::elementwise<kLongLane>(k, n, simd::out(dst.data()), simd::in<T>(src.data()),
                                         simd::splat_pair(re, im));
            check("lane");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(Elementwise, ComplexConstants) {
    check_pair<float>(8, AddF32{}, [](float a, float c) { return a + c; }, "32fc");
    check_pair<double>(4, SubF64{}, [](double a, double c) { return a - c; }, "64fc");
    check_pair<int16_t>(16, AddsI16{}, [](int16_t a, int16_t c) { return std::clamp(a + c, -32768, 32767); },
                        "16sc");
    check_pair<int64_t>(4, AddI64{}, [](int64_t a, int64_t c) { return a + c; }, "64sc");
}

// ---- the policies' paths ---------------------------------------------------------------------------

// A kernel that pairs lanes (re, im) -> (im, re): with group 2 no block, peel or partial block
// starts inside a pair, at any destination address and any even length.
struct SwapPairs {
    // The immediate selects elements 1, 0, 3, 2 within each 128-bit half. There is no lane()
    // because one element without its partner cannot be swapped, so this kernel cannot run under
    // Tail::Lane.
    __m256 operator()(__m256 a) const { return _mm256_permute_ps(a, 0xB1); }
    __m256d operator()(__m256d a) const { return _mm256_permute_pd(a, 0x5); }
};

template <class T>
void check_pairs_stay_together() {
    constexpr simd::Policy kPairs{.long_from = 0, .group = 2};
    constexpr simd::Policy kPairsMask{.long_from = 0, .tail = simd::Tail::Mask, .group = 2};
    constexpr size_t W = 32 / sizeof(T);
    for (size_t pairs = 1; pairs <= 3 * W + 1; ++pairs) {
        const size_t n = 2 * pairs;
        // Steps by one element, so half of the destinations lie an odd number of elements from a
        // 32-byte boundary: a float at 4 bytes past it would need 7. Reaching the boundary exactly
        // would split a pair there, which the group forbids.
        for (size_t off = 0; off < 32; off += sizeof(T)) {
            Guarded<T> a(n), d(n, Guard::After, off);
            // Values are distinct and start at 1, so a zero read in place of a missing partner
            // cannot pass for data.
            for (size_t i = 0; i < n; ++i) a.set(i, T(i + 1));
            for (int round = 0; round < 2; ++round) {
                if (round == 0) simd::elementwise<kPairs>(SwapPairs{}, n, simd::out(d.data()), simd::in(a.data()));
                else simd::elementwise<kPairsMask>(SwapPairs{}, n, simd::out(d.data()), simd::in(a.data()));
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(d.get(i), T((i ^ 1) + 1)) << n << " " << off << " " << i << " " << round;
                ASSERT_TRUE(d.slack_intact());
            }
        }
    }
}

// A three-byte destination with its own stores. Its spilling store writes 0xEE into the 4
// bytes after the block, which only a later store may cover: a spill into bytes that no later
// store rewrites shows in the result, one past the end meets the guard page.
struct Tri {
    uint8_t b[3];
    static constexpr bool own_stores = true;
    static constexpr size_t spill_bytes = 4;
    static void put(Tri* p, uint32_t v) {
        // Stores the low 24 bits, lowest byte first, and drops the top byte: 0x00010203 becomes
        // 03, 02, 01.
        p->b[0] = uint8_t(v), p->b[1] = uint8_t(v >> 8), p->b[2] = uint8_t(v >> 16);
    }
    template <size_t W>
    static void store_block(Tri* p, __m256i v) {
        // The aligned store needs a 32-byte aligned address, hence the alignas. Eight lanes then
        // become 24 destination bytes.
        alignas(32) uint32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
        for (size_t k = 0; k < 8; ++k) put(p + k, lanes[k]);
    }
    template <size_t W>
    static void store_block_spill(Tri* p, __m256i v) {
        store_block<W>(p, v);
        // Four bytes cover all of element 8 and the first byte of element 9. The spilling form is
        // therefore usable only if at least two more elements follow and are stored later; with
        // one left, its last byte would fall past the end.
        std::memset(p[8].b, 0xEE, spill_bytes);
    }
    static void store_pieces(Tri* a, Tri* b, __m256i v, size_t h) {
        alignas(32) uint32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
        // The first h lanes go to a and the next h to b, so h can be at most 4.
        for (size_t k = 0; k < h; ++k) put(a + k, lanes[k]), put(b + k, lanes[h + k]);
    }
};
struct Plus7 {
    __m256i operator()(__m256i a) const { return _mm256_add_epi32(a, _mm256_set1_epi32(7)); }
};

TEST(Elementwise, SpillingOwnStores) {
    const auto ref = [](int32_t x) {
        Tri t;
        // Goes through the same put() as the stores, so both sides have the same byte order. The
        // unsigned addition wraps like the 32-bit vector addition for inputs near the top of the
        // range.
        Tri::put(&t, uint32_t(x) + 7);
        return t;
    };
    // No policy with Tail::Lane appears in this test because Plus7 has no lane().
    sweep<Tri, int32_t>(8, caller<kDefault, Plus7, Tri, int32_t>(Plus7{}), ref, "spill, default");
    sweep<Tri, int32_t>(8, caller<kMask, Plus7, Tri, int32_t>(Plus7{}), ref, "spill, mask");
    sweep<Tri, int32_t>(8, caller<kUnroll1, Plus7, Tri, int32_t>(Plus7{}), ref, "spill, unroll 1");
    sweep<Tri, int32_t>(8, caller<kUnroll4, Plus7, Tri, int32_t>(Plus7{}), ref, "spill, unroll 4");
    sweep<Tri, int32_t>(8, caller<kLongAlways, Plus7, Tri, int32_t>(Plus7{}), ref, "spill, long path");
}

// An empty call touches nothing, on either path.
TEST(Elementwise, EmptyCall) {
    Guarded<float> a(1, Guard::Before), d(1, Guard::Before);
    // A known value in the destination exposes a driver that runs one partial block without first
    // checking that any element is left.
    d.set(0, 5.0f);
    simd::elementwise(AddF32{}, 0, simd::out(d.data()), simd::in(a.data()), simd::in(a.data()));
    simd::elementwise<kLongAlways>(AddF32{}, 0, simd::out(d.data()), simd::in(a.data()), simd::in(a.data()));
    simd::elementwise<kLane>(AddF32{}, 0, simd::out(d.data()), simd::in(a.data()), simd::in(a.data()));
    EXPECT_EQ(d.get(0), 5.0f);
}

TEST(Elementwise, GroupKeepsPairsTogether) {
    check_pairs_stay_together<float>();
    check_pairs_stay_together<double>();
}

// The lane path serves exactly the partial elements: the tail of a short call, and on the
// long path the head up to the destination's 32-byte boundary as well.
TEST(Elementwise, LanePathServesOnlyPartialBlocks) {
    Guarded<float> a(300), b(300), d(300, Guard::After, 4);
    for (size_t i = 0; i < 300; ++i) a.set(i, float(i)), b.set(i, 0.5f);
    for (size_t n : {size_t(5), size_t(8), size_t(13), size_t(64), size_t(67)}) {
        size_t lanes = 0;
        CountingAddF32 k{{}, &lanes};
        simd::elementwise<kLane>(k, n, simd::out(d.data()), simd::in(a.data()), simd::in(b.data()));
        // A short call has no head, whatever the destination's alignment, so only the remainder
        // counts: 5, 0, 5, 0 and 3 for the five lengths.
        EXPECT_EQ(lanes, n % 8) << n;
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(d.get(i), float(i) + 0.5f);
    }
    for (size_t n : {size_t(5), size_t(100), size_t(300)}) {
        size_t lanes = 0;
        CountingAddF32 k{{}, &lanes};
        // Ends each run at the buffer's last element, so the start address, and with it the
        // expected head, is derived from n.
        float* dst = d.data() + (300 - n);
        simd::elementwise<kLongLane>(k, n, simd::out(dst), simd::in(a.data()), simd::in(b.data()));
        // Negating the address modulo 32 gives the bytes up to the next boundary, 0 if already on
        // it. For an address 4 past a boundary that is 28 bytes, or 7 floats: n = 100 then expects
        // 7 + 93 % 8 = 12 lane elements, while n = 5 is all head and expects 5.
        const size_t head = ((0 - reinterpret_cast<uintptr_t>(dst)) & 31) / 4;
        const size_t h = std::min(head, n);
        EXPECT_EQ(lanes, h + (n - h) % 8) << n;
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(dst[i], float(i) + 0.5f);
    }
}

// Streaming stores: the long path asks for the cache size once the destination passes the
// threshold, streams when it is at least half the cache, and gives the same elements.
TEST(Elementwise, StreamingPath) {
    constexpr simd::Policy kStream{.stream_from = 4096};
    // Lengths that leave a partial block after the streamed ones and lengths that leave none,
    // destinations before, at and after a 32-byte boundary.
    for (size_t n : {size_t(5000), size_t(5003), size_t(5008)}) {
        for (size_t slack : {size_t(0), size_t(4), size_t(12), size_t(16)}) {
            Guarded<float> a(n), b(n), d(n, Guard::After, slack);
            for (size_t i = 0; i < n; ++i) a.set(i, float(i) * 0.25f), b.set(i, -float(i));
            // The destination takes about 20000 bytes, past the 4096 threshold. Half of 1 << 20 is
            // larger, so that round must not stream; half of 8192 is 4096, so the second one does.
            for (int cache : {1 << 20, 8192}) {
                // Starts the query count afresh, so the expectation of exactly one query holds for
                // each round. The cache size has to be scripted after the reset and before the
                // call.
                qrxs_test::core::reset();
                qrxs_test::core::script_cache_size(cache);
                // Both rounds expect the same values, so without clearing, the second could pass
                // on what the first one stored.
                for (size_t i = 0; i < n; ++i) d.set(i, 0.0f);
                simd::elementwise<kStream>(AddF32{}, n, simd::out(d.data()), simd::in(a.data()), simd::in(b.data()));
                EXPECT_EQ(qrxs_test::core::cache_size_queries(), 1);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(d.get(i), float(i) * 0.25f - float(i)) << n << " " << slack << " " << cache << " " << i;
                EXPECT_TRUE(d.slack_intact());
            }
        }
    }
    for (size_t n : {size_t(10000), size_t(10008), size_t(10017)}) {
        for (size_t slack : {size_t(0), size_t(2), size_t(16), size_t(30)}) {
            Guarded<int16_t> a(n), d(n, Guard::After, slack);
            for (size_t i = 0; i < n; ++i) a.set(i, int16_t(i));
            qrxs_test::core::reset();
            qrxs_test::core::script_cache_size(8192);
            simd::elementwise<kStream>(AddsI16{}, n, simd::out(d.data()), simd::in(a.data()), simd::splat(int16_t(7)));
            // The largest sum is 10016 + 7 = 10023, so nothing saturates and each element's value
            // identifies its index.
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(d.get(i), int16_t(std::min<size_t>(i + 7, 32767))) << n << " " << i;
            EXPECT_TRUE(d.slack_intact());
        }
    }
    // Half-register blocks stream 16-byte blocks from a 16-byte boundary.
    constexpr simd::Policy kStreamHalf{.stream_from = 4096, .block_bytes = 16};
    for (size_t n : {size_t(10000), size_t(10004), size_t(10013)}) {
        for (size_t slack : {size_t(0), size_t(2), size_t(8), size_t(14)}) {
            Guarded<int16_t> a(n), b(n), d(n, Guard::After, slack);
            // The multiplier cycles through 3 down to -3, so products of both signs and zero
            // occur. At i = 10002 it is -3, and -30006 >> 4 rounds down to -1876.
            for (size_t i = 0; i < n; ++i) a.set(i, int16_t(i)), b.set(i, int16_t(3 - int(i % 7)));
            qrxs_test::core::reset();
            qrxs_test::core::script_cache_size(8192);
            simd::elementwise<kStreamHalf>(MulShiftI16{}, n, simd::out(d.data()), simd::in(a.data()), simd::in(b.data()));
            EXPECT_EQ(qrxs_test::core::cache_size_queries(), 1);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(d.get(i), int16_t(std::clamp((int(int16_t(i)) * (3 - int(i % 7))) >> 4, -32768, 32767)))
                    << n << " " << slack << " " << i;
            EXPECT_TRUE(d.slack_intact());
        }
    }
    qrxs_test::core::reset();
    Guarded<float> a(1000), b(1000), d(1000);
    simd::elementwise<kStream>(AddF32{}, 1000, simd::out(d.data()), simd::in(a.data()), simd::in(b.data()));
    EXPECT_EQ(qrxs_test::core::cache_size_queries(), 0) << "4000 bytes are below the threshold";
    // The double is reached through free functions, so its state outlives this test; resetting it
    // keeps the script and the count from affecting later ones.
    qrxs_test::core::reset();
}

}  // namespace
