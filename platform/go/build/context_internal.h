// File-name rules of the build context shared by the locator, which applies
// them to a directory's names once and to each context after.
#pragma once

#include <string_view>

namespace go::build::internal {

// The tags that the _GOOS, _GOARCH or _GOOS_GOARCH suffix of a file name
// demands (see GoodOSArchFile): writes 0, 1 or 2 views into name to tags, in
// the order GoodOSArchFile consults them, and returns how many. The file is
// admitted in a context that satisfies all of them.
int OSArchSuffixTags(std::string_view name, std::string_view tags[2]);

}  // namespace go::build::internal
