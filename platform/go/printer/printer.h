// The canonical Go source printer: prints syntax trees (platform/go/ast) in
// the layout gofmt produces, with comments placed where gofmt places them.
//
// Callers may rely on: FormatFile on a freshly parsed file (comments kept)
// yields exactly what gofmt prints for that source; Fprint on a bare node
// prints it as gofmt's printer prints a node without a comment list (the doc
// and line comments hanging off fields and specs below the node included);
// failures are error values, never crashes, and the output may then be
// partial. Trees edited by the documentation extractor (bodies dropped,
// spec and field lists filtered, synthesized types and marker comments)
// print as node_test.cc shows. Functions are thread-compatible:
// concurrent calls on distinct trees are safe.
#pragma once

#include <span>
#include <string>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/token/position.h"

namespace go::printer {

// Prints node in canonical form, appending to out. node may be an ast::File
// (printed with its comments, imports as they are), any Decl, Spec, Stmt,
// Expr, Field (names, type, tag and its own comments), FieldList (as a
// parameter list) or CommentGroup (its comments, one per line).
base::Status Fprint(std::string& out, const token::FileSet& fset, const ast::Node* node);

// A node together with a comment list (normally its file's comments): every
// comment lying inside the node -- from its doc comment, when it has one, to
// its end -- prints where gofmt puts it.
struct CommentedNode {
  const ast::Node* node;
  std::span<ast::CommentGroup* const> comments;
};
base::Status Fprint(std::string& out, const token::FileSet& fset, const CommentedNode& node);

// What gofmt prints for a parsed file (parsed with comments): the import
// specs of each import group sorted, exact duplicates removed, then the file
// printed with all its comments, number literals normalised as gofmt does
// (lower-case prefixes and exponents; Fprint keeps literals as written). May
// reorder file->decls' import specs in place; new lists come from arena.
base::Status FormatFile(std::string& out, const token::FileSet& fset, ast::File* file,
                        ast::Arena& arena);

}  // namespace go::printer
