// The package directory search of doc: a breadth-first walk of the code roots
// (go/build/code_roots.h) that the consumer drives, with the history that
// rewinds replay.
//
// Callers may rely on:
//  - After Start(roots), Next() yields the directories that hold Go files in walk order:
//    code roots in order, breadth-first within a root, directories of one
//    depth in the order their parents were reached and, within a parent, in
//    the order the system lists them.
//  - The walk is lazy: it goes only as far as the directory returned, so a
//    match early in the roots costs only the directories before it, and a run
//    that never asks reads none. NextMatch goes further: a directory whose
//    import path it rejects is not looked into for Go files, and one that has
//    no subdirectory of the wanted name is not listed (only later, if the walk
//    needs its subdirectories).
//  - Reset() rewinds to the first directory; directories already found
//    are replayed from memory without reading the disk again.
//  - A Dirs is used from one thread.
//  - Nothing here is fatal; unreadable directories are logged through
//    base::StdLog() and skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/doc/dir_walk.h"

namespace doc {

// The directory scanner of one run.
class Dirs {
 public:
  Dirs();
  ~Dirs();

  // Rewinds to the first directory, offset <- 0. The walk is not restarted:
  // what it has read is not read again.
  void Reset();
  // The next directory that holds Go files, in walk order. nullopt once the
  // walk is done (or before Start), and while offset holds the -1 marker.
  std::optional<Dir> Next();
  // The next directory that holds Go files and whose import path match
  // accepts, as Next would find it by passing over the others. lastElem, when
  // not empty, is the last element of every import path match accepts: a
  // directory's subdirectories are then not listed unless one has that name.
  // Nor is a directory that match rejects looked into for Go files.
  std::optional<Dir> NextMatch(const DirWalk::Match& match, std::string_view lastElem);

  // 0 right after a rewind; grows as Next passes directories. The argument
  // resolver stores -1 here to mark that an absolute path was already
  // offered; Reset clears it.
  int offset = 0;

  // Sets the roots that Next walks, in order. At most once per Dirs; later
  // calls change nothing.
  void Start(std::vector<Dir> roots);

 private:
  // The walk with everything it has read, which rewinds replay.
  std::unique_ptr<DirWalk> walk;
  // Where Next goes on in the walk.
  DirWalk::Position pos;
};

}  // namespace doc
