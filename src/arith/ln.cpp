// Exponentials, natural logarithms, arctangents and cube roots of floating-point vectors:
// argument checks, then the standard-accuracy vector-math bodies. The logarithm bodies report
// a zero argument as a singularity and a negative one as a domain error; here they become the
// logarithm warnings.
#include "arith/roots.h"
#include "elementary/vecmath.h"

namespace qrxs {

namespace {

template <class T, class F>
inline Status checked(const T* src, T* dst, int len, F body) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return body(src, dst, len);
}

inline Status ln_status(Status s) {
    if (s == WarnSingularity) return WarnLnZero;
    if (s == WarnDomain) return WarnLnNegative;
    return Success;
}

Status ln32(const float* s, float* d, int n) { return ln_status(ownsVecLn_32f_Std(s, d, n)); }
Status ln64(const double* s, double* d, int n) { return ln_status(ownsVecLn_64f_Std(s, d, n)); }

}  // namespace

Status qrxsExp_32f(const qrxs32f* src, qrxs32f* dst, int len) { return checked(src, dst, len, ownsVecExp_32f_Std); }
Status qrxsExp_32f_I(qrxs32f* srcDst, int len) { return checked(srcDst, srcDst, len, ownsVecExp_32f_Std); }
Status qrxsExp_64f(const qrxs64f* src, qrxs64f* dst, int len) { return checked(src, dst, len, ownsVecExp_64f_Std); }
Status qrxsExp_64f_I(qrxs64f* srcDst, int len) { return checked(srcDst, srcDst, len, ownsVecExp_64f_Std); }

Status qrxsLn_32f(const qrxs32f* src, qrxs32f* dst, int len) { return checked(src, dst, len, ln32); }
Status qrxsLn_32f_I(qrxs32f* srcDst, int len) { return checked(srcDst, srcDst, len, ln32); }
Status qrxsLn_64f(const qrxs64f* src, qrxs64f* dst, int len) { return checked(src, dst, len, ln64); }
Status qrxsLn_64f_I(qrxs64f* srcDst, int len) { return checked(srcDst, srcDst, len, ln64); }

Status qrxsArctan_32f(const qrxs32f* src, qrxs32f* dst, int len) { return checked(src, dst, len, ownsVecArctan_32f_Std); }
Status qrxsArctan_32f_I(qrxs32f* srcDst, int len) { return checked(srcDst, srcDst, len, ownsVecArctan_32f_Std); }
Status qrxsArctan_64f(const qrxs64f* src, qrxs64f* dst, int len) { return checked(src, dst, len, ownsVecArctan_64f_Std); }
Status qrxsArctan_64f_I(qrxs64f* srcDst, int len) { return checked(srcDst, srcDst, len, ownsVecArctan_64f_Std); }

Status qrxsCubrt_32f(const qrxs32f* src, qrxs32f* dst, int len) { return checked(src, dst, len, ownsVecCubrt_32f_Std); }

}  // namespace qrxs
