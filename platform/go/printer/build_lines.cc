// Keeps a printed file's //go:build and // +build lines in step
// (build_lines.h).
#include "platform/go/printer/build_lines.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/go/printer/tabwriter.h"

namespace go::printer {

namespace {

// A build constraint as a small tree in a vector (the root is returned by
// the builders). Kept here because the printer needs exactly the //go:build
// rendering and the // +build line split of gofmt.
struct Cond {
  enum Kind : uint8_t { Tag, Not, And, Or } kind;
  int x = -1, y = -1;
  std::string_view tag;
};

class Conds {
 public:
  int tag(std::string_view t) { return add({Cond::Tag, -1, -1, t}); }
  int not_(int x) { return add({Cond::Not, x, -1, {}}); }
  int and_(int x, int y) { return add({Cond::And, x, y, {}}); }
  int or_(int x, int y) { return add({Cond::Or, x, y, {}}); }
  const Cond& operator[](int i) const { return v_[static_cast<size_t>(i)]; }

  // The //go:build form: && inside || (and the reverse) parenthesized.
  void print(int n, std::string& out) const {
    const Cond& c = (*this)[n];
    switch (c.kind) {
      case Cond::Tag:
        out.append(c.tag);
        break;
      case Cond::Not: {
        const Cond& x = (*this)[c.x];
        out.push_back('!');
        bool paren = x.kind == Cond::And || x.kind == Cond::Or;
        if (paren) out.push_back('(');
        print(c.x, out);
        if (paren) out.push_back(')');
        break;
      }
      case Cond::And:
      case Cond::Or: {
        Cond::Kind other = c.kind == Cond::And ? Cond::Or : Cond::And;
        for (int side : {c.x, c.y}) {
          if (side == c.y) out.append(c.kind == Cond::And ? " && " : " || ");
          bool paren = (*this)[side].kind == other;
          if (paren) out.push_back('(');
          print(side, out);
          if (paren) out.push_back(')');
        }
        break;
      }
    }
  }

  // The expression with negations moved down to the tags.
  int pushNot(int n, bool neg) {
    Cond c = (*this)[n];
    switch (c.kind) {
      case Cond::Tag:
        return neg ? not_(n) : n;
      case Cond::Not:
        return pushNot(c.x, !neg);
      case Cond::And:
      case Cond::Or: {
        int x = pushNot(c.x, neg), y = pushNot(c.y, neg);
        bool isAnd = (c.kind == Cond::And) != neg;
        if (!neg && x == c.x && y == c.y) return n;
        return isAnd ? and_(x, y) : or_(x, y);
      }
    }
    return n;
  }

  void split(int n, Cond::Kind k, std::vector<int>& out) const {
    if ((*this)[n].kind == k) {
      split((*this)[n].x, k, out);
      split((*this)[n].y, k, out);
    } else {
      out.push_back(n);
    }
  }

 private:
  int add(Cond c) {
    v_.push_back(c);
    return static_cast<int>(v_.size()) - 1;
  }
  std::vector<Cond> v_;
};

bool isTagChar(unsigned char c) { return c == '_' || c == '.' || c >= 0x80 || std::isalnum(c); }

// Parser of //go:build expressions; -1 on any error. As gofmt does, it
// keeps the expression that a valid token ends ("linux darwin" is "linux",
// "a || b) c" is "a || b"), so that the line is rewritten from it; only a
// token that does not scan ("linux @") leaves the line alone.
class ExprParser {
 public:
  ExprParser(Conds& c, std::string_view s) : c_(c), s_(s) { lex(); }
  int parse() {
    int x = orExpr();
    if (x < 0 || bad_) return -1;
    return x;
  }

 private:
  void lex() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    if (pos_ >= s_.size()) {
      tok_ = {};
      return;
    }
    char ch = s_[pos_];
    if (ch == '(' || ch == ')' || ch == '!') {
      tok_ = s_.substr(pos_++, 1);
      return;
    }
    if ((ch == '&' || ch == '|') && pos_ + 1 < s_.size() && s_[pos_ + 1] == ch) {
      tok_ = s_.substr(pos_, 2);
      pos_ += 2;
      return;
    }
    size_t start = pos_;
    while (pos_ < s_.size() && isTagChar(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ == start) {
      bad_ = true;
      tok_ = {};
      return;
    }
    tok_ = s_.substr(start, pos_ - start);
  }
  int orExpr() {
    int x = andExpr();
    while (x >= 0 && tok_ == "||") {
      lex();
      int y = andExpr();
      if (y < 0) return -1;
      x = c_.or_(x, y);
    }
    return x;
  }
  int andExpr() {
    int x = notExpr();
    while (x >= 0 && tok_ == "&&") {
      lex();
      int y = notExpr();
      if (y < 0) return -1;
      x = c_.and_(x, y);
    }
    return x;
  }
  int notExpr() {
    if (tok_ == "!") {
      lex();
      if (tok_ == "!") return -1;  // no double negation
      int x = atom();
      return x < 0 ? -1 : c_.not_(x);
    }
    return atom();
  }
  int atom() {
    if (bad_) return -1;
    if (tok_ == "(") {
      lex();
      int x = orExpr();
      if (x < 0 || tok_ != ")") return -1;
      lex();
      return x;
    }
    if (tok_.empty() || tok_ == ")" || tok_ == "&&" || tok_ == "||" || tok_ == "!") return -1;
    int x = c_.tag(tok_);
    lex();
    return x;
  }

  Conds& c_;
  std::string_view s_;
  size_t pos_ = 0;
  std::string_view tok_;
  bool bad_ = false;
};

bool validTag(std::string_view t) {
  if (t.empty()) return false;
  for (unsigned char c : t) {
    if (!isTagChar(c)) return false;
  }
  return true;
}

// A // +build line's expression (never fails; odd terms read as "ignore").
int parsePlus(Conds& c, std::string_view text) {
  int x = -1;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
    if (start == i) break;
    std::string_view clause = text.substr(start, i - start);
    int y = -1;
    size_t k = 0;
    while (true) {
      size_t comma = clause.find(',', k);
      std::string_view lit =
          clause.substr(k, comma == std::string_view::npos ? std::string_view::npos : comma - k);
      int z;
      if (lit.substr(0, 2) == "!!" || lit == "!") {
        z = c.tag("ignore");
      } else {
        bool neg = !lit.empty() && lit[0] == '!';
        if (neg) lit.remove_prefix(1);
        z = c.tag(validTag(lit) ? lit : std::string_view("ignore"));
        if (neg) z = c.not_(z);
      }
      y = y < 0 ? z : c.and_(y, z);
      if (comma == std::string_view::npos) break;
      k = comma + 1;
    }
    x = x < 0 ? y : c.or_(x, y);
  }
  return x < 0 ? c.tag("ignore") : x;
}

// The // +build lines equivalent to x, or nullopt when x is too complex.
std::optional<std::vector<std::string>> plusBuildLines(Conds& c, int x) {
  x = c.pushNot(x, false);
  std::vector<std::vector<std::vector<int>>> split;
  std::vector<int> ors;
  c.split(x, Cond::And, ors);
  for (int orx : ors) {
    std::vector<std::vector<int>> ands;
    std::vector<int> terms;
    c.split(orx, Cond::Or, terms);
    for (int andx : terms) {
      std::vector<int> lits;
      c.split(andx, Cond::And, lits);
      for (int lit : lits) {
        if (c[lit].kind != Cond::Tag && c[lit].kind != Cond::Not) return std::nullopt;
      }
      ands.push_back(std::move(lits));
    }
    split.push_back(std::move(ands));
  }
  size_t maxOr = 0;
  for (auto& o : split) maxOr = std::max(maxOr, o.size());
  if (maxOr == 1) {
    std::vector<int> lits;
    for (auto& o : split) lits.insert(lits.end(), o[0].begin(), o[0].end());
    split = {{lits}};
  }
  std::vector<std::string> lines;
  for (auto& o : split) {
    std::string line = "// +build";
    for (auto& a : o) {
      line.push_back(' ');
      for (size_t i = 0; i < a.size(); ++i) {
        if (i > 0) line.push_back(',');
        c.print(a[i], line);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool isNL(char c) { return c == '\n' || c == '\f'; }

std::string_view lineAt(std::string_view text, size_t start) {
  size_t pos = start;
  while (pos < text.size() && !isNL(text[pos])) ++pos;
  if (pos < text.size()) ++pos;
  return text.substr(start, pos - start);
}

std::string_view commentTextAt(std::string_view text, size_t start) {
  if (start < text.size() && text[start] == tabwriter::Escape) ++start;
  size_t pos = start;
  while (pos < text.size() && text[pos] != tabwriter::Escape && !isNL(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// Appends y to x without producing two blank lines in a row.
void appendLines(std::string& x, std::string_view y) {
  size_t n = x.size();
  if (!y.empty() && isNL(y[0]) && (n == 0 || (n >= 2 && isNL(x[n - 1]) && isNL(x[n - 2]))))
    y.remove_prefix(1);
  x.append(y);
}

}  // namespace

void FixBuildLines(std::string& text, const std::vector<size_t>& goBuild,
                   const std::vector<size_t>& plusBuild) {
  if (goBuild.empty() && plusBuild.empty()) return;
  // The latest place for the block: after the last blank line of the
  // comment lines that open the file.
  size_t insert = 0;
  for (size_t pos = 0;;) {
    bool blank = true;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos + 3 < text.size() && text[pos] == tabwriter::Escape && text[pos + 1] == '/' &&
        text[pos + 2] == '/') {
      blank = false;
      while (pos < text.size() && !isNL(text[pos])) ++pos;
    }
    if (pos >= text.size() || !isNL(text[pos])) break;
    ++pos;
    if (blank) insert = pos;
  }
  // An earlier //go:build (or else // +build) line is the place.
  if (!goBuild.empty() && goBuild[0] < insert) {
    insert = goBuild[0];
  } else if (!plusBuild.empty() && plusBuild[0] < insert) {
    insert = plusBuild[0];
  }
  Conds c;
  int x = -1;
  if (goBuild.empty()) {
    for (size_t pos : plusBuild) {
      std::string_view t = commentTextAt(text, pos);
      size_t k = t.find("+build");
      int y = parsePlus(c, t.substr(k + 6));
      x = x < 0 ? y : c.and_(x, y);
    }
  } else if (goBuild.size() == 1) {
    std::string_view t = commentTextAt(text, goBuild[0]);
    x = ExprParser(c, t.substr(10)).parse();
  }
  std::string block;
  if (x < 0) {
    // No usable expression: the lines move as they are.
    for (size_t pos : goBuild) block.append(lineAt(text, pos));
    for (size_t pos : plusBuild) block.append(lineAt(text, pos));
  } else {
    block.push_back(tabwriter::Escape);
    block.append("//go:build ");
    c.print(x, block);
    block.push_back(tabwriter::Escape);
    block.push_back('\n');
    if (!plusBuild.empty()) {
      auto lines = plusBuildLines(c, x);
      std::vector<std::string> ls =
          lines ? *lines
                : std::vector<std::string>{
                      "// +build error: expression too complex for // +build lines"};
      for (const std::string& l : ls) {
        block.push_back(tabwriter::Escape);
        block.append(l);
        block.push_back(tabwriter::Escape);
        block.push_back('\n');
      }
    }
  }
  block.push_back('\n');
  std::vector<size_t> toDelete(goBuild);
  toDelete.insert(toDelete.end(), plusBuild.begin(), plusBuild.end());
  std::sort(toDelete.begin(), toDelete.end());
  std::string after;
  size_t start = insert;
  for (size_t end : toDelete) {
    if (end < start) continue;
    appendLines(after, std::string_view(text).substr(start, end - start));
    start = end + lineAt(text, end).size();
  }
  appendLines(after, std::string_view(text).substr(start));
  size_t n = after.size();
  if (n >= 2 && isNL(after[n - 1]) && isNL(after[n - 2])) after.pop_back();
  text.resize(insert);
  text.append(block);
  text.append(after);
}

}  // namespace go::printer
