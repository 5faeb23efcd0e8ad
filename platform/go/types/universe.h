// The universe: the predeclared types, constants, zero value and builtin
// functions of Go, and the built-in package "unsafe".
//
// Everything here is made once, on first use (thread-safe), lives until the
// process ends and is read-only: callers must not insert into these scopes or
// change these objects. Runs on any thread may share them.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/go/types/object.h"
#include "platform/go/types/package.h"
#include "platform/go/types/scope.h"
#include "platform/go/types/type.h"

namespace go::types {

// The outermost scope: bool ... uintptr, byte, rune, error, any, comparable,
// true, false, iota, nil and the builtins append ... recover.
Scope* UniverseScope();

namespace internal {
// The basic types by kind, published once the universe is made; Typ is on
// the checker's hottest paths, so it reads them without a call.
inline std::atomic<Basic* const*> basicTypes{nullptr};
Basic* typMakingUniverse(BasicKind k);
}  // namespace internal

// The basic type of kind k (Typ[Byte] is uint8 itself, named "uint8").
inline Basic* Typ(BasicKind k) {
  Basic* const* all = internal::basicTypes.load(std::memory_order_acquire);
  return all != nullptr ? all[size_t(k)] : internal::typMakingUniverse(k);
}
// The records named "byte" and "rune": identical to uint8 and int32, kept apart
// so that declarations keep the spelling they were written with.
Basic* UniverseByte();
Basic* UniverseRune();

Named* UniverseError();       // interface{ Error() string }
Named* UniverseComparable();  // the constraint satisfied by comparable types
Interface* UniverseAny();     // the empty interface that any names

// The package "unsafe": Pointer, Add, Alignof, Offsetof, Sizeof, Slice.
Package* UnsafePackage();

}  // namespace go::types
