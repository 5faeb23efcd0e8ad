// Values of literal tokens: integer, floating-point, imaginary, rune and
// string literals with Go's syntax (base prefixes, _ separators, hexadecimal
// mantissas with binary exponents, escapes).

#include <cstdlib>
#include <limits>
#include <string>

#include "platform/base/quote.h"
#include "platform/base/utf8.h"
#include "platform/go/constant/value_internal.h"

namespace go::constant {

using internal::F;
using internal::Q;
using internal::Z;

namespace {

// Exponents are kept up to this magnitude; anything larger under- or
// overflows every representation anyway.
constexpr int64_t kExpClamp = int64_t{1} << 40;
// Decimal floats whose leading digit sits further than this from the point
// cannot become a fraction of fewer than 4096-bit parts (10^1300 > 2^4318).
constexpr int64_t kRatDecimalReach = 1300;
constexpr int64_t kRatBinaryReach = 4200;

base::Status Malformed(std::string_view text) {
  return base::Status::Error("malformed constant: " + std::string(text));
}

bool IsDigitOf(char c, int base) {
  int d;
  if (c >= '0' && c <= '9') {
    d = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    d = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    d = c - 'A' + 10;
  } else {
    return false;
  }
  return d < base;
}

// A literal number taken apart: its value is digits (in base) times
// base^-fracDigits times 10^exp (decimal) or 2^exp (hexadecimal).
struct NumberText {
  int base = 10;
  std::string digits;  // without separators and point
  int64_t fracDigits = 0;
  int64_t exp = 0;
  bool isFloat = false;  // has a point or an exponent
};

int64_t ClampAdd(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return a < 0 ? -kExpClamp : kExpClamp;
  if (r > kExpClamp) return kExpClamp;
  if (r < -kExpClamp) return -kExpClamp;
  return r;
}

// Reads a run of digits of base and _ separators starting at *i; appends the
// digits to out. Each _ must sit between two digits, or before a digit when
// leadingSep is set (just after a base prefix). Returns false on a misplaced
// separator or a digit outside base; a run may be empty.
bool ReadDigits(std::string_view s, size_t* i, int base, bool leadingSep, std::string* out) {
  bool prevDigit = leadingSep;  // what a _ needs before it
  bool lastSep = false;
  size_t j = *i;
  for (; j < s.size(); j++) {
    char c = s[j];
    if (c == '_') {
      if (!prevDigit) return false;
      prevDigit = false;
      lastSep = true;
      continue;
    }
    // Decimal runs stop at letters (exponents); the caller checks what follows.
    bool digit = base == 16 ? IsDigitOf(c, 16) : (c >= '0' && c <= '9');
    if (!digit) break;
    if (!IsDigitOf(c, base)) return false;
    out->push_back(c);
    prevDigit = true;
    lastSep = false;
  }
  if (lastSep) return false;
  *i = j;
  return true;
}

// Parses an integer or floating-point literal without sign. legacyOctal
// lets a leading 0 make an integer octal (not for imaginary literals, whose
// decimal digits may have leading zeros).
bool ParseNumber(std::string_view s, bool legacyOctal, NumberText* n) {
  size_t i = 0;
  bool prefixed = false;
  if (s.size() >= 2 && s[0] == '0') {
    switch (s[1]) {
      case 'x':
      case 'X':
        n->base = 16;
        break;
      case 'b':
      case 'B':
        n->base = 2;
        break;
      case 'o':
      case 'O':
        n->base = 8;
        break;
      default:
        break;
    }
    if (n->base != 10) {
      prefixed = true;
      i = 2;
    }
  }
  if (!ReadDigits(s, &i, n->base, prefixed, &n->digits)) return false;
  size_t intDigits = n->digits.size();
  if (i < s.size() && s[i] == '.') {
    if (n->base != 10 && n->base != 16) return false;
    i++;
    n->isFloat = true;
    if (i < s.size() && s[i] == '_') return false;
    if (!ReadDigits(s, &i, n->base, false, &n->digits)) return false;
    n->fracDigits = static_cast<int64_t>(n->digits.size() - intDigits);
  }
  if (n->digits.empty()) return false;
  if (i < s.size()) {
    char e = s[i];
    bool decExp = n->base == 10 && (e == 'e' || e == 'E');
    bool binExp = n->base == 16 && (e == 'p' || e == 'P');
    if (!decExp && !binExp) return false;
    i++;
    n->isFloat = true;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i < s.size() && s[i] == '_') return false;
    std::string ed;
    if (!ReadDigits(s, &i, 10, false, &ed) || ed.empty() || i != s.size()) return false;
    int64_t v = 0;
    for (char c : ed) {
      v = v * 10 + (c - '0');
      if (v > kExpClamp) {
        v = kExpClamp;
        break;
      }
    }
    n->exp = neg ? -v : v;
  } else if (n->base == 16 && n->isFloat) {
    return false;  // a hexadecimal mantissa needs its p exponent
  }
  if (i != s.size()) return false;
  if (n->base == 10 && !n->isFloat) {
    if (legacyOctal && n->digits.size() > 1 && n->digits[0] == '0') {
      for (char c : n->digits) {
        if (c > '7') return false;
      }
      n->base = 8;
    }
  }
  return true;
}

base::Result<Value> IntFromDigits(const NumberText& n, std::string_view text) {
  // Each digit carries at most 4 bits; refuse before building a giant.
  if (n.digits.size() > static_cast<size_t>(kMaxIntBits) / 3 + 1) {
    return base::Status::Error("constant too large: " + std::string(text.substr(0, 64)));
  }
  Z z;
  if (mpz_set_str(z.get(), n.digits.c_str(), n.base) != 0) return Malformed(text);
  Value v = internal::FromZ(std::move(z));
  if (v.kind() == Kind::Unknown) {
    return base::Status::Error("constant too large: " + std::string(text.substr(0, 64)));
  }
  return v;
}

base::Result<Value> FloatFromNumber(const NumberText& n, std::string_view text) {
  if (!n.isFloat) {
    auto v = IntFromDigits(n, text);
    if (!v.ok()) return v;
    return ToFloat(*v);
  }
  size_t lead = n.digits.find_first_not_of('0');
  if (lead == std::string::npos) return MakeFloat64(0);
  std::string digits = n.digits.substr(lead);
  auto sig = static_cast<int64_t>(digits.size());
  Z m;
  if (mpz_set_str(m.get(), digits.c_str(), n.base) != 0) return Malformed(text);
  F f;
  if (n.base == 10) {
    int64_t e10 = ClampAdd(n.exp, -n.fracDigits);
    int64_t lead10 = ClampAdd(e10, sig - 1);
    if (lead10 >= -kRatDecimalReach && lead10 <= kRatDecimalReach) {
      Q q;
      Z p;
      mpz_ui_pow_ui(p.get(), 10, static_cast<unsigned long>(e10 < 0 ? -e10 : e10));
      mpq_set_z(q.get(), m.get());
      if (e10 >= 0) {
        mpz_mul(mpq_numref(q.get()), mpq_numref(q.get()), p.get());
      } else {
        mpz_set(mpq_denref(q.get()), p.get());
        mpq_canonicalize(q.get());
      }
      return internal::FromQ(std::move(q));
    }
    std::string t = digits + "e" + std::to_string(e10);
    mpfr_strtofr(f.get(), t.c_str(), nullptr, 10, MPFR_RNDN);
  } else {
    int64_t e2 = ClampAdd(n.exp, -4 * n.fracDigits);
    int64_t lead2 = ClampAdd(e2, static_cast<int64_t>(internal::BitLenZ(m.get())));
    if (lead2 >= -kRatBinaryReach && lead2 <= kRatBinaryReach) {
      Q q;
      mpq_set_z(q.get(), m.get());
      if (e2 >= 0) {
        mpq_mul_2exp(q.get(), q.get(), static_cast<mp_bitcnt_t>(e2));
      } else {
        mpq_div_2exp(q.get(), q.get(), static_cast<mp_bitcnt_t>(-e2));
      }
      return internal::FromQ(std::move(q));
    }
    mpfr_set_z_2exp(f.get(), m.get(), static_cast<mpfr_exp_t>(e2), MPFR_RNDN);
  }
  if (mpfr_inf_p(f.get())) {
    return base::Status::Error("constant too large: " + std::string(text.substr(0, 64)));
  }
  return internal::FromF(std::move(f));
}

base::Result<Value> CharLiteral(std::string_view text) {
  if (text.size() < 3 || text.front() != '\'' || text.back() != '\'') return Malformed(text);
  std::string_view body = text.substr(1, text.size() - 2);
  if (body[0] == '\n' || body[0] == '\'') return Malformed(text);
  if (static_cast<unsigned char>(body[0]) >= 0x80) {
    auto d = base::utf8::DecodeRune(body);
    if (d.rune == base::utf8::RuneError && d.size == 1) return Malformed(text);
  }
  auto c = base::UnquoteChar(body, '\'');
  if (!c.ok() || !c->tail.empty()) return Malformed(text);
  return MakeInt64(static_cast<int64_t>(c->value));
}

base::Result<Value> StringLiteral(std::string_view text) {
  if (text.size() < 2 || (text.front() != '"' && text.front() != '`')) return Malformed(text);
  auto s = base::Unquote(text);
  if (!s.ok()) return Malformed(text);
  Value v = MakeString(*s);
  if (v.kind() == Kind::Unknown) return base::Status::Error("constant too large: string literal");
  return v;
}

}  // namespace

base::Result<Value> MakeFromLiteral(std::string_view text, LiteralKind kind) {
  NumberText n;
  switch (kind) {
    case LiteralKind::Int:
      if (!ParseNumber(text, true, &n) || n.isFloat) return Malformed(text);
      return IntFromDigits(n, text);
    case LiteralKind::Float:
      if (!ParseNumber(text, false, &n)) return Malformed(text);
      return FloatFromNumber(n, text);
    case LiteralKind::Imag: {
      if (text.size() < 2 || text.back() != 'i') return Malformed(text);
      if (!ParseNumber(text.substr(0, text.size() - 1), false, &n)) return Malformed(text);
      auto v = FloatFromNumber(n, text);
      if (!v.ok()) return v;
      return MakeImag(*v);
    }
    case LiteralKind::Char:
      return CharLiteral(text);
    case LiteralKind::String:
      return StringLiteral(text);
  }
  return Malformed(text);
}

}  // namespace go::constant
