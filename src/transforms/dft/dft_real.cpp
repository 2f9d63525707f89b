// Real DFT run functions: validation, the plan that Init recorded, the scaling, and the
// conversion between the Perm layout that every path works in and the layout asked for:
//   Perm  N even: R0, R(N/2), R1, I1, ..., R(N/2-1), I(N/2-1)     N odd: R0, R1, I1, ..., Rh, Ih
//   Pack  N even: R0, R1, I1, ..., R(N/2-1), I(N/2-1), R(N/2)     N odd: as Perm
//   CCS   N even: R0, 0, R1, I1, ..., R(N/2), 0 (N+2 values)      N odd: R0, 0, R1, I1, ..., Rh, Ih
//
// Plans by length N:
//   N <= 16           the real codelet of length N
//   N a power of two  the embedded real FFT, which scales itself
//   N odd             the odd-length real mixed-radix drivers, the real chirp-z or the real
//                     direct DFT
//   N even            the complex transform of N/2 points on the data read as interleaved pairs
//                     (codelet, mixed radix, chirp-z or direct), with the even-length post-
//                     processing forward and pre-processing inverse
// Scaling multiplies the N values of the Perm layout before any conversion, so the zeros that
// the CCS layout adds stay exactly +0.
#include "frame/memory.h"
#include "transforms/codelets/codelets.h"
#include "transforms/dft/dft.h"
#include "transforms/dft/dft_real_odd.h"
#include "transforms/dft/dft_real_even.h"

namespace qrxs {

namespace {

enum class Layout { Perm, Pack, CCS };

template <class T>
struct RealOps;

#define QRXS_REAL_OPS(T, C, ID)                                                                    \
    template <>                                                                                    \
    struct RealOps<qrxs##T> {                                                                      \
        using Spec = DFTSpecHeader<qrxs##T>;                                                       \
        using Cplx = qrxs##C;                                                                      \
        static constexpr int32_t kId = ID;                                                         \
        static void codelet(bool inv, bool scaled, int n, qrxs##T scale, const qrxs##T* src,       \
                            qrxs##T* dst) {                                                        \
            if (scaled)                                                                            \
                (inv ? ownsDFTInvLenTabScaled_PermToR_##T : ownsDFTFwdLenTabScaled_RToPerm_##T)[n - 1](src, dst, scale); \
            else (inv ? ownsDFTInvLenTab_PermToR_##T : ownsDFTFwdLenTab_RToPerm_##T)[n - 1](src, dst); \
        }                                                                                          \
        static void codelet_c(bool inv, int n, const Cplx* src, Cplx* dst) {                       \
            (inv ? ownsDFTInvLenTab_CToC_##C : ownsDFTFwdLenTab_CToC_##C)[n - 1](src, dst);        \
        }                                                                                          \
        static Status fft_fwd(const qrxs##T* src, qrxs##T* dst, const qrxsFFTSpec* f, uint8_t* b) { \
            return qrxs::qrxsFFTFwd_RToPerm_##T(src, dst, f, b);                                   \
        }                                                                                          \
        static Status fft_inv_ccs(const qrxs##T* src, qrxs##T* dst, const qrxsFFTSpec* f, uint8_t* b) { \
            return qrxs::qrxsFFTInv_CCSToR_##T(src, dst, f, b);                                    \
        }                                                                                          \
        static Status fft_inv_perm(const qrxs##T* src, qrxs##T* dst, const qrxsFFTSpec* f, uint8_t* b) { \
            return qrxs::qrxsFFTInv_PermToR_##T(src, dst, f, b);                                   \
        }                                                                                          \
        static void odd_mixed(bool inv, const Spec* s, const qrxs##T* src, qrxs##T* dst, uint8_t* b) { \
            auto* w = reinterpret_cast<qrxs##T*>(b);                                               \
            if (inv) ownsDFTInvRealOdd_##T(s, src, dst, w);                                        \
            else ownsDFTFwdRealOdd_##T(s, src, dst, w);                                            \
        }                                                                                          \
        static Status odd_chirp(bool inv, const Spec* s, const qrxs##T* src, qrxs##T* dst, uint8_t* b) { \
            return inv ? ownsDFTChirpInv_PermToR_##T(s, src, dst, b)                               \
                       : ownsDFTChirpFwd_RToPerm_##T(s, src, dst, b);                              \
        }                                                                                          \
        static void odd_direct(bool inv, const qrxs##T* src, qrxs##T* dst, int n, const uint8_t* t, \
                               uint8_t* b) {                                                       \
            if (inv) ownsDFTDirectInv_PermToR_##T(src, dst, n, t, b);                              \
            else ownsDFTDirectFwd_RToPerm_##T(src, dst, n, t, b);                                  \
        }                                                                                          \
        static void half_mixed(bool inv, const Spec* s, const Cplx* src, Cplx* dst, uint8_t* b) {  \
            if (inv) ownsDFTInvMixedRadix_##C(s, src, dst, b);                                     \
            else ownsDFTFwdMixedRadix_##C(s, src, dst, b);                                         \
        }                                                                                          \
        static Status half_chirp(bool inv, const Spec* s, const Cplx* src, Cplx* dst, int n,       \
                                 uint8_t* b) {                                                     \
            return ownsDFTChirp_##C(s, src, dst, n, inv ? -1 : 1, b);                              \
        }                                                                                          \
        static void half_direct(bool inv, const Cplx* src, Cplx* dst, int n, const uint8_t* t,     \
                                uint8_t* b) {                                                      \
            ownsDFTDirect_##C(src, dst, n, inv ? -1 : 1, t, b);                                    \
        }                                                                                          \
        static void scale(qrxs##T v, qrxs##T* d, int n) { qrxs::qrxsMulC_##T##_I(v, d, n); }       \
    };
QRXS_REAL_OPS(32f, 32fc, kDFTIdR32f)
QRXS_REAL_OPS(64f, 64fc, kDFTIdR64f)
#undef QRXS_REAL_OPS

inline void post_fwd(float* d, int n, const float* t) { ownsDFTRealPostFwd_32f(d, n, t); }
inline void post_fwd(double* d, int n, const double* t) { ownsDFTRealPostFwd_64f(d, n, t); }
inline void pre_inv(const float* s, float* d, int n, const float* t) { ownsDFTRealPreInv_32f(s, d, n, t); }
inline void pre_inv(const double* s, double* d, int n, const double* t) { ownsDFTRealPreInv_64f(s, d, n, t); }

// The checks every run function makes, in this order: the DFT spec, its id, src, dst, and the
// work buffer where the DFT spec needs one. *buf is the aligned work buffer or null.
template <class Spec, class T>
inline Status validate(const qrxs8u* pSpec, int32_t id, const T* src, const T* dst,
                       qrxs8u* pBuffer, const Spec** spec, uint8_t** buf) {
    const Spec* s = dft_spec_at<const Spec>(pSpec);
    if (!s) return ErrNullPtr;
    // A length below 1 (a block altered since Init) would index before the codelet tables.
    if (s->id != id || s->len < 1) return ErrIdMismatch;
    if (!src || !dst) return ErrNullPtr;
    if (s->workSize > 0 && !pBuffer) return ErrNullPtr;
    *spec = s;
    *buf = s->workSize > 0 ? align_up(pBuffer, 64) : nullptr;
    return Success;
}

// n values from src to dst, which may overlap, through the library's Move.
inline void move_values(const float* src, float* dst, int n) {
    if (n > 0) qrxsMove_32f(src, dst, n);
}
inline void move_values(const double* src, double* dst, int n) {
    if (n > 0) qrxsMove_64f(src, dst, n);
}

// Perm in dst to the layout asked for, in place (dst has room for N + 2 values in CCS).
template <Layout Lay, class T>
inline void perm_to_layout(T* dst, int N) {
    if constexpr (Lay == Layout::Pack) {
        if (N % 2 == 0 && N >= 4) {
            const T v = dst[1];
            move_values(dst + 2, dst + 1, N - 2);
            dst[N - 1] = v;
        }
    } else if constexpr (Lay == Layout::CCS) {
        if (N % 2) {
            move_values(dst + 1, dst + 2, N - 1);
        } else {
            dst[N] = dst[1];
            dst[N + 1] = T(0);
        }
        dst[1] = T(0);
    }
}

// The Perm form of a CCS or Pack spectrum src, written to dst (which may be src); returns the
// array that holds the Perm spectrum (src itself for Perm input). Neither src[1] nor, for even
// N, src[N+1] of a CCS spectrum is read.
template <Layout Lay, class T>
inline const T* layout_to_perm(const T* src, T* dst, int N) {
    if constexpr (Lay == Layout::Perm) {
        return src;
    } else if constexpr (Lay == Layout::CCS) {
        dst[0] = src[0];
        if (N % 2) {
            move_values(src + 2, dst + 1, N - 1);
        } else {
            dst[1] = src[N];
            if (dst != src) move_values(src + 2, dst + 2, N - 2);
        }
        return dst;
    } else {
        dst[0] = src[0];
        if (N % 2) {
            if (dst != src) move_values(src + 1, dst + 1, N - 1);
        } else {
            const T v = src[N - 1];
            move_values(src + 1, dst + 2, N - 2);
            dst[1] = v;
        }
        return dst;
    }
}

template <Layout Lay, class T>
Status run_fwd(const T* src, T* dst, const qrxs8u* pSpec, qrxs8u* pBuffer) {
    using Ops = RealOps<T>;
    const typename Ops::Spec* s = nullptr;
    uint8_t* buf = nullptr;
    if (Status st = validate(pSpec, Ops::kId, src, dst, pBuffer, &s, &buf); st != Success) return st;
    const int N = s->len;
    const bool scaled = s->fwdFlag != 0;
    Status st = Success;
    if (N <= 16) {
        Ops::codelet(false, scaled, N, s->scale, src, dst);
    } else if (s->isPow2) {
        st = Ops::fft_fwd(src, dst, dft_at<const qrxsFFTSpec>(s, s->fftSpec), buf);
    } else if (N % 2) {
        if (s->isMixedRadix) Ops::odd_mixed(false, s, src, dst, buf);
        else if (s->chirpLen) st = Ops::odd_chirp(false, s, src, dst, buf);
        else Ops::odd_direct(false, src, dst, N, dft_at<const uint8_t>(s, s->directTable), buf);
        if (st == Success && scaled) Ops::scale(s->scale, dst, N);
    } else {
        using C = typename Ops::Cplx;
        const int n = N / 2;
        const C* z = reinterpret_cast<const C*>(src);
        C* Z = reinterpret_cast<C*>(dst);
        if (n <= 16) Ops::codelet_c(false, n, z, Z);
        else if (s->isMixedRadix) Ops::half_mixed(false, s, z, Z, buf);
        else if (s->chirpLen) st = Ops::half_chirp(false, s, z, Z, n, buf);
        else Ops::half_direct(false, z, Z, n, dft_at<const uint8_t>(s, s->directTable), buf);
        if (st == Success) {
            post_fwd(dst, n, dft_at<const T>(s, s->realPostTable));
            if (scaled) Ops::scale(s->scale, dst, N);
        }
    }
    perm_to_layout<Lay>(dst, N);
    return st;
}

template <Layout Lay, class T>
Status run_inv(const T* src, T* dst, const qrxs8u* pSpec, qrxs8u* pBuffer) {
    using Ops = RealOps<T>;
    const typename Ops::Spec* s = nullptr;
    uint8_t* buf = nullptr;
    if (Status st = validate(pSpec, Ops::kId, src, dst, pBuffer, &s, &buf); st != Success) return st;
    const int N = s->len;
    const bool scaled = s->invFlag != 0;
    if (N <= 16) {
        Ops::codelet(true, scaled, N, s->scale, layout_to_perm<Lay>(src, dst, N), dst);
        return Success;
    }
    if (s->isPow2) {
        const auto* f = dft_at<const qrxsFFTSpec>(s, s->fftSpec);
        if constexpr (Lay == Layout::CCS) return Ops::fft_inv_ccs(src, dst, f, buf);
        else return Ops::fft_inv_perm(layout_to_perm<Lay>(src, dst, N), dst, f, buf);
    }
    if (N % 2) {
        const T* in = layout_to_perm<Lay>(src, dst, N);
        if (s->isMixedRadix) {
            Ops::odd_mixed(true, s, in, dst, buf);
        } else if (s->chirpLen) {
            if (Status st = Ops::odd_chirp(true, s, in, dst, buf); st != Success) return st;
        } else {
            Ops::odd_direct(true, in, dst, N, dft_at<const uint8_t>(s, s->directTable), buf);
        }
        if (scaled) Ops::scale(s->scale, dst, N);
        return Success;
    }
    using C = typename Ops::Cplx;
    const int n = N / 2;
    const T* pre = dft_at<const T>(s, s->realPreTable);
    if constexpr (Lay == Layout::CCS) {
        // The pairs 1 .. n-1 of a CCS spectrum stand where Perm has them; only the first pair,
        // formed from R0 and R(N/2), is made again from the values CCS keeps elsewhere.
        const T a = src[N], b = src[0];
        pre_inv(src, dst, n, pre);
        dst[0] = a + b;
        dst[1] = b - a;
    } else {
        pre_inv(layout_to_perm<Lay>(src, dst, N), dst, n, pre);
    }
    C* Y = reinterpret_cast<C*>(dst);
    if (n <= 16) Ops::codelet_c(true, n, Y, Y);
    else if (s->isMixedRadix) Ops::half_mixed(true, s, Y, Y, buf);
    else if (s->chirpLen) {
        if (Status st = Ops::half_chirp(true, s, Y, Y, n, buf); st != Success) return st;
    } else Ops::half_direct(true, Y, Y, n, dft_at<const uint8_t>(s, s->directTable), buf);
    if (scaled) Ops::scale(s->scale, dst, N);
    return Success;
}

}  // namespace

#define QRXS_DFT_REAL_DEFS(T)                                                                      \
    Status qrxsDFTFwd_RToCCS_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,           \
                                 qrxs8u* pBuffer) {                                                \
        return run_fwd<Layout::CCS>(src, dst, pSpec, pBuffer);                                     \
    }                                                                                              \
    Status qrxsDFTFwd_RToPack_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer) {                                               \
        return run_fwd<Layout::Pack>(src, dst, pSpec, pBuffer);                                    \
    }                                                                                              \
    Status qrxsDFTFwd_RToPerm_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer) {                                               \
        return run_fwd<Layout::Perm>(src, dst, pSpec, pBuffer);                                    \
    }                                                                                              \
    Status qrxsDFTInv_CCSToR_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,           \
                                 qrxs8u* pBuffer) {                                                \
        return run_inv<Layout::CCS>(src, dst, pSpec, pBuffer);                                     \
    }                                                                                              \
    Status qrxsDFTInv_PackToR_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer) {                                               \
        return run_inv<Layout::Pack>(src, dst, pSpec, pBuffer);                                    \
    }                                                                                              \
    Status qrxsDFTInv_PermToR_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer) {                                               \
        return run_inv<Layout::Perm>(src, dst, pSpec, pBuffer);                                    \
    }
QRXS_DFT_REAL_DEFS(32f)
QRXS_DFT_REAL_DEFS(64f)
#undef QRXS_DFT_REAL_DEFS

}  // namespace qrxs
