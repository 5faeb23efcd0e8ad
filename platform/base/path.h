// Lexical path operations on slash-separated paths, as Go's path and
// path/filepath packages define them on Unix: Clean, Join, Dir, Base, IsAbs.
// Nothing here touches the file system.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace base::path {

// The shortest path equivalent to p by purely lexical processing: repeated
// slashes become one, "." elements go, ".." elements remove the element before
// them (or vanish at the root), and there is no trailing slash except for "/".
// The empty path becomes ".".
std::string Clean(std::string_view p);

// The non-empty elements joined with '/' and cleaned; "" when every element is
// empty.
std::string Join(std::initializer_list<std::string_view> elems);
inline std::string Join(std::string_view a, std::string_view b) { return Join({a, b}); }

// Everything but the last element, cleaned ("." for a path without a slash).
std::string Dir(std::string_view p);
// The last element, trailing slashes dropped; "." for "", "/" for a path of
// slashes only.
std::string Base(std::string_view p);

inline bool IsAbs(std::string_view p) { return !p.empty() && p.front() == '/'; }

}  // namespace base::path
