// The checker's objects (object.h).
#include "platform/go/types/object.h"

#include <algorithm>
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

// An object's identity as text: its name, qualified as "path.name" when it
// is unexported and of a package. Kept in its parts, so that comparing two
// builds no string (method sets sort by it).
struct idKey {
  std::string_view parts[3];

  explicit idKey(const Object* o) {
    if (o->Exported() || o->pkg == nullptr) {
      parts[0] = o->name;
    } else {
      parts[0] = o->pkg->path;
      parts[1] = ".";
      parts[2] = o->name;
    }
  }
};

// Whether a's text sorts before b's, byte by byte.
bool lessKey(const idKey& a, const idKey& b) {
  size_t pa = 0, pb = 0;  // part, and offset in it
  size_t oa = 0, ob = 0;
  for (;;) {
    while (pa < 3 && oa == a.parts[pa].size()) ++pa, oa = 0;
    while (pb < 3 && ob == b.parts[pb].size()) ++pb, ob = 0;
    if (pa == 3 || pb == 3) return pa == 3 && pb != 3;
    size_t n = std::min(a.parts[pa].size() - oa, b.parts[pb].size() - ob);
    int c = a.parts[pa].substr(oa, n).compare(b.parts[pb].substr(ob, n));
    if (c != 0) return c < 0;
    oa += n;
    ob += n;
  }
}

}  // namespace

bool LessId(const Object* a, const Object* b) {
  if (a->Exported() && b->Exported()) return a->name < b->name;
  return lessKey(idKey(a), idKey(b));
}

}  // namespace go::types
