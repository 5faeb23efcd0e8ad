// The -w mode of stampex: rewrite the last component of a file's build ID, at
// every copy, with the hash of the file's content, and keep a Mach-O ad-hoc
// code signature valid across the change.
//
// A rewrite is whole or not at all. A regular file is locked (flock, LOCK_EX)
// from before its ID is read until the last write is done, so a second rewrite
// of the same file waits and then finds nothing to do. Before anything is
// written, the file's size and modification time and the bytes at every place
// to be written are checked again: a file that changed meanwhile is left as it
// is and the rewrite fails. A write that fails has the bytes already written
// put back. Everything that can be refused (an ID that cannot be rewritten, a
// malformed code signature) is refused before the file is opened for writing.
// The file is opened read-only (never waiting on a FIFO) and, once, write-only
// without creating or truncating it. Not reentrant for one file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cmd/internal/stampex/rewrite.h"
#include "platform/base/status.h"

namespace stampex {

// Seams for tests; the program uses none.
struct WriteHooks {
  // Called once the new bytes are known, just before the file is checked
  // again for changes.
  std::function<void()> beforeCheck;
  // Given the writer of the file, returns the writer to use instead.
  std::function<WriteAtFunc(WriteAtFunc)> wrapWriter;
};

// Rewrites the build ID recorded in file. Lines for the user that do not stop
// the rewrite (a code signature that could not be renewed) are appended to
// warnings. The error texts are the ones the program prints.
base::Status WriteID(const std::string& file, std::vector<std::string>& warnings,
                     const WriteHooks& hooks = {});

}  // namespace stampex
