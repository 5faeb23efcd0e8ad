// Files, declarations and specs.
#include "platform/base/quote.h"
#include "platform/base/strings.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/parser/parser.h"
#include "platform/go/parser/parser_internal.h"

namespace go::parser::internal {

namespace {

// Import paths are non-empty and use only graphic characters that are not
// spaces, excluding !"#$%&'()*,:;<=>?[\]^`{|} and U+FFFD.
bool validImportPath(std::string_view lit) {
  auto path = base::Unquote(lit);
  if (!path.ok() || path->empty()) return false;
  std::string_view p = *path;
  while (!p.empty()) {
    auto d = base::utf8::DecodeRune(p);
    char32_t r = d.rune;
    if (!base::unicode::IsGraphic(r) || base::unicode::IsSpace(r) || r == base::utf8::RuneError)
      return false;
    if (r < 0x80 && std::string_view("!\"#$%&'()*,:;<=>?[\\]^`{|}").find(static_cast<char>(r)) !=
                        std::string_view::npos) {
      return false;
    }
    p.remove_prefix(d.size);
  }
  return true;
}

}  // namespace

// An import comment is the first comment after the package name on its line:
// // import "path" or /* import "path" */.
void Parser::setImportComment(ast::File* f, ast::CommentGroup* g) {
  if (g == nullptr) return;
  const ast::Comment* c = g->list.front();
  std::string_view t = c->text;
  if (t.substr(0, 2) == "//") {
    t.remove_prefix(2);
  } else if (t.size() >= 4) {
    t = t.substr(2, t.size() - 4);
  }
  t = base::strings::Trim(t, " \t");
  if (t.substr(0, 6) != "import" || t.size() < 7 || (t[6] != ' ' && t[6] != '\t')) return;
  t = base::strings::Trim(t.substr(7), " \t");
  if (t.empty() || (t[0] != '"' && t[0] != '`')) return;
  auto path = base::Unquote(t);
  if (!path.ok()) return;
  f->importPath = arena_.CopyString(*path);
  f->importCommentPos = c->slash;
}

ast::File* Parser::parseFile() {
  auto* f = make<ast::File>();
  // A file whose first token does not scan is likely no Go source at all.
  if (HasErrors()) return f;
  f->doc = leadComment_;
  f->packagePos = expect(Token::Package);
  f->name = parseIdent();
  expectSemi();
  // A file whose package clause is broken is likely no Go source at all.
  if (HasErrors()) return f;
  if (lineComment_ && line(ast::NodePos(lineComment_)) == line(f->name->namePos)) {
    setImportComment(f, lineComment_);
  }
  if (!(mode_ & PackageClauseOnly)) {
    size_t m = mark();
    while (tok_ == Token::Import) push(parseGenDecl(Token::Import));
    if (!(mode_ & ImportsOnly)) {
      while (tok_ != Token::Eof) push(parseDecl());
    }
    f->decls = popList<ast::Decl>(m);
    size_t im = mark();
    for (ast::Decl* d : f->decls) {
      auto* g = ast::As<ast::GenDecl>(d);
      if (g == nullptr || g->tok != Token::Import) break;
      for (ast::Spec* s : g->specs) push(s);
    }
    f->imports = popList<ast::ImportSpec>(im);
  }
  f->comments = arena_.CopyArray<ast::CommentGroup*>(comments_);
  return f;
}

ast::Decl* Parser::parseDecl() {
  switch (tok_) {
    case Token::Const:
    case Token::Type:
    case Token::Var:
      return parseGenDecl(tok_);
    case Token::Func:
      return parseFuncDecl();
    default: {
      auto* bad = make<ast::BadDecl>();
      bad->from = pos_;
      errorExpected(pos_, "declaration");
      advance(SyncSet::declaration);
      bad->to = pos_;
      return bad;
    }
  }
}

ast::GenDecl* Parser::parseGenDecl(Token keyword) {
  auto* d = make<ast::GenDecl>();
  d->doc = leadComment_;
  d->tok = keyword;
  d->tokPos = expect(keyword);
  auto spec = [&](int index) -> ast::Spec* {
    switch (keyword) {
      case Token::Import:
        return parseImportSpec();
      case Token::Type:
        return parseTypeSpec();
      default:
        return parseValueSpec(keyword, index);
    }
  };
  size_t m = mark();
  if (tok_ == Token::LParen) {
    d->lparen = pos_;
    next();
    for (int i = 0; tok_ != Token::RParen && tok_ != Token::Eof; ++i) push(spec(i));
    d->rparen = expect(Token::RParen);
    expectSemi();
  } else {
    push(spec(0));
  }
  d->specs = popList<ast::Spec>(m);
  return d;
}

ast::Spec* Parser::parseImportSpec() {
  auto* s = make<ast::ImportSpec>();
  s->doc = leadComment_;
  if (tok_ == Token::Ident) {
    s->name = parseIdent();
  } else if (tok_ == Token::Period) {
    s->name = make<ast::Ident>();
    s->name->namePos = pos_;
    s->name->name = ".";
    next();
  }
  auto* path = make<ast::BasicLit>();
  path->valuePos = pos_;
  path->tok = Token::String;
  if (tok_ == Token::String) {
    path->value = keep(lit_);
    if (!validImportPath(lit_)) error(pos_, "invalid import path: " + std::string(lit_));
    next();
  } else {
    path->value = "\"\"";
    expect(Token::String);
  }
  s->path = path;
  s->endPos = ast::NodeEnd(path);
  expectSemi();
  s->comment = lineComment_;
  return s;
}

ast::Spec* Parser::parseValueSpec(Token keyword, int index) {
  auto* s = make<ast::ValueSpec>();
  s->doc = leadComment_;
  Pos start = pos_;
  s->names = parseIdentList(&s->nameCommas);
  s->type = tryType();
  if (tok_ == Token::Assign) {
    next();
    Rhs side(*this, true);
    s->values = parseExprList(&s->valueCommas);
  }
  expectSemi();
  s->comment = lineComment_;
  if (keyword == Token::Var && s->type == nullptr && s->values.empty()) {
    error(start, "missing variable type or initialization");
  }
  if (keyword == Token::Const && s->values.empty() && (index == 0 || s->type != nullptr)) {
    error(start, "missing constant value");
  }
  return s;
}

namespace {

bool isTypeElem(const ast::Expr* x) {
  switch (x->kind) {
    case ast::Kind::ArrayType:
    case ast::Kind::StructType:
    case ast::Kind::FuncType:
    case ast::Kind::InterfaceType:
    case ast::Kind::MapType:
    case ast::Kind::ChanType:
      return true;
    case ast::Kind::BinaryExpr: {
      auto* b = ast::Cast<ast::BinaryExpr>(x);
      return isTypeElem(b->x) || isTypeElem(b->y);
    }
    case ast::Kind::UnaryExpr:
      return ast::Cast<ast::UnaryExpr>(x)->op == Token::Tilde;
    case ast::Kind::ParenExpr:
      return isTypeElem(ast::Cast<ast::ParenExpr>(x)->x);
    default:
      return false;
  }
}

}  // namespace

ast::Spec* Parser::parseTypeSpec() {
  auto* s = make<ast::TypeSpec>();
  s->doc = leadComment_;
  s->name = parseIdent();
  if (tok_ == Token::LBrack) {
    Pos lbrack = pos_;
    next();
    if (tok_ == Token::Ident) {
      // An array length or the first type parameter: "type A [N]int",
      // "type G[P any] ...". A lone name before ']' or a text that also reads
      // as an expression ("P *C") is an array length.
      ast::Ident* id = parseIdent();
      ast::Expr* x = id;
      if (tok_ != Token::LBrack) {
        ++exprLev_;
        x = parseBinaryExpr(parsePrimaryExpr(id), token::LowestPrec + 1, false);
        --exprLev_;
      }
      bool force = tok_ == Token::Comma;
      ast::Ident* pname = nullptr;
      ast::Expr* ptype = nullptr;
      // Split x into a parameter name and its constraint where it can be.
      auto extract = [&](auto& self, ast::Expr* e, bool forced) -> void {
        if (auto* n = ast::As<ast::Ident>(e)) {
          pname = n;
          return;
        }
        if (auto* b = ast::As<ast::BinaryExpr>(e)) {
          if (b->op == Token::Mul) {
            if (auto* n = ast::As<ast::Ident>(b->x); n && (forced || isTypeElem(b->y))) {
              auto* star = make<ast::StarExpr>();
              star->star = b->opPos;
              star->x = b->y;
              pname = n;
              ptype = star;
            }
          } else if (b->op == Token::Or) {
            self(self, b->x, forced || isTypeElem(b->y));
            if (pname && ptype) {
              auto* u = make<ast::BinaryExpr>();
              u->x = ptype;
              u->opPos = b->opPos;
              u->op = Token::Or;
              u->y = b->y;
              ptype = u;
            } else {
              pname = nullptr;
              ptype = nullptr;
            }
          }
          return;
        }
        if (auto* c = ast::As<ast::CallExpr>(e)) {
          auto* n = ast::As<ast::Ident>(c->fun);
          if (n && c->args.size() == 1 && c->ellipsis == NoPos &&
              (forced || isTypeElem(c->args[0]))) {
            pname = n;
            ptype = c->args[0];
          }
        }
      };
      extract(extract, x, force);
      if (pname && (ptype || tok_ != Token::RBrack)) {
        s->typeParams = parseTypeParams(lbrack, pname, ptype);
        // A generic alias is syntax; the checker rejects it.
        if (tok_ == Token::Assign) {
          s->assign = pos_;
          next();
        }
        s->type = parseType();
      } else {
        s->type = parseArrayType(lbrack, x);
      }
    } else {
      s->type = parseArrayType(lbrack, nullptr);
    }
  } else {
    if (tok_ == Token::Assign) {
      s->assign = pos_;
      next();
    }
    s->type = parseType();
  }
  expectSemi();
  s->comment = lineComment_;
  return s;
}

ast::FuncDecl* Parser::parseFuncDecl() {
  auto* d = make<ast::FuncDecl>();
  d->doc = leadComment_;
  Pos funcPos = expect(Token::Func);
  if (tok_ == Token::LParen) {
    d->recv = parseParameters();
  }
  d->name = parseIdent();
  auto* ft = make<ast::FuncType>();
  ft->funcPos = funcPos;
  if (tok_ == Token::LBrack) {
    Pos lbrack = pos_;
    next();
    ft->typeParams = parseTypeParams(lbrack, nullptr, nullptr);
    if (d->recv) error(lbrack, "method must have no type parameters");
  }
  ft->params = parseParameters();
  ft->results = parseResult();
  d->type = ft;
  auto body = [&] {
    ++exprLev_;
    d->body = parseBlock();
    --exprLev_;
    expectSemi();
  };
  if (tok_ == Token::LBrace) {
    body();
  } else if (tok_ == Token::Semicolon) {
    next();
    if (tok_ == Token::LBrace) {
      error(pos_, "unexpected semicolon or newline before {");
      body();
    }
  } else {
    expectSemi();
  }
  return d;
}

}  // namespace go::parser::internal
