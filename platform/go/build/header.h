// A reader for the head of a source file: the leading comments with their
// build constraints, and for Go files the package clause, its import comment
// and the import declarations. It stops after the last import declaration and
// never looks further, so it is cheap on large files; it reads only the bytes
// it is given and never fails on malformed input (problems are reported in
// the result).
//
// Pure functions; the result owns its strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace go::build {

// Build constraint lines found in a file's leading comments.
struct ConstraintLines {
  std::string goBuild;                 // the //go:build line; empty when none
  std::vector<std::string> plusBuild;  // // +build lines that count
  bool binaryOnly = false;             // a //go:binary-only-package line
  // Set when the leading comments hold two //go:build lines.
  base::Status error;
  // How many bytes of the input were examined; a caller that passed a prefix
  // of a file shorter than this must pass more of it.
  size_t extent = 0;
  // The examined bytes hold a NUL (the file is not source text).
  bool hasNUL = false;
};

// The leading comments of content are the comments before the first other
// text. A //go:build line counts anywhere among them (outside block comments).
// A // +build line counts only before the last blank line that precedes the
// first non-comment text and before any line that is not a // comment.
ConstraintLines ReadConstraintLines(std::string_view content);

struct ImportSpec {
  std::string path;  // unquoted
  std::string name;  // the local name, "." or "_" when given
  int line = 0;      // 1-based line of the path
};

struct GoHeader {
  ConstraintLines constraints;
  bool hasPackage = false;  // the package clause was read
  std::string packageName;
  // The import comment of the package clause (package x // import "path"),
  // unquoted, and its line; importCommentLine is 0 when there is none.
  // importCommentBad: there is one but its path does not unquote.
  std::string importComment;
  int importCommentLine = 0;
  bool importCommentBad = false;
  std::vector<ImportSpec> imports;
  // The first syntax error in the package clause or the imports, as
  // "line:col: message"; the fields above hold what was read before it.
  base::Status syntaxError;
  // Set when the header holds a NUL byte (the file is not Go source text).
  bool hasNUL = false;
  // How many bytes were examined, the token after the head included; a caller
  // that passed a prefix of the file no longer than this must pass more.
  size_t extent = 0;
};

// Reads the head of a Go source file. A leading UTF-8 byte order mark is
// skipped.
GoHeader ReadGoHeader(std::string_view content);

}  // namespace go::build
