// Balanced line breaking as a least-weight subsequence problem: choose the
// break positions that minimise the summed weight of the lines, where a line
// weighs the square of its slack, plus a fixed penalty when it does not end
// after punctuation, and the last line weighs nothing if it fits. Weights are
// pairs compared lexicographically: the first part holds the squared excess
// of lines wider than the limit, so fitting always wins over balance.
//
// The search is the "basic" queue algorithm of Hirschberg and Larmore for
// concave weights (The least weight subsequence problem, FOCS 1985): a queue
// of candidate break positions, pruned at the front when the next candidate
// overtakes the first and at the back when a candidate can never be the best
// one, with a binary search for where one candidate overtakes another. It
// runs in O(n log n) for n words whatever the width. Ties between equally
// good layouts are resolved by the queue order, which decides the exact
// output; keep the comparisons as they are.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment::internal {
namespace {

constexpr uint64_t noPunctPenalty = 64;

uint64_t addSat(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

uint64_t square(uint64_t d) {
  if (d >= (uint64_t{1} << 32)) return std::numeric_limits<uint64_t>::max();
  return d * d;
}

struct Score {
  uint64_t over = 0;   // squared excess of the lines wider than the limit
  uint64_t slack = 0;  // squared slack of the other lines, plus penalties

  bool operator<(const Score& o) const { return over != o.over ? over < o.over : slack < o.slack; }
  bool operator<=(const Score& o) const { return !(o < *this); }
  Score operator+(const Score& o) const { return {addSat(over, o.over), addSat(slack, o.slack)}; }
};

class LineBreaker {
 public:
  LineBreaker(const std::vector<size_t>& widths, const std::vector<bool>& endsInPunct, int64_t max)
      : n_(widths.size()), max_(max), endsInPunct_(endsInPunct), total_(n_ + 1, 0), best_(n_ + 1) {
    for (size_t k = 0; k < n_; k++) total_[k + 1] = total_[k] + widths[k] + 1;
  }

  std::vector<size_t> run() {
    std::vector<size_t> bestLeft(n_ + 1, 0);
    // The candidate queue, live from head on; positions increase along it.
    std::vector<size_t> queue{0};
    size_t head = 0;
    auto live = [&] { return queue.size() - head; };
    for (size_t m = 1; m < n_; m++) {
      best_[m] = g(queue[head], m);
      bestLeft[m] = queue[head];
      while (live() > 1 && g(queue[head + 1], m + 1) <= g(queue[head], m + 1)) head++;
      while (live() > 1 && bridged(queue[queue.size() - 2], queue.back(), m)) queue.pop_back();
      if (g(m, n_) < g(queue.back(), n_)) {
        queue.push_back(m);
        // With two candidates left the front test must be made again for
        // m+1, or a two-word text could keep a stale first candidate.
        if (live() == 2 && g(queue[head + 1], m + 1) <= g(queue[head], m + 1)) head++;
      }
    }
    if (n_ > 0) bestLeft[n_] = queue[head];
    std::vector<size_t> seq;
    for (size_t j = n_; j > 0; j = bestLeft[j]) seq.push_back(j);
    seq.push_back(0);
    return std::vector<size_t>(seq.rbegin(), seq.rend());
  }

 private:
  // The weight of the line of words [i, j).
  Score weight(size_t i, size_t j) const {
    // Widths are bounded by the input's size, far below 2^62.
    int64_t w = static_cast<int64_t>(total_[j] - 1 - total_[i]);
    if (j == n_ && w <= max_) return Score{};
    uint64_t penalty = endsInPunct_[j - 1] ? 0 : noPunctPenalty;
    if (w > max_) return Score{square(static_cast<uint64_t>(w - max_)), penalty};
    return Score{0, addSat(square(static_cast<uint64_t>(max_ - w)), penalty)};
  }

  Score g(size_t i, size_t j) const { return best_[i] + weight(i, j); }

  // Whether b (between a and c) can leave the queue: from the first point
  // after c where b beats a, c is at least as good as b.
  bool bridged(size_t a, size_t b, size_t c) const {
    size_t lo = c, hi = n_ + 1;
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      if (g(b, mid) < g(a, mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    if (lo > n_) return true;
    return g(c, lo) <= g(b, lo);
  }

  size_t n_;
  int64_t max_;  // may be negative: then every line overflows
  const std::vector<bool>& endsInPunct_;
  std::vector<uint64_t> total_;  // total_[k]: width of words [0, k), one space after each
  std::vector<Score> best_;      // best_[m]: least weight of the lines before word m
};

}  // namespace

std::vector<size_t> Wrap(const std::vector<size_t>& widths, const std::vector<bool>& endsInPunct,
                         int64_t max) {
  return LineBreaker(widths, endsInPunct, max).run();
}

}  // namespace go::doc::comment::internal
