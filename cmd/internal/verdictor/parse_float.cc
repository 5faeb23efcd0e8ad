#include "cmd/internal/verdictor/parse_float.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace verdictor {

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
  if (s.size() >= 2 && s[0] == '0' && (lower(s[1]) == 'b' || lower(s[1]) == 'o' || lower(s[1]) == 'x')) {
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
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return strtod_l(s.c_str(), nullptr, c);
}

}  // namespace

std::optional<double> parseFloat(std::string_view s) {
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
  if (!sawDigits) return std::nullopt;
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
    if (!expDigits) return std::nullopt;
    sawExp = true;
  }
  if (i != s.size()) return std::nullopt;
  if (hex && !sawExp) return std::nullopt;
  if (underscores && !underscoreOK(s)) return std::nullopt;

  double v = 0;
  const char* first = clean.data();
  const char* last = first + clean.size();
  auto r = std::from_chars(first, last, v, hex ? std::chars_format::hex : std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    std::string full = hex ? "0x" + clean : clean;
    if (std::isinf(strtodC(full))) return std::nullopt;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != last) {
    return std::nullopt;
  }
  return neg ? -v : v;
}

}  // namespace verdictor
