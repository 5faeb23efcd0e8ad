// Collects the aliases of the checked packages and rewrites recorded features
// through them (aliases.h).
#include "cmd/api/aliases.h"

#include "cmd/api/typestring.h"
#include "platform/go/types/object.h"
#include "platform/go/types/scope.h"

namespace api {
namespace {

namespace types = go::types;

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

void collectAliases(const Walker& w, aliasMap& out) {
  for (const auto& [path, pkg] : w.imported) {
    if (pkg == nullptr || pkg->scope == nullptr) continue;
    for (types::Object* obj : pkg->scope->Objects()) {
      auto* tn = types::As<types::TypeName>(obj);
      if (tn == nullptr || !tn->isAlias || !tn->Exported()) continue;
      auto* named = types::As<types::Named>(tn->type);
      if (named == nullptr || named->obj == nullptr || named->obj->pkg == nullptr ||
          named->obj->pkg == pkg) {
        continue;
      }
      typeSpeller sp;  // as seen from a third package: always qualified
      std::string target;
      sp.writeType(target, named);
      if (!sp.failure.ok()) continue;
      std::string key = std::string(pkg->name) + "." + std::string(tn->name);
      if (key != target) out.emplace(std::move(key), std::move(target));
    }
  }
}

std::string resolveAliases(std::string_view f, const aliasMap& aliases) {
  if (aliases.empty()) return std::string(f);
  std::string out;
  size_t i = 0;
  while (i < f.size()) {
    // A qualified name starts where no name byte or dot precedes.
    if (isNameByte(f[i]) &&
        (i == 0 || (!isNameByte(f[i - 1]) && f[i - 1] != '.' && f[i - 1] != '/'))) {
      size_t j = i;
      while (j < f.size() && isNameByte(f[j])) ++j;
      if (j < f.size() && f[j] == '.') {
        size_t k = j + 1;
        while (k < f.size() && isNameByte(f[k])) ++k;
        if (k > j + 1 && (k == f.size() || (f[k] != '.' && f[k] != '/'))) {
          if (auto it = aliases.find(f.substr(i, k - i)); it != aliases.end()) {
            out += it->second;
            i = k;
            continue;
          }
        }
      }
      out.append(f.substr(i, j - i));
      i = j;
      continue;
    }
    out += f[i++];
  }
  return out;
}

void resolveAliases(std::vector<std::string>& list, const aliasMap& aliases) {
  if (aliases.empty()) return;
  for (std::string& f : list) f = resolveAliases(f, aliases);
}

}  // namespace api
