// Balanced line breaking: a shortest-path search over break positions where
// a line costs the square of its slack, plus a fixed penalty when it does not
// end after punctuation, and the last line costs nothing if it fits. Costs
// are pairs compared lexicographically: the first counts the squared excess
// of lines wider than the limit, so fitting always wins over balance.
//
// Only lines that fit, and single words, are considered: a line of several
// words that overflows is always worse than breaking it before its last word,
// so the search is exact while costing O(words x words-per-line).
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/go/doc/comment/internal.h"

#ifndef WRAP_TIE
#define WRAP_TIE 1
#endif

namespace go::doc::comment::internal {
namespace {

constexpr uint64_t noPunctPenalty = 64;

uint64_t addSat(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

uint64_t square(uint64_t d) {
  if (d > (uint64_t{1} << 32) - 1) return std::numeric_limits<uint64_t>::max();
  return d * d;
}

struct Score {
  uint64_t over = 0;   // squared excess of overflowing lines
  uint64_t slack = 0;  // squared slack of the other lines, plus penalties
  bool operator<(const Score& o) const { return over != o.over ? over < o.over : slack < o.slack; }
  bool operator==(const Score& o) const { return over == o.over && slack == o.slack; }
  Score operator+(const Score& o) const { return {addSat(over, o.over), addSat(slack, o.slack)}; }
};

}  // namespace

std::vector<size_t> Wrap(const std::vector<size_t>& widths, const std::vector<bool>& endsInPunct,
                         size_t max) {
  size_t n = widths.size();
  // total[k]: the width of words [0, k) with one space after each.
  std::vector<uint64_t> total(n + 1, 0);
  for (size_t k = 0; k < n; k++) total[k + 1] = total[k] + widths[k] + 1;
  auto weight = [&](size_t i, size_t j) {
    uint64_t w = total[j] - 1 - total[i];
    if (j == n && w <= max) return Score{};
    uint64_t penalty = endsInPunct[j - 1] ? 0 : noPunctPenalty;
    if (w > max) return Score{square(w - max), penalty};
    return Score{0, addSat(square(max - w), penalty)};
  };
  std::vector<Score> best(n + 1);
  std::vector<size_t> from(n + 1, 0);
  for (size_t j = 1; j <= n; j++) {
    // i = j-1 (one word) is always a candidate; longer lines while they fit.
    best[j] = best[j - 1] + weight(j - 1, j);
    from[j] = j - 1;
    for (size_t i = j - 1; i-- > 0;) {
      if (total[j] - 1 - total[i] > max) break;
      Score s = best[i] + weight(i, j);
      if (s < best[j] || (WRAP_TIE && s == best[j])) {
        best[j] = s;
        from[j] = i;
      }
    }
  }
  std::vector<size_t> seq;
  for (size_t j = n; j > 0; j = from[j]) seq.push_back(j);
  seq.push_back(0);
  return std::vector<size_t>(seq.rbegin(), seq.rend());
}

}  // namespace go::doc::comment::internal
