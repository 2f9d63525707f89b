// Real FFT run functions: forward into CCS, Pack or Perm, inverse from them, both precisions.
//
// Orders 0..4 run a real codelet (Perm out or in), CCS and Pack converted through a stack copy.
// From order 5 the N values are transformed as N/2 complex values (codelet up to order 7, the
// mid-order driver, whose last pass applies the scale, then the large-order driver, which
// scales its innermost blocks) and joined to the real
// spectrum by the post-processing, or split from it by the pre-processing before the inverse.
// The passes read and write Pack at its own positions, so no layout costs a shifting pass there.
#include "transforms/codelets/codelets.h"
#include "transforms/fft/fft_large.h"
#include "transforms/fft/fft_real.h"

namespace qrxs {

namespace {

// Positions of the spectrum, shown for N = 8 with Xk = (Rk, Ik): CCS is R0 0 R1 I1 R2 I2 R3 I3 R4
// 0, so N + 2 values; Pack is R0 R1 I1 R2 I2 R3 I3 R4; Perm is R0 R4 R1 I1 R2 I2 R3 I3. From pair
// 1 on, CCS and Perm agree, and Pack sits one element lower.
enum class Layout { CCS, Pack, Perm };

// Binds a precision to its spec type, codelet tables and drivers, so that forward and inverse are
// written once. The primary template has no body: any T other than float and double fails to
// compile.
template <class T>
struct RealOps;

template <>
struct RealOps<float> {
    using H = FFTSpec32;
    using C = qrxs32fc;
    static constexpr int id = kFFTIdR32f;
    // Compared with the real order, while the driver runs on half the length; hence the bound is
    // one above the complex one.
    static constexpr int midMax = kFFTRealMidMax32;
    // The four real tables are indexed by the real order, 0..4 here; the four complex tables below
    // take order - 1, that is 4..6 for real orders 5..7.
    static constexpr const CodeletR_32f* fwdReal = ownsFFTFwdOrderTab_RToPerm_32f;
    static constexpr const CodeletRScaled_32f* fwdRealScaled = ownsFFTFwdOrderTabScaled_RToPerm_32f;
    static constexpr const CodeletR_32f* invReal = ownsFFTInvOrderTab_PermToR_32f;
    static constexpr const CodeletRScaled_32f* invRealScaled = ownsFFTInvOrderTabScaled_PermToR_32f;
    static constexpr const Codelet_32fc* fwdCx = ownsFFTFwdOrderTab_CToC_32fc;
    static constexpr const CodeletScaled_32fc* fwdCxScaled = ownsFFTFwdOrderTabScaled_CToC_32fc;
    static constexpr const Codelet_32fc* invCx = ownsFFTInvOrderTab_CToC_32fc;
    static constexpr const CodeletScaled_32fc* invCxScaled = ownsFFTInvOrderTabScaled_CToC_32fc;
    static void fwdMid(const C* s, C* d, int n, const float* tw, const int32_t* br, float* w) {
        ownsFFTFwdMid_32fc(s, d, n, tw, br, w);
    }
    static void invMid(const C* s, C* d, int n, const float* tw, const int32_t* br, float* w) {
        ownsFFTInvMid_32fc(s, d, n, tw, br, w);
    }
    static void fwdMidScaled(const C* s, C* d, int n, const float* tw, const int32_t* br, float* w, float v) {
        ownsFFTFwdMidScaled_32fc(s, d, n, tw, br, w, v);
    }
    static void invMidScaled(const C* s, C* d, int n, const float* tw, const int32_t* br, float* w, float v) {
        ownsFFTInvMidScaled_32fc(s, d, n, tw, br, w, v);
    }
    // The large driver gets the whole spec and no separate scale argument, so the callers have no
    // scaled and unscaled branch for it.
    static void fwdLarge(const H* h, const C* s, C* d, int order, qrxs8u* w) { ownsFFTFwdLarge_32fc(h, s, d, order, w); }
    static void invLarge(const H* h, const C* s, C* d, int order, qrxs8u* w) { ownsFFTInvLarge_32fc(h, s, d, order, w); }
    // Here h is the number of complex pairs, N/2, not the spec as in the two functions above.
    static void post(const float* in1, float* out1, int h, const float* t) { ownsFFTRealPostFwdAt_32f(in1, out1, h, t); }
    static void pre(const float* in1, float* out1, int h, const float* t) { ownsFFTRealPreInvAt_32f(in1, out1, h, t); }
};

template <>
struct RealOps<double> {
    using H = FFTSpec64;
    using C = qrxs64fc;
    static constexpr int id = kFFTIdR64f;
    static constexpr int midMax = kFFTRealMidMax64;
    static constexpr const CodeletR_64f* fwdReal = ownsFFTFwdOrderTab_RToPerm_64f;
    static constexpr const CodeletRScaled_64f* fwdRealScaled = ownsFFTFwdOrderTabScaled_RToPerm_64f;
    static constexpr const CodeletR_64f* invReal = ownsFFTInvOrderTab_PermToR_64f;
    static constexpr const CodeletRScaled_64f* invRealScaled = ownsFFTInvOrderTabScaled_PermToR_64f;
    static constexpr const Codelet_64fc* fwdCx = ownsFFTFwdOrderTab_CToC_64fc;
    static constexpr const CodeletScaled_64fc* fwdCxScaled = ownsFFTFwdOrderTabScaled_CToC_64fc;
    static constexpr const Codelet_64fc* invCx = ownsFFTInvOrderTab_CToC_64fc;
    static constexpr const CodeletScaled_64fc* invCxScaled = ownsFFTInvOrderTabScaled_CToC_64fc;
    static void fwdMid(const C* s, C* d, int n, const double* tw, const int32_t* br, double* w) {
        ownsFFTFwdMid_64fc(s, d, n, tw, br, w);
    }
    static void invMid(const C* s, C* d, int n, const double* tw, const int32_t* br, double* w) {
        ownsFFTInvMid_64fc(s, d, n, tw, br, w);
    }
    static void fwdMidScaled(const C* s, C* d, int n, const double* tw, const int32_t* br, double* w, double v) {
        ownsFFTFwdMidScaled_64fc(s, d, n, tw, br, w, v);
    }
    static void invMidScaled(const C* s, C* d, int n, const double* tw, const int32_t* br, double* w, double v) {
        ownsFFTInvMidScaled_64fc(s, d, n, tw, br, w, v);
    }
    static void fwdLarge(const H* h, const C* s, C* d, int order, qrxs8u* w) { ownsFFTFwdLarge_64fc(h, s, d, order, w); }
    static void invLarge(const H* h, const C* s, C* d, int order, qrxs8u* w) { ownsFFTInvLarge_64fc(h, s, d, order, w); }
    static void post(const double* in1, double* out1, int h, const double* t) { ownsFFTRealPostFwdAt_64f(in1, out1, h, t); }
    static void pre(const double* in1, double* out1, int h, const double* t) { ownsFFTRealPreInvAt_64f(in1, out1, h, t); }
};

// Checks run in a fixed order, which decides the status when several arguments are bad: null spec,
// wrong kind or order, null data, null buffer. The spec comes first because the buffer test reads
// workSize from it.
template <class T>
Status validate(const T* src, const T* dst, const qrxsFFTSpec* pSpec, const qrxs8u* pBuffer) {
    using H = typename RealOps<T>::H;
    if (!pSpec) return ErrNullPtr;
    const H* h = reinterpret_cast<const H*>(pSpec);
    // An order that no Init writes (a block altered since Init) would index past the order
    // tables and the drivers' plans: such a spec is refused like one of another kind.
    if (h->id != RealOps<T>::id || !fft_order_in_range(h->order, kFFTMaxRealOrder<T>)) return ErrIdMismatch;
    if (!src || !dst) return ErrNullPtr;
    // A null buffer is accepted when the spec asks for no work space; work_area then returns null
    // too.
    if (!pBuffer && h->workSize > 0) return ErrNullPtr;
    return Success;
}

// Rounding up to a 64-byte boundary can skip up to 63 bytes of the caller's buffer, so the buffer
// must hold that slack besides the area the driver uses.
template <class T>
inline T* work_area(const typename RealOps<T>::H* h, qrxs8u* pBuffer) {
    return h->workSize > 0 ? reinterpret_cast<T*>(align64_up(pBuffer)) : nullptr;
}

// Runs the half-length complex FFT from src into dst, then turns dst into the real spectrum in
// place. The scale is applied in the complex stage only: the joining step is linear, so the factor
// carries through to each output.
template <class T, Layout L>
Status forward(const T* src, T* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    using Ops = RealOps<T>;
    using C = typename Ops::C;
    if (const Status st = validate(src, dst, pSpec, pBuffer); st != Success) return st;
    const auto* h = reinterpret_cast<const typename Ops::H*>(pSpec);
    const int order = h->order;
    const int64_t N = int64_t(1) << order;
    const bool scaled = h->fwdScaled != 0;
    // The joining pass moves 8 low and 8 mirrored pairs per step in single precision, so it needs
    // h >= 16, which order 5 is the first to give. Smaller orders go to a real codelet instead.
    if (order <= 4) {
        // CCS and Pack take the codelet's Perm result from a copy on the stack and write their
        // layout in one go (reading back what a codelet has just stored would stall).
        T perm[16];
        T* out = L == Layout::Perm ? dst : perm;
        if (scaled) Ops::fwdRealScaled[order](src, out, h->scale);
        else Ops::fwdReal[order](src, out);
        if constexpr (L == Layout::CCS) {
            dst[0] = perm[0];
            dst[1] = T(0);
            // With N = 1 there is no R(N/2): dst[N] would be dst[1], already set to zero, and
            // perm[1] is not part of the one-value result.
            if (N >= 2) {
                for (int64_t j = 2; j < N; ++j) dst[j] = perm[j];
                dst[N] = perm[1];
                dst[N + 1] = T(0);
            }
        } else if constexpr (L == Layout::Pack) {
            dst[0] = perm[0];
            // For N = 4, Perm (R0, R2, R1, I1) becomes (R0, R1, I1, R2). With N = 1 the last slot
            // is dst[0] itself, and the guard keeps R0 from being overwritten.
            if (N >= 2) {
                for (int64_t j = 1; j < N - 1; ++j) dst[j] = perm[j + 1];
                dst[N - 1] = perm[1];
            }
        }
        return Success;
    }
    const int half = int(N / 2);
    const C* s = reinterpret_cast<const C*>(src);
    C* d = reinterpret_cast<C*>(dst);
    // The complex length is N/2, so tables and the large driver take order - 1, while the mid
    // driver takes the length itself.
    if (order <= 7) {
        if (scaled) Ops::fwdCxScaled[order - 1](s, d, h->scale);
        else Ops::fwdCx[order - 1](s, d);
    } else if (order > Ops::midMax) {
        Ops::fwdLarge(h, s, d, order - 1, reinterpret_cast<qrxs8u*>(work_area<T>(h, pBuffer)));
    } else {
        T* w = work_area<T>(h, pBuffer);
        if (scaled) Ops::fwdMidScaled(s, d, half, h->twiddles, h->bitRevTable, w, h->scale);
        else Ops::fwdMid(s, d, half, h->twiddles, h->bitRevTable, w);
    }
    // Zero frequency: Z[0] = (a, b) gives R0 = a + b and R(N/2) = a - b.
    const T a = dst[0], b = dst[1];
    // Both values are taken before dst[0] or dst[1] changes; in Pack the pass below also writes
    // position 1. For 32 input values of 1, Z[0] = (16, 16) gives R0 = 32 and R16 = 0.
    const T r0 = a + b, rh = a - b;
    dst[0] = r0;
    if constexpr (L == Layout::Perm) {
        dst[1] = rh;
        Ops::post(dst + 2, dst + 2, half, h->realFwdTwiddles);
    } else if constexpr (L == Layout::CCS) {
        // The pass covers positions 2..N-1, so the writes at 1, N and N + 1 do not touch its data.
        // dst needs room for N + 2 values.
        Ops::post(dst + 2, dst + 2, half, h->realFwdTwiddles);
        dst[1] = T(0);
        dst[N] = rh;
        dst[N + 1] = T(0);
    } else {
        // Reads pairs from position 2 and writes them from position 1, which makes the Pack shift
        // part of the pass. R(N/2) has to wait until afterwards: position N - 1 still holds the
        // imaginary part of Z[h-1], an input of the pass.
        Ops::post(dst + 2, dst + 1, half, h->realFwdTwiddles);
        dst[N - 1] = rh;
    }
    return Success;
}

// Mirror image of forward: the pre-processing builds the half-length spectrum in dst, and the
// complex inverse then runs in place there. Without a scale the result is N times the original
// signal. From order 5, an in-place CCS call leaves positions N and N + 1 as they were.
template <class T, Layout L>
Status inverse(const T* src, T* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    using Ops = RealOps<T>;
    using C = typename Ops::C;
    if (const Status st = validate(src, dst, pSpec, pBuffer); st != Success) return st;
    const auto* h = reinterpret_cast<const typename Ops::H*>(pSpec);
    const int order = h->order;
    const int64_t N = int64_t(1) << order;
    const bool scaled = h->invScaled != 0;
    if (order <= 4) {
        // CCS and Pack are brought into Perm order in a copy on the stack, which the codelet
        // reads; positions 1 and N+1 of CCS are never read.
        T perm[16];
        // Perm input goes to the codelet directly; the other two layouts redirect this pointer to
        // the stack copy.
        const T* in = src;
        if constexpr (L == Layout::CCS) {
            perm[0] = src[0];
            if (N >= 2) {
                perm[1] = src[N];
                for (int64_t j = 2; j < N; ++j) perm[j] = src[j];
            }
            in = perm;
        } else if constexpr (L == Layout::Pack) {
            perm[0] = src[0];
            // For N = 4, Pack (R0, R1, I1, R2) becomes (R0, R2, R1, I1). With N = 1 only perm[0]
            // is set.
            if (N >= 2) {
                perm[1] = src[N - 1];
                for (int64_t j = 1; j < N - 1; ++j) perm[j + 1] = src[j];
            }
            in = perm;
        }
        if (scaled) Ops::invRealScaled[order](in, dst, h->scale);
        else Ops::invReal[order](in, dst);
        return Success;
    }
    const int half = int(N / 2);
    // R0 and R(N/2) are saved before the pass, since dst may be src: in Pack, R(N/2) lies at N -
    // 1, which the pass overwrites.
    T r0 = src[0], rh;
    const T* in1;
    if constexpr (L == Layout::CCS) {
        rh = src[N];
        in1 = src + 2;
    } else if constexpr (L == Layout::Perm) {
        rh = src[1];
        in1 = src + 2;
    } else {
        rh = src[N - 1];
        in1 = src + 1;
    }
    Ops::pre(in1, dst + 2, half, h->realInvTwiddles);
    // Pair 0 is doubled like the pairs from the pass, so no halving appears: R0 = 32, R16 = 0
    // gives (32, 32), and the 16-point inverse yields 32 everywhere, N times a signal of ones.
    // These stores must follow the pass, because in an in-place Pack call position 1 holds Re
    // X[1], which the pass reads.
    dst[0] = r0 + rh;
    dst[1] = r0 - rh;
    C* d = reinterpret_cast<C*>(dst);
    if (order <= 7) {
        if (scaled) Ops::invCxScaled[order - 1](d, d, h->scale);
        else Ops::invCx[order - 1](d, d);
    } else if (order > Ops::midMax) {
        Ops::invLarge(h, d, d, order - 1, reinterpret_cast<qrxs8u*>(work_area<T>(h, pBuffer)));
    } else {
        T* w = work_area<T>(h, pBuffer);
        if (scaled) Ops::invMidScaled(d, d, half, h->twiddles, h->bitRevTable, w, h->scale);
        else Ops::invMid(d, d, half, h->twiddles, h->bitRevTable, w);
    }
    return Success;
}

}  // namespace

// Each use defines two functions, name for separate vectors and name_I for one vector passed as
// both source and destination. For CCS that single vector must hold the N + 2 values of the
// spectrum, not just the N real ones.
#define QRXS_RFFT_RUN(name, fn, T, L)                                                              \
    Status name(const T* src, T* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {               \
        return fn<T, L>(src, dst, pSpec, pBuffer);                                                 \
    }                                                                                              \
    Status name##_I(T* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {                       \
        return fn<T, L>(srcDst, srcDst, pSpec, pBuffer);                                           \
    }
QRXS_RFFT_RUN(qrxsFFTFwd_RToCCS_32f, forward, float, Layout::CCS)
QRXS_RFFT_RUN(qrxsFFTFwd_RToPack_32f, forward, float, Layout::Pack)
QRXS_RFFT_RUN(qrxsFFTFwd_RToPerm_32f, forward, float, Layout::Perm)
QRXS_RFFT_RUN(qrxsFFTFwd_RToCCS_64f, forward, double, Layout::CCS)
QRXS_RFFT_RUN(qrxsFFTFwd_RToPack_64f, forward, double, Layout::Pack)
QRXS_RFFT_RUN(qrxsFFTFwd_RToPerm_64f, forward, double, Layout::Perm)
QRXS_RFFT_RUN(qrxsFFTInv_CCSToR_32f, inverse, float, Layout::CCS)
QRXS_RFFT_RUN(qrxsFFTInv_PackToR_32f, inverse, float, Layout::Pack)
QRXS_RFFT_RUN(qrxsFFTInv_PermToR_32f, inverse, float, Layout::Perm)
QRXS_RFFT_RUN(qrxsFFTInv_CCSToR_64f, inverse, double, Layout::CCS)
QRXS_RFFT_RUN(qrxsFFTInv_PackToR_64f, inverse, double, Layout::Pack)
QRXS_RFFT_RUN(qrxsFFTInv_PermToR_64f, inverse, double, Layout::Perm)
#undef QRXS_RFFT_RUN

}  // namespace qrxs
