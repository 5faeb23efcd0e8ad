// Inside of the constant unit: the payloads behind large values, owning
// wrappers for GMP and MPFR numbers, and the constructors that keep every
// value in its canonical form. Not for use outside platform/go/constant.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "platform/go/constant/value.h"

namespace go::constant::internal {

// Mantissa bits of binary floating values.
inline constexpr mpfr_prec_t kFloatPrec = 512;
// A fraction is kept while numerator and denominator each have fewer bits.
inline constexpr size_t kMaxRatBits = 4096;

// Owning GMP integer.
class Z {
 public:
  Z() { mpz_init(v_); }
  explicit Z(int64_t x) {
    mpz_init(v_);
    Set(x);
  }
  Z(const Z& o) { mpz_init_set(v_, o.v_); }
  Z(Z&& o) noexcept {
    mpz_init(v_);
    mpz_swap(v_, o.v_);
  }
  Z& operator=(Z o) noexcept {
    mpz_swap(v_, o.v_);
    return *this;
  }
  ~Z() { mpz_clear(v_); }
  mpz_ptr get() { return v_; }
  mpz_srcptr get() const { return v_; }
  void Set(int64_t x);

 private:
  mpz_t v_;
};

// Owning GMP fraction, kept canonical by the GMP operations that make it.
class Q {
 public:
  Q() { mpq_init(v_); }
  Q(const Q& o) {
    mpq_init(v_);
    mpq_set(v_, o.v_);
  }
  Q(Q&& o) noexcept {
    mpq_init(v_);
    mpq_swap(v_, o.v_);
  }
  Q& operator=(Q o) noexcept {
    mpq_swap(v_, o.v_);
    return *this;
  }
  ~Q() { mpq_clear(v_); }
  mpq_ptr get() { return v_; }
  mpq_srcptr get() const { return v_; }

 private:
  mpq_t v_;
};

// Owning MPFR number of kFloatPrec bits (or another precision if asked).
class F {
 public:
  explicit F(mpfr_prec_t prec = kFloatPrec) { mpfr_init2(v_, prec); }
  F(const F& o) {
    mpfr_init2(v_, mpfr_get_prec(o.v_));
    mpfr_set(v_, o.v_, MPFR_RNDN);
  }
  F(F&& o) noexcept {
    mpfr_init2(v_, mpfr_get_prec(o.v_));
    mpfr_swap(v_, o.v_);
  }
  F& operator=(F o) noexcept {
    mpfr_swap(v_, o.v_);
    return *this;
  }
  ~F() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

struct ComplexParts {
  Value re, im;
};

// The heap part of a value that does not fit inline.
struct Payload {
  std::variant<Z, Q, F, std::string, ComplexParts> v;
};

// Internal numeric forms, finer than Kind.
enum class Form : uint8_t { Unknown, Bool, String, Int, Rat, Float, Complex };

struct Access {
  static Form FormOf(const Value& x);
  static const Payload* P(const Value& x) { return x.big_.get(); }
  static int64_t Small(const Value& x) { return x.small_; }
  static bool IsSmall(const Value& x) { return x.rep_ == Value::Rep::Small; }
  static bool BoolOf(const Value& x) { return x.bool_; }
  static Value MakeSmall(int64_t v);
  static Value MakeBoolean(bool b);
  static Value MakePayload(Payload p);
};

inline Form FormOf(const Value& x) { return Access::FormOf(x); }

// Canonical constructors: they take ownership and pick the form.
Value FromZ(Z z);  // int64 inline when it fits; Unknown past kMaxIntBits
Value FromQ(Q q);  // a fraction, or a binary float when too large
Value FromF(F f);  // Unknown for infinities and NaN; zero becomes 0/1
Value FromStr(std::string s);
Value FromComplex(Value re, Value im);

// Accessors by form. REQUIRES: the value has that form.
const Z& ZOf(const Value& x);
const Q& QOf(const Value& x);
const F& FOf(const Value& x);
const ComplexParts& CxOf(const Value& x);
const std::string& StrOf(const Value& x);

// Conversions between numeric forms (Int, Rat, Float inputs).
// REQUIRES: FormOf(x) is Int.
Z AsZ(const Value& x);
// REQUIRES: FormOf(x) is Int or Rat.
Q AsQ(const Value& x);
// REQUIRES: FormOf(x) is Int, Rat or Float. Rounds to nearest at prec bits.
F AsF(const Value& x, mpfr_prec_t prec = kFloatPrec);

// Bits of |z|, 0 for zero.
size_t BitLenZ(mpz_srcptr z);

// The nearest double or float to a numeric (Int, Rat or Float) value,
// correctly rounded; ±Inf past the range.
double NearestDouble(const Value& x);
float NearestFloat(const Value& x);

// Short text of a real number (any numeric form but Complex).
std::string RealShortText(const Value& x);

}  // namespace go::constant::internal
