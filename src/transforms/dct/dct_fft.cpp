// DCT of a power-of-two length from 16 through one real FFT of the same length: the samples are
// reordered (even ones in order, odd ones reversed), transformed to a Perm spectrum, and each bin
// is rotated into its two outputs. The orthonormal scales live in the rotation table, so no
// scaling pass follows; the inverse runs the same steps backwards.
#include <cmath>

#include "elementary/scalar_math.h"
#include "transforms/dct/dct.h"

namespace qrxs {

// Setup writes the rotation table at region with the real-FFT spec right behind it, and records
// both as byte offsets from the header; run turns those offsets back into pointers, so it needs a
// header that setup completed. Scratch w holds N values followed by the FFT's own work area. The
// rotations go between w and the caller's arrays, which lets src and dst be the same array.
template <class T>
Status dct_fft_setup(DCTSpecHeader<T>* h, bool fwd, qrxs8u* region, qrxs8u* pSpecBuffer) {
    const int64_t N = h->len;
    const int order = dct_log2(N);
    int S = 0, SB = 0, B = 0;
    Status st = DCTOps<T>::getR(order, &S, &SB, &B);
    if (st != Success) return st;
    auto* base = reinterpret_cast<qrxs8u*>(h);
    h->rotOff = uint32_t(region - base);
    // The 64 bytes of alignment slack that dct_get_size adds are not counted here; dct_run only
    // tests this value against zero.
    h->workSize = int(B + int64_t(sizeof(T)) * N);
    T* t = reinterpret_cast<T*>(region);
    const double r = ownsScalarSqrt_64f(double(N));
    // The forward and inverse g multiply to 1/N, and so does t[0] with itself, so the two
    // rotations undo each other up to the 1/N that an unscaled inverse FFT needs. For N = 16 the
    // forward g is 0.35355, the inverse g 0.17678 and t[0] 0.25.
    const double g = fwd ? ownsScalarSqrt_64f(2.0) / r : ownsScalarSqrt_64f(2.0) * 0.5 / r;
    const double theta = 3.141592653589793 / double(2 * N);
    t[0] = T(1.0 / r);
    t[1] = T(0);
    for (int64_t k = 1; k < N / 2; ++k) {
        const double a = double(k) * theta;
        t[2 * k] = T(-(ownsScalarCos_64f(a) * g));
        t[2 * k + 1] = T(ownsScalarSin_64f(a) * g);
    }
    qrxsFFTSpec* inner = nullptr;
    st = DCTOps<T>::initR(&inner, order, region + sizeof(T) * N, pSpecBuffer);
    if (st != Success) return st;
    h->fftOff = uint32_t(reinterpret_cast<qrxs8u*>(inner) - base);
    return Success;
}

namespace {

// Double-precision rotations, the same formulas as the single-precision kernels.
void fwd_rotate(const double* P, double* dst, const double* t, int64_t N) {
    dst[0] = P[0] * t[0];
    // Bin N/2 is real and its angle is pi/4, where g*cos equals 1/sqrt(N), the factor of bin 0;
    // one table entry therefore serves both.
    dst[N / 2] = P[1] * t[0];
    dst[1] = std::fma(t[3], P[3], -(P[2] * t[2]));
    // The product with t[2] is the fused one here, unlike in the loop, so moving bin 1 into the
    // loop would change its rounding.
    dst[N - 1] = std::fma(t[2], P[3], P[2] * t[3]);
    for (int64_t k = 2; k < N / 2; ++k) {
        const double a = P[2 * k], b = P[2 * k + 1], c = t[2 * k], s = t[2 * k + 1];
        dst[k] = std::fma(s, b, -(a * c));
        dst[N - k] = std::fma(s, a, b * c);
    }
}
void inv_rotate(const double* y, double* w, const double* t, int64_t N) {
    w[0] = y[0] * t[0];
    w[1] = t[0] * y[N / 2];
    w[2] = std::fma(t[3], y[N - 1], -(y[1] * t[2]));
    w[3] = std::fma(t[2], y[N - 1], y[1] * t[3]);
    for (int64_t k = 2; k < N / 2; ++k) {
        const double a = y[k], b = y[N - k], c = t[2 * k], s = t[2 * k + 1];
        w[2 * k] = std::fma(s, b, -(a * c));
        w[2 * k + 1] = std::fma(s, a, b * c);
    }
}
void fwd_rotate(const float* P, float* dst, const float* t, int64_t N) { ownsDCTFwdPostRotate_32f(P, dst, t, int(N)); }
void inv_rotate(const float* y, float* w, const float* t, int64_t N) { ownsDCTInvPreRotate_32f(y, w, t, int(N)); }

}  // namespace

template <class T>
Status dct_fft_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* w) {
    const int64_t N = h->len, half = N / 2;
    const T* t = h->template at<T>(h->rotOff);
    const auto* inner = h->template at<qrxsFFTSpec>(h->fftOff);
    // N is a power of two of at least 16, so N values fill whole 64-byte blocks and fftBuf keeps
    // the alignment of w.
    auto* fftBuf = reinterpret_cast<qrxs8u*>(w + N);
    if (fwd) {
        for (int64_t m = 0; m < half; ++m) {
            // For N = 16, w[0] to w[7] take samples 0, 2 .. 14, and w[15] down to w[8] take
            // samples 1, 3 .. 15.
            w[m] = src[2 * m];
            w[N - 1 - m] = src[2 * m + 1];
        }
        const Status st = DCTOps<T>::fwdR(w, w, inner, fftBuf);
        if (st != Success) return st;
        fwd_rotate(w, dst, t, N);
    } else {
        inv_rotate(src, w, t, N);
        const Status st = DCTOps<T>::invR(w, w, inner, fftBuf);
        // dst has not been written yet, so a failed FFT leaves it as it was.
        if (st != Success) return st;
        for (int64_t m = 0; m < half; ++m) {
            dst[2 * m] = w[m];
            dst[2 * m + 1] = w[N - 1 - m];
        }
    }
    return Success;
}

template Status dct_fft_setup<float>(DCTSpecHeader<float>*, bool, qrxs8u*, qrxs8u*);
template Status dct_fft_setup<double>(DCTSpecHeader<double>*, bool, qrxs8u*, qrxs8u*);
template Status dct_fft_run<float>(const DCTSpecHeader<float>*, bool, const float*, float*, float*);
template Status dct_fft_run<double>(const DCTSpecHeader<double>*, bool, const double*, double*, double*);

}  // namespace qrxs
