// Complex DFT run functions: validation, then the plan that Init recorded (codelet, embedded
// FFT, mixed radix, direct, chirp-z), then the scaling the DFT spec asks for.
#include "transforms/codelets/codelets.h"
#include "transforms/dft/dft.h"
#include "transforms/dft/dft_mixed.h"
#include "transforms/scale.h"

namespace qrxs {

namespace {

// Validation shared by every form: the DFT spec, then the data pointers, then the work buffer.
// On success *buf is the aligned work buffer, or null when the plan needs none.
template <class Spec, class... P>
inline Status validate(const qrxs8u* pSpec, int id, qrxs8u* pBuffer, const Spec** spec,
                       uint8_t** buf, const P*... data) {
    // This test has to come first because the id, length and buffer size are all read from the
    // block. The order also decides which error is reported: a wrong id together with a null data
    // pointer gives ErrIdMismatch.
    if (!pSpec) return ErrNullPtr;
    const Spec* s = dft_spec_at<const Spec>(pSpec);
    // A length below 1 (a block altered since Init) would index before the codelet tables.
    if (s->id != id || s->len < 1) return ErrIdMismatch;
    // The pack takes two pointers from the interleaved form and four from the split form; one null
    // among them is enough to refuse the call.
    if (any_null(data...)) return ErrNullPtr;
    // A null work buffer is an error only if the plan asks for one. Otherwise the argument is
    // ignored, and the kernels receive null even when the caller passed a buffer.
    if (s->workSize > 0 && !pBuffer) return ErrNullPtr;
    *spec = s;
    *buf = s->workSize > 0 ? align_up(pBuffer, 64) : nullptr;
    // The two outputs are written only on this path, so a caller must test the status before using
    // them. Rounding up to 64 can skip as many as 63 bytes of the caller's buffer: an address
    // ending in hex 10 moves forward by 48.
    return Success;
}

// Declared without a body, so an element type that has no specialisation below fails to compile
// rather than picking up a wrong routine.
template <bool Inv, class C>
struct Interleaved;

// Gathers the routines of one complex type behind common names, so the run templates are written
// once. C is the element type, T its real scalar, S the suffix of the id constant and D the suffix
// of the routine names. The direction is resolved at compile time through Inv, except for direct
// and chirp, which take it as an argument: 1 forward, -1 inverse. The codelet tables are indexed
// by len - 1, so length 7 uses entry 6; the caller has to keep len within 1 .. 16.
#define QRXS_INTERLEAVED(C, T, S, D)                                                               \
    template <bool Inv>                                                                            \
    struct Interleaved<Inv, C> {                                                                   \
        using Spec = DFTSpecHeader<T>;                                                             \
        static constexpr int kId = kDFTId##S;                                                      \
        static constexpr int kDirectMax = sizeof(T) == 4 ? 50 : 90;                                \
        static void codelet(int len, bool scaled, T scale, const C* src, C* dst) {                 \
            if (scaled) (Inv ? ownsDFTInvLenTabScaled_CToC_##D : ownsDFTFwdLenTabScaled_CToC_##D)[len - 1](src, dst, scale); \
            else (Inv ? ownsDFTInvLenTab_CToC_##D : ownsDFTFwdLenTab_CToC_##D)[len - 1](src, dst); \
        }                                                                                          \
        static Status fft(const C* src, C* dst, const qrxsFFTSpec* f, uint8_t* buf) {              \
            return Inv ? qrxs::qrxsFFTInv_CToC_##D(src, dst, f, buf)                              \
                       : qrxs::qrxsFFTFwd_CToC_##D(src, dst, f, buf); \
        }                                                                                          \
        template <int R, int S>                                                                    \
        static Status short_plan(const Spec* s, const C* src, C* dst, uint8_t* buf) {              \
            return ownsDFTShortRun_##D<Inv, R, S>(s, src, dst, buf);                               \
        }                                                                                          \
        static const DFTShortRuns_##D& two_pass() {                                               \
            return Inv ? ownsDFTInvTwoPassRuns_##D : ownsDFTFwdTwoPassRuns_##D;                   \
        }                                                                                          \
        static const DFTShortRuns_##D& three_pass() {                                             \
            return Inv ? ownsDFTInvThreePassRuns_##D : ownsDFTFwdThreePassRuns_##D;               \
        }                                                                                          \
        static void mixed(const Spec* s, const C* src, C* dst, uint8_t* buf) {                     \
            dftmixed::mixed_interleaved<T, Inv, false>(s, src, dst, buf);                          \
        }                                                                                          \
        static void direct(const C* src, C* dst, int n, const uint8_t* t, uint8_t* buf) {          \
            ownsDFTDirect_##D(src, dst, n, Inv ? -1 : 1, t, buf);                                  \
        }                                                                                          \
        static Status chirp(const Spec* s, const C* src, C* dst, int n, uint8_t* buf) {            \
            return ownsDFTChirp_##D(s, src, dst, n, Inv ? -1 : 1, buf);                            \
        }                                                                                          \
    };
// One line per precision; the second argument must be the real type inside the first, since the
// result is scaled as an array of that type.
QRXS_INTERLEAVED(qrxs32fc, float, C32fc, 32fc)
QRXS_INTERLEAVED(qrxs64fc, double, C64fc, 64fc)
#undef QRXS_INTERLEAVED

// The mixed-radix plans other than the short ones (of dft_short.h), the chirp-z and direct plans of
// run_interleaved, and their scaling: a routine of its own, so that the frame their drivers need
// is not set up for the other plans.
template <bool Inv, class C>
[[gnu::noinline]] Status run_interleaved_general(const typename Interleaved<Inv, C>::Spec* s,
                                                 const C* src, C* dst, uint8_t* buf, bool scaled) {
    using F = Interleaved<Inv, C>;
    using T = decltype(F::Spec::scale);
    // The caller has already validated the spec and has dealt with the codelet lengths and the
    // powers of two, so just three kinds of plan are told apart here. The order of the tests
    // matters: chirpLen is looked at only if the plan is not mixed radix, and the direct table
    // only if both are ruled out.
    const int len = s->len;
    if (s->isMixedRadix) F::mixed(s, src, dst, buf);
    else if (s->chirpLen) {
        // The chirp-z routine is the one of these three that reports a status. On failure the
        // function leaves before scaling, and dst should not be taken as a result.
        if (Status st = F::chirp(s, src, dst, len, buf); st != Success) return st;
    } else F::direct(src, dst, len, dft_at<const uint8_t>(s, s->directTable), buf);
    // Interleaved data is scaled as plain reals, two for each complex element, so a length of 50
    // means 100 values. This runs after the whole transform, because these drivers are given no
    // separate scaled form.
    if (scaled) scale_in_place(s->scale, reinterpret_cast<T*>(dst), 2 * len);
    return Success;
}

// The plans of two records other than the plans 4, r, s: the three-pass routine from the table of
// the direction, else the general drivers. Apart, so that the key's registers do not make
// run_interleaved save registers on its other paths.
template <bool Inv, class C>
[[gnu::noinline]] Status run_interleaved_two_records(const typename Interleaved<Inv, C>::Spec* s,
                                                     const C* src, C* dst, uint8_t* buf) {
    using F = Interleaved<Inv, C>;
    // There are two ways to miss: a negative key, which must not be used as an index, and an empty
    // table slot for a valid key. Both fall through to the general drivers. The routine found gets
    // no work buffer.
    if (const int k = dft_three_pass_key(s); k >= 0)
        if (const auto run = F::three_pass().f[k]) return run(s, src, dst);
    // The scaling flag is read again from the spec because this function does not take it as a
    // parameter. The routine from the table needs no flag, as it does its own scaling.
    return run_interleaved_general<Inv>(s, src, dst, buf, (Inv ? s->invFlag : s->fwdFlag) != 0);
}

// Tries the plans from the most specialised to the most general: codelets, the embedded FFT, the
// short mixed-radix routines, then the general drivers. Exactly one of them produces the result,
// and a short plan that finds no routine drops to the next candidate instead of failing. A new
// path must either scale the result itself or end in the general routine, which does so according
// to the flag.
template <bool Inv, class C>
Status run_interleaved(const C* src, C* dst, const qrxs8u* pSpec, qrxs8u* pBuffer) {
    using F = Interleaved<Inv, C>;
    const typename F::Spec* s = nullptr;
    uint8_t* buf = nullptr;
    // Nothing below may touch s or buf until this has succeeded; on an error both may still be
    // null and dst has not been written.
    if (Status st = validate(pSpec, F::kId, pBuffer, &s, &buf, src, dst); st != Success) return st;
    // Forward and inverse have separate flags but share one scale value, so a spec can ask for
    // scaling in one direction only.
    const bool scaled = (Inv ? s->invFlag : s->fwdFlag) != 0;
    const int len = s->len;
    // Tested before isPow2, so lengths such as 8 and 16 use a codelet and not the FFT. The scaled
    // codelets multiply as part of the transform, so no scaling pass follows.
    if (len <= 16) {
        F::codelet(len, scaled, s->scale, src, dst);
        return Success;
    }
    // The FFT spec is embedded in the DFT spec's block and is reached by its offset. The FFT's
    // status is returned as it stands, and neither the flag nor the DFT scale is applied on this
    // path.
    if (s->isPow2) return F::fft(src, dst, dft_at<const qrxsFFTSpec>(s, s->fftSpec), buf);
    // A short plan (the plans 4, r, s, the two- and three-pass plans): its routine (which scales
    // too) as the last call, so that this function needs no frame (its registers saved, its
    // stack) on the way.
    if (s->isMixedRadix) {
        // lastRecord is an index, so 1 means two records and 0 means one. Plans with more records
        // match neither branch and go to the general drivers.
        if (s->lastRecord == 1) {
            // The plans 4, r, s by their lengths (each length has one), checked with their radices
            // known, to the routine of the plan.
            if (len == 60) {
                // 60 = 4·3·5. The length alone does not prove the factor order, so the plan's
                // radices are checked too; if they differ, control reaches the two-record routine
                // below.
                if (dft_short_plan_is<3, 5>(s)) return F::template short_plan<3, 5>(s, src, dst, buf);
            } else if (len == 100) {
                // 100 = 4·5·5, with the same fallback.
                if (dft_short_plan_is<5, 5>(s)) return F::template short_plan<5, 5>(s, src, dst, buf);
            } else if (len == 36) {
                // 36 = 4·3·3, with the same fallback.
                if (dft_short_plan_is<3, 3>(s)) return F::template short_plan<3, 3>(s, src, dst, buf);
            }
            return run_interleaved_two_records<Inv>(s, src, dst, buf);
        } else if (s->lastRecord == 0) {
            // The two-pass routine from the table of the direction by the plan's radix and count.
            if (const int k = dft_two_pass_key(s->records[0].radix, s->records[0].count); k >= 0)
                if (const auto run = F::two_pass().f[k]) return run(s, src, dst);
        }
    }
    // Reached by one-record plans without a two-pass routine, by mixed-radix plans of three or
    // more records, and by the chirp-z and direct plans.
    return run_interleaved_general<Inv>(s, src, dst, buf, scaled);
}

// Counterpart for data with real and imaginary parts in separate arrays; it too is left without a
// body for unlisted types.
template <bool Inv, class T>
struct Split;

// Offers the same operations on four pointers, but no short-plan tables, so run_split has no
// counterpart to those branches. Two name suffixes are needed because the direct and chirp-z
// routines are named by D, while the codelet tables and the FFT are named by E. The id constant is
// the split form's own, chosen by S.
#define QRXS_SPLIT(T, S, D, E)                                                                        \
    template <bool Inv>                                                                            \
    struct Split<Inv, T> {                                                                         \
        using Spec = DFTSpecHeader<T>;                                                             \
        static constexpr int kId = kDFTId##S;                                                      \
        static void codelet(int len, bool scaled, T scale, const T* sr, const T* si, T* dr, T* di) { \
            if (scaled) (Inv ? ownsDFTInvLenTabScaled_CToC_##E : ownsDFTFwdLenTabScaled_CToC_##E)[len - 1](sr, si, dr, di, scale); \
            else (Inv ? ownsDFTInvLenTab_CToC_##E : ownsDFTFwdLenTab_CToC_##E)[len - 1](sr, si, dr, di); \
        }                                                                                          \
        static Status fft(const T* sr, const T* si, T* dr, T* di, const qrxsFFTSpec* f, uint8_t* buf) { \
            return Inv ? qrxs::qrxsFFTInv_CToC_##E(sr, si, dr, di, f, buf)                               \
                       : qrxs::qrxsFFTFwd_CToC_##E(sr, si, dr, di, f, buf);                              \
        }                                                                                          \
        static void mixed(const Spec* s, const T* sr, const T* si, T* dr, T* di, uint8_t* buf) {   \
            dftmixed::mixed_split<T, Inv>(s, sr, si, dr, di, buf);                                 \
        }                                                                                          \
        static void direct(const T* sr, const T* si, T* dr, T* di, int n, const uint8_t* t,        \
                           uint8_t* buf) {                                                         \
            ownsDFTDirect_##D(sr, si, dr, di, n, Inv ? -1 : 1, t, buf);                            \
        }                                                                                          \
        static Status chirp(const Spec* s, const T* sr, const T* si, T* dr, T* di, uint8_t* buf) { \
            return ownsDFTChirp_##D(s, sr, si, dr, di, Inv ? -1 : 1, buf);                         \
        }                                                                                          \
    };
// T is the real type here, not a complex one, and the template argument of the spec header follows
// from it.
QRXS_SPLIT(float, C32f, C_32f, 32f)
QRXS_SPLIT(double, C64f, C_64f, 64f)
#undef QRXS_SPLIT

template <bool Inv, class T>
Status run_split(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, const qrxs8u* pSpec,
                 qrxs8u* pBuffer) {
    using F = Split<Inv, T>;
    const typename F::Spec* s = nullptr;
    uint8_t* buf = nullptr;
    // All four arrays are required; a caller with purely real input still has to supply an
    // imaginary array.
    if (Status st = validate(pSpec, F::kId, pBuffer, &s, &buf, srcRe, srcIm, dstRe, dstIm);
        st != Success)
        return st;
    const bool scaled = (Inv ? s->invFlag : s->fwdFlag) != 0;
    const int len = s->len;
    // As in the interleaved form, this precedes the power-of-two test and the codelet does its own
    // scaling.
    if (len <= 16) {
        F::codelet(len, scaled, s->scale, srcRe, srcIm, dstRe, dstIm);
        return Success;
    }
    if (s->isPow2)
        return F::fft(srcRe, srcIm, dstRe, dstIm, dft_at<const qrxsFFTSpec>(s, s->fftSpec), buf);
    // Every mixed-radix plan goes to the one split driver, whatever its number of records, and is
    // scaled afterwards.
    if (s->isMixedRadix) F::mixed(s, srcRe, srcIm, dstRe, dstIm, buf);
    else if (s->chirpLen) {
        if (Status st = F::chirp(s, srcRe, srcIm, dstRe, dstIm, buf); st != Success) return st;
    } else F::direct(srcRe, srcIm, dstRe, dstIm, len, dft_at<const uint8_t>(s, s->directTable), buf);
    // The parts are separate arrays, so each gets its own pass over len values: two passes of 50
    // for length 50, where interleaved data takes one pass of 100.
    if (scaled) {
        scale_in_place(s->scale, dstRe, len);
        scale_in_place(s->scale, dstIm, len);
    }
    return Success;
}

}  // namespace

// The element type is deduced from src and dst, so only the direction is spelled out. pBuffer may
// be null if the spec's workSize is 0.
Status qrxsDFTFwd_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<false>(src, dst, pSpec, pBuffer);
}
// Takes the same kind of spec as the forward call; the direction selects invFlag in place of
// fwdFlag.
Status qrxsDFTInv_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<true>(src, dst, pSpec, pBuffer);
}
// The pointer type selects the 64-bit id as well as the routines, so the spec must have been set
// up for this element type.
Status qrxsDFTFwd_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<false>(src, dst, pSpec, pBuffer);
}
Status qrxsDFTInv_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<true>(src, dst, pSpec, pBuffer);
}
// The split entry points pass both input arrays before both output arrays. All four share one
// scalar type, from which the template argument is deduced.
Status qrxsDFTFwd_CToC_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstRe, qrxs32f* dstIm,
                           const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_split<false>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}
Status qrxsDFTInv_CToC_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstRe, qrxs32f* dstIm,
                           const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_split<true>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}
Status qrxsDFTFwd_CToC_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstRe, qrxs64f* dstIm,
                           const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_split<false>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}
Status qrxsDFTInv_CToC_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstRe, qrxs64f* dstIm,
                           const qrxs8u* pSpec, qrxs8u* pBuffer) {
    return run_split<true>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}

}  // namespace qrxs
