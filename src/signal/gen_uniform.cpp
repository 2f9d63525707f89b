// Uniform noise: the subtract-with-borrow generator combined with a congruential one, scaled
// to [low, high] in double precision.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "signal/gen_noise_store.h"
#include "signal/generators.h"

namespace qrxs {

namespace {

// Init stores this id in the state and uniform_run compares it before drawing, so a state set up
// for one element type is refused for another. The value 0 stands for types without a
// specialization.
template <class T>
constexpr std::int32_t kUniformId = 0;
template <>
constexpr std::int32_t kUniformId<std::uint8_t> = 35;
template <>
constexpr std::int32_t kUniformId<std::int16_t> = 36;
template <>
constexpr std::int32_t kUniformId<float> = 37;
template <>
constexpr std::int32_t kUniformId<double> = 38;

// A signed 32-bit draw times 2^-32 lies in [-0.5, 0.5), so adding mid to draw * step covers the
// range from low up to just below high before conversion to T.
constexpr double kTwoM32 = 0x1p-32;

// The state is built in a local and copied out bytewise, so pState needs room for it but no
// particular alignment.
template <class T>
Status uniform_init(void* pState, T low, T high, std::uint32_t seed) {
    if (pState == nullptr) return ErrNullPtr;
    RandUniformState<T> st{};
    st.id = kUniformId<T>;
    st.seed = seed;
    st.low = low;
    st.high = high;
    if constexpr (sizeof(T) <= 2) {
        // Exact integer sum and difference, then converted.
        st.mid = double(std::int32_t(low) + std::int32_t(high)) * 0.5;
        // For 8u with low 0 and high 255, mid is 127.5 and step 255 * 2^-32: the draw -2^31 gives
        // 0, and 2^31 - 1 gives just under 255.
        st.step = double(std::int32_t(high) - std::int32_t(low)) * kTwoM32;
    } else if constexpr (sizeof(T) == 4) {
        // Sum and difference are rounded to single before widening; forming them in double could
        // change the generated values.
        const float sum = low + high;
        const float diff = high - low;
        st.mid = double(sum) * 0.5;
        st.step = double(diff) * kTwoM32;
    } else {
        st.mid = (low + high) * 0.5;
        st.step = (high - low) * kTwoM32;
    }
    st.words = noise_words(seed);
    std::memcpy(pState, &st, sizeof st);
    return Success;
}

template <class T>
Status uniform_run(T* pDst, int len, void* pState) {
    if (pDst == nullptr || pState == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    RandUniformState<T> st;
    std::memcpy(&st, pState, sizeof st);
    // A mismatch returns before anything is drawn, leaving pDst and the state untouched.
    if (st.id != kUniformId<T>) return ErrIdMismatch;

    // A multiple of 4, so only the last block can leave elements for the scalar loop.
    constexpr std::size_t kBlock = 256;
    alignas(32) std::int32_t u[kBlock];
    const __m256d mid = _mm256_set1_pd(st.mid), step = _mm256_set1_pd(st.step);
    NoiseWords g = st.words;
    const std::size_t total = std::size_t(len);
    for (std::size_t at = 0; at < total; at += kBlock) {
        const std::size_t n = std::min(kBlock, total - at);
        noise::draw_block(g, u, n);
        T* d = pDst + at;
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m256d x = _mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(u + i)));
            noise::store4(d + i, _mm256_fmadd_pd(step, x, mid));
        }
        // The fused form rounds mid + step * u once, as the vector loop does.
        for (; i < n; ++i) d[i] = noise::convert1<T>(std::fma(st.step, double(u[i]), st.mid));
    }
    // Only the generator words go back; id, bounds, mid and step stay as Init wrote them, and the
    // next call continues from these words.
    std::memcpy(static_cast<char*>(pState) + offsetof(RandUniformState<T>, words), &g, sizeof g);
    return Success;
}

}  // namespace

// 56 bytes hold the 8u, 16s and 32f uniform states, as the static_asserts in generators.h check.
Status rand_state_size_56(int* pSize) {
    if (pSize == nullptr) return ErrNullPtr;
    *pSize = 56;
    return Success;
}

// 64 bytes hold the 64f uniform state, whose bounds are doubles.
Status rand_state_size_64(int* pSize) {
    if (pSize == nullptr) return ErrNullPtr;
    *pSize = 64;
    return Success;
}

Status qrxsRandUniformInit_8u(qrxsRandUniformState_8u* pState, qrxs8u low, qrxs8u high, unsigned seed) {
    return uniform_init<std::uint8_t>(pState, low, high, seed);
}
Status qrxsRandUniformInit_16s(qrxsRandUniformState_16s* pState, qrxs16s low, qrxs16s high, unsigned seed) {
    return uniform_init<std::int16_t>(pState, low, high, seed);
}
Status qrxsRandUniformInit_32f(qrxsRandUniformState_32f* pState, qrxs32f low, qrxs32f high, unsigned seed) {
    return uniform_init<float>(pState, low, high, seed);
}
Status qrxsRandUniformInit_64f(qrxsRandUniformState_64f* pState, qrxs64f low, qrxs64f high, unsigned seed) {
    return uniform_init<double>(pState, low, high, seed);
}

Status qrxsRandUniform_8u(qrxs8u* pDst, int len, qrxsRandUniformState_8u* pState) {
    return uniform_run<std::uint8_t>(pDst, len, pState);
}
Status qrxsRandUniform_16s(qrxs16s* pDst, int len, qrxsRandUniformState_16s* pState) {
    return uniform_run<std::int16_t>(pDst, len, pState);
}
Status qrxsRandUniform_32f(qrxs32f* pDst, int len, qrxsRandUniformState_32f* pState) {
    return uniform_run<float>(pDst, len, pState);
}
Status qrxsRandUniform_64f(qrxs64f* pDst, int len, qrxsRandUniformState_64f* pState) {
    return uniform_run<double>(pDst, len, pState);
}

}  // namespace qrxs
