// Build constraint expressions: the `//go:build` line and the older `// +build`
// lines. An Expr is a small immutable tree of tags combined with !, && and ||;
// evaluating it asks a callback about every tag in it (no short-circuit), so a
// caller that records the tags it is asked about sees all of them.
//
// Values are plain data: copyable, thread-compatible.
#pragma once

#include <cstdint>
#include <functional>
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
    return !nodes_.empty() && evalWith(static_cast<uint32_t>(nodes_.size() - 1), hasTag);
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
  template <typename F>
  bool evalWith(uint32_t n, F& hasTag) const {
    const Node& node = nodes_[n];
    switch (node.kind) {
      case Kind::Tag:
        return hasTag(std::string_view(node.tag));
      case Kind::False:
        return false;
      case Kind::Not:
        return !evalWith(node.x, hasTag);
      case Kind::And: {
        bool a = evalWith(node.x, hasTag);
        bool b = evalWith(node.y, hasTag);  // evaluated regardless, so every tag is seen
        return a && b;
      }
      case Kind::Or: {
        bool a = evalWith(node.x, hasTag);
        bool b = evalWith(node.y, hasTag);
        return a || b;
      }
    }
    return false;
  }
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
