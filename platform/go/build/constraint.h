// Build constraint expressions: the `//go:build` line and the older `// +build`
// lines. An Expr is a small immutable tree of tags combined with !, && and ||;
// evaluating it asks a callback about every tag in it (no short-circuit), so a
// caller that records the tags it is asked about sees all of them.
//
// Values are plain data: copyable, thread-compatible.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace go::build {

class Expr {
 public:
  // False is a term that never holds (a malformed // +build term).
  enum class Kind : uint8_t { Tag, Not, And, Or, False };

  // Evaluates the expression; hasTag is called once for each tag occurrence.
  bool Eval(const std::function<bool(std::string_view)>& hasTag) const;
  // Eval with any callable taking a std::string_view, called directly rather
  // than through a std::function (for callers that evaluate often).
  template <typename F>
  bool EvalWith(F&& hasTag) const {
    // Every node comes after its operands and belongs to the root's tree, a
    // left operand's nodes before the right one's: one pass in node order
    // asks about the tags in source order, and a hostile line of a million
    // terms needs no deep recursion.
    const size_t n = nodes_.size();
    if (n == 0) return false;
    bool small[64];
    std::unique_ptr<bool[]> large;
    if (n > std::size(small)) large = std::make_unique<bool[]>(n);
    bool* v = large ? large.get() : small;
    for (size_t i = 0; i < n; i++) {
      const Node& node = nodes_[i];
      switch (node.kind) {
        case Kind::Tag:
          v[i] = hasTag(std::string_view(node.tag));
          break;
        case Kind::False:
          v[i] = false;
          break;
        case Kind::Not:
          v[i] = !v[node.x];
          break;
        case Kind::And:
          v[i] = v[node.x] && v[node.y];
          break;
        case Kind::Or:
          v[i] = v[node.x] || v[node.y];
          break;
      }
    }
    return v[n - 1];
  }
  // The expression in //go:build syntax, parenthesised where needed; a False
  // term prints as "false".
  std::string String() const;
  bool empty() const { return nodes_.empty(); }

 private:
  friend class ExprBuilder;
  struct Node {
    Kind kind;
    uint32_t x = 0, y = 0;  // operands (node indices) for Not/And/Or
    std::string tag;        // for Tag
  };
  void print(uint32_t n, std::string& out, int prec) const;
  std::vector<Node> nodes_;  // the root is the last node
};

// True when line (one line, surrounding blanks removed) is a //go:build line:
// "//go:build" alone or followed by a blank.
bool IsGoBuildLine(std::string_view line);
// True when line is a // +build line: "//", optional blanks, "+build", then a
// blank or the end.
bool IsPlusBuildLine(std::string_view line);

// Parses the expression of a //go:build line. Errors name the problem, for
// example "unexpected end of expression", "missing )", "unexpected token &&".
// REQUIRES: IsGoBuildLine(line).
base::Result<Expr> ParseGoBuildLine(std::string_view line);

// Parses a // +build line: blank-separated alternatives of comma-separated
// terms, each a tag or !tag. A term naming no valid tag never holds (so its
// negation holds); "!!x", "!" and an empty line never hold. Never fails.
// REQUIRES: IsPlusBuildLine(line).
Expr ParsePlusBuildLine(std::string_view line);

// A tag is a non-empty run of Unicode letters, digits, '_' and '.'.
bool IsValidTag(std::string_view tag);

}  // namespace go::build
