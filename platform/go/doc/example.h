// The examples of a package: the Example functions of its _test.go files,
// with their code printed for display, their expected output, and which of
// the package's declarations each one illustrates.
//
// Callers may rely on:
// - An example is a top-level function (no receiver, no type parameters, no
//   parameters, no results) named "Example" or "Example" followed by a
//   character that is not a lower-case letter ("ExampleFoo", "Example_bar";
//   not "Examplefoo"). Other functions are not examples, whatever their name.
// - Examples come sorted by function name (names are unique within a test
//   package; across the two test packages of a directory a duplicate is kept
//   in file order).
// - The output block is the body's last comment group when its text starts,
//   after white space, with "Output:" or "Unordered output:" (any letter
//   case): the text after the colon, without leading spaces and a first line
//   break, with white space trimmed at both ends. Such a comment is left out of
//   `code`. This is the expected output that the test program checks, and an
//   example has one exactly when `go test` runs it.
// - `code` is the body printed as gofmt prints it (comments inside the body
//   kept, the output comment dropped), without its braces and with one level
//   of indentation removed (lines inside raw strings stay as written); ends in
//   a newline unless empty.
// - Whole-file examples: when the example's file declares exactly one example,
//   no Test, Benchmark or Fuzz function, and at least one declaration other
//   than the example and the imports, `wholeFile` holds that file as gofmt
//   prints it (the example keeps its name and its output comment). It is left
//   empty otherwise.
// - Examples reads the trees and never changes them (apart from what
//   printer::FormatFile does to import order of a whole-file example's file);
//   printing allocates from arena, which must be the arena the files live in.
//   Not thread-safe on the same trees; the results are plain values.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/doc/doc.h"
#include "platform/go/token/position.h"

namespace go::doc {

struct Example {
  std::string funcName;  // "ExampleT_M_second": the name `go test -list` shows
  std::string name;      // funcName without "Example": "T_M_second", "" or "_second"
  // The suffix read from the name alone: the part after the last '_' when it
  // starts with a lower-case letter ("second"), else "".
  std::string suffix;
  std::string doc;   // the function's doc comment text (ast::CommentText)
  std::string code;  // the body, as described above
  std::string output;
  bool hasOutput = false;    // an output comment, possibly empty, ends the body
  bool unordered = false;    // "Unordered output:"
  bool emptyOutput = false;  // hasOutput and output is empty
  std::string wholeFile;     // the file, for a whole-file example; else ""
  std::string filename;      // the file the example is in
  token::Pos pos = token::NoPos;
  const ast::FuncDecl* decl = nullptr;
};

// The examples of the given files (parsed with comments), e.g. a package's
// TestGoFiles and XTestGoFiles. Null files are skipped. Fails only when the
// printer fails on a tree.
base::Result<std::vector<Example>> Examples(const token::FileSet& fset, ast::Arena& arena,
                                            std::span<ast::File* const> files);

enum class ExampleTargetKind { Package, Func, Type, Method, Unattached };

// The declaration an example illustrates.
struct ExampleTarget {
  ExampleTargetKind kind = ExampleTargetKind::Unattached;
  std::string type;    // Type, Method: the type's name
  std::string name;    // Func: the function's name; Method: the method's
  std::string suffix;  // the example's suffix as this match reads it
};

// Where the example belongs among pkg's documented names: the package
// ("Example", "Example_suffix"), a function F at package level or under a
// type as a constructor ("ExampleF"), a type T ("ExampleT"), a method M of T,
// own or promoted ("ExampleT_M"), each optionally followed by "_suffix" with
// a lower-case first letter. The whole name is tried first as a declaration
// (so "ExampleF_x" is F_x's when the package declares F_x), then without the
// suffix. Unattached when nothing matches.
ExampleTarget ExampleTargetOf(const Example& example, const Package& pkg);

}  // namespace go::doc
