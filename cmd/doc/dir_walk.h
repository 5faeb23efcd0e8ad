// The breadth-first walk over the code roots, advanced by its consumer. It
// keeps every directory it has come to, in walk order, and reads a directory
// only when that can no longer wait: when asked whether the directory holds Go
// files, or when the walk needs the directory's subdirectories to come to the
// next one. A consumer that wants a directory by its import path can so pass
// over others without reading them, and the walk reads no further ahead than
// the directory asked for.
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
//    excepted), and counts as holding no Go files and no subdirectories.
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

  // Comes to the next directory of the walk, reading the directories whose
  // subdirectories that takes; false once every root is done.
  bool Extend();

  // Whether directory i (< size()) holds .go files, reading it if it has not
  // been read.
  bool HasGoFiles(size_t i);

 private:
  enum class State : uint8_t { unread, goFiles, noGoFiles };
  struct Found {
    Dir dir;
    State state = State::unread;
    // Once read: its subdirectories, a run of entries in childSpans.
    size_t firstChild = 0, children = 0;
  };

  // Makes roots[nextRoot] the root being walked and comes to the root itself.
  void startRoot();
  // Reads found[i], a directory of the root being walked: whether it holds
  // .go files, and its subdirectories.
  void read(size_t i);

  std::vector<Dir> roots;
  size_t nextRoot = 0;
  // The root being walked (nullptr before the first and after the last): its
  // cleaned path, where the path of a directory below it, relative to it,
  // begins, and its own index in found.
  const Dir* root = nullptr;
  std::string rootDir;
  size_t relStart = 0;
  size_t rootIndex = 0;

  std::vector<Found> found;
  // The subdirectories of the root's directories read so far, in the order
  // of reading: paths packed into childPaths, one span each in childSpans.
  std::string childPaths;
  std::vector<std::pair<size_t, size_t>> childSpans;
  // The walk's queue: found[expand] is the next directory whose
  // subdirectories are to be come to, and childSpans[nextChild, lastChild)
  // are those of the one before it that are not yet.
  size_t expand = 0;
  size_t nextChild = 0, lastChild = 0;

  DirLister lister;
};

}  // namespace doc
