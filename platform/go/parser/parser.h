// The Go source parser: turns Go 1.19 source into the syntax tree of
// platform/go/ast, with or without comments.
//
// The tree, the copied source bytes and every view into them live in the
// caller's ast::Arena; positions are registered in the caller's FileSet (one
// File per parsed file, added even when parsing fails). Functions are
// thread-compatible: concurrent calls need distinct arenas and file sets
// (ParseFileIn shares a set).
//
// Errors are "file:line:col: message" with the position of the offending
// token, worded as Go's parser words them, e.g. `a.go:3:9: expected ')',
// found newline`. Parsing goes on after an error to find the later ones (a
// second error on one line is dropped, and parsing gives up after eleven);
// the errors are sorted by position, the Status holds the first, and no tree
// is returned.
//
// Limits that keep hostile input from exhausting the stack, here and in later
// recursive walks: at most 1000 levels of nested expressions, types and
// statements, each parenthesis, operator, literal, type constructor, block
// and statement counting one ("nesting too deep"), and trees at most about
// 20000 levels deep counting operator and selector/call chains ("expression
// too deeply nested"). Real code stays far below (the standard library's
// deepest tree, a generated string concatenation in time/tzdata, is about
// 7100 levels). Whatever parses also prints (go/printer moves to a large
// stack when it needs one), extracts (go/doc) and type-checks (go/types
// does the same), on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/token/position.h"

namespace go::parser {

// Mode bits, or-ed together.
// Stop after the package clause (File::decls and imports stay empty).
inline constexpr unsigned PackageClauseOnly = 1u << 0;
// Stop after the import declarations.
inline constexpr unsigned ImportsOnly = 1u << 1;
// Keep comments: File::comments, doc and line comments on nodes, and the
// package clause's import comment (File::importPath).
inline constexpr unsigned ParseComments = 1u << 2;

// Parses src as the file filename (the name is used only in positions).
// On a syntax error *errorList, when given, receives every error line in
// order (the Status holds the first).
base::Result<ast::File*> ParseFile(token::FileSet& fset, ast::Arena& arena,
                                   std::string_view filename, std::string_view src, unsigned mode,
                                   std::vector<std::string>* errorList = nullptr);

// Parses src as the file tf, which the caller added to its FileSet with
// src's size. Adding files must happen on one thread, but with the files
// added first, several threads may parse into one set at once (each with its
// own arena); positions are then the same as with files parsed in that order.
// src must outlive the tree (arena.CopyString it, or read it into the arena).
base::Result<ast::File*> ParseFileIn(token::File& tf, ast::Arena& arena, std::string_view src,
                                     unsigned mode, std::vector<std::string>* errorList = nullptr);

// Reads filename (bounded by its size) and parses it. Read errors:
// "open FILE: <reason>" / "read FILE: <reason>".
base::Result<ast::File*> ParseFileFromDisk(token::FileSet& fset, ast::Arena& arena,
                                           const std::string& filename, unsigned mode);

// The most bytes of one source file the parser takes; sizes counted toward
// ParseFiles' reservation stop here too.
inline constexpr size_t kMaxSourceFile = static_cast<size_t>(INT32_MAX / 2);

// Parses the files at paths, in the order given, and groups them by package
// name, keyed by path. The arena is first reserved for sourceBytes bytes of
// source (trees take several times their source; the reservation is capped,
// and past it the arena grows as it goes). The first error (unreadable file,
// syntax error) is returned.
base::Result<std::map<std::string, ast::Package>> ParseFiles(token::FileSet& fset,
                                                             ast::Arena& arena,
                                                             const std::vector<std::string>& paths,
                                                             size_t sourceBytes, unsigned mode);

// Parses every regular file of dir whose name ends in ".go" and that filter
// accepts (all when filter is empty), in name order, and groups the files by
// package name. Files are keyed by dir joined with the file name. The first
// error (unreadable directory or file, syntax error) is returned.
base::Result<std::map<std::string, ast::Package>> ParseDir(
    token::FileSet& fset, ast::Arena& arena, const std::string& dir,
    const std::function<bool(std::string_view)>& filter, unsigned mode);

// Parses src as a single expression (types included), e.g. "map[string]int".
base::Result<ast::Expr*> ParseExpr(token::FileSet& fset, ast::Arena& arena,
                                   std::string_view filename, std::string_view src);

}  // namespace go::parser
