// The parts of the code-root computation that code_roots.cc keeps to itself,
// visible to its tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/go/build/code_roots.h"

namespace go::build::internal {

// What `go list -m -f TEMPLATE` told: the main module (none when the command
// failed) and whether its release tags include go1.14; malformed holds
// "unexpected stdout: %q" when the output was not the four lines asked for.
struct MainModuleAnd114 {
  std::optional<MainModule> mainModule;
  bool go114 = false;
  base::Status malformed;
};

// The setting of the first -mod flag in goflags: the word (letters, digits,
// '_') after the first "-mod=" or "-mod " that has one, as the regular
// expression -mod[ =](\w+) finds it; empty when there is none.
std::string ModFlagSetting(std::string_view goflags);

}  // namespace go::build::internal
