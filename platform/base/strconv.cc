// Go's number formatting and parsing texts (strconv.h).
#include "platform/base/strconv.h"

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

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
    r = bitSize == 32 ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(f),
                                      std::chars_format::scientific)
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
    for (int i = 0; i < pointPos; i++)
      out.push_back(static_cast<size_t>(i) < d.digits.size() ? d.digits[i] : '0');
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

char lower(char c) { return static_cast<char>(c | 0x20); }

bool equalFold(std::string_view s, std::string_view lowerWord) {
  if (s.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < s.size(); i++) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = lower(c);
    if (c != lowerWord[i]) return false;
  }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f'); }

// Underscores may stand only between digits, or between the 0x prefix and a
// digit.
bool underscoreOK(std::string_view s) {
  char saw = '^';  // ^ start, 0 digit or prefix, _ underscore, ! anything else
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (lower(s[1]) == 'b' || lower(s[1]) == 'o' || lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = lower(s[1]) == 'x';
  }
  for (; i < s.size(); i++) {
    char c = s[i];
    if (isDigit(c) || (hex && isHexDigit(c))) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

// glibc's strtod in the C locale, used only to tell overflow from underflow
// when from_chars reports a value out of range.
double strtodC(const std::string& s) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(s.c_str(), nullptr, c);
}

}  // namespace

Result<double> ParseFloat(std::string_view s) {
  auto syntax = [&] {
    return Status::Error("strconv.ParseFloat: parsing " + Quote(s) + ": invalid syntax");
  };
  constexpr double inf = std::numeric_limits<double>::infinity();
  size_t i = 0;
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    i = 1;
  }
  std::string_view rest = s.substr(i);
  if (equalFold(rest, "inf") || equalFold(rest, "infinity")) return neg ? -inf : inf;
  if (i == 0 && equalFold(rest, "nan")) return std::numeric_limits<double>::quiet_NaN();

  bool hex = rest.size() >= 2 && rest[0] == '0' && lower(rest[1]) == 'x';
  if (hex) i += 2;

  // Syntax check; the digits, point and exponent are copied without
  // underscores for the conversion.
  std::string clean;
  clean.reserve(s.size());
  bool underscores = false;
  bool sawDot = false;
  bool sawDigits = false;
  for (; i < s.size(); i++) {
    char c = s[i];
    if (c == '_') {
      underscores = true;
    } else if (c == '.') {
      if (sawDot) break;
      sawDot = true;
      clean.push_back(c);
    } else if (hex ? isHexDigit(c) : isDigit(c)) {
      sawDigits = true;
      clean.push_back(c);
    } else {
      break;
    }
  }
  if (!sawDigits) return syntax();
  bool sawExp = false;
  if (i < s.size() && lower(s[i]) == (hex ? 'p' : 'e')) {
    clean.push_back(s[i]);
    i++;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean.push_back(s[i++]);
    bool expDigits = false;
    for (; i < s.size(); i++) {
      char c = s[i];
      if (c == '_') {
        underscores = true;
      } else if (isDigit(c)) {
        expDigits = true;
        clean.push_back(c);
      } else {
        break;
      }
    }
    if (!expDigits) return syntax();
    sawExp = true;
  }
  if (i != s.size()) return syntax();
  if (hex && !sawExp) return syntax();
  if (underscores && !underscoreOK(s)) return syntax();

  double v = 0;
  const char* first = clean.data();
  const char* last = first + clean.size();
  auto r =
      std::from_chars(first, last, v, hex ? std::chars_format::hex : std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    std::string full = hex ? "0x" + clean : clean;
    if (std::isinf(strtodC(full))) {
      return Status::Error("strconv.ParseFloat: parsing " + Quote(s) + ": value out of range");
    }
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != last) {
    return syntax();
  }
  return neg ? -v : v;
}

std::string FormatInt(int64_t v) { return std::to_string(v); }
std::string FormatUint(uint64_t v) { return std::to_string(v); }

}  // namespace base
