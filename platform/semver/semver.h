// Ordering of Go module version strings: Semantic Versioning 2.0.0 with a
// mandatory leading "v" and the shorthands vMAJOR and vMAJOR.MINOR (meaning
// .0 for what is left out). doc uses it to tell whether a main module's go
// version is at least 1.14.
//
// Compare accepts any string; it allocates nothing and is thread-safe.
#pragma once

#include <string_view>

namespace semver {

// -1, 0 or +1 as v is smaller than, equal to or greater than w. An invalid
// version is smaller than every valid one; two invalid versions are equal.
// Build metadata ("+...") never matters; a prerelease ("-...") is smaller
// than the release of the same version.
int Compare(std::string_view v, std::string_view w);

}  // namespace semver
