/* A first look at qrxs: the version record and an aligned vector. */
#include <stdint.h>
#include <stdio.h>

#include "qrxs.h"

int main(void) {
    const qrxsVersionRecord* v = qrxsGetLibVersion();
    printf("%s, version %s, built %s\n", v->nameText, v->versionText, v->buildDate);

    const int len = 1000;
    qrxs32f* x = qrxsMalloc_32f(len);
    if (!x) {
        fprintf(stderr, "allocation failed\n");
        return 1;
    }
    for (int i = 0; i < len; ++i) x[i] = (qrxs32f)i * 0.5f;
    printf("allocated %d floats at %p (address mod 64 = %u); x[%d] = %g\n", len, (void*)x,
           (unsigned)((uintptr_t)x % 64), len - 1, (double)x[len - 1]);
    qrxsFree(x);
    return 0;
}
