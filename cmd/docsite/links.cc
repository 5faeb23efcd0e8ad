// URL building for the served and the exported form of the pages.
#include "cmd/docsite/links.h"

#include "cmd/docsite/html.h"

namespace docsite {

LinkForm StaticForm(int depth, std::function<bool(std::string_view)> hasPackage) {
  LinkForm f;
  f.isStatic = true;
  for (int i = 0; i < depth; i++) f.toRoot += "../";
  f.hasPackage = std::move(hasPackage);
  return f;
}

bool HasPackagePage(const LinkForm& f, std::string_view importPath) {
  return !f.hasPackage || f.hasPackage(importPath);
}

std::string IndexURL(const LinkForm& f) { return f.isStatic ? f.toRoot + "index.html" : "/"; }

std::string SearchURL(const LinkForm& f) {
  return f.isStatic ? f.toRoot + "search.html" : "/search";
}

std::string AssetURL(const LinkForm& f, std::string_view name) {
  return (f.isStatic ? f.toRoot + "_/" : std::string("/_/")) + EscapePath(name);
}

std::string PkgURL(const LinkForm& f, std::string_view importPath) {
  if (f.isStatic) return f.toRoot + EscapePath(StaticPkgPath(importPath));
  return "/pkg/" + EscapePath(importPath) + "/";
}

std::string SrcURL(const LinkForm& f, std::string_view importPath, std::string_view file) {
  if (f.isStatic) return f.toRoot + EscapePath(StaticSrcPath(importPath, file));
  return "/src/" + EscapePath(importPath) + "/" + EscapePath(file);
}

std::string StaticPkgPath(std::string_view importPath) {
  return "pkg/" + std::string(importPath) + "/index.html";
}

std::string StaticSrcPath(std::string_view importPath, std::string_view file) {
  return "src/" + std::string(importPath) + "/" + std::string(file) + ".html";
}

}  // namespace docsite
