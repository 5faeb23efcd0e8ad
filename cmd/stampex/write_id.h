// The -w mode of stampex: rewrite the last component of a file's build ID, at
// every copy, with the hash of the file's content, and keep a Mach-O ad-hoc
// code signature valid across the change.
//
// The file is read through one read-only open, which is closed before the
// one write-only open (no creation, no truncation); no lock is held between
// them. Everything that can be refused (an ID that cannot be rewritten, a
// malformed code signature) is refused before the file is opened for
// writing, so such a file is left untouched. A write error can leave some
// copies rewritten. Not reentrant for one file.
#pragma once

#include <string>
#include <vector>

#include "platform/base/status.h"

namespace stampex {

// Rewrites the build ID id that ReadFile found in file. Lines for the user
// that do not stop the rewrite (a code signature that could not be renewed)
// are appended to warnings. The error texts are the ones the program prints.
base::Status WriteID(const std::string& file, const std::string& id,
                     std::vector<std::string>& warnings);

}  // namespace stampex
