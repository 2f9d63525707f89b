/* A first look at qrxs: a short signal chain from a floating-point tone to mixed 16-bit
   samples, and the rules every call follows:
   - each call returns a status: 0 success, negative error (nothing written), positive
     warning (the whole result written);
   - a conversion or a scaled integer result (_Sfs) is x * 2^-scaleFactor, rounded (to nearest
     with ties to even unless a rounding mode says otherwise) and then saturated, silently;
   - two-vector forms take (src1, src2, dst) and Sub computes src2 - src1; _I forms work in
     place on their last vector;
   - vectors are plain caller-owned arrays; qrxsMalloc_* gives 64-byte aligned ones. */
#include <stdio.h>

#include "qrxs.h"

/* The library returns plain numbers; a program that prints them keeps its own table. */
static const char* status_name(qrxsStatus st) {
#define QRXS_STATUS(name) {name, #name}
    static const struct {
        qrxsStatus value;
        const char* name;
    } names[] = {
        QRXS_STATUS(qrxsSuccess),          QRXS_STATUS(qrxsErrSizeOverflow),
        QRXS_STATUS(qrxsErrArgRange),      QRXS_STATUS(qrxsErrSize),
        QRXS_STATUS(qrxsErrSelector),      QRXS_STATUS(qrxsErrNullPtr),
        QRXS_STATUS(qrxsErrZeroDivisor),   QRXS_STATUS(qrxsErrDataType),
        QRXS_STATUS(qrxsErrFFTOrder),      QRXS_STATUS(qrxsErrNormFlag),
        QRXS_STATUS(qrxsErrIdMismatch),    QRXS_STATUS(qrxsErrShiftCount),
        QRXS_STATUS(qrxsErrRoundMode),     QRXS_STATUS(qrxsErrAlgSelector),
        QRXS_STATUS(qrxsWarnSqrtNegative), QRXS_STATUS(qrxsWarnDivByZero),
        QRXS_STATUS(qrxsWarnEvenMask),     QRXS_STATUS(qrxsWarnZeroDivisor),
        QRXS_STATUS(qrxsWarnLnZero),       QRXS_STATUS(qrxsWarnLnNegative),
        QRXS_STATUS(qrxsWarnNaN),          QRXS_STATUS(qrxsWarnOverflow),
        QRXS_STATUS(qrxsWarnUnderflow),    QRXS_STATUS(qrxsWarnSingularity),
        QRXS_STATUS(qrxsWarnDomain),
    };
#undef QRXS_STATUS
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (names[i].value == st) return names[i].name;
    return st < 0 ? "an error" : "a warning";
}

/* Stops the demo on any status but success, naming the call and the status. */
static int check(const char* call, qrxsStatus st) {
    if (st == qrxsSuccess) return 1;
    fprintf(stderr, "%s: %s (%d)\n", call, status_name(st), (int)st);
    return 0;
}

enum { len = 16 };

int main(void) {
    const qrxsVersionRecord* v = qrxsGetLibVersion();
    printf("%s, version %s\n\n", v->nameText, v->versionText);

    qrxs32f* tone = qrxsMalloc_32f(len);
    qrxs32f* gained = qrxsMalloc_32f(len);
    qrxs16s* pcm = qrxsMalloc_16s(len);
    qrxs16s* other = qrxsMalloc_16s(len);
    qrxs16s* mix0 = qrxsMalloc_16s(len);
    qrxs16s* mix1 = qrxsMalloc_16s(len);
    if (!tone || !gained || !pcm || !other || !mix0 || !mix1) {
        fprintf(stderr, "out of memory\n");
        return 1;
    }

    /* 1. Generate: a full-scale tone at an eighth of the sample rate (the sine at multiples of
       45 degrees), and a second 16-bit channel at a quarter of the sample rate. */
    static const float octant[8] = {0.0f, 0.70710678f, 1.0f, 0.70710678f,
                                    0.0f, -0.70710678f, -1.0f, -0.70710678f};
    static const qrxs16s quarter[4] = {0, 20001, 0, -20001};
    for (int n = 0; n < len; ++n) {
        tone[n] = octant[n % 8];
        other[n] = quarter[n % 4];
    }

    /* 2. Scale: a gain of 40000 drives the peaks past the 16-bit range, and a bias of half a
       step puts the zero crossings exactly halfway between two integers. */
    if (!check("qrxsMulC_32f", qrxsMulC_32f(tone, 40000.0f, gained, len)) ||
        !check("qrxsAddC_32f_I", qrxsAddC_32f_I(0.5f, gained, len)))
        return 1;

    /* 3. Convert to 16 bits: 0.5 rounds to 0 (the even neighbour), 40000.5 saturates to 32767
       and -39999.5 to -32768. */
    if (!check("qrxsConvert_32f16s_Sfs", qrxsConvert_32f16s_Sfs(gained, pcm, len, qrxsRndNear, 0)))
        return 1;

    /* 4. Mix the two channels: without a scale factor the sum saturates (28285 + 20001 gives
       32767); with scaleFactor 1 the exact sum is halved, ties to even (-28284 + 20001 =
       -8283 gives -4142, -28284 - 20001 = -48285 gives -24142). */
    if (!check("qrxsAdd_16s_Sfs", qrxsAdd_16s_Sfs(pcm, other, mix0, len, 0)) ||
        !check("qrxsAdd_16s_Sfs", qrxsAdd_16s_Sfs(pcm, other, mix1, len, 1)))
        return 1;

    printf("%3s %9s %11s %8s %8s %10s %12s\n", "n", "tone", "40000x+0.5", "16s", "other",
           "sum sf=0", "sum/2 sf=1");
    for (int n = 0; n < len; ++n)
        printf("%3d %9.5f %11.3f %8d %8d %10d %12d\n", n, (double)tone[n], (double)gained[n],
               pcm[n], other[n], mix0[n], mix1[n]);

    /* Ties under each rounding mode. In brackets: 2x with scaleFactor 1, rounded once from
       the exact 2x * 2^-1, so the same ties. */
    static const float ties[6] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f};
    static const struct {
        qrxsRoundMode mode;
        const char* name;
    } modes[3] = {{qrxsRndNear, "qrxsRndNear"}, {qrxsRndZero, "qrxsRndZero"},
                  {qrxsRndAway, "qrxsRndAway"}};
    qrxs16s rounded[6];
    printf("\n%-12s", "x");
    for (int i = 0; i < 6; ++i) printf(" %5.1f", (double)ties[i]);
    printf("   [2x, scaleFactor 1]\n");
    for (int m = 0; m < 3; ++m) {
        qrxs32f twice[6];
        for (int i = 0; i < 6; ++i) twice[i] = 2.0f * ties[i];
        if (!check("qrxsConvert_32f16s_Sfs", qrxsConvert_32f16s_Sfs(ties, rounded, 6, modes[m].mode, 0)))
            return 1;
        printf("%-12s", modes[m].name);
        for (int i = 0; i < 6; ++i) printf(" %5d", rounded[i]);
        if (!check("qrxsConvert_32f16s_Sfs", qrxsConvert_32f16s_Sfs(twice, rounded, 6, modes[m].mode, 1)))
            return 1;
        printf("   [");
        for (int i = 0; i < 6; ++i) printf("%s%d", i ? " " : "", rounded[i]);
        printf("]\n");
    }

    /* Operand order: Sub(src1, src2, dst) is dst = src2 - src1. */
    qrxs32f a[1] = {1.0f}, b[1] = {10.0f}, d[1];
    if (!check("qrxsSub_32f", qrxsSub_32f(a, b, d, 1))) return 1;
    printf("\nqrxsSub_32f(src1 = {1}, src2 = {10}, dst) gives dst = {%g}\n", (double)d[0]);

    /* Errors: the call checks its arguments first and writes nothing. */
    mix0[0] = 12345;
    const struct {
        const char* call;
        qrxsStatus st;
    } bad[4] = {
        {"qrxsAdd_16s_Sfs(NULL, other, mix0, len, 0)", qrxsAdd_16s_Sfs(NULL, other, mix0, len, 0)},
        {"qrxsAdd_16s_Sfs(pcm, other, mix0, 0, 0)", qrxsAdd_16s_Sfs(pcm, other, mix0, 0, 0)},
        {"qrxsConvert_32f16f(gained, mix0, len, qrxsRndAway)",
         qrxsConvert_32f16f(gained, (qrxs16f*)mix0, len, qrxsRndAway)},
        {"qrxsConvert_32f16s_Sfs(gained, NULL, len, qrxsRndNear, 0)",
         qrxsConvert_32f16s_Sfs(gained, NULL, len, qrxsRndNear, 0)},
    };
    printf("\n");
    for (int i = 0; i < 4; ++i)
        printf("%-58s -> %4d %s\n", bad[i].call, (int)bad[i].st, status_name(bad[i].st));
    printf("mix0[0] after the failed calls: %d (untouched)\n", mix0[0]);

    qrxsFree(mix1);
    qrxsFree(mix0);
    qrxsFree(other);
    qrxsFree(pcm);
    qrxsFree(gained);
    qrxsFree(tone);
    return 0;
}
