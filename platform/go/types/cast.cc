// The failure path of the checked downcasts of type.h and object.h.
#include <string>

#include "platform/base/check.h"
#include "platform/go/types/object.h"
#include "platform/go/types/type.h"

namespace go::types {
namespace {

constexpr std::string_view kTypeKindNames[] = {
#define GO_TYPE_KIND(Name) #Name,
#include "platform/go/types/type_kind.def"
#undef GO_TYPE_KIND
};

constexpr std::string_view kObjectKindNames[] = {"PkgName", "Const",   "TypeName", "Var",
                                                 "Func",    "Builtin", "Nil"};

template <size_t N>
std::string_view nameOf(const std::string_view (&names)[N], size_t i) {
  return i < N ? names[i] : std::string_view("?");
}

[[noreturn]] void fail(std::string_view what, std::string_view kind, const char* target) {
  std::string text = "types: a ";
  text += kind;
  text += ' ';
  text += what;
  text += " cast to the wrong record type in ";
  text += target;
  base::CheckFailed(text);
}

}  // namespace

void CastFailed(const Type* t, const char* target) {
  fail("type", t == nullptr ? "null" : nameOf(kTypeKindNames, static_cast<size_t>(t->kind)),
       target);
}

void CastFailed(const Object* o, const char* target) {
  fail("object", o == nullptr ? "null" : nameOf(kObjectKindNames, static_cast<size_t>(o->kind)),
       target);
}

}  // namespace go::types
