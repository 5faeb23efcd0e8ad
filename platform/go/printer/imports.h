// Import sorting as gofmt does it before printing a file.
#pragma once

#include <vector>

#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/token/position.h"

namespace go::printer {

// Sorts the specs of each parenthesized import declaration at the top of
// file, run by run (a run ends at a blank line), by path, then name, then
// line comment, and drops a spec that repeats the next one exactly (same
// path and name, no line comment). Sorted specs take over the positions of
// the slots they move to; comments on their lines move with them, and
// file->comments stays in position order. Dropping a spec, and a blank line
// before the closing parenthesis, joins lines: lines receives the file's
// line starts after that (the FileSet is left alone). Returns whether any
// lines were joined.
bool SortImports(const token::FileSet& fset, ast::File* file, ast::Arena& arena,
                 std::vector<int>& lines);

}  // namespace go::printer
