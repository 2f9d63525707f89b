// Constant products raise no exception flag that their elements do not: finite nonzero
// sources times an infinite constant give infinities (or the clamped 16s bound) and must not
// raise invalid, at every length up to three blocks and at several alignments, so no lane past
// the elements may multiply the constant by a zero. References are plain loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One form over parts: run(src, dst, n) with n elements of `parts` values each, and the
// reference of part k of an element from its source parts.
struct Form {
    const char* name;
    // part_bytes is the size of one real value and parts how many of them form a source element,
    // while dst_bytes covers a whole destination element. For MulC_32fc that is 4, 2 and 8: 8
    // source bytes in, 8 bytes out.
    size_t part_bytes, parts, dst_bytes;
    bool positive;  // sources > 0 only (a -inf product converts to 16s by raising invalid)
    std::function<qrxsStatus(const void*, void*, int)> run;
    std::function<void(const void* src, size_t i, void* want)> ref;
};

// The type decides how many bytes are written, so the 16s references name int16_t explicitly.
// Deduced from the int literals, T would be int and 4 bytes would land in a 2-byte buffer. memcpy
// also keeps the write valid at any alignment.
template <class T>
void put(void* p, T v) { std::memcpy(p, &v, sizeof(T)); }
// The index counts values of T, not elements: the parts of complex element i sit at 2 * i and 2 *
// i + 1.
template <class T>
T at(const void* p, size_t i) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + i * sizeof(T), sizeof(T));
    return v;
}

const std::vector<Form>& forms() {
    static const std::vector<Form> f = {
        {"MulC_32f", 4, 1, 4, false, [](const void* s, void* d, int n) { return qrxsMulC_32f(static_cast<const float*>(s), kInfF, static_cast<float*>(d), n); },
         [](const void* s, size_t i, void* w) { put(w, kInfF * at<float>(s, i)); }},
        {"MulC_64f", 8, 1, 8, false, [](const void* s, void* d, int n) { return qrxsMulC_64f(static_cast<const double*>(s), kInf, static_cast<double*>(d), n); },
         [](const void* s, size_t i, void* w) { put(w, kInf * at<double>(s, i)); }},
        {"MulC_32fc", 4, 2, 8, false,
         [](const void* s, void* d, int n) {
             return qrxsMulC_32fc(static_cast<const qrxs32fc*>(s), qrxs32fc{kInfF, 0.0f}, static_cast<qrxs32fc*>(d), n);
         },
         [](const void* s, size_t i, void* w) {
             const float a = at<float>(s, 2 * i), b = at<float>(s, 2 * i + 1);
             // With finite nonzero parts each zero product only adds a signed zero to an infinity,
             // so no NaN arises: a = 2, b = -1 gives {+inf, -inf}.
             const float r[2] = {std::fma(a, kInfF, -(b * 0.0f)), std::fma(b, kInfF, a * 0.0f)};
             std::memcpy(w, r, sizeof r);
         }},
        {"MulC_64fc", 8, 2, 16, false,
         [](const void* s, void* d, int n) {
             return qrxsMulC_64fc(static_cast<const qrxs64fc*>(s), qrxs64fc{kInf, 0.0}, static_cast<qrxs64fc*>(d), n);
         },
         [](const void* s, size_t i, void* w) {
             const double a = at<double>(s, 2 * i), b = at<double>(s, 2 * i + 1);
             // The imaginary part fuses a * 0.0 here rather than b * kInf as in the 32fc
             // reference; for these sources both orders give the same infinity.
             const double r[2] = {std::fma(a, kInf, -(b * 0.0)), std::fma(a, 0.0, b * kInf)};
             std::memcpy(w, r, sizeof r);
         }},
        {"MulC_Low_32f16s", 4, 1, 2, true,
         [](const void* s, void* d, int n) { return qrxsMulC_Low_32f16s(static_cast<const float*>(s), kInfF, static_cast<qrxs16s*>(d), n); },
         [](const void* s, size_t i, void* w) { put<int16_t>(w, at<float>(s, i) > 0 ? 32767 : -32768); }},
        {"MulC_32f16s_Sfs", 4, 1, 2, false,
         [](const void* s, void* d, int n) { return qrxsMulC_32f16s_Sfs(static_cast<const float*>(s), kInfF, static_cast<qrxs16s*>(d), n, 2); },
         [](const void* s, size_t i, void* w) { put<int16_t>(w, at<float>(s, i) > 0 ? 32767 : -32768); }},
    };
    return f;
}

TEST(MulFloatFlags, InfiniteConstantRaisesNoInvalid) {
    std::mt19937 rng(11);
    // The range keeps zero out of the sources, since zero times infinity is itself an invalid
    // operation and would set the flag legitimately.
    std::uniform_real_distribution<double> mag(0.5, 4.0);
    for (const Form& f : forms()) {
        SCOPED_TRACE(f.name);
        const size_t elem = f.part_bytes * f.parts;
        // The bound counts elements: 32 bytes hold 8 floats, so 4-byte parts run n to 27, and
        // 8-byte parts to 15. The extra 3 leave partial tails after the third block.
        for (size_t n = 1; n <= 3 * 32 / f.part_bytes + 3; ++n) {
            for (size_t off : {size_t(0), f.part_bytes, 3 * f.part_bytes}) {
                for (Guard g : {Guard::After, Guard::Before}) {
                    qrxs_test::GuardedBytes src(n * elem, g, off), dst(n * f.dst_bytes, g, off);
                    for (size_t k = 0; k < n * f.parts; ++k) {
                        const double v = (rng() & 1) || f.positive ? mag(rng) : -mag(rng);
                        if (f.part_bytes == 4) put(src.data() + 4 * k, float(v));
                        else put(src.data() + 8 * k, v);
                    }
                    SCOPED_TRACE(testing::Message() << "n " << n << " offset " << off << " guard " << int(g));
                    const uint32_t saved = qrxs_test::get_mxcsr();
                    // The low six MXCSR bits are sticky exception flags, so they are cleared
                    // first; otherwise one left by earlier arithmetic would be blamed on the call.
                    qrxs_test::set_mxcsr(saved & ~0x3Fu);
                    const qrxsStatus st = f.run(src.data(), dst.data(), int(n));
                    // Flags are read before the references run, as those do floating-point work
                    // too, and the saved state is restored before any ASSERT can leave the test.
                    const uint32_t flags = qrxs_test::get_mxcsr() & 0x3Fu;
                    qrxs_test::set_mxcsr(saved);
                    ASSERT_EQ(st, qrxsSuccess);
                    EXPECT_EQ(flags & 0x01u, 0u) << "invalid raised";
                    std::vector<unsigned char> want(f.dst_bytes);
                    for (size_t i = 0; i < n; ++i) {
                        f.ref(src.data(), i, want.data());
                        // The comparison is bitwise, so the sign of each infinity must match as
                        // well.
                        ASSERT_EQ(std::memcmp(dst.data() + i * f.dst_bytes, want.data(), f.dst_bytes), 0) << "element " << i;
                    }
                    ASSERT_TRUE(src.slack_intact() && dst.slack_intact());
                    // A failed flag check does not stop the test by itself, so the elements are
                    // still compared; this then ends the run at the first bad combination.
                    if (HasFailure()) return;
                }
            }
        }
    }
}

}  // namespace
