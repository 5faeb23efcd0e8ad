// The packages of the site's roots: the walk that finds every package
// directory, the per-directory summary (name, synopsis, command or not) that
// the index page and the search index read, and the mapping of an import
// path from a URL back to a directory inside a root.
//
// Summaries are cached per directory, keyed by the names, sizes and
// modification times of its Go files, so an unchanged directory costs one
// directory listing and a stat per file. Thread-safe: every method may be
// called from several threads at once.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/docsite/roots.h"
#include "platform/go/build/context.h"

namespace docsite {

struct PackageEntry {
  std::string importPath, dir, name, synopsis;
  std::string error;  // when the directory's files could not be read as a package
  bool command = false;
};

struct RootListing {
  const SiteRoot* root = nullptr;
  std::vector<PackageEntry> packages;  // in import path order
};

// Bounds of one walk of a root.
inline constexpr int maxWalkDepth = 64;
inline constexpr size_t maxWalkDirs = 200000;

// A signature of the Go files of a directory: changes when a .go file is
// added, removed, resized or touched. Empty when the directory cannot be read.
std::string DirSignature(const std::string& dir);

// True when every element of path is a name the site serves: letters,
// digits and "-._~+", not starting with '.' (so no "." or ".." either).
bool ValidImportPath(std::string_view path);
// A file name the source pages serve: a valid element ending in ".go".
bool ValidGoFileName(std::string_view name);

class Catalog {
 public:
  Catalog(SiteRoots roots, go::build::Context ctx);

  const SiteRoots& Roots() const { return roots_; }

  // Every package of every root, summaries refreshed where files changed.
  // threads: how many directories are summarised at once.
  std::vector<RootListing> List(int threads);

  // The packages of one root (index into Roots().roots).
  std::vector<PackageEntry> ListRoot(size_t root, int threads);

  // The root and directory holding the package of importPath: the first root
  // whose tree has that directory, with symbolic links not leading out of
  // the root. nullopt when no root has it or the path is not valid.
  struct Located {
    size_t root = 0;
    std::string dir;
  };
  std::optional<Located> Locate(std::string_view importPath) const;

 private:
  struct Cached {
    std::string signature;
    PackageEntry entry;
  };
  std::vector<std::pair<std::string, std::string>> walk(const SiteRoot& root) const;
  PackageEntry summarise(const std::string& importPath, const std::string& dir) const;

  SiteRoots roots_;
  go::build::Context ctx_;
  std::mutex mu_;
  std::map<std::string, Cached> cache_;  // by directory
};

}  // namespace docsite
