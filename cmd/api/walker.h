// The Walker: one per build context. It turns import paths into type-checked
// packages of its context (through the context's listing, the package
// locator, the parser and the type checker, with itself as the checker's
// importer) and holds the feature set and scope stack that feature emission
// fills (features.h, typestring.h).
//
// Parsed files and checked packages are shared by every walker of the
// process: a file is parsed once, and a package is checked once for all
// contexts that give its directory the same tag key (tagKey). Checked
// packages, types and syntax trees live until the process ends.
//
// Thread-safety: NewWalker may run on several threads at once (it touches
// only the listing cache). Everything else, Import and ImportFrom above all,
// runs on one thread: the process-wide caches are not locked.
//
// Errors: the only error a caller may skip is the package locator's "no
// buildable Go source files" (go::build::IsNoGoError). Every other error
// ends the run; its code tells how (ErrInternal, ErrInternalLogged, or any
// other code for an ordinary fatal error).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cmd/api/context.h"
#include "cmd/api/listing.h"
#include "platform/base/status.h"
#include "platform/go/ast/ast.h"
#include "platform/go/build/context.h"
#include "platform/go/build/locator.h"
#include "platform/go/types/package.h"
#include "platform/go/types/type.h"

namespace api {

// A broken invariant: the message alone on standard error, exit status 2.
inline constexpr int ErrInternal = 70;
// A missing package directory: logged like a fatal error, exit status 2.
inline constexpr int ErrInternalLogged = 71;

struct Walker {
  const BuildContext* context = nullptr;  // null: the locator's plain context
  std::string root;                       // installation root joined with "src"
  std::vector<std::string> scope;         // feature prefix stack (features.h)
  go::types::Package* current = nullptr;  // the package being exported
  std::unordered_set<std::string> features;
  // Import path -> checked package, or the in-progress marker.
  std::unordered_map<std::string, go::types::Package*> imported;
  std::shared_ptr<const listImports> listing;  // null without a context
  const std::vector<std::string>& stdPackages() const;

  // ImportFrom(path, "", 0).
  base::Result<go::types::Package*> Import(std::string_view path);
  // The importer: path as written in a file of directory fromDir (empty for
  // the driver's own imports); mode is ignored.
  base::Result<go::types::Package*> ImportFrom(std::string_view path, std::string_view fromDir,
                                               int mode);
  // The features of this walker, sorted by bytes.
  std::vector<std::string> Features() const;
  // The features, unsorted, moved out of the walker (which is left with none).
  std::vector<std::string> TakeFeatures();

  // Imports being checked, one inside the other (bounded, so that a hostile
  // tree of thousands of chained packages cannot exhaust the stack).
  int importDepth = 0;

  // When set, every feature recorded is also appended here (features.cc uses
  // it to remember the features of a package).
  std::vector<std::string>* recording = nullptr;

  // The first failure found inside a nested import while a package was being
  // checked; it wins over the type error the checker makes of it.
  base::Status nestedFailure;
};

// A walker for ctx (which must outlive it; may be null) and root, with its
// context's listing loaded (loadImports). Fails as the listing does.
base::Result<std::unique_ptr<Walker>> NewWalker(const BuildContext* ctx, std::string root);

// The cache key of the package in dir for ctx: dir, then ",TAG" for each tag
// of tags, GOOS and GOARCH, in byte order and once each, that ctx satisfies
// (GOOS, GOARCH, "cgo" when enabled, its build tags).
std::string tagKey(std::string_view dir, const BuildContext* ctx,
                   const std::vector<std::string>& tags);

// The parsed file dir/file (without comments), from the process-wide cache
// when it was parsed before. Parse errors are not cached.
base::Result<go::ast::File*> parseFile(std::string_view dir, std::string_view file);

// The build tags recorded for a directory (pkgTags), in the order they were
// recorded, each with the context whose scan recorded them.
struct pkgTagsRecord {
  std::string dir;
  const BuildContext* context;
  std::vector<std::string> tags;
};
const std::vector<pkgTagsRecord>& pkgTagsRecords();

// Sets the recorded tags of dir (unless recorded already) without logging a
// record: for a caller that knows which scan would have recorded them first.
void presetPkgTags(const std::string& dir, const std::vector<std::string>& tags);

// Forgets every directory's recorded tags (preset or not) and every
// remembered scan.
void clearPkgTags();

// Remembers the package locator's scan of dir for ctx (its result and error),
// which ImportFrom then uses instead of scanning dir again for ctx.
void rememberScan(const BuildContext* ctx, const std::string& dir, base::Status status,
                  go::build::Package pkg);

// a and b joined with a slash and cleaned lexically as Go's path joining
// does: empty elements and "." dropped, ".." taking back the element before
// it (or dropped at the root), no trailing slash; "." when nothing is left.
// An empty a or b is left out.
std::string joinPath(std::string_view a, std::string_view b);

// The package locator's context for ctx (its plain default when null).
go::build::Context locatorContext(const BuildContext* ctx);

// A pointer type to t made in the process-wide type arena (for method sets of
// *T).
go::types::Type* newPointer(go::types::Type* t);

}  // namespace api
