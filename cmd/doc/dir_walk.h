// The breadth-first walk over the code roots, advanced by its consumer: each
// call of Next reads directories only until it has the next one that holds
// Go files, so nothing is read ahead of what has been asked for.
//
// Callers may rely on:
//  - Order: roots in the order given; within a root, breadth-first by depth;
//    within a depth, in the order the parents were reached and, within a
//    parent, in the order the system lists them. A directory is yielded only
//    after all its entries have been examined.
//  - Skipped: directories whose names begin with '.' or '_', and "testdata";
//    in a module root also "vendor" and, below the root, any directory whose
//    own listing holds a go.mod that is not a directory (a link counts as what
//    it points to): a nested module, left out with everything below it.
//  - A directory that cannot be read in full is logged through
//    base::StdLog() (a nested module's excepted) and left out with its
//    subtree; the walk goes on.
//  - Used by one thread at a time.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cmd/doc/dir_list.h"
#include "cmd/doc/dirs.h"

namespace doc {

class DirWalk {
 public:
  explicit DirWalk(std::vector<Dir> roots);

  // The next directory that holds .go files, with its import path; nullopt
  // once every root is done (and on every call after that).
  std::optional<Dir> Next();

 private:
  // The directories of one depth, their paths packed into one string: a
  // queued directory costs no allocation of its own.
  struct level {
    std::string paths;
    std::vector<std::pair<size_t, size_t>> spans;  // offset, length in paths
    void clear() {
      paths.clear();
      spans.clear();
    }
  };

  // Makes roots[nextRoot] the root being walked.
  void startRoot();
  // Reads current.spans[pos] and queues its subdirectories; the Dir to yield
  // when it holds .go files.
  std::optional<Dir> visit(size_t off, size_t len);

  std::vector<Dir> roots;
  size_t nextRoot = 0;
  // The root being walked: its cleaned path and where the path of a
  // directory below it, relative to it, begins.
  const Dir* root = nullptr;
  std::string rootDir;
  size_t relStart = 0;
  bool atRoot = false;  // current is the root's own level
  level current, next;
  size_t pos = 0;  // next index in current.spans
  DirLister lister;
  std::string dir;
};

}  // namespace doc
