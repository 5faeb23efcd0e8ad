// Type identity and classification (predicates.h).
#include "platform/go/types/predicates.h"

#include <utility>
#include <vector>

#include "platform/go/types/object.h"
#include "platform/go/types/universe.h"

namespace go::types {

Type* Underlying(Type* t) {
  // A chain of named types resolves in as many steps as there are names; the
  // bound keeps a malformed cycle from looping.
  for (int steps = 0; steps < 1000; ++steps) {
    if (Named* n = As<Named>(t)) {
      t = n->Underlying();
      if (t == nullptr) return nullptr;
      continue;
    }
    if (TypeParam* tp = As<TypeParam>(t)) return ConstraintInterface(tp);
    return t;
  }
  return nullptr;
}

Interface* ConstraintInterface(const TypeParam* tp) {
  Type* b = tp->bound;
  if (b == nullptr) return nullptr;
  if (Named* n = As<Named>(b)) b = Underlying(n);
  return As<Interface>(b);
}

namespace {

struct IfacePair {
  const Interface* x;
  const Interface* y;
  const IfacePair* prev;
};

class Comparer {
 public:
  explicit Comparer(bool ignoreTags) : ignoreTags_(ignoreTags) {}

  bool identical(Type* x, Type* y, const IfacePair* seen) {
    if (x == y) return true;
    if (x == nullptr || y == nullptr || x->kind != y->kind) return false;
    switch (x->kind) {
      case TypeKind::Basic:
        return Cast<Basic>(x)->basicKind == Cast<Basic>(y)->basicKind;
      case TypeKind::Pointer:
        return identical(Cast<Pointer>(x)->elem, Cast<Pointer>(y)->elem, seen);
      case TypeKind::Slice:
        return identical(Cast<Slice>(x)->elem, Cast<Slice>(y)->elem, seen);
      case TypeKind::Array: {
        auto *a = Cast<Array>(x), *b = Cast<Array>(y);
        return a->len >= 0 && a->len == b->len && identical(a->elem, b->elem, seen);
      }
      case TypeKind::Map: {
        auto *a = Cast<Map>(x), *b = Cast<Map>(y);
        return identical(a->key, b->key, seen) && identical(a->elem, b->elem, seen);
      }
      case TypeKind::Chan: {
        auto *a = Cast<Chan>(x), *b = Cast<Chan>(y);
        return a->dir == b->dir && identical(a->elem, b->elem, seen);
      }
      case TypeKind::Struct:
        return structs(Cast<Struct>(x), Cast<Struct>(y), seen);
      case TypeKind::Tuple:
        return tuples(Cast<Tuple>(x), Cast<Tuple>(y), seen);
      case TypeKind::Signature:
        return signatures(Cast<Signature>(x), Cast<Signature>(y), seen);
      case TypeKind::Union:
        return termSets(Cast<Union>(x)->terms, Cast<Union>(y)->terms, seen);
      case TypeKind::Interface:
        return interfaces(Cast<Interface>(x), Cast<Interface>(y), seen);
      case TypeKind::Named: {
        auto *a = Cast<Named>(x), *b = Cast<Named>(y);
        if (!a->IsInstance() || !b->IsInstance() || a->orig != b->orig) return false;
        if (a->typeArgs.size() != b->typeArgs.size()) return false;
        for (size_t i = 0; i < a->typeArgs.size(); ++i) {
          if (!identical(a->typeArgs[i], b->typeArgs[i], seen)) return false;
        }
        return true;
      }
      case TypeKind::TypeParam:
        for (const auto& [p, q] : paramMap_) {
          if (p == x && q == y) return true;
        }
        return false;
    }
    return false;
  }

 private:
  bool tuples(const Tuple* a, const Tuple* b, const IfacePair* seen) {
    if (Len(a) != Len(b)) return false;
    for (size_t i = 0; i < Len(a); ++i) {
      if (!identical(a->vars[i]->type, b->vars[i]->type, seen)) return false;
    }
    return true;
  }

  bool structs(const Struct* a, const Struct* b, const IfacePair* seen) {
    if (a->fields.size() != b->fields.size()) return false;
    for (size_t i = 0; i < a->fields.size(); ++i) {
      const Var *f = a->fields[i], *g = b->fields[i];
      if (f->embedded != g->embedded) return false;
      if (!ignoreTags_ && a->Tag(i) != b->Tag(i)) return false;
      if (!SameId(f, g->pkg, g->name)) return false;
      if (!identical(f->type, g->type, seen)) return false;
    }
    return true;
  }

  bool signatures(const Signature* a, const Signature* b, const IfacePair* seen) {
    if (a->typeParams.size() != b->typeParams.size() || a->variadic != b->variadic) return false;
    size_t mark = paramMap_.size();
    for (size_t i = 0; i < a->typeParams.size(); ++i)
      paramMap_.emplace_back(a->typeParams[i], b->typeParams[i]);
    bool same = true;
    for (size_t i = 0; same && i < a->typeParams.size(); ++i) {
      same = identical(a->typeParams[i]->bound, b->typeParams[i]->bound, seen);
    }
    same = same && tuples(a->params, b->params, seen) && tuples(a->results, b->results, seen);
    paramMap_.resize(mark);
    return same;
  }

  bool termSets(std::span<const Term> a, std::span<const Term> b, const IfacePair* seen) {
    if (a.size() != b.size()) return false;
    auto covered = [&](std::span<const Term> from, std::span<const Term> in) {
      for (const Term& t : from) {
        bool found = false;
        for (const Term& u : in) {
          if (t.tilde == u.tilde && identical(t.type, u.type, seen)) {
            found = true;
            break;
          }
        }
        if (!found) return false;
      }
      return true;
    };
    return covered(a, b) && covered(b, a);
  }

  bool interfaces(const Interface* a, const Interface* b, const IfacePair* seen) {
    const TypeSet *s = a->typeSet, *t = b->typeSet;
    if (s == nullptr || t == nullptr) return false;
    if (s->allTypes != t->allTypes || s->comparable != t->comparable) return false;
    if (s->methods.size() != t->methods.size()) return false;
    if (!s->allTypes && !termSets(s->terms, t->terms, seen)) return false;
    if (s->methods.empty()) return true;
    // Interfaces may refer to themselves through their methods: a pair under
    // comparison is taken as identical.
    for (const IfacePair* p = seen; p != nullptr; p = p->prev) {
      if ((p->x == a && p->y == b) || (p->x == b && p->y == a)) return true;
    }
    IfacePair here{a, b, seen};
    for (size_t i = 0; i < s->methods.size(); ++i) {
      const Func *f = s->methods[i], *g = t->methods[i];
      if (!SameId(f, g->pkg, g->name) || !identical(f->type, g->type, &here)) return false;
    }
    return true;
  }

  bool ignoreTags_;
  std::vector<std::pair<const Type*, const Type*>> paramMap_;
};

}  // namespace

bool Identical(Type* x, Type* y) { return Comparer(false).identical(x, y, nullptr); }
bool IdenticalIgnoreTags(Type* x, Type* y) { return Comparer(true).identical(x, y, nullptr); }

bool HasBasicInfo(Type* t, uint16_t info) {
  const Basic* b = As<Basic>(Underlying(t));
  return b != nullptr && (b->info & info) != 0;
}

bool IsInterfaceType(Type* t) {
  if (t == nullptr || t->kind == TypeKind::TypeParam) return false;
  return As<Interface>(Underlying(t)) != nullptr;
}

bool HasName(Type* t) {
  return t != nullptr && (t->kind == TypeKind::Basic || t->kind == TypeKind::Named ||
                          t->kind == TypeKind::TypeParam);
}

namespace {
bool comparable(Type* t, int depth) {
  if (depth > 100) return false;  // only a malformed recursive type gets here
  if (TypeParam* tp = As<TypeParam>(t)) {
    Interface* iface = ConstraintInterface(tp);
    if (iface == nullptr || iface->typeSet == nullptr) return false;
    const TypeSet* ts = iface->typeSet;
    if (ts->comparable) return true;
    if (ts->allTypes || ts->terms.empty()) return false;
    for (const Term& term : ts->terms) {
      if (!comparable(term.type, depth + 1)) return false;
    }
    return true;
  }
  Type* u = Underlying(t);
  if (u == nullptr) return false;
  switch (u->kind) {
    case TypeKind::Basic:
      return Cast<Basic>(u)->basicKind != BasicKind::UntypedNil;
    case TypeKind::Pointer:
    case TypeKind::Chan:
    case TypeKind::Interface:
      return true;
    case TypeKind::Struct:
      for (Var* f : Cast<Struct>(u)->fields) {
        if (!comparable(f->type, depth + 1)) return false;
      }
      return true;
    case TypeKind::Array:
      return comparable(Cast<Array>(u)->elem, depth + 1);
    default:
      return false;
  }
}
}  // namespace

bool IsComparable(Type* t) { return comparable(t, 0); }

bool HasNil(Type* t) {
  if (t == nullptr || t->kind == TypeKind::TypeParam) return false;
  Type* u = Underlying(t);
  if (u == nullptr) return false;
  switch (u->kind) {
    case TypeKind::Basic:
      return Cast<Basic>(u)->basicKind == BasicKind::UnsafePointer;
    case TypeKind::Pointer:
    case TypeKind::Signature:
    case TypeKind::Slice:
    case TypeKind::Map:
    case TypeKind::Chan:
    case TypeKind::Interface:
      return true;
    default:
      return false;
  }
}

Type* DefaultType(Type* t) {
  const Basic* b = As<Basic>(t);
  if (b == nullptr) return t;
  switch (b->basicKind) {
    case BasicKind::UntypedBool:
      return Typ(BasicKind::Bool);
    case BasicKind::UntypedInt:
      return Typ(BasicKind::Int);
    case BasicKind::UntypedRune:
      return UniverseRune();
    case BasicKind::UntypedFloat:
      return Typ(BasicKind::Float64);
    case BasicKind::UntypedComplex:
      return Typ(BasicKind::Complex128);
    case BasicKind::UntypedString:
      return Typ(BasicKind::String);
    default:
      return t;
  }
}

}  // namespace go::types
