// Statements.
#include "platform/go/parser/parser.h"
#include "platform/go/parser/parser_internal.h"

namespace go::parser::internal {

ast::List<ast::Stmt> Parser::parseStmtList() {
  size_t m = mark();
  while (tok_ != Token::Case && tok_ != Token::Default && tok_ != Token::RBrace &&
         tok_ != Token::Eof) {
    push(parseStmt());
  }
  return popList<ast::Stmt>(m);
}

ast::BlockStmt* Parser::parseBlock() {
  auto* b = make<ast::BlockStmt>();
  b->lbrace = expect(Token::LBrace);
  b->list = parseStmtList();
  // A missing '}' leaves no position: the block then ends where its last
  // statement does, which is where a follow-on error is placed.
  b->rbrace = tok_ == Token::RBrace ? pos_ : NoPos;
  expect(Token::RBrace);
  return b;
}

ast::Stmt* Parser::parseStmt() {
  Depth depth(*this);
  switch (tok_) {
    case Token::Const:
    case Token::Type:
    case Token::Var: {
      auto* d = make<ast::DeclStmt>();
      d->decl = parseGenDecl(tok_);
      return d;
    }
    case Token::Ident:
    case Token::Int:
    case Token::Float:
    case Token::Imag:
    case Token::Char:
    case Token::String:
    case Token::Func:
    case Token::LParen:
    case Token::LBrack:
    case Token::Struct:
    case Token::Map:
    case Token::Chan:
    case Token::Interface:
    case Token::Add:
    case Token::Sub:
    case Token::Mul:
    case Token::And:
    case Token::Xor:
    case Token::Arrow:
    case Token::Not: {
      bool isRange = false;
      ast::Stmt* s = parseSimpleStmt(labelOk, &isRange);
      if (!ast::Is<ast::LabeledStmt>(s)) expectSemi();
      return s;
    }
    case Token::Go:
    case Token::Defer:
      return parseGoDefer(tok_);
    case Token::Return:
      return parseReturn();
    case Token::Break:
    case Token::Continue:
    case Token::Goto:
    case Token::Fallthrough:
      return parseBranch();
    case Token::LBrace: {
      ast::BlockStmt* b = parseBlock();
      expectSemi();
      return b;
    }
    case Token::If:
      return parseIf();
    case Token::Switch:
      return parseSwitch();
    case Token::Select:
      return parseSelect();
    case Token::For:
      return parseFor();
    case Token::Semicolon: {
      auto* e = make<ast::EmptyStmt>();
      e->semicolon = pos_;
      e->implicit = lit_ == "\n";
      next();
      return e;
    }
    case Token::RBrace: {
      // A label before a closing brace labels an empty statement.
      auto* e = make<ast::EmptyStmt>();
      e->semicolon = pos_;
      e->implicit = true;
      return e;
    }
    default: {
      auto* bad = make<ast::BadStmt>();
      bad->from = pos_;
      errorExpected(pos_, "statement");
      advance(SyncSet::statement);
      bad->to = pos_;
      return bad;
    }
  }
}

ast::Stmt* Parser::parseSimpleStmt(SimpleMode mode, bool* isRange) {
  *isRange = false;
  if (mode == rangeOk && tok_ == Token::Range) {
    // for range x
    auto* r = make<ast::RangeStmt>();
    r->rangePos = pos_;
    next();
    Rhs side(*this, true);
    r->x = checkExpr(parseExpr());
    *isRange = true;
    return r;
  }
  ast::Commas lhsCommas;
  ast::List<ast::Expr> lhs;
  {
    Rhs side(*this, false);
    lhs = parseExprList(&lhsCommas);
  }
  Rhs side(*this, true);
  switch (tok_) {
    case Token::Define:
    case Token::Assign:
    case Token::AddAssign:
    case Token::SubAssign:
    case Token::MulAssign:
    case Token::QuoAssign:
    case Token::RemAssign:
    case Token::AndAssign:
    case Token::OrAssign:
    case Token::XorAssign:
    case Token::ShlAssign:
    case Token::ShrAssign:
    case Token::AndNotAssign: {
      Pos tokPos = pos_;
      Token tok = tok_;
      next();
      if (mode == rangeOk && tok_ == Token::Range &&
          (tok == Token::Define || tok == Token::Assign)) {
        auto* r = make<ast::RangeStmt>();
        r->tokPos = tokPos;
        r->tok = tok;
        r->rangePos = pos_;
        next();
        r->key = lhs[0];
        extraRangeLhs_ = lhs.size() > 2 ? ast::NodePos(lhs[lhs.size() - 1]) : NoPos;
        if (lhs.size() > 1) r->value = lhs[1];
        if (!lhsCommas.empty()) r->comma = lhsCommas[0];
        r->x = checkExpr(parseExpr());
        // The names are checked after the right side, as gofmt reports it.
        if (tok == Token::Define) checkDefined(lhs);
        *isRange = true;
        return r;
      }
      auto* a = make<ast::AssignStmt>();
      a->lhs = lhs;
      a->lhsCommas = lhsCommas;
      a->tokPos = tokPos;
      a->tok = tok;
      a->rhs = parseExprList(&a->rhsCommas);
      if (tok == Token::Define) checkDefined(lhs);
      return a;
    }
    default:
      break;
  }
  if (lhs.size() > 1) errorExpected(ast::NodePos(lhs[0]), "1 expression");
  ast::Expr* x = lhs[0];
  switch (tok_) {
    case Token::Colon: {
      auto* label = ast::As<ast::Ident>(x);
      if (mode != labelOk || label == nullptr) {
        // Reported at the colon: the token before it may be what is wrong.
        auto* bad = make<ast::BadStmt>();
        bad->from = ast::NodePos(x);
        bad->to = pos_ + 1;
        Pos colon = pos_;
        next();  // first, as Go's parser does: a scanner error there comes first
        error(colon, "illegal label declaration");
        return bad;
      }
      auto* l = make<ast::LabeledStmt>();
      l->label = label;
      l->colon = pos_;
      next();
      l->stmt = parseStmt();
      return l;
    }
    case Token::Arrow: {
      auto* s = make<ast::SendStmt>();
      s->chan = x;
      s->arrow = pos_;
      next();
      s->value = checkExpr(parseExpr());
      return s;
    }
    case Token::Inc:
    case Token::Dec: {
      auto* s = make<ast::IncDecStmt>();
      s->x = x;
      s->tokPos = pos_;
      s->tok = tok_;
      next();
      return s;
    }
    default:
      break;
  }
  auto* e = make<ast::ExprStmt>();
  e->x = x;
  return e;
}

ast::Stmt* Parser::parseGoDefer(Token keyword) {
  Pos p = expect(keyword);
  ast::Expr* x;
  {
    Rhs side(*this, true);
    x = parseExpr();
  }
  auto* call = ast::As<ast::CallExpr>(x);
  if (call == nullptr && !ast::Is<ast::BadExpr>(x)) {
    std::string what = keyword == Token::Go ? "go" : "defer";
    error(std::min(ast::NodeEnd(x), file_->PosOf(file_->Size())),
          "function must be invoked in " + what + " statement");
  }
  expectSemi();
  if (call == nullptr) {
    auto* bad = make<ast::BadStmt>();
    bad->from = p;
    bad->to = p + (keyword == Token::Go ? 2 : 5);
    return bad;
  }
  if (keyword == Token::Go) {
    auto* s = make<ast::GoStmt>();
    s->goPos = p;
    s->call = call;
    return s;
  }
  auto* s = make<ast::DeferStmt>();
  s->deferPos = p;
  s->call = call;
  return s;
}

ast::Stmt* Parser::parseReturn() {
  auto* r = make<ast::ReturnStmt>();
  r->returnPos = expect(Token::Return);
  if (tok_ != Token::Semicolon && tok_ != Token::RBrace) {
    Rhs side(*this, true);
    r->results = parseExprList(&r->commas);
  }
  expectSemi();
  return r;
}

ast::Stmt* Parser::parseBranch() {
  auto* b = make<ast::BranchStmt>();
  b->tokPos = pos_;
  b->tok = tok_;
  next();
  if (b->tok != Token::Fallthrough && tok_ == Token::Ident) b->label = parseIdent();
  expectSemi();
  return b;
}

ast::Expr* Parser::makeExpr(ast::Stmt* s, std::string_view want) {
  if (s == nullptr) return nullptr;
  if (auto* e = ast::As<ast::ExprStmt>(s)) return checkExpr(e->x);
  std::string found = ast::Is<ast::AssignStmt>(s) ? "assignment" : "simple statement";
  error(ast::NodePos(s), "expected " + std::string(want) + ", found " + found +
                             " (missing parentheses around composite literal?)");
  return badExpr(ast::NodePos(s), ast::NodeEnd(s));
}

ast::Stmt* Parser::parseIf() {
  auto* s = make<ast::IfStmt>();
  s->ifPos = expect(Token::If);
  if (tok_ == Token::LBrace) {
    error(pos_, "missing condition in if statement");
    s->cond = badExpr(pos_, pos_);
  } else {
    int outer = exprLev_;
    exprLev_ = -1;
    ast::Stmt* init = nullptr;
    ast::Stmt* cond = nullptr;
    bool isRange;
    if (tok_ != Token::Semicolon) {
      if (tok_ == Token::Var) {
        next();
        error(pos_, "var declaration not allowed in 'IF' initializer");
      }
      init = parseSimpleStmt(basic, &isRange);
    }
    Pos semi = NoPos;
    bool newline = false;
    if (tok_ != Token::LBrace) {
      if (tok_ == Token::Semicolon) {
        semi = pos_;
        newline = lit_ == "\n";
        next();
      } else {
        expect(Token::Semicolon);
      }
      if (tok_ != Token::LBrace) cond = parseSimpleStmt(basic, &isRange);
    } else {
      cond = init;
      init = nullptr;
    }
    if (cond != nullptr) {
      s->cond = makeExpr(cond, "boolean expression");
    } else if (semi != NoPos) {
      error(semi, newline ? "unexpected newline, expecting { after if clause"
                          : "missing condition in if statement");
    }
    if (s->cond == nullptr) s->cond = badExpr(pos_, pos_);
    s->init = init;
    exprLev_ = outer;
  }
  s->body = parseBlock();
  if (tok_ == Token::Else) {
    next();
    if (tok_ == Token::If) {
      Depth depth(*this);  // the statement around this one was counted by parseStmt
      s->elseStmt = parseIf();
    } else if (tok_ == Token::LBrace) {
      s->elseStmt = parseBlock();
      expectSemi();
    } else {
      errorExpected(pos_, "if statement or block");
      auto* bad = make<ast::BadStmt>();
      bad->from = bad->to = pos_;
      s->elseStmt = bad;
    }
  } else {
    expectSemi();
  }
  return s;
}

ast::Stmt* Parser::parseCaseClause(bool typeSwitch) {
  auto* c = make<ast::CaseClause>();
  c->casePos = pos_;
  if (tok_ == Token::Case) {
    next();
    if (typeSwitch) {
      size_t m = mark();
      size_t cm = commaMark();
      push(parseType());
      while (tok_ == Token::Comma) {
        comma();
        push(parseType());
      }
      c->list = popList<ast::Expr>(m);
      c->commas = popCommas(cm);
    } else {
      Rhs side(*this, true);
      c->list = parseExprList(&c->commas);
    }
  } else {
    expect(Token::Default);
  }
  c->colon = expect(Token::Colon);
  c->body = parseStmtList();
  return c;
}

namespace {

bool isTypeSwitchGuard(const ast::Stmt* s) {
  auto isGuard = [](const ast::Expr* x) {
    auto* ta = ast::As<ast::TypeAssertExpr>(x);
    return ta != nullptr && ta->type == nullptr;
  };
  if (auto* e = ast::As<ast::ExprStmt>(s)) return isGuard(e->x);
  if (auto* a = ast::As<ast::AssignStmt>(s)) {
    return (a->tok == Token::Define || a->tok == Token::Assign) && a->lhs.size() == 1 &&
           a->rhs.size() == 1 && isGuard(a->rhs[0]);
  }
  return false;
}

}  // namespace

ast::Stmt* Parser::parseSwitch() {
  Pos switchPos = expect(Token::Switch);
  ast::Stmt* s1 = nullptr;
  ast::Stmt* s2 = nullptr;
  bool isRange;
  if (tok_ != Token::LBrace) {
    int outer = exprLev_;
    exprLev_ = -1;
    if (tok_ != Token::Semicolon) s2 = parseSimpleStmt(basic, &isRange);
    if (tok_ == Token::Semicolon) {
      next();
      s1 = s2;
      s2 = nullptr;
      if (tok_ != Token::LBrace) s2 = parseSimpleStmt(basic, &isRange);
    }
    exprLev_ = outer;
  }
  bool typeSwitch = isTypeSwitchGuard(s2);
  if (typeSwitch) {
    auto* a = ast::As<ast::AssignStmt>(s2);
    if (a != nullptr && a->tok == Token::Assign) error(a->tokPos, "expected ':=', found '='");
  }
  auto* body = make<ast::BlockStmt>();
  body->lbrace = expect(Token::LBrace);
  size_t m = mark();
  while (tok_ == Token::Case || tok_ == Token::Default) push(parseCaseClause(typeSwitch));
  body->list = popList<ast::Stmt>(m);
  body->rbrace = expect(Token::RBrace);
  expectSemi();
  if (typeSwitch) {
    auto* ts = make<ast::TypeSwitchStmt>();
    ts->switchPos = switchPos;
    ts->init = s1;
    ts->assign = s2;
    ts->body = body;
    return ts;
  }
  auto* sw = make<ast::SwitchStmt>();
  sw->switchPos = switchPos;
  sw->init = s1;
  sw->tag = makeExpr(s2, "switch expression");
  sw->body = body;
  return sw;
}

ast::Stmt* Parser::parseCommClause() {
  auto* c = make<ast::CommClause>();
  c->casePos = pos_;
  if (tok_ == Token::Case) {
    next();
    ast::Commas lhsCommas;
    ast::List<ast::Expr> lhs;
    {
      Rhs side(*this, false);
      lhs = parseExprList(&lhsCommas);
    }
    Rhs side(*this, true);
    if (tok_ == Token::Arrow) {
      if (lhs.size() > 1) errorExpected(ast::NodePos(lhs[0]), "1 expression");
      auto* s = make<ast::SendStmt>();
      s->chan = lhs[0];
      s->arrow = pos_;
      next();
      s->value = checkExpr(parseExpr());
      c->comm = s;
    } else if (tok_ == Token::Assign || tok_ == Token::Define) {
      if (lhs.size() > 2) {
        errorExpected(ast::NodePos(lhs[0]), "1 or 2 expressions");
        lhs = lhs.first(2);
      }
      auto* a = make<ast::AssignStmt>();
      a->lhs = lhs;
      a->lhsCommas = lhsCommas;
      a->tokPos = pos_;
      a->tok = tok_;
      next();
      ast::Expr* rhs = checkExpr(parseExpr());
      a->rhs = arena_.CopyArray<ast::Expr*>(std::span<ast::Expr* const>(&rhs, 1));
      if (a->tok == Token::Define) checkDefined(lhs);
      c->comm = a;
    } else {
      if (lhs.size() > 1) errorExpected(ast::NodePos(lhs[0]), "1 expression");
      auto* e = make<ast::ExprStmt>();
      e->x = lhs[0];
      c->comm = e;
    }
  } else {
    expect(Token::Default);
  }
  c->colon = expect(Token::Colon);
  c->body = parseStmtList();
  return c;
}

ast::Stmt* Parser::parseSelect() {
  auto* s = make<ast::SelectStmt>();
  s->selectPos = expect(Token::Select);
  auto* body = make<ast::BlockStmt>();
  body->lbrace = expect(Token::LBrace);
  size_t m = mark();
  while (tok_ == Token::Case || tok_ == Token::Default) push(parseCommClause());
  body->list = popList<ast::Stmt>(m);
  body->rbrace = expect(Token::RBrace);
  expectSemi();
  s->body = body;
  return s;
}

ast::Stmt* Parser::parseFor() {
  Pos forPos = expect(Token::For);
  ast::Stmt* s1 = nullptr;
  ast::Stmt* s2 = nullptr;
  ast::Stmt* s3 = nullptr;
  bool isRange = false;
  Pos extraLhs = NoPos;  // the last of more than two range variables
  if (tok_ != Token::LBrace) {
    int outer = exprLev_;
    exprLev_ = -1;
    if (tok_ != Token::Semicolon) {
      extraRangeLhs_ = NoPos;
      s2 = parseSimpleStmt(rangeOk, &isRange);
      extraLhs = extraRangeLhs_;
    }
    if (!isRange && tok_ == Token::Semicolon) {
      next();
      s1 = s2;
      s2 = nullptr;
      bool dummy;
      if (tok_ != Token::Semicolon) s2 = parseSimpleStmt(basic, &dummy);
      expectSemi();
      if (tok_ != Token::LBrace) s3 = parseSimpleStmt(basic, &dummy);
    }
    exprLev_ = outer;
  }
  ast::BlockStmt* body = parseBlock();
  expectSemi();
  if (isRange) {
    auto* r = ast::Cast<ast::RangeStmt>(s2);
    if (extraLhs != NoPos) errorExpected(extraLhs, "at most 2 expressions");
    r->forPos = forPos;
    r->body = body;
    return r;
  }
  auto* f = make<ast::ForStmt>();
  f->forPos = forPos;
  f->init = s1;
  f->cond = makeExpr(s2, "boolean or range expression");
  f->post = s3;
  f->body = body;
  return f;
}

}  // namespace go::parser::internal
