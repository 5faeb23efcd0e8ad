// Named build targets: a GOOS, a GOARCH and whether cgo is enabled, written
// GOOS-GOARCH or GOOS-GOARCH-cgo. Holds the one list of the 28 targets the API
// checker walks by default (also the list the sweeps and the standard library
// tests take "all" to mean) and the one parser of target names.
//
// Pure and thread-safe; the default list is immutable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/build/context.h"

namespace go::build {

struct Target {
  std::string goos, goarch;
  bool cgo = false;
};

// The 28 default targets, in the order the API checker creates and walks them:
// each of linux/386, linux/amd64, linux/arm, darwin/amd64 with cgo then
// without, windows/amd64 and windows/386 without cgo, then freebsd, netbsd and
// openbsd likewise.
const std::vector<Target>& DefaultTargets();

// GOOS + "-" + GOARCH, and "-cgo" when cgo is enabled.
std::string TargetName(const Target& t);

// Parses a target name: GOOS-GOARCH, GOOS-GOARCH-cgo, or GOOS-GOARCH-x-y...
// (parts after the second ignored, cgo off; the API checker has always read
// its -contexts elements so). Fails with `bad context: "NAME"` for fewer than
// two parts, an empty GOOS or GOARCH, or a third and last part other than
// "cgo". Nothing here checks that GOOS and GOARCH name real systems.
base::Result<Target> ParseTarget(std::string_view name);

// The comma-separated targets of list, in order; fails on the first bad one.
base::Result<std::vector<Target>> ParseTargets(std::string_view list);

// Sets the GOOS, GOARCH and cgo of ctx to t's; nothing else changes.
void ApplyTarget(const Target& t, Context& ctx);

}  // namespace go::build
