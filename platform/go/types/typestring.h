// Go-syntax text of types, for error messages, dumps and tests: the way a Go
// programmer would write the type, with named types qualified by a caller's
// choice of package prefix. (The api tool's canonical spelling is its own.)
#pragma once

#include <functional>
#include <string>

#include "platform/go/types/object.h"
#include "platform/go/types/package.h"
#include "platform/go/types/type.h"

namespace go::types {

// Returns the prefix to write before a name of package pkg ("" for none); the
// writer adds the dot.
using Qualifier = std::function<std::string(const Package*)>;

// Qualifies every package but `current` by its name.
Qualifier RelativeTo(const Package* current);

std::string TypeString(Type* t, const Qualifier& q = nullptr);
void WriteType(std::string& out, Type* t, const Qualifier& q = nullptr);
// A signature without the leading "func".
void WriteSignature(std::string& out, const Signature* sig, const Qualifier& q = nullptr);

}  // namespace go::types
