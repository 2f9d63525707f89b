/* A first look at qrxs: the version record, aligned vectors, elementwise arithmetic and
   conversion with a scale factor. */
#include <stdint.h>
#include <stdio.h>

#include "qrxs.h"

int main(void) {
    const qrxsVersionRecord* v = qrxsGetLibVersion();
    printf("%s, version %s, built %s\n", v->nameText, v->versionText, v->buildDate);

    enum { len = 8 };
    qrxs32f* x = qrxsMalloc_32f(len);
    qrxs32f* y = qrxsMalloc_32f(len);
    qrxs16s* q = qrxsMalloc_16s(len);
    if (!x || !y || !q) {
        fprintf(stderr, "allocation failed\n");
        return 1;
    }
    printf("vectors at %p, %p, %p (addresses mod 64: %u, %u, %u)\n", (void*)x, (void*)y, (void*)q,
           (unsigned)((uintptr_t)x % 64), (unsigned)((uintptr_t)y % 64), (unsigned)((uintptr_t)q % 64));

    for (int i = 0; i < len; ++i) x[i] = (qrxs32f)i - 3.25f;

    /* y = 1000 x + 0.5, then y * 2^-2 rounded to nearest and saturated to 16 bits. */
    qrxsStatus st = qrxsMulC_32f(x, 1000.0f, y, len);
    if (st == qrxsSuccess) st = qrxsAddC_32f_I(0.5f, y, len);
    if (st == qrxsSuccess) st = qrxsConvert_32f16s_Sfs(y, q, len, qrxsRndNear, 2);
    if (st != qrxsSuccess) {
        fprintf(stderr, "status %d\n", (int)st);
        return 1;
    }
    for (int i = 0; i < len; ++i) printf("x = %6.2f   1000x + 0.5 = %9.1f   /4 as 16s = %6d\n",
                                         (double)x[i], (double)y[i], q[i]);

    /* Errors are reported, never crash: a null vector and a zero length. */
    printf("null source: %d, zero length: %d\n", (int)qrxsMulC_32f(NULL, 1.0f, y, len),
           (int)qrxsMulC_32f(x, 1.0f, y, 0));

    qrxsFree(q);
    qrxsFree(y);
    qrxsFree(x);
    return 0;
}
