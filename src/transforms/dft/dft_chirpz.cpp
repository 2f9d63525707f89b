// Chirp-z plan: a DFT of a long unfactorable length n as a circular convolution of length M.
//
// With jk = (j² + k² - (k-j)²)/2, X[k] = w[k]·Σ_j (w[j]x[j])·conj(w[k-j]) where w[k] = e^(-iπk²/n).
// The convolution runs through an inner interleaved DFT spec of a 5-smooth length M >= 2n - 1;
// the filter spectrum H = DFT_M(h)/M is computed once at Init. The inverse is the forward result
// with bins 1 .. n-1 reversed. Real data of odd n enter as points with no imaginary part and
// leave as the Perm half spectrum; the real inverse runs the forward machinery on the conjugated
// full spectrum and keeps the real part. Nothing here scales: the run functions apply the DFT
// spec's scale.
#include <cmath>

#include "transforms/dft/dft.h"

namespace qrxs {

namespace {

// Inner lengths 2^a·{1, 9/8, 5/4, 3/2, 25/16} from 128 to 8192.
constexpr int32_t ownsDFTChirpLenTab[31] = {
    128,  144,  160,  192,  200,  256,  288,  320,  384,  400,  512,  576,  640,  768,  800, 1024,
    1152, 1280, 1536, 1600, 2048, 2304, 2560, 3072, 3200, 4096, 4608, 5120, 6144, 6400, 8192};

// Rounds a byte count up to the next multiple of 64: 0 stays 0, 1 gives 64 and 65 gives 128.
// chirp_sizes uses it to match the align_up steps of chirp_init.
inline int64_t ceil64(int64_t x) { return (x + 63) & ~int64_t(63); }

// Maps a precision to its complex type and its interleaved DFT and vector calls, so that the
// chirp-z templates below are written once for float and double.
template <class T>
struct Cplx;
template <>
struct Cplx<float> {
    using C = qrxs32fc;
    // init and size must keep passing the same flag and hint: chirp_sizes reserves memory from
    // what size reports, and chirp_init then lets init fill it.
    static Status init(int len, qrxs8u* spec, qrxs8u* buf) {
        return qrxs::qrxsDFTInit_C_32fc(len, 8, qrxsAlgHintNone, spec, buf);
    }
    static Status size(int len, int* s, int* b, int* w) {
        return qrxs::qrxsDFTGetSize_C_32fc(len, 8, qrxsAlgHintNone, s, b, w);
    }
    static Status fwd(const C* s, C* d, const qrxs8u* spec, qrxs8u* buf) { return qrxs::qrxsDFTFwd_CToC_32fc(s, d, spec, buf); }
    static Status inv(const C* s, C* d, const qrxs8u* spec, qrxs8u* buf) { return qrxs::qrxsDFTInv_CToC_32fc(s, d, spec, buf); }
    static void mul(const C* a, const C* b, C* d, int n) { qrxs::qrxsMul_32fc(a, b, d, n); }
    static void mul_i(const C* a, C* d, int n) { qrxs::qrxsMul_32fc_I(a, d, n); }
    static void conj(const C* a, C* d, int n) { qrxs::qrxsConj_32fc(a, d, n); }
    // Counts real values, not complex points, so a caller scaling M points passes 2·M.
    static void mulc_i(float v, float* d, int n) { qrxs::qrxsMulC_32f_I(v, d, n); }
    static float* twiddles(int T, uint8_t* buf) { return ownsDFTTwiddles_32f(T, buf); }
    static float inv_len(int M) { return 1.0f / float(M); }
};
template <>
struct Cplx<double> {
    using C = qrxs64fc;
    static Status init(int len, qrxs8u* spec, qrxs8u* buf) {
        return qrxs::qrxsDFTInit_C_64fc(len, 8, qrxsAlgHintNone, spec, buf);
    }
    static Status size(int len, int* s, int* b, int* w) {
        return qrxs::qrxsDFTGetSize_C_64fc(len, 8, qrxsAlgHintNone, s, b, w);
    }
    static Status fwd(const C* s, C* d, const qrxs8u* spec, qrxs8u* buf) { return qrxs::qrxsDFTFwd_CToC_64fc(s, d, spec, buf); }
    static Status inv(const C* s, C* d, const qrxs8u* spec, qrxs8u* buf) { return qrxs::qrxsDFTInv_CToC_64fc(s, d, spec, buf); }
    static void mul(const C* a, const C* b, C* d, int n) { qrxs::qrxsMul_64fc(a, b, d, n); }
    static void mul_i(const C* a, C* d, int n) { qrxs::qrxsMul_64fc_I(a, d, n); }
    static void conj(const C* a, C* d, int n) { qrxs::qrxsConj_64fc(a, d, n); }
    static void mulc_i(double v, double* d, int n) { qrxs::qrxsMulC_64f_I(v, d, n); }
    static double* twiddles(int T, uint8_t* buf) { return ownsDFTTwiddles_64f(T, buf); }
    static double inv_len(int M) { return 1.0 / double(M); }
};

template <class C>
inline void zero(C* p, int64_t n) {
    for (int64_t i = 0; i < n; ++i) p[i] = C{0, 0};
}

// Mirrors the memory layout of chirp_init: chirp (n points), filter (M points) and inner spec,
// each rounded to 64. A change to one must be made in the other. If the inner size query fails,
// its status is returned before S, B or W is touched.
template <class T>
Status chirp_sizes(int n, int T_, int64_t* S, int64_t* B, int64_t* W) {
    const int64_t c = 2 * sizeof(T);
    const int M = ownsDFTChirpLen(n);
    int si = 0, bi = 0, wi = 0;
    if (Status st = Cplx<T>::size(M, &si, &bi, &wi); st != Success) return st;
    // One run's need: M complex points for y, then the inner transform's own work bytes, plus 64
    // spare bytes.
    const int64_t w = ceil64(wi) + c * M + 64;
    *S += ceil64(c * n) + ceil64(c * M) + ceil64(si);
    // Init holds the 2n-point table (c·2n bytes), then the inner Init's scratch (bi) and the
    // inner work buffer of the filter transform (wi): ceil64(2n) + bi + w covers both, as w
    // exceeds wi by c·M >= c·2n.
    *B += (n == T_ ? ceil64(2 * int64_t(n)) : 0) + ceil64(bi) + ceil64(w);
    *W = ceil64(wi) + ceil64(w);
    return Success;
}

// Lays out chirp, filter and inner spec from mem on, then fills them in dependency order: the
// filter is made from the chirp, and its transform needs the finished inner spec. An inner failure
// is returned at once, with the filter and workSize unfinished.
template <class T>
Status chirp_init(DFTSpecHeader<T>* spec, int n, const T* twiddles, int T_, void* mem, void* specBuffer) {
    using K = Cplx<T>;
    using C = typename K::C;
    const int M = ownsDFTChirpLen(n);
    spec->chirpLen = M;
    auto* base = reinterpret_cast<uint8_t*>(spec);
    uint8_t* at = align_up(static_cast<uint8_t*>(mem), 64);
    C* chirp = reinterpret_cast<C*>(at);
    at = align_up(at + int64_t(sizeof(C)) * n, 64);
    C* filter = reinterpret_cast<C*>(at);
    at = align_up(at + int64_t(sizeof(C)) * M, 64);
    qrxs8u* inner = at;
    // The three positions are kept as 32-bit byte offsets from the spec, which dft_at resolves in
    // the runs. So mem must lie above the spec and within 4 GiB of it.
    spec->chirp = uint32_t(reinterpret_cast<uint8_t*>(chirp) - base);
    spec->chirpFilter = uint32_t(reinterpret_cast<uint8_t*>(filter) - base);
    spec->chirpSpec = uint32_t(inner - base);

    const T* table = twiddles;
    uint8_t* scratch = static_cast<uint8_t*>(specBuffer);
    // The chirp angle πk²/n equals 2πk²/(2n), so a 2n-point table is needed. A table of only n
    // points is replaced by one built in specBuffer, and scratch moves past it so that the inner
    // Init does not overwrite it. In the other case the caller's table must already have 2n
    // points.
    if (T_ == n) {
        table = align_up(reinterpret_cast<T*>(scratch), 64);
        scratch = reinterpret_cast<uint8_t*>(K::twiddles(2 * n, scratch));
    }
    // w[k] = entry k² mod 2n, the index followed incrementally.
    const int64_t two_n = 2 * int64_t(n);
    int64_t idx = 0;
    for (int64_t k = 0; k < n; ++k) {
        chirp[k] = C{table[2 * idx], table[2 * idx + 1]};
        // (k+1)² = k² + 2k + 1, so squares are never formed and the index stays small. With n = 5
        // the entries are 0, 1, 4, 9 and then 9 + 7 = 16, reduced by 10 to 6. Both idx and 2k+1
        // are below 2n, so one subtraction is enough.
        idx += 2 * k + 1;
        while (idx >= two_n) idx -= two_n;
    }
    // Lags 0 .. n-1 of the convolution kernel conj(w).
    K::conj(chirp, filter, n);
    zero(filter + n, M - n);
    // Negative lags wrap around: k² is even in k, so lag -j has the value of lag j and sits at
    // M-j. For n = 5 and M = 128, lags -4 .. -1 fill 124 .. 127. M >= 2n - 1 keeps them clear of
    // the positive lags.
    for (int j = 1; j < n; ++j) filter[M - j] = filter[j];
    if (Status st = K::init(M, inner, scratch); st != Success) return st;
    // The inner Init is done with scratch by now, so it serves as the work buffer of this
    // transform.
    if (Status st = K::fwd(filter, filter, inner, scratch); st != Success) return st;
    // Putting 1/M into the filter once spares each convolve a scaling pass after its forward and
    // inverse pair.
    K::mulc_i(K::inv_len(M), reinterpret_cast<T*>(filter), 2 * M);
    const auto* innerHead = dft_spec_at<const DFTSpecHeader<T>>(inner);
    spec->workSize = innerHead->workSize + int32_t(sizeof(C)) * M + 64;
    return Success;
}

// y = conv(y) in place: forward inner DFT, filter, inverse inner DFT.
template <class T>
Status convolve(const DFTSpecHeader<T>* spec, typename Cplx<T>::C* y, uint8_t* W) {
    using K = Cplx<T>;
    using C = typename K::C;
    const auto* inner = dft_at<const qrxs8u>(spec, spec->chirpSpec);
    const C* filter = dft_at<const C>(spec, spec->chirpFilter);
    if (Status st = K::fwd(y, y, inner, W); st != Success) return st;
    K::mul_i(filter, y, spec->chirpLen);
    return K::inv(y, y, inner, W);
}

// Swaps bin k with bin n-k and leaves bin 0 alone: for n = 5 it swaps 1 with 4 and 2 with 3. For
// even n the middle bin stays too. It also serves the separate real and imaginary arrays of the
// split run.
template <class C>
inline void reverse_bins(C* d, int n) {
    for (int k = 1; k < n - k; ++k) {
        const C t = d[k];
        d[k] = d[n - k];
        d[n - k] = t;
    }
}

// n must be the length given to chirp_init, as the stored chirp has just n entries. The source is
// fully read into y before dst is written, which is what allows src to equal dst.
template <class T>
Status chirp_run(const DFTSpecHeader<T>* spec, const typename Cplx<T>::C* src, typename Cplx<T>::C* dst,
                 int n, int dir, uint8_t* buffer) {
    using K = Cplx<T>;
    using C = typename K::C;
    const int M = spec->chirpLen;
    const C* w = dft_at<const C>(spec, spec->chirp);
    C* y = reinterpret_cast<C*>(buffer);
    // Each length from ownsDFTChirpLen is a multiple of 8, so W keeps the 64-byte alignment of
    // buffer.
    uint8_t* W = buffer + int64_t(sizeof(C)) * M;
    K::mul(w, src, y, n);
    // The tail must be cleared on every run: y still holds old work data there, and the circular
    // wrap would mix it into bins 0 .. n-1.
    zero(y + n, M - n);
    if (Status st = convolve(spec, y, W); st != Success) return st;
    K::mul(w, y, dst, n);
    // The inverse sum at index j is the forward sum at -j mod n, so only the order of the bins
    // differs.
    if (dir < 0 && n >= 3) reverse_bins(dst, n);
    return Success;
}

template <class T>
Status chirp_run_split(const DFTSpecHeader<T>* spec, const T* sr, const T* si, T* dr, T* di, int dir,
                       uint8_t* buffer) {
    using K = Cplx<T>;
    using C = typename K::C;
    const int n = spec->len, M = spec->chirpLen;
    const C* w = dft_at<const C>(spec, spec->chirp);
    C* y = reinterpret_cast<C*>(buffer);
    uint8_t* W = buffer + int64_t(sizeof(C)) * M;
    for (int k = 0; k < n; ++k) {
        const T xr = sr[k], xi = si[k];
        // Complex product w·x in which one product is rounded and the other is fused into the sum.
        // Exchanging the operands can change the last bits.
        y[k] = C{std::fma(w[k].re, xr, -(xi * w[k].im)), std::fma(w[k].im, xr, xi * w[k].re)};
    }
    zero(y + n, M - n);
    if (Status st = convolve(spec, y, W); st != Success) return st;
    for (int k = 0; k < n; ++k) {
        const C v = y[k];
        dr[k] = std::fma(w[k].re, v.re, -(v.im * w[k].im));
        di[k] = std::fma(w[k].im, v.re, v.im * w[k].re);
    }
    if (dir < 0 && n >= 3) {
        reverse_bins(dr, n);
        reverse_bins(di, n);
    }
    return Success;
}

// Real forward of odd n: the chirp applied to real points, the convolution, the chirp again,
// then the half spectrum in Perm order.
template <class T>
Status chirp_real_fwd(const DFTSpecHeader<T>* spec, const T* src, T* dst, uint8_t* buffer) {
    using K = Cplx<T>;
    using C = typename K::C;
    const int n = spec->len, M = spec->chirpLen;
    const C* w = dft_at<const C>(spec, spec->chirp);
    C* y = reinterpret_cast<C*>(buffer);
    uint8_t* W = buffer + int64_t(sizeof(C)) * M;
    for (int k = 0; k < n; ++k) y[k] = C{src[k] * w[k].re, src[k] * w[k].im};
    zero(y + n, M - n);
    if (Status st = convolve(spec, y, W); st != Success) return st;
    K::mul_i(w, y, n);
    dst[0] = y[0].re;
    // For n = 5 this fills dst[1..4] with R1, I1, R2, I2. The remaining bins are conjugates and
    // are dropped. Only an odd n fills all n values.
    for (int k = 1; 2 * k <= n - 1; ++k) {
        dst[2 * k - 1] = y[k].re;
        dst[2 * k] = y[k].im;
    }
    return Success;
}

// Real inverse of odd n: x[j] = Re(sum_k conj(X[k]) e^(-2 pi i jk/n)) over the full
// conjugate-symmetric spectrum, so the forward chirp-z machinery serves unchanged.
template <class T>
Status chirp_real_inv(const DFTSpecHeader<T>* spec, const T* src, T* dst, uint8_t* buffer) {
    using K = Cplx<T>;
    using C = typename K::C;
    const int n = spec->len, M = spec->chirpLen, h = (n - 1) / 2;
    const C* w = dft_at<const C>(spec, spec->chirp);
    C* y = reinterpret_cast<C*>(buffer);
    uint8_t* W = buffer + int64_t(sizeof(C)) * M;
    y[0] = C{src[0], T(0)};
    for (int k = 1; k <= h; ++k) {
        const T re = src[2 * k - 1], im = src[2 * k];
        // The input of the forward machinery is conj(X). Since X[n-k] = conj(X[k]), its conjugate
        // at n-k is X[k] itself, hence the unchanged sign there.
        y[k] = C{re, -im};
        y[n - k] = C{re, im};
    }
    K::mul_i(w, y, n);
    zero(y + n, M - n);
    if (Status st = convolve(spec, y, W); st != Success) return st;
    for (int j = 0; j < n; ++j) dst[j] = std::fma(w[j].re, y[j].re, -(y[j].im * w[j].im));
    return Success;
}

}  // namespace

// Smallest table entry, or above 8192 the smallest power of two, that holds 2n - 1 lags: n = 100
// needs 199 and gets 200, n = 101 needs 201 and gets 256, n = 5000 gets 16384. The result is even
// while 2n - 1 is odd, so M >= 2n, which the buffer sizes in chirp_sizes rely on. It fits an int
// for n up to 2^29.
int ownsDFTChirpLen(int n) {
    const int64_t L = 2 * int64_t(n) - 1;
    if (L <= 128) return 128;
    if (L <= 8192) {
        // Entry 0 is ruled out by the test for 128 above, and the last entry, 8192, ends the
        // search at the latest.
        for (int i = 1; i < 31; ++i)
            if (ownsDFTChirpLenTab[i] >= L) return ownsDFTChirpLenTab[i];
    }
    int64_t M = 8192;
    while (M < L) M *= 2;
    return int(M);
}

Status ownsDFTSizeChirp_32f(int n, int T, int64_t* S, int64_t* B, int64_t* W) {
    return chirp_sizes<float>(n, T, S, B, W);
}
Status ownsDFTSizeChirp_64f(int n, int T, int64_t* S, int64_t* B, int64_t* W) {
    return chirp_sizes<double>(n, T, S, B, W);
}

Status ownsDFTChirpInit_32f(DFTSpec_32f* spec, int n, const float* twiddles, int T, void* mem, void* specBuffer) {
    return chirp_init<float>(spec, n, twiddles, T, mem, specBuffer);
}
Status ownsDFTChirpInit_64f(DFTSpec_64f* spec, int n, const double* twiddles, int T, void* mem, void* specBuffer) {
    return chirp_init<double>(spec, n, twiddles, T, mem, specBuffer);
}

// The interleaved runs take n from the caller, whereas the split and real runs read spec->len.
Status ownsDFTChirp_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst, int n, int dir, uint8_t* buffer) {
    return chirp_run<float>(spec, src, dst, n, dir, buffer);
}
Status ownsDFTChirp_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst, int n, int dir, uint8_t* buffer) {
    return chirp_run<double>(spec, src, dst, n, dir, buffer);
}
Status ownsDFTChirp_C_32f(const DFTSpec_32f* spec, const float* srcRe, const float* srcIm, float* dstRe,
                          float* dstIm, int dir, uint8_t* buffer) {
    return chirp_run_split<float>(spec, srcRe, srcIm, dstRe, dstIm, dir, buffer);
}
Status ownsDFTChirp_C_64f(const DFTSpec_64f* spec, const double* srcRe, const double* srcIm, double* dstRe,
                          double* dstIm, int dir, uint8_t* buffer) {
    return chirp_run_split<double>(spec, srcRe, srcIm, dstRe, dstIm, dir, buffer);
}

}  // namespace qrxs

namespace qrxs {

Status ownsDFTChirpFwd_RToPerm_32f(const DFTSpec_32f* spec, const float* src, float* dst, uint8_t* buffer) {
    return chirp_real_fwd<float>(spec, src, dst, buffer);
}
Status ownsDFTChirpInv_PermToR_32f(const DFTSpec_32f* spec, const float* src, float* dst, uint8_t* buffer) {
    return chirp_real_inv<float>(spec, src, dst, buffer);
}
Status ownsDFTChirpFwd_RToPerm_64f(const DFTSpec_64f* spec, const double* src, double* dst, uint8_t* buffer) {
    return chirp_real_fwd<double>(spec, src, dst, buffer);
}
// Being unnormalised, a forward and inverse pair multiplies by n: for n = 3, (1, 1, 1) becomes (3,
// 0, 0) and returns as (3, 3, 3), up to rounding.
Status ownsDFTChirpInv_PermToR_64f(const DFTSpec_64f* spec, const double* src, double* dst, uint8_t* buffer) {
    return chirp_real_inv<double>(spec, src, dst, buffer);
}

}  // namespace qrxs
