// Package: a checked (or being checked) Go package: its import path, its name
// and its scope of package-level objects. Made in the run's Arena; the universe
// "unsafe" package lives for the process.
#pragma once

#include <string_view>
#include <vector>

#include "platform/go/types/scope.h"

namespace go::types {

class Arena;

struct Package {
  Package(std::string_view p, std::string_view n, Scope* s) : path(p), name(n), scope(s) {}
  std::string_view path;
  std::string_view name;
  Scope* scope;                   // parent is the universe
  std::vector<Package*> imports;  // directly imported packages, in first-import order
  bool complete = false;          // set once the checker finished without error
  bool fake = false;              // the cgo pseudo-package "C": its members are not checked
};

// Makes a package with an empty scope under the universe.
Package* NewPackage(Arena& arena, std::string_view path, std::string_view name);

}  // namespace go::types
