// Completing interfaces: the type set of an interface from its explicit
// methods and embedded elements (interfaces, unions, ~T terms and plain types).
//
// Embedded interfaces are completed first, recursively. Methods that several
// elements bring in are merged when their signatures are identical; terms are
// intersected across elements and united within a union.
#pragma once

#include <optional>
#include <string>

#include "platform/go/types/arena.h"
#include "platform/go/types/object.h"
#include "platform/go/types/type.h"

namespace go::types {

// An error found in a declaration: where, and the message text.
struct DeclError {
  Pos pos;
  std::string message;
};

// Computes iface->typeSet unless it is already set. An interface reached again
// while its own set is being computed is an invalid recursive type. On error
// the interface still gets a (best-effort) type set. `pos` is reported for
// errors that have no position of their own.
// REQUIRES: every embedded named type is resolved (Underlying is not null).
std::optional<DeclError> ComputeTypeSet(Arena& arena, Interface* iface, Pos pos = token::NoPos);

}  // namespace go::types
