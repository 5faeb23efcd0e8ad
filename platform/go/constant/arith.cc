// Unary and binary operators, shifts and comparisons.

#include <limits>
#include <string>

#include "platform/go/constant/value_internal.h"

namespace go::constant {

using internal::Access;
using internal::AsF;
using internal::AsQ;
using internal::AsZ;
using internal::F;
using internal::Form;
using internal::FormOf;
using internal::Q;
using internal::Z;

namespace {

// Order of numeric forms for bringing two operands to a common one.
int Rank(Form f) {
  switch (f) {
    case Form::Int:
      return 1;
    case Form::Rat:
      return 2;
    case Form::Float:
      return 3;
    case Form::Complex:
      return 4;
    default:
      return 0;
  }
}

Value AsComplexValue(const Value& x) {
  if (FormOf(x) == Form::Complex) return x;
  return internal::FromComplex(x, MakeInt64(0));
}

Value IntUnaryNeg(const Value& x) {
  if (Access::IsSmall(x) && Access::Small(x) != std::numeric_limits<int64_t>::min()) {
    return MakeInt64(-Access::Small(x));
  }
  Z z = AsZ(x);
  mpz_neg(z.get(), z.get());
  return internal::FromZ(std::move(z));
}

Value Negate(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
      return IntUnaryNeg(x);
    case Form::Rat: {
      Q q = internal::QOf(x);
      mpq_neg(q.get(), q.get());
      return internal::FromQ(std::move(q));
    }
    case Form::Float: {
      F f = internal::FOf(x);
      mpfr_neg(f.get(), f.get(), MPFR_RNDN);
      return internal::FromF(std::move(f));
    }
    case Form::Complex: {
      const auto& c = internal::CxOf(x);
      return internal::FromComplex(Negate(c.re), Negate(c.im));
    }
    default:
      return Value();
  }
}

Value IntBinary(const Value& x, Op op, const Value& y) {
  if (Access::IsSmall(x) && Access::IsSmall(y)) {
    int64_t a = Access::Small(x), b = Access::Small(y), r = 0;
    switch (op) {
      case Op::Add:
        if (!__builtin_add_overflow(a, b, &r)) return MakeInt64(r);
        break;
      case Op::Sub:
        if (!__builtin_sub_overflow(a, b, &r)) return MakeInt64(r);
        break;
      case Op::Mul:
        if (!__builtin_mul_overflow(a, b, &r)) return MakeInt64(r);
        break;
      case Op::IntQuo:
        if (b == 0) return Value();
        if (b != -1) return MakeInt64(a / b);
        break;
      case Op::Rem:
        if (b == 0) return Value();
        if (b == -1) return MakeInt64(0);
        return MakeInt64(a % b);
      case Op::And:
        return MakeInt64(a & b);
      case Op::Or:
        return MakeInt64(a | b);
      case Op::Xor:
        return MakeInt64(a ^ b);
      case Op::AndNot:
        return MakeInt64(a & ~b);
      default:
        break;
    }
  }
  if (op == Op::Quo) {
    if (Sign(y) == 0) return Value();
    Q q;
    mpq_div(q.get(), AsQ(x).get(), AsQ(y).get());
    return internal::FromQ(std::move(q));
  }
  Z a = AsZ(x), b = AsZ(y), r;
  // Guard the one operation whose result can be much larger than both
  // operands; sums and bit operations grow by at most one bit.
  if (op == Op::Mul && internal::BitLenZ(a.get()) + internal::BitLenZ(b.get()) >
                           static_cast<size_t>(kMaxIntBits) + 1) {
    return Value();
  }
  switch (op) {
    case Op::Add:
      mpz_add(r.get(), a.get(), b.get());
      break;
    case Op::Sub:
      mpz_sub(r.get(), a.get(), b.get());
      break;
    case Op::Mul:
      mpz_mul(r.get(), a.get(), b.get());
      break;
    case Op::IntQuo:
      if (mpz_sgn(b.get()) == 0) return Value();
      mpz_tdiv_q(r.get(), a.get(), b.get());
      break;
    case Op::Rem:
      if (mpz_sgn(b.get()) == 0) return Value();
      mpz_tdiv_r(r.get(), a.get(), b.get());
      break;
    case Op::And:
      mpz_and(r.get(), a.get(), b.get());
      break;
    case Op::Or:
      mpz_ior(r.get(), a.get(), b.get());
      break;
    case Op::Xor:
      mpz_xor(r.get(), a.get(), b.get());
      break;
    case Op::AndNot:
      mpz_com(b.get(), b.get());
      mpz_and(r.get(), a.get(), b.get());
      break;
    default:
      return Value();
  }
  return internal::FromZ(std::move(r));
}

Value RatBinary(const Value& x, Op op, const Value& y) {
  Q a = AsQ(x), b = AsQ(y), r;
  switch (op) {
    case Op::Add:
      mpq_add(r.get(), a.get(), b.get());
      break;
    case Op::Sub:
      mpq_sub(r.get(), a.get(), b.get());
      break;
    case Op::Mul:
      mpq_mul(r.get(), a.get(), b.get());
      break;
    case Op::Quo:
      if (mpq_sgn(b.get()) == 0) return Value();
      mpq_div(r.get(), a.get(), b.get());
      break;
    default:
      return Value();
  }
  return internal::FromQ(std::move(r));
}

Value FloatBinary(const Value& x, Op op, const Value& y) {
  F a = AsF(x), b = AsF(y), r;
  switch (op) {
    case Op::Add:
      mpfr_add(r.get(), a.get(), b.get(), MPFR_RNDN);
      break;
    case Op::Sub:
      mpfr_sub(r.get(), a.get(), b.get(), MPFR_RNDN);
      break;
    case Op::Mul:
      mpfr_mul(r.get(), a.get(), b.get(), MPFR_RNDN);
      break;
    case Op::Quo:
      if (mpfr_zero_p(b.get())) return Value();
      mpfr_div(r.get(), a.get(), b.get(), MPFR_RNDN);
      break;
    default:
      return Value();
  }
  return internal::FromF(std::move(r));
}

Value ComplexBinary(const Value& x, Op op, const Value& y) {
  Value xc = AsComplexValue(x), yc = AsComplexValue(y);
  if (xc.kind() != Kind::Complex || yc.kind() != Kind::Complex) return Value();
  const auto& p = internal::CxOf(xc);
  const auto& q = internal::CxOf(yc);
  const Value &a = p.re, &b = p.im, &c = q.re, &d = q.im;
  Value re, im;
  switch (op) {
    case Op::Add:
      re = BinaryOp(a, Op::Add, c);
      im = BinaryOp(b, Op::Add, d);
      break;
    case Op::Sub:
      re = BinaryOp(a, Op::Sub, c);
      im = BinaryOp(b, Op::Sub, d);
      break;
    case Op::Mul:
      // (a+bi)(c+di) = (ac-bd) + (bc+ad)i
      re = BinaryOp(BinaryOp(a, Op::Mul, c), Op::Sub, BinaryOp(b, Op::Mul, d));
      im = BinaryOp(BinaryOp(b, Op::Mul, c), Op::Add, BinaryOp(a, Op::Mul, d));
      break;
    case Op::Quo: {
      // (a+bi)/(c+di) = ((ac+bd) + (bc-ad)i) / (cc+dd)
      Value s = BinaryOp(BinaryOp(c, Op::Mul, c), Op::Add, BinaryOp(d, Op::Mul, d));
      if (s.kind() == Kind::Unknown || Sign(s) == 0) return Value();
      Value r = BinaryOp(BinaryOp(a, Op::Mul, c), Op::Add, BinaryOp(b, Op::Mul, d));
      Value i = BinaryOp(BinaryOp(b, Op::Mul, c), Op::Sub, BinaryOp(a, Op::Mul, d));
      re = BinaryOp(r, Op::Quo, s);
      im = BinaryOp(i, Op::Quo, s);
      break;
    }
    default:
      return Value();
  }
  return internal::FromComplex(std::move(re), std::move(im));
}

int CompareReal(const Value& x, const Value& y) {
  Form fx = FormOf(x), fy = FormOf(y);
  if (fx == Form::Int && fy == Form::Int) {
    if (Access::IsSmall(x) && Access::IsSmall(y)) {
      int64_t a = Access::Small(x), b = Access::Small(y);
      return (a > b) - (a < b);
    }
    return mpz_cmp(AsZ(x).get(), AsZ(y).get());
  }
  if (fx != Form::Float && fy != Form::Float) return mpq_cmp(AsQ(x).get(), AsQ(y).get());
  if (fx == Form::Float && fy == Form::Float) {
    return mpfr_cmp(internal::FOf(x).get(), internal::FOf(y).get());
  }
  // One binary float and one fraction: compare exactly.
  if (fx == Form::Float) return mpfr_cmp_q(internal::FOf(x).get(), AsQ(y).get());
  return -mpfr_cmp_q(internal::FOf(y).get(), AsQ(x).get());
}

bool Ordered(int c, Op op) {
  switch (op) {
    case Op::Eql:
      return c == 0;
    case Op::Neq:
      return c != 0;
    case Op::Lss:
      return c < 0;
    case Op::Leq:
      return c <= 0;
    case Op::Gtr:
      return c > 0;
    case Op::Geq:
      return c >= 0;
    default:
      return false;
  }
}

}  // namespace

Value UnaryOp(Op op, const Value& y, unsigned prec) {
  Form f = FormOf(y);
  switch (op) {
    case Op::Add:
      return Rank(f) > 0 ? y : Value();
    case Op::Sub:
      return Negate(y);
    case Op::Xor: {
      if (f != Form::Int) return Value();
      if (prec == 0) {
        if (Access::IsSmall(y)) return MakeInt64(~Access::Small(y));
        Z z = AsZ(y);
        mpz_com(z.get(), z.get());
        return internal::FromZ(std::move(z));
      }
      if (prec > static_cast<unsigned>(kMaxIntBits)) return Value();
      if (prec < 63 && Access::IsSmall(y)) {
        int64_t mask = (int64_t{1} << prec) - 1;
        return MakeInt64(~Access::Small(y) & mask);
      }
      Z z = AsZ(y), mask;
      mpz_com(z.get(), z.get());
      mpz_setbit(mask.get(), prec);
      mpz_sub_ui(mask.get(), mask.get(), 1);
      mpz_and(z.get(), z.get(), mask.get());
      return internal::FromZ(std::move(z));
    }
    case Op::Not:
      if (f != Form::Bool) return Value();
      return MakeBool(!BoolVal(y));
    default:
      return Value();
  }
}

Value BinaryOp(const Value& x, Op op, const Value& y) {
  if (Access::IsSmall(x) && Access::IsSmall(y) && op != Op::Quo) return IntBinary(x, op, y);
  Form fx = FormOf(x), fy = FormOf(y);
  if (fx == Form::Unknown || fy == Form::Unknown) return Value();
  if (fx == Form::Bool && fy == Form::Bool) {
    if (op == Op::LAnd) return MakeBool(BoolVal(x) && BoolVal(y));
    if (op == Op::LOr) return MakeBool(BoolVal(x) || BoolVal(y));
    return Value();
  }
  if (fx == Form::String && fy == Form::String) {
    if (op != Op::Add) return Value();
    const std::string& a = internal::StrOf(x);
    const std::string& b = internal::StrOf(y);
    if (a.size() + b.size() > kMaxStringBytes) return Value();
    if (a.empty()) return y;
    if (b.empty()) return x;
    std::string s;
    s.reserve(a.size() + b.size());
    s += a;
    s += b;
    return internal::FromStr(std::move(s));
  }
  int rank = std::max(Rank(fx), Rank(fy));
  if (Rank(fx) == 0 || Rank(fy) == 0) return Value();
  switch (op) {
    case Op::IntQuo:
    case Op::Rem:
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::AndNot:
      if (rank != 1) return Value();
      return IntBinary(x, op, y);
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Quo:
      break;
    default:
      return Value();
  }
  switch (rank) {
    case 1:
      return IntBinary(x, op, y);
    case 2:
      return RatBinary(x, op, y);
    case 3:
      return FloatBinary(x, op, y);
    default:
      return ComplexBinary(x, op, y);
  }
}

Value Shift(const Value& x, Op op, uint64_t s) {
  if (FormOf(x) != Form::Int) return Value();
  if (Sign(x) == 0 || s == 0) return x;
  if (op == Op::Shr) {
    if (Access::IsSmall(x)) {
      int64_t v = Access::Small(x);
      return MakeInt64(s >= 63 ? (v < 0 ? -1 : 0) : v >> s);
    }
    Z z = AsZ(x);
    if (s > internal::BitLenZ(z.get())) return MakeInt64(mpz_sgn(z.get()) < 0 ? -1 : 0);
    mpz_fdiv_q_2exp(z.get(), z.get(), static_cast<mp_bitcnt_t>(s));
    return internal::FromZ(std::move(z));
  }
  if (op != Op::Shl) return Value();
  size_t bits = static_cast<size_t>(BitLen(x));
  if (s > static_cast<uint64_t>(kMaxIntBits) || bits + s > static_cast<size_t>(kMaxIntBits)) {
    return Value();
  }
  if (Access::IsSmall(x) && bits + s < 63) return MakeInt64(Access::Small(x) * (int64_t{1} << s));
  Z z = AsZ(x);
  mpz_mul_2exp(z.get(), z.get(), static_cast<mp_bitcnt_t>(s));
  return internal::FromZ(std::move(z));
}

bool Compare(const Value& x, Op op, const Value& y) {
  if (Access::IsSmall(x) && Access::IsSmall(y)) {
    int64_t a = Access::Small(x), b = Access::Small(y);
    return Ordered((a > b) - (a < b), op);
  }
  Form fx = FormOf(x), fy = FormOf(y);
  if (fx == Form::Unknown || fy == Form::Unknown) return false;
  if (fx == Form::Bool || fy == Form::Bool) {
    if (fx != fy) return false;
    if (op == Op::Eql) return BoolVal(x) == BoolVal(y);
    if (op == Op::Neq) return BoolVal(x) != BoolVal(y);
    return false;
  }
  if (fx == Form::String || fy == Form::String) {
    if (fx != fy) return false;
    return Ordered(internal::StrOf(x).compare(internal::StrOf(y)), op);
  }
  if (fx == Form::Complex || fy == Form::Complex) {
    if (op != Op::Eql && op != Op::Neq) return false;
    Value a = AsComplexValue(x), b = AsComplexValue(y);
    const auto& p = internal::CxOf(a);
    const auto& q = internal::CxOf(b);
    bool eq = CompareReal(p.re, q.re) == 0 && CompareReal(p.im, q.im) == 0;
    return op == Op::Eql ? eq : !eq;
  }
  return Ordered(CompareReal(x, y), op);
}

}  // namespace go::constant
