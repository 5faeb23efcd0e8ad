// The edits that make an extracted package print the way the doc command
// prints it: every type's constants, variables and constructors findable at
// package level too, a type's unexported struct fields or interface methods
// replaced by one marker line, and the unexported specs of a const or var
// declaration left out. Both programs that print doc's text (doc, and
// docsite's pages) make them, so that their output stays the same.
//
// What callers may rely on:
// - LiftTypeMembers appends each type's consts, vars and funcs (constructors)
//   to the package's lists, after the package's own, in type order, and
//   returns, by identity, those of the types whose members are printed under
//   their type rather than at package level: the exported types, or every
//   type with allTypes. Call it once per Package.
// - DeclaresName looks at the package's types, functions, constants and
//   variables and at those listed under its types, so it answers the same
//   before and after LiftTypeMembers.
// - TrimUnexportedElems replaces the field list of a struct type, or the
//   method list of an interface type, by a new list from the arena when any
//   entry is hidden: the entries shown, in order, and last a marker field (an
//   empty name before the closing brace, with the line comment "// Has
//   unexported fields." or "// Has unexported methods.", of no position of its
//   own). A named entry is hidden when one of its names is unexported; an
//   embedded struct field T, *T, p.T or *p.T when T is; an embedded interface
//   T or p.T when T is, but for error, which is shown unless the package
//   declares a name error of its own. Other embedded entries (an instantiated
//   type, and in an interface a union, ~T or *T) are shown, and counted in the
//   result, which doc reports as malformed. The old list is not changed;
//   a spec that is null or of another type is left alone (result 0).
// - TrimUnexportedSpecs keeps the value specs of a const or var declaration
//   that have an exported name (every value spec with showUnexported), in
//   order, and reports whether any is left (none of a null declaration); the
//   declaration is changed only then. A kept spec with neither type nor values gets the type
//   written last on the hidden specs since the spec kept before it, if any, as an identifier
//   spelling typeText's text placed at the spec's end, so that an iota line still shows its type;
//   typeText's error is returned as it is.
//
// Not thread-safe: the functions edit the Package or tree they are given. New
// nodes live in the arena, which must be the one the trees live in.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/doc/doc.h"

namespace go::doc {

// The values and constructors printed under their type.
struct TypeMembers {
  std::unordered_set<const Value*> values;
  std::unordered_set<const Func*> constructors;
};

TypeMembers LiftTypeMembers(Package& pkg, bool allTypes);

bool DeclaresName(const Package& pkg, std::string_view name);

// Returns the number of embedded entries of no recognised form that were
// shown.
int TrimUnexportedElems(ast::Arena& arena, const Package& pkg, ast::TypeSpec* spec);

// How a program spells a type on one line.
using TypeTextFunc = std::function<base::Result<std::string>(const ast::Expr* type)>;

base::Result<bool> TrimUnexportedSpecs(ast::Arena& arena, ast::GenDecl* decl, bool showUnexported,
                                       const TypeTextFunc& typeText);

}  // namespace go::doc
