// Alias-aware matching of recorded features. When a type moves to another
// package and its old home keeps an alias (os.FileInfo = fs.FileInfo since
// Go 1.16), features recorded before the move spell the old name while the
// type checker, for which aliases are transparent, reports the new one. Both
// spellings denote the same type, so recorded features are rewritten to the
// spelling this run emits before they are compared.
//
// Pure apart from reading checked packages; one thread at a time per walker.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/api/walker.h"

namespace api {

// Qualified alias name -> the qualified spelling of the named type it
// denotes, e.g. "os.FileInfo" -> "fs.FileInfo", for every exported alias of
// a named type of another package, in every package the walker imported.
using aliasMap = std::map<std::string, std::string, std::less<>>;
void collectAliases(const Walker& w, aliasMap& out);

// f with every qualified alias name of aliases that stands as a whole name
// (not inside a longer identifier or path) replaced by its spelling.
std::string resolveAliases(std::string_view f, const aliasMap& aliases);

// resolveAliases applied to each element of list.
void resolveAliases(std::vector<std::string>& list, const aliasMap& aliases);

}  // namespace api
