// The two link forms of the site. Served pages use absolute paths
// (/pkg/net/http/); exported pages use paths relative to the page's own
// directory (../../pkg/net/http/index.html), so the exported tree reads the
// same from a file system or any URL prefix. Everything else about a page is
// the same bytes in both forms.
//
// A LinkForm is a plain value; the functions are pure.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace docsite {

struct LinkForm {
  bool isStatic = false;
  // Static: from the page's directory to the site's top ("" or "../../").
  std::string toRoot;
  // Static: whether a package has a page in the export (links to others are
  // shown as text). Served: unset, every package may have one.
  std::function<bool(std::string_view)> hasPackage;
};

// The form for a page at depth levels below the top of the static tree.
LinkForm StaticForm(int depth, std::function<bool(std::string_view)> hasPackage);

bool HasPackagePage(const LinkForm& f, std::string_view importPath);

// The URLs below are percent-encoded paths, still to be HTML-escaped where
// they are written.
std::string IndexURL(const LinkForm& f);
std::string SearchURL(const LinkForm& f);
std::string AssetURL(const LinkForm& f, std::string_view name);
std::string PkgURL(const LinkForm& f, std::string_view importPath);
std::string SrcURL(const LinkForm& f, std::string_view importPath, std::string_view file);

// Where a static page lives inside the export directory.
std::string StaticPkgPath(std::string_view importPath);                      // pkg/P/index.html
std::string StaticSrcPath(std::string_view importPath, std::string_view f);  // src/P/F.html

}  // namespace docsite
