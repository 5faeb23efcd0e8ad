// Field and method lookup by Go's selector rules (lookup.h).
#include "platform/go/types/lookup.h"

#include <algorithm>

#include "platform/go/types/embedded.h"
#include "platform/go/types/predicates.h"

namespace go::types {

namespace {

using internal::EmbeddedType;

LookupResult lookup(Type* T, bool addressable, const Package* pkg, std::string_view name) {
  LookupResult none;
  if (T == nullptr || name == "_") return none;

  Type* start = T;
  bool isPtr = false;
  if (Pointer* p = As<Pointer>(T)) {
    start = p->elem;
    isPtr = true;
    // A pointer to an interface has no methods.
    if (IsInterfaceType(start)) return none;
  }
  if (TypeParam* tp = As<TypeParam>(start)) {
    Interface* iface = ConstraintInterface(tp);
    if (iface == nullptr) return none;
    start = iface;
  }

  std::vector<EmbeddedType> current{{start, {}, isPtr, false}};
  std::vector<const Named*> seen;
  while (!current.empty()) {
    std::vector<EmbeddedType> next;
    LookupResult found;
    int count = 0;
    auto record = [&](Object* obj, const EmbeddedType& e, int i) {
      ++count;
      if (e.multiples) ++count;
      if (count == 1)
        found = LookupResult{LookupStatus::Found, obj, internal::Extend(e.index, i), e.indirect};
    };

    for (const EmbeddedType& e : current) {
      Type* typ = e.type;
      if (Named* n = As<Named>(typ)) {
        if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
        seen.push_back(n);
        const auto& methods = n->DeclaredMethods();
        bool hit = false;
        for (size_t i = 0; i < methods.size(); ++i) {
          if (SameId(methods[i], pkg, name)) {
            record(methods[i], e, int(i));
            hit = true;
            break;
          }
        }
        // A type cannot have a field and a method of one name.
        if (hit) continue;
        typ = n->Underlying();
      }
      if (Struct* s = As<Struct>(typ)) {
        for (size_t i = 0; i < s->fields.size(); ++i) {
          Var* f = s->fields[i];
          if (SameId(f, pkg, name)) {
            record(f, e, int(i));
            continue;
          }
          if (f->embedded) {
            bool viaPtr;
            if (Type* base = internal::EmbeddedBase(f->type, &viaPtr)) {
              next.push_back(
                  {base, internal::Extend(e.index, int(i)), e.indirect || viaPtr, e.multiples});
            }
          }
        }
      } else if (Interface* iface = As<Interface>(typ)) {
        if (iface->IsComplete()) {
          auto methods = iface->AllMethods();
          for (size_t i = 0; i < methods.size(); ++i) {
            if (SameId(methods[i], pkg, name)) {
              record(methods[i], e, int(i));
              break;
            }
          }
        }
      }
    }

    if (count > 1) {
      LookupResult amb;
      amb.status = LookupStatus::Ambiguous;
      return amb;
    }
    if (count == 1) {
      if (Func* f = As<Func>(found.obj)) {
        if (f->hasPtrRecv && !found.indirect && !addressable)
          found.status = LookupStatus::PointerReceiver;
      }
      return found;
    }
    current = internal::Consolidate(std::move(next));
  }
  return none;
}

}  // namespace

LookupResult LookupFieldOrMethod(Type* T, bool addressable, const Package* pkg,
                                 std::string_view name) {
  // A defined pointer type has the fields of its base type but no methods.
  if (Named* n = As<Named>(T)) {
    if (Pointer* p = As<Pointer>(Underlying(n))) {
      LookupResult r = lookup(p, false, pkg, name);
      if (As<Func>(r.obj) != nullptr) return LookupResult{};
      return r;
    }
  }
  return lookup(T, addressable, pkg, name);
}

Type* MemberHolder(Type* T, std::span<const int> index) {
  Type* t = T;
  if (auto* p = As<Pointer>(t)) t = p->elem;
  for (size_t i = 0; i + 1 < index.size(); ++i) {
    auto* s = As<Struct>(Underlying(t));
    if (s == nullptr || index[i] < 0 || size_t(index[i]) >= s->fields.size()) return nullptr;
    t = s->fields[size_t(index[i])]->type;
    if (auto* p = As<Pointer>(t)) t = p->elem;
  }
  return t;
}

}  // namespace go::types
