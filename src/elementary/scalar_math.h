// Scalar elementary routines: square root, exponential, power, floor, sine, cosine, tangent.
//
// The entry routines are what the rest of the library calls. Each hands its argument to a core
// routine for the common range; the exponential, power and trigonometric cores hand every
// other argument to an outer routine. Large trigonometric arguments go to reductions in the
// x87 unit with a 64-bit significand, which restore the caller's x87 control word. None of
// them returns a status; all run in the caller's rounding mode and leave the IEEE flags their
// arithmetic raises, except that the power core computes its product with every exception
// masked, flush-to-zero on and rounding to nearest (and puts MXCSR back after it).
#pragma once

namespace qrxs {

// ---- entry routines -------------------------------------------------------------------------
double ownsScalarSqrt_64f(double x);      // correctly rounded; -0 gives -0, x < 0 a NaN
float ownsScalarSqrt_32f(float x);
double ownsScalarExp_64f(double x);       // e^x; +inf above the range, subnormal or +0 below
double ownsScalarPow_64f(double x, double y);
double ownsScalarFloor_64f(double x);     // toward -inf; the inexact flag may be raised
double ownsScalarSin_64f(double x);       // every finite x; +-inf and NaN give NaN
double ownsScalarCos_64f(double x);
double ownsScalarTan_64f(double x);

// ---- cores and outer routines ---------------------------------------------------------------
double ownsScalarSqrtCore_64f(double x);
float ownsScalarSqrtCore_32f(float x);
double ownsScalarExpCore_64f(double x);   // 2^-55 <= |x| < 640 itself, the rest to the outer
double ownsScalarExpOuter_64f(double x);
double ownsScalarFloorCore_64f(double x);
float ownsScalarFloorCore_32f(float x);
double ownsScalarPowCore_64f(double x, double y);
double ownsScalarPowOuter_64f(double x, double y);
double ownsScalarSinCore_64f(double x);   // |x| < 2^20 itself, the rest to the outer
double ownsScalarCosCore_64f(double x);
double ownsScalarTanCore_64f(double x);   // |x| < 2^17 itself, the rest to the outer
double ownsScalarSinOuter_64f(double x);
double ownsScalarCosOuter_64f(double x);
double ownsScalarTanOuter_64f(double x);

// ---- large-argument reductions in the x87 unit -----------------------------------------------
// mode bit 0: cos x into out[0]; bit 1: sin x into out[1]. Any finite x.
void ownsScalarSinCosReduce_64f(double x, double out[2], int mode);
// mode bit 1: tan x into out[0]; bit 0: cot x into out[1]. Any finite x.
void ownsScalarTanReduce_64f(double x, double out[2], int mode);
// For |x| >= 2^30 (x is passed as its magnitude): returns n = floor(|x|*4/pi) + p (mod 8) and
// out[0] + out[1] = r, |r| <= pi/4, with |x| = m*pi/4 + r (mod 2*pi), m = n rounded up to even.
// Runs in the caller's x87 precision; the reductions call it with a 64-bit significand set.
int ownsScalarTrigReduceLarge(long double x, int p, double out[2]);

}  // namespace qrxs
