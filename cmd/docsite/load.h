// One package loaded for its pages: the locator's file lists for a build
// context, the parsed files with comments, and the documentation grouped as
// `doc -all` groups it; plus the declaration texts exactly as `doc -all`
// prints them.
//
// A LoadedPackage owns its trees and is used by one thread at a time (the
// declaration printers edit the trees as doc does: call each once per entry).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/build/context.h"
#include "platform/go/build/locator.h"
#include "platform/go/doc/doc.h"
#include "platform/go/doc/example.h"
#include "platform/go/token/position.h"

namespace docsite {

struct LoadedPackage {
  // Owners of the trees; declared first so that they are destroyed last.
  std::unique_ptr<go::token::FileSet> fs;
  std::unique_ptr<go::ast::Arena> arena;
  std::map<std::string, go::ast::Package> parsed;

  go::build::Package build;
  std::string importPath;
  go::ast::Package* astPkg = nullptr;
  std::unique_ptr<go::doc::Package> doc;
  // Values and constructors that belong to an exported type: listed under
  // it, not at package level (as doc -all does).
  std::unordered_set<const go::doc::Value*> typedValue;
  std::unordered_set<const go::doc::Func*> constructor;
  // The examples of the package's test files; exampleError tells why there
  // are none when a test file could not be read.
  std::vector<go::doc::Example> examples;
  std::string exampleError;
};

// Bytes read from one source file at most.
inline constexpr size_t maxSourceBytes = 16 << 20;

// Locates the package in dir for ctx, parses its files with comments and
// extracts its documentation (every declaration, as doc does, filtered by
// export at print time) and the examples of its test files. A locator, parse or extraction failure
// is returned.
base::Result<std::unique_ptr<LoadedPackage>> LoadPackage(const go::build::Context& ctx,
                                                         const std::string& dir,
                                                         const std::string& importPath);

// True when name starts with an upper-case letter: the rule doc applies.
using go::ast::IsExported;

// The declaration texts of doc -all (its printer, its filtering of
// unexported specs and fields). Empty when doc prints nothing for it.
base::Result<std::string> ValueDeclText(LoadedPackage& p, go::doc::Value* v,
                                        std::unordered_set<const go::ast::GenDecl*>& printed);
base::Result<std::string> TypeDeclText(LoadedPackage& p, go::doc::Type* t);
base::Result<std::string> FuncDeclText(LoadedPackage& p, go::doc::Func* f);

// The first sentence of a package comment, on one line.
std::string Synopsis(std::string_view text);

}  // namespace docsite
