// Build contexts of the API checker: the built-in list of 28 target
// configurations (GOOS, GOARCH, cgo), parsing of -contexts values, and the
// context name GOOS-GOARCH[-cgo] that keys the package listing cache and tags
// features that hold only in some contexts. The list and the name rules are
// the platform's (platform/go/build/contexts.h); this adds the fields a walker
// carries.
//
// Everything here is pure and thread-safe; BuildContext is a plain value that
// the driver owns and hands to each walker by reference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace api {

struct BuildContext {
  std::string goos;
  std::string goarch;
  bool cgoEnabled = false;
  // Compiler of the platform's default build context, filled in by the driver.
  std::string compiler;
  // Always empty in the contexts we make: no file that needs a build or
  // release tag applies.
  std::vector<std::string> buildTags;
  std::vector<std::string> releaseTags;
};

// The built-in context list, in the order walkers are created and imported.
std::vector<BuildContext> defaultContexts();

// GOOS, "-", GOARCH, and "-cgo" when cgo is enabled.
std::string contextName(const BuildContext& ctx);

// Parses one -contexts element: GOOS-GOARCH, GOOS-GOARCH-cgo, or
// GOOS-GOARCH-x-y... (parts after the second ignored, cgo off). Fails with
// `bad context: "c"` for fewer than two parts, an empty GOOS or GOARCH, or a
// third part other than "cgo".
base::Result<BuildContext> parseContext(std::string_view c);

// Replaces contexts by the comma-separated contexts of forceCtx, in order.
// On error contexts is left as it was.
base::Status setContexts(std::string_view forceCtx, std::vector<BuildContext>& contexts);

}  // namespace api
