// Printing of declarations, field lists, function bodies and whole files,
// and the size measurements that decide one-line layouts.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/quote.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/printer/printer_internal.h"

namespace go::printer::internal {

using token::Token;

namespace {

int utf8Count(std::string_view s) {
  int n = 0;
  for (char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

int identListSize(std::span<ast::Ident* const> list, int maxSize) {
  int size = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) size += 2;
    size += utf8Count(list[i]->name);
    if (size >= maxSize) break;
  }
  return size;
}

ast::CommentGroup* docOf(const ast::Node* n) {
  switch (n->kind) {
    case ast::Kind::Field:
      return ast::Cast<ast::Field>(n)->doc;
    case ast::Kind::ImportSpec:
      return ast::Cast<ast::ImportSpec>(n)->doc;
    case ast::Kind::ValueSpec:
      return ast::Cast<ast::ValueSpec>(n)->doc;
    case ast::Kind::TypeSpec:
      return ast::Cast<ast::TypeSpec>(n)->doc;
    case ast::Kind::GenDecl:
      return ast::Cast<ast::GenDecl>(n)->doc;
    case ast::Kind::FuncDecl:
      return ast::Cast<ast::FuncDecl>(n)->doc;
    case ast::Kind::File:
      return ast::Cast<ast::File>(n)->doc;
    default:
      return nullptr;
  }
}

ast::CommentGroup* lastCommentOf(const ast::Node* n) {
  switch (n->kind) {
    case ast::Kind::Field:
      return ast::Cast<ast::Field>(n)->comment;
    case ast::Kind::ImportSpec:
      return ast::Cast<ast::ImportSpec>(n)->comment;
    case ast::Kind::ValueSpec:
      return ast::Cast<ast::ValueSpec>(n)->comment;
    case ast::Kind::TypeSpec:
      return ast::Cast<ast::TypeSpec>(n)->comment;
    case ast::Kind::GenDecl: {
      auto* d = ast::Cast<ast::GenDecl>(n);
      return d->specs.empty() ? nullptr : lastCommentOf(d->specs.back());
    }
    case ast::Kind::File: {
      auto* f = ast::Cast<ast::File>(n);
      return f->comments.empty() ? nullptr : f->comments.back();
    }
    default:
      return nullptr;
  }
}

Token declToken(const ast::Decl* d) {
  if (auto* g = ast::As<ast::GenDecl>(d)) return g->tok;
  if (ast::Is<ast::FuncDecl>(d)) return Token::Func;
  return Token::Illegal;
}

// For each spec of a const or var group: whether it keeps a type column. A
// run of specs with values keeps one when any spec of the run has a type.
std::vector<bool> keepTypeColumn(std::span<ast::Spec* const> specs) {
  std::vector<bool> m(specs.size(), false);
  int i0 = -1;
  bool keepType = false;
  auto populate = [&](int i, int j) {
    if (keepType) {
      for (; i < j; ++i) m[static_cast<size_t>(i)] = true;
    }
  };
  for (size_t i = 0; i < specs.size(); ++i) {
    auto* t = ast::As<ast::ValueSpec>(specs[i]);
    if (t == nullptr) continue;
    if (!t->values.empty()) {
      if (i0 < 0) {
        i0 = static_cast<int>(i);
        keepType = false;
      }
    } else if (i0 >= 0) {
      populate(i0, static_cast<int>(i));
      i0 = -1;
    }
    if (t->type != nullptr) keepType = true;
  }
  if (i0 >= 0) populate(i0, static_cast<int>(specs.size()));
  return m;
}

// The import path as gofmt prints it: a valid path (graphic characters, no
// spaces, none of !"#$%&'()*,:;<=>?[\]^{|}` or U+FFFD) in its double-quoted
// form; anything else as written.
std::string_view importPathText(const ast::BasicLit* lit, std::string& scratch) {
  std::string_view v = lit->value;
  if (lit->tok != Token::String) return v;
  auto s = base::Unquote(v);
  if (!s.ok() || s->empty()) return v;
  static constexpr std::string_view kIllegal = "!\"#$%&'()*,:;<=>?[\\]^{|}`";
  std::string_view rest = *s;
  while (!rest.empty()) {
    base::utf8::Decoded d = base::utf8::DecodeRune(rest);
    char32_t r = d.rune;
    if (!base::unicode::IsGraphic(r) || base::unicode::IsSpace(r) || r == 0xFFFD ||
        (r < 0x80 && kIllegal.find(static_cast<char>(r)) != std::string_view::npos)) {
      return v;
    }
    rest.remove_prefix(static_cast<size_t>(d.size));
  }
  scratch = base::Quote(*s);
  return scratch;
}

// The size of measured text as the finishing pass would leave it: no
// escapes, no trailing blanks; -1 when it holds a line break (which has
// nearly always stopped the measurement already).
int printedSize(std::string_view text) {
  if (text.find('\n') != std::string_view::npos || text.find('\f') != std::string_view::npos)
    return -1;
  int len = static_cast<int>(text.size()) -
            static_cast<int>(std::count(text.begin(), text.end(), '\xff'));
  for (size_t i = text.size(); i > 0; --i) {
    char c = text[i - 1];
    if (c == ' ' || c == '\t' || c == '\v') {
      --len;
    } else if (c != '\xff') {
      break;
    }
  }
  return len;
}
}  // namespace

int Printer::nodeSize(const ast::Node* n, int maxSize) {
  // Sizes are remembered per node: nested literals would otherwise be
  // measured over and over.
  int size = maxSize + 1;
  std::string scratch;
  std::string_view leaf;
  // Most measured nodes are names and literals, alone in a list entry or as
  // a key: their size is that of their text, cheaper to find again than to
  // look up. (A node is always measured against the same limit, so this
  // gives what the cache would. Shallow only, where the measuring print
  // could not fail on nesting.)
  if (depth_ + 2 < kStackCheckedDepth && leafText(n, scratch, &leaf)) {
    int len = static_cast<int>(leaf.size()) <= maxSize ? printedSize(leaf) : -1;
    return len >= 0 && len <= maxSize ? len : size;
  }
  bool fresh;
  int cached = sizes_.FindOrInsert(n, maxSize + 1, &fresh);
  if (!fresh) return cached;
  if (!sub_) sub_ = std::make_unique<Printer>(fset_, shared_, true);
  Printer& p = *sub_;
  // Reset the measuring printer for this node.
  p.status_ = base::Status();
  p.out_.clear();
  p.pos_ = {};
  p.last_ = {};
  p.outLine_ = 1;
  p.outColumn_ = 1;
  p.indent_ = 0;
  p.level_ = 0;
  p.mode_ = 0;
  p.impliedSemi_ = false;
  p.lastTok_ = Token::Illegal;
  p.prevOpen_ = Token::Illegal;
  p.wsbuf_.clear();
  p.linePtr_ = nullptr;
  p.comments_.clear();
  p.cindex_ = 0;
  p.comment_ = nullptr;
  p.commentOffset_ = kInfinity;
  p.commentNewline_ = false;
  p.depth_ = depth_;
  p.sizeLimit_ = maxSize;
  p.overflow_ = false;
  p.escapes_ = 0;
  p.PrintNode(n, {}, false);
  if (!p.overflow_) p.Finish();
  if (p.overflow_) return size;
  if (!p.status_.ok()) {
    if (p.status_.message().find("nesting too deep") != std::string::npos) status_ = p.status_;
    return size;
  }
  int len = printedSize(p.out_.view());
  if (len >= 0 && len <= maxSize) {
    size = len;
    sizes_.FindOrInsert(n, size, &fresh) = size;
  }
  return size;
}

bool Printer::isOneLineFieldList(std::span<ast::Field* const> list) {
  if (list.size() != 1) return false;
  const ast::Field* f = list[0];
  if (f->tag != nullptr || f->comment != nullptr) return false;
  constexpr int kMax = 30;
  int namesSize = identListSize(f->names, kMax);
  if (namesSize > 0) namesSize = 1;  // the blank between names and type
  int typeSize = nodeSize(f->type, kMax);
  return namesSize + typeSize <= kMax;
}

void Printer::fieldList(const ast::FieldList* fields, bool isStruct, bool incomplete) {
  if (fields == nullptr) {
    fail("missing field list");
    return;
  }
  token::Pos lbrace = fields->opening, rbrace = fields->closing;
  std::span<ast::Field* const> list = fields->list;
  bool hasComments = incomplete || commentBefore(placeOf(rbrace));
  bool srcIsOneLine =
      token::IsValid(lbrace) && token::IsValid(rbrace) && lineOf(lbrace) == lineOf(rbrace);
  if (!hasComments && srcIsOneLine) {
    if (list.empty()) {
      setPos(lbrace);
      tok(Token::LBrace);
      setPos(rbrace);
      tok(Token::RBrace);
      return;
    }
    if (isOneLineFieldList(list)) {
      setPos(lbrace);
      tok(Token::LBrace);
      ws(kBlank);
      const ast::Field* f = list[0];
      if (isStruct) {
        for (size_t i = 0; i < f->names.size(); ++i) {
          if (i > 0) {
            tok(Token::Comma);
            ws(kBlank);
          }
          expr(f->names[i]);
        }
        if (!f->names.empty()) ws(kBlank);
        expr(f->type);
      } else if (!f->names.empty()) {
        expr(f->names[0]);
        if (auto* ft = ast::As<ast::FuncType>(f->type)) signature(ft);
      } else {
        expr(f->type);
      }
      ws(kBlank);
      setPos(rbrace);
      tok(Token::RBrace);
      return;
    }
  }
  ws(kBlank);
  setPos(lbrace);
  tok(Token::LBrace);
  ws(kIndent);
  if (hasComments || !list.empty()) ws(kFormfeed);
  if (isStruct) {
    Ws sep = list.size() == 1 ? kBlank : kVtab;
    int line = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const ast::Field* f = list[i];
      if (i > 0) linebreak(lineOf(ast::NodePos(f)), 1, kIgnore, linesFrom(line) > 0);
      int extraTabs = 0;
      setComment(f->doc);
      recordLine(&line);
      if (!f->names.empty()) {
        identList(f->names, false);
        ws(sep);
        expr(f->type);
        extraTabs = 1;
      } else {
        expr(f->type);
        extraTabs = 2;
      }
      if (f->tag != nullptr) {
        if (!f->names.empty() && sep == kVtab) ws(sep);
        ws(sep);
        expr(f->tag);
        extraTabs = 0;
      }
      if (f->comment != nullptr) {
        for (; extraTabs > 0; --extraTabs) ws(sep);
        setComment(f->comment);
      }
    }
    if (linePtr_ == &line) linePtr_ = nullptr;
  } else {
    int line = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const ast::Field* f = list[i];
      if (i > 0) linebreak(lineOf(ast::NodePos(f)), 1, kIgnore, linesFrom(line) > 0);
      setComment(f->doc);
      recordLine(&line);
      if (!f->names.empty()) {
        expr(f->names[0]);
        if (auto* ft = ast::As<ast::FuncType>(f->type)) signature(ft);
      } else {
        expr(f->type);
      }
      setComment(f->comment);
    }
    if (linePtr_ == &line) linePtr_ = nullptr;
  }
  ws(kUnindent);
  ws(kFormfeed);
  setPos(rbrace);
  tok(Token::RBrace);
}

int Printer::distanceFrom(token::Pos start, int startOutCol) {
  if (token::IsValid(start) && pos_.valid() && lineOf(start) == pos_.line)
    return outColumn_ - startOutCol;
  return kInfinity;
}

int Printer::bodySize(const ast::BlockStmt* b, int maxSize) {
  token::Pos pos1 = b->lbrace, pos2 = b->rbrace;
  if (token::IsValid(pos1) && token::IsValid(pos2) && lineOf(pos1) != lineOf(pos2))
    return maxSize + 1;
  if (b->list.size() > 5) return maxSize + 1;
  int size = commentSizeBefore(placeOf(pos2));
  for (size_t i = 0; i < b->list.size(); ++i) {
    if (size > maxSize) break;
    if (i > 0) size += 2;  // "; "
    size += nodeSize(b->list[i], maxSize);
  }
  return size;
}

void Printer::funcBody(int headerSize, Ws sep, const ast::BlockStmt* b) {
  if (b == nullptr) return;
  int savedLevel = level_;
  level_ = 0;
  constexpr int kMax = 100;
  if (headerSize + bodySize(b, kMax) <= kMax) {
    ws(sep);
    setPos(b->lbrace);
    tok(Token::LBrace);
    if (!b->list.empty()) {
      ws(kBlank);
      for (size_t i = 0; i < b->list.size(); ++i) {
        if (i > 0) {
          tok(Token::Semicolon);
          ws(kBlank);
        }
        stmt(b->list[i], i == b->list.size() - 1);
      }
      ws(kBlank);
    }
    toggleMode(kNoExtraLinebreak);
    setPos(b->rbrace);
    tok(Token::RBrace);
    toggleMode(kNoExtraLinebreak);
    level_ = savedLevel;
    return;
  }
  if (sep != kIgnore) ws(kBlank);
  block(b, 1);
  level_ = savedLevel;
}

void Printer::valueSpec(const ast::ValueSpec* s, bool keepType) {
  setComment(s->doc);
  identList(s->names, false);
  int extraTabs = 3;
  if (s->type != nullptr || keepType) {
    ws(kVtab);
    --extraTabs;
  }
  if (s->type != nullptr) expr(s->type);
  if (!s->values.empty()) {
    ws(kVtab);
    tok(Token::Assign);
    ws(kBlank);
    exprList(token::NoPos, s->values, 1, 0, token::NoPos, false);
    --extraTabs;
  }
  if (s->comment != nullptr) {
    for (; extraTabs > 0; --extraTabs) ws(kVtab);
    setComment(s->comment);
  }
}

void Printer::spec(const ast::Spec* s0, int n, bool doIndent) {
  if (s0 == nullptr) {
    fail("missing spec");
    return;
  }
  switch (s0->kind) {
    case ast::Kind::ImportSpec: {
      auto* s = ast::Cast<ast::ImportSpec>(s0);
      setComment(s->doc);
      if (s->name != nullptr) {
        expr(s->name);
        ws(kBlank);
      }
      if (s->path != nullptr) {
        std::string scratch;
        setPos(s->path->valuePos);
        lastTok_ = s->path->tok;
        lit(importPathText(s->path, scratch));
      }
      setComment(s->comment);
      setPos(s->endPos);
      break;
    }
    case ast::Kind::ValueSpec: {
      auto* s = ast::Cast<ast::ValueSpec>(s0);
      setComment(s->doc);
      identList(s->names, doIndent);
      if (s->type != nullptr) {
        ws(kBlank);
        expr(s->type);
      }
      if (!s->values.empty()) {
        ws(kBlank);
        tok(Token::Assign);
        ws(kBlank);
        exprList(token::NoPos, s->values, 1, 0, token::NoPos, false);
      }
      setComment(s->comment);
      break;
    }
    case ast::Kind::TypeSpec: {
      auto* s = ast::Cast<ast::TypeSpec>(s0);
      setComment(s->doc);
      expr(s->name);
      if (s->typeParams != nullptr) parameters(s->typeParams, ParamMode::TypeParams);
      ws(n == 1 ? kBlank : kVtab);
      if (token::IsValid(s->assign)) {
        tok(Token::Assign);
        ws(kBlank);
      }
      expr(s->type);
      setComment(s->comment);
      break;
    }
    default:
      fail("unexpected spec");
      break;
  }
}

void Printer::genDecl(const ast::GenDecl* d) {
  setComment(d->doc);
  setPos(d->tokPos);
  tok(d->tok);
  ws(kBlank);
  if (token::IsValid(d->lparen) || d->specs.size() > 1) {
    setPos(d->lparen);
    tok(Token::LParen);
    size_t n = d->specs.size();
    if (n > 0) {
      ws(kIndent);
      ws(kFormfeed);
      int line = 0;
      if (n > 1 && (d->tok == Token::Const || d->tok == Token::Var)) {
        std::vector<bool> keepType = keepTypeColumn(d->specs);
        for (size_t i = 0; i < n; ++i) {
          const ast::Spec* s = d->specs[i];
          if (i > 0) linebreak(lineOf(ast::NodePos(s)), 1, kIgnore, linesFrom(line) > 0);
          recordLine(&line);
          if (auto* vs = ast::As<ast::ValueSpec>(s)) {
            valueSpec(vs, keepType[i]);
          } else {
            spec(s, static_cast<int>(n), false);
          }
        }
      } else {
        for (size_t i = 0; i < n; ++i) {
          const ast::Spec* s = d->specs[i];
          if (i > 0) linebreak(lineOf(ast::NodePos(s)), 1, kIgnore, linesFrom(line) > 0);
          recordLine(&line);
          spec(s, static_cast<int>(n), false);
        }
      }
      if (linePtr_ == &line) linePtr_ = nullptr;
      ws(kUnindent);
      ws(kFormfeed);
    }
    setPos(d->rparen);
    tok(Token::RParen);
  } else if (!d->specs.empty()) {
    spec(d->specs[0], 1, true);
  }
}

void Printer::funcDecl(const ast::FuncDecl* d) {
  setComment(d->doc);
  setPos(ast::NodePos(d));
  tok(Token::Func);
  ws(kBlank);
  // The header's width counts from "func", once the white space before it
  // is out.
  int startCol = outColumn_ - 5;
  if (d->recv != nullptr) {
    parameters(d->recv, ParamMode::Func);
    ws(kBlank);
  }
  expr(d->name);
  if (d->type != nullptr) signature(d->type);
  funcBody(distanceFrom(ast::NodePos(d), startCol), kVtab, d->body);
}

void Printer::decl(const ast::Decl* d) {
  if (d == nullptr) {
    fail("missing declaration");
    return;
  }
  if (overflow_ || !enter()) return;
  switch (d->kind) {
    case ast::Kind::BadDecl:
      setPos(ast::NodePos(d));
      str("BadDecl");
      break;
    case ast::Kind::GenDecl:
      genDecl(ast::Cast<ast::GenDecl>(d));
      break;
    case ast::Kind::FuncDecl:
      funcDecl(ast::Cast<ast::FuncDecl>(d));
      break;
    default:
      fail("unexpected declaration");
      break;
  }
  leave();
}

void Printer::declList(std::span<ast::Decl* const> list) {
  Token t = Token::Illegal;
  for (const ast::Decl* d : list) {
    if (d == nullptr) {
      fail("missing declaration");
      return;
    }
    Token prev = t;
    t = declToken(d);
    // A blank line between declarations of different kinds and before a
    // documented one; a function spanning lines starts a section.
    if (!out_.empty()) {
      int min = (prev != t || docOf(d) != nullptr) ? 2 : 1;
      bool multiLine = false;
      if (t == Token::Func) {
        token::Pos from = ast::NodePos(d), to = ast::NodeEnd(d);
        multiLine =
            !token::IsValid(from) || !token::IsValid(to) || lineOf(to) - lineOf(from) + 1 > 1;
      }
      linebreak(lineOf(ast::NodePos(d)), min, kIgnore, multiLine);
    }
    decl(d);
  }
}

void Printer::file(const ast::File* f) {
  setComment(f->doc);
  setPos(f->packagePos);
  tok(Token::Package);
  ws(kBlank);
  expr(f->name);
  declList(f->decls);
  ws(kNewline);
}

void Printer::PrintNode(const ast::Node* node, std::span<ast::CommentGroup* const> comments,
                        bool haveComments) {
  comments_.clear();
  if (haveComments) {
    // Only the comments within the node (from its doc comment on) print.
    token::Pos beg = ast::NodePos(node), end = ast::NodeEnd(node);
    if (node == nullptr) {
      fail("nil node");
      return;
    }
    if (ast::CommentGroup* doc = docOf(node); doc != nullptr && !doc->list.empty())
      beg = doc->list[0]->slash;
    if (ast::CommentGroup* com = lastCommentOf(node)) {
      token::Pos e = ast::NodeEnd(com);
      if (e > end) end = e;
    }
    size_t i = 0;
    while (i < comments.size() && ast::NodeEnd(comments[i]) < beg) ++i;
    size_t j = i;
    while (j < comments.size() && ast::NodePos(comments[j]) < end) ++j;
    comments_.assign(comments.begin() + static_cast<long>(i),
                     comments.begin() + static_cast<long>(j));
  } else if (auto* f = ast::As<ast::File>(node)) {
    comments_.assign(f->comments.begin(), f->comments.end());
  }
  useNodeComments_ = comments_.empty();
  cindex_ = 0;
  nextComment();
  if (node == nullptr) {
    fail("nil node");
    return;
  }
  if (ast::IsExprKind(node->kind)) {
    expr(static_cast<const ast::Expr*>(node));
  } else if (ast::IsStmtKind(node->kind)) {
    // A label unindents: start one level in.
    if (ast::Is<ast::LabeledStmt>(node)) indent_ = 1;
    stmt(static_cast<const ast::Stmt*>(node), false);
  } else if (ast::IsDeclKind(node->kind)) {
    decl(static_cast<const ast::Decl*>(node));
  } else if (ast::IsSpecKind(node->kind)) {
    spec(static_cast<const ast::Spec*>(node), 1, false);
  } else if (auto* f = ast::As<ast::File>(node)) {
    file(f);
  } else if (auto* fl = ast::As<ast::FieldList>(node)) {
    // Printed as the parameter list it most likely is.
    parameters(fl, ParamMode::Func);
  } else if (auto* fd = ast::As<ast::Field>(node)) {
    setComment(fd->doc);
    if (!fd->names.empty()) {
      identList(fd->names, false);
      ws(kBlank);
    }
    expr(fd->type);
    if (fd->tag != nullptr) {
      ws(kBlank);
      expr(fd->tag);
    }
    setComment(fd->comment);
  } else if (auto* cg = ast::As<ast::CommentGroup>(node)) {
    useNodeComments_ = true;
    setComment(const_cast<ast::CommentGroup*>(cg));
  } else {
    fail("unsupported node type " + std::string(ast::KindName(node->kind)));
  }
}

void Printer::Finish() {
  impliedSemi_ = false;  // the end acts like a newline
  Place end;
  end.offset = kInfinity;
  end.line = kInfinity;
  bool a = false, b = false;
  flush(end, Token::Eof, &a, &b);
}

}  // namespace go::printer::internal
