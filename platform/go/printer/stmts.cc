// Printing of statements and blocks.
#include "platform/go/ast/walk.h"
#include "platform/go/printer/printer_internal.h"

namespace go::printer::internal {

using token::Token;

namespace {

bool isTypeName(const ast::Expr* x) {
  if (ast::Is<ast::Ident>(x)) return true;
  if (auto* s = ast::As<ast::SelectorExpr>(x)) return isTypeName(s->x);
  return false;
}

// x without the parentheses a control clause does not need. They stay when
// x holds, outside inner parentheses, a composite literal whose type is a
// (qualified) type name: "if (T{}) == x {" must not lose them.
const ast::Expr* stripParens(const ast::Expr* x) {
  for (int guard = 0; guard < 100000; ++guard) {
    auto* px = ast::As<ast::ParenExpr>(x);
    if (px == nullptr) return x;
    bool strip = true;
    ast::Inspect(const_cast<ast::Expr*>(px->x), [&](ast::Node* n) {
      if (n == nullptr || !strip) return false;
      if (ast::Is<ast::ParenExpr>(n)) return false;
      if (auto* lit = ast::As<ast::CompositeLit>(n)) {
        if (isTypeName(lit->type)) strip = false;
        return false;
      }
      return true;
    });
    if (!strip) return x;
    x = px->x;
  }
  return x;
}

}  // namespace

void Printer::stmtList(std::span<ast::Stmt* const> list, int nindent, bool nextIsRBrace) {
  if (nindent > 0) ws(kIndent);
  int line = 0;
  size_t i = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    const ast::Stmt* s = list[k];
    if (ast::Is<ast::EmptyStmt>(s)) continue;
    // Case clauses (nindent 0) each start a section.
    if (!out_.empty()) {
      linebreak(lineOf(ast::NodePos(s)), 1, kIgnore, i == 0 || nindent == 0 || linesFrom(line) > 0);
    }
    recordLine(&line);
    // As gofmt does, the count of printed statements is compared with the
    // list's length, empty statements included: with any of them in the
    // list, a label at the end keeps its ';'.
    stmt(s, nextIsRBrace && i == list.size() - 1);
    // A label prints on a line of its own: count from the statement.
    for (const ast::Stmt* t = s; ast::Is<ast::LabeledStmt>(t);
         t = ast::Cast<ast::LabeledStmt>(t)->stmt)
      ++line;
    ++i;
  }
  if (linePtr_ == &line) linePtr_ = nullptr;  // nothing printed after the last record
  if (nindent > 0) ws(kUnindent);
}

void Printer::block(const ast::BlockStmt* b, int nindent) {
  if (b == nullptr) {
    fail("missing block");
    return;
  }
  setPos(b->lbrace);
  tok(Token::LBrace);
  stmtList(b->list, nindent, true);
  linebreak(lineOf(b->rbrace), 1, kIgnore, true);
  setPos(b->rbrace);
  tok(Token::RBrace);
}

void Printer::controlClause(bool isFor, const ast::Stmt* init, const ast::Expr* e,
                            const ast::Stmt* post) {
  ws(kBlank);
  bool needsBlank = false;
  if (init == nullptr && post == nullptr) {
    if (e != nullptr) {
      expr(stripParens(e));
      needsBlank = true;
    }
  } else {
    if (init != nullptr) stmt(init, false);
    tok(Token::Semicolon);
    ws(kBlank);
    if (e != nullptr) {
      expr(stripParens(e));
      needsBlank = true;
    }
    if (isFor) {
      tok(Token::Semicolon);
      ws(kBlank);
      needsBlank = false;
      if (post != nullptr) {
        stmt(post, false);
        needsBlank = true;
      }
    }
  }
  if (needsBlank) ws(kBlank);
}

bool Printer::indentList(std::span<ast::Expr* const> list) {
  // Indent when an entry starts on a later line than the previous one
  // ends, or when more than one entry spans lines.
  if (list.size() < 2) return false;
  int b = lineOf(ast::NodePos(list[0]));
  int e = lineOf(ast::NodeEnd(list.back()));
  if (!(0 < b && b < e)) return false;
  int n = 0;
  int line = b;
  for (auto* x : list) {
    int xb = lineOf(ast::NodePos(x));
    int xe = lineOf(ast::NodeEnd(x));
    if (line < xb) return true;
    if (xb < xe) ++n;
    line = xe;
  }
  return n > 1;
}

void Printer::stmt(const ast::Stmt* s0, bool nextIsRBrace) {
  if (s0 == nullptr) {
    fail("missing statement");
    return;
  }
  if (overflow_ || !enter()) return;
  setPos(ast::NodePos(s0));
  switch (s0->kind) {
    case ast::Kind::BadStmt:
      str("BadStmt");
      break;
    case ast::Kind::DeclStmt: {
      auto* s = ast::Cast<ast::DeclStmt>(s0);
      if (s->decl != nullptr) decl(s->decl);
      break;
    }
    case ast::Kind::EmptyStmt:
      break;
    case ast::Kind::LabeledStmt: {
      auto* s = ast::Cast<ast::LabeledStmt>(s0);
      // The unindent right after a line break moves before it (see
      // writeWhitespace) unless a comment comes between.
      ws(kUnindent);
      expr(s->label);
      setPos(s->colon);
      tok(Token::Colon);
      ws(kIndent);
      if (auto* e = ast::As<ast::EmptyStmt>(s->stmt)) {
        if (!nextIsRBrace) {
          ws(kNewline);
          setPos(e->semicolon);
          tok(Token::Semicolon);
          break;
        }
      } else {
        linebreak(lineOf(ast::NodePos(s->stmt)), 1, kIgnore, true);
      }
      stmt(s->stmt, nextIsRBrace);
      break;
    }
    case ast::Kind::ExprStmt:
      expr0(ast::Cast<ast::ExprStmt>(s0)->x, 1);
      break;
    case ast::Kind::SendStmt: {
      auto* s = ast::Cast<ast::SendStmt>(s0);
      expr0(s->chan, 1);
      ws(kBlank);
      setPos(s->arrow);
      tok(Token::Arrow);
      ws(kBlank);
      expr0(s->value, 1);
      break;
    }
    case ast::Kind::IncDecStmt: {
      auto* s = ast::Cast<ast::IncDecStmt>(s0);
      expr0(s->x, 2);
      setPos(s->tokPos);
      tok(s->tok);
      break;
    }
    case ast::Kind::AssignStmt: {
      auto* s = ast::Cast<ast::AssignStmt>(s0);
      int depth = 1;
      if (s->lhs.size() > 1 && s->rhs.size() > 1) ++depth;
      exprList(ast::NodePos(s), s->lhs, depth, 0, s->tokPos, false);
      ws(kBlank);
      setPos(s->tokPos);
      tok(s->tok);
      ws(kBlank);
      exprList(s->tokPos, s->rhs, depth, 0, token::NoPos, false);
      break;
    }
    case ast::Kind::GoStmt:
      tok(Token::Go);
      ws(kBlank);
      expr(ast::Cast<ast::GoStmt>(s0)->call);
      break;
    case ast::Kind::DeferStmt:
      tok(Token::Defer);
      ws(kBlank);
      expr(ast::Cast<ast::DeferStmt>(s0)->call);
      break;
    case ast::Kind::ReturnStmt: {
      auto* s = ast::Cast<ast::ReturnStmt>(s0);
      tok(Token::Return);
      if (!s->results.empty()) {
        ws(kBlank);
        if (indentList(s->results)) {
          ws(kIndent);
          // No position before the results: a line break never goes there.
          exprList(token::NoPos, s->results, 1, kNoIndent, token::NoPos, false);
          ws(kUnindent);
        } else {
          exprList(token::NoPos, s->results, 1, 0, token::NoPos, false);
        }
      }
      break;
    }
    case ast::Kind::BranchStmt: {
      auto* s = ast::Cast<ast::BranchStmt>(s0);
      tok(s->tok);
      if (s->label != nullptr) {
        ws(kBlank);
        expr(s->label);
      }
      break;
    }
    case ast::Kind::BlockStmt:
      block(ast::Cast<ast::BlockStmt>(s0), 1);
      break;
    case ast::Kind::IfStmt: {
      auto* s = ast::Cast<ast::IfStmt>(s0);
      tok(Token::If);
      controlClause(false, s->init, s->cond, nullptr);
      block(s->body, 1);
      if (s->elseStmt != nullptr) {
        ws(kBlank);
        tok(Token::Else);
        ws(kBlank);
        if (ast::Is<ast::BlockStmt>(s->elseStmt) || ast::Is<ast::IfStmt>(s->elseStmt)) {
          stmt(s->elseStmt, nextIsRBrace);
        } else {
          // Only in trees built by hand: brace the statement.
          tok(Token::LBrace);
          ws(kIndent);
          ws(kFormfeed);
          stmt(s->elseStmt, true);
          ws(kUnindent);
          ws(kFormfeed);
          tok(Token::RBrace);
        }
      }
      break;
    }
    case ast::Kind::CaseClause: {
      auto* s = ast::Cast<ast::CaseClause>(s0);
      if (!s->list.empty()) {
        tok(Token::Case);
        ws(kBlank);
        exprList(ast::NodePos(s), s->list, 1, 0, s->colon, false);
      } else {
        tok(Token::Default);
      }
      setPos(s->colon);
      tok(Token::Colon);
      stmtList(s->body, 1, nextIsRBrace);
      break;
    }
    case ast::Kind::SwitchStmt: {
      auto* s = ast::Cast<ast::SwitchStmt>(s0);
      tok(Token::Switch);
      controlClause(false, s->init, s->tag, nullptr);
      block(s->body, 0);
      break;
    }
    case ast::Kind::TypeSwitchStmt: {
      auto* s = ast::Cast<ast::TypeSwitchStmt>(s0);
      tok(Token::Switch);
      if (s->init != nullptr) {
        ws(kBlank);
        stmt(s->init, false);
        tok(Token::Semicolon);
      }
      ws(kBlank);
      stmt(s->assign, false);
      ws(kBlank);
      block(s->body, 0);
      break;
    }
    case ast::Kind::CommClause: {
      auto* s = ast::Cast<ast::CommClause>(s0);
      if (s->comm != nullptr) {
        tok(Token::Case);
        ws(kBlank);
        stmt(s->comm, false);
      } else {
        tok(Token::Default);
      }
      setPos(s->colon);
      tok(Token::Colon);
      stmtList(s->body, 1, nextIsRBrace);
      break;
    }
    case ast::Kind::SelectStmt: {
      auto* s = ast::Cast<ast::SelectStmt>(s0);
      tok(Token::Select);
      ws(kBlank);
      const ast::BlockStmt* body = s->body;
      if (body == nullptr) {
        fail("missing block");
        break;
      }
      if (body->list.empty() && !commentBefore(placeOf(body->rbrace))) {
        // An empty select without comments stays on one line.
        setPos(body->lbrace);
        tok(Token::LBrace);
        setPos(body->rbrace);
        tok(Token::RBrace);
      } else {
        block(body, 0);
      }
      break;
    }
    case ast::Kind::ForStmt: {
      auto* s = ast::Cast<ast::ForStmt>(s0);
      tok(Token::For);
      controlClause(true, s->init, s->cond, s->post);
      block(s->body, 1);
      break;
    }
    case ast::Kind::RangeStmt: {
      auto* s = ast::Cast<ast::RangeStmt>(s0);
      tok(Token::For);
      ws(kBlank);
      if (s->key != nullptr) {
        expr(s->key);
        if (s->value != nullptr) {
          // The comma takes the value's position so comments place right.
          setPos(ast::NodePos(s->value));
          tok(Token::Comma);
          ws(kBlank);
          expr(s->value);
        }
        ws(kBlank);
        setPos(s->tokPos);
        tok(s->tok);
        ws(kBlank);
      }
      tok(Token::Range);
      ws(kBlank);
      expr(stripParens(s->x));
      ws(kBlank);
      block(s->body, 1);
      break;
    }
    default:
      fail("unexpected statement " + std::string(ast::KindName(s0->kind)));
      break;
  }
  leave();
}

}  // namespace go::printer::internal
