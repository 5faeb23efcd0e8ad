// Internal to lookup.cc and method_set.cc: one breadth-first level of the walk
// through embedded fields.
#pragma once

#include <vector>

#include "platform/go/types/predicates.h"
#include "platform/go/types/type.h"

namespace go::types::internal {

// A type reached through embedded fields.
struct EmbeddedType {
  Type* type;              // the embedded type, pointer removed
  std::vector<int> index;  // field indices from the root
  bool indirect;           // a pointer was followed on the way
  bool multiples;          // reached more than once at this depth: whatever it holds is ambiguous
};

// Merges entries of identical types, marking them as multiples.
inline std::vector<EmbeddedType> Consolidate(std::vector<EmbeddedType> list) {
  std::vector<EmbeddedType> out;
  out.reserve(list.size());
  for (EmbeddedType& e : list) {
    bool merged = false;
    for (EmbeddedType& o : out) {
      if (Identical(o.type, e.type)) {
        o.multiples = true;
        merged = true;
        break;
      }
    }
    if (!merged) out.push_back(std::move(e));
  }
  return out;
}

// The type an embedded field contributes to the next level, with whether a
// pointer was removed; null when the field cannot carry members (a pointer to
// an interface, or an unresolved type).
inline Type* EmbeddedBase(Type* fieldType, bool* viaPointer) {
  *viaPointer = false;
  Type* t = fieldType;
  if (Pointer* p = As<Pointer>(t)) {
    t = p->elem;
    *viaPointer = true;
    if (IsInterfaceType(t)) return nullptr;
  }
  return t;
}

inline std::vector<int> Extend(const std::vector<int>& index, int i) {
  std::vector<int> r;
  r.reserve(index.size() + 1);
  r = index;
  r.push_back(i);
  return r;
}

}  // namespace go::types::internal
