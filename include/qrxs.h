/*
 * qrxs: one-dimensional signal-processing primitives for x86-64 processors with AVX2, FMA,
 * BMI1 and BMI2.
 *
 * Every function works on caller-owned arrays ("vectors") and, unless noted, returns a status:
 * 0 on success, a negative error after which nothing was written, or a positive warning after
 * which the whole result was written. Arguments are checked before any work: pointers first
 * (qrxsErrNullPtr), then lengths (qrxsErrSize), then value ranges, unless a family says otherwise.
 *
 * Naming: qrxs<Operation>[_<qualifier>]_<types>[_<modifiers>]. Two type tags name the source,
 * then the result type. Modifiers: _I in place, _Sfs integer result scaled by 2^-scaleFactor
 * (rounded to nearest, ties to even, then saturated), _ISfs both, _L 64-bit lengths.
 * Two-vector operations take (src1, src2, dst): qrxsSub computes src2 - src1; in-place forms
 * update the second operand.
 */
#ifndef QRXS_H
#define QRXS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks the library's exported functions. */
#define QRXS_API

/* ---- Element types ---------------------------------------------------------------------- */

typedef uint8_t qrxs8u;
typedef int8_t qrxs8s;
typedef uint16_t qrxs16u;
typedef int16_t qrxs16s;
typedef uint16_t qrxs16f; /* IEEE half precision, as its 16-bit pattern */
typedef uint32_t qrxs32u;
typedef int32_t qrxs32s;
typedef float qrxs32f;
typedef uint64_t qrxs64u;
typedef int64_t qrxs64s;
typedef double qrxs64f;

/* Interleaved complex numbers. */
typedef struct { qrxs8s re, im; } qrxs8sc;
typedef struct { qrxs16s re, im; } qrxs16sc;
typedef struct { qrxs32s re, im; } qrxs32sc;
typedef struct { qrxs64s re, im; } qrxs64sc;
typedef struct { qrxs32f re, im; } qrxs32fc;
typedef struct { qrxs64f re, im; } qrxs64fc;

/* 24u and 24s data are three-byte little-endian integers passed as qrxs8u arrays. */

/* ---- Status values ---------------------------------------------------------------------- */

typedef int32_t qrxsStatus;

enum {
    qrxsSuccess = 0,

    /* Errors shared by many families (family-specific values are given with the family). */
    qrxsErrSizeOverflow = -4,  /* a computed size exceeds 2^31 - 1 */
    qrxsErrArgRange = -5,      /* an enumerated or numeric argument out of its range */
    qrxsErrSize = -6,          /* a length or size out of range */
    qrxsErrSelector = -7,      /* a selector out of range */
    qrxsErrNullPtr = -8,       /* a required pointer is null */
    qrxsErrZeroDivisor = -10,  /* division by a zero constant, or a zero leading filter tap */
    qrxsErrDataType = -12,     /* a data-type code the function does not accept */
    qrxsErrFFTOrder = -15,     /* an FFT order out of range */
    qrxsErrNormFlag = -16,     /* a normalisation flag out of range */
    qrxsErrIdMismatch = -17,   /* an object whose id word does not match the function */
    qrxsErrLevelOrder = -18,   /* an upper threshold level below the lower one */
    qrxsErrNegativeLevel = -19, /* a negative magnitude level */
    qrxsErrRelFreq = -27,      /* a relative frequency outside [0, 1) */
    qrxsErrShiftCount = -32,   /* a negative shift count */
    qrxsErrMaskSize = -33,     /* a window length below 1 */
    qrxsErrJaehneMagn = -38,   /* a negative chirp magnitude */
    qrxsErrKaiserAlpha = -39,  /* a Kaiser window alpha too large for the length */
    qrxsErrTriangleAsym = -40, /* a triangle asymmetry outside [-pi, pi) */
    qrxsErrTrianglePhase = -41, /* a triangle phase outside [0, 2 pi) */
    qrxsErrTriangleFreq = -42, /* a triangle frequency outside [0, 0.5) */
    qrxsErrTriangleMagn = -43, /* a triangle magnitude not positive */
    qrxsErrTonePhase = -44,    /* a tone phase outside [0, 2 pi) */
    qrxsErrToneFreq = -45,     /* a tone frequency outside its range */
    qrxsErrToneMagn = -46,     /* a tone magnitude not positive */
    qrxsErrRoundMode = -213,   /* a rounding mode the function does not offer */
    qrxsErrAlgSelector = -228, /* an algorithm or normalisation selector out of range */

    /* Warnings: the whole result was written. */
    qrxsWarnSqrtNegative = 3, /* square root of a negative value met */
    qrxsWarnDivByZero = 4,    /* the inverse threshold met a zero element with level 0 */
    qrxsWarnEvenMask = 5,     /* an even median mask was reduced by one */
    qrxsWarnZeroDivisor = 6,  /* a zero divisor met */
    qrxsWarnLnZero = 7,       /* logarithm of zero met */
    qrxsWarnLnNegative = 8,   /* logarithm of a negative value met */
    qrxsWarnNaN = 9,          /* a NaN met */
    qrxsWarnOverflow = 12,    /* a result overflowed */
    qrxsWarnUnderflow = 17,   /* a result underflowed */
    qrxsWarnSingularity = 18, /* a singularity met */
    qrxsWarnDomain = 19       /* an argument outside the domain met */
};

/* ---- Enumerations ----------------------------------------------------------------------- */

/* Rounding of integer results. */
typedef enum {
    qrxsRndZero = 0, /* toward zero */
    qrxsRndNear = 1, /* to nearest, ties to even */
    qrxsRndAway = 2  /* to nearest, ties away from zero */
} qrxsRoundMode;

/* Hint: 1 fast (single-precision work where it matters), any other value accurate. */
typedef enum {
    qrxsAlgHintNone = 0,
    qrxsAlgHintFast = 1,
    qrxsAlgHintAccurate = 2
} qrxsHintCode;

/* Data-type codes of the size queries that take one. */
typedef enum {
    qrxsType8u = 1,
    qrxsType16u = 5,
    qrxsType16s = 7,
    qrxsType32u = 9,
    qrxsType32s = 11,
    qrxsType32f = 13,
    qrxsType32fc = 14,
    qrxsType64s = 15,
    qrxsType64u = 17,
    qrxsType64f = 19,
    qrxsType64fc = 20
} qrxsDataTypeCode;

/* Algorithm selector of the single-rate FIR, convolution and correlation (low byte), and the
   normalisation of the correlations (second byte). */
enum {
    qrxsAlgAuto = 0x000,
    qrxsAlgDirect = 0x001,
    qrxsAlgFFT = 0x002,
    qrxsNormNone = 0x000,
    qrxsNormBiased = 0x100,
    qrxsNormUnbiased = 0x200
};

/* Normalisation of FFT and DFT specs. */
enum {
    qrxsDivFwdByN = 1,  /* divide the forward transform by N */
    qrxsDivInvByN = 2,  /* divide the inverse transform by N */
    qrxsDivBySqrtN = 4, /* divide both by sqrt(N) */
    qrxsNoDivByAny = 8  /* no division */
};

/* ---- Library frame ---------------------------------------------------------------------- */

/* The version record: constant data of the library. */
typedef struct {
    int32_t major;           /* major version number */
    int32_t minor;           /* minor version number */
    int32_t majorBuild;      /* major build (update) number */
    int32_t build;           /* build number, also shown in versionText */
    char targetCode[4];      /* "q5" followed by two zero bytes */
    const char* nameText;    /* library name, instruction set and target code */
    const char* versionText; /* "major.minor.majorBuild (build N)" */
    const char* buildDate;   /* "Mmm dd yyyy", eleven characters */
} qrxsVersionRecord;

/* Returns the address of the library's constant version record; never null. */
QRXS_API const qrxsVersionRecord* qrxsGetLibVersion(void);

/* Aligned allocation of len elements. Returns null for len <= 0, for a byte count beyond
   2^31 - 1 (32-bit forms) or beyond INT64_MAX (_L forms), and when no memory is left.
   Release with qrxsFree. */
QRXS_API qrxs8u* qrxsMalloc_8u(int len);
QRXS_API qrxs8u* qrxsMalloc_8u_L(int64_t len);
QRXS_API qrxs8s* qrxsMalloc_8s(int len);
QRXS_API qrxs8s* qrxsMalloc_8s_L(int64_t len);
QRXS_API qrxs16u* qrxsMalloc_16u(int len);
QRXS_API qrxs16u* qrxsMalloc_16u_L(int64_t len);
QRXS_API qrxs16s* qrxsMalloc_16s(int len);
QRXS_API qrxs16s* qrxsMalloc_16s_L(int64_t len);
QRXS_API qrxs8sc* qrxsMalloc_8sc(int len);
QRXS_API qrxs8sc* qrxsMalloc_8sc_L(int64_t len);
QRXS_API qrxs32u* qrxsMalloc_32u(int len);
QRXS_API qrxs32u* qrxsMalloc_32u_L(int64_t len);
QRXS_API qrxs32s* qrxsMalloc_32s(int len);
QRXS_API qrxs32s* qrxsMalloc_32s_L(int64_t len);
QRXS_API qrxs32f* qrxsMalloc_32f(int len);
QRXS_API qrxs32f* qrxsMalloc_32f_L(int64_t len);
QRXS_API qrxs16sc* qrxsMalloc_16sc(int len);
QRXS_API qrxs16sc* qrxsMalloc_16sc_L(int64_t len);
QRXS_API qrxs64s* qrxsMalloc_64s(int len);
QRXS_API qrxs64s* qrxsMalloc_64s_L(int64_t len);
QRXS_API qrxs64f* qrxsMalloc_64f(int len);
QRXS_API qrxs64f* qrxsMalloc_64f_L(int64_t len);
QRXS_API qrxs32sc* qrxsMalloc_32sc(int len);
QRXS_API qrxs32sc* qrxsMalloc_32sc_L(int64_t len);
QRXS_API qrxs32fc* qrxsMalloc_32fc(int len);
QRXS_API qrxs32fc* qrxsMalloc_32fc_L(int64_t len);
QRXS_API qrxs64sc* qrxsMalloc_64sc(int len);
QRXS_API qrxs64sc* qrxsMalloc_64sc_L(int64_t len);
QRXS_API qrxs64fc* qrxsMalloc_64fc(int len);
QRXS_API qrxs64fc* qrxsMalloc_64fc_L(int64_t len);

/* Releases a block from any qrxsMalloc_* function; null is accepted and ignored. */
QRXS_API void qrxsFree(void* ptr);

/* ---- Copy, Move, Set and Zero ----------------------------------------------------------- */
/* Copy, Move, Set and Zero return qrxsErrNullPtr for a null pointer, tested first, and
   qrxsErrSize for len < 1; nothing is written on an error. Byte counts are formed without
   overflow, so every len up to 2^31 - 1 is served whatever the element width. */

/* Copies len elements from src to dst; the arrays must not overlap (see qrxsMove_*). */
QRXS_API qrxsStatus qrxsCopy_8u(const qrxs8u* src, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsCopy_16s(const qrxs16s* src, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsCopy_16sc(const qrxs16sc* src, qrxs16sc* dst, int len);
QRXS_API qrxsStatus qrxsCopy_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsCopy_32s(const qrxs32s* src, qrxs32s* dst, int len);
QRXS_API qrxsStatus qrxsCopy_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsCopy_32sc(const qrxs32sc* src, qrxs32sc* dst, int len);
QRXS_API qrxsStatus qrxsCopy_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsCopy_64s(const qrxs64s* src, qrxs64s* dst, int len);
QRXS_API qrxsStatus qrxsCopy_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsCopy_64sc(const qrxs64sc* src, qrxs64sc* dst, int len);

/* Copies len elements from src to dst, which may overlap: afterwards dst holds what src held
   on entry. */
QRXS_API qrxsStatus qrxsMove_8u(const qrxs8u* src, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsMove_16s(const qrxs16s* src, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsMove_16sc(const qrxs16sc* src, qrxs16sc* dst, int len);
QRXS_API qrxsStatus qrxsMove_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMove_32s(const qrxs32s* src, qrxs32s* dst, int len);
QRXS_API qrxsStatus qrxsMove_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsMove_32sc(const qrxs32sc* src, qrxs32sc* dst, int len);
QRXS_API qrxsStatus qrxsMove_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsMove_64s(const qrxs64s* src, qrxs64s* dst, int len);
QRXS_API qrxsStatus qrxsMove_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsMove_64sc(const qrxs64sc* src, qrxs64sc* dst, int len);

/* Writes val into dst[0] ... dst[len - 1] (complex values real part first). */
QRXS_API qrxsStatus qrxsSet_8u(qrxs8u val, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsSet_16s(qrxs16s val, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsSet_16sc(qrxs16sc val, qrxs16sc* dst, int len);
QRXS_API qrxsStatus qrxsSet_32f(qrxs32f val, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsSet_32s(qrxs32s val, qrxs32s* dst, int len);
QRXS_API qrxsStatus qrxsSet_32fc(qrxs32fc val, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsSet_32sc(qrxs32sc val, qrxs32sc* dst, int len);
QRXS_API qrxsStatus qrxsSet_64f(qrxs64f val, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsSet_64s(qrxs64s val, qrxs64s* dst, int len);
QRXS_API qrxsStatus qrxsSet_64fc(qrxs64fc val, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsSet_64sc(qrxs64sc val, qrxs64sc* dst, int len);

/* Sets every byte of dst[0] ... dst[len - 1] to zero (+0.0 for the floating types). */
QRXS_API qrxsStatus qrxsZero_8u(qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsZero_16s(qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsZero_16sc(qrxs16sc* dst, int len);
QRXS_API qrxsStatus qrxsZero_32f(qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsZero_32s(qrxs32s* dst, int len);
QRXS_API qrxsStatus qrxsZero_32fc(qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsZero_32sc(qrxs32sc* dst, int len);
QRXS_API qrxsStatus qrxsZero_64f(qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsZero_64s(qrxs64s* dst, int len);
QRXS_API qrxsStatus qrxsZero_64fc(qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsZero_64sc(qrxs64sc* dst, int len);
/* ---- end of Copy, Move, Set and Zero ---- */

/* ---- Addition and subtraction ----------------------------------------------------------- */
/* Scaled integer forms (_Sfs, _ISfs) turn each exact result x into x * 2^-scaleFactor,
   rounded to nearest with ties to even and saturated to the element type; every scale factor
   is valid and saturation is silent. Two-vector forms check src1, src2, dst (null:
   qrxsErrNullPtr), then len < 1 (qrxsErrSize); the complex two-vector forms test len first.
   Constant forms check src, dst, then len. In-place forms update their vector in place. */

/* Absolute value; the most negative integer gives the largest positive one. Floating forms
   clear the sign bit and raise no exception. */
QRXS_API qrxsStatus qrxsAbs_16s(const qrxs16s* src, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsAbs_16s_I(qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsAbs_32s(const qrxs32s* src, qrxs32s* dst, int len);
QRXS_API qrxsStatus qrxsAbs_32s_I(qrxs32s* srcDst, int len);
QRXS_API qrxsStatus qrxsAbs_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsAbs_32f_I(qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsAbs_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsAbs_64f_I(qrxs64f* srcDst, int len);

/* dst = src1 + src2 (in place: srcDst = src + srcDst). */
QRXS_API qrxsStatus qrxsAdd_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsAdd_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsAdd_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsAdd_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_64s_Sfs(const qrxs64s* src1, const qrxs64s* src2, qrxs64s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAdd_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int scaleFactor);
/* Sum saturated to 2^32 - 1. */
QRXS_API qrxsStatus qrxsAdd_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len);
/* Exact widening sums. */
QRXS_API qrxsStatus qrxsAdd_8u16u(const qrxs8u* src1, const qrxs8u* src2, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsAdd_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len);
/* srcDst + src saturated to 32s. */
QRXS_API qrxsStatus qrxsAdd_16s32s_I(const qrxs16s* src, qrxs32s* srcDst, int len);
/* One IEEE addition per element (per part for the complex forms), in the caller's rounding. */
QRXS_API qrxsStatus qrxsAdd_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsAdd_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsAdd_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsAdd_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsAdd_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsAdd_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsAdd_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsAdd_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len);

/* dst = src2 - src1 (in place: srcDst = srcDst - src). */
QRXS_API qrxsStatus qrxsSub_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsSub_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsSub_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSub_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int scaleFactor);
/* Exact difference as single precision. */
QRXS_API qrxsStatus qrxsSub_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsSub_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsSub_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsSub_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsSub_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsSub_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsSub_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsSub_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsSub_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len);

/* dst = src + val (in place: srcDst = srcDst + val). */
QRXS_API qrxsStatus qrxsAddC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_16s_I(qrxs16s val, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsAddC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int scaleFactor);
/* 64-bit forms: the exact sum scaled by 2^-scaleFactor, rounded by rndMode (qrxsRoundMode;
   other values round as qrxsRndNear at scale factor 1 and as qrxsRndAway above) and
   saturated; len is unsigned and only 0 is rejected. */
QRXS_API qrxsStatus qrxsAddC_64s_Sfs(const qrxs64s* src, qrxs64s val, qrxs64s* dst, uint32_t len, int scaleFactor, int rndMode);
QRXS_API qrxsStatus qrxsAddC_64u_Sfs(const qrxs64u* src, qrxs64u val, qrxs64u* dst, uint32_t len, int scaleFactor, int rndMode);
/* Floating forms; the real ones copy the source (or leave it in place) for a zero constant. */
QRXS_API qrxsStatus qrxsAddC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsAddC_32f_I(qrxs32f val, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsAddC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsAddC_64f_I(qrxs64f val, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsAddC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsAddC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsAddC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsAddC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len);

/* dst = src - val (in place: srcDst = srcDst - val). */
QRXS_API qrxsStatus qrxsSubC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_16s_I(qrxs16s val, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsSubC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsSubC_32f_I(qrxs32f val, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsSubC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsSubC_64f_I(qrxs64f val, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsSubC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsSubC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsSubC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsSubC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len);

/* dst = val - src (in place: srcDst = val - srcDst). */
QRXS_API qrxsStatus qrxsSubCRev_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSubCRev_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsSubCRev_32f_I(qrxs32f val, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsSubCRev_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsSubCRev_64f_I(qrxs64f val, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsSubCRev_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsSubCRev_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsSubCRev_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsSubCRev_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len);

/* srcDst = srcDst + src1 * src2 (AddProductC: + src * val). Floating real forms use one
   fused multiply-add per element; qrxsAddProduct_32s_Sfs forms its value in double
   precision (rounding to nearest for the call whatever the caller's mode). */
QRXS_API qrxsStatus qrxsAddProductC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsAddProduct_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsAddProduct_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsAddProduct_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsAddProduct_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* srcDst, int len);
QRXS_API qrxsStatus qrxsAddProduct_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddProduct_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsAddProduct_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* srcDst, int len, int scaleFactor);
/* ---- end of addition and subtraction ---- */

/* ---- Multiplication: floating forms ----------------------------------------------------- */
/* Multiplication by a constant: dst[n] = val * src[n] (the constant is the first operand of
   each product). Real forms: a constant equal to 1.0 copies the source bit for bit (in place:
   nothing is touched), one equal to +-0.0 writes +0.0 everywhere. Complex forms multiply every
   element, (a, b) * (c, d) = (fma(a, c, -round(b*d)), fma(b, c, round(a*d))) in single
   precision and (fma(a, c, -round(b*d)), fma(a, d, round(b*c))) in double precision.
   ErrNullPtr for a null pointer, then ErrSize for len < 1. */
QRXS_API qrxsStatus qrxsMulC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMulC_32f_I(qrxs32f val, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsMulC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsMulC_64f_I(qrxs64f val, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsMulC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsMulC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsMulC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsMulC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len);

/* Elementwise products, in the caller's rounding mode. Real: dst[n] = src1[n] * src2[n]
   (in place src[n] * srcDst[n]), the first factor's NaN winning. Complex, with (a, b) the
   first operand (src1; srcDst in place) and (c, d) the second:
   (fma(a, c, -round(b*d)), fma(b, c, round(a*d))). ErrNullPtr, then ErrSize for len < 1. */
QRXS_API qrxsStatus qrxsMul_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMul_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsMul_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsMul_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsMul_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsMul_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsMul_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsMul_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len);

/* Products of real spectra of len values. Pack: element 0 real, element len-1 real when len is
   even, pairs (1, 2), (3, 4), ...; Perm: element 0 real, element 1 real when len is even, the
   pairs after them. MulPack: dst = src1 * src2 with (a, b) from src1, (c, d) from src2,
   (fma(a, c, -round(b*d)), fma(a, d, round(b*c))); MulPack_I: srcDst = srcDst * src,
   (fma(a, c, -round(b*d)), fma(b, c, round(a*d))) with (a, b) from srcDst; MulPackConj_I:
   srcDst = src * conj(srcDst), (fma(a, c, round(b*d)), fma(a, d, -round(b*c))); MulPerm:
   every product and the sum and difference rounded separately. An out-of-place call whose dst
   equals src2 (else src1) is the in-place call with the other source. ErrNullPtr, then
   ErrSize for len < 1. */
QRXS_API qrxsStatus qrxsMulPack_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMulPack_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsMulPack_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsMulPack_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsMulPackConj_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsMulPackConj_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsMulPerm_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMulPerm_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsMulPerm_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsMulPerm_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len);

/* Mixed and widening products, none of which can overflow: real by complex (r*a, r*b), two
   separate products; 16s by 16s exact, converted to 32f in the caller's rounding mode; 8u by
   8u exact into 16u. ErrNullPtr, then ErrSize for len < 1. */
QRXS_API qrxsStatus qrxsMul_32f32fc(const qrxs32f* src1, const qrxs32fc* src2, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsMul_32f32fc_I(const qrxs32f* src, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsMul_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMul_8u16u(const qrxs8u* src1, const qrxs8u* src2, qrxs16u* dst, int len);

/* 32f constant products into 16s. _Sfs: val * 2^-scaleFactor (the scale factor clamped to
   -127..126), each product rounded to nearest even whatever the caller's mode, NaN giving 32767,
   saturated; only the rounding field of MXCSR is switched and put back. _Low: product and
   conversion in the caller's rounding mode, saturated, NaN giving -32768. ErrNullPtr, then
   ErrSize for len < 1; every scale factor is accepted. */
QRXS_API qrxsStatus qrxsMulC_32f16s_Sfs(const qrxs32f* src, qrxs32f val, qrxs16s* dst, int len,
                                        int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_Low_32f16s(const qrxs32f* src, qrxs32f val, qrxs16s* dst, int len);

/* 64s products by a constant, in place: x * val * 2^-scaleFactor formed in the x87 extended
   format (64-bit significand, the caller's x87 rounding), saturated to 64s, NaN giving -2^63.
   The x87 control word is put back afterwards. ErrNullPtr, then ErrSize for len 0. */
QRXS_API qrxsStatus qrxsMulC_64s_ISfs(qrxs64s val, qrxs64s* srcDst, uint32_t len, int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_64f64s_ISfs(qrxs64f val, qrxs64s* srcDst, uint32_t len, int scaleFactor);
/* ---- end of multiplication: floating forms ---- */

/* ---- Multiplication: integer forms ------------------------------------------------------ */
/* Each result is the exact product times 2^-scaleFactor, rounded to nearest with ties to even
   and saturated to the result type (complex forms: each part). Every scale factor is accepted.
   The unscaled forms use scale factor 0; the in-place forms update their last vector operand.
   Errors: qrxsErrNullPtr, then qrxsErrSize for len < 1, before anything is written. */

/* 16s by a 16s constant. */
QRXS_API qrxsStatus qrxsMulC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_16s_I(qrxs16s val, qrxs16s* srcDst, int len);

/* 16s elementwise, and a 16u vector by a 16s vector into 16s. */
QRXS_API qrxsStatus qrxsMul_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                                    int scaleFactor);
QRXS_API qrxsStatus qrxsMul_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMul_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsMul_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsMul_16u16s_Sfs(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                                       int scaleFactor);

/* 16u by a 16u constant and elementwise. qrxsMulC_16u_Sfs with val 1 at scale factor 0 copies;
   qrxsMulC_16u_ISfs then leaves the vector untouched. */
QRXS_API qrxsStatus qrxsMulC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMul_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len,
                                    int scaleFactor);
QRXS_API qrxsStatus qrxsMul_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int scaleFactor);

/* 16sc by a 16sc constant and elementwise. An out-of-place call whose destination equals a
   source is the in-place call with the other operand. */
QRXS_API qrxsStatus qrxsMulC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len,
                                      int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMul_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len,
                                     int scaleFactor);
QRXS_API qrxsStatus qrxsMul_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int scaleFactor);

/* 32sc by a 32sc constant and elementwise, exact 64-bit products. An out-of-place call whose
   destination equals a source is the in-place call with the other operand. */
QRXS_API qrxsStatus qrxsMulC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len,
                                      int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMul_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len,
                                     int scaleFactor);
QRXS_API qrxsStatus qrxsMul_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int scaleFactor);

/* 32s by a 32s constant, exact 64-bit products. */
QRXS_API qrxsStatus qrxsMulC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int scaleFactor);

/* 32s elementwise. Scaled results round the product to double precision first (the scale
   factor is exact), so for products of 2^53 and more at scale factors of 23 and above a result
   may differ by one from the exact rule; the scaled forms round to nearest whatever the
   caller's rounding mode, and put the caller's mode back. dst may equal src1 or src2. */
QRXS_API qrxsStatus qrxsMul_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len,
                                    int scaleFactor);
QRXS_API qrxsStatus qrxsMul_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor);

/* 16s by 16s into 32s, exact. The sources must not overlap the destination. */
QRXS_API qrxsStatus qrxsMul_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len,
                                       int scaleFactor);

/* 8u by an 8u constant and elementwise. */
QRXS_API qrxsStatus qrxsMulC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMulC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsMul_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len,
                                   int scaleFactor);
QRXS_API qrxsStatus qrxsMul_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int scaleFactor);
/* ---- end of multiplication: integer forms ---- */

/* ---- Conversion ------------------------------------------------------------------------- */
/* Integer to floating point and floating point to floating point. Each returns qrxsErrNullPtr for
   a null pointer, then qrxsErrSize for len < 1. Widening from 8, 16 and 24 bits (and 32 bits to
   double) is exact; 24-bit sources are 3*len bytes, least significant byte first. */
QRXS_API qrxsStatus qrxsConvert_8s32f(const qrxs8s* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_8u32f(const qrxs8u* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_16s32f(const qrxs16s* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_16u32f(const qrxs16u* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_24s32f(const qrxs8u* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_24u32f(const qrxs8u* pSrc, qrxs32f* pDst, int len);
/* Rounded in the caller's MXCSR rounding mode beyond 2^24. */
QRXS_API qrxsStatus qrxsConvert_32s32f(const qrxs32s* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_32s64f(const qrxs32s* pSrc, qrxs64f* pDst, int len);
/* Rounded under the caller's x87 rounding control beyond 2^53; the x87 control word is kept. */
QRXS_API qrxsStatus qrxsConvert_64s64f(const qrxs64s* pSrc, qrxs64f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_32f64f(const qrxs32f* pSrc, qrxs64f* pDst, int len);
/* Limited to the largest finite single (infinities included) and rounded in the MXCSR mode. */
QRXS_API qrxsStatus qrxsConvert_64f32f(const qrxs64f* pSrc, qrxs32f* pDst, int len);
/* x * 2^-scaleFactor in single precision (the factor is +inf below -127 and 0 above 149; an
   integer zero always gives +0). */
QRXS_API qrxsStatus qrxsConvert_16s32f_Sfs(const qrxs16s* pSrc, qrxs32f* pDst, int len, int scaleFactor);
/* The rounded single of x times 2^-s, s = scaleFactor limited to [-96, 126]. */
QRXS_API qrxsStatus qrxsConvert_32s32f_Sfs(const qrxs32s* pSrc, qrxs32f* pDst, int len, int scaleFactor);
/* Exactly x * 2^-s, s = scaleFactor limited to [-1008, 1022] (16s) or [-992, 1022] (32s). */
QRXS_API qrxsStatus qrxsConvert_16s64f_Sfs(const qrxs16s* pSrc, qrxs64f* pDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32s64f_Sfs(const qrxs32s* pSrc, qrxs64f* pDst, int len, int scaleFactor);

/* Half precision (qrxs16f bit patterns). The forms with rndMode round to nearest with ties to
   even for qrxsRndNear and toward zero for every other value except qrxsRndAway, which they
   refuse with qrxsErrRoundMode after the pointer and length checks. The half-precision
   instructions are used when the processor offers them; the results are the same without. */
QRXS_API qrxsStatus qrxsConvert_16f32f(const qrxs16f* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_32f16f(const qrxs32f* pSrc, qrxs16f* pDst, int len, qrxsRoundMode rndMode);
QRXS_API qrxsStatus qrxsConvert_16s16f(const qrxs16s* pSrc, qrxs16f* pDst, int len, qrxsRoundMode rndMode);
/* h * 2^-scaleFactor rounded and saturated to 16s; NaN gives 0, infinities saturate. */
QRXS_API qrxsStatus qrxsConvert_16f16s_Sfs(const qrxs16f* pSrc, qrxs16s* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);

/* Integer to integer. Widening and plain saturating narrowing, then scaled narrowing: the
   result is x * 2^-scaleFactor rounded (toward zero for qrxsRndZero, ties to even for
   qrxsRndNear, ties away from zero for every other rndMode; ties to even where there is no
   rndMode) and saturated. Source and destination must not overlap. */
QRXS_API qrxsStatus qrxsConvert_8s16s(const qrxs8s* pSrc, qrxs16s* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_16s32s(const qrxs16s* pSrc, qrxs32s* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_24s32s(const qrxs8u* pSrc, qrxs32s* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_24u32u(const qrxs8u* pSrc, qrxs32u* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_32s16s(const qrxs32s* pSrc, qrxs16s* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_8s8u(const qrxs8s* pSrc, qrxs8u* pDst, int len);
QRXS_API qrxsStatus qrxsConvert_16s8s_Sfs(const qrxs16s* pSrc, qrxs8s* pDst, int len, qrxsRoundMode rndMode,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_8u8s_Sfs(const qrxs8u* pSrc, qrxs8s* pDst, int len, qrxsRoundMode rndMode,
                                         int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32s16s_Sfs(const qrxs32s* pSrc, qrxs16s* pDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32s24s_Sfs(const qrxs32s* pSrc, qrxs8u* pDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32u24u_Sfs(const qrxs32u* pSrc, qrxs8u* pDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_64s32s_Sfs(const qrxs64s* pSrc, qrxs32s* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);

/* Floating point to integer: x * 2^-scaleFactor rounded (toward zero for qrxsRndZero, ties to
   even for qrxsRndNear, ties away from zero for every other value; the 24-bit forms always to
   nearest even) and saturated; infinities saturate by their sign. The caller's rounding
   field and masks are kept, and no invalid-operation flag raised by NaN or out-of-range
   elements is left behind (24- and 64-bit results excepted). NaN results: see each form. */
/* NaN gives the type minimum (0 for unsigned) in modes 0 and 1; in mode 2 -32768 (16s), 0
   (16u), 127 (8s), 255 (8u); 32s follows the NaN's sign. 16s takes pDst == pSrc. */
QRXS_API qrxsStatus qrxsConvert_32f8s_Sfs(const qrxs32f* pSrc, qrxs8s* pDst, int len, qrxsRoundMode rndMode,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32f8u_Sfs(const qrxs32f* pSrc, qrxs8u* pDst, int len, qrxsRoundMode rndMode,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32f16s_Sfs(const qrxs32f* pSrc, qrxs16s* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32f16u_Sfs(const qrxs32f* pSrc, qrxs16u* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32f32s_Sfs(const qrxs32f* pSrc, qrxs32s* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
/* 3*len result bytes; NaN gives -8388608 (24s) and 0 (24u). */
QRXS_API qrxsStatus qrxsConvert_32f24s_Sfs(const qrxs32f* pSrc, qrxs8u* pDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_32f24u_Sfs(const qrxs32f* pSrc, qrxs8u* pDst, int len, int scaleFactor);
/* NaN gives the type minimum (0 for unsigned) in modes 0 and 1 and the maximum in mode 2. */
QRXS_API qrxsStatus qrxsConvert_64f8s_Sfs(const qrxs64f* pSrc, qrxs8s* pDst, int len, qrxsRoundMode rndMode,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_64f8u_Sfs(const qrxs64f* pSrc, qrxs8u* pDst, int len, qrxsRoundMode rndMode,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_64f16s_Sfs(const qrxs64f* pSrc, qrxs16s* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_64f16u_Sfs(const qrxs64f* pSrc, qrxs16u* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
QRXS_API qrxsStatus qrxsConvert_64f32s_Sfs(const qrxs64f* pSrc, qrxs32s* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
/* Rounds to nearest even for qrxsRndNear, ties away for qrxsRndAway, toward zero otherwise;
   NaN gives the bound of its sign (modes 0 and 1) or the minimum (mode 2). Works in place. */
QRXS_API qrxsStatus qrxsConvert_64f64s_Sfs(const qrxs64f* pSrc, qrxs64s* pDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
/* ---- end of conversion ---- */

/* ---- Logic, shifts, bit strings, reversal, byte swapping, NaN replacement --------------- */
/* Bitwise logic of 8u, 16u and 32u vectors (any data of that width). An out-of-place dst may
   be identical to a source. A constant of 0 makes AndC a zero fill of dst (src is still tested
   for null) and OrC/XorC a copy; in place, OrC/XorC with 0 leave the vector untouched. */
/* dst[i] = src1[i] AND src2[i]; _I: srcDst[i] = srcDst[i] AND src[i]. */
QRXS_API qrxsStatus qrxsAnd_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsAnd_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsAnd_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsAnd_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsAnd_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsAnd_32u_I(const qrxs32u* src, qrxs32u* srcDst, int len);
/* dst[i] = src1[i] OR src2[i]; _I: srcDst[i] = srcDst[i] OR src[i]. */
QRXS_API qrxsStatus qrxsOr_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsOr_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsOr_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsOr_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsOr_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsOr_32u_I(const qrxs32u* src, qrxs32u* srcDst, int len);
/* dst[i] = src1[i] exclusive OR src2[i]; _I: srcDst[i] = srcDst[i] exclusive OR src[i]. */
QRXS_API qrxsStatus qrxsXor_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsXor_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsXor_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsXor_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsXor_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsXor_32u_I(const qrxs32u* src, qrxs32u* srcDst, int len);
/* dst[i] = src[i] AND val; _I: srcDst[i] = srcDst[i] AND val. */
QRXS_API qrxsStatus qrxsAndC_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsAndC_8u_I(qrxs8u val, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsAndC_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsAndC_16u_I(qrxs16u val, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsAndC_32u(const qrxs32u* src, qrxs32u val, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsAndC_32u_I(qrxs32u val, qrxs32u* srcDst, int len);
/* dst[i] = src[i] OR val; _I: srcDst[i] = srcDst[i] OR val. */
QRXS_API qrxsStatus qrxsOrC_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsOrC_8u_I(qrxs8u val, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsOrC_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsOrC_16u_I(qrxs16u val, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsOrC_32u(const qrxs32u* src, qrxs32u val, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsOrC_32u_I(qrxs32u val, qrxs32u* srcDst, int len);
/* dst[i] = src[i] exclusive OR val; _I: srcDst[i] = srcDst[i] exclusive OR val. */
QRXS_API qrxsStatus qrxsXorC_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsXorC_8u_I(qrxs8u val, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsXorC_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsXorC_16u_I(qrxs16u val, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsXorC_32u(const qrxs32u* src, qrxs32u val, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsXorC_32u_I(qrxs32u val, qrxs32u* srcDst, int len);
/* dst[i] = NOT src[i]; _I in place. */
QRXS_API qrxsStatus qrxsNot_8u(const qrxs8u* src, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsNot_8u_I(qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsNot_16u(const qrxs16u* src, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsNot_16u_I(qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsNot_32u(const qrxs32u* src, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsNot_32u_I(qrxs32u* srcDst, int len);

/* Shifts by val bits. Left shifts are logical (bits shifted out are lost); right shifts are
   logical for 8u and 16u and arithmetic for 16s and 32s (floor of x / 2^val). val 0 copies
   (leaves the vector in place), val of the width or more gives zeros, or for the signed right
   shifts -1 for a negative element and 0 otherwise. qrxsErrShiftCount for val < 0. The right
   shifts of 16s and 32s accept dst equal to src. */
QRXS_API qrxsStatus qrxsLShiftC_8u(const qrxs8u* src, int val, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsLShiftC_8u_I(int val, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsLShiftC_16u(const qrxs16u* src, int val, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsLShiftC_16u_I(int val, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsLShiftC_16s(const qrxs16s* src, int val, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsLShiftC_16s_I(int val, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsLShiftC_32s(const qrxs32s* src, int val, qrxs32s* dst, int len);
QRXS_API qrxsStatus qrxsLShiftC_32s_I(int val, qrxs32s* srcDst, int len);
QRXS_API qrxsStatus qrxsRShiftC_8u(const qrxs8u* src, int val, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsRShiftC_8u_I(int val, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsRShiftC_16u(const qrxs16u* src, int val, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsRShiftC_16u_I(int val, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsRShiftC_16s(const qrxs16s* src, int val, qrxs16s* dst, int len);
QRXS_API qrxsStatus qrxsRShiftC_16s_I(int val, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsRShiftC_32s(const qrxs32s* src, int val, qrxs32s* dst, int len);
QRXS_API qrxsStatus qrxsRShiftC_32s_I(int val, qrxs32s* srcDst, int len);

/* Copies len bits from bit srcBitOffset of src to bit dstBitOffset of dst; only the offsets'
   three low bits are used (the string starts in src[0] and dst[0]). CopyBE numbers the bits of
   a byte from the least significant, CopyLE from the most significant. Destination bits
   outside the string keep their values; no byte outside the two strings is accessed.
   qrxsErrSize for len < 1 or a negative offset. The strings must not overlap. */
QRXS_API qrxsStatus qrxsCopyBE_1u(const qrxs8u* src, int srcBitOffset, qrxs8u* dst,
                                 int dstBitOffset, int len);
QRXS_API qrxsStatus qrxsCopyLE_1u(const qrxs8u* src, int srcBitOffset, qrxs8u* dst,
                                 int dstBitOffset, int len);

/* Reversal: dst[i] = src[len - 1 - i]; dst equal to src reverses in place (the call is then
   that of the _I form). Elements move bit for bit. */
QRXS_API qrxsStatus qrxsFlip_8u(const qrxs8u* src, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsFlip_8u_I(qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsFlip_16u(const qrxs16u* src, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsFlip_16u_I(qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsFlip_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsFlip_32f_I(qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsFlip_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsFlip_32fc_I(qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsFlip_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsFlip_64f_I(qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsFlip_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsFlip_64fc_I(qrxs64fc* srcDst, int len);

/* Reverses the bytes of every element (24u: three-byte elements, len counts elements). */
QRXS_API qrxsStatus qrxsSwapBytes_16u(const qrxs16u* src, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsSwapBytes_16u_I(qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsSwapBytes_24u(const qrxs8u* src, qrxs8u* dst, int len);
QRXS_API qrxsStatus qrxsSwapBytes_24u_I(qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsSwapBytes_32u(const qrxs32u* src, qrxs32u* dst, int len);
QRXS_API qrxsStatus qrxsSwapBytes_32u_I(qrxs32u* srcDst, int len);
QRXS_API qrxsStatus qrxsSwapBytes_64u(const qrxs64u* src, qrxs64u* dst, int len);
QRXS_API qrxsStatus qrxsSwapBytes_64u_I(qrxs64u* srcDst, int len);

/* Replaces every NaN element (either sign, quiet or signalling) with the bit pattern of value. */
QRXS_API qrxsStatus qrxsReplaceNAN_32f_I(qrxs32f* srcDst, int len, qrxs32f value);
QRXS_API qrxsStatus qrxsReplaceNAN_64f_I(qrxs64f* srcDst, int len, qrxs64f value);
/* ---- end of logic, shifts, bit strings, reversal, byte swapping, NaN replacement ---- */

/* ---- Division ------------------------------------------------------------------------- */
/* Elementwise quotients dst = src2 / src1 (the first vector is the divisor; in place
   srcDst = srcDst / src). A zero divisor gives an infinity with the dividend's sign, or a NaN
   for a zero or NaN dividend (complex: NaN in both parts), and qrxsWarnZeroDivisor. The 32f
   and 32fc quotients come from a refined reciprocal estimate and 64f and 64fc share one
   division among several elements: they are within a few units in the last place, not
   correctly rounded. */
QRXS_API qrxsStatus qrxsDiv_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsDiv_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsDiv_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsDiv_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsDiv_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsDiv_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsDiv_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsDiv_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len);

/* Division by a constant, dst = src / val: a product with the reciprocal of val (for complex
   val, conj(val) / |val|^2), so each result carries a second rounding. A zero val (or a complex
   val whose squared magnitude is zero in the element precision) is qrxsErrZeroDivisor. */
QRXS_API qrxsStatus qrxsDivC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsDivC_32f_I(qrxs32f val, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsDivC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsDivC_64f_I(qrxs64f val, qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsDivC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsDivC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsDivC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsDivC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len);

/* dst = val / src. A zero element gives +-infinity by the sign of val (the NaN 0x7fc00000 for
   a zero or NaN val) and qrxsWarnZeroDivisor. */
QRXS_API qrxsStatus qrxsDivCRev_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsDivCRev_32f_I(qrxs32f val, qrxs32f* srcDst, int len);
/* Integer quotients with a scale factor: dst = src2 / src1 * 2^-scaleFactor (in place
   srcDst = srcDst / src * 2^-scaleFactor), rounded in the caller's rounding mode (to nearest,
   ties to even, by default) and saturated; every scale factor is accepted. A zero divisor
   gives the type's maximum for a positive dividend, its minimum for a negative one and 0 for a
   zero dividend (16sc: 0 + 0i for a divisor 0 + 0i), and qrxsWarnZeroDivisor. */
QRXS_API qrxsStatus qrxsDiv_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor);
/* A 32s dividend over a 16s divisor into 16s. */
QRXS_API qrxsStatus qrxsDiv_32s16s_Sfs(const qrxs16s* src1, const qrxs32s* src2, qrxs16s* dst, int len, int scaleFactor);
/* Division by a constant with a scale factor: dst = src / val * 2^-scaleFactor (in place
   srcDst = srcDst / val * 2^-scaleFactor), saturated; a zero val is qrxsErrZeroDivisor. The
   quotient is a product with one factor 2^-scaleFactor / val formed per call and converted in
   the caller's rounding mode: 8u and 16sc results are the exactly rounded quotients in the
   default mode, 16u and 16s ones may be one off at or very near a half-way quotient. */
QRXS_API qrxsStatus qrxsDivC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDivC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDivC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDivC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDivC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDivC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDivC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsDivC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor);
/* 64s in place, in x87 extended precision with the caller's x87 rounding. A zero val is no
   error: nonzero elements saturate by sign, and the status is qrxsWarnZeroDivisor. */
QRXS_API qrxsStatus qrxsDivC_64s_ISfs(qrxs64s val, qrxs64s* srcDst, int len, int scaleFactor);

/* dst = val / src, rounded in the caller's rounding mode. A zero element gives 65535 (0 for a
   zero val) and qrxsWarnZeroDivisor. */
QRXS_API qrxsStatus qrxsDivCRev_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len);
QRXS_API qrxsStatus qrxsDivCRev_16u_I(qrxs16u val, qrxs16u* srcDst, int len);
/* Integer quotients with an explicit rounding mode: dst = src2 / src1 * 2^-scaleFactor rounded
   by rndMode (qrxsRndZero, qrxsRndNear, qrxsRndAway; any other value is qrxsErrRoundMode after
   the pointer and length checks) and saturated; the caller's rounding mode is back in force
   on return. Zero divisors as for qrxsDiv_16s_Sfs. */
QRXS_API qrxsStatus qrxsDiv_Round_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len,
                                         qrxsRoundMode rndMode, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_Round_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, qrxsRoundMode rndMode,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_Round_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len,
                                          qrxsRoundMode rndMode, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_Round_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_Round_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                                          qrxsRoundMode rndMode, int scaleFactor);
QRXS_API qrxsStatus qrxsDiv_Round_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, qrxsRoundMode rndMode,
                                           int scaleFactor);
/* ---- end of division ---- */

/* ---- Squares, roots, exponentials, logarithms, arctangents, normalisation ------------- */
/* Normalisation: dst = (src - vSub) / vDiv, complex data part by part. The floating forms
   reject |vDiv| below the smallest normal number, the 16-bit forms vDiv = 0 (ErrZeroDivisor);
   the 16-bit forms give round((x - vSub) * 2^-scaleFactor / vDiv), ties to even, saturated. */
QRXS_API qrxsStatus qrxsNormalize_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f vSub, qrxs32f vDiv);
QRXS_API qrxsStatus qrxsNormalize_32f_I(qrxs32f* srcDst, int len, qrxs32f vSub, qrxs32f vDiv);
QRXS_API qrxsStatus qrxsNormalize_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f vSub, qrxs64f vDiv);
QRXS_API qrxsStatus qrxsNormalize_64f_I(qrxs64f* srcDst, int len, qrxs64f vSub, qrxs64f vDiv);
QRXS_API qrxsStatus qrxsNormalize_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32fc vSub, qrxs32f vDiv);
QRXS_API qrxsStatus qrxsNormalize_32fc_I(qrxs32fc* srcDst, int len, qrxs32fc vSub, qrxs32f vDiv);
QRXS_API qrxsStatus qrxsNormalize_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64fc vSub, qrxs64f vDiv);
QRXS_API qrxsStatus qrxsNormalize_64fc_I(qrxs64fc* srcDst, int len, qrxs64fc vSub, qrxs64f vDiv);
QRXS_API qrxsStatus qrxsNormalize_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s vSub, int vDiv,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsNormalize_16s_ISfs(qrxs16s* srcDst, int len, qrxs16s vSub, int vDiv, int scaleFactor);
QRXS_API qrxsStatus qrxsNormalize_16sc_Sfs(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16sc vSub, int vDiv,
                                           int scaleFactor);
QRXS_API qrxsStatus qrxsNormalize_16sc_ISfs(qrxs16sc* srcDst, int len, qrxs16sc vSub, int vDiv, int scaleFactor);

/* Squares: x * x; for complex z = (a, b): re = a*a - b*b, im = 2ab. */
QRXS_API qrxsStatus qrxsSqr_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsSqr_32f_I(qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsSqr_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsSqr_64f_I(qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsSqr_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsSqr_32fc_I(qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsSqr_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsSqr_64fc_I(qrxs64fc* srcDst, int len);

/* Integer squares: x^2 * 2^-scaleFactor (for 16sc: re = a^2 - b^2, im = 2ab), rounded to
   nearest with ties to even, saturated to the element type. */
QRXS_API qrxsStatus qrxsSqr_8u_Sfs(const qrxs8u* src, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqr_8u_ISfs(qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqr_16u_Sfs(const qrxs16u* src, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqr_16u_ISfs(qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqr_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqr_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqr_16sc_Sfs(const qrxs16sc* src, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqr_16sc_ISfs(qrxs16sc* srcDst, int len, int scaleFactor);

/* Integer square roots: sqrt(x) * 2^-scaleFactor rounded to nearest with ties to even,
   saturated; the signed sources give 0 for a negative element and return
   qrxsWarnSqrtNegative. */
QRXS_API qrxsStatus qrxsSqrt_8u_Sfs(const qrxs8u* src, qrxs8u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqrt_8u_ISfs(qrxs8u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqrt_16u_Sfs(const qrxs16u* src, qrxs16u* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqrt_16u_ISfs(qrxs16u* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqrt_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqrt_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqrt_32s16s_Sfs(const qrxs32s* src, qrxs16s* dst, int len, int scaleFactor);

/* Square roots. The real forms give NaN for a negative element and return
   qrxsWarnSqrtNegative; the complex forms give the principal root (re >= 0, im with the sign
   of the source's imaginary part, -0 counting as positive). */
QRXS_API qrxsStatus qrxsSqrt_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsSqrt_32f_I(qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsSqrt_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsSqrt_64f_I(qrxs64f* srcDst, int len);
QRXS_API qrxsStatus qrxsSqrt_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsSqrt_32fc_I(qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsSqrt_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsSqrt_64fc_I(qrxs64fc* srcDst, int len);

/* Complex 16-bit square roots: Re = round(sqrt((|z| + re) / 2) * 2^-scaleFactor) and
   |Im| = round(sqrt((|z| - re) / 2) * 2^-scaleFactor), ties to even, Im with the sign of im
   (im = 0 counting as positive), saturated. */
QRXS_API qrxsStatus qrxsSqrt_16sc_Sfs(const qrxs16sc* src, qrxs16sc* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsSqrt_16sc_ISfs(qrxs16sc* srcDst, int len, int scaleFactor);

/* Cube root, sign kept. */
QRXS_API qrxsStatus qrxsCubrt_32f(const qrxs32f* src, qrxs32f* dst, int len);

/* Cube root of 32-bit integers into 16 bits: round(cbrt(x) * 2^-scaleFactor), computed in
   single precision, saturated. */
QRXS_API qrxsStatus qrxsCubrt_32s16s_Sfs(const qrxs32s* src, qrxs16s* dst, int len, int scaleFactor);

/* e^x; an overflowed result returns qrxsWarnOverflow, an underflowed one qrxsWarnUnderflow
   (the later element decides when both occur). */
QRXS_API qrxsStatus qrxsExp_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsExp_32f_I(qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsExp_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsExp_64f_I(qrxs64f* srcDst, int len);

/* Integer exponentials: min(max, floor(e^x * 2^-scaleFactor + 1/2)), the rounded scaled
   exponential saturated to the element type; never negative. */
QRXS_API qrxsStatus qrxsExp_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsExp_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsExp_32s_Sfs(const qrxs32s* src, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsExp_32s_ISfs(qrxs32s* srcDst, int len, int scaleFactor);

/* Natural logarithm: ln(+0) = -inf (qrxsWarnLnZero), a negative element NaN
   (qrxsWarnLnNegative); the later such element decides the warning. */
QRXS_API qrxsStatus qrxsLn_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsLn_32f_I(qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsLn_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsLn_64f_I(qrxs64f* srcDst, int len);

/* Integer natural logarithms: round(ln x * 2^-scaleFactor), saturated; x <= 0 gives the
   type's minimum, and the first such element returns qrxsWarnLnZero (zero) or
   qrxsWarnLnNegative (negative). */
QRXS_API qrxsStatus qrxsLn_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsLn_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsLn_32s_Sfs(const qrxs32s* src, qrxs32s* dst, int len, int scaleFactor);
QRXS_API qrxsStatus qrxsLn_32s_ISfs(qrxs32s* srcDst, int len, int scaleFactor);

/* Arctangent in radians. */
QRXS_API qrxsStatus qrxsArctan_32f(const qrxs32f* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsArctan_32f_I(qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsArctan_64f(const qrxs64f* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsArctan_64f_I(qrxs64f* srcDst, int len);
/* Sum of natural logarithms, accumulated in double precision. The first offending element
   decides: a zero gives -inf and qrxsWarnLnZero, a negative one (for floating data any with
   the sign bit set) NaN and qrxsWarnLnNegative, a NaN gives NaN; a +inf element gives +inf. */
QRXS_API qrxsStatus qrxsSumLn_32f(const qrxs32f* src, int len, qrxs32f* pSum);
QRXS_API qrxsStatus qrxsSumLn_64f(const qrxs64f* src, int len, qrxs64f* pSum);
QRXS_API qrxsStatus qrxsSumLn_32f64f(const qrxs32f* src, int len, qrxs64f* pSum);
QRXS_API qrxsStatus qrxsSumLn_16s32f(const qrxs16s* src, int len, qrxs32f* pSum);
/* ---- end of squares, roots, exponentials, logarithms, arctangents, normalisation ---- */

/* ---- Complex parts, magnitude, phase and polar forms ---------------------------------- */

/* Conjugates. Floating imaginary parts have their sign bit flipped (no exception, NaN payloads
 * kept); a 16-bit imaginary part -32768 becomes 32767. src equal to dst conjugates in place. */
QRXS_API qrxsStatus qrxsConj_16sc(const qrxs16sc* src, qrxs16sc* dst, int len);
QRXS_API qrxsStatus qrxsConj_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsConj_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsConj_16sc_I(qrxs16sc* srcDst, int len);
QRXS_API qrxsStatus qrxsConj_32fc_I(qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsConj_64fc_I(qrxs64fc* srcDst, int len);

/* dst[k] = conj(src[len - 1 - k]); src and dst must not overlap. */
QRXS_API qrxsStatus qrxsConjFlip_16sc(const qrxs16sc* src, qrxs16sc* dst, int len);
QRXS_API qrxsStatus qrxsConjFlip_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsConjFlip_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);

/* The half spectrum of a real signal of len points, in the CCS, Pack or Perm layout, expanded
 * into the full conjugate-symmetric vector of len complex values. The CCS source holds
 * 2 * (len / 2) + 2 values, Pack and Perm len values; Pack and Perm with src equal to dst (and
 * the _I forms) expand in place, the packed values standing at the start of the vector. */
QRXS_API qrxsStatus qrxsConjCcs_32fc(const qrxs32f* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsConjCcs_64fc(const qrxs64f* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsConjCcs_32fc_I(qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsConjCcs_64fc_I(qrxs64fc* srcDst, int len);
QRXS_API qrxsStatus qrxsConjPack_32fc(const qrxs32f* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsConjPack_64fc(const qrxs64f* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsConjPack_32fc_I(qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsConjPack_64fc_I(qrxs64fc* srcDst, int len);
QRXS_API qrxsStatus qrxsConjPerm_32fc(const qrxs32f* src, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsConjPerm_64fc(const qrxs64f* src, qrxs64fc* dst, int len);
QRXS_API qrxsStatus qrxsConjPerm_32fc_I(qrxs32fc* srcDst, int len);
QRXS_API qrxsStatus qrxsConjPerm_64fc_I(qrxs64fc* srcDst, int len);

/* Real and imaginary parts, copied bit for bit. */
QRXS_API qrxsStatus qrxsReal_16sc(const qrxs16sc* src, qrxs16s* dstRe, int len);
QRXS_API qrxsStatus qrxsReal_32fc(const qrxs32fc* src, qrxs32f* dstRe, int len);
QRXS_API qrxsStatus qrxsReal_64fc(const qrxs64fc* src, qrxs64f* dstRe, int len);
QRXS_API qrxsStatus qrxsImag_16sc(const qrxs16sc* src, qrxs16s* dstIm, int len);
QRXS_API qrxsStatus qrxsImag_32fc(const qrxs32fc* src, qrxs32f* dstIm, int len);
QRXS_API qrxsStatus qrxsImag_64fc(const qrxs64fc* src, qrxs64f* dstIm, int len);
QRXS_API qrxsStatus qrxsCplxToReal_16sc(const qrxs16sc* src, qrxs16s* dstRe, qrxs16s* dstIm, int len);
QRXS_API qrxsStatus qrxsCplxToReal_32fc(const qrxs32fc* src, qrxs32f* dstRe, qrxs32f* dstIm, int len);
QRXS_API qrxsStatus qrxsCplxToReal_64fc(const qrxs64fc* src, qrxs64f* dstRe, qrxs64f* dstIm, int len);

/* dst[k] = (srcRe[k], srcIm[k]); one null part is taken as zeros, both null is an error. */
QRXS_API qrxsStatus qrxsRealToCplx_16s(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16sc* dst, int len);
QRXS_API qrxsStatus qrxsRealToCplx_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsRealToCplx_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64fc* dst, int len);
/* Magnitudes sqrt(re^2 + im^2). The single-precision forms are within two units in the last
 * place (exactly rounded before the destination's first 32-byte boundary, after its last
 * whole block, and in a block with a zero, tiny, infinite or NaN sum); the double forms are
 * correctly rounded roots of fma(re, re, im * im). */
QRXS_API qrxsStatus qrxsMagnitude_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMagnitude_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsMagnitude_32fc(const qrxs32fc* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMagnitude_64fc(const qrxs64fc* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsMagnitude_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsMagnitude_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len);

/* Power spectra re^2 + im^2. The 16-bit forms use the exact integer sum: as single precision,
 * or scaled by 2^-scaleFactor, truncated and saturated to 32767. */
QRXS_API qrxsStatus qrxsPowerSpectr_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPowerSpectr_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsPowerSpectr_32fc(const qrxs32fc* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPowerSpectr_64fc(const qrxs64fc* src, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsPowerSpectr_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPowerSpectr_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPowerSpectr_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len,
                                            int scaleFactor);
QRXS_API qrxsStatus qrxsPowerSpectr_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor);

/* Phases atan2(im, re) in radians, in [-pi, pi]. */
QRXS_API qrxsStatus qrxsPhase_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPhase_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len);
QRXS_API qrxsStatus qrxsPhase_32fc(const qrxs32fc* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPhase_64fc(const qrxs64fc* src, qrxs64f* dst, int len);

/* Magnitude and phase in one call; every pointer and the length are checked before either
 * output is written. */
QRXS_API qrxsStatus qrxsCartToPolar_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstMag,
                                        qrxs32f* dstPhase, int len);
QRXS_API qrxsStatus qrxsCartToPolar_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstMag,
                                        qrxs64f* dstPhase, int len);
QRXS_API qrxsStatus qrxsCartToPolar_32fc(const qrxs32fc* src, qrxs32f* dstMag, qrxs32f* dstPhase, int len);
QRXS_API qrxsStatus qrxsCartToPolar_64fc(const qrxs64fc* src, qrxs64f* dstMag, qrxs64f* dstPhase, int len);

/* re = mag * cos(phase), im = mag * sin(phase); an infinite phase gives NaN, not a warning. */
QRXS_API qrxsStatus qrxsPolarToCart_32f(const qrxs32f* srcMag, const qrxs32f* srcPhase, qrxs32f* dstRe,
                                        qrxs32f* dstIm, int len);
QRXS_API qrxsStatus qrxsPolarToCart_64f(const qrxs64f* srcMag, const qrxs64f* srcPhase, qrxs64f* dstRe,
                                        qrxs64f* dstIm, int len);
QRXS_API qrxsStatus qrxsPolarToCart_32fc(const qrxs32f* srcMag, const qrxs32f* srcPhase, qrxs32fc* dst, int len);
QRXS_API qrxsStatus qrxsPolarToCart_64fc(const qrxs64f* srcMag, const qrxs64f* srcPhase, qrxs64fc* dst, int len);
/* 16-bit magnitudes: min(32767, sqrt(re^2 + im^2) * 2^-scaleFactor) rounded to nearest with
 * ties to even, exactly, for every scale factor. */
QRXS_API qrxsStatus qrxsMagnitude_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len,
                                          int scaleFactor);
QRXS_API qrxsStatus qrxsMagnitude_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor);

/* Phases of 16-bit data: a rational arctangent in single precision (within about 6e-7 rad),
 * the same for every element; the scaled forms multiply by 2^-scaleFactor, round in the
 * current rounding mode and saturate (scale factors of 3 and above give 0). */
QRXS_API qrxsStatus qrxsPhase_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPhase_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len);
QRXS_API qrxsStatus qrxsPhase_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len,
                                      int scaleFactor);
QRXS_API qrxsStatus qrxsPhase_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor);

/* Scaled magnitude and phase; all pointers and the length are checked first. */
QRXS_API qrxsStatus qrxsCartToPolar_16sc_Sfs(const qrxs16sc* src, qrxs16s* dstMag, qrxs16s* dstPhase, int len,
                                             int magScaleFactor, int phaseScaleFactor);
/* 32-bit magnitudes: the double root of re^2 + im^2, scaled by 2^-scaleFactor, rounded to
 * nearest and saturated. */
QRXS_API qrxsStatus qrxsMagnitude_32sc_Sfs(const qrxs32sc* src, qrxs32s* dst, int len, int scaleFactor);

/* re = round(m cos(phi)), im = round(m sin(phi)) with m = mag * 2^-magScaleFactor and
 * phi = phase * 2^-phaseScaleFactor in single precision, saturated to 16 bits; a zero
 * product stays 0 whatever the scale. */
QRXS_API qrxsStatus qrxsPolarToCart_16sc_Sfs(const qrxs16s* srcMag, const qrxs16s* srcPhase, qrxs16sc* dst, int len,
                                             int magScaleFactor, int phaseScaleFactor);
/* ---- end of complex parts, magnitude, phase and polar forms ---- */

/* ---- FFT ------------------------------------------------------------------------------ */

/* Power-of-two FFT of order n (N = 2^n points). Layouts: C_32fc and C_64fc interleaved complex,
   C_32f and C_64f split complex (separate real and imaginary arrays), R_32f and R_64f real.
   An FFT spec lives in caller memory at the first 64-byte boundary of the block; it must not be
   moved or copied once built, and it is only read by the run functions, so one spec serves
   any number of concurrent calls that each pass their own work buffer. */
typedef struct qrxsFFTSpec qrxsFFTSpec;

/* The three byte counts for a spec of the layout: spec block, spec buffer (scratch for Init
   only) and work buffer (scratch for each run call); 0 means none is needed. flag is one of
   qrxsDivFwdByN, qrxsDivInvByN, qrxsDivBySqrtN, qrxsNoDivByAny; hint is not read.
   Errors: ErrFFTOrder (order outside 0..30, or above the layout's limit: 28 C_32fc/C_32f,
   27 C_64fc/C_64f, 29 R_32f, 28 R_64f), ErrNullPtr, ErrNormFlag. */
QRXS_API qrxsStatus qrxsFFTGetSize_C_32fc(int order, int flag, qrxsHintCode hint, int* pSpecSize,
                                          int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsFFTGetSize_C_32f(int order, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsFFTGetSize_C_64fc(int order, int flag, qrxsHintCode hint, int* pSpecSize,
                                          int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsFFTGetSize_C_64f(int order, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsFFTGetSize_R_32f(int order, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsFFTGetSize_R_64f(int order, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);

/* Builds a complex spec in pSpecMem (at least GetSize's spec size) and stores its address
   through ppSpec on success. pSpecBuffer (at least GetSize's spec-buffer size) may be null
   when that size is 0.
   Orders 0..18 (single) and 0..17 (double) are built; higher orders answer ErrFFTOrder.
   Errors: ErrNullPtr, ErrFFTOrder, ErrNormFlag; a failure after the block was touched leaves
   a header that every run function rejects with ErrIdMismatch. */
QRXS_API qrxsStatus qrxsFFTInit_C_32fc(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint,
                                       qrxs8u* pSpecMem, qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsFFTInit_C_32f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint,
                                      qrxs8u* pSpecMem, qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsFFTInit_C_64fc(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint,
                                       qrxs8u* pSpecMem, qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsFFTInit_C_64f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint,
                                      qrxs8u* pSpecMem, qrxs8u* pSpecBuffer);
/* Builds a real spec the same way. Orders 0..19 (R_32f) and 0..18 (R_64f) are built; higher
   orders answer ErrFFTOrder. From order 11 Init needs pSpecBuffer. */
QRXS_API qrxsStatus qrxsFFTInit_R_32f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint,
                                      qrxs8u* pSpecMem, qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsFFTInit_R_64f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint,
                                      qrxs8u* pSpecMem, qrxs8u* pSpecBuffer);

/* Complex transforms: forward X[k] = sum x[j] e^(-2 pi i jk/N), inverse with e^(+2 pi i jk/N),
   multiplied by the scale of pSpec where its flag asks for it. pBuffer holds at least the work
   size (null allowed when it is 0). The _I forms work in place. Errors, tested before anything
   is written: ErrNullPtr (spec), ErrIdMismatch (a spec of another layout, or one whose Init
   failed), ErrNullPtr (data pointers, then a null work buffer where pSpec needs one). */
QRXS_API qrxsStatus qrxsFFTFwd_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxsFFTSpec* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxsFFTSpec* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_CToC_32fc_I(qrxs32fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_32fc_I(qrxs32fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_CToC_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstRe,
                                        qrxs32f* dstIm, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstRe,
                                        qrxs32f* dstIm, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_CToC_32f_I(qrxs32f* srcDstRe, qrxs32f* srcDstIm, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_32f_I(qrxs32f* srcDstRe, qrxs32f* srcDstIm, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxsFFTSpec* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxsFFTSpec* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_CToC_64fc_I(qrxs64fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_64fc_I(qrxs64fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_CToC_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstRe,
                                        qrxs64f* dstIm, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstRe,
                                        qrxs64f* dstIm, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_CToC_64f_I(qrxs64f* srcDstRe, qrxs64f* srcDstIm, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CToC_64f_I(qrxs64f* srcDstRe, qrxs64f* srcDstIm, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);

/* Real transforms of N = 2^order values with an R_32f or R_64f spec: forward
   X[k] = sum x[m] e^(-2 pi i mk/N) for k = 0..N/2, inverse x[m] = sum over all k of X[k]
   e^(+2 pi i mk/N) with X[N-k] = conj(X[k]), each multiplied by the scale of pSpec where its flag
   asks for it. The half spectrum is packed as (Rk, Ik the parts of X[k]):
     CCS,  N+2 values: R0, 0, R1, I1, ..., R(N/2-1), I(N/2-1), R(N/2), 0;
     Pack, N values:   R0, R1, I1, ..., R(N/2-1), I(N/2-1), R(N/2);
     Perm, N values:   R0, R(N/2), R1, I1, ..., R(N/2-1), I(N/2-1).
   N = 1: CCS is R0, 0 and Pack and Perm are R0; N = 2: Pack and Perm are R0, R1. The forward
   CCS writes +0.0 at positions 1 and N+1, which the inverse never reads. pBuffer holds at least
   the work size (null allowed when it is 0, orders 0..7). The _I forms work in place; for CCS
   srcDst holds N+2 values. Errors, tested before anything is written: ErrNullPtr (spec),
   ErrIdMismatch (not a real spec of this precision, or one whose Init failed), ErrNullPtr (src,
   dst, then a null work buffer where pSpec needs one). */
QRXS_API qrxsStatus qrxsFFTFwd_RToCCS_32f(const qrxs32f* src, qrxs32f* dst, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToCCS_32f_I(qrxs32f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPack_32f(const qrxs32f* src, qrxs32f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPack_32f_I(qrxs32f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPerm_32f(const qrxs32f* src, qrxs32f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPerm_32f_I(qrxs32f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CCSToR_32f(const qrxs32f* src, qrxs32f* dst, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CCSToR_32f_I(qrxs32f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PackToR_32f(const qrxs32f* src, qrxs32f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PackToR_32f_I(qrxs32f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PermToR_32f(const qrxs32f* src, qrxs32f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PermToR_32f_I(qrxs32f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToCCS_64f(const qrxs64f* src, qrxs64f* dst, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToCCS_64f_I(qrxs64f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPack_64f(const qrxs64f* src, qrxs64f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPack_64f_I(qrxs64f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPerm_64f(const qrxs64f* src, qrxs64f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTFwd_RToPerm_64f_I(qrxs64f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CCSToR_64f(const qrxs64f* src, qrxs64f* dst, const qrxsFFTSpec* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_CCSToR_64f_I(qrxs64f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PackToR_64f(const qrxs64f* src, qrxs64f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PackToR_64f_I(qrxs64f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PermToR_64f(const qrxs64f* src, qrxs64f* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsFFTInv_PermToR_64f_I(qrxs64f* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer);

/* ---- end of FFT ---- */

/* ---- DCT ------------------------------------------------------------------------------ */

/* Orthonormal DCT of any length N >= 1: the forward is the DCT-II
   X(k) = s(k) sum x(n) cos(pi (2n+1) k / (2N)), s(0) = 1/sqrt(N), s(k) = sqrt(2/N), and the
   inverse is the DCT-III, its exact inverse. A spec lives in caller memory at the first 64-byte
   boundary of the block and is only read by the run functions. */
typedef struct qrxsDCTSpec qrxsDCTSpec;

/* Byte counts: the DCT spec block, a spec buffer that Init needs (0: none) and the
   work buffer of each run call (0: none); hint is not read. The inverse queries give the same
   numbers as the forward ones. Lengths: powers of two up to 2^27 (32f) or 2^26 (64f), other
   lengths up to 2^25 - 1 (32f) or 2^24 - 1 (64f).
   Errors: ErrSize (len < 1 or above the limit), then ErrNullPtr; a status of the inner FFT's
   size query is returned as is. */
QRXS_API qrxsStatus qrxsDCTFwdGetSize_32f(int len, qrxsHintCode hint, int* pSpecSize, int* pSpecBufferSize,
                                          int* pBufferSize);
QRXS_API qrxsStatus qrxsDCTFwdGetSize_64f(int len, qrxsHintCode hint, int* pSpecSize, int* pSpecBufferSize,
                                          int* pBufferSize);
QRXS_API qrxsStatus qrxsDCTInvGetSize_32f(int len, qrxsHintCode hint, int* pSpecSize, int* pSpecBufferSize,
                                          int* pBufferSize);
QRXS_API qrxsStatus qrxsDCTInvGetSize_64f(int len, qrxsHintCode hint, int* pSpecSize, int* pSpecBufferSize,
                                          int* pBufferSize);

/* Builds a spec in pSpecMem and stores its address through ppSpec. pSpecBuffer is scratch for
   the call only (null allowed when its size is 0). The inner FFT is built to the orders that
   the FFT builds; lengths past them answer the FFT's ErrFFTOrder.
   Errors: ErrSize, ErrNullPtr, and any status of the inner FFT unchanged; a failure after the
   block was touched leaves a spec that every run function rejects with ErrIdMismatch. */
QRXS_API qrxsStatus qrxsDCTFwdInit_32f(qrxsDCTSpec** ppSpec, int len, qrxsHintCode hint, qrxs8u* pSpecMem,
                                       qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDCTFwdInit_64f(qrxsDCTSpec** ppSpec, int len, qrxsHintCode hint, qrxs8u* pSpecMem,
                                       qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDCTInvInit_32f(qrxsDCTSpec** ppSpec, int len, qrxsHintCode hint, qrxs8u* pSpecMem,
                                       qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDCTInvInit_64f(qrxsDCTSpec** ppSpec, int len, qrxsHintCode hint, qrxs8u* pSpecMem,
                                       qrxs8u* pSpecBuffer);

/* The transforms of the length that pSpec was built for. pBuffer holds at least the reported work size at any
   alignment (null allowed when it is 0); src and dst may be the same vector, the _I forms work
   in place. Errors, before anything is written: ErrNullPtr (spec, src, dst), ErrIdMismatch (a
   spec of the other direction or precision, or one whose Init failed), ErrNullPtr (buffer). */
QRXS_API qrxsStatus qrxsDCTFwd_32f(const qrxs32f* src, qrxs32f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDCTFwd_64f(const qrxs64f* src, qrxs64f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDCTInv_32f(const qrxs32f* src, qrxs32f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDCTInv_64f(const qrxs64f* src, qrxs64f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDCTFwd_32f_I(qrxs32f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDCTFwd_64f_I(qrxs64f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDCTInv_32f_I(qrxs32f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDCTInv_64f_I(qrxs64f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer);
/* ---- end of DCT ---- */

/* ---- DFT ------------------------------------------------------------------------------ */

/* Discrete Fourier transform of any length N >= 1 from a spec in caller memory. Layouts: C_32fc
   and C_64fc interleaved complex, C_32f and C_64f split complex. The DFT spec is placed at the first
   64-byte boundary of the block; pass the same raw pointer to Init and to every run call. Once
   built it is only read, so one spec serves concurrent calls that each pass their own work
   buffer. Plans: N <= 16 codelets, powers of two the FFT, other lengths a mixed-radix plan,
   direct evaluation for short unfactorable lengths (up to 50 in single, 90 in double
   precision) and the chirp-z transform for longer ones (up to 0x3ffffff single, 0x1ffffff
   double). R_32f and R_64f are real data: odd lengths run real transforms of their own, even
   lengths a complex transform of N/2 points with an O(N) pre- or post-processing step. */

/* The three byte counts for a spec of length len: spec block, spec buffer (scratch for Init
   only) and work buffer (scratch for each run call); 0 means none is needed. flag is one of
   qrxsDivFwdByN, qrxsDivInvByN, qrxsDivBySqrtN, qrxsNoDivByAny.
   Errors: ErrNullPtr (an output pointer; nothing written), ErrSize (len < 1; nothing
   written), ErrNormFlag, ErrSize (an unsupported length), the FFT's status for a power of two
   beyond its orders; after these three the outputs hold no usable sizes. ErrSizeOverflow: a
   size beyond 2^31 - 1, nothing written. */
QRXS_API qrxsStatus qrxsDFTGetSize_C_32fc(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                                          int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsDFTGetSize_C_32f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsDFTGetSize_C_64fc(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                                          int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsDFTGetSize_C_64f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsDFTGetSize_R_32f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsDFTGetSize_R_64f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                                         int* pSpecBufferSize, int* pBufferSize);

/* Formats a spec in pSpec (at least GetSize's spec size), using pSpecBuffer (at least GetSize's
   spec-buffer size; may be null when that is 0) as scratch during the call only.
   Errors: ErrNullPtr (pSpec; block untouched), ErrSize (len < 1; untouched), ErrNormFlag,
   the FFT Init's status for powers of two, ErrSize (an unsupported length), ErrNullPtr (a
   needed spec buffer), ErrSizeOverflow; after a failure the block is rejected by every run
   function with ErrIdMismatch. */
QRXS_API qrxsStatus qrxsDFTInit_C_32fc(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
                                       qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDFTInit_C_32f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
                                      qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDFTInit_C_64fc(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
                                       qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDFTInit_C_64f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
                                      qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDFTInit_R_32f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
                                      qrxs8u* pSpecBuffer);
QRXS_API qrxsStatus qrxsDFTInit_R_64f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec,
                                      qrxs8u* pSpecBuffer);

/* Complex transforms: forward X[k] = sum x[j] e^(-2 pi i jk/N), inverse with e^(+2 pi i jk/N),
   multiplied by the DFT spec's scale where its flag asks for it. src may equal dst (split: srcRe
   = dstRe and srcIm = dstIm). pBuffer holds at least the work size (null allowed when it is
   0). Errors, tested in this order before anything is written: ErrNullPtr (pSpec),
   ErrIdMismatch (a spec of another layout, or one whose Init failed), ErrNullPtr (data
   pointers, then a null work buffer where the DFT spec needs one). */
QRXS_API qrxsStatus qrxsDFTFwd_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxs8u* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxs8u* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_CToC_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstRe,
                                        qrxs32f* dstIm, const qrxs8u* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_CToC_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstRe,
                                        qrxs32f* dstIm, const qrxs8u* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxs8u* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxs8u* pSpec,
                                         qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_CToC_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstRe,
                                        qrxs64f* dstIm, const qrxs8u* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_CToC_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstRe,
                                        qrxs64f* dstIm, const qrxs8u* pSpec, qrxs8u* pBuffer);

/* Real transforms from an R_32f or R_64f spec: forward from N real values to a spectrum in one
   of three layouts, inverse from it back to N real values, multiplied by the DFT spec's scale
   where its flag asks for it. With X[k] = Rk + i Ik, h = (N-1)/2:
     Perm  N even: R0, R(N/2), R1, I1, ..., R(N/2-1), I(N/2-1)    N odd: R0, R1, I1, ..., Rh, Ih
     Pack  N even: R0, R1, I1, ..., R(N/2-1), I(N/2-1), R(N/2)    N odd: as Perm
     CCS   N even: R0, 0, R1, I1, ..., R(N/2), 0 (N+2 values)     N odd: R0, 0, R1, I1, ..., Rh, Ih
   (N+1 values). The zeros of CCS are written as +0 after any scaling; the CCS inverse reads
   neither src[1] nor, for even N, src[N+1]. src may equal dst (which then holds the larger of
   the two sizes). pBuffer holds at least the work size (null allowed when it is 0). Errors,
   tested in this order before anything is written: ErrNullPtr (pSpec), ErrIdMismatch (a spec of
   another kind, or one whose Init failed), ErrNullPtr (src, dst, then a null work buffer where
   the DFT spec needs one). */
QRXS_API qrxsStatus qrxsDFTFwd_RToCCS_32f(const qrxs32f* src, qrxs32f* dst, const qrxs8u* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_RToPack_32f(const qrxs32f* src, qrxs32f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_RToPerm_32f(const qrxs32f* src, qrxs32f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_CCSToR_32f(const qrxs32f* src, qrxs32f* dst, const qrxs8u* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_PackToR_32f(const qrxs32f* src, qrxs32f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_PermToR_32f(const qrxs32f* src, qrxs32f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_RToCCS_64f(const qrxs64f* src, qrxs64f* dst, const qrxs8u* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_RToPack_64f(const qrxs64f* src, qrxs64f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTFwd_RToPerm_64f(const qrxs64f* src, qrxs64f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_CCSToR_64f(const qrxs64f* src, qrxs64f* dst, const qrxs8u* pSpec,
                                          qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_PackToR_64f(const qrxs64f* src, qrxs64f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsDFTInv_PermToR_64f(const qrxs64f* src, qrxs64f* dst, const qrxs8u* pSpec,
                                           qrxs8u* pBuffer);

/* ---- end of DFT ---- */

/* ---- Hilbert and Goertzel ------------------------------------------------------------- */
/* Hilbert transform: the analytic signal of N real values, dst[j] = x[j] + i H(x)[j], through a
   real forward DFT, the positive frequencies doubled and the negative ones cleared, and an
   inverse complex DFT divided by N. The Hilbert spec sits at pSpec itself (no alignment
   needed); the buffer serves Init as scratch and every call as work memory, and is required for
   every length.
   GetSize errors: ErrNullPtr (an output), ErrSize (len < 1), the DFT size queries' status (ErrSize
   for a length the DFT cannot serve), ErrSizeOverflow (a size beyond 2^31 - 1); nothing is
   written on failure. Init errors: ErrNullPtr (pSpec, then pBuffer) and ErrSize (len < 1), which
   leave the block untouched, then the DFT's own failures, after which every transform call on the
   block answers ErrIdMismatch. Transform errors: ErrNullPtr (src, dst, pSpec, pBuffer in this
   order), ErrIdMismatch (a block that holds no Hilbert spec). */
typedef struct qrxsHilbertSpec qrxsHilbertSpec;
QRXS_API qrxsStatus qrxsHilbertGetSize_32f32fc(int len, qrxsHintCode hint, int* pSpecSize, int* pBufferSize);
QRXS_API qrxsStatus qrxsHilbertInit_32f32fc(int len, qrxsHintCode hint, qrxsHilbertSpec* pSpec, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsHilbert_32f32fc(const qrxs32f* src, qrxs32fc* dst, const qrxsHilbertSpec* pSpec,
                                        qrxs8u* pBuffer);

/* Goertzel: the spectrum of src at one relative frequency rFreq (0 <= rFreq < 1), written to
   *pVal. The 32f, 32fc and 16-bit forms compute X = sum_k src[k] e^(-2 pi i rFreq k) directly in
   single precision; a real sample enters the sum as (src[k], 1e-7), so X of the real forms
   carries a small imaginary offset. The 16-bit forms scale X by 2^-scaleFactor (scaleFactor
   limited to -127..126), saturate and round to nearest even whatever the caller's mode.
   The 64f and 64fc forms run the second-order Goertzel recurrence in double precision and return
   e^(2 pi i rFreq len) X: the phase factor of the recurrence, 1 whenever rFreq len is an integer
   (len 1, rFreq 0.25 gives (~0, src[0])).
   Errors: qrxsErrNullPtr (src, then pVal), qrxsErrSize for len < 1, qrxsErrRelFreq for rFreq < 0
   or rFreq >= 1 (a NaN rFreq passes and gives NaN, or (32767, 32767) in the 16-bit forms). */
QRXS_API qrxsStatus qrxsGoertz_16s_Sfs(const qrxs16s* src, int len, qrxs16sc* pVal, qrxs32f rFreq, int scaleFactor);
QRXS_API qrxsStatus qrxsGoertz_16sc_Sfs(const qrxs16sc* src, int len, qrxs16sc* pVal, qrxs32f rFreq, int scaleFactor);
QRXS_API qrxsStatus qrxsGoertz_32f(const qrxs32f* src, int len, qrxs32fc* pVal, qrxs32f rFreq);
QRXS_API qrxsStatus qrxsGoertz_32fc(const qrxs32fc* src, int len, qrxs32fc* pVal, qrxs32f rFreq);
QRXS_API qrxsStatus qrxsGoertz_64f(const qrxs64f* src, int len, qrxs64fc* pVal, qrxs64f rFreq);
QRXS_API qrxsStatus qrxsGoertz_64fc(const qrxs64fc* src, int len, qrxs64fc* pVal, qrxs64f rFreq);
/* ---- end of Hilbert and Goertzel ---- */

/* ---- Statistics: extrema, sums, means, deviations ------------------------------------- */
/* Max and Min: the largest (smallest) element, bit for bit one of the elements. Floating forms
   combine in lanes that start from src[0]; a NaN may or may not reach the result. */
QRXS_API qrxsStatus qrxsMax_16s(const qrxs16s* src, int len, qrxs16s* pMax);
QRXS_API qrxsStatus qrxsMax_32s(const qrxs32s* src, int len, qrxs32s* pMax);
QRXS_API qrxsStatus qrxsMax_32f(const qrxs32f* src, int len, qrxs32f* pMax);
QRXS_API qrxsStatus qrxsMax_64f(const qrxs64f* src, int len, qrxs64f* pMax);
QRXS_API qrxsStatus qrxsMin_16s(const qrxs16s* src, int len, qrxs16s* pMin);
QRXS_API qrxsStatus qrxsMin_32s(const qrxs32s* src, int len, qrxs32s* pMin);
QRXS_API qrxsStatus qrxsMin_32f(const qrxs32f* src, int len, qrxs32f* pMin);
QRXS_API qrxsStatus qrxsMin_64f(const qrxs64f* src, int len, qrxs64f* pMin);

/* MaxIndx and MinIndx: the extreme and its first position (a NaN is never selected unless it is
   src[0]); a null pIndx gives the plain form. */
QRXS_API qrxsStatus qrxsMaxIndx_16s(const qrxs16s* src, int len, qrxs16s* pMax, int* pIndx);
QRXS_API qrxsStatus qrxsMaxIndx_32s(const qrxs32s* src, int len, qrxs32s* pMax, int* pIndx);
QRXS_API qrxsStatus qrxsMaxIndx_32f(const qrxs32f* src, int len, qrxs32f* pMax, int* pIndx);
QRXS_API qrxsStatus qrxsMaxIndx_64f(const qrxs64f* src, int len, qrxs64f* pMax, int* pIndx);
QRXS_API qrxsStatus qrxsMinIndx_16s(const qrxs16s* src, int len, qrxs16s* pMin, int* pIndx);
QRXS_API qrxsStatus qrxsMinIndx_32s(const qrxs32s* src, int len, qrxs32s* pMin, int* pIndx);
QRXS_API qrxsStatus qrxsMinIndx_32f(const qrxs32f* src, int len, qrxs32f* pMin, int* pIndx);
QRXS_API qrxsStatus qrxsMinIndx_64f(const qrxs64f* src, int len, qrxs64f* pMin, int* pIndx);

/* MaxAbs and MinAbs: the largest (smallest) magnitude; integer magnitudes saturate
   (|-32768| = 32767, |-2^31| = 2^31 - 1); the index forms give its first position. */
QRXS_API qrxsStatus qrxsMaxAbs_16s(const qrxs16s* src, int len, qrxs16s* pMaxAbs);
QRXS_API qrxsStatus qrxsMaxAbs_32s(const qrxs32s* src, int len, qrxs32s* pMaxAbs);
QRXS_API qrxsStatus qrxsMaxAbs_32f(const qrxs32f* src, int len, qrxs32f* pMaxAbs);
QRXS_API qrxsStatus qrxsMaxAbs_64f(const qrxs64f* src, int len, qrxs64f* pMaxAbs);
QRXS_API qrxsStatus qrxsMinAbs_16s(const qrxs16s* src, int len, qrxs16s* pMinAbs);
QRXS_API qrxsStatus qrxsMinAbs_32s(const qrxs32s* src, int len, qrxs32s* pMinAbs);
QRXS_API qrxsStatus qrxsMinAbs_32f(const qrxs32f* src, int len, qrxs32f* pMinAbs);
QRXS_API qrxsStatus qrxsMinAbs_64f(const qrxs64f* src, int len, qrxs64f* pMinAbs);
QRXS_API qrxsStatus qrxsMaxAbsIndx_16s(const qrxs16s* src, int len, qrxs16s* pMaxAbs, int* pIndx);
QRXS_API qrxsStatus qrxsMaxAbsIndx_32s(const qrxs32s* src, int len, qrxs32s* pMaxAbs, int* pIndx);
QRXS_API qrxsStatus qrxsMinAbsIndx_16s(const qrxs16s* src, int len, qrxs16s* pMinAbs, int* pIndx);
QRXS_API qrxsStatus qrxsMinAbsIndx_32s(const qrxs32s* src, int len, qrxs32s* pMinAbs, int* pIndx);

/* MinMax: the smallest and the largest element in one call; MinMaxIndx also their first
   positions (index 0 for a NaN extreme). */
QRXS_API qrxsStatus qrxsMinMax_8u(const qrxs8u* src, int len, qrxs8u* pMin, qrxs8u* pMax);
QRXS_API qrxsStatus qrxsMinMax_16u(const qrxs16u* src, int len, qrxs16u* pMin, qrxs16u* pMax);
QRXS_API qrxsStatus qrxsMinMax_16s(const qrxs16s* src, int len, qrxs16s* pMin, qrxs16s* pMax);
QRXS_API qrxsStatus qrxsMinMax_32u(const qrxs32u* src, int len, qrxs32u* pMin, qrxs32u* pMax);
QRXS_API qrxsStatus qrxsMinMax_32s(const qrxs32s* src, int len, qrxs32s* pMin, qrxs32s* pMax);
QRXS_API qrxsStatus qrxsMinMax_32f(const qrxs32f* src, int len, qrxs32f* pMin, qrxs32f* pMax);
QRXS_API qrxsStatus qrxsMinMax_64f(const qrxs64f* src, int len, qrxs64f* pMin, qrxs64f* pMax);
QRXS_API qrxsStatus qrxsMinMaxIndx_8u(const qrxs8u* src, int len, qrxs8u* pMin, int* pMinIndx,
                                       qrxs8u* pMax, int* pMaxIndx);
QRXS_API qrxsStatus qrxsMinMaxIndx_16u(const qrxs16u* src, int len, qrxs16u* pMin, int* pMinIndx,
                                       qrxs16u* pMax, int* pMaxIndx);
QRXS_API qrxsStatus qrxsMinMaxIndx_16s(const qrxs16s* src, int len, qrxs16s* pMin, int* pMinIndx,
                                       qrxs16s* pMax, int* pMaxIndx);
QRXS_API qrxsStatus qrxsMinMaxIndx_32u(const qrxs32u* src, int len, qrxs32u* pMin, int* pMinIndx,
                                       qrxs32u* pMax, int* pMaxIndx);
QRXS_API qrxsStatus qrxsMinMaxIndx_32s(const qrxs32s* src, int len, qrxs32s* pMin, int* pMinIndx,
                                       qrxs32s* pMax, int* pMaxIndx);
QRXS_API qrxsStatus qrxsMinMaxIndx_32f(const qrxs32f* src, int len, qrxs32f* pMin, int* pMinIndx,
                                       qrxs32f* pMax, int* pMaxIndx);
QRXS_API qrxsStatus qrxsMinMaxIndx_64f(const qrxs64f* src, int len, qrxs64f* pMin, int* pMinIndx,
                                       qrxs64f* pMax, int* pMaxIndx);

/* Sums and means. Integer forms sum exactly and round once under the scale factor (result
   times 2^-scaleFactor, saturated); floating forms add in a fixed grouping of partial sums.
   hint 1 (fast) sums single precision in single-precision partial sums, any other hint in double. */
QRXS_API qrxsStatus qrxsSum_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pSum, int scaleFactor);
QRXS_API qrxsStatus qrxsSum_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pSum, int scaleFactor);
QRXS_API qrxsStatus qrxsSum_16sc_Sfs(const qrxs16sc* src, int len, qrxs16sc* pSum, int scaleFactor);
QRXS_API qrxsStatus qrxsSum_16sc32sc_Sfs(const qrxs16sc* src, int len, qrxs32sc* pSum, int scaleFactor);
QRXS_API qrxsStatus qrxsSum_32s_Sfs(const qrxs32s* src, int len, qrxs32s* pSum, int scaleFactor);
QRXS_API qrxsStatus qrxsSum_32f(const qrxs32f* src, int len, qrxs32f* pSum, qrxsHintCode hint);
QRXS_API qrxsStatus qrxsSum_32fc(const qrxs32fc* src, int len, qrxs32fc* pSum, qrxsHintCode hint);
QRXS_API qrxsStatus qrxsSum_64f(const qrxs64f* src, int len, qrxs64f* pSum);
QRXS_API qrxsStatus qrxsSum_64fc(const qrxs64fc* src, int len, qrxs64fc* pSum);
QRXS_API qrxsStatus qrxsMean_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pMean, int scaleFactor);
QRXS_API qrxsStatus qrxsMean_16sc_Sfs(const qrxs16sc* src, int len, qrxs16sc* pMean, int scaleFactor);
QRXS_API qrxsStatus qrxsMean_32s_Sfs(const qrxs32s* src, int len, qrxs32s* pMean, int scaleFactor);
QRXS_API qrxsStatus qrxsMean_32f(const qrxs32f* src, int len, qrxs32f* pMean, qrxsHintCode hint);
QRXS_API qrxsStatus qrxsMean_32fc(const qrxs32fc* src, int len, qrxs32fc* pMean, qrxsHintCode hint);
QRXS_API qrxsStatus qrxsMean_64f(const qrxs64f* src, int len, qrxs64f* pMean);
QRXS_API qrxsStatus qrxsMean_64fc(const qrxs64fc* src, int len, qrxs64fc* pMean);
/* Sample standard deviation sqrt((n Sxx - Sx^2) / (n (n - 1))) and mean, len >= 2, in one pass;
   integer forms sum exactly and scale by 2^-scaleFactor. */
QRXS_API qrxsStatus qrxsStdDev_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pStdDev, int scaleFactor);
QRXS_API qrxsStatus qrxsStdDev_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pStdDev, int scaleFactor);
QRXS_API qrxsStatus qrxsStdDev_32f(const qrxs32f* src, int len, qrxs32f* pStdDev, qrxsHintCode hint);
QRXS_API qrxsStatus qrxsStdDev_64f(const qrxs64f* src, int len, qrxs64f* pStdDev);
QRXS_API qrxsStatus qrxsMeanStdDev_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pMean, qrxs32s* pStdDev,
                                              int scaleFactor);
QRXS_API qrxsStatus qrxsMeanStdDev_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pMean, qrxs16s* pStdDev,
                                           int scaleFactor);
QRXS_API qrxsStatus qrxsMeanStdDev_32f(const qrxs32f* src, int len, qrxs32f* pMean, qrxs32f* pStdDev,
                                       qrxsHintCode hint);
QRXS_API qrxsStatus qrxsMeanStdDev_64f(const qrxs64f* src, int len, qrxs64f* pMean, qrxs64f* pStdDev);
/* ---- end of statistics: extrema, sums, means, deviations ---- */

/* ---- Statistics: norms, dot products, counts, zero crossings, window sums ------------- */
/* Dot products: *pDp = sum of src1[i] * src2[i], i = 0 .. len-1. Complex products are plain
   products (no conjugate); in the real-by-complex forms src1 is the real vector. 16-bit
   integer products are summed exactly in 64 bits; the _Sfs forms scale the sum by
   2^-scaleFactor, round to nearest (ties to even) and saturate. Null pointers give
   qrxsErrNullPtr (src1, src2, pDp in that order), len < 1 qrxsErrSize; nothing is written
   on an error. */
QRXS_API qrxsStatus qrxsDotProd_16s64s(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs64s* pDp);
QRXS_API qrxsStatus qrxsDotProd_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pDp);
QRXS_API qrxsStatus qrxsDotProd_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pDp, int scaleFactor);
QRXS_API qrxsStatus qrxsDotProd_16s16sc64sc(const qrxs16s* src1, const qrxs16sc* src2, int len, qrxs64sc* pDp);
QRXS_API qrxsStatus qrxsDotProd_16sc64sc(const qrxs16sc* src1, const qrxs16sc* src2, int len, qrxs64sc* pDp);
QRXS_API qrxsStatus qrxsDotProd_16s32s32s_Sfs(const qrxs16s* src1, const qrxs32s* src2, int len, qrxs32s* pDp, int scaleFactor);
QRXS_API qrxsStatus qrxsDotProd_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, int len, qrxs32s* pDp, int scaleFactor);
QRXS_API qrxsStatus qrxsDotProd_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pDp);
QRXS_API qrxsStatus qrxsDotProd_32f64f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs64f* pDp);
QRXS_API qrxsStatus qrxsDotProd_32f32fc(const qrxs32f* src1, const qrxs32fc* src2, int len, qrxs32fc* pDp);
QRXS_API qrxsStatus qrxsDotProd_32f32fc64fc(const qrxs32f* src1, const qrxs32fc* src2, int len, qrxs64fc* pDp);
QRXS_API qrxsStatus qrxsDotProd_32fc(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs32fc* pDp);
QRXS_API qrxsStatus qrxsDotProd_32fc64fc(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs64fc* pDp);
QRXS_API qrxsStatus qrxsDotProd_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pDp);
QRXS_API qrxsStatus qrxsDotProd_64f64fc(const qrxs64f* src1, const qrxs64fc* src2, int len, qrxs64fc* pDp);
QRXS_API qrxsStatus qrxsDotProd_64fc(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64fc* pDp);
/* Norms: Inf the largest magnitude, L1 the sum of magnitudes, L2 the root of the sum of
   squares, L2Sqr that sum. 16-bit data are reduced exactly; the _Sfs forms give
   min(floor(V * 2^-scaleFactor), limit) (the L2 forms: the root scaled and truncated). The
   floating forms sum in a fixed lane order. Null pointers give qrxsErrNullPtr, len < 1
   qrxsErrSize; nothing is written on an error. */
QRXS_API qrxsStatus qrxsNorm_Inf_16s32f(const qrxs16s* src, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNorm_Inf_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNorm_Inf_32f(const qrxs32f* src, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNorm_Inf_64f(const qrxs64f* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L1_16s32f(const qrxs16s* src, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L1_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNorm_L1_16s64s_Sfs(const qrxs16s* src, int len, qrxs64s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNorm_L1_32f(const qrxs32f* src, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L1_64f(const qrxs64f* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L2_16s32f(const qrxs16s* src, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L2_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNorm_L2_32f(const qrxs32f* src, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L2_64f(const qrxs64f* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L2Sqr_16s64s_Sfs(const qrxs16s* src, int len, qrxs64s* pNorm, int scaleFactor);

/* Norms of the difference src1 - src2, by the rules of the norms above (16-bit differences
   exact, floating ones rounded to the element precision). */
QRXS_API qrxsStatus qrxsNormDiff_Inf_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_Inf_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNormDiff_Inf_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_Inf_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L1_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L1_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNormDiff_L1_16s64s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs64s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNormDiff_L1_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L1_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L2_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L2_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pNorm, int scaleFactor);
QRXS_API qrxsStatus qrxsNormDiff_L2_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L2_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L2Sqr_16s64s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs64s* pNorm, int scaleFactor);
/* Norms of complex data (magnitude sqrt(re^2 + im^2)) and of the difference of two complex
   vectors, each part subtracted separately. */
QRXS_API qrxsStatus qrxsNorm_Inf_32fc32f(const qrxs32fc* src, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNorm_Inf_64fc64f(const qrxs64fc* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L1_32fc64f(const qrxs32fc* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L1_64fc64f(const qrxs64fc* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L2_32fc64f(const qrxs32fc* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNorm_L2_64fc64f(const qrxs64fc* src, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_Inf_32fc32f(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs32f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_Inf_64fc64f(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L1_32fc64f(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L1_64fc64f(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L2_32fc64f(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs64f* pNorm);
QRXS_API qrxsStatus qrxsNormDiff_L2_64fc64f(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64f* pNorm);
/* *pCounts = the number of elements x with lower < x < upper (both bounds exclusive). */
QRXS_API qrxsStatus qrxsCountInRange_32s(const qrxs32s* src, int len, int* pCounts, qrxs32s lower, qrxs32s upper);
/* The entry of an ascending table nearest to a value, and its index; on a tie the lower
   index. FindNearest does this for every element of src. The order of the table is not
   checked; tblLen < 1 gives qrxsErrSize. */
QRXS_API qrxsStatus qrxsFindNearestOne_16u(qrxs16u inpVal, qrxs16u* pOutVal, int* pOutIndex, const qrxs16u* table, int tblLen);
QRXS_API qrxsStatus qrxsFindNearest_16u(const qrxs16u* src, qrxs16u* dst, int* dstIndex, int len, const qrxs16u* table, int tblLen);
/* Zero crossings over the len - 1 neighbouring pairs: zcType 0 counts pairs whose product is
   negative (32f: the rounded single-precision product), 1 pairs whose sign bits differ (0 and
   +0.0 positive, -0.0 negative), 2 the sum S of |sgn(x[i+1]) - sgn(x[i])| halved (32f: S * 0.5;
   16s32f: floor(S / 2)). len 0 gives qrxsErrSize, another zcType qrxsErrSelector. */
QRXS_API qrxsStatus qrxsZeroCrossing_16s32f(const qrxs16s* src, uint32_t len, qrxs32f* pValZC, int zcType);
QRXS_API qrxsStatus qrxsZeroCrossing_32f(const qrxs32f* src, uint32_t len, qrxs32f* pValZC, int zcType);
/* Sliding sums of maskSize samples: dst[i] = src[i] + ... + src[i + maskSize - 1] for
   i < len, reading len + maskSize - 1 samples. The first window is summed in a fixed lane
   order, every later one from its predecessor by one rounded addition of the exact difference
   of the samples that enter and leave, so roundings carry on to later outputs (sums below 2^24
   are exact). maskSize < 1 gives qrxsErrMaskSize. */
QRXS_API qrxsStatus qrxsSumWindow_8u32f(const qrxs8u* src, qrxs32f* dst, int len, int maskSize);
QRXS_API qrxsStatus qrxsSumWindow_16s32f(const qrxs16s* src, qrxs32f* dst, int len, int maskSize);
/* ---- end of statistics: norms, dot products, counts, zero crossings, window sums ---- */

/* ---- Statistics: thresholds, MaxEvery, MinEvery, MaxOrder ----------------------------- */

/* Elementwise maximum or minimum of two vectors; the element written is one of the two
   operands bit for bit. Floating forms: dst = src1 when src1 > src2 (MaxEvery) or src1 < src2
   (MinEvery), otherwise src2; in place srcDst = src when that holds, except MinEvery_64f_I,
   which keeps srcDst only when srcDst < src. */
QRXS_API qrxsStatus qrxsMaxEvery_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMinEvery_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMaxEvery_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMinEvery_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMaxEvery_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMinEvery_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMaxEvery_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMinEvery_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, uint32_t len);
QRXS_API qrxsStatus qrxsMaxEvery_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsMinEvery_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len);
QRXS_API qrxsStatus qrxsMaxEvery_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsMinEvery_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len);
QRXS_API qrxsStatus qrxsMaxEvery_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsMinEvery_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len);
QRXS_API qrxsStatus qrxsMaxEvery_32s_I(const qrxs32s* src, qrxs32s* srcDst, int len);
QRXS_API qrxsStatus qrxsMinEvery_32s_I(const qrxs32s* src, qrxs32s* srcDst, int len);
QRXS_API qrxsStatus qrxsMaxEvery_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsMinEvery_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len);
QRXS_API qrxsStatus qrxsMaxEvery_64f_I(const qrxs64f* src, qrxs64f* srcDst, uint32_t len);
QRXS_API qrxsStatus qrxsMinEvery_64f_I(const qrxs64f* src, qrxs64f* srcDst, uint32_t len);

/* Clamp to a level: relOp 4 (greater) cuts the elements above the level, 0 (less) those below
   it; other codes give ErrArgRange. 32f out of place and 64f keep an element only when it lies
   strictly on the kept side (an equal or NaN element gives the level); 32f in place replaces
   an element only when it lies strictly beyond the level (an equal or NaN element is kept). */
QRXS_API qrxsStatus qrxsThreshold_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_16s_I(qrxs16s* srcDst, int len, qrxs16s level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_32f_I(qrxs32f* srcDst, int len, qrxs32f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_64f_I(qrxs64f* srcDst, int len, qrxs64f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_GT_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_GT_16s_I(qrxs16s* srcDst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_GT_32s(const qrxs32s* src, qrxs32s* dst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_GT_32s_I(qrxs32s* srcDst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_GT_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_GT_32f_I(qrxs32f* srcDst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_GT_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_GT_64f_I(qrxs64f* srcDst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LT_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_LT_16s_I(qrxs16s* srcDst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_LT_32s(const qrxs32s* src, qrxs32s* dst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_LT_32s_I(qrxs32s* srcDst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_LT_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LT_32f_I(qrxs32f* srcDst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LT_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LT_64f_I(qrxs64f* srcDst, int len, qrxs64f level);

/* Replace by a value: GTVal every element above the level, LTVal every element below it
   (32f out of place GTVal and every LTVal also replace NaN elements). */
QRXS_API qrxsStatus qrxsThreshold_GTVal_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level, qrxs16s value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_16s_I(qrxs16s* srcDst, int len, qrxs16s level, qrxs16s value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level, qrxs32f value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_32f_I(qrxs32f* srcDst, int len, qrxs32f level, qrxs32f value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level, qrxs64f value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_64f_I(qrxs64f* srcDst, int len, qrxs64f level, qrxs64f value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level, qrxs16s value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_16s_I(qrxs16s* srcDst, int len, qrxs16s level, qrxs16s value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level, qrxs32f value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_32f_I(qrxs32f* srcDst, int len, qrxs32f level, qrxs32f value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level, qrxs64f value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_64f_I(qrxs64f* srcDst, int len, qrxs64f level, qrxs64f value);

/* Two levels: below levelLT becomes valueLT, above levelGT becomes valueGT (a NaN element
   becomes valueLT); levelGT < levelLT gives ErrLevelOrder. */
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s levelLT, qrxs16s valueLT, qrxs16s levelGT, qrxs16s valueGT);
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_16s_I(qrxs16s* srcDst, int len, qrxs16s levelLT, qrxs16s valueLT, qrxs16s levelGT, qrxs16s valueGT);
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_32s(const qrxs32s* src, qrxs32s* dst, int len, qrxs32s levelLT, qrxs32s valueLT, qrxs32s levelGT, qrxs32s valueGT);
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_32s_I(qrxs32s* srcDst, int len, qrxs32s levelLT, qrxs32s valueLT, qrxs32s levelGT, qrxs32s valueGT);
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f levelLT, qrxs32f valueLT, qrxs32f levelGT, qrxs32f valueGT);
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_32f_I(qrxs32f* srcDst, int len, qrxs32f levelLT, qrxs32f valueLT, qrxs32f levelGT, qrxs32f valueGT);
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f levelLT, qrxs64f valueLT, qrxs64f levelGT, qrxs64f valueGT);
QRXS_API qrxsStatus qrxsThreshold_LTValGTVal_64f_I(qrxs64f* srcDst, int len, qrxs64f levelLT, qrxs64f valueLT, qrxs64f levelGT, qrxs64f valueGT);

/* Magnitude forms, sign kept: GTAbs limits magnitudes above the level to it, LTAbs raises
   magnitudes below it to it (a negative level gives ErrNegativeLevel); LTAbsVal replaces an
   element of magnitude below the level by value. */
QRXS_API qrxsStatus qrxsThreshold_GTAbs_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_GTAbs_16s_I(qrxs16s* srcDst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_GTAbs_32s(const qrxs32s* src, qrxs32s* dst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_GTAbs_32s_I(qrxs32s* srcDst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_GTAbs_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_GTAbs_32f_I(qrxs32f* srcDst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_GTAbs_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_GTAbs_64f_I(qrxs64f* srcDst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_16s_I(qrxs16s* srcDst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_32s(const qrxs32s* src, qrxs32s* dst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_32s_I(qrxs32s* srcDst, int len, qrxs32s level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_32f_I(qrxs32f* srcDst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LTAbs_64f_I(qrxs64f* srcDst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_16s(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s level, qrxs16s value);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_16s_I(qrxs16s* srcDst, int len, qrxs16s level, qrxs16s value);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_32s(const qrxs32s* src, qrxs32s* dst, int len, qrxs32s level, qrxs32s value);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_32s_I(qrxs32s* srcDst, int len, qrxs32s level, qrxs32s value);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level, qrxs32f value);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_32f_I(qrxs32f* srcDst, int len, qrxs32f level, qrxs32f value);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level, qrxs64f value);
QRXS_API qrxsStatus qrxsThreshold_LTAbsVal_64f_I(qrxs64f* srcDst, int len, qrxs64f level, qrxs64f value);

/* Complex values compared by squared magnitude against level*level (exactly for 16sc); a
   replaced element becomes value; a negative level gives ErrNegativeLevel. GTVal of 32fc and
   64fc also replaces an element whose squared magnitude is NaN. */
QRXS_API qrxsStatus qrxsThreshold_GTVal_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16s level, qrxs16sc value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_16sc_I(qrxs16sc* srcDst, int len, qrxs16s level, qrxs16sc value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32f level, qrxs32fc value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_32fc_I(qrxs32fc* srcDst, int len, qrxs32f level, qrxs32fc value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64f level, qrxs64fc value);
QRXS_API qrxsStatus qrxsThreshold_GTVal_64fc_I(qrxs64fc* srcDst, int len, qrxs64f level, qrxs64fc value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16s level, qrxs16sc value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_16sc_I(qrxs16sc* srcDst, int len, qrxs16s level, qrxs16sc value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32f level, qrxs32fc value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_32fc_I(qrxs32fc* srcDst, int len, qrxs32f level, qrxs32fc value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64f level, qrxs64fc value);
QRXS_API qrxsStatus qrxsThreshold_LTVal_64fc_I(qrxs64fc* srcDst, int len, qrxs64f level, qrxs64fc value);

/* Base-2 order of the largest magnitude: the bit length for integers (-32768 gives 16); for
   floating vectors the exponent field of the largest finite magnitude minus 126 (32f) or 1022
   (64f), 0 for a zero maximum. Infinities and NaNs are left out and give WarnNaN. The length
   is checked before the pointers; the invalid-operation flag is left clear. */
QRXS_API qrxsStatus qrxsMaxOrder_16s(const qrxs16s* src, int len, int* pOrder);
QRXS_API qrxsStatus qrxsMaxOrder_32s(const qrxs32s* src, int len, int* pOrder);
QRXS_API qrxsStatus qrxsMaxOrder_32f(const qrxs32f* src, int len, int* pOrder);
QRXS_API qrxsStatus qrxsMaxOrder_64f(const qrxs64f* src, int len, int* pOrder);

/* Magnitude clamp of 64fc (relOp as for the real forms; a negative level gives
   ErrNegativeLevel): a cut element is scaled by sqrt(level^2 / m) and keeps its phase; under
   less an element with m == 0 becomes (level, +0). Level zero: less copies, greater zeroes. */
QRXS_API qrxsStatus qrxsThreshold_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_64fc_I(qrxs64fc* srcDst, int len, qrxs64f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_GT_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_GT_64fc_I(qrxs64fc* srcDst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LT_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LT_64fc_I(qrxs64fc* srcDst, int len, qrxs64f level);
/* Magnitude clamp of 16sc and 32fc (relOp and level zero as for 64fc). 16sc selects exactly in
   integers and scales each part of a cut element by sqrt(level^2 / m) in double precision,
   rounding its magnitude down (greater) or up (less) so that the result does not cross the
   level; under less an element with m == 0 becomes (level, 0). 32fc scales by one Newton step
   on the reciprocal-square-root estimate, within about 2^-21 of the level; elements are taken
   in groups of four fixed by the destination address, and the uncut elements of a group with
   a cut one are multiplied by a factor within about 2^-21 of 1. */
QRXS_API qrxsStatus qrxsThreshold_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16s level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_16sc_I(qrxs16sc* srcDst, int len, qrxs16s level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_GT_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_GT_16sc_I(qrxs16sc* srcDst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_LT_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_LT_16sc_I(qrxs16sc* srcDst, int len, qrxs16s level);
QRXS_API qrxsStatus qrxsThreshold_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_32fc_I(qrxs32fc* srcDst, int len, qrxs32f level, int relOp);
QRXS_API qrxsStatus qrxsThreshold_GT_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_GT_32fc_I(qrxs32fc* srcDst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LT_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LT_32fc_I(qrxs32fc* srcDst, int len, qrxs32f level);
/* Inverse thresholds: dst = 1/x with the magnitude of x taken as at least the level (real
   elements keep their sign, so magnitudes below the level give +-1/level and a NaN element
   gives +-1/level by its sign bit; a complex element below the level gives conj(x)/(|x| *
   level), magnitude 1/level). Level 0 gives the plain reciprocal (conj(x)/|x|^2) and returns
   qrxsWarnDivByZero, after writing the whole result, when an element is zero (a real zero
   becomes an infinity of its sign). A negative level gives qrxsErrNegativeLevel. 32f and 32fc
   use the reciprocal estimate with one Newton step (within about 2^-21), 64f a few units in the
   last place, 64fc with a level x87 extended precision under the caller's control word. The
   32f, 64f and zero-level 64fc forms mask the SSE exceptions for the call and give the caller's
   MXCSR back as it was (a newly raised inexact flag may remain for 64f and 64fc). */
QRXS_API qrxsStatus qrxsThreshold_LTInv_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LTInv_32f_I(qrxs32f* srcDst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LTInv_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LTInv_32fc_I(qrxs32fc* srcDst, int len, qrxs32f level);
QRXS_API qrxsStatus qrxsThreshold_LTInv_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LTInv_64f_I(qrxs64f* srcDst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LTInv_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64f level);
QRXS_API qrxsStatus qrxsThreshold_LTInv_64fc_I(qrxs64fc* srcDst, int len, qrxs64f level);
/* ---- end of statistics: thresholds, MaxEvery, MinEvery, MaxOrder ---- */

/* ---- Windows -------------------------------------------------------------------------- */
/* Window functions multiply a vector by a symmetric window of its own length N: element n and
   element N-1-n get the same weight w(k), k = min(n, N-1-n), and every angle or slope uses N-1
   as its denominator. Complex forms weight both parts of an element alike. The middle element
   of an odd N is copied unchanged. 16-bit forms multiply in single precision (the elements
   nearest the middle that fill no lane group in double), convert in the current rounding mode
   and saturate. An out-of-place call with pSrc == pDst gives the in-place result. Checks:
   pSrc, then pDst (qrxsErrNullPtr), then the length (qrxsErrSize); nothing is written on an
   error and there are no warnings. */

/* Bartlett (triangular): w(k) = 2k/(N-1); the ends are stored as +0. N >= 3. */
QRXS_API qrxsStatus qrxsWinBartlett_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_16s_I(qrxs16s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_16sc_I(qrxs16sc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_32f_I(qrxs32f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_32fc_I(qrxs32fc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_64f_I(qrxs64f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBartlett_64fc_I(qrxs64fc* pSrcDst, int len);

/* Hamming, w(k) = 0.54 - 0.46 cos(2 pi k/(N-1)), and Hann, w(k) = 0.5 - 0.5 cos(2 pi k/(N-1)).
   N >= 3. The cosines come from recurrences; the 16-bit forms restart theirs from directly
   computed cosines every 176 elements (88 complex elements) per end. For N = 3 the Hann
   16s, 16sc, 32f and 32fc forms store +0 at the ends; otherwise the ends are multiplied. */
QRXS_API qrxsStatus qrxsWinHamming_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_16s_I(qrxs16s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_16sc_I(qrxs16sc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_32f_I(qrxs32f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_32fc_I(qrxs32fc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_64f_I(qrxs64f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinHamming_64fc_I(qrxs64fc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHann_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len);
QRXS_API qrxsStatus qrxsWinHann_16s_I(qrxs16s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHann_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len);
QRXS_API qrxsStatus qrxsWinHann_16sc_I(qrxs16sc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHann_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsWinHann_32f_I(qrxs32f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHann_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinHann_32fc_I(qrxs32fc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHann_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len);
QRXS_API qrxsStatus qrxsWinHann_64f_I(qrxs64f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinHann_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinHann_64fc_I(qrxs64fc* pSrcDst, int len);

/* Blackman: w(k) = (alpha+1)/2 - cos(2 pi k/(N-1))/2 - (alpha/2) cos(4 pi k/(N-1)), N >= 3, any
   alpha. Std uses alpha = -0.16 (the classic Blackman window). Opt uses
   alpha = -0.25/cos^2(pi/(N-1)), which zeroes the weights next to the ends; it tests N >= 4
   (qrxsErrSize) before its pointers. 16-bit products are clamped before the conversion, so a
   NaN product gives 32767; the 32f and 32fc forms store +0 at the ends. */
QRXS_API qrxsStatus qrxsWinBlackman_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_16s_I(qrxs16s* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_16sc_I(qrxs16sc* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_32f_I(qrxs32f* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_32fc_I(qrxs32fc* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len, qrxs64f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_64f_I(qrxs64f* pSrcDst, int len, qrxs64f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len, qrxs64f alpha);
QRXS_API qrxsStatus qrxsWinBlackman_64fc_I(qrxs64fc* pSrcDst, int len, qrxs64f alpha);
QRXS_API qrxsStatus qrxsWinBlackmanStd_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_16s_I(qrxs16s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_16sc_I(qrxs16sc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_32f_I(qrxs32f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_32fc_I(qrxs32fc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_64f_I(qrxs64f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanStd_64fc_I(qrxs64fc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_16s_I(qrxs16s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_16sc_I(qrxs16sc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_32f_I(qrxs32f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_32fc_I(qrxs32fc* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_64f_I(qrxs64f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len);
QRXS_API qrxsStatus qrxsWinBlackmanOpt_64fc_I(qrxs64fc* pSrcDst, int len);

/* Kaiser: w(n) = I0(beta sqrt(1 - (2n/(N-1) - 1)^2)) / I0(beta), beta = |alpha| (N-1)/2, with
   polynomial approximations of I0 (single-precision forms: Abramowitz and Stegun 9.8.1/9.8.2;
   double forms: a finer pair). N >= 1; N = 1 copies the element. A beta above 38 (16s, 16sc,
   32f, 32fc) or 308 (64f, 64fc) is qrxsErrKaiserAlpha, tested after the pointers and N. */
QRXS_API qrxsStatus qrxsWinKaiser_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_16s_I(qrxs16s* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_16sc_I(qrxs16sc* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_32f_I(qrxs32f* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_32fc_I(qrxs32fc* pSrcDst, int len, qrxs32f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len, qrxs64f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_64f_I(qrxs64f* pSrcDst, int len, qrxs64f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len, qrxs64f alpha);
QRXS_API qrxsStatus qrxsWinKaiser_64fc_I(qrxs64fc* pSrcDst, int len, qrxs64f alpha);
/* ---- end of windows ---- */

/* ---- Signal generators ---------------------------------------------------------------- */
/* Uniform noise. A state is a plain record in caller memory of the byte count its GetSize
   writes (56, or 64 for 64f), used where the caller puts it (no alignment); it holds no
   pointers and may be copied byte for byte, the copy continuing the same sequence. Init
   formats it from a seed and the bounds (any bounds are accepted; low > high gives values in
   [high, low]). Each call writes len values in [low, high] and continues the sequence, so a
   run of values does not depend on how it is split into calls. 32f rounds, 16s and 8u round to
   an integer, in the caller's rounding mode. Errors: ErrNullPtr (pDst or pState, pSize for
   GetSize), ErrSize (len < 1), ErrIdMismatch (a state of another type); nothing is written. */
typedef struct qrxsRandUniformState_8u qrxsRandUniformState_8u;
typedef struct qrxsRandUniformState_16s qrxsRandUniformState_16s;
typedef struct qrxsRandUniformState_32f qrxsRandUniformState_32f;
typedef struct qrxsRandUniformState_64f qrxsRandUniformState_64f;
QRXS_API qrxsStatus qrxsRandUniformGetSize_8u(int* pSize);
QRXS_API qrxsStatus qrxsRandUniformGetSize_16s(int* pSize);
QRXS_API qrxsStatus qrxsRandUniformGetSize_32f(int* pSize);
QRXS_API qrxsStatus qrxsRandUniformGetSize_64f(int* pSize);
QRXS_API qrxsStatus qrxsRandUniformInit_8u(qrxsRandUniformState_8u* pState, qrxs8u low, qrxs8u high,
                                           unsigned int seed);
QRXS_API qrxsStatus qrxsRandUniformInit_16s(qrxsRandUniformState_16s* pState, qrxs16s low, qrxs16s high,
                                            unsigned int seed);
QRXS_API qrxsStatus qrxsRandUniformInit_32f(qrxsRandUniformState_32f* pState, qrxs32f low, qrxs32f high,
                                            unsigned int seed);
QRXS_API qrxsStatus qrxsRandUniformInit_64f(qrxsRandUniformState_64f* pState, qrxs64f low, qrxs64f high,
                                            unsigned int seed);
QRXS_API qrxsStatus qrxsRandUniform_8u(qrxs8u* pDst, int len, qrxsRandUniformState_8u* pState);
QRXS_API qrxsStatus qrxsRandUniform_16s(qrxs16s* pDst, int len, qrxsRandUniformState_16s* pState);
QRXS_API qrxsStatus qrxsRandUniform_32f(qrxs32f* pDst, int len, qrxsRandUniformState_32f* pState);
QRXS_API qrxsStatus qrxsRandUniform_64f(qrxs64f* pDst, int len, qrxsRandUniformState_64f* pState);

/* Gaussian noise of a mean and standard deviation (any deviation is accepted; a negative one
   mirrors the values about the mean), by the polar method on the uniform generator's draws.
   The second value of a pair waits in the state for the next call, so a run of values does
   not depend on how it is split into calls. States: 64 bytes (8u, 16s), 72 (32f), 80 (64f),
   with the same rules as the uniform states. 16s and 8u round in the caller's rounding mode
   and saturate. Errors as for the uniform generator. */
typedef struct qrxsRandGaussState_8u qrxsRandGaussState_8u;
typedef struct qrxsRandGaussState_16s qrxsRandGaussState_16s;
typedef struct qrxsRandGaussState_32f qrxsRandGaussState_32f;
typedef struct qrxsRandGaussState_64f qrxsRandGaussState_64f;
QRXS_API qrxsStatus qrxsRandGaussGetSize_8u(int* pSize);
QRXS_API qrxsStatus qrxsRandGaussGetSize_16s(int* pSize);
QRXS_API qrxsStatus qrxsRandGaussGetSize_32f(int* pSize);
QRXS_API qrxsStatus qrxsRandGaussGetSize_64f(int* pSize);
QRXS_API qrxsStatus qrxsRandGaussInit_8u(qrxsRandGaussState_8u* pState, qrxs8u mean, qrxs8u stdDev,
                                         unsigned int seed);
QRXS_API qrxsStatus qrxsRandGaussInit_16s(qrxsRandGaussState_16s* pState, qrxs16s mean, qrxs16s stdDev,
                                          unsigned int seed);
QRXS_API qrxsStatus qrxsRandGaussInit_32f(qrxsRandGaussState_32f* pState, qrxs32f mean, qrxs32f stdDev,
                                          unsigned int seed);
QRXS_API qrxsStatus qrxsRandGaussInit_64f(qrxsRandGaussState_64f* pState, qrxs64f mean, qrxs64f stdDev,
                                          unsigned int seed);
QRXS_API qrxsStatus qrxsRandGauss_8u(qrxs8u* pDst, int len, qrxsRandGaussState_8u* pState);
QRXS_API qrxsStatus qrxsRandGauss_16s(qrxs16s* pDst, int len, qrxsRandGaussState_16s* pState);
QRXS_API qrxsStatus qrxsRandGauss_32f(qrxs32f* pDst, int len, qrxsRandGaussState_32f* pState);
QRXS_API qrxsStatus qrxsRandGauss_64f(qrxs64f* pDst, int len, qrxsRandGaussState_64f* pState);

/* Ramp offset + slope * n for n < len. The integer forms saturate to their range (the runs
   beyond a limit are filled, the rest rounded in the caller's rounding mode; a zero slope
   fills offset rounded half away from zero). Values come from running sums, so far along a
   ramp they may differ in their last bits from slope * n + offset. qrxsVectorSlope_32u leaves
   the caller's invalid-operation flag as it was. Errors: ErrNullPtr, then ErrSize (len < 1). */
QRXS_API qrxsStatus qrxsVectorSlope_8u(qrxs8u* pDst, int len, qrxs32f offset, qrxs32f slope);
QRXS_API qrxsStatus qrxsVectorSlope_16s(qrxs16s* pDst, int len, qrxs32f offset, qrxs32f slope);
QRXS_API qrxsStatus qrxsVectorSlope_16u(qrxs16u* pDst, int len, qrxs32f offset, qrxs32f slope);
QRXS_API qrxsStatus qrxsVectorSlope_32s(qrxs32s* pDst, int len, qrxs64f offset, qrxs64f slope);
QRXS_API qrxsStatus qrxsVectorSlope_32u(qrxs32u* pDst, int len, qrxs64f offset, qrxs64f slope);
QRXS_API qrxsStatus qrxsVectorSlope_32f(qrxs32f* pDst, int len, qrxs32f offset, qrxs32f slope);
QRXS_API qrxsStatus qrxsVectorSlope_64f(qrxs64f* pDst, int len, qrxs64f offset, qrxs64f slope);
/* Tone: pDst[n] = magn * cos(2 pi rFreq n + phase) for n < len; the complex forms write
   magn * (cos + j sin) of the same angle. *pPhase is read as the phase of element 0 and, once
   the arguments pass, replaced by the phase of the element after the last one (in [0, 2 pi)),
   so consecutive calls continue the tone. hint qrxsAlgHintFast restarts from exact cosines
   every 1024 elements (2048 for 64f and 64fc) and recurs in the output's precision; any other
   hint runs one double-precision recurrence over the whole vector. The 16-bit forms truncate
   the double values and round (saturating) the single ones. Errors, in this order: ErrNullPtr
   (pPhase), ErrToneMagn (magn <= 0), ErrToneFreq (rFreq < 0, or >= 0.5 for the real forms and
   >= 1 for the complex ones), ErrTonePhase (phase outside [0, 2 pi)), ErrNullPtr (pDst), ErrSize
   (len < 1); nothing is written, the phase neither. */
QRXS_API qrxsStatus qrxsTone_16s(qrxs16s* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f* pPhase,
                                 qrxsHintCode hint);
QRXS_API qrxsStatus qrxsTone_16sc(qrxs16sc* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f* pPhase,
                                  qrxsHintCode hint);
QRXS_API qrxsStatus qrxsTone_32f(qrxs32f* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f* pPhase,
                                 qrxsHintCode hint);
QRXS_API qrxsStatus qrxsTone_32fc(qrxs32fc* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f* pPhase,
                                  qrxsHintCode hint);
QRXS_API qrxsStatus qrxsTone_64f(qrxs64f* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f* pPhase,
                                 qrxsHintCode hint);
QRXS_API qrxsStatus qrxsTone_64fc(qrxs64fc* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f* pPhase,
                                  qrxsHintCode hint);
/* Triangle wave: over one period of phase theta in [0, 2 pi) it falls linearly from +magn at
   0 to -magn at pi + asym and rises back to +magn at 2 pi; element n has the phase
   phase + 2 pi rFreq n. asym = -pi leaves no falling segment: a rising ramp that drops from
   +magn to -magn at each period start. The complex forms carry the same wave, advanced to the
   middle of its rising segment, in the imaginary part. *pPhase is read and replaced as for the
   tone. The 16-bit forms truncate toward zero. Errors, in this order: ErrNullPtr (pPhase),
   ErrTriangleMagn (magn <= 0), ErrTriangleFreq (rFreq outside [0, 0.5)), ErrTriangleAsym (asym
   outside [-pi, pi)), ErrTrianglePhase (phase outside [0, 2 pi)), ErrNullPtr (pDst), ErrSize
   (len < 1); nothing is written, the phase neither. */
QRXS_API qrxsStatus qrxsTriangle_16s(qrxs16s* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f asym,
                                     qrxs32f* pPhase);
QRXS_API qrxsStatus qrxsTriangle_16sc(qrxs16sc* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f asym,
                                      qrxs32f* pPhase);
QRXS_API qrxsStatus qrxsTriangle_32f(qrxs32f* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f asym,
                                     qrxs32f* pPhase);
QRXS_API qrxsStatus qrxsTriangle_32fc(qrxs32fc* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f asym,
                                      qrxs32f* pPhase);
QRXS_API qrxsStatus qrxsTriangle_64f(qrxs64f* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f asym,
                                     qrxs64f* pPhase);
QRXS_API qrxsStatus qrxsTriangle_64fc(qrxs64fc* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f asym,
                                      qrxs64f* pPhase);
/* Jaehne chirp: pDst[n] = magn * sin(pi n^2 / (2 len)) for n < len, its frequency rising from 0
   to half the sampling rate. The unsigned forms write magn * (1 + sin(...)), saturated. The
   integer forms round to nearest, ties to even. len = 1 writes 0 in every form. Errors:
   ErrNullPtr, ErrSize (len < 1), ErrJaehneMagn (magn < 0, signed forms); nothing is written. */
QRXS_API qrxsStatus qrxsVectorJaehne_8u(qrxs8u* pDst, int len, qrxs8u magn);
QRXS_API qrxsStatus qrxsVectorJaehne_16u(qrxs16u* pDst, int len, qrxs16u magn);
QRXS_API qrxsStatus qrxsVectorJaehne_16s(qrxs16s* pDst, int len, qrxs16s magn);
QRXS_API qrxsStatus qrxsVectorJaehne_32s(qrxs32s* pDst, int len, qrxs32s magn);
QRXS_API qrxsStatus qrxsVectorJaehne_32f(qrxs32f* pDst, int len, qrxs32f magn);
QRXS_API qrxsStatus qrxsVectorJaehne_64f(qrxs64f* pDst, int len, qrxs64f magn);
/* ---- end of signal generators ---- */

/* ---- Sorting -------------------------------------------------------------------------- */
/* Comparison sorts, in place, without a work buffer: an iterative median-of-three quicksort
   that finishes segments of at most 9 elements by selection (not stable). 8u vectors of 128
   elements or more are sorted by counting. Floating keys compare as IEEE values, so -0.0 and
   +0.0 are equal keys that keep their bit patterns; vectors that hold NaN are left as some
   permutation of the input. Once the partitions have done far more work than any ordinary
   input needs, the segments left are finished by heapsort, so no input can make the work
   quadratic. Validation: pSrcDst null
   (qrxsErrNullPtr), then len < 1 (qrxsErrSize); len = 1 leaves the element as it is. */
QRXS_API qrxsStatus qrxsSortAscend_8u_I(qrxs8u* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortAscend_16u_I(qrxs16u* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortAscend_16s_I(qrxs16s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortAscend_32s_I(qrxs32s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortAscend_32f_I(qrxs32f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortAscend_64f_I(qrxs64f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortDescend_8u_I(qrxs8u* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortDescend_16u_I(qrxs16u* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortDescend_16s_I(qrxs16s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortDescend_32s_I(qrxs32s* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortDescend_32f_I(qrxs32f* pSrcDst, int len);
QRXS_API qrxsStatus qrxsSortDescend_64f_I(qrxs64f* pSrcDst, int len);

/* The same quicksort (also for 8u at every length), carrying the permutation along:
   pDstIndx[k] receives the input position of the element that ends at position k. Its contents
   on entry are not read. Validation: pSrcDst, then pDstIndx null (qrxsErrNullPtr), then
   len < 1 (qrxsErrSize); len = 1 writes pDstIndx[0] = 0. */
QRXS_API qrxsStatus qrxsSortIndexAscend_8u_I(qrxs8u* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexAscend_16u_I(qrxs16u* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexAscend_16s_I(qrxs16s* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexAscend_32s_I(qrxs32s* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexAscend_32f_I(qrxs32f* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexAscend_64f_I(qrxs64f* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexDescend_8u_I(qrxs8u* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexDescend_16u_I(qrxs16u* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexDescend_16s_I(qrxs16s* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexDescend_32s_I(qrxs32s* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexDescend_32f_I(qrxs32f* pSrcDst, int* pDstIndx, int len);
QRXS_API qrxsStatus qrxsSortIndexDescend_64f_I(qrxs64f* pSrcDst, int* pDstIndx, int len);

/* Radix sorts: stable least-significant-digit sorts in a caller's work buffer of the size that
   qrxsSortRadixGetBufferSize (_I forms) or qrxsSortRadixGetBufferSize_L (_I_L forms) reports
   for the same len and type; the buffer needs no alignment and no initialisation. Floating keys
   are ordered by bit pattern: ascending puts NaNs with the sign bit set first, then -inf, the
   negative numbers, -0.0, +0.0, the positive numbers, +inf and the NaNs with the sign bit clear;
   descending is the exact reverse. Validation: pSrcDst, then pBuffer null (qrxsErrNullPtr),
   then len < 1 (qrxsErrSize); the _I_L forms also answer qrxsErrSize for a len beyond the
   largest that their size query serves. Nothing is written on an error. */
QRXS_API qrxsStatus qrxsSortRadixAscend_8u_I(qrxs8u* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_16u_I(qrxs16u* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_16s_I(qrxs16s* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_32u_I(qrxs32u* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_32s_I(qrxs32s* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_32f_I(qrxs32f* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_64f_I(qrxs64f* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_8u_I(qrxs8u* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_16u_I(qrxs16u* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_16s_I(qrxs16s* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_32u_I(qrxs32u* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_32s_I(qrxs32s* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_32f_I(qrxs32f* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_64f_I(qrxs64f* pSrcDst, int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_32s_I_L(qrxs32s* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_32f_I_L(qrxs32f* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_64u_I_L(qrxs64u* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_64s_I_L(qrxs64s* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixAscend_64f_I_L(qrxs64f* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_32s_I_L(qrxs32s* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_32f_I_L(qrxs32f* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_64u_I_L(qrxs64u* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_64s_I_L(qrxs64s* pSrcDst, int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixDescend_64f_I_L(qrxs64f* pSrcDst, int64_t len, qrxs8u* pBuffer);

/* Work-buffer size in bytes of the radix sorts for len keys of the type dataType (a
   qrxsDataTypeCode): len + 1024 for 8u, 2*len + 2112 for 16u and 16s, 4*len + 20576 for 32u,
   32s and 32f, 8*len + 41152 for the 64-bit types. The query accepts 8u, 16u, 16s, 32u, 32s,
   32f and 64f; the _L query 32s, 32f, 64s, 64u and 64f. Checks: pSize null (qrxsErrNullPtr),
   len < 1 (qrxsErrSize, *pSize untouched), a type not accepted (qrxsErrDataType, 0 stored), a
   size beyond 2^31 - 1 (qrxsErrSizeOverflow, *pSize untouched). */
QRXS_API qrxsStatus qrxsSortRadixGetBufferSize(int len, int dataType, int* pSize);
QRXS_API qrxsStatus qrxsSortRadixGetBufferSize_L(int64_t len, int dataType, int64_t* pSize);

/* Radix index sorts: write into pDstIndx the permutation 0 ... len - 1 that puts the keys in
   order (the radix sorts' order), keys with equal bit patterns in increasing index order in
   both directions. The keys are only read: key i stands at the byte address
   (const char*)pSrc + i * srcStrideBytes, a stride of either sign that need not be a multiple
   of the key size. The work buffer is sized by qrxsSortRadixIndexGetBufferSize (or its _L form
   for the 64-bit keys) and must not overlap the keys or pDstIndx. Validation: pSrc, pDstIndx,
   pBuffer null (qrxsErrNullPtr), then len < 1 and |srcStrideBytes| below 1 (8u), 2 (16-bit
   keys) or 4 (32- and 64-bit keys) (qrxsErrSize); the _L forms also answer qrxsErrSize for a
   len beyond the largest that their size query serves. */
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_8u(const qrxs8u* pSrc, int srcStrideBytes, int* pDstIndx,
                                               int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_16u(const qrxs16u* pSrc, int srcStrideBytes, int* pDstIndx,
                                                int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_16s(const qrxs16s* pSrc, int srcStrideBytes, int* pDstIndx,
                                                int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_32u(const qrxs32u* pSrc, int srcStrideBytes, int* pDstIndx,
                                                int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_32s(const qrxs32s* pSrc, int srcStrideBytes, int* pDstIndx,
                                                int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_32f(const qrxs32f* pSrc, int srcStrideBytes, int* pDstIndx,
                                                int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_64u_L(const qrxs64u* pSrc, int srcStrideBytes, int* pDstIndx,
                                                  int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexAscend_64s_L(const qrxs64s* pSrc, int srcStrideBytes, int* pDstIndx,
                                                  int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_8u(const qrxs8u* pSrc, int srcStrideBytes, int* pDstIndx,
                                                int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_16u(const qrxs16u* pSrc, int srcStrideBytes, int* pDstIndx,
                                                 int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_16s(const qrxs16s* pSrc, int srcStrideBytes, int* pDstIndx,
                                                 int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_32u(const qrxs32u* pSrc, int srcStrideBytes, int* pDstIndx,
                                                 int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_32s(const qrxs32s* pSrc, int srcStrideBytes, int* pDstIndx,
                                                 int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_32f(const qrxs32f* pSrc, int srcStrideBytes, int* pDstIndx,
                                                 int len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_64u_L(const qrxs64u* pSrc, int srcStrideBytes, int* pDstIndx,
                                                   int64_t len, qrxs8u* pBuffer);
QRXS_API qrxsStatus qrxsSortRadixIndexDescend_64s_L(const qrxs64s* pSrc, int srcStrideBytes, int* pDstIndx,
                                                   int64_t len, qrxs8u* pBuffer);

/* Work-buffer size in bytes of the radix index sorts: 4*len + 1056 for 8u, 4*len + 2112 for
   16u and 16s, 4*len + 20576 for 32u, 32s and 32f (the query), 4*len + 41152 for 64s and 64u
   (the _L query). Checks as in qrxsSortRadixGetBufferSize. */
QRXS_API qrxsStatus qrxsSortRadixIndexGetBufferSize(int len, int dataType, int* pSize);
QRXS_API qrxsStatus qrxsSortRadixIndexGetBufferSize_L(int64_t len, int dataType, int64_t* pSize);
/* ---- end of sorting ---- */

#ifdef __cplusplus
}
#endif

#endif /* QRXS_H */
