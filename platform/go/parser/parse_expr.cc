// Expressions, including type expressions in operand position.
#include "platform/go/parser/parser.h"
#include "platform/go/parser/parser_internal.h"

namespace go::parser::internal {

namespace {

// The tokens parseUnaryExpr takes as an operator.
bool startsUnaryOperator(Token t) {
  switch (t) {
    case Token::Add:
    case Token::Sub:
    case Token::Not:
    case Token::Xor:
    case Token::And:
    case Token::Tilde:
    case Token::Arrow:
    case Token::Mul:
      return true;
    default:
      return false;
  }
}

}  // namespace

ast::Expr* Parser::parseExpr() { return parseBinaryExpr(nullptr, token::LowestPrec + 1, true); }

// With check, both operands of each operator must be expressions, not types;
// type parameter lists parse their constraints without it.
ast::Expr* Parser::parseBinaryExpr(ast::Expr* lhs, int prec1, bool check) {
  ast::Expr* x = lhs;
  if (x == nullptr) {
    // parseUnaryExpr's common case, without the call.
    if (startsUnaryOperator(tok_)) {
      x = parseUnaryExpr();
    } else {
      Depth depth(*this);
      x = parsePrimaryExpr(nullptr);
    }
  }
  int links = 0;
  while (true) {
    // A value cannot hold an assignment: there '=' is taken for '=='.
    Token op = inRhs_ && tok_ == Token::Assign ? Token::Eql : tok_;
    int prec = token::Precedence(op);
    if (prec < prec1) {
      chain_ -= links;
      return x;
    }
    ++links;
    if (++chain_ + depth_ > kMaxTreeDepth) fatal(pos_, "expression too deeply nested");
    auto* b = make<ast::BinaryExpr>();
    b->x = x;
    b->op = op;
    b->opPos = pos_;
    if (op == tok_) {
      next();
    } else {
      expect(op);
    }
    b->y = parseBinaryExpr(nullptr, prec + 1, check);
    // Checked once both are parsed, so that errors come in Go's order.
    if (check) {
      b->x = checkExpr(b->x);
      b->y = checkExpr(b->y);
    }
    x = b;
  }
}

ast::Expr* Parser::parseUnaryExpr() {
  Depth depth(*this);
  switch (tok_) {
    case Token::Add:
    case Token::Sub:
    case Token::Not:
    case Token::Xor:
    case Token::And:
    case Token::Tilde: {
      auto* u = make<ast::UnaryExpr>();
      u->opPos = pos_;
      u->op = tok_;
      next();
      u->x = checkExpr(parseUnaryExpr());
      return u;
    }
    case Token::Arrow: {
      Pos arrow = pos_;
      next();
      ast::Expr* x = parseUnaryExpr();
      if (auto* ct = ast::As<ast::ChanType>(x)) {
        // <-chan T: the arrow belongs to the channel type. Re-associate
        // "<- chan<- chan T" as "<-chan (<-chan T)".
        ast::ChanDir dir = ast::ChanSend;
        while (ct != nullptr && dir == ast::ChanSend) {
          if (ct->dir == ast::ChanRecv) {
            errorExpected(ct->arrow, "'chan'");
            break;
          }
          Pos nextArrow = ct->arrow;
          ct->begin = arrow;
          ct->arrow = arrow;
          arrow = nextArrow;
          dir = ct->dir;
          ct->dir = ast::ChanRecv;
          ct = ast::As<ast::ChanType>(ct->value);
        }
        if (ct == nullptr && dir == ast::ChanSend) errorExpected(arrow, "channel type");
        return x;
      }
      auto* u = make<ast::UnaryExpr>();
      u->opPos = arrow;
      u->op = Token::Arrow;
      u->x = checkExpr(x);
      return u;
    }
    case Token::Mul: {
      auto* s = make<ast::StarExpr>();
      s->star = pos_;
      next();
      s->x = parseUnaryExpr();
      return s;
    }
    default:
      return parsePrimaryExpr(nullptr);
  }
}

// Inlined into its one caller, parsePrimaryExpr: every operand passes here.
[[gnu::always_inline]] inline ast::Expr* Parser::parseOperand() {
  switch (tok_) {
    case Token::Ident:
      return parseIdent();
    case Token::Int:
    case Token::Float:
    case Token::Imag:
    case Token::Char:
    case Token::String: {
      auto* lit = make<ast::BasicLit>();
      lit->valuePos = pos_;
      lit->tok = tok_;
      lit->value = keep(lit_);
      next();
      return lit;
    }
    case Token::LParen: {
      // Counted once, by the unary expression around this operand.
      auto* p = make<ast::ParenExpr>();
      p->lparen = pos_;
      next();
      Rhs side(*this, true);
      ++exprLev_;
      p->x = checkExprOrType(parseExpr());
      --exprLev_;
      p->rparen = expect(Token::RParen);
      return p;
    }
    case Token::Func:
      return parseFuncTypeOrLit();
    default:
      break;
  }
  if (ast::Expr* t = tryTypeOrDots()) return t;
  Pos from = pos_;
  errorExpected(pos_, "operand");
  advance(SyncSet::statement);
  return badExpr(from, pos_);
}

namespace {

// Composite literal types that a '{' may follow. Inside control clauses a
// bare type name followed by '{' opens the block instead.
bool isLiteralType(const ast::Expr* x, bool inControlClause) {
  switch (x->kind) {
    case ast::Kind::BadExpr:
    case ast::Kind::Ident:
    case ast::Kind::SelectorExpr:
    case ast::Kind::IndexExpr:
    case ast::Kind::IndexListExpr:
      return !inControlClause;
    case ast::Kind::ArrayType:
    case ast::Kind::StructType:
    case ast::Kind::MapType:
      return true;
    default:
      return false;
  }
}

}  // namespace

ast::Expr* Parser::parsePrimaryExpr(ast::Expr* x) {
  if (x == nullptr) x = parseOperand();
  int links = 0;
  while (true) {
    if (++links > 1 && ++chain_ + depth_ > kMaxTreeDepth)
      fatal(pos_, "expression too deeply nested");
    switch (tok_) {
      case Token::Period: {
        next();
        if (tok_ == Token::Ident) {
          auto* sel = make<ast::SelectorExpr>();
          sel->x = checkExprOrType(x);
          sel->sel = parseIdent();
          x = sel;
        } else if (tok_ == Token::LParen) {
          auto* ta = make<ast::TypeAssertExpr>();
          ta->x = checkExpr(x);
          ta->lparen = pos_;
          next();
          if (tok_ == Token::Type) {
            next();  // x.(type) of a type switch
          } else {
            ta->type = parseType();
          }
          ta->rparen = expect(Token::RParen);
          x = ta;
        } else {
          auto* sel = make<ast::SelectorExpr>();
          sel->x = x;
          sel->sel = make<ast::Ident>();
          sel->sel->namePos = pos_;
          sel->sel->name = "_";
          errorExpected(pos_, "selector or type assertion");
          if (tok_ != Token::RBrace) next();
          x = sel;
        }
        break;
      }
      case Token::LBrack:
        x = parseIndexOrSlice(checkExpr(x));
        break;
      case Token::LParen:
        x = parseCall(checkExprOrType(x));
        break;
      case Token::LBrace: {
        ast::Expr* t = ast::Unparen(x);
        if (!isLiteralType(t, exprLev_ < 0)) {
          chain_ -= links - 1;
          return x;
        }
        if (t != x) error(ast::NodePos(t), "cannot parenthesize type in composite literal");
        x = parseLiteralValue(x);
        break;
      }
      default:
        chain_ -= links - 1;
        return x;
    }
  }
}

ast::Expr* Parser::parseFuncTypeOrLit() {
  Pos funcPos = expect(Token::Func);
  ast::FuncType* ft = parseSignature(funcPos, false);
  if (tok_ != Token::LBrace) return ft;
  auto* lit = make<ast::FuncLit>();
  lit->type = ft;
  ++exprLev_;
  lit->body = parseBlock();
  --exprLev_;
  return lit;
}

ast::Expr* Parser::parseIndexOrSlice(ast::Expr* x) {
  Pos lbrack = expect(Token::LBrack);
  if (tok_ == Token::RBrack) {
    // An empty index is no expression; it is taken as one and reported.
    errorExpected(pos_, "operand");
    auto* ix = make<ast::IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = badExpr(pos_, pos_);
    ix->rbrack = pos_;
    next();
    return ix;
  }
  ++exprLev_;
  Rhs side(*this, true);
  ast::Expr* index[3] = {nullptr, nullptr, nullptr};
  Pos colons[2] = {NoPos, NoPos};
  int ncolons = 0;
  if (tok_ != Token::Colon) index[0] = checkExprOrType(parseExpr());
  while (tok_ == Token::Colon && ncolons < 2) {
    colons[ncolons++] = pos_;
    next();
    if (tok_ != Token::Colon && tok_ != Token::RBrack && tok_ != Token::Eof)
      index[ncolons] = checkExpr(parseExpr());
  }
  size_t m = mark();
  size_t cm = commaMark();
  bool list = false;
  if (ncolons == 0 && tok_ == Token::Comma) {
    // An instantiation with several type arguments.
    list = true;
    push(index[0]);
    while (tok_ == Token::Comma) {
      comma();
      if (tok_ == Token::RBrack || tok_ == Token::Eof) break;
      push(parseType());
    }
  }
  --exprLev_;
  Pos rbrack = expect(Token::RBrack);
  if (ncolons > 0) {
    auto* s = make<ast::SliceExpr>();
    s->x = x;
    s->lbrack = lbrack;
    s->low = index[0];
    s->high = index[1];
    s->max = index[2];
    s->rbrack = rbrack;
    if (ncolons == 2) {
      s->slice3 = true;
      if (index[1] == nullptr) {
        error(colons[0], "2nd index required in 3-index slice");
        s->high = badExpr(colons[0] + 1, colons[1]);
      }
      if (index[2] == nullptr) {
        error(colons[1], "3rd index required in 3-index slice");
        s->max = badExpr(colons[1] + 1, rbrack);
      }
    }
    return s;
  }
  if (list) {
    auto args = popList<ast::Expr>(m);
    auto commas = popCommas(cm);
    if (args.size() > 1) return makeIndexExpr(x, lbrack, args, commas, rbrack);
  }
  auto* ix = make<ast::IndexExpr>();
  ix->x = x;
  ix->lbrack = lbrack;
  ix->index = index[0];
  ix->rbrack = rbrack;
  return ix;
}

ast::Expr* Parser::parseCall(ast::Expr* fun) {
  auto* c = make<ast::CallExpr>();
  c->fun = fun;
  c->lparen = expect(Token::LParen);
  Rhs side(*this, true);
  ++exprLev_;
  size_t m = mark();
  size_t cm = commaMark();
  while (tok_ != Token::RParen && tok_ != Token::Eof && c->ellipsis == NoPos) {
    push(checkExprOrType(parseExpr()));
    if (tok_ == Token::Ellipsis) {
      c->ellipsis = pos_;
      next();
    }
    if (!atComma("argument list", Token::RParen)) break;
    comma();
  }
  --exprLev_;
  c->args = popList<ast::Expr>(m);
  c->commas = popCommas(cm);
  c->rparen = expectClosing(Token::RParen, "argument list");
  return c;
}

ast::Expr* Parser::parseLiteralValue(ast::Expr* type) {
  auto* lit = make<ast::CompositeLit>();
  lit->type = type;
  lit->lbrace = expect(Token::LBrace);
  ++exprLev_;
  size_t m = mark();
  size_t cm = commaMark();
  while (tok_ != Token::RBrace && tok_ != Token::Eof) {
    push(parseElement());
    if (!atComma("composite literal", Token::RBrace)) break;
    comma();
  }
  --exprLev_;
  lit->elts = popList<ast::Expr>(m);
  lit->commas = popCommas(cm);
  lit->rbrace = expectClosing(Token::RBrace, "composite literal");
  return lit;
}

ast::Expr* Parser::parseElement() {
  auto value = [&]() -> ast::Expr* {
    if (tok_ == Token::LBrace) {
      // An elided type nests without a unary expression to count it.
      Depth depth(*this);
      return parseLiteralValue(nullptr);
    }
    return checkExpr(parseExpr());
  };
  ast::Expr* x = value();
  if (tok_ != Token::Colon) return x;
  auto* kv = make<ast::KeyValueExpr>();
  kv->key = x;
  kv->colon = pos_;
  next();
  kv->value = value();
  return kv;
}

// Types and the other nodes that are no values stand where an expression
// must: "expected expression".
ast::Expr* Parser::checkExprSlow(ast::Expr* x) {
  switch (ast::Unparen(x)->kind) {
    case ast::Kind::BadExpr:
    case ast::Kind::Ident:
    case ast::Kind::BasicLit:
    case ast::Kind::FuncLit:
    case ast::Kind::CompositeLit:
    case ast::Kind::SelectorExpr:
    case ast::Kind::IndexExpr:
    case ast::Kind::IndexListExpr:
    case ast::Kind::SliceExpr:
    case ast::Kind::TypeAssertExpr:
    case ast::Kind::CallExpr:
    case ast::Kind::StarExpr:
    case ast::Kind::UnaryExpr:
    case ast::Kind::BinaryExpr:
      return x;
    default:
      errorExpected(ast::NodePos(x), "expression");
      return badExpr(ast::NodePos(x), ast::NodeEnd(x));
  }
}

// A type may stand here (a conversion's or a parenthesised type), but no
// [...]T outside a composite literal.
ast::Expr* Parser::checkExprOrTypeSlow(ast::Expr* x) {
  auto* a = ast::As<ast::ArrayType>(ast::Unparen(x));
  if (a != nullptr && ast::Is<ast::Ellipsis>(a->len)) {
    error(ast::NodePos(a->len), "expected array length, found '...'");
    return badExpr(ast::NodePos(x), ast::NodeEnd(x));
  }
  return x;
}

void Parser::checkDefined(ast::List<ast::Expr> lhs) {
  for (ast::Expr* x : lhs) {
    if (!ast::Is<ast::Ident>(x)) errorExpected(ast::NodePos(x), "identifier on left side of :=");
  }
}

// Each expression is checked to be a value as soon as it is parsed, so its
// error is reported before those of the expressions after it.
ast::List<ast::Expr> Parser::parseExprList(ast::Commas* commas) {
  size_t m = mark();
  size_t cm = commaMark();
  push(checkExpr(parseExpr()));
  while (tok_ == Token::Comma) {
    comma();
    push(checkExpr(parseExpr()));
  }
  *commas = popCommas(cm);
  return popList<ast::Expr>(m);
}

}  // namespace go::parser::internal
