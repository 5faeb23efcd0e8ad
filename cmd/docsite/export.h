// The static export: a self-contained tree under one directory with the
// index, a page per package, the source pages, the assets, and the search
// index as a script file, all linked relatively.
//
// Files are written only below the output directory: every path is built
// from validated names, directories are opened without following symbolic
// links, and files are created without following one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmd/docsite/roots.h"
#include "cmd/docsite/site.h"
#include "platform/base/status.h"

namespace docsite {

struct ExportOptions {
  std::string outDir;
  std::vector<std::string> patterns;  // import path patterns; empty: every package
  int threads = 1;
};

struct ExportResult {
  size_t packages = 0, files = 0;
  std::vector<std::string> failed;  // "import/path: message", one per failing package
};

// Whether importPath matches a `go list` style pattern ("..." matches any
// string; "x/..." matches x too).
bool MatchPattern(std::string_view pattern, std::string_view importPath);

// A pattern given relative to dir ("./...", "../x", ".") as the import path
// pattern of the root holding it; other patterns unchanged. An error for a
// relative pattern outside every root.
base::Result<std::string> ImportPattern(const SiteRoots& roots, const std::string& dir,
                                        const std::string& pattern);

// Writes the site. A failing package is listed in failed and still gets its
// error page; a write failure is the returned error.
base::Result<ExportResult> Export(Site& site, const ExportOptions& options);

// Writes data to rel (slash-separated, each element a plain name) below the
// directory open as rootFd, creating directories as needed and following no
// symbolic link.
base::Status WriteBelow(int rootFd, std::string_view rel, std::string_view data);

}  // namespace docsite
