// The HTML pages: index, package, source, search and error pages. Every text
// that comes from source files, comments, paths or the query is escaped for
// the context it is written into (see html.h).
//
// Pure functions of their arguments (PackagePage edits the trees of the
// package it prints, as doc does: render a LoadedPackage once).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmd/docsite/catalog.h"
#include "cmd/docsite/links.h"
#include "cmd/docsite/load.h"

namespace docsite {

// The build contexts a package page offers: the current one (a target name
// such as linux-amd64) and, when offer is set, a selector of all of them.
struct ContextChoice {
  std::string current;
  std::vector<std::string> all;
  bool offer = false;
};

// The package page; a declaration that cannot be printed is an error.
base::Result<std::string> PackagePage(LoadedPackage& p, const LinkForm& f,
                                      const ContextChoice& ctx);
// The page of a package that could not be loaded: its error, escaped.
std::string PackageErrorPage(std::string_view importPath, std::string_view message,
                             const LinkForm& f);
// The page of a package none of whose files apply in the chosen build
// context: the message and the context selector to pick another.
std::string PackageNoFilesPage(std::string_view importPath, std::string_view message,
                               const LinkForm& f, const ContextChoice& ctx);
// One source file with numbered, anchored lines; top-level declarations'
// names link to their entries on the package page.
std::string SourcePage(std::string_view importPath, std::string_view fileName,
                       std::string_view content, const LinkForm& f);
std::string IndexPage(const std::vector<RootListing>& roots, const LinkForm& f);

struct SearchHit {
  std::string name;        // the identifier
  std::string label;       // "http.Client.Do"
  std::string importPath;  // the package
  std::string anchor;      // on the package page; "" for the package itself
  std::string decl;        // one-line declaration
};
std::string SearchPage(std::string_view query, const std::vector<SearchHit>& hits,
                       std::string_view note, const LinkForm& f);
// The exported search page: the form, and results filled in by the script
// from the exported index file.
std::string StaticSearchPage(const LinkForm& f);
std::string NotFoundPage(std::string_view message, const LinkForm& f);

// Whether a comment holds a paragraph starting with "Deprecated:".
bool IsDeprecated(std::string_view comment);

}  // namespace docsite
