// Type expressions: the type each written type denotes.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/base/quote.h"
#include "platform/go/types/check_internal.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/typeset.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

namespace {
// The name an embedded field takes from its type expression.
std::string_view embeddedFieldName(ast::Expr* e) {
  for (int guard = 0; guard < 100 && e != nullptr; ++guard) {
    e = ast::Unparen(e);
    switch (e->kind) {
      case ast::Kind::Ident:
        return ast::Cast<ast::Ident>(e)->name;
      case ast::Kind::StarExpr:
        e = ast::Cast<ast::StarExpr>(e)->x;
        break;
      case ast::Kind::SelectorExpr:
        return ast::Cast<ast::SelectorExpr>(e)->sel->name;
      case ast::Kind::IndexExpr:
        e = ast::Cast<ast::IndexExpr>(e)->x;
        break;
      case ast::Kind::IndexListExpr:
        e = ast::Cast<ast::IndexListExpr>(e)->x;
        break;
      default:
        return "";
    }
  }
  return "";
}
}  // namespace

Type* Checker::typExpr(ast::Expr* e, Named* def) {
  if (failed_ || e == nullptr) return invalidType();
  if (tooDeep()) {
    errorf(ast::NodePos(e), "type nested too deeply");
    return invalidType();
  }
  switch (e->kind) {
    case ast::Kind::Ident:
    case ast::Kind::SelectorExpr: {
      Operand x;
      exprOrType(x, e);
      if (x.Invalid()) return invalidType();
      if (x.mode != Mode::TypeExpr) {
        errorf(ast::NodePos(e), exprString(e) + " is not a type");
        return invalidType();
      }
      if (auto* n = As<Named>(x.type); n != nullptr && n->IsGeneric()) {
        errorf(ast::NodePos(e),
               "cannot use generic type " + exprString(e) + " without instantiation");
        return invalidType();
      }
      return x.type;
    }
    case ast::Kind::IndexExpr: {
      auto* ix = ast::Cast<ast::IndexExpr>(e);
      ast::Expr* args[1] = {ix->index};
      return instantiatedType(ix->x, args, ix->lbrack);
    }
    case ast::Kind::IndexListExpr: {
      auto* ix = ast::Cast<ast::IndexListExpr>(e);
      return instantiatedType(ix->x, ix->indices, ix->lbrack);
    }
    case ast::Kind::ParenExpr:
      return typExpr(ast::Cast<ast::ParenExpr>(e)->x, def);
    case ast::Kind::ArrayType: {
      auto* a = ast::Cast<ast::ArrayType>(e);
      if (a->len == nullptr) return arena_.New<Slice>(varType(a->elt));
      if (a->len->kind == ast::Kind::Ellipsis) {
        errorf(ast::NodePos(a->len), "invalid use of [...] array (outside a composite literal)");
        return invalidType();
      }
      int64_t n = arrayLength(a->len);
      Type* elem = varType(a->elt);
      if (n < 0) return invalidType();
      return arena_.New<Array>(elem, n);
    }
    case ast::Kind::Ellipsis:
      errorf(ast::NodePos(e), "invalid use of ...");
      return invalidType();
    case ast::Kind::StructType:
      return structType(ast::Cast<ast::StructType>(e));
    case ast::Kind::StarExpr:
      return arena_.New<Pointer>(typExpr(ast::Cast<ast::StarExpr>(e)->x));
    case ast::Kind::FuncType: {
      Scope* scope = arena_.New<Scope>(scope_, ScopeKind::Local);
      Scope* saved = scope_;
      scope_ = scope;
      Signature* sig = funcType(ast::Cast<ast::FuncType>(e), nullptr, scope, nullptr);
      scope_ = saved;
      return sig;
    }
    case ast::Kind::InterfaceType:
      return interfaceType(ast::Cast<ast::InterfaceType>(e), def);
    case ast::Kind::MapType: {
      auto* m = ast::Cast<ast::MapType>(e);
      Type* k = varType(m->key);
      Type* v = varType(m->value);
      // Keys of types still being declared are checked once those are done.
      Type* ku = k->kind == TypeKind::TypeParam ? k : Underlying(k);
      if (ku != nullptr && k != invalidType() && ku->kind != TypeKind::Interface &&
          ku->kind != TypeKind::TypeParam && !IsComparable(k)) {
        bool resolved = true;
        if (auto* s = As<Struct>(ku)) {
          for (Var* f : s->fields)
            resolved = resolved && (f->type == nullptr || Underlying(f->type) != nullptr);
        }
        if (resolved) {
          errorf(ast::NodePos(m->key), "invalid map key type " + typeString(k));
          return invalidType();
        }
      }
      return arena_.New<Map>(k, v);
    }
    case ast::Kind::ChanType: {
      auto* c = ast::Cast<ast::ChanType>(e);
      ChanDir dir = c->dir == ast::ChanSend   ? ChanDir::SendOnly
                    : c->dir == ast::ChanRecv ? ChanDir::RecvOnly
                                              : ChanDir::SendRecv;
      return arena_.New<Chan>(dir, varType(c->value));
    }
    default:
      errorf(ast::NodePos(e), exprString(e) + " is not a type");
      return invalidType();
  }
}

Type* Checker::varType(ast::Expr* e) {
  Type* t = typExpr(e);
  // Interfaces that restrict their types serve only as constraints.
  if (auto* iface = As<Interface>(Underlying(t));
      iface != nullptr && t->kind != TypeKind::TypeParam) {
    if (!iface->IsComplete()) complete(t);
    if (iface->IsComplete() && !iface->typeSet->IsMethodSet()) {
      errorf(ast::NodePos(e), "cannot use type " + typeString(t) +
                                  " outside a type constraint: interface " +
                                  (iface->typeSet->comparable ? "is (or embeds) comparable"
                                                              : "contains type constraints"));
      return invalidType();
    }
  }
  return t;
}

int64_t Checker::arrayLength(ast::Expr* e) {
  Operand x;
  expr(x, e);
  if (x.Invalid()) return -1;
  if (x.mode != Mode::Constant) {
    errorf(ast::NodePos(e), "array length " + exprString(e) + " (" +
                                (x.mode == Mode::TypeExpr ? std::string("type")
                                                          : "value of type " + typeString(x.type)) +
                                ") must be constant");
    return -1;
  }
  if (IsUntypedType(x.type) || IsIntegerType(x.type)) {
    constant::Value v = constant::ToInt(x.val);
    if (v.kind() == constant::Kind::Int) {
      auto n = constant::Int64Val(v);
      if (n.exact && n.value >= 0) return n.value;
      errorf(ast::NodePos(e), "invalid array length " + exprString(e) + " (untyped int constant " +
                                  v.String() + ")");
      return -1;
    }
  }
  errorf(ast::NodePos(e), "array length " + operandString(x) + " must be integer");
  return -1;
}

Tuple* Checker::collectParams(ast::FieldList* list, Scope* scope, bool variadicOk, bool* variadic) {
  if (list == nullptr || list->list.empty()) return nullptr;
  // This list's variables go after those of the lists around it (a
  // parameter of function type has lists of its own) and leave with it.
  const size_t mark = paramScratch_.size();
  struct restore {
    std::vector<Var*>& scratch;
    size_t mark;
    ~restore() { scratch.resize(mark); }
  } popped{paramScratch_, mark};
  for (size_t i = 0; i < list->list.size(); ++i) {
    ast::Field* f = list->list[i];
    ast::Expr* te = f->type;
    Type* t;
    if (auto* ell = ast::As<ast::Ellipsis>(te)) {
      if (!variadicOk || i + 1 != list->list.size() || f->names.size() > 1) {
        errorf(ell->ellipsis, "can only use ... with final parameter in list");
        return nullptr;
      }
      t = arena_.New<Slice>(varType(ell->elt));
      *variadic = true;
    } else {
      t = varType(te);
    }
    if (f->names.empty()) {
      paramScratch_.push_back(arena_.New<Var>(pkg_, ast::NodePos(te), "", t));
      continue;
    }
    for (ast::Ident* name : f->names) {
      auto* v = arena_.New<Var>(pkg_, name->namePos, name->name, t);
      // Declared once the whole signature is resolved: a parameter's name
      // does not hide a package used by a later parameter's type.
      pendingParams_.push_back({name, v});
      paramScratch_.push_back(v);
    }
  }
  std::span<Var* const> vars(paramScratch_.data() + mark, paramScratch_.size() - mark);
  return arena_.New<Tuple>(arena_.Copy(vars));
}

Signature* Checker::funcType(ast::FuncType* ft, ast::FieldList* recv, Scope* scope, Func* method) {
  auto* sig = arena_.New<Signature>(nullptr, nullptr, nullptr, false);
  size_t mark = pendingParams_.size();
  if (recv != nullptr && !recv->list.empty()) {
    ast::Field* rf = recv->list[0];
    if (recv->list.size() > 1 || rf->names.size() > 1) {
      errorf(ast::NodePos(recv->list.size() > 1 ? recv->list[1] : rf),
             "method has multiple receivers");
      return sig;
    }
    // A generic receiver T[P, Q] declares P and Q afresh, bound like T's.
    ast::Expr* rt = ast::Unparen(rf->type);
    bool ptr = false;
    if (auto* star = ast::As<ast::StarExpr>(rt)) {
      ptr = true;
      rt = ast::Unparen(star->x);
    }
    std::vector<ast::Expr*> rparams;
    ast::Expr* base = rt;
    if (auto* ix = ast::As<ast::IndexExpr>(rt)) {
      base = ix->x;
      rparams.push_back(ix->index);
    } else if (auto* ixl = ast::As<ast::IndexListExpr>(rt)) {
      base = ixl->x;
      rparams.assign(ixl->indices.begin(), ixl->indices.end());
    }
    Type* recvType = nullptr;
    Operand bx;
    exprOrType(bx, base);
    if (bx.Invalid()) {
      recvType = invalidType();
    } else if (bx.mode != Mode::TypeExpr) {
      errorf(ast::NodePos(base), exprString(base) + " is not a type");
      return sig;
    } else {
      Type* bt = bx.type;
      auto* named = As<Named>(bt);
      if (named == nullptr || named->obj->pkg != pkg_) {
        if (bt != invalidType()) {
          errorf(ast::NodePos(base),
                 "cannot define new methods on non-local type " + typeString(bt));
        }
        return sig;
      }
      if (!rparams.empty() || named->IsGeneric()) {
        if (rparams.size() != named->typeParams.size()) {
          errorf(ast::NodePos(base), "got " + std::to_string(rparams.size()) +
                                         " type parameters, but receiver base type declares " +
                                         std::to_string(named->typeParams.size()));
          return sig;
        }
        std::vector<TypeParam*> tps;
        for (size_t i = 0; i < rparams.size(); ++i) {
          auto* id = ast::As<ast::Ident>(rparams[i]);
          if (id == nullptr) {
            errorf(ast::NodePos(rparams[i]),
                   "receiver type parameter " + exprString(rparams[i]) + " must be an identifier");
            return sig;
          }
          auto* tn = arena_.New<TypeName>(pkg_, id->namePos, id->name, nullptr);
          auto* tp = arena_.New<TypeParam>(tn, int(i), nullptr);
          tn->type = tp;
          declare(scope, id, tn);
          tps.push_back(tp);
        }
        std::vector<Type*> targs(tps.begin(), tps.end());
        for (size_t i = 0; i < tps.size(); ++i) {
          tps[i]->bound = subst(named->typeParams[i]->bound, named->typeParams, targs);
        }
        sig->recvTypeParams = arena_.Copy(tps);
        recvType = instantiate(named, targs, ast::NodePos(base));
      } else {
        recvType = named;
      }
      Type* u = named->Underlying();
      if (u != nullptr && (u->kind == TypeKind::Pointer || u->kind == TypeKind::Interface)) {
        errorf(ast::NodePos(base),
               "invalid receiver type " + typeString(named) + " (pointer or interface type)");
        return sig;
      }
    }
    if (ptr) recvType = arena_.New<Pointer>(recvType);
    std::string_view rname = rf->names.empty() ? std::string_view() : rf->names[0]->name;
    Pos rpos = rf->names.empty() ? ast::NodePos(rf->type) : rf->names[0]->namePos;
    sig->recv = arena_.New<Var>(pkg_, rpos, rname, recvType);
    if (!rf->names.empty()) pendingParams_.push_back({rf->names[0], sig->recv});
    if (method != nullptr) method->hasPtrRecv = ptr;
  }
  if (ft->typeParams != nullptr) {
    if (recv != nullptr) {
      errorf(ft->typeParams->opening, "methods cannot have type parameters");
      return sig;
    }
    std::vector<TypeParam*> tps;
    collectTypeParams(tps, ft->typeParams, scope);
    sig->typeParams = arena_.Copy(tps);
  }
  bool variadic = false;
  sig->params = collectParams(ft->params, scope, true, &variadic);
  sig->results = collectParams(ft->results, scope, false, nullptr);
  sig->variadic = variadic;
  for (size_t i = mark; i < pendingParams_.size(); ++i)
    declare(scope, pendingParams_[i].first, pendingParams_[i].second);
  pendingParams_.resize(mark);
  return sig;
}

Type* Checker::structType(ast::StructType* st) {
  // This struct's fields go after those of the structs around it (a field
  // of struct type has fields of its own) and leave with it.
  const size_t mark = fieldScratch_.size();
  struct restore {
    Checker& c;
    size_t mark;
    ~restore() {
      c.fieldScratch_.resize(mark);
      c.tagScratch_.resize(mark);
    }
  } popped{*this, mark};
  bool anyTag = false;
  NameSet seen;
  auto add = [&](Var* v, Pos pos, std::string_view tag) {
    if (v->name != "_" && !seen.Insert(v->name)) {
      errorf(pos, std::string(v->name) + " redeclared");
    }
    fieldScratch_.push_back(v);
    tagScratch_.push_back(tag);
  };
  if (st->fields != nullptr) {
    for (ast::Field* f : st->fields->list) {
      std::string_view tag;
      if (f->tag != nullptr) {
        base::Result<std::string> t = base::Unquote(f->tag->value);
        if (!t.ok()) {
          errorf(f->tag->valuePos, "invalid struct tag " + std::string(f->tag->value));
          return invalidType();
        }
        tag = arena_.String(*t);
        anyTag = anyTag || !tag.empty();
      }
      Type* t = varType(f->type);
      if (f->names.empty()) {
        std::string_view name = embeddedFieldName(f->type);
        if (name.empty()) {
          errorf(ast::NodePos(f->type), "invalid embedded field type " + exprString(f->type));
          return invalidType();
        }
        // T or *T with T a type name: not a pointer, not unsafe.Pointer.
        Type* base = t;
        bool viaPtr = false;
        if (auto* p = As<Pointer>(t)) {
          base = p->elem;
          viaPtr = true;
        }
        Type* bu = base->kind == TypeKind::TypeParam ? base : Underlying(base);
        if (base->kind == TypeKind::TypeParam) {
          errorf(ast::NodePos(f->type),
                 "embedded field type cannot be a (pointer to a) type parameter");
          return invalidType();
        }
        if (bu != nullptr) {
          if (bu == Typ(BasicKind::UnsafePointer)) {
            errorf(ast::NodePos(f->type), "embedded field type cannot be unsafe.Pointer");
            return invalidType();
          }
          if (bu->kind == TypeKind::Pointer) {
            errorf(ast::NodePos(f->type), "embedded field type cannot be a pointer");
            return invalidType();
          }
          if (viaPtr && bu->kind == TypeKind::Interface) {
            errorf(ast::NodePos(f->type),
                   "embedded field type cannot be a pointer to an interface");
            return invalidType();
          }
        }
        add(arena_.New<Var>(pkg_, ast::NodePos(f->type), name, t, true, true),
            ast::NodePos(f->type), tag);
        continue;
      }
      for (ast::Ident* name : f->names) {
        add(arena_.New<Var>(pkg_, name->namePos, name->name, t, true, false), name->namePos, tag);
      }
    }
  }
  const size_t n = fieldScratch_.size() - mark;
  std::span<Var* const> fields(fieldScratch_.data() + mark, n);
  std::span<const std::string_view> tags(tagScratch_.data() + mark, n);
  return arena_.New<Struct>(arena_.Copy(fields),
                            anyTag ? arena_.Copy(tags) : std::span<std::string_view>());
}

Type* Checker::unionOrTerm(ast::Expr* e) {
  std::vector<Term> terms;
  std::vector<ast::Expr*> stack{e};
  // Unions are left-associative binary expressions: walk them right to left
  // and reverse.
  std::vector<ast::Expr*> order;
  while (!stack.empty()) {
    ast::Expr* x = ast::Unparen(stack.back());
    stack.pop_back();
    if (auto* b = ast::As<ast::BinaryExpr>(x); b != nullptr && b->op == token::Token::Or) {
      stack.push_back(b->x);
      stack.push_back(b->y);
      continue;
    }
    order.push_back(x);
    if (order.size() > 100000) break;
  }
  // The stack pops y before x... order holds the terms right to left.
  std::reverse(order.begin(), order.end());
  bool single = order.size() == 1;
  for (ast::Expr* x : order) {
    bool tilde = false;
    if (auto* u = ast::As<ast::UnaryExpr>(x); u != nullptr && u->op == token::Token::Tilde) {
      tilde = true;
      x = u->x;
    }
    Type* t = typExpr(x);
    if (t == invalidType()) return t;
    if (tilde) {
      Type* u = Underlying(t);
      if (u != nullptr && !Identical(u, t)) {
        errorf(ast::NodePos(x), "invalid use of ~ (underlying type of " + typeString(t) + " is " +
                                    typeString(u) + ")");
        return invalidType();
      }
    }
    if (single && !tilde) return t;
    terms.push_back(Term{tilde, t});
  }
  return arena_.New<Union>(arena_.Copy(terms));
}

Type* Checker::interfaceType(ast::InterfaceType* it, Named* def) {
  std::vector<Func*> methods;
  std::vector<Type*> embeddeds;
  if (it->methods != nullptr) {
    for (ast::Field* f : it->methods->list) {
      if (f->names.empty()) {
        Type* t = unionOrTerm(f->type);
        if (t == invalidType()) continue;
        embeddeds.push_back(t);
        continue;
      }
      ast::Ident* name = f->names[0];
      if (name->name == "_") {
        errorf(name->namePos, "methods must have a unique non-blank name");
        return invalidType();
      }
      auto* ft = ast::As<ast::FuncType>(f->type);
      if (ft == nullptr) continue;
      Scope* scope = arena_.New<Scope>(scope_, ScopeKind::Local);
      Scope* saved = scope_;
      scope_ = scope;
      Signature* sig = funcType(ft, nullptr, scope, nullptr);
      scope_ = saved;
      methods.push_back(arena_.New<Func>(pkg_, name->namePos, name->name, sig));
    }
  }
  auto* iface = arena_.New<Interface>(arena_.Copy(methods), arena_.Copy(embeddeds));
  Type* recvType = def != nullptr ? static_cast<Type*>(def) : iface;
  for (Func* m : methods) {
    if (Signature* sig = m->Sig()) sig->recv = arena_.New<Var>(pkg_, m->pos, "", recvType);
  }
  pending_.push_back({iface, it->interfacePos});
  return iface;
}

void Checker::completeInterfaces() {
  for (size_t i = 0; i < pending_.size() && !failed_; ++i) {
    auto [iface, pos] = pending_[i];
    if (iface->IsComplete()) continue;
    if (auto err = ComputeTypeSet(arena_, iface, pos)) errorf(err->pos, err->message);
  }
}

void Checker::complete(Type* t) {
  auto* iface = As<Interface>(t != nullptr && t->kind == TypeKind::TypeParam ? t : Underlying(t));
  if (t != nullptr && t->kind == TypeKind::TypeParam)
    iface = ConstraintInterface(Cast<TypeParam>(t));
  if (iface == nullptr || iface->IsComplete()) return;
  // Only once everything it embeds is declared; a cycle is reported at the end.
  for (Type* e : iface->embeddeds) {
    if (e->kind == TypeKind::Named && Underlying(e) == nullptr) return;
  }
  Pos pos = token::NoPos;
  for (auto& [p, ps] : pending_) {
    if (p == iface) pos = ps;
  }
  if (auto err = ComputeTypeSet(arena_, iface, pos)) errorf(err->pos, err->message);
}

Type* Checker::instantiatedType(ast::Expr* x, std::span<ast::Expr* const> args, Pos pos) {
  Operand gx;
  exprOrType(gx, x);
  if (gx.Invalid()) return invalidType();
  auto* orig = gx.mode == Mode::TypeExpr ? As<Named>(gx.type) : nullptr;
  if (orig == nullptr || !orig->IsGeneric()) {
    errorf(ast::NodePos(x), exprString(x) + " is not a generic type");
    return invalidType();
  }
  std::vector<Type*> targs;
  for (ast::Expr* a : args) {
    Type* t = varType(a);
    if (t == invalidType()) return t;
    targs.push_back(t);
  }
  if (targs.size() != orig->typeParams.size()) {
    errorf(pos, std::string(targs.size() < orig->typeParams.size() ? "not enough" : "too many") +
                    " type arguments for type " + std::string(orig->obj->name) + ": have " +
                    std::to_string(targs.size()) + ", want " +
                    std::to_string(orig->typeParams.size()));
    return invalidType();
  }
  // Constraints may mention types still being declared; those are verified
  // once the package's declarations are done.
  deferredTypeArgs_.push_back({orig, arena_.Copy(targs), ast::NodePos(args[0])});
  return instantiate(orig, std::move(targs), pos);
}

}  // namespace go::types::internal
