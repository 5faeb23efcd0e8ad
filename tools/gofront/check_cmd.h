// gofront check: type-checks packages of one build context and reports the
// first error of each package that fails. Packages and their dependencies
// come from `go list -e -deps -json` for the context; each package's files
// are those the package locator selects with no build, tool or release tags
// (as the api tool asks for them); imports resolve through go list's
// ImportMap of the importing package.
//
//   gofront check [-ctx GOOS-GOARCH[-cgo]] [-dump] [-times] [-std] [PKG|DIR ...]
//
// A DIR argument is an absolute path or one starting with "./" or "../" (or
// "." or ".."); it need not lie in a module. -std adds the pattern std.
// Without arguments, ".".
// The context defaults to the environment's (GOOS, GOARCH, CGO_ENABLED).
// Output: one line "file:line:col: message" per failing package, then the
// line "N packages, E errors". -dump prints, before that line, every
// package-level object of each package named on the command line, with its
// type and constant value, and the method sets of its named types (each
// listing headed by "# PATH" when there are several). -times prints the
// seconds of go list, file selection, parsing and checking to stderr.
#pragma once

#include <string>
#include <vector>

// Runs the command with the arguments after "check". Returns 2 for a usage
// error or when go list cannot run; otherwise flushes its output and ends
// the process with status 0 when every package checked and 1 when some
// package had an error (its syntax trees and types are not torn down).
int gofrontCheck(const std::vector<std::string>& args);
