// The Walker: one per build context. It turns import paths into type-checked
// packages of its context (through the context's listing, the package
// locator, the parser and the type checker, with itself as the checker's
// importer) and holds the feature set and scope stack that feature emission
// fills (features.h, typestring.h).
//
// A run works in two steps:
//  1. Ahead of importing, each walker's scan (scanAhead) finds every
//     directory its packages reach, with the package locator alone; the scans
//     may run concurrently. The scans are then handed, in the order of the
//     context list, to the run's sourceSet, which parses every file they name
//     and records each directory's build tags as the first context (in list
//     order) that scans it reports them (Adopt).
//  2. Importing: the sourceSet is read-only from here on and is shared by every
//     walker on any thread. Checked packages, their types and the features of
//     exported packages are shared through a packageCache by the walkers of
//     one GOOS/GOARCH group (contexts of different GOOS or GOARCH never share
//     a checked package, see tagKey); a packageCache and its walkers are used
//     by one thread at a time.
// Syntax trees live as long as their sourceSet, which the program keeps until
// it ends; checked packages and their types until their group is done
// (packageCache::ReleasePackages), the features of the packages exported as
// long as their packageCache.
//
// Errors: the only error a caller may skip is the package locator's "no
// buildable Go source files" (go::build::IsNoGoError). Every other error
// ends the run; its code tells how (ErrInternal, ErrInternalLogged, or any
// other code for an ordinary fatal error).
#pragma once

#include <deque>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cmd/api/context.h"
#include "cmd/api/listing.h"
#include "platform/base/status.h"
#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/build/context.h"
#include "platform/go/build/locator.h"
#include "platform/go/token/position.h"
#include "platform/go/types/arena.h"
#include "platform/go/types/literal_cache.h"
#include "platform/go/types/package.h"
#include "platform/go/types/type.h"

namespace api {

// A broken invariant: the message alone on standard error, exit status 2.
inline constexpr int ErrInternal = 70;
// A missing package directory: logged like a fatal error, exit status 2.
inline constexpr int ErrInternalLogged = 71;

// The directories a context imports, found ahead of importing with the
// package locator alone: a breadth-first walk from the packages named over
// the imports of their files (every one of which the type checker imports),
// with every scan made (also the failed ones, which are not followed) and the
// tags of each directory scanned successfully, in the order met.
struct contextScan {
  std::vector<std::pair<std::string, std::vector<std::string>>> dirs;
  std::vector<std::tuple<std::string, base::Status, go::build::Package>> scans;
};

struct Walker;

class workPool;

// The parsed files and the recorded directory tags of one run, with the
// values of the files' literals. Filled by one thread (Adopt); the const
// operations are safe on any number of threads, also while it is filling.
class sourceSet {
 public:
  // Records the tags of each directory of scan not recorded yet, parses
  // (unless done before) the files of each successful scan, and hands the
  // scans to w, whose imports use them instead of scanning again. Parse
  // failures are remembered too: the files do not change during a run, so
  // importing never needs to parse. The files are added to the file set in
  // the order the scan names them; with a pool they are then parsed on its
  // workers and this thread. When Adopt returns, w may import on any thread.
  void Adopt(contextScan scan, Walker& w, workPool* pool = nullptr);

  // The parsed file dir/file, or its parse error; null when it was never
  // parsed.
  const base::Result<go::ast::File*>* Find(std::string_view dir, std::string_view file) const;
  // The tags of dir as first recorded; null when none were.
  const std::vector<std::string>* Tags(const std::string& dir) const;
  const go::token::FileSet& fset() const { return fset_; }
  // The values of the files' literals, shared by every check (safe on any
  // thread).
  go::types::LiteralCache* literals() const { return &literals_; }

 private:
  // Parses path, added to the file set as tf (null when it could not be
  // sized), into arena.
  static base::Result<go::ast::File*> parse(const std::string& path, go::token::File* tf,
                                            go::ast::Arena& arena);

  go::token::FileSet fset_;
  // One arena per thread that parses: the pool's workers, then the thread
  // that adopts.
  std::deque<go::ast::Arena> arenas_;
  // Guards files_ and tags_, which Adopt fills while walkers adopted before
  // read them.
  mutable std::shared_mutex mu_;
  std::unordered_map<std::string, base::Result<go::ast::File*>> files_;
  std::unordered_map<std::string, std::vector<std::string>> tags_;
  mutable go::types::LiteralCache literals_;
};

// The features of one exported package, in the order they were emitted;
// each begins with "pkg PATH, " (features.cc).
struct exportedPackage {
  // Valid until the group releases its packages (the features stay).
  const go::types::Package* pkg = nullptr;
  std::vector<std::string> features;
};

// The checked packages of one GOOS/GOARCH group of walkers, with the type
// arena they live in and the features of each package exported before (a
// checked package shared by several contexts has the same features in each,
// kept here once for all of them). One thread at a time. ReleasePackages
// frees the packages and their types once the group is done with them; the
// features stay.
struct packageCache {
  std::unique_ptr<go::types::Arena> typeArena = std::make_unique<go::types::Arena>();
  // Tag key -> checked package.
  std::unordered_map<std::string, go::types::Package*> packages;
  void ReleasePackages() {
    packages.clear();
    typeArena.reset();
  }
  // Package -> its features (features.cc); entries never move.
  std::unordered_map<const go::types::Package*, exportedPackage> exported;
};

struct exportInProgress;

struct Walker {
  const BuildContext* context = nullptr;  // null: the locator's plain context
  std::string root;                       // installation root joined with "src"
  std::vector<std::string> scope;         // feature prefix stack (features.h)
  go::types::Package* current = nullptr;  // the package being exported
  // The features of this walker: those of the packages it exported, in
  // order (kept once per group in its cache), and those emitted outside a
  // package's export (emitf on its own). Features() gives them all.
  std::vector<const exportedPackage*> exports;
  std::unordered_set<std::string> features;
  // The paths of exports: a package exported again under a path already
  // exported is checked for duplicates against every feature recorded.
  // They view the packages: valid until the group releases them.
  std::unordered_set<std::string_view> exportedPaths;
  // Import path -> checked package, or the in-progress marker.
  std::unordered_map<std::string, go::types::Package*> imported;
  std::shared_ptr<const listImports> listing;  // null without a context
  const std::vector<std::string>& stdPackages() const;

  // The run's files and tags (null until set: Import then fails), and the
  // packages this walker shares with the others of its group (a cache of its
  // own unless set).
  const sourceSet* sources = nullptr;
  std::shared_ptr<packageCache> cache = std::make_shared<packageCache>();
  // Directory -> the locator's scan of it for this context, made ahead
  // (sourceSet::Adopt); taken out when used.
  std::unordered_map<std::string, std::pair<base::Status, go::build::Package>> scans;

  // ImportFrom(path, "", 0).
  base::Result<go::types::Package*> Import(std::string_view path);
  // The importer: path as written in a file of directory fromDir (empty for
  // the driver's own imports); mode is ignored.
  base::Result<go::types::Package*> ImportFrom(std::string_view path, std::string_view fromDir,
                                               int mode);
  // All features of this walker, sorted by bytes.
  std::vector<std::string> Features() const;

  // Imports being checked, one inside the other (bounded, so that a hostile
  // tree of thousands of chained packages cannot exhaust the stack).
  int importDepth = 0;

  // The export under way, while exportPackage runs (features.cc).
  exportInProgress* exporting = nullptr;

  // When set, the -v traces of this walker are appended here instead of
  // being logged at once (features.cc), so that concurrent walkers can have
  // theirs printed in list order.
  std::vector<std::string>* trace = nullptr;

  // The first failure found inside a nested import while a package was being
  // checked; it wins over the type error the checker makes of it.
  base::Status nestedFailure;
};

// A walker for ctx (which must outlive it; may be null) and root, with its
// context's listing loaded (loadImports, in turn). Fails as the listing does.
// Safe to call on several threads at once.
base::Result<std::unique_ptr<Walker>> NewWalker(const BuildContext* ctx, std::string root,
                                                size_t turn = 0);

// The scan ahead for w (which has its listing) from names. Safe to run for
// several walkers at once. sibling, when given, is the finished scan of a
// context that differs from w's only in having cgo enabled (cgoSibling): a
// directory it scanned without meeting the cgo tag (no file's constraint
// named it, no file it kept imports "C") scans the same without cgo, so its
// result is taken over instead of scanning again.
contextScan scanAhead(const Walker& w, const std::vector<std::string>& names,
                      const contextScan* sibling = nullptr);

// The first context of contexts that differs from contexts[i] only in having
// cgo enabled; contexts.size() when there is none (or contexts[i] has cgo).
size_t cgoSibling(const std::vector<BuildContext>& contexts, size_t i);

// The cache key of the package in dir for ctx: dir, then ",TAG" for each tag
// of tags, GOOS and GOARCH, in byte order and once each, that ctx satisfies
// (GOOS, GOARCH, "cgo" when enabled, its build tags).
std::string tagKey(std::string_view dir, const BuildContext* ctx,
                   const std::vector<std::string>& tags);

// The package locator's context for ctx (its plain default when null).
go::build::Context locatorContext(const BuildContext* ctx);

// A pointer type to t made in the type arena of w's packages (for method
// sets of *T).
go::types::Type* newPointer(Walker& w, go::types::Type* t);

}  // namespace api
