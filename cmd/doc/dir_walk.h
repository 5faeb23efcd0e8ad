// The breadth-first walk over the code roots, advanced by its consumer. It
// keeps every directory it has come to, in walk order, and reads a directory
// only when that can no longer wait: when asked whether the directory holds Go
// files, or when the walk moves on to the next depth and needs its
// subdirectories. A consumer that wants a directory by its import path can so
// pass over the others of a depth without reading them.
//
// Callers may rely on:
//  - Order: roots in the order given; within a root, breadth-first by depth;
//    within a depth, in the order the parents were reached and, within a
//    parent, in the order the system lists them.
//  - Skipped: directories whose names begin with '.' or '_', and "testdata";
//    in a module root also "vendor" and, below the root, any directory whose
//    own listing holds a go.mod that is not a directory (a link counts as what
//    it points to): a nested module, left out with everything below it.
//  - Each directory is read at most once. One that cannot be read in full is
//    logged through base::StdLog() when it is read (a nested module's
//    excepted), holds no Go files and has no subdirectories.
//  - Used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cmd/doc/dir_list.h"
#include "cmd/doc/dirs.h"

namespace doc {

class DirWalk {
 public:
  explicit DirWalk(std::vector<Dir> roots);

  // How many directories the walk has come to so far, and the i-th of them,
  // with its import path. None of them is necessarily read yet.
  size_t size() const { return found.size(); }
  const Dir& at(size_t i) const { return found[i].dir; }

  // Comes to the next directory of the walk, reading what moving to the next
  // depth takes; false once every root is done.
  bool Extend();

  // Whether directory i (< size()) holds .go files, reading it if it has not
  // been read.
  bool HasGoFiles(size_t i);

 private:
  enum class State : uint8_t { unread, goFiles, noGoFiles };
  struct Found {
    Dir dir;
    State state = State::unread;
  };
  // A run of entries in childSpans: the subdirectories of one directory.
  struct Range {
    size_t first = 0, count = 0;
  };

  // Makes roots[nextRoot] the root being walked.
  void startRoot();
  // Reads found[i], which belongs to the current depth, recording whether it
  // holds .go files and queueing its subdirectories for the next depth.
  void read(size_t i);
  // Reads what is unread of the current depth and makes its subdirectories,
  // in walk order, the depth to come to next; false when there are none.
  bool descend();

  std::vector<Dir> roots;
  size_t nextRoot = 0;
  // The root being walked (nullptr before the first and after the last): its
  // cleaned path and where the path of a directory below it, relative to it,
  // begins.
  const Dir* root = nullptr;
  std::string rootDir;
  size_t relStart = 0;
  bool atRoot = false;  // the current depth is the root itself

  std::vector<Found> found;
  // The current depth: its directories' paths packed into one string, and
  // the span of each; those before pos have been come to, as found[depthStart]
  // onwards.
  std::string depthPaths;
  std::vector<std::pair<size_t, size_t>> depthSpans;
  size_t pos = 0;
  size_t depthStart = 0;
  // The next depth as the current one's directories are read, in the order of
  // reading: paths packed into childPaths, spans in childSpans, and for each
  // directory of the current depth the range of its own spans.
  std::string childPaths;
  std::vector<std::pair<size_t, size_t>> childSpans;
  std::vector<Range> children;

  DirLister lister;
};

}  // namespace doc
