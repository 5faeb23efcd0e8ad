// Test support: a compact text dump of an extracted Package, one line per
// entry, for table tests and golden files:
//   package NAME
//   const A B C              (package-level groups: their names)
//   var X
//   func F
//   type T
//     const ...              (the type's groups, constructors and methods)
//     func NewT
//     method (*T) M
//     method (*T) Read from *conn level 1    (promoted)
//   note BUG(uid) "body"     (by marker, in source order; body Go-quoted)
#pragma once

#include <string>

#include "platform/go/doc/doc.h"

namespace go::doc::internal {

std::string Dump(const Package& p);

// Dump with each entry's doc text (Go-quoted) after its line, and the
// package comment after the package line, for comparing doc texts.
std::string DumpWithDocs(const Package& p);

}  // namespace go::doc::internal
