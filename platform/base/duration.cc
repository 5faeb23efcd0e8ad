// Go duration texts: parsing and printing (duration.h).
#include "platform/base/duration.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/base/quote.h"

namespace base {
namespace {

struct unit {
  std::string_view name;
  uint64_t nanos;
};

constexpr unit units[] = {
    {"ns", 1},
    {"us", 1000},
    {"\xc2\xb5s", 1000},  // U+00B5 MICRO SIGN
    {"\xce\xbcs", 1000},  // U+03BC GREEK SMALL LETTER MU
    {"ms", 1000 * 1000},
    {"s", 1000 * 1000 * 1000},
    {"m", uint64_t(60) * 1000 * 1000 * 1000},
    {"h", uint64_t(3600) * 1000 * 1000 * 1000},
};

Status invalid(std::string_view orig) {
  return Status::Error("time: invalid duration " + Quote(orig));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// v as a decimal number with prec fraction digits, trailing zeros dropped.
std::string fixed(uint64_t v, int prec) {
  uint64_t scale = 1;
  for (int i = 0; i < prec; i++) scale *= 10;
  std::string out = std::to_string(v / scale);
  uint64_t frac = v % scale;
  if (frac != 0) {
    std::string digits = std::to_string(frac);
    digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    out += '.';
    out += digits;
  }
  return out;
}

}  // namespace

Result<std::chrono::nanoseconds> ParseDuration(std::string_view orig) {
  std::string_view s = orig;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == "0") return std::chrono::nanoseconds(0);
  if (s.empty()) return invalid(orig);
  constexpr uint64_t limit = uint64_t(1) << 63;
  uint64_t total = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || isDigit(s[0]))) return invalid(orig);
    // The whole part, exactly; digits past what can matter make it overflow.
    uint64_t whole = 0;
    size_t i = 0;
    bool overflow = false;
    for (; i < s.size() && isDigit(s[i]); i++) {
      if (overflow || whole > limit / 10 || whole * 10 + uint64_t(s[i] - '0') > limit) {
        overflow = true;
        continue;
      }
      whole = whole * 10 + uint64_t(s[i] - '0');
    }
    if (overflow) return invalid(orig);
    const bool hadWhole = i > 0;
    // The fraction, as an integer over scale; digits past what 63 bits hold
    // are dropped.
    uint64_t frac = 0;
    double scale = 1;
    bool hadFrac = false;
    if (i < s.size() && s[i] == '.') {
      i++;
      const size_t start = i;
      bool full = false;
      for (; i < s.size() && isDigit(s[i]); i++) {
        if (full || frac > limit / 10 || frac * 10 + uint64_t(s[i] - '0') > limit) {
          full = true;
          continue;
        }
        frac = frac * 10 + uint64_t(s[i] - '0');
        scale *= 10;
      }
      hadFrac = i > start;
    }
    if (!hadWhole && !hadFrac) return invalid(orig);
    s.remove_prefix(i);
    size_t u = 0;
    while (u < s.size() && s[u] != '.' && !isDigit(s[u])) u++;
    if (u == 0) return Status::Error("time: missing unit in duration " + Quote(orig));
    const std::string_view name = s.substr(0, u);
    s.remove_prefix(u);
    const unit* found = nullptr;
    for (const unit& x : units) {
      if (x.name == name) found = &x;
    }
    if (found == nullptr) {
      return Status::Error("time: unknown unit " + Quote(name) + " in duration " + Quote(orig));
    }
    if (whole > limit / found->nanos) return invalid(orig);
    uint64_t v = whole * found->nanos;
    if (frac > 0) {
      v += static_cast<uint64_t>(static_cast<double>(frac) *
                                 (static_cast<double>(found->nanos) / scale));
      if (v > limit) return invalid(orig);
    }
    if (v > limit - total) return invalid(orig);
    total += v;
  }
  if (!neg && total == limit) return invalid(orig);
  const int64_t signedTotal =
      neg ? (total == limit ? std::numeric_limits<int64_t>::min() : -int64_t(total))
          : int64_t(total);
  return std::chrono::nanoseconds(signedTotal);
}

std::string FormatDuration(std::chrono::nanoseconds d) {
  const int64_t n = d.count();
  if (n == 0) return "0s";
  const bool neg = n < 0;
  uint64_t u = neg ? uint64_t(0) - uint64_t(n) : uint64_t(n);
  std::string out;
  if (u < 1000) {
    out = std::to_string(u) + "ns";
  } else if (u < 1000 * 1000) {
    out = fixed(u, 3) + "\xc2\xb5s";
  } else if (u < 1000 * 1000 * 1000) {
    out = fixed(u, 6) + "ms";
  } else {
    out = fixed(u % 60000000000ULL, 9) + "s";
    u /= 60000000000ULL;  // whole minutes
    if (u > 0) {
      out = std::to_string(u % 60) + "m" + out;
      u /= 60;
      if (u > 0) out = std::to_string(u) + "h" + out;
    }
  }
  return neg ? "-" + out : out;
}

std::chrono::nanoseconds DurationFromEnv(const char* name, std::chrono::nanoseconds fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  Result<std::chrono::nanoseconds> d = ParseDuration(v);
  if (!d.ok() || d->count() < 0) return fallback;
  return *d;
}

}  // namespace base
