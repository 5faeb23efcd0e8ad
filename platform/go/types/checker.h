// The package-level type checker: checks the declarations of one package's
// files (function bodies are always skipped) and returns the package with its
// scope of objects, their types and constant values.
//
// The first error ends the check and is returned as "file:line:col: message".
// Imports go through Config::importer; import "C" (cgo) never does: every use
// of C.x is an invalid operand that spreads silently and reports nothing.
//
// All types, objects and scopes are made in the caller's Arena and live as
// long as it; packages returned by the importer must outlive it too. The
// syntax trees and the file set must outlive the returned package (objects
// view their names). A returned package is complete and read-only: its
// interfaces have their type sets and instances of generic types their
// underlying types, so later queries need nothing of the checker. One Check
// runs on one thread; checks with distinct arenas may run concurrently, also
// when they import the same (already checked) packages, which are only read.
//
// Layout questions (unsafe.Sizeof, Alignof, Offsetof) follow Config::sizes;
// a type whose layout depends on an erroneous or cgo declaration has none, and
// that is no error.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "platform/base/status.h"
#include "platform/go/ast/ast.h"
#include "platform/go/token/position.h"
#include "platform/go/types/arena.h"
#include "platform/go/types/package.h"
#include "platform/go/types/sizes.h"

namespace go::types {

// Returns the checked package for an import path as written in a file of the
// package, with the directory of that file; an error ends the check.
using Importer =
    std::function<base::Result<Package*>(std::string_view path, std::string_view fromDir)>;

class LiteralCache;

struct Config {
  Importer importer;        // REQUIRES: set when the files import anything but "unsafe" and "C"
  Sizes sizes = {8, 8};     // the target's layout (SizesFor)
  bool fakeImportC = true;  // accept import "C" without the importer
  // When set, the values of literals are taken from and kept in it
  // (literal_cache.h); it must outlive the check.
  LiteralCache* literals = nullptr;
};

// Checks files as the package with import path `path`.
base::Result<Package*> Check(const Config& config, Arena& arena, const token::FileSet& fset,
                             std::string_view path, std::span<ast::File* const> files);

}  // namespace go::types
