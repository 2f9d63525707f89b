// Accuracy of double and float functions against MPFR: the error of a computed value in units
// in the last place of the exact result, and the worst error over a set of arguments.
//
//   auto rep = qrxs_test::ulp_report_64f(args, [](double x) { return my_sin(x); }, mpfr_sin);
//   EXPECT_LE(rep.max_ulp, 1.0) << rep;
//
// The exact value is computed with 256 bits. The ulp is that of the double (float) format at
// the exact value's binade, 2^-1074 (2^-149) at the bottom. A NaN is 0 ulp from an exact NaN
// and infinitely far from a number; where the exact value rounds to an infinity, only that
// infinity is 0 ulp away.
#pragma once

#include <mpfr.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <span>

namespace qrxs_test {

using MpfrFn1 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpfrFn2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// An MPFR number of 256 bits for a scope.
class MpfrValue {
public:
    explicit MpfrValue(mpfr_prec_t bits = 256) { mpfr_init2(v_, bits); }
    ~MpfrValue() { mpfr_clear(v_); }
    MpfrValue(const MpfrValue&) = delete;
    MpfrValue& operator=(const MpfrValue&) = delete;
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }

private:
    mpfr_t v_;
};

// Error of got against the exact value, in ulps of the result format.
double ulp_error_64f(double got, mpfr_srcptr exact);
double ulp_error_32f(float got, mpfr_srcptr exact);

// f(x) (or f(x, y)) in 256 bits.
void mpfr_eval(MpfrValue& out, MpfrFn1 f, double x);
void mpfr_eval(MpfrValue& out, MpfrFn2 f, double x, double y);

struct UlpReport {
    double max_ulp = 0;      // worst error
    double worst_x = 0;      // its arguments
    double worst_y = 0;
    double worst_got = 0;    // and the value computed there
    double mean_ulp = 0;
    std::size_t count = 0;
};
std::ostream& operator<<(std::ostream& os, const UlpReport& r);

UlpReport ulp_report_64f(std::span<const double> xs, const std::function<double(double)>& f, MpfrFn1 ref);
UlpReport ulp_report_64f(std::span<const double> xs, std::span<const double> ys,
                         const std::function<double(double, double)>& f, MpfrFn2 ref);
UlpReport ulp_report_32f(std::span<const float> xs, const std::function<float(float)>& f, MpfrFn1 ref);

}  // namespace qrxs_test
