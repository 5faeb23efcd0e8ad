// Short and exact texts of values.

#include <cmath>
#include <string>

#include "platform/base/quote.h"
#include "platform/base/strconv.h"
#include "platform/base/utf8.h"
#include "platform/go/constant/value_internal.h"

namespace go::constant {

namespace internal {
namespace {

// Strings whose quoted form has more code points than this are cut.
constexpr size_t kMaxShortRunes = 72;

std::string ZText(mpz_srcptr z) {
  std::string s(mpz_sizeinbase(z, 10) + 2, '\0');
  mpz_get_str(s.data(), 10, z);
  s.resize(s.find('\0'));
  return s;
}

std::string IntText(const Value& x) {
  if (Access::IsSmall(x)) return base::FormatInt(Access::Small(x));
  return ZText(ZOf(x).get());
}

// A value outside the range of doubles (or too small for a non-zero one):
// six significant digits of its decimal mantissa in [1, 10), then the
// decimal exponent.
std::string WideFloatText(const F& f) {
  mpfr_exp_t e10 = 0;
  char* digits = mpfr_get_str(nullptr, &e10, 10, 6, f.get(), MPFR_RNDN);
  std::string d = digits ? digits : "0";
  mpfr_free_str(digits);
  std::string out;
  if (!d.empty() && d[0] == '-') {
    out += '-';
    d.erase(0, 1);
  }
  // value = 0.d1d2... x 10^e10 = d1.d2... x 10^(e10-1)
  out += d[0];
  std::string frac = d.substr(1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) out += "." + frac;
  long e = static_cast<long>(e10) - 1;
  out += 'e';
  out += e < 0 ? '-' : '+';
  out += std::to_string(e < 0 ? -e : e);
  return out;
}

std::string FloatShortText(const F& f) {
  if (mpfr_zero_p(f.get())) return "0";
  double d = mpfr_get_d(f.get(), MPFR_RNDN);
  if (d == 0 || std::isinf(d)) return WideFloatText(f);
  return base::FormatFloat(d, 'g', 6, 64);
}

// m x 2^k with 1/2 <= m < 1, as 0x.<hex digits of m>p<k>.
std::string FloatExactText(const F& f) {
  if (mpfr_zero_p(f.get())) return "0";
  Z m;
  mpfr_exp_t e = mpfr_get_z_2exp(m.get(), f.get());
  std::string out = mpz_sgn(m.get()) < 0 ? "-" : "";
  mpz_abs(m.get(), m.get());
  size_t n = BitLenZ(m.get());
  long k = static_cast<long>(e) + static_cast<long>(n);
  // Align the bits after the point on hexadecimal digits.
  size_t pad = (4 - n % 4) % 4;
  mpz_mul_2exp(m.get(), m.get(), pad);
  std::string hex(mpz_sizeinbase(m.get(), 16) + 2, '\0');
  mpz_get_str(hex.data(), 16, m.get());
  hex.resize(hex.find('\0'));
  while (!hex.empty() && hex.back() == '0') hex.pop_back();
  out += "0x." + hex + "p";
  out += k < 0 ? '-' : '+';
  out += std::to_string(k < 0 ? -k : k);
  return out;
}

std::string StringShortText(const std::string& s) {
  std::string q = base::Quote(s);
  if (base::utf8::RuneCount(q) <= kMaxShortRunes) return q;
  size_t i = 0;
  for (size_t n = 0; n < kMaxShortRunes - 3; n++) {
    i += base::utf8::DecodeRune(std::string_view(q).substr(i)).size;
  }
  q.resize(i);
  q += "...";
  return q;
}

}  // namespace

std::string RealShortText(const Value& x) {
  switch (FormOf(x)) {
    case Form::Int:
      return IntText(x);
    case Form::Rat:
      return FloatShortText(AsF(x));
    case Form::Float:
      return FloatShortText(FOf(x));
    default:
      return "unknown";
  }
}

}  // namespace internal

using internal::Access;
using internal::Form;
using internal::FormOf;

std::string Value::String() const {
  switch (FormOf(*this)) {
    case Form::Unknown:
      return "unknown";
    case Form::Bool:
      return bool_ ? "true" : "false";
    case Form::String:
      return internal::StringShortText(internal::StrOf(*this));
    case Form::Int:
    case Form::Rat:
    case Form::Float:
      return internal::RealShortText(*this);
    case Form::Complex: {
      const auto& c = internal::CxOf(*this);
      return "(" + c.re.String() + " + " + c.im.String() + "i)";
    }
  }
  return "unknown";
}

std::string Value::ExactString() const {
  switch (FormOf(*this)) {
    case Form::String:
      return base::Quote(internal::StrOf(*this));
    case Form::Rat: {
      const internal::Q& q = internal::QOf(*this);
      std::string s = internal::ZText(mpq_numref(q.get()));
      if (mpz_cmp_ui(mpq_denref(q.get()), 1) != 0) s += "/" + internal::ZText(mpq_denref(q.get()));
      return s;
    }
    case Form::Float:
      return internal::FloatExactText(internal::FOf(*this));
    case Form::Complex: {
      const auto& c = internal::CxOf(*this);
      return "(" + c.re.ExactString() + " + " + c.im.ExactString() + "i)";
    }
    default:
      return String();
  }
}

}  // namespace go::constant
