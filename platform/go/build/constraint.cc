// Parses and evaluates //go:build and // +build constraint lines
// (constraint.h).
#include "platform/go/build/constraint.h"

#include <utility>

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace go::build {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isTagChar(char32_t r) {
  return r == '_' || r == '.' || base::unicode::IsLetter(r) || base::unicode::IsDigit(r);
}

}  // namespace

// Builds an Expr bottom-up; each call returns the index of the new node.
class ExprBuilder {
 public:
  uint32_t tag(std::string_view name) {
    Expr::Node n{Expr::Kind::Tag, 0, 0, std::string(name)};
    return push(std::move(n));
  }
  uint32_t never() { return push(Expr::Node{Expr::Kind::False, 0, 0, {}}); }
  uint32_t unary(uint32_t x) { return push(Expr::Node{Expr::Kind::Not, x, 0, {}}); }
  uint32_t binary(Expr::Kind k, uint32_t x, uint32_t y) { return push(Expr::Node{k, x, y, {}}); }
  Expr finish() && { return std::move(e_); }

 private:
  uint32_t push(Expr::Node n) {
    e_.nodes_.push_back(std::move(n));
    return static_cast<uint32_t>(e_.nodes_.size() - 1);
  }
  Expr e_;
};

bool Expr::Eval(const std::function<bool(std::string_view)>& hasTag) const {
  return EvalWith(hasTag);
}

std::string Expr::String() const {
  std::string out;
  if (!nodes_.empty()) print(static_cast<uint32_t>(nodes_.size() - 1), out, 0);
  return out;
}

// prec: 0 top level, 1 operand of ||, 2 operand of &&, 3 operand of !.
void Expr::print(uint32_t n, std::string& out, int prec) const {
  const Node& node = nodes_[n];
  switch (node.kind) {
    case Kind::Tag:
      out += node.tag;
      return;
    case Kind::False:
      out += "false";
      return;
    case Kind::Not:
      out += '!';
      print(node.x, out, 3);
      return;
    case Kind::And:
    case Kind::Or: {
      int mine = node.kind == Kind::Or ? 1 : 2;
      bool paren = prec > mine;
      if (paren) out += '(';
      print(node.x, out, mine);
      out += node.kind == Kind::Or ? " || " : " && ";
      print(node.y, out, mine);
      if (paren) out += ')';
      return;
    }
  }
}

bool IsValidTag(std::string_view tag) {
  if (tag.empty()) return false;
  while (!tag.empty()) {
    auto d = base::utf8::DecodeRune(tag);
    if (!isTagChar(d.rune)) return false;
    tag.remove_prefix(static_cast<size_t>(d.size));
  }
  return true;
}

bool IsGoBuildLine(std::string_view line) {
  line = trimBlanks(line);
  constexpr std::string_view prefix = "//go:build";
  if (line.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = line.substr(prefix.size());
  return rest.empty() || isBlank(rest.front());
}

bool IsPlusBuildLine(std::string_view line) {
  line = trimBlanks(line);
  if (line.substr(0, 2) != "//") return false;
  line = trimBlanks(line.substr(2));
  constexpr std::string_view prefix = "+build";
  if (line.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = line.substr(prefix.size());
  return rest.empty() || isBlank(rest.front());
}

namespace {

// Recursive-descent parser of //go:build expressions:
//   or  = and { "||" and }      and = not { "&&" not }
//   not = "!" not | "(" or ")" | tag
class goBuildParser {
 public:
  explicit goBuildParser(std::string_view text) : s_(text) {}

  base::Result<Expr> parse() {
    next();
    uint32_t root;
    BASE_RETURN_IF_ERROR(parseOr(root));
    if (tok_ == tokBad) return fail("invalid syntax at " + std::string(text_));
    if (tok_ != tokEnd) return fail("unexpected token " + std::string(text_));
    return std::move(b_).finish();
  }

 private:
  enum Tok { tokEnd, tokTag, tokNot, tokAnd, tokOr, tokLParen, tokRParen, tokBad };

  base::Status fail(std::string msg) { return base::Status::Error(std::move(msg)); }

  void next() {
    while (pos_ < s_.size() && isBlank(s_[pos_])) pos_++;
    if (pos_ >= s_.size()) {
      tok_ = tokEnd;
      text_ = {};
      return;
    }
    size_t start = pos_;
    char c = s_[pos_];
    auto two = s_.substr(pos_, 2);
    if (c == '(' || c == ')' || c == '!') {
      tok_ = c == '(' ? tokLParen : c == ')' ? tokRParen : tokNot;
      pos_++;
    } else if (two == "&&" || two == "||") {
      tok_ = two == "&&" ? tokAnd : tokOr;
      pos_ += 2;
    } else {
      while (pos_ < s_.size()) {
        auto d = base::utf8::DecodeRune(s_.substr(pos_));
        if (!isTagChar(d.rune)) break;
        pos_ += static_cast<size_t>(d.size);
      }
      if (pos_ == start) {
        tok_ = tokBad;
        auto d = base::utf8::DecodeRune(s_.substr(pos_));
        pos_ += static_cast<size_t>(d.size);
      } else {
        tok_ = tokTag;
      }
    }
    text_ = s_.substr(start, pos_ - start);
  }

  base::Status parseOr(uint32_t& out) {
    BASE_RETURN_IF_ERROR(parseAnd(out));
    while (tok_ == tokOr) {
      next();
      uint32_t y;
      BASE_RETURN_IF_ERROR(parseAnd(y));
      out = b_.binary(Expr::Kind::Or, out, y);
    }
    return {};
  }

  base::Status parseAnd(uint32_t& out) {
    BASE_RETURN_IF_ERROR(parseNot(out));
    while (tok_ == tokAnd) {
      next();
      uint32_t y;
      BASE_RETURN_IF_ERROR(parseNot(y));
      out = b_.binary(Expr::Kind::And, out, y);
    }
    return {};
  }

  base::Status parseNot(uint32_t& out) {
    // Depth is bounded by the line's length, and lines are short, but a hostile
    // file may hold one long line: cap nesting so the stack stays small.
    if (++depth_ > 1000) return fail("expression too deeply nested");
    struct leave {
      int& d;
      ~leave() { d--; }
    } guard{depth_};
    switch (tok_) {
      case tokNot: {
        next();
        uint32_t x;
        BASE_RETURN_IF_ERROR(parseNot(x));
        out = b_.unary(x);
        return {};
      }
      case tokLParen: {
        next();
        BASE_RETURN_IF_ERROR(parseOr(out));
        if (tok_ != tokRParen) return fail("missing )");
        next();
        return {};
      }
      case tokTag:
        out = b_.tag(text_);
        next();
        return {};
      case tokEnd:
        return fail("unexpected end of expression");
      case tokBad:
        return fail("invalid syntax at " + std::string(text_));
      default:
        return fail("unexpected token " + std::string(text_));
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  Tok tok_ = tokEnd;
  std::string_view text_;
  int depth_ = 0;
  ExprBuilder b_;
};

}  // namespace

base::Result<Expr> ParseGoBuildLine(std::string_view line) {
  line = trimBlanks(line);
  constexpr std::string_view prefix = "//go:build";
  std::string_view rest =
      line.size() >= prefix.size() ? line.substr(prefix.size()) : std::string_view();
  return goBuildParser(rest).parse();
}

Expr ParsePlusBuildLine(std::string_view line) {
  line = trimBlanks(line);
  line = trimBlanks(line.substr(line.size() >= 2 ? 2 : line.size()));
  line = line.substr(line.size() >= 6 ? 6 : line.size());  // "+build"
  ExprBuilder b;
  bool have = false;
  uint32_t root = 0;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) i++;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && !isBlank(line[i])) i++;
    std::string_view field = line.substr(start, i - start);
    // One alternative: comma-separated terms, all of which must hold.
    bool haveTerm = false;
    uint32_t alt = 0;
    size_t j = 0;
    while (true) {
      size_t comma = field.find(',', j);
      std::string_view lit =
          field.substr(j, comma == std::string_view::npos ? std::string_view::npos : comma - j);
      uint32_t term;
      bool neg = false;
      std::string_view name = lit;
      if (name.substr(0, 1) == "!" && name.substr(0, 2) != "!!") {
        neg = true;
        name.remove_prefix(1);
      }
      if (lit.substr(0, 2) == "!!" || lit == "!") {
        term = b.never();
        neg = false;
      } else if (!IsValidTag(name)) {
        term = b.never();  // a name no context can define; "!name" holds
      } else {
        term = b.tag(name);
      }
      if (neg) term = b.unary(term);
      alt = haveTerm ? b.binary(Expr::Kind::And, alt, term) : term;
      haveTerm = true;
      if (comma == std::string_view::npos) break;
      j = comma + 1;
    }
    root = have ? b.binary(Expr::Kind::Or, root, alt) : alt;
    have = true;
  }
  if (!have) b.never();
  return std::move(b).finish();
}

}  // namespace go::build
