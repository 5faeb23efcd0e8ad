// Feature emission: walks a checked package and records one feature line per
// fact of its exported API into the walker's feature set, each line being
// the walker's scope stack joined with ", " and the feature's own text:
//
//   pkg P, const N T            pkg P, const N = V[  // X]
//   pkg P, var N T              pkg P, func NS
//   pkg P, type N T             pkg P, type N = T (alias)
//   pkg P, type N struct        pkg P, type N struct, F T | embedded T
//   pkg P, type N interface { M1, M2 } | interface {}
//   pkg P, type N interface, MS | unexported methods
//   pkg P, method (R) MS
//
// Generic types carry their type parameters: type N[$0 C] struct, method
// (*N[$0]) M() $0 (docs/api-type-parameters.md).
//
// One thread at a time per walker and the packageCache it uses (walker.h).
// Errors: ErrInternal for broken invariants (duplicate feature, newline in a
// feature, unknown object, ...); code 1 for the fatal ones (unexported
// receiver base type, unbalanced scope).
#pragma once

#include <functional>
#include <string>

#include "cmd/api/walker.h"
#include "platform/base/status.h"
#include "platform/go/types/method_set.h"
#include "platform/go/types/object.h"
#include "platform/go/types/package.h"

namespace api {

// Set by -v: export traces each package and each feature (into the walker's
// trace when it keeps one, else to the log at once).
void setVerbose(bool on);
bool verbose();

// Records every feature of pkg in w.
base::Status exportPackage(Walker& w, go::types::Package* pkg);

// Imports and exports, in order, each package of names (the walker's std
// list when names is empty), skipping those without buildable Go files.
// Returns the first other error of Import or exportPackage.
base::Status exportAll(Walker& w, const std::vector<std::string>& names);

base::Status emitObj(Walker& w, go::types::Object* obj);
base::Status emitType(Walker& w, go::types::TypeName* obj);
base::Status emitStructType(Walker& w, std::string_view name, const go::types::Struct* s);
base::Status emitIfaceType(Walker& w, std::string_view name, const go::types::Interface* iface);
base::Status emitFunc(Walker& w, go::types::Func* f);
// recv is the type whose method set held sel (T or *T).
base::Status emitMethod(Walker& w, go::types::Type* recv, const go::types::Selection& sel);
// Records the scope stack, ", " and text as one feature.
base::Status emitf(Walker& w, std::string_view text);

// Pushes name; the returned operation pops it, failing when the stack is
// empty or name is not on top.
std::function<base::Status()> pushScope(Walker& w, std::string name);

}  // namespace api
