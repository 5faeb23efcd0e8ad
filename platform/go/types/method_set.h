// Method sets: the methods callable on a value of type T, with the methods
// promoted from embedded fields at every depth. The method set of T holds the
// methods with value receivers and those reached through an embedded pointer;
// the method set of *T holds them all. A defined pointer type and a pointer to
// an interface have empty method sets.
//
// A method of an instance of a generic type is its generic declaration; its
// signature uses the type's parameters, which MemberHolder(T, index)
// (lookup.h) pairs with the arguments of the instance that holds it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/go/types/object.h"
#include "platform/go/types/package.h"
#include "platform/go/types/type.h"

namespace go::types {

// One method of a method set.
struct Selection {
  Func* obj;               // the method (of the generic type, for instances)
  std::vector<int> index;  // embedded field indices on the way, then the method's index
  bool indirect;           // a pointer was followed to reach the method
  // Whether the method is declared with a pointer receiver.
  bool PtrRecv() const { return obj->hasPtrRecv; }
};

struct MethodSet {
  Type* recv = nullptr;            // the type whose method set this is
  std::vector<Selection> methods;  // sorted by Id (LessId)

  const Selection* Lookup(const Package* pkg, std::string_view name) const;
};

MethodSet NewMethodSet(Type* T);

}  // namespace go::types
