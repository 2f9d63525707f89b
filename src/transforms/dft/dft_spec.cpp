// General-length DFT specs: the N-point twiddle table, the size queries and Init with the plan
// choice. Size query, Init and the run functions choose the plan by the same rules:
//   N <= 16            codelet
//   N a power of two   the embedded FFT spec
//   N factorable       mixed radix
//   N <= directMax     direct evaluation
//   N <= chirpMax      chirp-z
// A longer unfactorable length is refused with ErrSize. A real spec of odd length plans N itself
// (the mixed-radix plan then serves the odd-length real drivers); one of even length above 16
// that is no power of two keeps the even-length post- and pre-processing tables and plans the
// complex transform of N/2 points, which reads the N-point twiddle table with a step of 2.
#include <cstring>

#include "elementary/scalar_math.h"
#include "transforms/dft/dft.h"
#include "transforms/fft/fft.h"
#include "transforms/dft/dft_real_even.h"

namespace qrxs {

namespace {

inline int64_t ceil64(int64_t x) { return (x + 63) & ~int64_t(63); }
inline bool is_pow2(int n) { return (n & (n - 1)) == 0; }
inline int log2_exact(int n) { return __builtin_ctz(unsigned(n)); }

template <class T>
T* build_twiddles(int T_, uint8_t* buffer) {
    T* w = align64_up(reinterpret_cast<T*>(buffer));
    const double step = 6.283185307179586 / T_;
    int computed;
    if (T_ % 2) computed = T_ / 2;
    else if (T_ % 4 == 2) computed = T_ / 4;
    else computed = T_ / 8;
    for (int k = 0; k <= computed; ++k) {
        const double th = k * step;
        w[2 * k] = T(ownsScalarCos_64f(th));
        w[2 * k + 1] = -T(ownsScalarSin_64f(th));
    }
    // The rest by exact symmetries: an eighth, a quarter, then a half of the circle.
    if (T_ % 4 == 0)
        for (int k = T_ / 8 + 1; k <= T_ / 4; ++k) {
            w[2 * k] = -w[2 * (T_ / 4 - k) + 1];
            w[2 * k + 1] = -w[2 * (T_ / 4 - k)];
        }
    if (T_ % 2 == 0)
        for (int k = T_ / 4 + 1; k <= T_ / 2; ++k) {
            w[2 * k] = -w[2 * (T_ / 2 - k)];
            w[2 * k + 1] = w[2 * (T_ / 2 - k) + 1];
        }
    for (int k = T_ / 2 + 1; k < T_; ++k) {
        w[2 * k] = w[2 * (T_ - k)];
        w[2 * k + 1] = -w[2 * (T_ - k) + 1];
    }
    return w + 2 * int64_t(T_);
}

// What differs between the six kinds.
struct DFTKind {
    int32_t id;
    bool dbl;
    bool real;
    Status (*fftGetSize)(int, int, qrxsHintCode, int*, int*, int*);
    Status (*fftInit)(qrxsFFTSpec**, int, int, qrxsHintCode, qrxs8u*, qrxs8u*);
    Status (*fftWorkSize)(const qrxsFFTSpec*, int*);
};

Status fft_work_size(const qrxsFFTSpec* fftSpec, int* pSize, int id) {
    if (!fftSpec || !pSize) return ErrNullPtr;
    // Both FFT headers keep the id and the work size at the same places.
    const auto* h = reinterpret_cast<const FFTSpec32*>(fftSpec);
    if (h->id != id) return ErrIdMismatch;
    *pSize = h->workSize > 0 ? h->workSize + 64 : 0;
    return Success;
}

enum class Plan { Codelet, Pow2, Mixed, Direct, Chirp };

// The plan of length n (above 16, no power of two, within maxLen), with the factor records
// prepared when it is mixed radix. ErrSize for an unfactorable length above chirpMax.
Status choose_plan(int n, bool dbl, DFTFactorRecord* rec, int* L, Plan* plan) {
    if (dft_factorize(n, dbl, rec, L)) {
        *L = dft_prepare_records(rec, *L, n, dbl);
        *plan = Plan::Mixed;
        return Success;
    }
    if (n <= (dbl ? kDFTLimits64.directMax : kDFTLimits32.directMax)) {
        *plan = Plan::Direct;
        return Success;
    }
    if (n <= (dbl ? kDFTLimits64.chirpMax : kDFTLimits32.chirpMax)) {
        *plan = Plan::Chirp;
        return Success;
    }
    return ErrSize;
}

struct Sizes {
    int64_t spec, specBuffer, work;
};

// Sizes of a length that is no power of two, or ErrSize; the partial sizes on failure. A real
// spec of even length adds its two even-length tables and plans the half length.
Status plan_sizes(int len, bool dbl, bool real, Sizes* s) {
    const int c = dbl ? 16 : 8;
    s->specBuffer += ceil64(int64_t(c) * len);
    int n = len;
    if (real && len % 2 == 0) {
        s->spec += 2 * ceil64(dbl ? ownsDFTSizeRealTable_64f(len) : ownsDFTSizeRealTable_32f(len));
        n = len / 2;
        if (n <= 16) return Success;
    }
    const bool realOdd = real && n == len;
    DFTFactorRecord rec[kDFTMaxRecords + 1] = {};
    int L = 0;
    Plan plan;
    if (Status st = choose_plan(n, dbl, rec, &L, &plan); st != Success) return st;
    if (plan == Plan::Mixed) {
        s->spec += ceil64(dft_mixed_table_bytes(rec, L, dbl));
        s->work += ceil64(dft_mixed_work_bytes(rec, L, n, dbl));
    } else if (plan == Plan::Chirp) {
        int64_t W = 0;
        const Status st = dbl ? ownsDFTSizeChirp_64f(n, n, &s->spec, &s->specBuffer, &W)
                              : ownsDFTSizeChirp_32f(n, n, &s->spec, &s->specBuffer, &W);
        if (st != Success) return st;
        s->work += W;
    } else {
        s->spec += ceil64(int64_t(dbl ? 24 : 16) * n);
        // The odd real direct DFT keeps one sum and one difference per pair of points.
        s->work += ceil64(realOdd ? int64_t(c) * n / 2 : int64_t(c) * n);
    }
    return Success;
}

inline bool valid_flag(int flag) { return flag == 1 || flag == 2 || flag == 4 || flag == 8; }

Status get_size(const DFTKind& k, int len, int flag, qrxsHintCode hint, int* pSpecSize,
                int* pSpecBufferSize, int* pBufferSize) {
    if (any_null(pSpecSize, pSpecBufferSize, pBufferSize)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    Sizes s{kDFTHeaderBytes, 0, 0};
    // Failures after this point still report the sizes counted so far; a size past 2^31 - 1
    // is answered with ErrSizeOverflow and nothing written.
    auto finish = [&](Status st) {
        const int64_t S = s.spec ? s.spec + 64 : 0, B = s.specBuffer ? s.specBuffer + 64 : 0,
                      W = s.work ? s.work + 64 : 0;
        if (S > INT32_MAX || B > INT32_MAX || W > INT32_MAX) return ErrSizeOverflow;
        *pSpecSize = int(S);
        *pSpecBufferSize = int(B);
        *pBufferSize = int(W);
        return st;
    };
    if (!valid_flag(flag)) return finish(ErrNormFlag);
    if (len <= 16) return finish(Success);
    if (is_pow2(len)) {
        int fs = 0, fb = 0, fw = 0;
        if (Status st = k.fftGetSize(log2_exact(len), flag, hint, &fs, &fb, &fw); st != Success)
            return finish(st);
        s.spec += ceil64(fs);
        s.specBuffer += ceil64(fb);
        s.work += ceil64(fw);
        return finish(Success);
    }
    if (len > (k.dbl ? kDFTLimits64.maxLen : kDFTLimits32.maxLen)) return finish(ErrSize);
    return finish(plan_sizes(len, k.dbl, k.real, &s));
}

template <class Spec>
Status init(const DFTKind& k, int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
            qrxs8u* pSpecBuffer) {
    using T = decltype(Spec::scale);
    constexpr bool dbl = sizeof(T) == 8;
    if (!pSpec) return ErrNullPtr;
    if (len < 1) return ErrSize;
    Spec* spec = dft_spec_at<Spec>(pSpec);
    qrxs::qrxsSet_8u(0, reinterpret_cast<qrxs8u*>(spec), dbl ? kDFTClearBytes64 : kDFTClearBytes32);
    spec->len = len;
    spec->hint = hint;
    switch (flag) {
    case 8: break;
    case 1:
    case 2:
        spec->fwdFlag = flag == 1;
        spec->invFlag = flag == 2;
        spec->scale = dbl ? T(1.0 / len) : T(1.0f / float(len));
        break;
    case 4:
        spec->fwdFlag = spec->invFlag = 1;
        spec->scale = T(1.0 / ownsScalarSqrt_64f(double(len)));
        break;
    default: return ErrNormFlag;
    }
    if (len <= 16) {
        spec->id = k.id;
        return Success;
    }
    if (is_pow2(len)) {
        spec->isPow2 = 1;
        spec->fftSpec = kDFTHeaderBytes;
        qrxsFFTSpec* fft = nullptr;
        qrxs8u* at = reinterpret_cast<qrxs8u*>(spec) + kDFTHeaderBytes;
        if (Status st = k.fftInit(&fft, log2_exact(len), flag, hint, at, pSpecBuffer); st != Success)
            return st;
        k.fftWorkSize(fft, &spec->workSize);
        spec->id = k.id;
        return Success;
    }
    if (len > (dbl ? kDFTLimits64.maxLen : kDFTLimits32.maxLen)) return ErrSize;
    if (!pSpecBuffer) return ErrNullPtr;
    // The DFT spec block the size query asked for must stay within 32-bit offsets.
    Sizes s{kDFTHeaderBytes, 0, 0};
    if (Status st = plan_sizes(len, dbl, k.real, &s); st != Success) return st;
    if (s.spec + 64 > INT32_MAX || s.specBuffer + 64 > INT32_MAX || s.work + 64 > INT32_MAX)
        return ErrSizeOverflow;

    const T* w = reinterpret_cast<const T*>(align64_up(pSpecBuffer));
    T* specBufferRest;
    if constexpr (dbl) specBufferRest = ownsDFTTwiddles_64f(len, pSpecBuffer);
    else specBufferRest = ownsDFTTwiddles_32f(len, pSpecBuffer);
    uint8_t* base = reinterpret_cast<uint8_t*>(spec);
    uint8_t* cursor = base + kDFTHeaderBytes;
    auto offset = [&](const uint8_t* p) { return uint32_t(p - base); };
    int n = len;
    if (k.real && len % 2 == 0) {
        // Even real length: the post- and pre-processing tables, then the plan of N/2 points,
        // which reads the N-point twiddle table with a step of 2.
        uint8_t* at = align64_up(cursor);
        spec->realPostTable = offset(at);
        if constexpr (dbl) cursor = static_cast<uint8_t*>(ownsDFTRealPostTable_64f(len, w, at));
        else cursor = static_cast<uint8_t*>(ownsDFTRealPostTable_32f(len, w, at));
        at = align64_up(cursor);
        spec->realPreTable = offset(at);
        if constexpr (dbl) cursor = static_cast<uint8_t*>(ownsDFTRealPreTable_64f(len, w, at));
        else cursor = static_cast<uint8_t*>(ownsDFTRealPreTable_32f(len, w, at));
        n = len / 2;
        if (n <= 16) {
            spec->workSize = 0;
            spec->id = k.id;
            return Success;
        }
    }
    const bool realOdd = k.real && n == len;
    if (dft_factorize(n, dbl, spec->records, &spec->lastRecord)) {
        spec->isMixedRadix = 1;
        spec->isRealOdd = realOdd;
        if constexpr (dbl) ownsDFTPlanMixedRadix_64f(spec, n, w, len, cursor);
        else ownsDFTPlanMixedRadix_32f(spec, n, w, len, cursor);
    } else if (n > (dbl ? kDFTLimits64.directMax : kDFTLimits32.directMax)) {
        Status st;
        if constexpr (dbl) st = ownsDFTChirpInit_64f(spec, n, w, len, cursor, specBufferRest);
        else st = ownsDFTChirpInit_32f(spec, n, w, len, cursor, specBufferRest);
        if (st != Success) return st;
    } else {
        uint8_t* at = align64_up(cursor);
        spec->directTable = offset(at);
        if constexpr (dbl) ownsDFTDirectTable_64f(n, w, len, at);
        else ownsDFTDirectTable_32f(n, w, len, at);
        const int c = dbl ? 16 : 8;
        spec->workSize = (realOdd ? c * n / 2 : c * n) + 64;
    }
    spec->id = k.id;
    return Success;
}

}  // namespace

Status ownsDFTFFTWorkSize_C_32fc(const qrxsFFTSpec* f, int* p) { return fft_work_size(f, p, kFFTIdC32fc); }
Status ownsDFTFFTWorkSize_C_32f(const qrxsFFTSpec* f, int* p) { return fft_work_size(f, p, kFFTIdC32f); }
Status ownsDFTFFTWorkSize_R_32f(const qrxsFFTSpec* f, int* p) { return fft_work_size(f, p, kFFTIdR32f); }
Status ownsDFTFFTWorkSize_C_64fc(const qrxsFFTSpec* f, int* p) { return fft_work_size(f, p, kFFTIdC64fc); }
Status ownsDFTFFTWorkSize_C_64f(const qrxsFFTSpec* f, int* p) { return fft_work_size(f, p, kFFTIdC64f); }
Status ownsDFTFFTWorkSize_R_64f(const qrxsFFTSpec* f, int* p) { return fft_work_size(f, p, kFFTIdR64f); }

namespace {

const DFTKind kC32fc{kDFTIdC32fc, false, false, qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc, ownsDFTFFTWorkSize_C_32fc};
const DFTKind kC32f{kDFTIdC32f, false, false, qrxsFFTGetSize_C_32f, qrxsFFTInit_C_32f, ownsDFTFFTWorkSize_C_32f};
const DFTKind kC64fc{kDFTIdC64fc, true, false, qrxsFFTGetSize_C_64fc, qrxsFFTInit_C_64fc, ownsDFTFFTWorkSize_C_64fc};
const DFTKind kC64f{kDFTIdC64f, true, false, qrxsFFTGetSize_C_64f, qrxsFFTInit_C_64f, ownsDFTFFTWorkSize_C_64f};
const DFTKind kR32f{kDFTIdR32f, false, true, qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f, ownsDFTFFTWorkSize_R_32f};
const DFTKind kR64f{kDFTIdR64f, true, true, qrxsFFTGetSize_R_64f, qrxsFFTInit_R_64f, ownsDFTFFTWorkSize_R_64f};

}  // namespace

float* ownsDFTTwiddles_32f(int T, uint8_t* buffer) { return build_twiddles<float>(T, buffer); }
int64_t ownsDFTSizeRealTable_32f(int N) { return ceil64(8 * ((int64_t(N) + 3) / 4)); }
int64_t ownsDFTSizeRealTable_64f(int N) { return ceil64(16 * ((int64_t(N) + 3) / 4) + 16); }
double* ownsDFTTwiddles_64f(int T, uint8_t* buffer) { return build_twiddles<double>(T, buffer); }

Status qrxsDFTGetSize_C_32fc(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                             int* pSpecBufferSize, int* pBufferSize) {
    return get_size(kC32fc, len, flag, hint, pSpecSize, pSpecBufferSize, pBufferSize);
}
Status qrxsDFTGetSize_C_32f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                            int* pSpecBufferSize, int* pBufferSize) {
    return get_size(kC32f, len, flag, hint, pSpecSize, pSpecBufferSize, pBufferSize);
}
Status qrxsDFTGetSize_C_64fc(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                             int* pSpecBufferSize, int* pBufferSize) {
    return get_size(kC64fc, len, flag, hint, pSpecSize, pSpecBufferSize, pBufferSize);
}
Status qrxsDFTGetSize_C_64f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                            int* pSpecBufferSize, int* pBufferSize) {
    return get_size(kC64f, len, flag, hint, pSpecSize, pSpecBufferSize, pBufferSize);
}
Status qrxsDFTGetSize_R_32f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                            int* pSpecBufferSize, int* pBufferSize) {
    return get_size(kR32f, len, flag, hint, pSpecSize, pSpecBufferSize, pBufferSize);
}
Status qrxsDFTGetSize_R_64f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                            int* pSpecBufferSize, int* pBufferSize) {
    return get_size(kR64f, len, flag, hint, pSpecSize, pSpecBufferSize, pBufferSize);
}

// A failed Init leaves id 0, so every run call on the block answers ErrIdMismatch.
template <class Spec>
static Status init_checked(const DFTKind& k, int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
                           qrxs8u* pSpecBuffer) {
    const Status st = init<Spec>(k, len, flag, hint, pSpec, pSpecBuffer);
    if (st != Success && pSpec && len >= 1) dft_spec_at<Spec>(pSpec)->id = 0;
    return st;
}

Status qrxsDFTInit_C_32fc(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer) {
    return init_checked<DFTSpec_32f>(kC32fc, len, flag, hint, pSpec, pSpecBuffer);
}
Status qrxsDFTInit_C_32f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer) {
    return init_checked<DFTSpec_32f>(kC32f, len, flag, hint, pSpec, pSpecBuffer);
}
Status qrxsDFTInit_C_64fc(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer) {
    return init_checked<DFTSpec_64f>(kC64fc, len, flag, hint, pSpec, pSpecBuffer);
}
Status qrxsDFTInit_C_64f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer) {
    return init_checked<DFTSpec_64f>(kC64f, len, flag, hint, pSpec, pSpecBuffer);
}
Status qrxsDFTInit_R_32f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer) {
    return init_checked<DFTSpec_32f>(kR32f, len, flag, hint, pSpec, pSpecBuffer);
}
Status qrxsDFTInit_R_64f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer) {
    return init_checked<DFTSpec_64f>(kR64f, len, flag, hint, pSpec, pSpecBuffer);
}

}  // namespace qrxs
