// The package listing of a build context: one run of
// `go list -e -deps -json std` with the context's GOOS, GOARCH and
// CGO_ENABLED, giving the standard packages the checker walks, the source
// directory of every package listed, and the import mappings (vendored
// paths) of each package directory.
//
// Listings are cached per context name for the life of the process and are
// immutable once stored; loadImports may be called from many threads at
// once, and at most as many `go` commands run at a time as the process may
// use processors.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cmd/api/context.h"
#include "cmd/api/listing_decode.h"
#include "platform/base/status.h"

namespace api {

struct listImports {
  // Standard packages of the context, sorted by bytes: every listed package
  // except "unsafe", vendor/... and those with an internal path element.
  std::vector<std::string> stdPackages;
  // Import path -> absolute source directory, for every listed package.
  std::unordered_map<std::string, std::string> importDir;
  // Source directory -> (import path in that package's source -> the path
  // it resolves to); only directories with a non-empty mapping.
  std::unordered_map<std::string, std::map<std::string, std::string>> importMap;
};

// True for a listed package that the checker walks by default.
bool isStdPackage(std::string_view importPath);

// Builds the listing record from decoded records, in their order.
listImports makeListImports(std::vector<listRecord> records);

// The installation root (go::build::InstallRoot): GOROOT when set and not
// empty, else the root this program was built for.
std::string installRoot();

// Runs the listing of ctx (no cache, no limit on concurrent runs). Errors:
// "loading imports: CAUSE\nOUTPUT" when the command cannot start or fails,
// "go list: invalid output: CAUSE" when its joined standard output and
// standard error are not a sequence of JSON objects.
base::Result<listImports> runListing(const BuildContext& ctx);

// The cached listing of ctx: from the process-wide cache when present, else
// from runListing (holding one of the limited run tokens) and stored unless
// another thread stored one first; every caller for one context name gets the
// stored record. A null ctx gives a null record. A free token goes to the
// waiting caller of the lowest turn, so that a run's contexts are listed
// about in their order (and can be taken up in that order as they come in).
base::Result<std::shared_ptr<const listImports>> loadImports(const BuildContext* ctx,
                                                             size_t turn = 0);

}  // namespace api
