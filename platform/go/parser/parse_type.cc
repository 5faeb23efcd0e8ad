// Types, fields, parameters and type parameters.
#include "platform/go/parser/parser.h"
#include "platform/go/parser/parser_internal.h"

namespace go::parser::internal {

ast::Expr* Parser::parseType() {
  ast::Expr* t = tryType();
  if (t != nullptr) return t;
  Pos from = pos_;
  errorExpected(pos_, "type");
  advance(SyncSet::exprEnd);
  return badExpr(from, pos_);
}

// [...]T is accepted in every type position (the checker rejects it outside
// composite literals); only an operand [...]T must be a literal.
ast::Expr* Parser::tryType() { return tryTypeOrDots(); }

ast::Expr* Parser::tryTypeOrDots() {
  Depth depth(*this);
  switch (tok_) {
    case Token::Ident: {
      ast::Expr* t = parseTypeName();
      if (tok_ == Token::LBrack) t = parseTypeInstance(t);
      return t;
    }
    case Token::LBrack: {
      Pos lbrack = pos_;
      next();
      return parseArrayType(lbrack, nullptr);
    }
    case Token::Struct:
      return parseStructType();
    case Token::Mul: {
      auto* s = make<ast::StarExpr>();
      s->star = pos_;
      next();
      s->x = parseType();
      return s;
    }
    case Token::Func: {
      Pos funcPos = pos_;
      next();
      return parseSignature(funcPos, false);
    }
    case Token::Interface:
      return parseInterfaceType();
    case Token::Map:
      return parseMapType();
    case Token::Chan:
    case Token::Arrow:
      return parseChanType();
    case Token::LParen: {
      auto* p = make<ast::ParenExpr>();
      p->lparen = pos_;
      next();
      p->x = parseType();
      p->rparen = expect(Token::RParen);
      return p;
    }
    default:
      return nullptr;
  }
}

ast::Expr* Parser::parseTypeName() {
  ast::Ident* id = parseIdent();
  if (tok_ != Token::Period) return id;
  next();
  auto* sel = make<ast::SelectorExpr>();
  sel->x = id;
  sel->sel = parseIdent();
  return sel;
}

ast::Expr* Parser::makeIndexExpr(ast::Expr* x, Pos lbrack, ast::List<ast::Expr> args,
                                 ast::Commas commas, Pos rbrack) {
  if (args.size() == 1) {
    auto* ix = make<ast::IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = args[0];
    ix->rbrack = rbrack;
    return ix;
  }
  auto* ix = make<ast::IndexListExpr>();
  ix->x = x;
  ix->lbrack = lbrack;
  ix->indices = args;
  ix->commas = commas;
  ix->rbrack = rbrack;
  return ix;
}

ast::Expr* Parser::parseTypeInstance(ast::Expr* x) {
  Pos lbrack = expect(Token::LBrack);
  size_t m = mark();
  size_t cm = commaMark();
  ++exprLev_;
  while (tok_ != Token::RBrack && tok_ != Token::Eof) {
    push(parseType());
    if (!atComma("type argument list", Token::RBrack)) break;
    comma();
  }
  --exprLev_;
  Pos rbrack = expectClosing(Token::RBrack, "type argument list");
  auto args = popList<ast::Expr>(m);
  auto commas = popCommas(cm);
  if (args.empty()) error(rbrack, "expected type argument list");
  return makeIndexExpr(x, lbrack, args, commas, rbrack);
}

// After '[' (and, when len is given, the length expression): the rest of an
// array or slice type.
ast::Expr* Parser::parseArrayType(Pos lbrack, ast::Expr* len) {
  auto* a = make<ast::ArrayType>();
  a->lbrack = lbrack;
  if (len == nullptr) {
    if (tok_ == Token::RBrack) {
      next();
      a->elt = parseType();
      return a;
    }
    ++exprLev_;
    if (tok_ == Token::Ellipsis) {
      auto* e = make<ast::Ellipsis>();
      e->ellipsis = pos_;
      next();
      len = e;
    } else {
      Rhs side(*this, true);  // a length is a value
      len = checkExpr(parseExpr());
    }
    --exprLev_;
  }
  if (tok_ == Token::Comma) {
    // "[N,]" is no array type; the comma is skipped, so a missing ']' is
    // reported at the token after it.
    error(pos_, "unexpected comma; expecting ]");
    next();
  }
  expect(Token::RBrack);
  a->len = len;
  a->elt = parseType();
  return a;
}

// name '[' ... in a field or parameter: a field "name [N]T" / "name []T", or an
// instantiated type "name[A, B]". *isArray tells which.
ast::Expr* Parser::parseArrayFieldOrTypeInstance(ast::Ident* name, bool* isArray) {
  Pos lbrack = expect(Token::LBrack);
  *isArray = false;
  if (tok_ == Token::RBrack) {
    next();
    auto* a = make<ast::ArrayType>();
    a->lbrack = lbrack;
    a->elt = parseType();
    *isArray = true;
    return a;
  }
  size_t m = mark();
  size_t cm = commaMark();
  ++exprLev_;
  // No "[...]T" after a name: "..." is no operand here.
  auto element = [&] { push(checkExprOrType(parseExpr())); };
  // A comma is always followed by an element here: "[N,]" is no array
  // length and "T[P,]" no receiver.
  if (tok_ != Token::RBrack) {
    element();
    while (tok_ == Token::Comma) {
      comma();
      element();
    }
  }
  --exprLev_;
  Pos rbrack = expect(Token::RBrack);
  auto args = popList<ast::Expr>(m);
  auto commas = popCommas(cm);
  if (args.size() == 1) {
    if (ast::Expr* elt = tryType()) {
      auto* a = make<ast::ArrayType>();
      a->lbrack = lbrack;
      a->len = args[0];
      a->elt = elt;
      *isArray = true;
      return a;
    }
  }
  return makeIndexExpr(name, lbrack, args, commas, rbrack);
}

ast::Expr* Parser::parseStructType() {
  auto* st = make<ast::StructType>();
  st->structPos = expect(Token::Struct);
  auto* fl = make<ast::FieldList>();
  fl->opening = expect(Token::LBrace);
  size_t m = mark();
  while (tok_ == Token::Ident || tok_ == Token::Mul || tok_ == Token::LParen)
    push(parseFieldDecl());
  fl->list = popList<ast::Field>(m);
  fl->closing = expect(Token::RBrace);
  st->fields = fl;
  return st;
}

ast::Field* Parser::parseFieldDecl() {
  auto* f = make<ast::Field>();
  f->doc = leadComment_;
  if (tok_ == Token::Ident) {
    ast::Ident* name = parseIdent();
    if (tok_ == Token::Period || tok_ == Token::String || tok_ == Token::Semicolon ||
        tok_ == Token::RBrace) {
      // An embedded type, possibly qualified and instantiated.
      ast::Expr* t = name;
      if (tok_ == Token::Period) {
        next();
        auto* sel = make<ast::SelectorExpr>();
        sel->x = name;
        sel->sel = parseIdent();
        t = sel;
        if (tok_ == Token::LBrack) t = parseTypeInstance(t);
      }
      f->type = t;
    } else if (tok_ == Token::LBrack) {
      bool isArray;
      ast::Expr* t = parseArrayFieldOrTypeInstance(name, &isArray);
      if (isArray) {
        f->names = arena_.CopyArray<ast::Ident*>(std::span<ast::Ident* const>(&name, 1));
      }
      f->type = t;
    } else {
      size_t m = mark();
      size_t cm = commaMark();
      push(name);
      while (tok_ == Token::Comma) {
        comma();
        push(parseIdent());
      }
      f->names = popList<ast::Ident>(m);
      f->commas = popCommas(cm);
      f->type = parseType();
    }
  } else if (tok_ == Token::Mul) {
    auto* s = make<ast::StarExpr>();
    s->star = pos_;
    next();
    // Any type is taken here, as Go's parser does (*[]int, *(T)); what may
    // be embedded is left to the checker.
    s->x = parseType();
    f->type = s;
  } else {
    f->type = parseType();  // "(T)": see above
  }
  if (tok_ == Token::String) {
    auto* tag = make<ast::BasicLit>();
    tag->valuePos = pos_;
    tag->tok = Token::String;
    tag->value = keep(lit_);
    next();
    f->tag = tag;
  }
  expectSemi();
  f->comment = lineComment_;
  return f;
}

ast::Expr* Parser::parseEmbeddedTerm() {
  if (tok_ == Token::Tilde) {
    auto* u = make<ast::UnaryExpr>();
    u->opPos = pos_;
    u->op = Token::Tilde;
    next();
    u->x = parseType();
    return u;
  }
  ast::Expr* t = tryType();
  if (t != nullptr) return t;
  Pos from = pos_;
  errorExpected(pos_, "~ term or type");
  advance(SyncSet::exprEnd);
  return badExpr(from, pos_);
}

// A union of terms, starting with first when it was already parsed.
ast::Expr* Parser::parseConstraint(ast::Expr* first) {
  ast::Expr* x = first ? first : parseEmbeddedTerm();
  while (tok_ == Token::Or) {
    auto* b = make<ast::BinaryExpr>();
    b->x = x;
    b->opPos = pos_;
    b->op = Token::Or;
    next();
    b->y = parseEmbeddedTerm();
    x = b;
  }
  return x;
}

// name '[' in an interface: an embedded instance "G[A, B]", or a method with
// type parameters "m[P any](...)", which is parsed whole and reported.
ast::Expr* Parser::parseInstanceOrGenericMethod(ast::Ident* name) {
  Pos lbrack = expect(Token::LBrack);
  ast::Expr* x;
  {
    ++exprLev_;
    x = parseExpr();
    --exprLev_;
  }
  if (auto* first = ast::As<ast::Ident>(x);
      first != nullptr && tok_ != Token::Comma && tok_ != Token::RBrack) {
    parseTypeParams(lbrack, first, nullptr);
    error(lbrack, "interface method must have no type parameters");
    // The signature is required even so: a missing '(' is an error.
    auto* ft = make<ast::FuncType>();
    ft->params = parseParameters();
    ft->results = parseResult();
    return ft;
  }
  size_t m = mark();
  size_t cm = commaMark();
  push(x);
  ++exprLev_;
  while (tok_ == Token::Comma) {
    comma();
    if (tok_ == Token::RBrack || tok_ == Token::Eof) break;
    push(parseType());
  }
  --exprLev_;
  Pos rbrack = expectClosing(Token::RBrack, "type argument list");
  auto args = popList<ast::Expr>(m);
  auto commas = popCommas(cm);
  return makeIndexExpr(name, lbrack, args, commas, rbrack);
}

ast::Expr* Parser::parseInterfaceType() {
  auto* it = make<ast::InterfaceType>();
  it->interfacePos = expect(Token::Interface);
  auto* fl = make<ast::FieldList>();
  fl->opening = expect(Token::LBrace);
  size_t m = mark();
  while (true) {
    auto* f = make<ast::Field>();
    f->doc = leadComment_;
    if (tok_ == Token::Ident) {
      ast::Ident* name = parseIdent();
      if (tok_ == Token::LParen) {
        // A method.
        auto* ft = make<ast::FuncType>();
        ft->params = parseParameters();
        ft->results = parseResult();
        f->names = arena_.CopyArray<ast::Ident*>(std::span<ast::Ident* const>(&name, 1));
        f->type = ft;
      } else if (tok_ == Token::LBrack) {
        f->type = parseConstraint(parseInstanceOrGenericMethod(name));
      } else {
        ast::Expr* t = name;
        if (tok_ == Token::Period) {
          next();
          auto* sel = make<ast::SelectorExpr>();
          sel->x = name;
          sel->sel = parseIdent();
          t = sel;
        }
        if (tok_ == Token::LBrack) t = parseTypeInstance(t);
        f->type = parseConstraint(t);
      }
    } else if (tok_ == Token::Tilde || tok_ == Token::Mul || tok_ == Token::LParen ||
               tok_ == Token::LBrack || tok_ == Token::Func || tok_ == Token::Map ||
               tok_ == Token::Chan || tok_ == Token::Struct || tok_ == Token::Interface ||
               tok_ == Token::Arrow) {
      f->type = parseConstraint(nullptr);
    } else {
      break;
    }
    expectSemi();
    f->comment = lineComment_;
    push(f);
  }
  fl->list = popList<ast::Field>(m);
  fl->closing = expect(Token::RBrace);
  it->methods = fl;
  return it;
}

ast::Expr* Parser::parseMapType() {
  auto* mt = make<ast::MapType>();
  mt->mapPos = expect(Token::Map);
  expect(Token::LBrack);
  mt->key = parseType();
  expect(Token::RBrack);
  mt->value = parseType();
  return mt;
}

ast::Expr* Parser::parseChanType() {
  auto* ct = make<ast::ChanType>();
  ct->begin = pos_;
  if (tok_ == Token::Chan) {
    next();
    if (tok_ == Token::Arrow) {
      ct->arrow = pos_;
      next();
      ct->dir = ast::ChanSend;
    }
  } else {
    ct->arrow = expect(Token::Arrow);
    expect(Token::Chan);
    ct->dir = ast::ChanRecv;
  }
  ct->value = parseType();
  return ct;
}

ast::Expr* Parser::parseDotsType() {
  auto* e = make<ast::Ellipsis>();
  e->ellipsis = expect(Token::Ellipsis);
  e->elt = parseType();
  return e;
}

// After "func": parameters and results (type parameters are not allowed on
// function types and literals).
ast::FuncType* Parser::parseSignature(Pos funcPos, bool allowTypeParams) {
  auto* ft = make<ast::FuncType>();
  ft->funcPos = funcPos;
  if (tok_ == Token::LBrack && !allowTypeParams) {
    Pos lbrack = pos_;
    next();
    parseTypeParams(lbrack, nullptr, nullptr);
    error(lbrack, "function type must have no type parameters");
  }
  ft->params = parseParameters();
  ft->results = parseResult();
  return ft;
}

ast::FieldList* Parser::parseParameters() {
  auto* fl = make<ast::FieldList>();
  fl->opening = expect(Token::LParen);
  fl->list = parseParameterList(Token::RParen, false, nullptr, nullptr, &fl->commas);
  fl->closing = expect(Token::RParen);
  return fl;
}

// After '[' (and the first name and constraint when the caller read them).
ast::FieldList* Parser::parseTypeParams(Pos lbrack, ast::Ident* firstName, ast::Expr* firstType) {
  auto* fl = make<ast::FieldList>();
  fl->opening = lbrack;
  fl->list = parseParameterList(Token::RBrack, true, firstName, firstType, &fl->commas);
  fl->closing = expect(Token::RBrack);
  if (fl->list.empty()) error(fl->closing, "empty type parameter list");
  return fl;
}

namespace {

// Whether a type follows a parameter's name: "a int", "a *T", "a ...T".
bool startsTypeAfterName(Token t, bool typeParams) {
  switch (t) {
    case Token::Ident:
    case Token::Mul:
    case Token::Arrow:
    case Token::Func:
    case Token::Chan:
    case Token::Map:
    case Token::Struct:
    case Token::Interface:
    case Token::LParen:
      return true;
    case Token::Ellipsis:
      return true;
    case Token::Tilde:
      return typeParams;
    default:
      return false;
  }
}

// What may start an unnamed entry of a type parameter list.
bool startsTypeParamConstraint(Token t) {
  switch (t) {
    case Token::Mul:
    case Token::Arrow:
    case Token::Func:
    case Token::LBrack:
    case Token::Chan:
    case Token::Map:
    case Token::Struct:
    case Token::Interface:
    case Token::LParen:
    case Token::Tilde:
      return true;
    default:
      return false;
  }
}

}  // namespace

ast::List<ast::Field> Parser::parseParameterList(Token closing, bool typeParams,
                                                 ast::Ident* firstName, ast::Expr* firstType,
                                                 ast::Commas* commas) {
  // Entries are (name or null, type) pairs on the scratch stack; a lone
  // identifier is stored as (null, ident) until we know whether the list
  // names its parameters.
  size_t m = mark();
  size_t cm = commaMark();
  // Where the list starts, even if its first entry is dropped as no parameter.
  const Pos listStart = firstName != nullptr ? firstName->namePos : pos_;
  // "T ...any" is syntax in a type parameter list too; the checker rejects it.
  auto typeAfterName = [&]() -> ast::Expr* {
    if (tok_ == Token::Ellipsis) return parseDotsType();
    if (typeParams) return parseConstraint(nullptr);
    return parseType();
  };
  auto entryAfterIdent = [&](ast::Ident* name) {
    switch (tok_) {
      case Token::Period: {
        next();
        auto* sel = make<ast::SelectorExpr>();
        sel->x = name;
        sel->sel = parseIdent();
        ast::Expr* t = sel;
        if (tok_ == Token::LBrack) t = parseTypeInstance(t);
        push(nullptr);
        push(t);
        return;
      }
      case Token::LBrack: {
        // "P []int" names P (its constraint may go on: "P []int | []byte");
        // "C[int]", or "x[2]" with no type after it, is an unnamed entry.
        bool isArray;
        ast::Expr* t = parseArrayFieldOrTypeInstance(name, &isArray);
        if (typeParams) t = parseConstraint(t);
        push(isArray ? name : nullptr);
        push(t);
        return;
      }
      case Token::Comma:
        push(nullptr);
        push(name);
        return;
      default:
        if (startsTypeAfterName(tok_, typeParams)) {
          push(name);
          push(typeAfterName());
          return;
        }
        // A lone name: a type, or a name whose type follows later.
        push(nullptr);
        push(name);
        return;
    }
  };
  bool first = true;
  while (true) {
    if (first && firstName != nullptr) {
      if (firstType != nullptr) {
        push(firstName);
        push(parseConstraint(firstType));
      } else {
        entryAfterIdent(firstName);
      }
    } else {
      if (tok_ == closing || tok_ == Token::Eof) break;
      if (tok_ == Token::Ident) {
        entryAfterIdent(parseIdent());
      } else if (tok_ == Token::Ellipsis && !typeParams) {
        push(nullptr);
        push(parseDotsType());
      } else if (typeParams && startsTypeParamConstraint(tok_)) {
        push(nullptr);
        push(parseConstraint(nullptr));
      } else if (typeParams) {
        errorExpected(pos_, "')'");  // sic: Go's parser says ')' here too
        advance(SyncSet::exprEnd);
      } else {
        // Nothing that can be a parameter is left out of the list.
        if (ast::Expr* t = tryType()) {
          push(nullptr);
          push(t);
        } else {
          errorExpected(pos_, "')'");
          advance(SyncSet::exprEnd);
        }
      }
    }
    first = false;
    if (!atComma("parameter list", closing)) break;
    comma();
  }

  // Entry i was followed by a comma when i < entryCommas.
  size_t n = (mark() - m) / 2;
  size_t entryCommas = commaMark() - cm;
  auto commaAfter = [&](size_t i) { return i < entryCommas ? commas_[cm + i] : NoPos; };
  bool named = false;
  for (size_t i = 0; i < n; ++i) named |= stack_[m + 2 * i] != nullptr;
  auto listCommas = arena_.MakeArray<Pos>(n);
  size_t nListCommas = 0;
  size_t out = mark();
  if (named) {
    // Some are named, so all must be. Type parameters are blamed at the
    // first one without a name, parameters at the start of the list.
    Pos missing = NoPos;
    bool haveType = false;
    for (size_t i = n; i-- > 0;) {
      ast::Node* name = stack_[m + 2 * i];
      ast::Node* type = stack_[m + 2 * i + 1];
      if (name != nullptr) {
        haveType = true;
      } else if (!ast::Is<ast::Ident>(type)) {
        haveType = true;
        missing = ast::NodePos(type);
      } else if (!haveType) {
        missing = ast::NodePos(type);
      }
    }
    if (missing != NoPos) {
      if (typeParams) {
        error(missing, "all type parameters must be named");
      } else {
        error(listStart, "mixed named and unnamed parameters");
      }
    }
  }
  if (!named) {
    if (typeParams && n > 0)
      error(ast::NodePos(stack_[m + 1]), "all type parameters must be named");
    for (size_t i = 0; i < n; ++i) {
      auto* f = make<ast::Field>();
      f->type = static_cast<ast::Expr*>(stack_[m + 2 * i + 1]);
      push(f);
      if (commaAfter(i) != NoPos) listCommas[nListCommas++] = commaAfter(i);
    }
  } else {
    size_t pendingFrom = 0, pending = 0;
    for (size_t i = 0; i < n; ++i) {
      ast::Node* name = stack_[m + 2 * i];
      auto* type = static_cast<ast::Expr*>(stack_[m + 2 * i + 1]);
      if (name == nullptr) {
        if (pending == 0) pendingFrom = i;
        ++pending;
        continue;
      }
      // The pending names share this entry's type: "a, b int".
      auto* f = make<ast::Field>();
      auto names = arena_.MakeArray<ast::Ident*>(pending + 1);
      auto nameCommas = arena_.MakeArray<Pos>(pending);
      for (size_t k = 0; k < pending; ++k) {
        names[k] = static_cast<ast::Ident*>(stack_[m + 2 * (pendingFrom + k) + 1]);
        nameCommas[k] = commaAfter(pendingFrom + k);
      }
      names[pending] = static_cast<ast::Ident*>(name);
      f->names = names;
      f->commas = nameCommas;
      f->type = type;
      push(f);
      if (commaAfter(i) != NoPos) listCommas[nListCommas++] = commaAfter(i);
      pending = 0;
    }
  }
  auto fields = popList<ast::Field>(out);
  stack_.resize(m);
  commas_.resize(cm);
  *commas = listCommas.first(nListCommas);
  return fields;
}

ast::FieldList* Parser::parseResult() {
  if (tok_ == Token::LParen) return parseParameters();
  ast::Expr* t = tryType();
  if (t == nullptr) return nullptr;
  auto* fl = make<ast::FieldList>();
  auto* f = make<ast::Field>();
  f->type = t;
  fl->list = arena_.CopyArray<ast::Field*>(std::span<ast::Field* const>(&f, 1));
  return fl;
}

}  // namespace go::parser::internal
