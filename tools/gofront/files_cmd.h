// gofront files: prints, for each directory given, what the package locator
// decides in one build context: the package name, its import comment, the Go
// files, cgo files, ignored and invalid files, test files, and every build
// tag the directory's files mention. A diagnosis aid and the tool the locator
// sweep compares with `go list`.
//
//   gofront files -ctx GOOS-GOARCH[-cgo] [-tags LIST] [-release-tags LIST] DIR...
//
// -tags is a comma-separated list of extra tags (goexperiment tags included;
// none are implied); -release-tags defaults to Go 1.19's go1.1,...,go1.19, and
// an empty value means none. GOROOT and GOPATH come from the environment.
// Output: one JSON object per directory, in argument order.
#pragma once

#include <string>
#include <vector>

// Runs the command with the arguments after "files"; returns the exit status:
// 0 when every directory was scanned without error, 1 when some directory had
// an error (reported in its object), 2 for a usage error.
int gofrontFiles(const std::vector<std::string>& args);
