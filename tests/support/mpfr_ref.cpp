/*
 * Measures double and float results against MPFR in ulps and condenses a run over many arguments
 * into one report. Each report function calls the tested function, evaluates the reference at the
 * same argument converted exactly to 256 bits, and hands the error to note, which keeps the worst
 * case and a running sum. The sum stays with the caller, so the mean is valid only once the loop
 * is over and the sum has been divided by the count.
 */
#include "support/mpfr_ref.h"

#include <cmath>
#include <iomanip>
#include <limits>

namespace qrxs_test {

namespace {

// Rounds the exact value to T first, which settles overflow and infinities; finite cases then
// scale |got - exact| by 2^(mant_bits - e). For double and an exact 1.5, e is 0, so a difference
// of 2^-52 gives 1.
template <class T>
double ulp_error(T got, mpfr_srcptr exact, int mant_bits, int min_exp) {
    constexpr double kFar = std::numeric_limits<double>::infinity();
    if (mpfr_nan_p(exact)) return std::isnan(got) ? 0.0 : kFar;
    if (std::isnan(got)) return kFar;
    const T rounded = sizeof(T) == 8 ? T(mpfr_get_d(exact, MPFR_RNDN)) : T(mpfr_get_flt(exact, MPFR_RNDN));
    if (std::isinf(rounded) || std::isinf(got)) return got == rounded ? 0.0 : kFar;
    // ulp of the exact value's binade: 2^(e - mant_bits), e the exponent of [1, 2) form.
    long e = mpfr_zero_p(exact) ? min_exp : long(mpfr_get_exp(exact)) - 1;
    // Below the smallest normal number the spacing stops shrinking: holding e at -1022 keeps the
    // double ulp at 2^-1074.
    if (e < min_exp) e = min_exp;
    MpfrValue diff;
    mpfr_set_d(diff.get(), double(got), MPFR_RNDN);
    mpfr_sub(diff.get(), diff.get(), exact, MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    mpfr_mul_2si(diff.get(), diff.get(), mant_bits - e, MPFR_RNDN);
    return mpfr_get_d(diff.get(), MPFR_RNDN);
}

void note(UlpReport& r, double err, double x, double y, double got, double& sum) {
    // The count test records the first argument even when its error is 0, so the report names a
    // real argument once anything ran.
    if (err > r.max_ulp || r.count == 0) {
        if (err > r.max_ulp) r.max_ulp = err;
        r.worst_x = x;
        r.worst_y = y;
        r.worst_got = got;
    }
    sum += err;
    ++r.count;
}

}  // namespace

double ulp_error_64f(double got, mpfr_srcptr exact) { return ulp_error(got, exact, 52, -1022); }
double ulp_error_32f(float got, mpfr_srcptr exact) { return ulp_error(got, exact, 23, -126); }

void mpfr_eval(MpfrValue& out, MpfrFn1 f, double x) {
    MpfrValue a;
    mpfr_set_d(a.get(), x, MPFR_RNDN);
    f(out.get(), a.get(), MPFR_RNDN);
}

void mpfr_eval(MpfrValue& out, MpfrFn2 f, double x, double y) {
    MpfrValue a, b;
    mpfr_set_d(a.get(), x, MPFR_RNDN);
    mpfr_set_d(b.get(), y, MPFR_RNDN);
    f(out.get(), a.get(), b.get(), MPFR_RNDN);
}

std::ostream& operator<<(std::ostream& os, const UlpReport& r) {
    return os << std::setprecision(17) << "max " << r.max_ulp << " ulp at x=" << r.worst_x
              << " y=" << r.worst_y << " (got " << r.worst_got << "), mean " << r.mean_ulp << " over "
              << r.count << " arguments";
}

UlpReport ulp_report_64f(std::span<const double> xs, const std::function<double(double)>& f, MpfrFn1 ref) {
    UlpReport r;
    MpfrValue exact;
    double sum = 0;
    for (double x : xs) {
        const double got = f(x);
        mpfr_eval(exact, ref, x);
        note(r, ulp_error_64f(got, exact.get()), x, 0, got, sum);
    }
    r.mean_ulp = r.count ? sum / double(r.count) : 0;
    return r;
}

UlpReport ulp_report_64f(std::span<const double> xs, std::span<const double> ys,
                         const std::function<double(double, double)>& f, MpfrFn2 ref) {
    UlpReport r;
    MpfrValue exact;
    double sum = 0;
    // Stops at the shorter span; the rest of the longer one is ignored.
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        const double got = f(xs[i], ys[i]);
        mpfr_eval(exact, ref, xs[i], ys[i]);
        note(r, ulp_error_64f(got, exact.get()), xs[i], ys[i], got, sum);
    }
    r.mean_ulp = r.count ? sum / double(r.count) : 0;
    return r;
}

UlpReport ulp_report_32f(std::span<const float> xs, const std::function<float(float)>& f, MpfrFn1 ref) {
    UlpReport r;
    MpfrValue exact, arg;
    double sum = 0;
    for (float x : xs) {
        const float got = f(x);
        // A float converts without rounding, so f and the reference see the same argument.
        mpfr_set_flt(arg.get(), x, MPFR_RNDN);
        ref(exact.get(), arg.get(), MPFR_RNDN);
        note(r, ulp_error_32f(got, exact.get()), x, 0, got, sum);
    }
    r.mean_ulp = r.count ? sum / double(r.count) : 0;
    return r;
}

}  // namespace qrxs_test
