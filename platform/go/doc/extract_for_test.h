// Test support: extracting the documentation of a directory's files, and the
// standard library's packages as `go list` reports them.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/doc/doc.h"

namespace go::doc::internal {

// Parses the named files of dir (all .go files when files is empty) with
// comments, extracts the one package found and returns its Dump (with docs,
// DumpWithDocs).
base::Result<std::string> DumpDir(const std::string& dir, const std::set<std::string>& files,
                                  std::string_view importPath, Mode mode, bool withDocs = false);

struct StdPackage {
  std::string importPath, dir;
  std::set<std::string> files;  // Go and cgo files of the default build context
};

// $GOROOT, else the installation the build was configured with.
std::string GoRootForTests();

// The packages of `go list std` of the installation at goroot, from the go
// command that go::build::RunGo runs.
base::Result<std::vector<StdPackage>> ListStd(const std::string& goroot);

}  // namespace go::doc::internal
