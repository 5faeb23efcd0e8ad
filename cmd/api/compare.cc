// Compares this run's features with the recorded API files and writes the
// report (compare.h).
#include "cmd/api/compare.h"

#include <re2/re2.h>

#include <algorithm>

namespace api {
namespace {

// A blank, then the shortest parenthesised run without white space.
const RE2& spaceParensRx() {
  static const RE2 rx(R"( \(\S+?\))");
  return rx;
}

}  // namespace

std::unordered_set<std::string_view> set(const std::vector<std::string>& list) {
  std::unordered_set<std::string_view> s;
  s.reserve(list.size());
  for (const std::string& item : list) s.insert(item);
  return s;
}

std::string featureWithoutContext(std::string_view f) {
  if (f.find('(') == std::string_view::npos) return std::string(f);
  // The merge puts the context name right before the first comma, after the
  // package path; only a run that ends exactly there is a context name.
  size_t comma = f.find(',');
  std::string_view head = f.substr(0, comma);
  re2::StringPiece input(head.data(), head.size());
  re2::StringPiece match;
  size_t pos = 0;
  while (pos < head.size() &&
         spaceParensRx().Match(input, pos, head.size(), RE2::UNANCHORED, &match, 1)) {
    size_t start = static_cast<size_t>(match.data() - head.data());
    size_t end = start + match.size();
    if (end == head.size()) {
      std::string out(f.substr(0, start));
      out.append(f.substr(end));
      return out;
    }
    pos = end;
  }
  return std::string(f);
}

bool portRemoved(std::string_view f) {
  return f.find("(darwin-386)") != std::string_view::npos ||
         f.find("(darwin-386-cgo)") != std::string_view::npos;
}

bool compareAPI(std::string& w, std::vector<std::string> features,
                std::vector<std::string> required, const std::vector<std::string>& optional,
                const std::vector<std::string>& exception, bool allowAdd) {
  bool ok = true;
  std::sort(features.begin(), features.end());
  std::sort(required.begin(), required.end());
  std::unordered_set<std::string_view> optionalSet = set(optional);
  std::unordered_set<std::string_view> exceptionSet = set(exception);
  std::unordered_set<std::string_view> featureSet = set(features);

  size_t fi = 0, ri = 0;
  while (fi < features.size() || ri < required.size()) {
    if (fi == features.size() || (ri < required.size() && required[ri] < features[fi])) {
      const std::string& r = required[ri++];
      // A recorded feature that is itself still a feature is never gone, even
      // when it is listed more than once.
      if (featureSet.count(r) != 0 || exceptionSet.count(r) != 0 || portRemoved(r) ||
          featureSet.count(featureWithoutContext(r)) != 0) {
        continue;
      }
      w += "-";
      w += r;
      w += "\n";
      ok = false;
    } else if (ri == required.size() || (fi < features.size() && required[ri] > features[fi])) {
      const std::string& n = features[fi++];
      if (auto it = optionalSet.find(n); it != optionalSet.end()) {
        optionalSet.erase(it);
        continue;
      }
      w += "+";
      w += n;
      w += "\n";
      if (!allowAdd) ok = false;
    } else {
      ++fi;
      ++ri;
    }
  }

  std::vector<std::string_view> missing(optionalSet.begin(), optionalSet.end());
  std::sort(missing.begin(), missing.end());
  for (std::string_view f : missing) {
    w += "\xc2\xb1";  // U+00B1 in UTF-8
    w += f;
    w += "\n";
  }
  return ok;
}

}  // namespace api
