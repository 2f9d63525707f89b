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
    qrxsErrShiftCount = -32,   /* a negative shift count */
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
/* ---- end of addition and subtraction ---- */

/* ---- Multiplication: floating forms ----------------------------------------------------- */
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
/* ---- end of conversion ---- */

/* ---- Logic, shifts, bit strings, reversal, byte swapping, NaN replacement --------------- */
/* ---- end of logic, shifts, bit strings, reversal, byte swapping, NaN replacement ---- */

#ifdef __cplusplus
}
#endif

#endif /* QRXS_H */
