// The parts of the directory search that dirs.cc keeps to itself, visible to
// its tests: the code-root computation with its `go` command queries, and a
// hook that sees every directory the walk opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/doc/dirs.h"
#include "platform/base/status.h"

namespace doc {

// The main module from `go list -m` (none without one) and whether the `go`
// command's release tags include go1.14.
struct mainModuleAnd114 {
  std::optional<moduleJSON> mainMod;
  bool go114 = false;
};

// Runs `go list -m -f TEMPLATE`. A `go` that cannot be run or fails gives no
// main module and no error (its standard error reaches ours); output of fewer
// than four lines is the error "unexpected stdout: %q".
base::Result<mainModuleAnd114> getMainModuleAnd114();

// The setting of the first -mod flag in goflags: the word (letters, digits,
// '_') after the first "-mod=" or "-mod " that has one, as the regular
// expression -mod[ =](\w+) finds it; empty when there is none.
std::string modFlagSetting(std::string_view goflags);

// The main module and whether packages come from its vendor directory: an
// explicit -mod= in GOFLAGS decides; otherwise a vendor directory in a main
// module that declares go 1.14 or later (with a go command of 1.14 or
// later) turns it on.
struct vendorMode {
  std::optional<moduleJSON> mainMod;
  bool vendor = false;
};
base::Result<vendorMode> vendorEnabled();

// Computes the code roots and sets usingModules (codeRoots() calls this once).
std::vector<Dir> findCodeRoots();

// Called by the walk with each directory it is about to open, when set. For
// tests.
using dirOpenHook = void (*)(const std::string& dir);
extern dirOpenHook onDirOpen;

}  // namespace doc
