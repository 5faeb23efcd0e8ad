// Helpers shared by doc's tests: packages built from source text, runs over
// fixture trees, and fixture files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/doc/pkg.h"
#include "cmd/doc/run.h"
#include "platform/go/parser/parser.h"

namespace doc::testing {

// A Package over one file with source src (package clause included), parsed
// with comments, without extracted documentation: enough for one-line
// rendering and the tree trimming. It belongs to run, whose options tests set.
struct BarePackage {
  std::unique_ptr<Run> run;
  std::unique_ptr<Package> pkg;
  ast::File* file = nullptr;
};
BarePackage ParseBare(std::string_view src);

// A fully loaded Package (documentation extracted) over the given files, in
// run, written into out. located describes the package as the locator would.
// Fails the test (and returns null) when the files do not load.
std::unique_ptr<Package> Load(std::string& out, const Run& run, const go::build::Package& located,
                              const std::vector<std::pair<std::string, std::string>>& files);

// A fresh, empty directory for this process under TEST_TMP (or /tmp), as a
// clean absolute path.
std::string TempDir(const std::string& name);

// Writes text to path, making its directories.
void WriteFile(const std::string& path, const std::string& text);

}  // namespace doc::testing
