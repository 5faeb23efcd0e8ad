// Completes interfaces into their type sets (typeset.h).
#include "platform/go/types/typeset.h"

#include <algorithm>
#include <vector>

#include "platform/go/types/predicates.h"

namespace go::types {

namespace {

// A term list: either every type (all) or the listed terms.
struct TermList {
  bool all = true;
  std::vector<Term> terms;
};

// x ⊆ y for single terms.
bool termSubset(const Term& x, const Term& y) {
  if (y.tilde) {
    Type* ux = Underlying(x.type);
    return x.tilde ? Identical(x.type, y.type) : (ux != nullptr && Identical(ux, y.type));
  }
  return !x.tilde && Identical(x.type, y.type);
}

// Appends t unless a term already there covers it; drops terms it covers.
void addTerm(std::vector<Term>& list, const Term& t) {
  for (const Term& u : list) {
    if (termSubset(t, u)) return;
  }
  std::erase_if(list, [&](const Term& u) { return termSubset(u, t); });
  list.push_back(t);
}

std::optional<Term> intersectTerms(const Term& x, const Term& y) {
  if (termSubset(x, y)) return x;
  if (termSubset(y, x)) return y;
  return std::nullopt;
}

TermList intersect(const TermList& a, const TermList& b) {
  if (a.all) return b;
  if (b.all) return a;
  TermList r;
  r.all = false;
  for (const Term& x : a.terms) {
    for (const Term& y : b.terms) {
      if (auto t = intersectTerms(x, y)) addTerm(r.terms, *t);
    }
  }
  return r;
}

class Completer {
 public:
  explicit Completer(Arena& arena) : arena_(arena) {}

  // name: the type name through which iface is embedded, if any.
  std::optional<DeclError> complete(Interface* iface, Pos pos, std::string_view name = {}) {
    if (iface->typeSet != nullptr) return std::nullopt;
    if (std::find(active_.begin(), active_.end(), iface) != active_.end()) {
      return DeclError{pos, name.empty() ? std::string("invalid recursive type")
                                         : "invalid recursive type " + std::string(name)};
    }
    active_.push_back(iface);
    auto* ts = arena_.New<TypeSet>();
    std::optional<DeclError> err;
    auto note = [&](std::optional<DeclError> e) {
      if (e && !err) err = std::move(e);
    };

    std::vector<Func*> methods;
    auto addMethod = [&](Func* m, bool explicitMethod) {
      for (Func* have : methods) {
        if (!SameId(have, m->pkg, m->name)) continue;
        if (explicitMethod || !Identical(have->type, m->type)) {
          note(DeclError{m->pos, "duplicate method " + std::string(m->name)});
        }
        return;
      }
      methods.push_back(m);
    };
    for (Func* m : iface->methods) addMethod(m, true);

    TermList terms;
    bool comparable = false;
    for (Type* e : iface->embeddeds) {
      TermList elem;
      if (e != nullptr && e->kind == TypeKind::Named && Underlying(e) == nullptr) {
        auto* named = Cast<Named>(e);
        note(DeclError{pos, named->obj != nullptr
                                ? "invalid recursive type " + std::string(named->obj->name)
                                : std::string("invalid recursive type")});
        continue;
      }
      if (Interface* inner = embeddedInterface(e)) {
        auto* named = As<Named>(e);
        note(complete(
            inner, pos,
            named != nullptr && named->obj != nullptr ? named->obj->name : std::string_view()));
        if (inner->typeSet == nullptr) continue;
        for (Func* m : inner->typeSet->methods) addMethod(m, false);
        elem.all = inner->typeSet->allTypes;
        elem.terms = inner->typeSet->terms;
        comparable = comparable || inner->typeSet->comparable;
      } else if (Union* u = As<Union>(e)) {
        elem = unionTerms(u, pos, note);
      } else {
        elem.all = false;
        elem.terms.push_back(Term{false, e});
      }
      terms = intersect(terms, elem);
    }

    std::stable_sort(methods.begin(), methods.end(), [](Func* a, Func* b) { return LessId(a, b); });
    ts->methods = std::move(methods);
    ts->allTypes = terms.all;
    ts->terms = std::move(terms.terms);
    ts->comparable = comparable;
    iface->typeSet = ts;
    active_.pop_back();
    return err;
  }

 private:
  // The interface an embedded element denotes, when it is one (a plain
  // interface type or a named type over one, not a type parameter).
  static Interface* embeddedInterface(Type* e) {
    if (e == nullptr || e->kind == TypeKind::TypeParam) return nullptr;
    return As<Interface>(Underlying(e));
  }

  template <typename Note>
  TermList unionTerms(Union* u, Pos pos, Note& note) {
    TermList r;
    r.all = false;
    for (const Term& t : u->terms) {
      Interface* inner = t.tilde ? nullptr : embeddedInterface(t.type);
      if (inner == nullptr) {
        addTerm(r.terms, t);
        continue;
      }
      note(complete(inner, pos));
      if (inner->typeSet == nullptr) continue;
      if (inner->typeSet->allTypes) {
        r.all = true;
        r.terms.clear();
        return r;
      }
      for (const Term& it : inner->typeSet->terms) addTerm(r.terms, it);
    }
    return r;
  }

  Arena& arena_;
  std::vector<Interface*> active_;
};

}  // namespace

std::optional<DeclError> ComputeTypeSet(Arena& arena, Interface* iface, Pos pos) {
  return Completer(arena).complete(iface, pos);
}

}  // namespace go::types
