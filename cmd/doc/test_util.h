// Helpers shared by doc's tests: packages built from source text, and the
// check that the platform units doc prints through are in place.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cmd/doc/pkg.h"
#include "platform/go/parser/parser.h"

namespace doc::testing {

// A Package over one file with source src (package clause included), parsed
// with comments, without extracted documentation: enough for one-line
// rendering and the tree trimming.
struct BarePackage {
  std::unique_ptr<Package> pkg;
  ast::File* file = nullptr;
};
BarePackage ParseBare(std::string_view src);

// A fully loaded Package (documentation extracted) over the given files,
// written into out. located describes the package as the locator would.
// Fails the test (and returns null) when a platform unit is missing.
std::unique_ptr<Package> Load(std::string& out, const go::build::Package& located,
                              const std::vector<std::pair<std::string, std::string>>& files);

// The reason the printing units cannot run yet, or "" when they can.
std::string PlatformMissing();

// Runs body in a child process (a death test) and expects it to return no
// failures; what it returns is shown otherwise. For tests that need the
// process-wide, computed-once state (code roots, build context, walk).
void ExpectInChild(const std::function<std::string()>& body);

// A fresh, empty directory for this process under TEST_TMP (or /tmp), as a
// clean absolute path.
std::string TempDir(const std::string& name);

// Resets every option flag.
void ResetFlags();

}  // namespace doc::testing

#define DOC_REQUIRE_PLATFORM()                                      \
  do {                                                              \
    std::string missing_ = ::doc::testing::PlatformMissing();       \
    if (!missing_.empty()) GTEST_SKIP() << "waits on " << missing_; \
  } while (0)
