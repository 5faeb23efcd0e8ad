// Field and method lookup through embedded fields, by Go's selector rules: the
// shallowest depth at which exactly one field or method of the name exists
// wins; two at the same depth are ambiguous, and a field hides methods of the
// same name further down. Method sets (method_set.h) follow the same rules.
//
// Methods of instances of generic types are reported as their generic
// declarations' objects.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/go/types/object.h"
#include "platform/go/types/package.h"
#include "platform/go/types/type.h"

namespace go::types {

enum class LookupStatus {
  Found,
  NotFound,
  Ambiguous,        // several at the shallowest depth
  PointerReceiver,  // a method with a pointer receiver, on a value that is not addressable
};

struct LookupResult {
  LookupStatus status = LookupStatus::NotFound;
  Object* obj = nullptr;   // the field (Var) or method (Func) when Found or PointerReceiver
  std::vector<int> index;  // indices of the embedded fields on the way, then of the field or method
  bool indirect = false;   // a pointer was followed on the way (or T is a pointer)
};

// Looks up name (in package pkg, for unexported names) as a field or method of
// a value of type T. addressable says whether the value is addressable, which
// makes methods with pointer receivers selectable on values.
LookupResult LookupFieldOrMethod(Type* T, bool addressable, const Package* pkg,
                                 std::string_view name);

// The type that holds the member an index path selects: T for a path of one
// index, else the (pointer-free) type of the last embedded field on the way.
// For a promoted method of an instance of a generic type, this is the
// instance whose type arguments the method's signature takes. Null for a
// path that does not fit T.
Type* MemberHolder(Type* T, std::span<const int> index);

}  // namespace go::types
