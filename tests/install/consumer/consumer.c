/* A program that uses an installed qrxs: it calls into libqrxs and, through it, libqrxcore,
   checks the results and prints the library's version text. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "qrxcore.h"
#include "qrxs.h"

int main(void) {
    enum { len = 37 };
    qrxs32f* x = qrxsMalloc_32f(len);
    qrxs16s* q = qrxsMalloc_16s(len);
    if (!x || !q || (uintptr_t)x % 64 != 0 || (uintptr_t)q % 64 != 0) {
        fprintf(stderr, "aligned allocation failed\n");
        return 1;
    }
    for (int i = 0; i < len; ++i) x[i] = (qrxs32f)i - 18.0f;
    /* 1.5 x, rounded to nearest even: -18 * 1.5 = -27, -17 * 1.5 = -25.5 -> -26, ... */
    if (qrxsMulC_32f_I(1.5f, x, len) != qrxsSuccess ||
        qrxsConvert_32f16s_Sfs(x, q, len, qrxsRndNear, 0) != qrxsSuccess) {
        fprintf(stderr, "a call failed\n");
        return 1;
    }
    for (int i = 0; i < len; ++i) {
        int twice = 3 * (i - 18); /* 2 * 1.5 * (i - 18), exact */
        int want = twice / 2;
        if (twice % 2 != 0 && want % 2 != 0) want += twice > 0 ? 1 : -1;
        if (q[i] != want) {
            fprintf(stderr, "element %d: %d, expected %d\n", i, q[i], want);
            return 1;
        }
    }
    if (qrxsMulC_32f_I(1.0f, NULL, len) != qrxsErrNullPtr) {
        fprintf(stderr, "a null vector was not refused\n");
        return 1;
    }
    int cache = 0;
    if (qrxGetMaxCacheSizeB(&cache) == 0 && cache <= 0) {
        fprintf(stderr, "cache size %d\n", cache);
        return 1;
    }
    qrxsFree(q);
    qrxsFree(x);
    printf("consumer ok: %s\n", qrxsGetLibVersion()->versionText);
    return 0;
}
