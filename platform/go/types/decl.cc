// Package-level declarations: constants, variables, types and functions,
// checked on demand so that their order across files does not matter.
#include <string>
#include <unordered_set>

#include "platform/go/types/check_internal.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

void Checker::packageObjects() {
  // Non-alias types first, then aliases, then everything else: a value's type
  // usually needs types, rarely the other way around.
  for (Object* obj : objList_) {
    if (auto* tn = As<TypeName>(obj); tn != nullptr && !tn->isAlias) objDecl(obj);
    if (failed_) return;
  }
  for (Object* obj : objList_) {
    if (auto* tn = As<TypeName>(obj); tn != nullptr && tn->isAlias) objDecl(obj);
    if (failed_) return;
  }
  for (Object* obj : objList_) {
    if (obj->kind != ObjectKind::TypeName) objDecl(obj);
    if (failed_) return;
  }
  completeInterfaces();
  if (failed_) return;
  for (auto& [n, pos] : namedToValidate_) {
    validType(n);
    if (failed_) return;
  }
  for (size_t i = 0; i < deferredTypeArgs_.size(); ++i) {
    const TypeArgCheck& c = deferredTypeArgs_[i];
    if (!verifyTypeArgs(c.orig->typeParams, c.targs, c.pos)) return;
  }

  // Method names must be unique, and differ from the names of fields.
  for (auto& [tn, methods] : methods_) {
    auto* n = As<Named>(tn->type);
    if (n == nullptr) continue;
    NameSet seen;
    auto* st = As<Struct>(n->Underlying());
    for (Func* m : methods) {
      if (m->name == "_") continue;
      if (!seen.Insert(m->name)) {
        errorf(m->pos, "method " + std::string(tn->name) + "." + std::string(m->name) +
                           " already declared");
        return;
      }
      if (st != nullptr) {
        for (Var* f : st->fields) {
          if (f->name == m->name) {
            errorf(m->pos, "field and method with the same name " + std::string(m->name));
            return;
          }
        }
      }
    }
  }
}

void Checker::objDecl(Object* obj) {
  if (failed_) return;
  DeclInfo* d = declOf(obj);
  if (d == nullptr) return;  // predeclared or imported: complete already
  if (d->color == Color::Black) return;
  if (d->color == Color::Grey) {
    // A reference back into a declaration in progress. Named types and typed
    // variables already have what the reference needs; everything else is a
    // cycle.
    if (obj->type != nullptr) return;
    std::string msg;
    switch (obj->kind) {
      case ObjectKind::TypeName:
        msg = "invalid recursive type alias " + std::string(obj->name);
        break;
      case ObjectKind::Const:
        msg = "invalid constant cycle: " + std::string(obj->name) + " refers to itself";
        break;
      default:
        msg = "initialization cycle: " + std::string(obj->name) + " refers to itself";
        break;
    }
    errorf(obj->pos, msg);
    obj->type = invalidType();
    return;
  }
  if (tooDeep()) {
    errorf(obj->pos, "declaration of " + std::string(obj->name) +
                         " depends on too long a chain of declarations");
    obj->type = invalidType();
    return;
  }
  d->color = Color::Grey;
  declStack_.push_back(obj);

  Scope* savedScope = scope_;
  std::optional<constant::Value> savedIota = std::move(iota_);
  iota_.reset();
  scope_ = d->fileScope;
  switch (obj->kind) {
    case ObjectKind::Const:
      constDecl(Cast<Const>(obj), d);
      break;
    case ObjectKind::Var:
      varDecl(Cast<Var>(obj), d);
      break;
    case ObjectKind::TypeName:
      typeDecl(Cast<TypeName>(obj), d);
      break;
    case ObjectKind::Func:
      funcDecl(Cast<Func>(obj), d);
      break;
    default:
      break;
  }
  if (obj->type == nullptr) obj->type = invalidType();
  scope_ = savedScope;
  iota_ = std::move(savedIota);
  declStack_.pop_back();
  d->color = Color::Black;
}

void Checker::constDecl(Const* obj, DeclInfo* d) {
  iota_ = constant::MakeInt64(d->iota);
  Type* t = nullptr;
  if (d->typeExpr != nullptr) {
    t = typExpr(d->typeExpr);
    if (t != invalidType() && !IsConstantType(t)) {
      errorf(ast::NodePos(d->typeExpr), "invalid constant type " + typeString(t));
      t = invalidType();
    }
  }
  Operand x;
  if (d->init != nullptr) expr(x, d->init);
  if (x.Invalid() || t == invalidType()) {
    obj->type = invalidType();
    return;
  }
  if (x.mode != Mode::Constant) {
    errorf(ast::NodePos(x.expr), operandString(x) + " is not constant");
    obj->type = invalidType();
    return;
  }
  if (t != nullptr) {
    assignment(x, t, "constant declaration");
    if (x.Invalid()) {
      obj->type = invalidType();
      return;
    }
  }
  obj->type = x.type;
  obj->val = x.val;
}

void Checker::varDecl(Var* obj, DeclInfo* d) {
  std::vector<Var*> single{obj};
  std::vector<Var*>& lhs = d->lhs != nullptr ? *d->lhs : single;
  Type* declared = nullptr;
  if (d->typeExpr != nullptr) {
    declared = varType(d->typeExpr);
    for (Var* v : lhs) v->type = declared;
  }
  // The others of a shared initialiser are done with this one.
  for (Var* v : lhs) {
    if (v == obj) continue;
    if (DeclInfo* vd = declOf(v)) vd->color = Color::Grey;
  }
  auto finish = [&]() {
    for (Var* v : lhs) {
      if (v->type == nullptr) v->type = invalidType();
      if (v == obj) continue;
      if (DeclInfo* vd = declOf(v)) vd->color = Color::Black;
    }
  };
  if (d->init == nullptr) {
    finish();
    return;
  }

  if (lhs.size() == 1) {
    Operand x;
    expr(x, d->init, declared);
    if (!x.Invalid()) {
      if (declared != nullptr) {
        assignment(x, declared, "variable declaration");
      } else {
        if (x.type != nullptr && As<Basic>(x.type) != nullptr &&
            Cast<Basic>(x.type)->basicKind == BasicKind::UntypedNil) {
          errorf(ast::NodePos(x.expr), "use of untyped nil in variable declaration");
        } else {
          convertUntyped(x, nullptr);
          if (!x.Invalid()) obj->type = x.type;
        }
      }
    }
    finish();
    return;
  }

  // Several names from one multi-valued expression.
  Operand x;
  multiExpr(x, d->init);
  std::vector<Type*> types;
  if (!x.Invalid()) {
    if (auto* tup = As<Tuple>(x.type)) {
      for (Var* v : tup->vars) types.push_back(v->type);
    } else if ((x.mode == Mode::CommaOk || x.mode == Mode::MapIndex) && lhs.size() == 2) {
      types.push_back(x.type);
      types.push_back(Typ(BasicKind::UntypedBool));
    } else {
      types.push_back(x.type);
    }
    if (types.size() != lhs.size()) {
      std::string have = ast::As<ast::CallExpr>(ast::Unparen(d->init)) != nullptr
                             ? exprString(d->init) + " returns " + std::to_string(types.size()) +
                                   " value" + (types.size() == 1 ? "" : "s")
                             : std::to_string(types.size()) + " value";
      errorf(lhs[0]->pos,
             "assignment mismatch: " + std::to_string(lhs.size()) + " variables but " + have);
    } else {
      for (size_t i = 0; i < lhs.size(); ++i) {
        Operand xi;
        xi.mode = Mode::Value;
        xi.type = types[i];
        xi.expr = d->init;
        if (declared != nullptr) {
          assignment(xi, declared, "variable declaration");
        } else {
          convertUntyped(xi, nullptr);
          lhs[i]->type = xi.Invalid() ? invalidType() : xi.type;
        }
      }
    }
  }
  finish();
}

void Checker::collectTypeParams(std::vector<TypeParam*>& out, ast::FieldList* list, Scope* scope) {
  if (list == nullptr) return;
  size_t first = out.size();
  for (ast::Field* f : list->list) {
    for (ast::Ident* name : f->names) {
      auto* tn = arena_.New<TypeName>(pkg_, name->namePos, name->name, nullptr);
      auto* tp = arena_.New<TypeParam>(tn, int(out.size()), nullptr);
      tn->type = tp;
      declare(scope, name, tn);
      out.push_back(tp);
    }
  }
  // Bounds may refer to any of the parameters.
  size_t i = first;
  for (ast::Field* f : list->list) {
    Type* bound = nullptr;
    Type* t = unionOrTerm(f->type);
    if (t == Typ(BasicKind::Invalid) || (t->kind != TypeKind::Union && IsInterfaceType(t))) {
      bound = t;
    } else {
      // A constraint written as a type, a union or ~T stands for interface{ that }.
      std::vector<Type*> embeds{t};
      auto* iface = arena_.New<Interface>(std::span<Func*>(), arena_.Copy(embeds));
      iface->implicit = true;
      pending_.push_back({iface, ast::NodePos(f->type)});
      bound = iface;
    }
    for (size_t k = 0; k < f->names.size() && i < out.size(); ++k, ++i) out[i]->bound = bound;
  }
}

void Checker::typeDecl(TypeName* obj, DeclInfo* d) {
  ast::TypeSpec* ts = d->tspec;
  if (obj->isAlias) {
    if (ts->typeParams != nullptr) {
      errorf(ts->assign, "generic type cannot be alias");
      return;
    }
    obj->type = typExpr(ts->type);
    // Methods declared on the alias belong to the type it stands for.
    if (auto it = methods_.find(obj); it != methods_.end()) {
      auto* n = As<Named>(obj->type);
      if (n == nullptr || n->obj->pkg != pkg_ || n->IsInstance()) return;  // funcDecl reports it
      auto& target = methods_[n->obj];
      for (Func* m : it->second) {
        n->methods.push_back(m);
        target.push_back(m);
      }
      methods_.erase(obj);
    }
    return;
  }
  auto* n = arena_.New<Named>(obj, nullptr);
  obj->type = n;
  if (auto it = methods_.find(obj); it != methods_.end()) n->methods = it->second;
  Scope* saved = scope_;
  if (ts->typeParams != nullptr) {
    scope_ = arena_.New<Scope>(scope_, ScopeKind::Local);
    std::vector<TypeParam*> tps;
    collectTypeParams(tps, ts->typeParams, scope_);
    n->typeParams = arena_.Copy(tps);
  }
  Type* rhs = typExpr(ts->type, n);
  scope_ = saved;
  if (rhs->kind == TypeKind::TypeParam) {
    errorf(ast::NodePos(ts->type), "cannot use a type parameter as RHS in type declaration");
    n->SetUnderlying(Typ(BasicKind::Invalid));
    return;
  }
  Type* u = Underlying(rhs);
  if (u == nullptr) {
    errorf(ts->name->namePos, "invalid recursive type " + std::string(obj->name));
    u = Typ(BasicKind::Invalid);
  }
  n->SetUnderlying(u);
  namedToValidate_.push_back({n, ts->name->namePos});
}

namespace {

// Whether t contains start by value (through arrays and struct fields), which
// would give it infinite size.
bool containsByValue(Type* t, Named* start, std::vector<Named*>& path,
                     std::unordered_set<Named*>& ok) {
  if (Named* n = As<Named>(t)) {
    if (n == start) return true;
    if (ok.count(n) != 0) return false;
    for (Named* p : path) {
      if (p == n) return false;  // another cycle: reported for its own type
    }
    path.push_back(n);
    bool r = containsByValue(n->Underlying(), start, path, ok);
    path.pop_back();
    if (!r) ok.insert(n);
    return r;
  }
  if (auto* a = As<Array>(t)) return containsByValue(a->elem, start, path, ok);
  if (auto* s = As<Struct>(t)) {
    for (Var* f : s->fields) {
      if (containsByValue(f->type, start, path, ok)) return true;
    }
  }
  return false;
}

}  // namespace

void Checker::validType(Named* n) {
  std::vector<Named*> path;
  std::unordered_set<Named*> ok;
  if (containsByValue(n->Underlying(), n, path, ok)) {
    errorf(n->obj->pos, "invalid recursive type " + std::string(n->obj->name));
  }
}

void Checker::funcDecl(Func* obj, DeclInfo* d) {
  ast::FuncDecl* fd = d->fdecl;
  Scope* scope = arena_.New<Scope>(d->fileScope, ScopeKind::Local);
  Scope* saved = scope_;
  scope_ = scope;
  Signature* sig = funcType(fd->type, fd->recv, scope, fd->recv != nullptr ? obj : nullptr);
  scope_ = saved;
  obj->type = sig;
}

}  // namespace go::types::internal
