// Internal declarations of the signal generators: the noise states and their draw, the
// Gaussian logarithm, and the kernels of the tone, triangle and slope generators.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/common.h"

namespace qrxs {

// ---- noise states ---------------------------------------------------------------------------

// The congruential step L(x) = 69069 x + 1013904243 (mod 2^32).
constexpr std::uint32_t lcg_step(std::uint32_t x) { return 69069u * x + 1013904243u; }

// The words of the subtract-with-borrow and congruential generator that both noise states
// carry, newest subtract-with-borrow word first.
struct NoiseWords {
    std::uint32_t lcg;
    std::uint32_t swb1, swb2, swb3;
    std::int32_t borrow;
};

// The words that Init sets up from a seed.
constexpr NoiseWords noise_words(std::uint32_t seed) {
    return {1131199209u, seed, lcg_step(seed), lcg_step(lcg_step(seed)), -1};
}

// One draw: advances the words and yields a signed 32-bit integer.
inline std::int32_t noise_draw(NoiseWords& g) {
    const std::uint32_t t = std::uint32_t(g.borrow) + g.swb2 - g.swb3;
    const bool negative = std::int32_t(t) < 0;
    g.borrow = negative ? -1 : 0;
    const std::uint32_t r = negative ? t - 18u : t;
    g.swb3 = g.swb2;
    g.swb2 = g.swb1;
    g.swb1 = r;
    g.lcg = lcg_step(g.lcg);
    return std::int32_t(r + g.lcg);
}

// The uniform state of element type T (bounds stored as T; 32f keeps single bounds).
template <class T>
struct RandUniformState {
    std::int32_t id;
    std::uint32_t seed;
    T low, high;
    double mid, step;
    NoiseWords words;
};
static_assert(sizeof(RandUniformState<std::uint8_t>) <= 56);
static_assert(sizeof(RandUniformState<std::int16_t>) <= 56);
static_assert(sizeof(RandUniformState<float>) <= 56);
static_assert(sizeof(RandUniformState<double>) <= 64);

template <class T>
struct RandGaussState {
    std::int32_t id;
    std::uint32_t seed;
    T mean, stdDev;
    NoiseWords words;
    std::int32_t cacheEmpty;
    double cachedFactor, cachedU, cachedV;
};
static_assert(sizeof(RandGaussState<std::uint8_t>) <= 64);
static_assert(sizeof(RandGaussState<std::int16_t>) <= 64);
static_assert(sizeof(RandGaussState<float>) <= 72);
static_assert(sizeof(RandGaussState<double>) <= 80);

// Natural logarithm of count positive normal doubles; the noise generator passes s in (0, 1).
Status ownsRandGaussLn_64f(const double* pSrc, double* pDst, int count);
extern const double ownsRandGaussLnTable[65][4];

// The size queries that several names share.
Status rand_state_size_56(int* pSize);
Status rand_state_size_64(int* pSize);

// ---- slope kernels: count elements of start + slope * i by running sums ----------------------

void ownsVectorSlope_8u(std::uint8_t* pDst, int count, float start, float slope);
void ownsVectorSlope_16s(std::int16_t* pDst, int count, float start, float slope);
void ownsVectorSlope_16u(std::uint16_t* pDst, int count, float start, float slope);
void ownsVectorSlope_32f(float* pDst, int count, float start, float slope);
void ownsVectorSlope_32s(std::int32_t* pDst, int count, double start, double slope);
void ownsVectorSlope_32u(std::uint32_t* pDst, int count, double start, double slope);
void ownsVectorSlope_64f(double* pDst, int count, double start, double slope);

}  // namespace qrxs
