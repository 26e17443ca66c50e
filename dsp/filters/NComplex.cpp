/*
 * Divides by first scaling with the ratio of the divisor's smaller part to its larger one, which
 * keeps that ratio within -1 to 1, and sends each zero denominator to one shared exception.
 */
#include "dsp/filters/NComplex.h"

#include <cmath>

#include "core/containers/NException.h"

namespace {

[[noreturn]] void RaiseDivisionByZero() {
  NException::Raise("Complex division by zero.", kNExceptionGeneral);
}

} // namespace

NComplex& NComplex::operator/=(const NComplex& b) {
  if (std::fabs(b.re) <= std::fabs(b.im)) {
    if (b.im == 0) RaiseDivisionByZero();
    const double r = b.re / b.im;
    const double d = b.re * r + b.im;
    if (d == 0) RaiseDivisionByZero();
    // For (1 + 2i) / (3 + 4i), r = 0.75 and d = 6.25 give 0.44 + 0.08i. The real part waits in a
    // local because the next line still reads the old re.
    const double real = (re * r + im) / d;
    im = (im * r - re) / d;
    re = real;
    return *this;
  }
  if (b.re == 0) RaiseDivisionByZero();
  const double r = b.im / b.re;
  const double d = b.im * r + b.re;
  if (d == 0) RaiseDivisionByZero();
  const double real = (im * r + re) / d;
  im = (im - re * r) / d;
  re = real;
  return *this;
}

double NComplex::Magnitude() const {
  return std::hypot(re, im);
}

double NComplex::NormRatio(const NComplex& a, const NComplex& b) {
  const double d = b.Norm();
  if (d == 0) RaiseDivisionByZero();
  return a.Norm() / d;
}
