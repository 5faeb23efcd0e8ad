// Conversions between numeric kinds, rounding to float32/float64 and
// representability in basic types.

#include <cmath>
#include <limits>

#include "platform/go/constant/value_internal.h"

namespace go::constant {

using internal::Access;
using internal::F;
using internal::Form;
using internal::FormOf;
using internal::Q;
using internal::Z;

namespace {

// Binary floats of at least this magnitude (2^4096) are not turned into
// integers: the integer would be larger than anything a fraction may hold.
constexpr mpfr_exp_t kMaxIntExp = 4096;
// Bits a binary float may be off from an integer and still count as one:
// earlier inexact operations leave rounding errors in the last bits.
constexpr mpfr_prec_t kSlackBits = 4;

std::optional<Value> IntegralFloat(const F& f, mpfr_rnd_t mode) {
  F t(internal::kFloatPrec - kSlackBits);
  mpfr_set(t.get(), f.get(), mode);
  if (!mpfr_integer_p(t.get())) return std::nullopt;
  Z z;
  mpfr_get_z(z.get(), t.get(), MPFR_RNDN);
  return internal::FromZ(std::move(z));
}

}  // namespace

Value ToInt(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
      return x;
    case Form::Rat: {
      const Q& q = internal::QOf(x);
      if (mpz_cmp_ui(mpq_denref(q.get()), 1) != 0) return Value();
      Z z;
      mpz_set(z.get(), mpq_numref(q.get()));
      return internal::FromZ(std::move(z));
    }
    case Form::Float: {
      const F& f = internal::FOf(x);
      if (mpfr_get_exp(f.get()) >= kMaxIntExp) return Value();
      if (mpfr_integer_p(f.get())) {
        Z z;
        mpfr_get_z(z.get(), f.get(), MPFR_RNDN);
        return internal::FromZ(std::move(z));
      }
      if (auto v = IntegralFloat(f, MPFR_RNDZ)) return *v;
      if (auto v = IntegralFloat(f, MPFR_RNDA)) return *v;
      return Value();
    }
    case Form::Complex: {
      Value re = ToFloat(x);
      if (re.kind() == Kind::Float) return ToInt(re);
      return Value();
    }
    default:
      return Value();
  }
}

Value ToFloat(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int: {
      if (Access::IsSmall(x) || internal::BitLenZ(internal::ZOf(x).get()) < internal::kMaxRatBits) {
        return internal::FromQ(internal::AsQ(x));
      }
      return internal::FromF(internal::AsF(x));
    }
    case Form::Rat:
    case Form::Float:
      return x;
    case Form::Complex: {
      const auto& c = internal::CxOf(x);
      if (Sign(c.im) != 0) return Value();
      return ToFloat(c.re);
    }
    default:
      return Value();
  }
}

Value ToComplex(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
    case Form::Rat:
    case Form::Float:
      return internal::FromComplex(x, MakeInt64(0));
    case Form::Complex:
      return x;
    default:
      return Value();
  }
}

Value Real(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
    case Form::Rat:
    case Form::Float:
      return x;
    case Form::Complex:
      return internal::CxOf(x).re;
    default:
      return Value();
  }
}

Value Imag(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
    case Form::Rat:
    case Form::Float:
      return MakeInt64(0);
    case Form::Complex:
      return internal::CxOf(x).im;
    default:
      return Value();
  }
}

Value RoundFloat64(const Value& x) {
  Kind k = x.kind();
  if (k != Kind::Int && k != Kind::Float) return Value();
  double d = internal::NearestDouble(x);
  return MakeFloat64(d);  // Unknown for an infinity
}

Value RoundFloat32(const Value& x) {
  Kind k = x.kind();
  if (k != Kind::Int && k != Kind::Float) return Value();
  float f = internal::NearestFloat(x);
  return MakeFloat64(static_cast<double>(f));
}

namespace {

Value RoundComplex(const Value& x, Value (*round)(const Value&)) {
  Value c = ToComplex(x);
  if (c.kind() != Kind::Complex) return Value();
  Value re = round(Real(c)), im = round(Imag(c));
  if (re.kind() == Kind::Unknown || im.kind() == Kind::Unknown) return Value();
  return MakeComplex(re, im);
}

bool IntInRange(const Value& x, int bits, bool isSigned) {
  int n = BitLen(x);
  if (!isSigned) return Sign(x) >= 0 && n <= bits;
  // -2^(bits-1) <= x <= 2^(bits-1)-1: |x| fits in bits-1 bits, or x is
  // -2^(bits-1) itself, the one negative value whose successor is shorter.
  if (n < bits) return true;
  if (n > bits || Sign(x) > 0) return false;
  return BitLen(BinaryOp(x, Op::Add, MakeInt64(1))) < bits;
}

}  // namespace

Value RoundComplex64(const Value& x) { return RoundComplex(x, RoundFloat32); }
Value RoundComplex128(const Value& x) { return RoundComplex(x, RoundFloat64); }

std::optional<Value> Representable(const Value& x, BasicType t, int wordSize) {
  int wordBits = wordSize * 8;
  auto asInt = [&](int bits, bool isSigned) -> std::optional<Value> {
    Value v = ToInt(x);
    if (v.kind() != Kind::Int) return std::nullopt;
    if (bits > 0 && !IntInRange(v, bits, isSigned)) return std::nullopt;
    return v;
  };
  auto rounded = [](Value v) -> std::optional<Value> {
    if (v.kind() == Kind::Unknown) return std::nullopt;
    return v;
  };
  switch (t) {
    case BasicType::Int:
      return asInt(wordBits, true);
    case BasicType::Int8:
      return asInt(8, true);
    case BasicType::Int16:
      return asInt(16, true);
    case BasicType::Int32:
      return asInt(32, true);
    case BasicType::Int64:
      return asInt(64, true);
    case BasicType::Uint:
    case BasicType::Uintptr:
      return asInt(wordBits, false);
    case BasicType::Uint8:
      return asInt(8, false);
    case BasicType::Uint16:
      return asInt(16, false);
    case BasicType::Uint32:
      return asInt(32, false);
    case BasicType::Uint64:
      return asInt(64, false);
    case BasicType::UntypedInt:
    case BasicType::UntypedRune:
      return asInt(0, true);
    case BasicType::Float32:
      return rounded(RoundFloat32(ToFloat(x)));
    case BasicType::Float64:
      return rounded(RoundFloat64(ToFloat(x)));
    case BasicType::UntypedFloat:
      return rounded(ToFloat(x));
    case BasicType::Complex64:
      return rounded(RoundComplex64(x));
    case BasicType::Complex128:
      return rounded(RoundComplex128(x));
    case BasicType::UntypedComplex:
      return rounded(ToComplex(x));
    case BasicType::Bool:
    case BasicType::UntypedBool:
      if (x.kind() == Kind::Bool) return x;
      return std::nullopt;
    case BasicType::String:
    case BasicType::UntypedString:
      if (x.kind() == Kind::String) return x;
      return std::nullopt;
    case BasicType::UnsafePointer:
    case BasicType::UntypedNil:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace go::constant
