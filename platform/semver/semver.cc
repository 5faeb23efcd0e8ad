// Version parsing works on views into the caller's string: nothing is
// copied, and every loop is bounded by the length of the input.
#include "platform/semver/semver.h"

#include <tuple>
#include <utility>

#include "platform/semver/semver_internal.h"

namespace semver {
namespace internal {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isIdentChar(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Takes from the front of v a marker character and the dot-separated
// identifiers after it, up to stop (or to the end without one). No
// identifier may be empty; with noLeadingZero an all-digit one must not
// start with 0.
std::optional<std::string_view> takeIdents(std::string_view& v, char marker,
                                           std::optional<char> stop, bool noLeadingZero) {
  if (v.empty() || v[0] != marker) return std::nullopt;
  size_t start = 1;
  size_t i = 1;
  auto identOK = [&] {
    return start != i && !(noLeadingZero && isBadNum(v.substr(start, i - start)));
  };
  for (; i < v.size() && !(stop && v[i] == *stop); i++) {
    if (v[i] == '.') {
      if (!identOK()) return std::nullopt;
      start = i + 1;
    } else if (!isIdentChar(v[i])) {
      return std::nullopt;
    }
  }
  if (!identOK()) return std::nullopt;
  std::string_view taken = v.substr(0, i);
  v.remove_prefix(i);
  return taken;
}

// Orders two decimal numbers without leading zeros.
int compareInt(std::string_view x, std::string_view y) {
  if (x == y) return 0;
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : +1;
  return x < y ? -1 : +1;
}

}  // namespace

bool isNum(std::string_view v) {
  if (v.empty()) return false;
  for (char c : v) {
    if (!isDigit(c)) return false;
  }
  return true;
}

bool isBadNum(std::string_view v) { return v.size() > 1 && v[0] == '0' && isNum(v); }

std::optional<std::string_view> parseInt(std::string_view& v) {
  size_t i = 0;
  while (i < v.size() && isDigit(v[i])) i++;
  if (i == 0 || (v[0] == '0' && i != 1)) return std::nullopt;
  std::string_view n = v.substr(0, i);
  v.remove_prefix(i);
  return n;
}

std::optional<std::string_view> parsePrerelease(std::string_view& v) {
  return takeIdents(v, '-', '+', true);
}

std::optional<std::string_view> parseBuild(std::string_view& v) {
  return takeIdents(v, '+', std::nullopt, false);
}

std::optional<parsed> parse(std::string_view v) {
  if (v.empty() || v[0] != 'v') return std::nullopt;
  v.remove_prefix(1);
  parsed p;
  auto major = parseInt(v);
  if (!major) return std::nullopt;
  p.major = *major;
  if (v.empty()) {
    p.minor = "0";
    p.patch = "0";
    return p;
  }
  if (v[0] != '.') return std::nullopt;
  v.remove_prefix(1);
  auto minor = parseInt(v);
  if (!minor) return std::nullopt;
  p.minor = *minor;
  if (v.empty()) {
    p.patch = "0";
    return p;
  }
  if (v[0] != '.') return std::nullopt;
  v.remove_prefix(1);
  auto patch = parseInt(v);
  if (!patch) return std::nullopt;
  p.patch = *patch;
  if (!v.empty() && v[0] == '-') {
    auto pre = parsePrerelease(v);
    if (!pre) return std::nullopt;
    p.prerelease = *pre;
  }
  if (!v.empty() && v[0] == '+') {
    auto build = parseBuild(v);
    if (!build) return std::nullopt;
    p.build = *build;
  }
  if (!v.empty()) return std::nullopt;
  return p;
}

std::pair<std::string_view, std::string_view> nextIdent(std::string_view s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot)};
}

int comparePrerelease(std::string_view x, std::string_view y) {
  if (x == y) return 0;
  if (x.empty()) return +1;
  if (y.empty()) return -1;
  // Each round drops one marker and one identifier from both sides, so the
  // loop ends within the length of the shorter string.
  while (!x.empty() && !y.empty()) {
    x.remove_prefix(1);
    y.remove_prefix(1);
    std::string_view dx, dy;
    std::tie(dx, x) = nextIdent(x);
    std::tie(dy, y) = nextIdent(y);
    if (dx == dy) continue;
    bool ix = isNum(dx);
    bool iy = isNum(dy);
    if (ix != iy) return ix ? -1 : +1;
    if (ix) return compareInt(dx, dy);
    return dx < dy ? -1 : +1;
  }
  return x.empty() ? -1 : +1;
}

}  // namespace internal

int Compare(std::string_view v, std::string_view w) {
  using namespace internal;
  auto pv = parse(v);
  auto pw = parse(w);
  if (!pv && !pw) return 0;
  if (!pv) return -1;
  if (!pw) return +1;
  if (int c = compareInt(pv->major, pw->major); c != 0) return c;
  if (int c = compareInt(pv->minor, pw->minor); c != 0) return c;
  if (int c = compareInt(pv->patch, pw->patch); c != 0) return c;
  return comparePrerelease(pv->prerelease, pw->prerelease);
}

}  // namespace semver
