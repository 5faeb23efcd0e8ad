// A readable listing of a checked package, for tests and diagnosis: one line
// per package-level object in name order, with its type and, for constants,
// the short and exact texts of its value; then the method sets of each named
// type and of its pointer.
#pragma once

#include <string>

#include "platform/go/types/package.h"

namespace go::types {

std::string DumpPackage(Package* pkg);

}  // namespace go::types
