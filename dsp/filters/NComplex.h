#pragma once
// A complex number as a pair of doubles, with the few operations a filter
// response needs. Division follows Smith's method, which keeps the
// quotient finite where the textbook formula overflows.

class NComplex {
public:
  constexpr NComplex() = default;
  constexpr NComplex(double real, double imaginary) : re(real), im(imaginary) {}

  // Raises "Complex division by zero." (code 0) for a zero divisor (or one
  // whose scaled denominator underflows to 0); a NaN part gives NaN parts.
  NComplex& operator/=(const NComplex& b);

  NComplex& operator+=(const NComplex& b) {
    re += b.re;
    im += b.im;
    return *this;
  }
  NComplex& operator*=(const NComplex& b) {
    const double real = re * b.re - im * b.im;
    im = re * b.im + im * b.re;
    re = real;
    return *this;
  }
  NComplex operator*(const NComplex& b) const { return NComplex(*this) *= b; }
  NComplex operator*(double f) const { return {re * f, im * f}; }
  NComplex operator+(const NComplex& b) const { return {re + b.re, im + b.im}; }
  NComplex operator/(const NComplex& b) const { return NComplex(*this) /= b; }
  // |z|, without overflow for large parts.
  double Magnitude() const;
  // |z|^2.
  double Norm() const { return re * re + im * im; }
  // |a / b|^2 without the division: what a magnitude response needs per
  // section. Raises "Complex division by zero." for a zero b, as the
  // division does.
  static double NormRatio(const NComplex& a, const NComplex& b);

  double re = 0;
  double im = 0;
};
