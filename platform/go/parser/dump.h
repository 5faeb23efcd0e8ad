// Test-only: a compact one-line rendering of a syntax tree, e.g.
// (Binary + x (Call f 1)), and a checker of the positions the tree records.
#pragma once

#include <string>

#include "platform/go/ast/ast.h"

namespace go::parser::testing {

std::string Dump(const ast::Node* n);

// Checks every position in the tree against the source text (each name,
// literal, keyword, bracket and operator is where the tree says) and that
// every node lies within its parent, children in order. Returns "" when all
// hold, else a description of the first violation.
std::string CheckPositions(const ast::File* f);

}  // namespace go::parser::testing
