// Test helper: type-checks small packages given as source text, each
// importing only the others of the same set (and "unsafe"), so that tests of
// type strings and features can run on declarations written in the test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/go/types/package.h"

namespace api::testing {

// Import path -> the sources of its files. The checked packages live until
// the process ends.
using sourceSet = std::map<std::string, std::vector<std::string>>;

// The checked package path of sources; dependencies are checked first.
base::Result<go::types::Package*> checkSources(const sourceSet& sources, const std::string& path);

// The package of a single file "package p" + body, as import path "p".
base::Result<go::types::Package*> checkOne(const std::string& src);

}  // namespace api::testing
