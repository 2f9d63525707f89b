// Power-of-two complex FFT: the FFT spec object, its tables and the mid-order engine.
//
// A spec lives at the first 64-byte boundary of the caller's block: a header, then the
// bit-reversal table, then (at the next 64-byte boundary) the radix-4 twiddle blocks. The header
// of both precisions keeps `id` at byte 0 and `workSize` at byte 20, so code that embeds a spec
// reads them without knowing its precision.
//
// Work layouts of the mid-order engine: complex values in runs of G consecutive values, each run
// stored as its G real parts followed by its G imaginary parts (G = 8 single, 4 double); value p
// has its real part at element 2G*(p/G) + p%G. The single-precision 16-point pass reads runs of
// 4 (quads) and writes runs of 8; the driver fuses it into the 4-point first stage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/common.h"

#pragma GCC visibility push(hidden)

struct qrxsFFTSpec {};  // opaque to callers; the headers below are what the block holds

namespace qrxs {

inline constexpr int kFFTIdC32fc = 4, kFFTIdC32f = 5, kFFTIdR32f = 6;
inline constexpr int kFFTIdC64fc = 7, kFFTIdC64f = 8, kFFTIdR64f = 9;

// Highest order the mid-order engine runs; the large-order engine (fft_large.h) takes the orders above.
inline constexpr int kFFTMidMax32 = 18, kFFTMidMax64 = 17;

// Highest order of each layout and precision: GetSize and Init refuse the orders above, the runs
// refuse a spec whose order word lies outside 0 .. this (a block altered since Init).
template <class T> inline constexpr int kFFTMaxComplexOrder = sizeof(T) == 8 ? 27 : 28;
template <class T> inline constexpr int kFFTMaxRealOrder = sizeof(T) == 8 ? 28 : 29;
inline bool fft_order_in_range(int32_t order, int maxOrder) {
    return uint32_t(order) <= uint32_t(maxOrder);
}

template <class T, int kLevels>
struct FFTSpecHeader {
    int32_t id;         // 0 until Init has succeeded
    int32_t order;
    int32_t fwdScaled;  // forward result multiplied by scale
    int32_t invScaled;  // inverse result multiplied by scale
    int32_t hint;       // stored, never read
    int32_t workSize;   // bytes of work buffer from its first 64-byte boundary; 0 for none
    T scale;
    const int32_t* bitRevTable;
    const T* twiddles;
    const T* realFwdTwiddles;
    const T* realInvTwiddles;
    const T* levelTwiddles[kLevels];
};
using FFTSpec32 = FFTSpecHeader<float, 3>;
using FFTSpec64 = FFTSpecHeader<double, 4>;
static_assert(sizeof(FFTSpec32) == 88 && sizeof(FFTSpec64) == 96);
static_assert(offsetof(FFTSpec32, workSize) == 20 && offsetof(FFTSpec64, workSize) == 20);
static_assert(offsetof(FFTSpec32, bitRevTable) == 32 && offsetof(FFTSpec64, bitRevTable) == 32);

inline std::uintptr_t align64_up(std::uintptr_t a) { return (a + 63) & ~std::uintptr_t(63); }
template <class P>
inline P* align64_up(P* p) {
    return reinterpret_cast<P*>(align64_up(reinterpret_cast<std::uintptr_t>(p)));
}

// The start every Init shares once its order is checked (fft_spec.cpp): checks the caller's block,
// clears the header at its first 64-byte boundary and sets order, hint and the normalisation of
// `flag` (ErrNormFlag for an unknown one); *out receives the header.
template <class T, int kLevels>
Status fft_start_header(qrxs8u* pSpecMem, int order, int flag, int hint, FFTSpecHeader<T, kLevels>** out);

// Quarter-wave sine tables of order 10: sin(2*pi*i/1024), i = 0..256.
extern const float ownsFFTSin1024_32f[257];
extern const double ownsFFTSin1024_64f[257];

// Table builders. Each returns the first 64-byte boundary after what it wrote.
float* ownsFFTSinTable_32f(int order, float* dst);
double* ownsFFTSinTable_64f(int order, double* dst);
int32_t* ownsFFTBitRevTable(int order, int32_t* dst);
float* ownsFFTTwiddles_32f(int order, const float* sinTable, int tableOrder, float* dst);
double* ownsFFTTwiddles_64f(int order, const double* sinTable, int tableOrder, double* dst);
// The twiddle blocks Init lays out for the interleaved double-precision complex transform of
// 2^order points, with the lanes of every block of four in the order 0, 2, 1, 3: a read-only
// table in static storage, built when the library loads, to nearest, by ownsFFTTwiddles_64f from
// the sine table Init takes for that order, so every value is bit for bit the one an Init to
// nearest writes. Returns it for orders kFFTLaneTwMin .. kFFTLaneTwMax (2, 4, 8, 16 and 32 KB)
// when the twiddles `specTwiddles` Init wrote hold its values (those of an Init in a directed
// rounding mode may not, from order 11; a few positions tell), else nullptr.
inline constexpr int kFFTLaneTwMin = 7, kFFTLaneTwMax = 11;
const double* ownsFFTLaneTwiddles_64fc(int order, const double* specTwiddles);
// Its tables of orders 7 to 10, which serve every spec of their order: no check to call.
extern const double* const ownsFFTLaneTwiddlesTo10_64fc[4];
// The same for the interleaved single-precision complex transform of orders kFFTLaneTwMin to
// kFFTLaneTwMax32 (1 to 32 KB), lanes 2, 3 and 4, 5 of every block of eight exchanged (past the
// 16-point level of the even orders, whose blocks of four stay as they are): runs of eight in
// the lane order (0, 1, 4, 5, 2, 3, 6, 7) interleave with two in-lane unpacks. Other orders:
// nullptr.
inline constexpr int kFFTLaneTwMax32 = 12;
const float* ownsFFTLaneTwiddles_32fc(int order, const float* specTwiddles);
// Its tables of orders 7 to 10, which serve every spec of their order: no check to call.
extern const float* const ownsFFTLaneTwiddlesTo10_32fc[4];

// Radix-4 passes in place over `count` groups of 4*span values (span a multiple of 8 single,
// 4 double); every group reads the same twiddle level (6*span values).
void ownsFFTFwdRadix4Pass_32f(float* data, const float* twiddles, int span, int count);
void ownsFFTInvRadix4Pass_32f(float* data, const float* twiddles, int span, int count);
void ownsFFTFwdRadix4Pass_64f(double* data, const double* twiddles, int span, int count);
void ownsFFTInvRadix4Pass_64f(double* data, const double* twiddles, int span, int count);
// 16-point passes over n values: single precision reads quads and writes runs of 8.
void ownsFFTFwdPass16_32f(float* data, const float* twiddles, int n);
void ownsFFTInvPass16_32f(float* data, const float* twiddles, int n);

// Mid-order drivers, 7 <= log2 N <= 18 (single) or 17 (double): unnormalised DFT of N values
// with the tables of that order. `work` holds 8N (single) or 16N (double) bytes.
void ownsFFTFwdMid_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* twiddles,
                        const int32_t* bitRevTable, float* work);
void ownsFFTInvMid_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* twiddles,
                        const int32_t* bitRevTable, float* work);
// The complex transform's interleaved single-precision drivers: as ownsFFT*Mid_32fc, but where
// ownsFFTLaneTwiddles_32fc has a table for N they take it in place of `twiddles` and keep the
// work area's runs of eight in its lane order.
void ownsFFTFwdMidLanes_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* twiddles,
                             const int32_t* bitRevTable, float* work);
void ownsFFTInvMidLanes_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* twiddles,
                             const int32_t* bitRevTable, float* work);
void ownsFFTFwdMid_C_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int N,
                         const float* twiddles, const int32_t* bitRevTable, float* work);
void ownsFFTInvMid_C_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int N,
                         const float* twiddles, const int32_t* bitRevTable, float* work);
void ownsFFTFwdMid_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* twiddles,
                        const int32_t* bitRevTable, double* work);
void ownsFFTInvMid_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* twiddles,
                        const int32_t* bitRevTable, double* work);
// The complex transform's interleaved double-precision drivers: as ownsFFT*Mid_64fc, but where
// ownsFFTLaneTwiddles_64fc has a table for N they take it in place of `twiddles` and keep the
// work area's runs of four in the same lane order, so the last pass interleaves its outputs with
// in-lane unpacks and no lane-crossing permute.
void ownsFFTFwdMidLanes_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* twiddles,
                             const int32_t* bitRevTable, double* work);
void ownsFFTInvMidLanes_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* twiddles,
                             const int32_t* bitRevTable, double* work);
// The unscaled interleaved complex runs of orders 7 to 10 (index order - 7) with the lane-ordered
// tables, for the run functions to jump to once their checks have passed.
using FFTLaneRun_32fc = Status (*)(const qrxs32fc* src, qrxs32fc* dst, const qrxsFFTSpec* spec, qrxs8u* pBuffer);
using FFTLaneRun_64fc = Status (*)(const qrxs64fc* src, qrxs64fc* dst, const qrxsFFTSpec* spec, qrxs8u* pBuffer);
extern const FFTLaneRun_32fc ownsFFTFwdLaneRuns_32fc[4], ownsFFTInvLaneRuns_32fc[4];
extern const FFTLaneRun_64fc ownsFFTFwdLaneRuns_64fc[4], ownsFFTInvLaneRuns_64fc[4];
void ownsFFTFwdMid_C_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                         int N, const double* twiddles, const int32_t* bitRevTable, double* work);
void ownsFFTInvMid_C_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                         int N, const double* twiddles, const int32_t* bitRevTable, double* work);

// Interleaved drivers whose last pass multiplies every output by `scale`, bit for bit what the
// unscaled driver followed by a scaling pass gives (the real FFT's half-length transform).
void ownsFFTFwdMidScaled_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* twiddles,
                              const int32_t* bitRevTable, float* work, float scale);
void ownsFFTInvMidScaled_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* twiddles,
                              const int32_t* bitRevTable, float* work, float scale);
void ownsFFTFwdMidScaled_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* twiddles,
                              const int32_t* bitRevTable, double* work, double scale);
void ownsFFTInvMidScaled_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* twiddles,
                              const int32_t* bitRevTable, double* work, double scale);

}  // namespace qrxs

#pragma GCC visibility pop
