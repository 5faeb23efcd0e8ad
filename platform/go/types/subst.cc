// Instances of generic types and functions: substitution of type arguments
// for type parameters.
#include <vector>

#include "platform/go/types/check_internal.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/typeset.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

namespace {

struct ExpandCtx {
  Checker* checker;
};

Type* expandInstance(Named* inst, void* ctx) {
  auto* c = static_cast<Checker*>(ctx);
  Named* orig = inst->orig;
  Type* u = orig->Underlying();
  if (u == nullptr) return nullptr;  // still being declared
  return c->subst(u, orig->typeParams, inst->typeArgs);
}

class Substituter {
 public:
  Substituter(Checker& c, std::span<TypeParam* const> from, std::span<Type* const> to)
      : c_(c), from_(from), to_(to) {}

  Type* typ(Type* t) {
    if (t == nullptr || ++depth_ > 500) {
      --depth_;
      return t;
    }
    Type* r = apply(t);
    --depth_;
    return r;
  }

 private:
  Var* var(Var* v) {
    Type* t = typ(v->type);
    if (t == v->type) return v;
    auto* nv = c_.arena_.New<Var>(v->pkg, v->pos, v->name, t, v->isField, v->embedded);
    return nv;
  }

  Tuple* tuple(Tuple* t) {
    if (t == nullptr) return nullptr;
    std::vector<Var*> vars;
    bool changed = false;
    for (Var* v : t->vars) {
      Var* nv = var(v);
      changed = changed || nv != v;
      vars.push_back(nv);
    }
    if (!changed) return t;
    return c_.arena_.New<Tuple>(c_.arena_.Copy(vars));
  }

  Type* apply(Type* t) {
    switch (t->kind) {
      case TypeKind::Basic:
        return t;
      case TypeKind::TypeParam:
        for (size_t i = 0; i < from_.size(); ++i) {
          if (from_[i] == t && i < to_.size()) return to_[i];
        }
        return t;
      case TypeKind::Pointer: {
        Type* e = typ(Cast<Pointer>(t)->elem);
        return e == Cast<Pointer>(t)->elem ? t : c_.arena_.New<Pointer>(e);
      }
      case TypeKind::Slice: {
        Type* e = typ(Cast<Slice>(t)->elem);
        return e == Cast<Slice>(t)->elem ? t : c_.arena_.New<Slice>(e);
      }
      case TypeKind::Array: {
        auto* a = Cast<Array>(t);
        Type* e = typ(a->elem);
        return e == a->elem ? t : c_.arena_.New<Array>(e, a->len);
      }
      case TypeKind::Map: {
        auto* m = Cast<Map>(t);
        Type* k = typ(m->key);
        Type* e = typ(m->elem);
        return k == m->key && e == m->elem ? t : c_.arena_.New<Map>(k, e);
      }
      case TypeKind::Chan: {
        auto* ch = Cast<Chan>(t);
        Type* e = typ(ch->elem);
        return e == ch->elem ? t : c_.arena_.New<Chan>(ch->dir, e);
      }
      case TypeKind::Tuple:
        return tuple(Cast<Tuple>(t));
      case TypeKind::Signature: {
        auto* s = Cast<Signature>(t);
        Tuple* p = tuple(s->params);
        Tuple* r = tuple(s->results);
        if (p == s->params && r == s->results) return t;
        auto* ns = c_.arena_.New<Signature>(s->recv, p, r, s->variadic);
        ns->typeParams = s->typeParams;
        return ns;
      }
      case TypeKind::Struct: {
        auto* s = Cast<Struct>(t);
        std::vector<Var*> fields;
        bool changed = false;
        for (Var* f : s->fields) {
          Var* nf = var(f);
          changed = changed || nf != f;
          fields.push_back(nf);
        }
        if (!changed) return t;
        return c_.arena_.New<Struct>(c_.arena_.Copy(fields), s->tags);
      }
      case TypeKind::Union: {
        auto* u = Cast<Union>(t);
        std::vector<Term> terms;
        bool changed = false;
        for (const Term& term : u->terms) {
          Type* nt = typ(term.type);
          changed = changed || nt != term.type;
          terms.push_back(Term{term.tilde, nt});
        }
        if (!changed) return t;
        return c_.arena_.New<Union>(c_.arena_.Copy(terms));
      }
      case TypeKind::Interface: {
        auto* iface = Cast<Interface>(t);
        std::vector<Func*> methods;
        std::vector<Type*> embeddeds;
        bool changed = false;
        for (Func* m : iface->methods) {
          Type* sig = typ(m->type);
          if (sig != m->type) {
            changed = true;
            methods.push_back(c_.arena_.New<Func>(m->pkg, m->pos, m->name, As<Signature>(sig)));
          } else {
            methods.push_back(m);
          }
        }
        for (Type* e : iface->embeddeds) {
          Type* ne = typ(e);
          changed = changed || ne != e;
          embeddeds.push_back(ne);
        }
        if (!changed) return t;
        auto* ni = c_.arena_.New<Interface>(c_.arena_.Copy(methods), c_.arena_.Copy(embeddeds));
        ni->implicit = iface->implicit;
        c_.pending_.push_back({ni, token::NoPos});
        c_.complete(ni);
        return ni;
      }
      case TypeKind::Named: {
        auto* n = Cast<Named>(t);
        if (!n->IsInstance()) return t;
        std::vector<Type*> args;
        bool changed = false;
        for (Type* a : n->typeArgs) {
          Type* na = typ(a);
          changed = changed || na != a;
          args.push_back(na);
        }
        if (!changed) return t;
        return c_.instantiate(n->orig, std::move(args), token::NoPos);
      }
    }
    return t;
  }

  Checker& c_;
  std::span<TypeParam* const> from_;
  std::span<Type* const> to_;
  int depth_ = 0;
};

}  // namespace

Type* Checker::subst(Type* t, std::span<TypeParam* const> from, std::span<Type* const> to) {
  if (from.empty()) return t;
  return Substituter(*this, from, to).typ(t);
}

Named* Checker::instantiate(Named* orig, std::vector<Type*> targs, Pos pos) {
  (void)pos;
  // One instance per origin and identical arguments: a recursive generic type
  // (List[T] holding *List[T]) then expands to itself instead of to new
  // instances without end.
  auto& known = instanceCache_[orig];
  for (Named* n : known) {
    bool same = n->typeArgs.size() == targs.size();
    for (size_t i = 0; same && i < targs.size(); ++i) same = Identical(n->typeArgs[i], targs[i]);
    if (same) return n;
  }
  auto* inst = arena_.New<Named>(orig->obj, nullptr);
  inst->orig = orig;
  inst->typeArgs = arena_.Copy(targs);
  inst->SetExpander(&expandInstance, this);
  known.push_back(inst);
  instances_.push_back(inst);
  return inst;
}

void Checker::expandInstances() {
  // The expander points at this checker: every instance is expanded before
  // the checker goes away (expansions may add instances; they are done too).
  for (size_t i = 0; i < instances_.size(); ++i) {
    Named* n = instances_[i];
    if (n->Underlying() == nullptr) n->SetUnderlying(invalidType());
    n->SetExpander(nullptr, nullptr);
  }
}

bool Checker::satisfies(Type* targ, Type* bound, std::string* why) {
  complete(bound);
  auto* iface = As<Interface>(bound->kind == TypeKind::TypeParam ? nullptr : Underlying(bound));
  if (iface == nullptr || iface->typeSet == nullptr) return true;
  const TypeSet* ts = iface->typeSet;
  if (!ts->methods.empty()) {
    std::string missing;
    if (!implements(targ, iface, &missing)) {
      *why = missing;
      return false;
    }
  }
  if (targ->kind == TypeKind::TypeParam)
    return true;  // its own constraint was checked where it was declared
  if (ts->comparable && !IsComparable(targ)) {
    *why = typeString(targ) + " does not satisfy comparable";
    return false;
  }
  if (!ts->allTypes) {
    Type* u = Underlying(targ);
    for (const Term& t : ts->terms) {
      if (t.tilde ? (u != nullptr && Identical(u, t.type)) : Identical(targ, t.type)) return true;
    }
    std::string terms;
    for (const Term& t : ts->terms) {
      if (!terms.empty()) terms += " | ";
      if (t.tilde) terms += "~";
      terms += typeString(t.type);
    }
    *why = typeString(targ) + " missing in " + terms;
    return false;
  }
  return true;
}

bool Checker::verifyTypeArgs(std::span<TypeParam* const> tparams, std::span<Type* const> targs,
                             Pos pos) {
  for (size_t i = 0; i < tparams.size() && i < targs.size(); ++i) {
    Type* bound = subst(tparams[i]->bound, tparams, targs);
    if (bound == nullptr) continue;
    std::string why;
    if (!satisfies(targs[i], bound, &why)) {
      errorf(pos, typeString(targs[i]) + " does not satisfy " + typeString(bound) +
                      (why.empty() ? "" : " (" + why + ")"));
      return false;
    }
  }
  return true;
}

Signature* Checker::instantiateSignature(Signature* sig, const std::vector<Type*>& targs) {
  std::vector<Type*> args(targs);
  Type* t = subst(sig, sig->typeParams, args);
  auto* s = Cast<Signature>(t);
  if (s == sig) {
    s = arena_.New<Signature>(sig->recv, sig->params, sig->results, sig->variadic);
  }
  s->typeParams = {};
  return s;
}

}  // namespace go::types::internal
