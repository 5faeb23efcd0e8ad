// Expressions, wherever a declaration needs their type or constant value.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/go/types/check_internal.h"
#include "platform/go/types/lookup.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

namespace {

Type* invalidType() { return Typ(BasicKind::Invalid); }

bool isUniverse(const Object* obj, std::string_view name) {
  return obj->pkg == nullptr && obj->parent == UniverseScope() && obj->name == name;
}

constant::Op constantOp(token::Token t) {
  using token::Token;
  switch (t) {
    case Token::Add:
      return constant::Op::Add;
    case Token::Sub:
      return constant::Op::Sub;
    case Token::Mul:
      return constant::Op::Mul;
    case Token::Quo:
      return constant::Op::Quo;
    case Token::Rem:
      return constant::Op::Rem;
    case Token::And:
      return constant::Op::And;
    case Token::Or:
      return constant::Op::Or;
    case Token::Xor:
      return constant::Op::Xor;
    case Token::AndNot:
      return constant::Op::AndNot;
    case Token::Shl:
      return constant::Op::Shl;
    case Token::Shr:
      return constant::Op::Shr;
    case Token::LAnd:
      return constant::Op::LAnd;
    case Token::LOr:
      return constant::Op::LOr;
    case Token::Not:
      return constant::Op::Not;
    case Token::Eql:
      return constant::Op::Eql;
    case Token::Neq:
      return constant::Op::Neq;
    case Token::Lss:
      return constant::Op::Lss;
    case Token::Leq:
      return constant::Op::Leq;
    case Token::Gtr:
      return constant::Op::Gtr;
    default:
      return constant::Op::Geq;
  }
}

bool isComparisonOp(token::Token t) {
  using token::Token;
  return t == Token::Eql || t == Token::Neq || t == Token::Lss || t == Token::Leq || t == Token::Gtr ||
         t == Token::Geq;
}

}  // namespace

void Checker::expr(Operand& x, ast::Expr* e, Type* hint) {
  rawExpr(x, e, hint);
  if (x.Invalid()) return;
  switch (x.mode) {
    case Mode::NoValue:
      errorf(ast::NodePos(e), exprString(e) + " (no value) used as value");
      x.mode = Mode::Invalid;
      return;
    case Mode::TypeExpr:
      errorf(ast::NodePos(e), exprString(e) + " (type) is not an expression");
      x.mode = Mode::Invalid;
      return;
    case Mode::Builtin:
      errorf(ast::NodePos(e), exprString(e) + " (built-in) must be called");
      x.mode = Mode::Invalid;
      return;
    default:
      break;
  }
  if (auto* tup = As<Tuple>(x.type)) {
    errorf(ast::NodePos(e), "multiple-value " + exprString(e) + " (value of type " + typeString(tup) +
                                ") in single-value context");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::CommaOk) x.mode = Mode::Value;
}

void Checker::exprOrType(Operand& x, ast::Expr* e) {
  rawExpr(x, e, nullptr);
  if (x.Invalid()) return;
  if (x.mode == Mode::NoValue) {
    errorf(ast::NodePos(e), exprString(e) + " (no value) used as value");
    x.mode = Mode::Invalid;
  }
}

void Checker::multiExpr(Operand& x, ast::Expr* e) {
  rawExpr(x, e, nullptr);
  if (x.Invalid()) return;
  if (x.mode == Mode::TypeExpr || x.mode == Mode::NoValue || x.mode == Mode::Builtin) {
    Operand y = x;
    expr(y, e);  // reports the misuse
    x.mode = Mode::Invalid;
  }
}

// The operand an object denotes.
static void objectOperand(Checker& c, Operand& x, Object* obj) {
  switch (obj->kind) {
    case ObjectKind::Const: {
      c.objDecl(obj);
      auto* k = Cast<Const>(obj);
      if (isUniverse(obj, "iota")) {
        if (!c.iota_) {
          c.errorf(ast::NodePos(x.expr), "cannot use iota outside constant declaration");
          x.mode = Mode::Invalid;
          return;
        }
        x.mode = Mode::Constant;
        x.type = obj->type;
        x.val = *c.iota_;
        return;
      }
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Constant;
      x.type = obj->type;
      if (isUniverse(obj, "true")) {
        x.val = constant::MakeBool(true);
      } else if (isUniverse(obj, "false")) {
        x.val = constant::MakeBool(false);
      } else {
        x.val = k->val;
      }
      return;
    }
    case ObjectKind::TypeName:
      c.objDecl(obj);
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::TypeExpr;
      x.type = obj->type;
      return;
    case ObjectKind::Var:
      c.objDecl(obj);
      Cast<Var>(obj)->used = true;
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Variable;
      x.type = obj->type;
      return;
    case ObjectKind::Func:
      c.objDecl(obj);
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Value;
      x.type = obj->type;
      return;
    case ObjectKind::Builtin:
      x.mode = Mode::Builtin;
      x.builtin = Cast<Builtin>(obj)->id;
      x.type = invalidType();
      return;
    case ObjectKind::Nil:
      x.mode = Mode::Value;
      x.type = Typ(BasicKind::UntypedNil);
      return;
    case ObjectKind::PkgName:
      c.errorf(ast::NodePos(x.expr), "use of package " + std::string(obj->name) + " without selector");
      x.mode = Mode::Invalid;
      return;
  }
}

void Checker::ident(Operand& x, ast::Ident* id, bool wantType) {
  (void)wantType;
  x.expr = id;
  if (id->name == "_") {
    errorf(id->namePos, "cannot use _ as value");
    x.mode = Mode::Invalid;
    return;
  }
  auto [scope, obj] = scope_->LookupParent(id->name);
  if (obj == nullptr) {
    errorf(id->namePos, "undefined: " + std::string(id->name));
    x.mode = Mode::Invalid;
    return;
  }
  if (auto* pn = As<PkgName>(obj)) pn->used = true;
  objectOperand(*this, x, obj);
}

void Checker::selector(Operand& x, ast::SelectorExpr* e) {
  std::string_view sel = e->sel->name;
  if (auto* id = ast::As<ast::Ident>(e->x)) {
    auto [scope, obj] = scope_->LookupParent(id->name);
    if (auto* pn = As<PkgName>(obj)) {
      pn->used = true;
      Package* imp = pn->imported;
      x.expr = e;
      if (imp->fake) {
        x.mode = Mode::Invalid;  // cgo: nothing is known, nothing is said
        return;
      }
      Object* member = imp->scope->Lookup(sel);
      if (member == nullptr) {
        errorf(e->sel->namePos, "undefined: " + std::string(id->name) + "." + std::string(sel));
        x.mode = Mode::Invalid;
        return;
      }
      if (!member->Exported()) {
        errorf(e->sel->namePos, "name " + std::string(sel) + " not exported by package " + std::string(imp->name));
        x.mode = Mode::Invalid;
        return;
      }
      objectOperand(*this, x, member);
      return;
    }
  }
  exprOrType(x, e->x);
  x.expr = e;
  if (x.Invalid()) return;
  if (x.mode == Mode::Builtin) {
    errorf(ast::NodePos(e->x), exprString(e->x) + " (built-in) must be called");
    x.mode = Mode::Invalid;
    return;
  }
  if (auto* tup = As<Tuple>(x.type)) {
    errorf(ast::NodePos(e->x), "multiple-value " + exprString(e->x) + " (value of type " + typeString(tup) +
                                   ") in single-value context");
    x.mode = Mode::Invalid;
    return;
  }
  Type* T = x.type;
  complete(T);
  if (auto* p = As<Pointer>(T)) complete(p->elem);
  bool isType = x.mode == Mode::TypeExpr;
  LookupResult r = LookupFieldOrMethod(T, x.mode == Mode::Variable, pkg_, sel);
  if (isType) {
    // A method expression T.m: a function whose first parameter is the receiver.
    auto* f = As<Func>(r.obj);
    if (r.status == LookupStatus::PointerReceiver) {
      errorf(e->sel->namePos, "invalid method expression " + exprString(e) + " (needs pointer receiver (*" +
                                  typeString(T) + ")." + std::string(sel) + ")");
      x.mode = Mode::Invalid;
      return;
    }
    if (r.status != LookupStatus::Found || f == nullptr) {
      errorf(e->sel->namePos, exprString(e) + " undefined (type " + typeString(T) + " has no method " +
                                  std::string(sel) + ")");
      x.mode = Mode::Invalid;
      return;
    }
    objDecl(f);
    auto* sig = f->Sig();
    if (sig == nullptr) {
      x.mode = Mode::Invalid;
      return;
    }
    std::vector<Var*> params;
    params.push_back(arena_.New<Var>(pkg_, token::NoPos, "", T));
    for (size_t i = 0; i < Len(sig->params); ++i) params.push_back(sig->params->vars[i]);
    auto* ms = arena_.New<Signature>(nullptr, arena_.New<Tuple>(arena_.Copy(params)), sig->results, sig->variadic);
    x.mode = Mode::Value;
    x.type = ms;
    return;
  }
  switch (r.status) {
    case LookupStatus::Found:
      break;
    case LookupStatus::PointerReceiver:
      errorf(e->sel->namePos, "cannot call pointer method " + std::string(sel) + " on " + typeString(T));
      x.mode = Mode::Invalid;
      return;
    case LookupStatus::Ambiguous:
      errorf(e->sel->namePos, "ambiguous selector " + exprString(e));
      x.mode = Mode::Invalid;
      return;
    case LookupStatus::NotFound:
      if (T != nullptr && As<Pointer>(T) != nullptr && IsInterfaceType(Cast<Pointer>(T)->elem)) {
        errorf(e->sel->namePos, exprString(e) + " undefined (type " + typeString(T) +
                                    " is pointer to interface, not interface)");
      } else {
        errorf(e->sel->namePos, exprString(e) + " undefined (type " + typeString(T) + " has no field or method " +
                                    std::string(sel) + ")");
      }
      x.mode = Mode::Invalid;
      return;
  }
  if (auto* f = As<Var>(r.obj)) {
    x.mode = (x.mode == Mode::Variable || r.indirect) ? Mode::Variable : Mode::Value;
    x.type = f->type;
    return;
  }
  auto* m = Cast<Func>(r.obj);
  objDecl(m);
  auto* sig = m->Sig();
  if (sig == nullptr) {
    x.mode = Mode::Invalid;
    return;
  }
  Type* st = sig;
  if (!sig->recvTypeParams.empty()) {
    Type* base = T;
    if (auto* p = As<Pointer>(base)) base = p->elem;
    if (auto* n = As<Named>(base); n != nullptr && n->IsInstance()) st = subst(sig, sig->recvTypeParams, n->typeArgs);
  }
  auto* s = Cast<Signature>(st);
  x.mode = Mode::Value;
  x.type = arena_.New<Signature>(nullptr, s->params, s->results, s->variadic);
}

void Checker::rawExpr(Operand& x, ast::Expr* e, Type* hint) {
  x = Operand();
  x.expr = e;
  if (failed_ || e == nullptr) return;
  switch (e->kind) {
    case ast::Kind::BadExpr:
      errorf(ast::NodePos(e), "invalid expression");
      return;
    case ast::Kind::Ident:
      ident(x, ast::Cast<ast::Ident>(e), false);
      return;
    case ast::Kind::BasicLit: {
      auto* lit = ast::Cast<ast::BasicLit>(e);
      constant::LiteralKind kind;
      BasicKind bk;
      switch (lit->tok) {
        case token::Token::Int:
          kind = constant::LiteralKind::Int;
          bk = BasicKind::UntypedInt;
          break;
        case token::Token::Float:
          kind = constant::LiteralKind::Float;
          bk = BasicKind::UntypedFloat;
          break;
        case token::Token::Imag:
          kind = constant::LiteralKind::Imag;
          bk = BasicKind::UntypedComplex;
          break;
        case token::Token::Char:
          kind = constant::LiteralKind::Char;
          bk = BasicKind::UntypedRune;
          break;
        default:
          kind = constant::LiteralKind::String;
          bk = BasicKind::UntypedString;
          break;
      }
      base::Result<constant::Value> v = constant::MakeFromLiteral(lit->value, kind);
      if (!v.ok()) {
        errorf(lit->valuePos, v.status().message());
        return;
      }
      if (v->kind() == constant::Kind::Unknown) {
        errorf(lit->valuePos, "excessively large constant " + std::string(lit->value.substr(0, 20)));
        return;
      }
      x.mode = Mode::Constant;
      x.type = Typ(bk);
      x.val = std::move(*v);
      return;
    }
    case ast::Kind::FuncLit: {
      auto* fl = ast::Cast<ast::FuncLit>(e);
      Scope* scope = arena_.New<Scope>(scope_, ScopeKind::Local);
      Scope* saved = scope_;
      scope_ = scope;
      Signature* sig = funcType(fl->type, nullptr, scope, nullptr);
      scope_ = saved;
      x.mode = Mode::Value;
      x.type = sig;
      return;
    }
    case ast::Kind::CompositeLit:
      compositeLit(x, ast::Cast<ast::CompositeLit>(e), hint);
      return;
    case ast::Kind::ParenExpr:
      rawExpr(x, ast::Cast<ast::ParenExpr>(e)->x, hint);
      x.expr = e;
      return;
    case ast::Kind::SelectorExpr:
      selector(x, ast::Cast<ast::SelectorExpr>(e));
      return;
    case ast::Kind::IndexExpr:
      indexExpr(x, ast::Cast<ast::IndexExpr>(e));
      return;
    case ast::Kind::IndexListExpr: {
      auto* ix = ast::Cast<ast::IndexListExpr>(e);
      exprOrType(x, ix->x);
      x.expr = e;
      if (x.Invalid()) return;
      if (x.mode == Mode::TypeExpr) {
        x.type = instantiatedType(ix->x, ix->indices, ix->lbrack);
        if (x.type == invalidType()) x.mode = Mode::Invalid;
        return;
      }
      auto* sig = As<Signature>(x.type);
      if (sig == nullptr || sig->typeParams.empty()) {
        errorf(ast::NodePos(ix->x), "invalid operation: cannot index " + operandString(x));
        x.mode = Mode::Invalid;
        return;
      }
      std::vector<Type*> targs;
      for (ast::Expr* a : ix->indices) targs.push_back(varType(a));
      if (targs.size() != sig->typeParams.size()) {
        errorf(ix->lbrack, "got " + std::to_string(targs.size()) + " type arguments but " + exprString(ix->x) +
                               " has " + std::to_string(sig->typeParams.size()) + " type parameters");
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Value;
      x.type = instantiateSignature(sig, targs);
      return;
    }
    case ast::Kind::SliceExpr:
      sliceExpr(x, ast::Cast<ast::SliceExpr>(e));
      return;
    case ast::Kind::TypeAssertExpr: {
      auto* ta = ast::Cast<ast::TypeAssertExpr>(e);
      expr(x, ta->x);
      x.expr = e;
      if (x.Invalid()) return;
      if (ta->type == nullptr) {
        errorf(ast::NodePos(e), "use of .(type) outside type switch");
        x.mode = Mode::Invalid;
        return;
      }
      if (!IsInterfaceType(x.type)) {
        errorf(ast::NodePos(ta->x), "invalid operation: " + exprString(ta->x) + " (" +
                                        (x.mode == Mode::Variable ? "variable" : "value") + " of type " +
                                        typeString(x.type) + ") is not an interface");
        x.mode = Mode::Invalid;
        return;
      }
      Type* T = varType(ta->type);
      if (T == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::CommaOk;
      x.type = T;
      return;
    }
    case ast::Kind::CallExpr:
      callExpr(x, ast::Cast<ast::CallExpr>(e));
      return;
    case ast::Kind::StarExpr: {
      auto* se = ast::Cast<ast::StarExpr>(e);
      exprOrType(x, se->x);
      x.expr = e;
      if (x.Invalid()) return;
      if (x.mode == Mode::TypeExpr) {
        x.type = arena_.New<Pointer>(x.type);
        return;
      }
      if (x.type == Typ(BasicKind::UntypedNil)) {
        errorf(ast::NodePos(e), "invalid operation: cannot indirect nil");
        x.mode = Mode::Invalid;
        return;
      }
      auto* p = As<Pointer>(Underlying(x.type));
      if (p == nullptr || x.type->kind == TypeKind::TypeParam) {
        errorf(ast::NodePos(e), "invalid operation: cannot indirect " + operandString(x));
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Variable;
      x.type = p->elem;
      return;
    }
    case ast::Kind::UnaryExpr:
      unary(x, ast::Cast<ast::UnaryExpr>(e), hint);
      return;
    case ast::Kind::BinaryExpr: {
      auto* b = ast::Cast<ast::BinaryExpr>(e);
      binary(x, e, b->x, b->y, b->op, b->opPos);
      return;
    }
    case ast::Kind::KeyValueExpr:
      errorf(ast::NodePos(e), "unexpected key:value expression");
      return;
    case ast::Kind::Ellipsis:
      errorf(ast::NodePos(e), "invalid use of ...");
      return;
    case ast::Kind::ArrayType:
    case ast::Kind::StructType:
    case ast::Kind::FuncType:
    case ast::Kind::InterfaceType:
    case ast::Kind::MapType:
    case ast::Kind::ChanType: {
      Type* t = typExpr(e);
      if (t == invalidType()) return;
      x.mode = Mode::TypeExpr;
      x.type = t;
      return;
    }
    default:
      errorf(ast::NodePos(e), "invalid expression");
      return;
  }
}

void Checker::unary(Operand& x, ast::UnaryExpr* e, Type* hint) {
  using token::Token;
  if (e->op == Token::And) {
    ast::Expr* inner = ast::Unparen(e->x);
    if (auto* cl = ast::As<ast::CompositeLit>(inner)) {
      Type* elemHint = nullptr;
      if (hint != nullptr) {
        if (auto* p = As<Pointer>(Underlying(hint))) elemHint = p->elem;
      }
      compositeLit(x, cl, elemHint);
    } else {
      expr(x, e->x);
      if (!x.Invalid() && x.mode != Mode::Variable) {
        errorf(ast::NodePos(e), "invalid operation: cannot take address of " + operandString(x));
        x.mode = Mode::Invalid;
      }
    }
    x.expr = e;
    if (x.Invalid()) return;
    x.mode = Mode::Value;
    x.type = arena_.New<Pointer>(x.type);
    return;
  }
  if (e->op == Token::Arrow) {
    expr(x, e->x);
    x.expr = e;
    if (x.Invalid()) return;
    auto* ch = As<Chan>(Underlying(x.type));
    if (ch == nullptr) {
      errorf(ast::NodePos(e), "invalid operation: cannot receive from non-channel " + operandString(x));
      x.mode = Mode::Invalid;
      return;
    }
    if (ch->dir == ChanDir::SendOnly) {
      errorf(ast::NodePos(e), "invalid operation: cannot receive from send-only channel " + operandString(x));
      x.mode = Mode::Invalid;
      return;
    }
    x.mode = Mode::CommaOk;
    x.type = ch->elem;
    return;
  }
  if (e->op == Token::Tilde) {
    errorf(e->opPos, "cannot use ~ outside of interface or type constraint");
    return;
  }
  expr(x, e->x);
  if (x.Invalid()) return;
  bool ok = false;
  switch (e->op) {
    case Token::Add:
    case Token::Sub:
      ok = IsNumericType(x.type);
      break;
    case Token::Xor:
      ok = IsIntegerType(x.type);
      break;
    case Token::Not:
      ok = IsBooleanType(x.type);
      break;
    default:
      break;
  }
  if (!ok) {
    errorf(e->opPos, "invalid operation: operator " + std::string(token::String(e->op)) + " not defined on " +
                         operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant) {
    unsigned prec = 0;
    if (!IsUntypedType(x.type) && IsUnsignedType(x.type)) {
      Type* u = Underlying(x.type);
      prec = unsigned(8 * Sizeof(config_.sizes, u));
    }
    x.val = constant::UnaryOp(constantOp(e->op), x.val, prec);
    x.expr = e;
    overflow(x, e->opPos);
    return;
  }
  x.mode = Mode::Value;
  x.expr = e;
}

void Checker::shift(Operand& x, Operand& y, ast::Expr* e, token::Token op) {
  // The count: an integer, or an untyped constant that is one.
  std::optional<uint64_t> count;
  if (y.mode == Mode::Constant) {
    constant::Value yv = constant::ToInt(y.val);
    if (yv.kind() != constant::Kind::Int || (!IsUntypedType(y.type) && !IsIntegerType(y.type))) {
      errorf(ast::NodePos(y.expr), "invalid shift count " + operandString(y));
      x.mode = Mode::Invalid;
      return;
    }
    if (constant::Sign(yv) < 0) {
      errorf(ast::NodePos(y.expr), "invalid shift count " + operandString(y) + " (negative)");
      x.mode = Mode::Invalid;
      return;
    }
    auto n = constant::Uint64Val(yv);
    count = n.exact ? n.value : UINT64_MAX;
  } else if (!IsIntegerType(y.type)) {
    errorf(ast::NodePos(y.expr), "invalid operation: shift count " + operandString(y) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }

  if (x.mode == Mode::Constant) {
    if (IsUntypedType(x.type)) {
      constant::Value xi = constant::ToInt(x.val);
      if (xi.kind() != constant::Kind::Int) {
        errorf(ast::NodePos(x.expr), "invalid operation: shifted operand " + operandString(x) + " must be integer");
        x.mode = Mode::Invalid;
        return;
      }
      if (count) {
        x.val = xi;
        if (Cast<Basic>(x.type)->basicKind != BasicKind::UntypedRune) x.type = Typ(BasicKind::UntypedInt);
      } else {
        // A non-constant shift of an untyped constant: the constant takes
        // the type the context gives the whole expression.
        x.mode = Mode::Value;
        x.type = Typ(BasicKind::UntypedInt);
        x.expr = e;
        return;
      }
    } else if (!IsIntegerType(x.type)) {
      errorf(ast::NodePos(x.expr), "invalid operation: shifted operand " + operandString(x) + " must be integer");
      x.mode = Mode::Invalid;
      return;
    }
    if (count) {
      if (*count > 1023 * 8) {
        errorf(ast::NodePos(y.expr), "invalid shift count " + operandString(y));
        x.mode = Mode::Invalid;
        return;
      }
      x.val = constant::Shift(x.val, constantOp(op), *count);
      x.expr = e;
      overflow(x, ast::NodePos(e));
      return;
    }
    x.mode = Mode::Value;
    x.expr = e;
    return;
  }
  if (!IsIntegerType(x.type)) {
    errorf(ast::NodePos(x.expr), "invalid operation: shifted operand " + operandString(x) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }
  x.mode = Mode::Value;
  x.expr = e;
}

void Checker::comparison(Operand& x, Operand& y, token::Token op, Pos opPos) {
  using token::Token;
  std::string why;
  std::string reason;
  bool ok = assignableTo(x, y.type, &reason) || assignableTo(y, x.type, &reason);
  if (!ok) {
    why = "mismatched types " + typeString(x.type) + " and " + typeString(y.type);
  } else if (op == Token::Eql || op == Token::Neq) {
    bool xNil = x.type == Typ(BasicKind::UntypedNil), yNil = y.type == Typ(BasicKind::UntypedNil);
    if (xNil || yNil) {
      Type* other = xNil ? y.type : x.type;
      if (xNil && yNil) {
        why = "operator " + std::string(token::String(op)) + " not defined on nil";
      } else if (!HasNil(other) && other->kind != TypeKind::TypeParam) {
        why = "mismatched types " + typeString(x.type) + " and " + typeString(y.type);
      }
    } else if (!IsComparable(x.type) && x.type->kind != TypeKind::TypeParam) {
      Type* u = Underlying(x.type);
      std::string what = u != nullptr && u->kind == TypeKind::Slice ? "slice"
                         : u != nullptr && u->kind == TypeKind::Map ? "map"
                         : u != nullptr && u->kind == TypeKind::Signature ? "func"
                                                                          : "";
      why = what.empty() ? "operator " + std::string(token::String(op)) + " not defined on " + operandString(x)
                         : what + " can only be compared to nil";
    }
  } else {
    if (!HasBasicInfo(x.type, IsOrdered)) {
      why = "operator " + std::string(token::String(op)) + " not defined on " + operandString(x);
    }
  }
  if (!why.empty()) {
    errorf(opPos, "invalid operation: " + exprString(x.expr) + " " + std::string(token::String(op)) + " " +
                      exprString(y.expr) + " (" + why + ")");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant && y.mode == Mode::Constant) {
    x.val = constant::MakeBool(constant::Compare(x.val, constantOp(op), y.val));
  } else {
    x.mode = Mode::Value;
    // Untyped operands compared with each other take their default types.
    convertUntyped(x, nullptr);
    convertUntyped(y, nullptr);
  }
  x.type = Typ(BasicKind::UntypedBool);
}

void Checker::binary(Operand& x, ast::Expr* e, ast::Expr* lhs, ast::Expr* rhs, token::Token op, Pos opPos) {
  // Long left-leaning chains (a + b + c + ... over thousands of lines) are
  // evaluated in a loop rather than by recursion.
  std::vector<ast::BinaryExpr*> chain;
  ast::Expr* first = lhs;
  while (auto* b = ast::As<ast::BinaryExpr>(first)) {
    chain.push_back(b);
    first = b->x;
  }
  expr(x, first);
  if (x.Invalid()) return;
  // Runs of constant string concatenation are joined once, not step by step.
  std::string joined;
  bool joining = false;
  auto flush = [&]() {
    if (joining) x.val = constant::MakeString(joined);
    joining = false;
    joined.clear();
  };
  // Innermost first: chain.back() holds the leftmost operator.
  for (size_t k = 0; k <= chain.size(); ++k) {
    ast::BinaryExpr* step = k < chain.size() ? chain[chain.size() - 1 - k] : nullptr;
    ast::Expr* stepExpr = step != nullptr ? step : e;
    ast::Expr* right = step != nullptr ? step->y : rhs;
    token::Token stepOp = step != nullptr ? step->op : op;
    Pos stepPos = step != nullptr ? step->opPos : opPos;
    Operand y;
    expr(y, right);
    if (y.Invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
    if (stepOp == token::Token::Add && x.mode == Mode::Constant && y.mode == Mode::Constant &&
        x.val.kind() == constant::Kind::String && y.val.kind() == constant::Kind::String && Identical(x.type, y.type)) {
      if (!joining) {
        joined.assign(constant::StringVal(x.val));
        joining = true;
      }
      joined.append(constant::StringVal(y.val));
      if (joined.size() > constant::kMaxStringBytes) {
        errorf(stepPos, "constant string too long");
        x.mode = Mode::Invalid;
        return;
      }
      x.expr = stepExpr;
      continue;
    }
    flush();
    combine(x, y, stepExpr, stepOp, stepPos);
    if (x.Invalid()) return;
  }
  flush();
}

void Checker::combine(Operand& x, Operand& y, ast::Expr* e, token::Token op, Pos opPos) {
  using token::Token;
  if (op == Token::Shl || op == Token::Shr) {
    shift(x, y, e, op);
    return;
  }
  // Untyped operands take the type of the other side.
  if (IsUntypedType(x.type) && !IsUntypedType(y.type)) {
    convertUntyped(x, y.type);
  } else if (IsUntypedType(y.type) && !IsUntypedType(x.type)) {
    convertUntyped(y, x.type);
  } else if (IsUntypedType(x.type) && IsUntypedType(y.type)) {
    bool xNil = x.type == Typ(BasicKind::UntypedNil), yNil = y.type == Typ(BasicKind::UntypedNil);
    if (!xNil && !yNil) {
      convertUntyped(x, y.type);
      if (!x.Invalid()) convertUntyped(y, x.type);
    }
  }
  if (x.Invalid() || y.Invalid()) {
    x.mode = Mode::Invalid;
    return;
  }
  if (isComparisonOp(op)) {
    comparison(x, y, op, opPos);
    x.expr = e;
    return;
  }
  if (!Identical(x.type, y.type)) {
    errorf(opPos, "invalid operation: " + exprString(e) + " (mismatched types " + typeString(x.type) + " and " +
                      typeString(y.type) + ")");
    x.mode = Mode::Invalid;
    return;
  }
  bool ok = false;
  switch (op) {
    case Token::Add:
      ok = IsNumericType(x.type) || IsStringType(x.type);
      break;
    case Token::Sub:
    case Token::Mul:
    case Token::Quo:
      ok = IsNumericType(x.type);
      break;
    case Token::Rem:
    case Token::And:
    case Token::Or:
    case Token::Xor:
    case Token::AndNot:
      ok = IsIntegerType(x.type);
      break;
    case Token::LAnd:
    case Token::LOr:
      ok = IsBooleanType(x.type);
      break;
    default:
      break;
  }
  if (!ok) {
    errorf(opPos, "invalid operation: operator " + std::string(token::String(op)) + " not defined on " +
                      operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  if ((op == Token::Quo || op == Token::Rem) && y.mode == Mode::Constant && (x.mode == Mode::Constant || IsIntegerType(x.type)) &&
      constant::Sign(y.val) == 0 && y.val.kind() != constant::Kind::Unknown) {
    errorf(ast::NodePos(y.expr), "invalid operation: division by zero");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant && y.mode == Mode::Constant) {
    constant::Op cop = constantOp(op);
    if (op == Token::Quo && IsIntegerType(x.type)) cop = constant::Op::IntQuo;
    x.val = constant::BinaryOp(x.val, cop, y.val);
    x.expr = e;
    overflow(x, opPos);
    return;
  }
  x.mode = Mode::Value;
  x.expr = e;
}

bool Checker::isConstIndex(ast::Expr* e, int64_t max, int64_t* out) {
  Operand x;
  expr(x, e);
  if (x.Invalid()) return false;
  if (x.mode != Mode::Constant || !(IsUntypedType(x.type) || IsIntegerType(x.type))) {
    errorf(ast::NodePos(e), "index " + exprString(e) + " must be integer constant");
    return false;
  }
  constant::Value v = constant::ToInt(x.val);
  if (v.kind() != constant::Kind::Int) {
    errorf(ast::NodePos(e), "index " + exprString(e) + " must be integer constant");
    return false;
  }
  auto n = constant::Int64Val(v);
  if (!n.exact || n.value < 0) {
    errorf(ast::NodePos(e), "index " + exprString(e) + " must be non-negative integer constant");
    return false;
  }
  if (max >= 0 && n.value >= max) {
    errorf(ast::NodePos(e), "index " + exprString(e) + " is out of bounds (>= " + std::to_string(max) + ")");
    return false;
  }
  *out = n.value;
  return true;
}

int64_t Checker::indexedElts(std::span<ast::Expr* const> elts, Type* elem, int64_t length) {
  int64_t index = 0, max = 0;
  std::unordered_set<int64_t> seen;
  for (ast::Expr* e : elts) {
    if (failed_) return max;
    ast::Expr* value = e;
    if (auto* kv = ast::As<ast::KeyValueExpr>(e)) {
      int64_t i;
      if (!isConstIndex(kv->key, length, &i)) return max;
      index = i;
      value = kv->value;
    } else if (length >= 0 && index >= length) {
      errorf(ast::NodePos(e), "index " + std::to_string(index) + " is out of bounds (>= " + std::to_string(length) + ")");
      return max;
    }
    if (!seen.insert(index).second) {
      errorf(ast::NodePos(e), "duplicate index " + std::to_string(index) + " in array or slice literal");
      return max;
    }
    Operand v;
    if (auto* cl = ast::As<ast::CompositeLit>(value); cl != nullptr && cl->type == nullptr) {
      compositeLit(v, cl, elem);
    } else {
      expr(v, value, elem);
    }
    assignment(v, elem, "array or slice literal");
    if (index == INT64_MAX) return max;
    ++index;
    if (index > max) max = index;
  }
  return max;
}

void Checker::compositeLit(Operand& x, ast::CompositeLit* e, Type* hint) {
  x = Operand();
  x.expr = e;
  Type* typ = nullptr;
  Type* base = nullptr;
  if (e->type != nullptr) {
    auto* at = ast::As<ast::ArrayType>(e->type);
    if (at != nullptr && at->len != nullptr && at->len->kind == ast::Kind::Ellipsis) {
      // [...]T: the length comes from the elements and their keys.
      Type* elem = varType(at->elt);
      if (elem == invalidType()) return;
      int64_t n = indexedElts(e->elts, elem, -1);
      if (failed_) return;
      x.mode = Mode::Value;
      x.type = arena_.New<Array>(elem, n);
      return;
    }
    typ = typExpr(e->type);
    base = typ;
  } else if (hint != nullptr) {
    typ = hint;
    base = hint;
    // Inside a literal, &T{...} may be written {...}.
    if (auto* p = As<Pointer>(Underlying(hint)); p != nullptr && hint->kind != TypeKind::Named) base = p->elem;
  } else {
    errorf(ast::NodePos(e), "invalid composite literal type: missing type");
    return;
  }
  if (typ == invalidType()) return;
  Type* u = Underlying(base);
  if (u == nullptr) {
    errorf(ast::NodePos(e), "invalid composite literal type " + typeString(base));
    return;
  }
  switch (u->kind) {
    case TypeKind::Struct: {
      auto* st = Cast<Struct>(u);
      if (e->elts.empty()) break;
      if (ast::As<ast::KeyValueExpr>(e->elts[0]) != nullptr) {
        std::unordered_set<size_t> seen;
        for (ast::Expr* el : e->elts) {
          auto* kv = ast::As<ast::KeyValueExpr>(el);
          if (kv == nullptr) {
            errorf(ast::NodePos(el), "mixture of field:value and value elements in struct literal");
            return;
          }
          auto* key = ast::As<ast::Ident>(kv->key);
          if (key == nullptr) {
            errorf(ast::NodePos(kv->key), "invalid field name " + exprString(kv->key) + " in struct literal");
            return;
          }
          size_t i = 0;
          for (; i < st->fields.size(); ++i) {
            if (SameId(st->fields[i], pkg_, key->name)) break;
          }
          if (i == st->fields.size()) {
            errorf(key->namePos, "unknown field " + std::string(key->name) + " in struct literal of type " + typeString(base));
            return;
          }
          if (!seen.insert(i).second) {
            errorf(key->namePos, "duplicate field name " + std::string(key->name) + " in struct literal");
            return;
          }
          Operand v;
          Type* ft = st->fields[i]->type;
          if (auto* cl = ast::As<ast::CompositeLit>(kv->value); cl != nullptr && cl->type == nullptr) {
            compositeLit(v, cl, ft);
          } else {
            expr(v, kv->value, ft);
          }
          assignment(v, ft, "struct literal");
          if (failed_) return;
        }
      } else {
        for (size_t i = 0; i < e->elts.size(); ++i) {
          ast::Expr* el = e->elts[i];
          if (ast::As<ast::KeyValueExpr>(el) != nullptr) {
            errorf(ast::NodePos(el), "mixture of field:value and value elements in struct literal");
            return;
          }
          if (i >= st->fields.size()) {
            errorf(ast::NodePos(el), "too many values in struct literal of type " + typeString(base));
            return;
          }
          Operand v;
          expr(v, el, st->fields[i]->type);
          assignment(v, st->fields[i]->type, "struct literal");
          if (failed_) return;
        }
        if (e->elts.size() < st->fields.size()) {
          errorf(e->rbrace, "too few values in struct literal of type " + typeString(base));
          return;
        }
      }
      break;
    }
    case TypeKind::Array: {
      auto* a = Cast<Array>(u);
      indexedElts(e->elts, a->elem, a->len);
      break;
    }
    case TypeKind::Slice:
      indexedElts(e->elts, Cast<Slice>(u)->elem, -1);
      break;
    case TypeKind::Map: {
      auto* m = Cast<Map>(u);
      for (ast::Expr* el : e->elts) {
        auto* kv = ast::As<ast::KeyValueExpr>(el);
        if (kv == nullptr) {
          errorf(ast::NodePos(el), "missing key in map literal");
          return;
        }
        Operand k, v;
        if (auto* cl = ast::As<ast::CompositeLit>(kv->key); cl != nullptr && cl->type == nullptr) {
          compositeLit(k, cl, m->key);
        } else {
          expr(k, kv->key, m->key);
        }
        assignment(k, m->key, "map literal");
        if (auto* cl = ast::As<ast::CompositeLit>(kv->value); cl != nullptr && cl->type == nullptr) {
          compositeLit(v, cl, m->elem);
        } else {
          expr(v, kv->value, m->elem);
        }
        assignment(v, m->elem, "map literal");
        if (failed_) return;
      }
      break;
    }
    default:
      errorf(ast::NodePos(e), "invalid composite literal type " + typeString(typ));
      return;
  }
  if (failed_) return;
  x.mode = Mode::Value;
  x.type = typ;
}

void Checker::indexExpr(Operand& x, ast::IndexExpr* e) {
  exprOrType(x, e->x);
  x.expr = e;
  if (x.Invalid()) return;
  if (x.mode == Mode::TypeExpr) {
    ast::Expr* args[1] = {e->index};
    x.type = instantiatedType(e->x, args, e->lbrack);
    if (x.type == invalidType()) x.mode = Mode::Invalid;
    return;
  }
  if (auto* sig = As<Signature>(x.type); sig != nullptr && !sig->typeParams.empty()) {
    if (sig->typeParams.size() != 1) {
      errorf(e->lbrack, "got 1 type argument but " + exprString(e->x) + " has " +
                            std::to_string(sig->typeParams.size()) + " type parameters");
      x.mode = Mode::Invalid;
      return;
    }
    Type* t = varType(e->index);
    if (t == invalidType()) {
      x.mode = Mode::Invalid;
      return;
    }
    x.mode = Mode::Value;
    x.type = instantiateSignature(sig, {t});
    return;
  }
  if (x.mode == Mode::Builtin || x.mode == Mode::NoValue) {
    errorf(ast::NodePos(e), "invalid operation: cannot index " + exprString(e->x));
    x.mode = Mode::Invalid;
    return;
  }
  Type* u = x.type->kind == TypeKind::TypeParam ? nullptr : Underlying(x.type);
  int64_t length = -1;
  Mode mode = Mode::Value;
  Type* elem = nullptr;
  if (u == nullptr) {
    x.mode = Mode::Value;
    x.type = invalidType();
    errorf(ast::NodePos(e), "invalid operation: cannot index " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  switch (u->kind) {
    case TypeKind::Basic:
      if (IsStringType(u)) {
        if (x.mode == Mode::Constant) length = int64_t(constant::StringVal(x.val).size());
        elem = UniverseByte();
      }
      break;
    case TypeKind::Array:
      length = Cast<Array>(u)->len;
      elem = Cast<Array>(u)->elem;
      if (x.mode == Mode::Variable) mode = Mode::Variable;
      break;
    case TypeKind::Pointer:
      if (auto* a = As<Array>(Underlying(Cast<Pointer>(u)->elem))) {
        length = a->len;
        elem = a->elem;
        mode = Mode::Variable;
      }
      break;
    case TypeKind::Slice:
      elem = Cast<Slice>(u)->elem;
      mode = Mode::Variable;
      break;
    case TypeKind::Map: {
      auto* m = Cast<Map>(u);
      Operand k;
      expr(k, e->index, m->key);
      assignment(k, m->key, "map index");
      if (k.Invalid()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::MapIndex;
      x.type = m->elem;
      return;
    }
    default:
      break;
  }
  if (elem == nullptr) {
    errorf(ast::NodePos(e), "invalid operation: cannot index " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  Operand i;
  expr(i, e->index);
  if (i.Invalid()) {
    x.mode = Mode::Invalid;
    return;
  }
  convertUntyped(i, Typ(BasicKind::Int));
  if (i.Invalid()) {
    x.mode = Mode::Invalid;
    return;
  }
  if (!IsIntegerType(i.type)) {
    errorf(ast::NodePos(e->index), "invalid argument: index " + operandString(i) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }
  if (i.mode == Mode::Constant) {
    auto n = constant::Int64Val(constant::ToInt(i.val));
    if (n.exact && n.value < 0) {
      errorf(ast::NodePos(e->index), "invalid argument: index " + exprString(e->index) + " must not be negative");
      x.mode = Mode::Invalid;
      return;
    }
    if (length >= 0 && (!n.exact || n.value >= length)) {
      errorf(ast::NodePos(e->index), "invalid argument: index " + exprString(e->index) + " out of bounds [0:" +
                                         std::to_string(length) + "]");
      x.mode = Mode::Invalid;
      return;
    }
  }
  x.mode = mode;
  x.type = elem;
}

void Checker::sliceExpr(Operand& x, ast::SliceExpr* e) {
  expr(x, e->x);
  x.expr = e;
  if (x.Invalid()) return;
  Type* u = x.type->kind == TypeKind::TypeParam ? nullptr : Underlying(x.type);
  Type* result = nullptr;
  if (u != nullptr) {
    switch (u->kind) {
      case TypeKind::Basic:
        if (IsStringType(u)) {
          if (e->slice3) {
            errorf(ast::NodePos(e), "invalid operation: 3-index slice of string");
            x.mode = Mode::Invalid;
            return;
          }
          result = IsUntypedType(x.type) ? Typ(BasicKind::String) : x.type;
        }
        break;
      case TypeKind::Array:
        if (x.mode != Mode::Variable) {
          errorf(ast::NodePos(e), "invalid operation: " + exprString(e->x) + " (slice of unaddressable value)");
          x.mode = Mode::Invalid;
          return;
        }
        result = arena_.New<Slice>(Cast<Array>(u)->elem);
        break;
      case TypeKind::Pointer:
        if (auto* a = As<Array>(Underlying(Cast<Pointer>(u)->elem))) result = arena_.New<Slice>(a->elem);
        break;
      case TypeKind::Slice:
        result = x.type;
        break;
      default:
        break;
    }
  }
  if (result == nullptr) {
    errorf(ast::NodePos(e), "cannot slice " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  for (ast::Expr* ix : {e->low, e->high, e->max}) {
    if (ix == nullptr) continue;
    Operand i;
    expr(i, ix);
    if (i.Invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
    convertUntyped(i, Typ(BasicKind::Int));
    if (i.Invalid() || !IsIntegerType(i.type)) {
      if (!i.Invalid()) errorf(ast::NodePos(ix), "invalid argument: index " + operandString(i) + " must be integer");
      x.mode = Mode::Invalid;
      return;
    }
  }
  x.mode = Mode::Value;
  x.type = result;
}

}  // namespace go::types::internal
