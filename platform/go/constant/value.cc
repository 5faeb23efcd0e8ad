// Value storage, canonical forms and the simple accessors.

#include <cassert>
#include <cmath>
#include <limits>

#include "platform/go/constant/value_internal.h"

namespace go::constant {

namespace internal {

void Z::Set(int64_t x) {
  if (x >= std::numeric_limits<long>::min() && x <= std::numeric_limits<long>::max()) {
    mpz_set_si(v_, static_cast<long>(x));
    return;
  }
  // Only where long is narrower than 64 bits.
  uint64_t mag = x < 0 ? ~static_cast<uint64_t>(x) + 1 : static_cast<uint64_t>(x);
  mpz_import(v_, 1, 1, sizeof mag, 0, 0, &mag);
  if (x < 0) mpz_neg(v_, v_);
}

Form Access::FormOf(const Value& x) {
  switch (x.rep_) {
    case Value::Rep::Unknown:
      return Form::Unknown;
    case Value::Rep::Bool:
      return Form::Bool;
    case Value::Rep::Small:
      return Form::Int;
    case Value::Rep::Big:
      break;
  }
  switch (x.big_->v.index()) {
    case 0:
      return Form::Int;
    case 1:
      return Form::Rat;
    case 2:
      return Form::Float;
    case 3:
      return Form::String;
    default:
      return Form::Complex;
  }
}

Value Access::MakeSmall(int64_t v) {
  Value x;
  x.rep_ = Value::Rep::Small;
  x.small_ = v;
  return x;
}

Value Access::MakeBoolean(bool b) {
  Value x;
  x.rep_ = Value::Rep::Bool;
  x.bool_ = b;
  return x;
}

Value Access::MakePayload(Payload p) {
  Value x;
  x.rep_ = Value::Rep::Big;
  x.big_ = std::make_shared<const Payload>(std::move(p));
  return x;
}

size_t BitLenZ(mpz_srcptr z) { return mpz_sgn(z) == 0 ? 0 : mpz_sizeinbase(z, 2); }

Value FromZ(Z z) {
  if (mpz_fits_slong_p(z.get()) && sizeof(long) == 8) {
    return Access::MakeSmall(mpz_get_si(z.get()));
  }
  size_t bits = BitLenZ(z.get());
  if (bits < 64) {
    // long is 32 bits here: export the magnitude by hand.
    uint64_t mag = 0;
    mpz_export(&mag, nullptr, 1, sizeof mag, 0, 0, z.get());
    int64_t v = static_cast<int64_t>(mag);
    return Access::MakeSmall(mpz_sgn(z.get()) < 0 ? -v : v);
  }
  if (bits == 64 && mpz_sgn(z.get()) < 0 && mpz_scan1(z.get(), 0) == 63) {
    return Access::MakeSmall(std::numeric_limits<int64_t>::min());
  }
  if (bits > static_cast<size_t>(kMaxIntBits)) return Value();
  return Access::MakePayload(Payload{std::move(z)});
}

Value FromQ(Q q) {
  if (BitLenZ(mpq_numref(q.get())) < kMaxRatBits && BitLenZ(mpq_denref(q.get())) < kMaxRatBits) {
    return Access::MakePayload(Payload{std::move(q)});
  }
  F f;
  mpfr_set_q(f.get(), q.get(), MPFR_RNDN);
  return FromF(std::move(f));
}

Value FromF(F f) {
  if (mpfr_nan_p(f.get()) || mpfr_inf_p(f.get())) return Value();
  if (mpfr_zero_p(f.get())) return FromQ(Q());
  if (mpfr_get_prec(f.get()) != kFloatPrec) {
    F g;
    mpfr_set(g.get(), f.get(), MPFR_RNDN);
    return Access::MakePayload(Payload{std::move(g)});
  }
  return Access::MakePayload(Payload{std::move(f)});
}

Value FromStr(std::string s) {
  if (s.size() > kMaxStringBytes) return Value();
  return Access::MakePayload(Payload{std::move(s)});
}

Value FromComplex(Value re, Value im) {
  Form a = FormOf(re), b = FormOf(im);
  auto numeric = [](Form f) { return f == Form::Int || f == Form::Rat || f == Form::Float; };
  if (!numeric(a) || !numeric(b)) return Value();
  return Access::MakePayload(Payload{ComplexParts{std::move(re), std::move(im)}});
}

const Z& ZOf(const Value& x) { return std::get<Z>(Access::P(x)->v); }
const Q& QOf(const Value& x) { return std::get<Q>(Access::P(x)->v); }
const F& FOf(const Value& x) { return std::get<F>(Access::P(x)->v); }
const ComplexParts& CxOf(const Value& x) { return std::get<ComplexParts>(Access::P(x)->v); }
const std::string& StrOf(const Value& x) { return std::get<std::string>(Access::P(x)->v); }

Z AsZ(const Value& x) {
  if (Access::IsSmall(x)) return Z(Access::Small(x));
  return ZOf(x);
}

Q AsQ(const Value& x) {
  Q q;
  if (FormOf(x) == Form::Rat) return QOf(x);
  mpq_set_z(q.get(), AsZ(x).get());
  return q;
}

F AsF(const Value& x, mpfr_prec_t prec) {
  F f(prec);
  switch (FormOf(x)) {
    case Form::Int:
      if (Access::IsSmall(x) && sizeof(long) >= sizeof(int64_t)) {
        mpfr_set_si(f.get(), static_cast<long>(Access::Small(x)), MPFR_RNDN);
      } else if (Access::IsSmall(x)) {
        mpfr_set_z(f.get(), Z(Access::Small(x)).get(), MPFR_RNDN);
      } else {
        mpfr_set_z(f.get(), ZOf(x).get(), MPFR_RNDN);
      }
      break;
    case Form::Rat:
      mpfr_set_q(f.get(), QOf(x).get(), MPFR_RNDN);
      break;
    case Form::Float:
      mpfr_set(f.get(), FOf(x).get(), MPFR_RNDN);
      break;
    default:
      assert(false);
  }
  return f;
}

namespace {

// x rounded toward zero to 512 bits, with the last bit set when that was
// inexact (rounding to odd). Rounding this once more to a much narrower
// format gives the correctly rounded result of x itself.
F RoundToOdd(const Value& x) {
  F f;
  int inexact = 0;
  switch (FormOf(x)) {
    case Form::Int:
      if (Access::IsSmall(x)) {
        inexact = mpfr_set_z(f.get(), Z(Access::Small(x)).get(), MPFR_RNDZ);
      } else {
        inexact = mpfr_set_z(f.get(), ZOf(x).get(), MPFR_RNDZ);
      }
      break;
    case Form::Rat:
      inexact = mpfr_set_q(f.get(), QOf(x).get(), MPFR_RNDZ);
      break;
    default:
      mpfr_set(f.get(), FOf(x).get(), MPFR_RNDN);
      break;
  }
  if (inexact != 0 && mpfr_regular_p(f.get())) {
    Z m;
    mpfr_get_z_2exp(m.get(), f.get());
    if (mpz_even_p(m.get())) {
      if (mpfr_sgn(f.get()) > 0) {
        mpfr_nextabove(f.get());
      } else {
        mpfr_nextbelow(f.get());
      }
    }
  }
  return f;
}

}  // namespace

double NearestDouble(const Value& x) {
  if (Access::IsSmall(x)) return static_cast<double>(Access::Small(x));
  return mpfr_get_d(RoundToOdd(x).get(), MPFR_RNDN);
}

float NearestFloat(const Value& x) { return mpfr_get_flt(RoundToOdd(x).get(), MPFR_RNDN); }

}  // namespace internal

using internal::Access;
using internal::Form;
using internal::FormOf;

Kind Value::kind() const {
  switch (FormOf(*this)) {
    case Form::Unknown:
      return Kind::Unknown;
    case Form::Bool:
      return Kind::Bool;
    case Form::String:
      return Kind::String;
    case Form::Int:
      return Kind::Int;
    case Form::Rat:
    case Form::Float:
      return Kind::Float;
    case Form::Complex:
      return Kind::Complex;
  }
  return Kind::Unknown;
}

std::string_view KindName(Kind k) {
  switch (k) {
    case Kind::Unknown:
      return "Unknown";
    case Kind::Bool:
      return "Bool";
    case Kind::String:
      return "String";
    case Kind::Int:
      return "Int";
    case Kind::Float:
      return "Float";
    case Kind::Complex:
      return "Complex";
  }
  return "Unknown";
}

std::string_view OpString(Op op) {
  static constexpr std::string_view names[] = {
      "+",  "-",  "*",  "/", "/",  "%",  "&", "|",  "^", "&^", "<<",
      ">>", "&&", "||", "!", "==", "!=", "<", "<=", ">", ">=",
  };
  auto i = static_cast<size_t>(op);
  return i < std::size(names) ? names[i] : std::string_view("?");
}

Value MakeUnknown() { return Value(); }
Value MakeBool(bool b) { return Access::MakeBoolean(b); }
Value MakeString(std::string_view s) { return internal::FromStr(std::string(s)); }
Value MakeStringFrom(std::string s) { return internal::FromStr(std::move(s)); }
Value MakeInt64(int64_t x) { return Access::MakeSmall(x); }

Value MakeUint64(uint64_t x) {
  if (x <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return Access::MakeSmall(static_cast<int64_t>(x));
  }
  internal::Z z;
  mpz_import(z.get(), 1, 1, sizeof x, 0, 0, &x);
  return internal::FromZ(std::move(z));
}

Value MakeFloat64(double x) {
  if (!std::isfinite(x)) return Value();
  internal::Q q;
  mpq_set_d(q.get(), x + 0.0);  // exact; -0 becomes 0
  return internal::FromQ(std::move(q));
}

Value MakeImag(const Value& x) {
  switch (x.kind()) {
    case Kind::Int:
    case Kind::Float:
      return internal::FromComplex(MakeInt64(0), x);
    default:
      return Value();
  }
}

Value MakeComplex(const Value& re, const Value& im) { return internal::FromComplex(re, im); }

bool BoolVal(const Value& x) { return FormOf(x) == Form::Bool && Access::BoolOf(x); }

std::string_view StringVal(const Value& x) {
  if (FormOf(x) != Form::String) return {};
  return internal::StrOf(x);
}

Approx<int64_t> Int64Val(const Value& x) {
  if (Access::IsSmall(x)) return {Access::Small(x), true};
  if (FormOf(x) == Form::Int) {
    const auto& z = internal::ZOf(x);
    return {static_cast<int64_t>(mpz_get_ui(z.get())), false};
  }
  return {0, false};
}

Approx<uint64_t> Uint64Val(const Value& x) {
  if (Access::IsSmall(x)) {
    int64_t v = Access::Small(x);
    return {static_cast<uint64_t>(v), v >= 0};
  }
  if (FormOf(x) != Form::Int) return {0, false};
  const auto& z = internal::ZOf(x);
  if (mpz_sgn(z.get()) > 0 && internal::BitLenZ(z.get()) <= 64) {
    uint64_t v = 0;
    mpz_export(&v, nullptr, 1, sizeof v, 0, 0, z.get());
    return {v, true};
  }
  return {0, false};
}

Approx<double> Float64Val(const Value& x) {
  Form f = FormOf(x);
  if (f != Form::Int && f != Form::Rat && f != Form::Float) return {0, false};
  double d = internal::NearestDouble(x);
  if (!std::isfinite(d)) return {d, false};
  return {d, Compare(MakeFloat64(d), Op::Eql, x)};
}

Approx<float> Float32Val(const Value& x) {
  Form f = FormOf(x);
  if (f != Form::Int && f != Form::Rat && f != Form::Float) return {0, false};
  float d = internal::NearestFloat(x);
  if (!std::isfinite(d)) return {d, false};
  return {d, Compare(MakeFloat64(d), Op::Eql, x)};
}

int Sign(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
      if (Access::IsSmall(x)) return (Access::Small(x) > 0) - (Access::Small(x) < 0);
      return mpz_sgn(internal::ZOf(x).get());
    case Form::Rat:
      return mpq_sgn(internal::QOf(x).get());
    case Form::Float:
      return mpfr_sgn(internal::FOf(x).get());
    case Form::Complex: {
      const auto& c = internal::CxOf(x);
      return Sign(c.re) | Sign(c.im);
    }
    default:
      return 1;
  }
}

int BitLen(const Value& x) {
  if (Access::IsSmall(x)) {
    int64_t v = Access::Small(x);
    uint64_t mag = v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
    return mag == 0 ? 0 : 64 - __builtin_clzll(mag);
  }
  if (FormOf(x) != Form::Int) return 0;
  return static_cast<int>(internal::BitLenZ(internal::ZOf(x).get()));
}

namespace {

// The exact fraction of a binary floating value, or nullopt when its parts
// would be larger than the integers we keep.
std::optional<internal::Q> ExactFraction(const internal::F& f) {
  internal::Q q;
  if (mpfr_zero_p(f.get())) return q;
  internal::Z m;
  mpfr_exp_t e = mpfr_get_z_2exp(m.get(), f.get());
  // Drop trailing zero bits first so that the exponent shrinks.
  auto tz = mpz_scan1(m.get(), 0);
  mpz_fdiv_q_2exp(m.get(), m.get(), tz);
  e += static_cast<mpfr_exp_t>(tz);
  if (e > kMaxIntBits || e < -kMaxIntBits) return std::nullopt;
  mpq_set_z(q.get(), m.get());
  if (e >= 0) {
    mpq_mul_2exp(q.get(), q.get(), static_cast<mp_bitcnt_t>(e));
  } else {
    mpq_div_2exp(q.get(), q.get(), static_cast<mp_bitcnt_t>(-e));
  }
  return q;
}

}  // namespace

Value Num(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
      return x;
    case Form::Rat: {
      internal::Z z;
      mpz_set(z.get(), mpq_numref(internal::QOf(x).get()));
      return internal::FromZ(std::move(z));
    }
    case Form::Float: {
      auto q = ExactFraction(internal::FOf(x));
      if (!q) return Value();
      internal::Z z;
      mpz_set(z.get(), mpq_numref(q->get()));
      return internal::FromZ(std::move(z));
    }
    default:
      return Value();
  }
}

Value Denom(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
      return MakeInt64(1);
    case Form::Rat: {
      internal::Z z;
      mpz_set(z.get(), mpq_denref(internal::QOf(x).get()));
      return internal::FromZ(std::move(z));
    }
    case Form::Float: {
      auto q = ExactFraction(internal::FOf(x));
      if (!q) return Value();
      internal::Z z;
      mpz_set(z.get(), mpq_denref(q->get()));
      return internal::FromZ(std::move(z));
    }
    default:
      return Value();
  }
}

}  // namespace go::constant
