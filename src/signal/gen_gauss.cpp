// Gaussian noise: pairs of uniform draws turned into pairs of normal deviates by the polar
// method, with a table-driven logarithm of its own; the second value of a pair waits in the
// state when a call needs only one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "signal/gen_noise_store.h"
#include "signal/generators.h"

namespace qrxs {

namespace {

template <class T>
constexpr std::int32_t kGaussId = 0;
template <>
constexpr std::int32_t kGaussId<std::uint8_t> = 39;
template <>
constexpr std::int32_t kGaussId<std::int16_t> = 40;
template <>
constexpr std::int32_t kGaussId<float> = 41;
template <>
constexpr std::int32_t kGaussId<double> = 42;

// ln 2 in two parts; the table's last row holds the same two.
constexpr double kLn2Hi = 0.69314718055989;
constexpr double kLn2Lo = 5.49792301870837e-14;

// ln x for a positive normal x = mf * 2^e, mf in [1, 2): mf = mh + ml with mh the leading
// 31 fraction bits, r ~ 1 / mf from the table row of the leading six bits (rounded), so that
// ln x = e ln 2 - ln r + ln(1 + z) with z = mf r - 1 small; dl = mh r - 1 is exact.
inline double gauss_ln(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int e = int((bits >> 52) & 0x7ff) - 1023;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const unsigned F = unsigned(fraction >> 41);
    const unsigned j = (F + 16) >> 5;
    const double mf = std::bit_cast<double>(fraction | 0x3ff0000000000000ull);
    const double mh = std::bit_cast<double>((fraction | 0x3ff0000000000000ull) & ~((std::uint64_t(1) << 21) - 1));
    const double ml = mf - mh;
    const double* row = ownsRandGaussLnTable[j];
    const double r = row[0], h = row[2], l = row[3];
    const double dl = mh * r - 1.0;
    const double t = ml * r;
    const double z = t + dl;
    const double A = h + double(e) * kLn2Hi;
    const double B = l + double(e) * kLn2Lo;
    double S, C;
    if (A == 0.0) {
        S = (A + dl) + t;
        C = 0.0;
    } else {
        S = A + dl;
        C = t;
    }
    const double w = z * z;
    const double odd = ((0.142870907231137 * w + 0.199999999499556) * w + 0.333333333333338) * z;
    const double even = (-0.166680014614922 * w - 0.24999999959276) * w - 0.500000000000003;
    const double P = w * (odd + even);
    return ((P + B) + C) + S;
}

// One accepted pair: the factor f and the uniforms u, v in [-1, 1) with 0 < u^2 + v^2 < 1.
struct Pair {
    double f, u, v;
};

inline Pair gauss_pair(NoiseWords& g) {
    for (;;) {
        const double u = double(noise_draw(g)) * 0x1p-31;
        const double v = double(noise_draw(g)) * 0x1p-31;
        const double s = std::fma(u, u, v * v);
        if (s < 1.0 && s != 0.0) return {std::sqrt((gauss_ln(s) * -2.0) / s), u, v};
    }
}

template <class T>
inline T gauss_store(double y) {
    if constexpr (sizeof(T) >= 4) {
        return noise::convert1<T>(y);
    } else {
        constexpr int lo = std::is_signed_v<T> ? -32768 : 0;
        constexpr int hi = std::is_signed_v<T> ? 32767 : 255;
        return T(std::clamp(_mm_cvtsd_si32(_mm_set_sd(y)), lo, hi));
    }
}

template <class T>
Status gauss_init(void* pState, T mean, T stdDev, std::uint32_t seed) {
    if (pState == nullptr) return ErrNullPtr;
    RandGaussState<T> st{};
    st.id = kGaussId<T>;
    st.seed = seed;
    st.mean = mean;
    st.stdDev = stdDev;
    st.words = noise_words(seed);
    st.cacheEmpty = 1;
    std::memcpy(pState, &st, sizeof st);
    return Success;
}

template <class T>
Status gauss_run(T* pDst, int len, void* pState) {
    if (pDst == nullptr || pState == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    RandGaussState<T> st;
    std::memcpy(&st, pState, sizeof st);
    if (st.id != kGaussId<T>) return ErrIdMismatch;

    const double m = double(st.mean), d = double(st.stdDev);
    NoiseWords g = st.words;
    Pair p{st.cachedFactor, st.cachedU, st.cachedV};
    const std::size_t n = std::size_t(len);
    std::size_t i = 0;
    if (st.cacheEmpty == 0) {
        pDst[i++] = gauss_store<T>(std::fma(p.f, p.u * d, m));
        st.cacheEmpty = 1;
    }
    for (; i + 2 <= n; i += 2) {
        p = gauss_pair(g);
        pDst[i] = gauss_store<T>(std::fma(p.f, p.v * d, m));
        pDst[i + 1] = gauss_store<T>(std::fma(p.f, p.u * d, m));
    }
    if (i < n) {
        p = gauss_pair(g);
        pDst[i] = gauss_store<T>(std::fma(p.f, p.v * d, m));
        st.cacheEmpty = 0;
    }
    st.words = g;
    st.cachedFactor = p.f;
    st.cachedU = p.u;
    st.cachedV = p.v;
    constexpr std::size_t from = offsetof(RandGaussState<T>, words);
    std::memcpy(static_cast<char*>(pState) + from, reinterpret_cast<const char*>(&st) + from,
                sizeof st - from);
    return Success;
}

Status gauss_size(int* pSize, int size) {
    if (pSize == nullptr) return ErrNullPtr;
    *pSize = size;
    return Success;
}

}  // namespace

Status ownsRandGaussLn_64f(const double* pSrc, double* pDst, int count) {
    for (int i = 0; i < count; ++i) pDst[i] = gauss_ln(pSrc[i]);
    return Success;
}

Status qrxsRandGaussGetSize_32f(int* pSize) { return gauss_size(pSize, 72); }
Status qrxsRandGaussGetSize_64f(int* pSize) { return gauss_size(pSize, 80); }

Status qrxsRandGaussInit_8u(qrxsRandGaussState_8u* pState, qrxs8u mean, qrxs8u stdDev, unsigned seed) {
    return gauss_init<std::uint8_t>(pState, mean, stdDev, seed);
}
Status qrxsRandGaussInit_16s(qrxsRandGaussState_16s* pState, qrxs16s mean, qrxs16s stdDev, unsigned seed) {
    return gauss_init<std::int16_t>(pState, mean, stdDev, seed);
}
Status qrxsRandGaussInit_32f(qrxsRandGaussState_32f* pState, qrxs32f mean, qrxs32f stdDev, unsigned seed) {
    return gauss_init<float>(pState, mean, stdDev, seed);
}
Status qrxsRandGaussInit_64f(qrxsRandGaussState_64f* pState, qrxs64f mean, qrxs64f stdDev, unsigned seed) {
    return gauss_init<double>(pState, mean, stdDev, seed);
}

Status qrxsRandGauss_8u(qrxs8u* pDst, int len, qrxsRandGaussState_8u* pState) {
    return gauss_run<std::uint8_t>(pDst, len, pState);
}
Status qrxsRandGauss_16s(qrxs16s* pDst, int len, qrxsRandGaussState_16s* pState) {
    return gauss_run<std::int16_t>(pDst, len, pState);
}
Status qrxsRandGauss_32f(qrxs32f* pDst, int len, qrxsRandGaussState_32f* pState) {
    return gauss_run<float>(pDst, len, pState);
}
Status qrxsRandGauss_64f(qrxs64f* pDst, int len, qrxsRandGaussState_64f* pState) {
    return gauss_run<double>(pDst, len, pState);
}

}  // namespace qrxs
