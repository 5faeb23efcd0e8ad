// The checker's objects (object.h).
#include "platform/go/types/object.h"

#include <string>

#include "platform/go/token/token.h"
#include "platform/go/types/package.h"

namespace go::types {

bool IsExported(std::string_view name) { return token::IsExported(name); }

bool Object::Exported() const { return IsExported(name); }

bool SameId(const Object* obj, const Package* pkg, std::string_view name) {
  if (obj->name != name) return false;
  if (obj->Exported()) return true;
  if (obj->pkg == pkg) return true;
  // Packages made by different runs for the same path hold the same names.
  return obj->pkg != nullptr && pkg != nullptr && obj->pkg->path == pkg->path;
}

namespace {
std::string idKey(const Object* o) {
  if (o->Exported() || o->pkg == nullptr) return std::string(o->name);
  std::string key(o->pkg->path);
  key += '.';
  key += o->name;
  return key;
}
}  // namespace

bool LessId(const Object* a, const Object* b) {
  if (a->Exported() && b->Exported()) return a->name < b->name;
  return idKey(a) < idKey(b);
}

}  // namespace go::types
