// Printing of expressions and types, and of the lists they contain.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/go/printer/printer_internal.h"

namespace go::printer::internal {

using token::Token;

namespace {

// The natural logarithm of an entry size: small sizes, nearly all of them,
// come from a table of the very values std::log gives.
double logOfSize(int size) {
  static const std::array<double, 512> table = [] {
    std::array<double, 512> t{};
    for (size_t i = 1; i < t.size(); ++i) t[i] = std::log(static_cast<double>(i));
    return t;
  }();
  if (size > 0 && size < static_cast<int>(table.size())) return table[static_cast<size_t>(size)];
  return std::log(static_cast<double>(size));
}

// Binary precedence without the out-of-line lookup (hot in long chains).
int prec(Token t) {
  switch (t) {
    case Token::LOr:
      return 1;
    case Token::LAnd:
      return 2;
    case Token::Eql:
    case Token::Neq:
    case Token::Lss:
    case Token::Leq:
    case Token::Gtr:
    case Token::Geq:
      return 3;
    case Token::Add:
    case Token::Sub:
    case Token::Or:
    case Token::Xor:
      return 4;
    case Token::Mul:
    case Token::Quo:
    case Token::Rem:
    case Token::Shl:
    case Token::Shr:
    case Token::And:
    case Token::AndNot:
      return 5;
    default:
      return 0;
  }
}

// Which binary operators appear in e (precedence 4 and 5), and the worst
// token fusion a tight layout would risk ("x/ *p", "a&& b"), packed as
// bit 0: has4, bit 1: has5, bits 2+: maxProblem. Results are memoised: the
// printer asks again for every operand of a chain.
unsigned walkBinary(const ast::BinaryExpr* e, BinaryWalkCache& memo, Shared& shared,
                    int depth = 0) {
  if (const unsigned* r = memo.Find(e)) return *r;
  if (shared.StackExhausted(depth)) return 0;  // the print fails and is retried on a larger stack
  int p = prec(e->op);
  unsigned has = p == 4 ? 1u : p == 5 ? 2u : 0u;
  int maxProblem = 0;
  if (auto* l = ast::As<ast::BinaryExpr>(e->x); l != nullptr && prec(l->op) >= p) {
    unsigned r = walkBinary(l, memo, shared, depth + 1);
    has |= r & 3u;
    maxProblem = std::max(maxProblem, static_cast<int>(r >> 2));
  }
  if (auto* r = ast::As<ast::BinaryExpr>(e->y)) {
    if (prec(r->op) > p) {
      unsigned w = walkBinary(r, memo, shared, depth + 1);
      has |= w & 3u;
      maxProblem = std::max(maxProblem, static_cast<int>(w >> 2));
    }
  } else if (ast::Is<ast::StarExpr>(e->y)) {
    if (e->op == Token::Quo) maxProblem = 5;  // "/*"
  } else if (auto* u = ast::As<ast::UnaryExpr>(e->y)) {
    Token a = e->op, b = u->op;
    if ((a == Token::Quo && b == Token::Mul) || (a == Token::And && b == Token::And) ||
        (a == Token::And && b == Token::Xor)) {
      maxProblem = 5;
    } else if ((a == Token::Add && b == Token::Add) || (a == Token::Sub && b == Token::Sub)) {
      maxProblem = std::max(maxProblem, 4);
    }
  }
  unsigned result = has | (static_cast<unsigned>(maxProblem) << 2);
  bool fresh;
  memo.FindOrInsert(e, result, &fresh) = result;
  return result;
}

int cutoffOf(const ast::BinaryExpr* e, int depth, BinaryWalkCache& memo, Shared& shared) {
  unsigned r = walkBinary(e, memo, shared);
  int maxProblem = static_cast<int>(r >> 2);
  if (maxProblem > 0) return maxProblem + 1;
  if ((r & 3u) == 3u) return depth == 1 ? 5 : 4;
  return depth == 1 ? 6 : 4;
}

int diffPrec(const ast::Expr* x, int p) {
  auto* b = ast::As<ast::BinaryExpr>(x);
  if (b == nullptr || p != prec(b->op)) return 1;
  return 0;
}

int reduceDepth(int depth) {
  --depth;
  return depth < 1 ? 1 : depth;
}

bool isBinary(const ast::Expr* x) { return ast::Is<ast::BinaryExpr>(x); }

// The number literal as gofmt normalises it: lower-case prefixes and
// exponent markers, no leading zeros on integer imaginary literals.
std::string_view normalizedNumber(const ast::BasicLit* lit, std::string& scratch) {
  std::string_view x = lit->value;
  if (lit->tok != Token::Int && lit->tok != Token::Float && lit->tok != Token::Imag) return x;
  if (x.size() < 2) return x;
  std::string_view p2 = x.substr(0, 2);
  if (p2 == "0X" || p2 == "0x") {
    size_t i = x.rfind('P');
    if (p2 == "0x" && i == std::string_view::npos) return x;
    scratch.assign(x);
    scratch[1] = 'x';
    if (i != std::string_view::npos) scratch[i] = 'p';
    return scratch;
  }
  if (p2 == "0O" || p2 == "0B") {
    scratch.assign(x);
    scratch[1] = p2 == "0O" ? 'o' : 'b';
    return scratch;
  }
  if (p2 == "0o" || p2 == "0b") return x;
  size_t e = x.rfind('E');
  if (e != std::string_view::npos) {
    scratch.assign(x);
    scratch[e] = 'e';
    return scratch;
  }
  if (x.back() == 'i' && x.find_first_of(".e") == std::string_view::npos) {
    size_t k = 0;
    while (k < x.size() && (x[k] == '0' || x[k] == '_')) ++k;
    scratch.assign(x.substr(k));
    if (scratch == "i") scratch = "0i";
    return scratch;
  }
  return x;
}

bool isTypeLit(const ast::Expr* x) {
  if (x == nullptr) return false;
  switch (x->kind) {
    case ast::Kind::ArrayType:
    case ast::Kind::StructType:
    case ast::Kind::FuncType:
    case ast::Kind::InterfaceType:
    case ast::Kind::MapType:
    case ast::Kind::ChanType:
      return true;
    case ast::Kind::StarExpr:
      return isTypeLit(ast::Cast<ast::StarExpr>(x)->x);
    case ast::Kind::ParenExpr:
      return isTypeLit(ast::Cast<ast::ParenExpr>(x)->x);
    default:
      return false;
  }
}

const ast::Expr* stripParensAlways(const ast::Expr* x) {
  while (auto* p = ast::As<ast::ParenExpr>(x)) x = p->x;
  return x;
}

}  // namespace

void Printer::binaryExpr(const ast::BinaryExpr* x, int prec1, int cutoff, int depth) {
  int prec = internal::prec(x->op);
  if (prec < prec1) {
    // Only for trees built by hand: the parser keeps ParenExprs.
    tok(Token::LParen);
    expr0(x, reduceDepth(depth));
    tok(Token::RParen);
    return;
  }
  bool printBlank = prec < cutoff;
  Ws w = kIndent;
  expr1(x->x, prec, depth + diffPrec(x->x, prec));
  if (printBlank) ws(kBlank);
  int xline = pos_.line;  // before the operator (which may be on the next line)
  int yline = lineOf(ast::NodePos(x->y));
  setPos(x->opPos);
  tok(x->op);
  if (xline != yline && xline > 0 && yline > 0) {
    // At least one line break, and an extra blank line when the source has one.
    if (linebreak(yline, 1, w, true) > 0) {
      w = kIgnore;
      printBlank = false;
    }
  }
  if (printBlank) ws(kBlank);
  expr1(x->y, prec + 1, depth + 1);
  if (w == kIgnore) ws(kUnindent);
}

bool Printer::selectorExpr(const ast::SelectorExpr* x, int depth, bool isMethod) {
  expr1(x->x, token::HighestPrec, depth);
  tok(Token::Period);
  int line = lineOf(x->sel->namePos);
  if (pos_.valid() && pos_.line < line) {
    ws(kIndent);
    ws(kNewline);
    setPos(x->sel->namePos);
    ident(x->sel->name);
    if (!isMethod) ws(kUnindent);
    return true;
  }
  setPos(x->sel->namePos);
  ident(x->sel->name);
  return false;
}

bool Printer::possibleSelectorExpr(const ast::Expr* x, int prec1, int depth) {
  if (auto* s = ast::As<ast::SelectorExpr>(x)) return selectorExpr(s, depth, true);
  expr1(x, prec1, depth);
  return false;
}

void Printer::exprList(token::Pos pos0, std::span<ast::Expr* const> list, int depth, unsigned mode,
                       token::Pos next0, bool incomplete) {
  if (overflow_) return;
  static constexpr std::string_view kFiltered = "contains filtered or unexported fields";
  if (list.empty()) {
    if (incomplete) {
      Place prev = placeOf(pos0), next = placeOf(next0);
      if (prev.valid() && prev.line == next.line) {
        str("/* " + std::string(kFiltered) + " */");
      } else {
        ws(kNewline);
        ws(kIndent);
        str("// " + std::string(kFiltered));
        ws(kUnindent);
        ws(kNewline);
      }
    }
    return;
  }
  Place prev = placeOf(pos0);
  Place next = placeOf(next0);
  int line = lineOf(ast::NodePos(list[0]));
  int endLine = lineOf(ast::NodeEnd(list.back()));
  if (prev.valid() && prev.line == line && line == endLine) {
    // Everything on one line.
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) {
        setPos(ast::NodePos(list[i]));
        tok(Token::Comma);
        ws(kBlank);
      }
      expr0(list[i], depth);
    }
    if (incomplete) {
      tok(Token::Comma);
      ws(kBlank);
      str("/* " + std::string(kFiltered) + " */");
    }
    return;
  }
  // The list spans lines: the source's line breaks guide ours.
  Ws w = (mode & kNoIndent) == 0 ? kIndent : kIgnore;
  // The first break is a formfeed: this section must not depend on what
  // was printed before.
  int prevBreak = -1;
  if (prev.valid() && prev.line < line && linebreak(line, 0, w, true) > 0) {
    w = kIgnore;
    prevBreak = 0;
  }
  int size = 0;
  // Alignment breaks when an entry's size is far from the geometric mean
  // of the sizes before it in the section.
  double lnsum = 0;
  int count = 0;
  int prevLine = prev.line;
  for (size_t i = 0; i < list.size(); ++i) {
    const ast::Expr* x = list[i];
    line = lineOf(ast::NodePos(x));
    bool useFF = true;
    int prevSize = size;
    constexpr int kInf = 1000000;
    size = nodeSize(x, kInf);
    auto* pair = ast::As<ast::KeyValueExpr>(x);
    if (size <= kInf && prev.valid() && next.valid()) {
      if (pair != nullptr) size = nodeSize(pair->key, kInf);
    } else {
      size = 0;
    }
    if (prevSize > 0 && size > 0) {
      constexpr int kSmall = 40;
      if (count == 0 || (prevSize <= kSmall && size <= kSmall)) {
        useFF = false;
      } else {
        constexpr double r = 2.5;
        double geomean = std::exp(lnsum / count);
        double ratio = size / geomean;
        useFF = r * ratio <= 1 || r <= ratio;
      }
    }
    bool needsLinebreak = 0 < prevLine && prevLine < line;
    if (i > 0) {
      // The comma takes the next entry's position when on its line, so
      // comments place right.
      if (!needsLinebreak) setPos(ast::NodePos(x));
      tok(Token::Comma);
      bool needsBlank = true;
      if (needsLinebreak) {
        // Newlines keep comments aligned; a formfeed starts a new section
        // when sizes differ or entries shared a line.
        int nbreaks = linebreak(line, 0, w, useFF || prevBreak + 1 < static_cast<int>(i));
        if (nbreaks > 0) {
          w = kIgnore;
          prevBreak = static_cast<int>(i);
          needsBlank = false;
        }
        if (nbreaks > 1) {
          lnsum = 0;
          count = 0;
        }
      }
      if (needsBlank) ws(kBlank);
    }
    if (list.size() > 1 && pair != nullptr && size > 0 && needsLinebreak) {
      // A key: value entry on a line of its own: the key gets a column.
      expr(pair->key);
      setPos(pair->colon);
      tok(Token::Colon);
      ws(kVtab);
      expr(pair->value);
    } else {
      expr0(x, depth);
    }
    if (size > 0) {
      lnsum += logOfSize(size);
      ++count;
    }
    prevLine = line;  // the line the entry starts on
  }
  if ((mode & kCommaTerm) != 0 && next.valid() && pos_.line < next.line) {
    // A trailing comma when the closing token is on a later line.
    tok(Token::Comma);
    if (incomplete) {
      ws(kNewline);
      str("// " + std::string(kFiltered));
    }
    if (w == kIgnore && (mode & kNoIndent) == 0) ws(kUnindent);
    ws(kFormfeed);
    return;
  }
  if (incomplete) {
    tok(Token::Comma);
    ws(kNewline);
    str("// " + std::string(kFiltered));
    ws(kNewline);
  }
  if (w == kIgnore && (mode & kNoIndent) == 0) ws(kUnindent);
}

void Printer::identList(std::span<ast::Ident* const> list, bool indent) {
  // Ident derives from Expr: the span reinterprets safely as pointers to Expr.
  std::span<ast::Expr* const> xs(reinterpret_cast<ast::Expr* const*>(list.data()), list.size());
  exprList(token::NoPos, xs, 1, indent ? 0 : kNoIndent, token::NoPos, false);
}

void Printer::parameters(const ast::FieldList* fields, ParamMode mode) {
  Token open = Token::LParen, close = Token::RParen;
  if (mode != ParamMode::Func) {
    open = Token::LBrack;
    close = Token::RBrack;
  }
  setPos(fields->opening);
  tok(open);
  if (!fields->list.empty()) {
    int prevLine = lineOf(fields->opening);
    Ws w = kIndent;
    for (size_t i = 0; i < fields->list.size(); ++i) {
      const ast::Field* par = fields->list[i];
      int parLineBeg = lineOf(ast::NodePos(par));
      int parLineEnd = lineOf(ast::NodeEnd(par->type));
      bool needsLinebreak = 0 < prevLine && prevLine < parLineBeg;
      if (i > 0) {
        if (!needsLinebreak) setPos(ast::NodePos(par));
        tok(Token::Comma);
      }
      if (needsLinebreak && linebreak(parLineBeg, 0, w, true) > 0) {
        w = kIgnore;
      } else if (i > 0) {
        ws(kBlank);
      }
      if (!par->names.empty()) {
        identList(par->names, w == kIndent);
        ws(kBlank);
      }
      expr(stripParensAlways(par->type));
      prevLine = parLineEnd;
    }
    int closing = lineOf(fields->closing);
    if (0 < prevLine && prevLine < closing) {
      tok(Token::Comma);
      linebreak(closing, 0, kIgnore, true);
    } else if (mode == ParamMode::TypeParams && ast::NumFields(fields) == 1) {
      // [P *C] would read as an array length: a comma keeps it a type
      // parameter list.
      if (auto* t = ast::As<ast::StarExpr>(fields->list[0]->type);
          t != nullptr && !isTypeLit(t->x)) {
        tok(Token::Comma);
      }
    }
    if (w == kIgnore) ws(kUnindent);
  }
  setPos(fields->closing);
  tok(close);
}

void Printer::signature(const ast::FuncType* sig) {
  if (sig->typeParams != nullptr) parameters(sig->typeParams, ParamMode::FuncTypeParams);
  if (sig->params != nullptr) {
    parameters(sig->params, ParamMode::Func);
  } else {
    tok(Token::LParen);
    tok(Token::RParen);
  }
  const ast::FieldList* res = sig->results;
  int n = ast::NumFields(res);
  if (n > 0) {
    ws(kBlank);
    if (n == 1 && res->list[0]->names.empty()) {
      expr(stripParensAlways(res->list[0]->type));
      return;
    }
    parameters(res, ParamMode::Func);
  }
}

void Printer::expr1(const ast::Expr* x0, int prec1, int depth) {
  if (x0 == nullptr) {
    fail("missing expression");
    return;
  }
  if (overflow_ || !enter()) return;
  // Expressions that start with an operand get their position when the
  // operand prints; finding it here would walk down every chain again.
  switch (x0->kind) {
    case ast::Kind::BinaryExpr:
      if (prec(ast::Cast<ast::BinaryExpr>(x0)->op) < prec1) setPos(ast::NodePos(x0));
      break;
    case ast::Kind::SelectorExpr:
    case ast::Kind::IndexExpr:
    case ast::Kind::IndexListExpr:
    case ast::Kind::SliceExpr:
    case ast::Kind::TypeAssertExpr:
    case ast::Kind::KeyValueExpr:
      break;
    case ast::Kind::CallExpr:
      if (ast::Is<ast::FuncType>(ast::Cast<ast::CallExpr>(x0)->fun)) setPos(ast::NodePos(x0));
      break;
    case ast::Kind::CompositeLit:
      if (ast::Cast<ast::CompositeLit>(x0)->type == nullptr) setPos(ast::NodePos(x0));
      break;
    default:
      setPos(ast::NodePos(x0));
      break;
  }
  switch (x0->kind) {
    case ast::Kind::BadExpr:
      str("BadExpr");
      break;
    case ast::Kind::Ident:
      ident(ast::Cast<ast::Ident>(x0)->name);
      break;
    case ast::Kind::BinaryExpr: {
      auto* x = ast::Cast<ast::BinaryExpr>(x0);
      if (depth < 1) depth = 1;
      binaryExpr(x, prec1, cutoffOf(x, depth, binaryWalks_, shared_), depth);
      break;
    }
    case ast::Kind::KeyValueExpr: {
      auto* x = ast::Cast<ast::KeyValueExpr>(x0);
      expr(x->key);
      setPos(x->colon);
      tok(Token::Colon);
      ws(kBlank);
      expr(x->value);
      break;
    }
    case ast::Kind::StarExpr: {
      auto* x = ast::Cast<ast::StarExpr>(x0);
      if (token::UnaryPrec < prec1) {
        tok(Token::LParen);
        tok(Token::Mul);
        expr(x->x);
        tok(Token::RParen);
      } else {
        tok(Token::Mul);
        expr(x->x);
      }
      break;
    }
    case ast::Kind::UnaryExpr: {
      auto* x = ast::Cast<ast::UnaryExpr>(x0);
      if (token::UnaryPrec < prec1) {
        tok(Token::LParen);
        expr(x);
        tok(Token::RParen);
      } else {
        tok(x->op);
        expr1(x->x, token::UnaryPrec, depth);
      }
      break;
    }
    case ast::Kind::BasicLit:
      exprBasicLit(x0, depth);
      break;
    case ast::Kind::FuncLit:
      exprFuncLit(x0, depth);
      break;
    case ast::Kind::ParenExpr: {
      auto* x = ast::Cast<ast::ParenExpr>(x0);
      if (ast::Is<ast::ParenExpr>(x->x)) {
        // No parentheses around an already parenthesized expression.
        expr0(x->x, depth);
      } else {
        tok(Token::LParen);
        expr0(x->x, reduceDepth(depth));
        setPos(x->rparen);
        tok(Token::RParen);
      }
      break;
    }
    case ast::Kind::SelectorExpr:
      selectorExpr(ast::Cast<ast::SelectorExpr>(x0), depth, false);
      break;
    case ast::Kind::TypeAssertExpr: {
      auto* x = ast::Cast<ast::TypeAssertExpr>(x0);
      expr1(x->x, token::HighestPrec, depth);
      tok(Token::Period);
      setPos(x->lparen);
      tok(Token::LParen);
      if (x->type != nullptr) {
        expr(x->type);
      } else {
        tok(Token::Type);
      }
      setPos(x->rparen);
      tok(Token::RParen);
      break;
    }
    case ast::Kind::IndexExpr: {
      auto* x = ast::Cast<ast::IndexExpr>(x0);
      expr1(x->x, token::HighestPrec, 1);
      setPos(x->lbrack);
      tok(Token::LBrack);
      expr0(x->index, depth + 1);
      setPos(x->rbrack);
      tok(Token::RBrack);
      break;
    }
    case ast::Kind::IndexListExpr: {
      auto* x = ast::Cast<ast::IndexListExpr>(x0);
      expr1(x->x, token::HighestPrec, 1);
      setPos(x->lbrack);
      tok(Token::LBrack);
      exprList(x->lbrack, x->indices, depth + 1, kCommaTerm, x->rbrack, false);
      setPos(x->rbrack);
      tok(Token::RBrack);
      break;
    }
    case ast::Kind::SliceExpr:
      exprSliceExpr(x0, depth);
      break;
    case ast::Kind::CallExpr: {
      auto* x = ast::Cast<ast::CallExpr>(x0);
      if (x->args.size() > 1) ++depth;
      bool wasIndented;
      if (ast::Is<ast::FuncType>(x->fun)) {
        // A conversion to a function type needs the type parenthesized.
        tok(Token::LParen);
        wasIndented = possibleSelectorExpr(x->fun, token::HighestPrec, depth);
        tok(Token::RParen);
      } else {
        wasIndented = possibleSelectorExpr(x->fun, token::HighestPrec, depth);
      }
      setPos(x->lparen);
      tok(Token::LParen);
      if (token::IsValid(x->ellipsis)) {
        exprList(x->lparen, x->args, depth, 0, x->ellipsis, false);
        setPos(x->ellipsis);
        tok(Token::Ellipsis);
        if (token::IsValid(x->rparen) && lineOf(x->ellipsis) < lineOf(x->rparen)) {
          tok(Token::Comma);
          ws(kFormfeed);
        }
      } else {
        exprList(x->lparen, x->args, depth, kCommaTerm, x->rparen, false);
      }
      setPos(x->rparen);
      tok(Token::RParen);
      if (wasIndented) ws(kUnindent);
      break;
    }
    case ast::Kind::CompositeLit:
      exprCompositeLit(x0, depth);
      break;
    case ast::Kind::Ellipsis: {
      auto* x = ast::Cast<ast::Ellipsis>(x0);
      tok(Token::Ellipsis);
      if (x->elt != nullptr) expr(x->elt);
      break;
    }
    case ast::Kind::ArrayType: {
      auto* x = ast::Cast<ast::ArrayType>(x0);
      tok(Token::LBrack);
      if (x->len != nullptr) expr(x->len);
      tok(Token::RBrack);
      expr(x->elt);
      break;
    }
    case ast::Kind::StructType: {
      auto* x = ast::Cast<ast::StructType>(x0);
      tok(Token::Struct);
      fieldList(x->fields, true, x->incomplete);
      break;
    }
    case ast::Kind::FuncType: {
      tok(Token::Func);
      signature(ast::Cast<ast::FuncType>(x0));
      break;
    }
    case ast::Kind::InterfaceType: {
      auto* x = ast::Cast<ast::InterfaceType>(x0);
      tok(Token::Interface);
      fieldList(x->methods, false, x->incomplete);
      break;
    }
    case ast::Kind::MapType: {
      auto* x = ast::Cast<ast::MapType>(x0);
      tok(Token::Map);
      tok(Token::LBrack);
      expr(x->key);
      tok(Token::RBrack);
      expr(x->value);
      break;
    }
    case ast::Kind::ChanType: {
      auto* x = ast::Cast<ast::ChanType>(x0);
      switch (x->dir) {
        case ast::ChanRecv:
          tok(Token::Arrow);
          tok(Token::Chan);
          break;
        case ast::ChanSend:
          tok(Token::Chan);
          setPos(x->arrow);
          tok(Token::Arrow);
          break;
        default:
          tok(Token::Chan);
          break;
      }
      ws(kBlank);
      expr(x->value);
      break;
    }
    default:
      unexpected(x0);
      break;
  }
  leave();
}

bool Printer::leafText(const ast::Node* n, std::string& scratch, std::string_view* text) const {
  if (auto* id = ast::As<ast::Ident>(n)) {
    *text = id->name;
    return true;
  }
  if (auto* x = ast::As<ast::BasicLit>(n)) {
    *text = shared_.normalizeNumbers ? normalizedNumber(x, scratch) : x->value;
    return true;
  }
  return false;
}

void Printer::exprBasicLit(const ast::Expr* x0, int depth) {
  auto* x = ast::Cast<ast::BasicLit>(x0);
  std::string scratch;
  lastTok_ = x->tok;
  lit(shared_.normalizeNumbers ? normalizedNumber(x, scratch) : x->value);
}

void Printer::exprFuncLit(const ast::Expr* x0, int depth) {
  auto* x = ast::Cast<ast::FuncLit>(x0);
  if (x->type == nullptr) {
    fail("missing function type");
    return;
  }
  setPos(ast::NodePos(x->type));
  tok(Token::Func);
  int startCol = outColumn_ - 4;
  signature(x->type);
  funcBody(distanceFrom(ast::NodePos(x->type), startCol), kBlank, x->body);
}

void Printer::exprSliceExpr(const ast::Expr* x0, int depth) {
  auto* x = ast::Cast<ast::SliceExpr>(x0);
  expr1(x->x, token::HighestPrec, 1);
  setPos(x->lbrack);
  tok(Token::LBrack);
  const ast::Expr* idx[3] = {x->low, x->high, x->max};
  int n = x->max != nullptr ? 3 : 2;
  bool needsBlanks = false;
  if (depth <= 1) {
    int count = 0;
    bool hasBinaries = false;
    for (int i = 0; i < n; ++i) {
      if (idx[i] != nullptr) {
        ++count;
        if (isBinary(idx[i])) hasBinaries = true;
      }
    }
    needsBlanks = count > 1 && hasBinaries;
  }
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      if (idx[i - 1] != nullptr && needsBlanks) ws(kBlank);
      tok(Token::Colon);
      if (idx[i] != nullptr && needsBlanks) ws(kBlank);
    }
    if (idx[i] != nullptr) expr0(idx[i], depth + 1);
  }
  setPos(x->rbrack);
  tok(Token::RBrack);
}

void Printer::exprCompositeLit(const ast::Expr* x0, int depth) {
  auto* x = ast::Cast<ast::CompositeLit>(x0);
  if (x->type != nullptr) expr1(x->type, token::HighestPrec, depth);
  ++level_;
  setPos(x->lbrace);
  tok(Token::LBrace);
  exprList(x->lbrace, x->elts, 1, kCommaTerm, x->rbrace, x->incomplete);
  // No line break after a /*-style comment before the closing brace
  // (it could drop a needed comma), and no blank unless the literal is
  // empty.
  unsigned m = kNoExtraLinebreak;
  if (!x->elts.empty()) m |= kNoExtraBlank;
  // The indent lets a lone comment before the brace indent right.
  ws(kIndent);
  ws(kUnindent);
  toggleMode(m);
  setPos(x->rbrace);
  tok(Token::RBrace);
  toggleMode(m);
  --level_;
}

void Printer::unexpected(const ast::Node* n) {
  fail("unexpected node " + std::string(ast::KindName(n->kind)));
}

}  // namespace go::printer::internal
