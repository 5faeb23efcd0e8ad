#include "platform/base/strconv.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "platform/base/quote.h"

namespace base {

namespace {

// Shortest (prec < 0) or prec-digit decimal form of |f|: digits without a point
// and the decimal exponent of the first digit (value = 0.d1d2... * 10^(exp+1)).
struct Digits {
  std::string digits;
  int exp10;  // exponent of the first digit in scientific notation
};

Digits scientificDigits(double f, int prec, int bitSize) {
  char buf[64];
  std::to_chars_result r;
  if (prec < 0) {
    r = bitSize == 32 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(f), std::chars_format::scientific)
                      : std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific, prec);
  }
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  Digits d;
  size_t e = s.find('e');
  for (char c : s.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  int exp = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  d.exp10 = exp;
  return d;
}

void appendExponent(std::string& out, char e, int exp) {
  out.push_back(e);
  out.push_back(exp < 0 ? '-' : '+');
  if (exp < 0) exp = -exp;
  if (exp < 10) out.push_back('0');
  out += std::to_string(exp);
}

std::string formatE(const Digits& d, char e, int prec) {
  // prec < 0: as many digits as d has.
  std::string out;
  out.push_back(d.digits[0]);
  size_t frac = prec < 0 ? d.digits.size() - 1 : static_cast<size_t>(prec);
  if (frac > 0) {
    out.push_back('.');
    for (size_t i = 1; i <= frac; i++) out.push_back(i < d.digits.size() ? d.digits[i] : '0');
  }
  appendExponent(out, e, d.exp10);
  return out;
}

std::string formatF(const Digits& d, int frac) {
  // frac < 0: the digits d has, no padding.
  std::string out;
  int pointPos = d.exp10 + 1;  // digits before the point
  if (pointPos <= 0) {
    out.push_back('0');
  } else {
    for (int i = 0; i < pointPos; i++) out.push_back(static_cast<size_t>(i) < d.digits.size() ? d.digits[i] : '0');
  }
  int have = static_cast<int>(d.digits.size()) - pointPos;  // digits after the point
  int n = frac < 0 ? (have > 0 ? have : 0) : frac;
  if (n > 0) {
    out.push_back('.');
    for (int i = 0; i < n; i++) {
      int idx = pointPos + i;
      out.push_back(idx >= 0 && static_cast<size_t>(idx) < d.digits.size() ? d.digits[idx] : '0');
    }
  }
  return out;
}

}  // namespace

std::string FormatFloat(double f, char fmt, int prec, int bitSize) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "+Inf" : "-Inf";
  std::string sign = std::signbit(f) ? "-" : "";
  double a = std::fabs(f);
  bool upper = fmt == 'E' || fmt == 'G';
  char e = upper ? 'E' : 'e';
  switch (fmt) {
    case 'e':
    case 'E': {
      Digits d = scientificDigits(a, prec, bitSize);
      return sign + formatE(d, e, prec);
    }
    case 'f': {
      if (prec < 0) return sign + formatF(scientificDigits(a, -1, bitSize), -1);
      char buf[400];
      auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, prec);
      return sign + std::string(buf, r.ptr);
    }
    case 'g':
    case 'G': {
      bool shortest = prec < 0;
      if (prec == 0) prec = 1;
      Digits d = scientificDigits(a, shortest ? -1 : prec - 1, bitSize);
      if (a == 0) d.exp10 = 0;
      while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
      int nd = static_cast<int>(d.digits.size());
      int dp = d.exp10 + 1;
      if (shortest) prec = nd;
      int eprec = prec;
      if (eprec > nd && nd >= dp) eprec = nd;
      if (shortest) eprec = 6;
      int exp = dp - 1;
      if (exp < -4 || exp >= eprec) {
        int p = prec > nd ? nd : prec;
        return sign + formatE(d, e, p - 1);
      }
      if (prec > dp) prec = nd;
      return sign + formatF(d, prec - dp > 0 ? prec - dp : 0);
    }
  }
  return "%" + std::string(1, fmt);
}

namespace {

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool isDigitIn(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Checks the number grammar; on success out holds the text without underscores.
bool validFloatSyntax(std::string_view s, std::string& out) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
  bool hex = false;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    out += "0x";
    i += 2;
  }
  bool sawDigits = false, sawDot = false;
  char prev = hex ? '0' : ' ';  // '_' may follow the base prefix
  for (; i < s.size(); i++) {
    char c = s[i];
    if (c == '_') {
      if (!hex) return false;
      if (!(prev == '0' || isDigitIn(prev, true)) || prev == '.') return false;
      prev = '_';
      continue;
    }
    if (c == '.') {
      if (sawDot || prev == '_') return false;
      sawDot = true;
      out.push_back(c);
      prev = c;
      continue;
    }
    if (isDigitIn(c, hex)) {
      sawDigits = true;
      out.push_back(c);
      prev = c;
      continue;
    }
    break;
  }
  if (prev == '_' || !sawDigits) return false;
  if (i < s.size() && ((!hex && (s[i] == 'e' || s[i] == 'E')) || (hex && (s[i] == 'p' || s[i] == 'P')))) {
    out.push_back(s[i++]);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
    bool expDigits = false;
    prev = ' ';
    for (; i < s.size(); i++) {
      char c = s[i];
      if (c == '_') {
        if (!hex || !isDigitIn(prev, false)) return false;
        prev = '_';
        continue;
      }
      if (!isDigitIn(c, false)) break;
      expDigits = true;
      out.push_back(c);
      prev = c;
    }
    if (!expDigits || prev == '_') return false;
  } else if (hex) {
    return false;  // a hexadecimal mantissa needs a p exponent
  }
  return i == s.size();
}

locale_t cLocale() {
  static locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

Result<double> ParseFloat(std::string_view s) {
  auto fail = [&](const char* why) {
    return Status::Error("strconv.ParseFloat: parsing " + Quote(s) + ": " + why);
  };
  std::string_view body = s;
  bool neg = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    neg = body[0] == '-';
    body = body.substr(1);
  }
  if (equalFold(body, "inf") || equalFold(body, "infinity")) return neg ? -HUGE_VAL : HUGE_VAL;
  if (body.size() == s.size() && equalFold(body, "nan")) return std::nan("");
  std::string clean;
  if (!validFloatSyntax(s, clean)) return fail("invalid syntax");
  char* end = nullptr;
  double v = strtod_l(clean.c_str(), &end, cLocale());
  if (end != clean.c_str() + clean.size()) return fail("invalid syntax");
  if (std::isinf(v)) return fail("value out of range");
  return v;
}

std::string FormatInt(int64_t v) { return std::to_string(v); }
std::string FormatUint(uint64_t v) { return std::to_string(v); }

}  // namespace base
