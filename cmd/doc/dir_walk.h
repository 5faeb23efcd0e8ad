// The breadth-first walk over the code roots, advanced by its consumers.
//
// The walk is a sequence of blocks: a root on its own, or the subdirectories
// of one directory in the order the system lists them. Blocks follow the
// breadth-first order: the roots in the order given, each followed by the
// subdirectory blocks of its directories in walk order. A block's parent is
// read only when that can no longer wait: when a consumer must look at what
// the block holds, or when the walk needs the block's directories to go
// deeper. A directory's own Go files are looked for only when a consumer asks
// about that directory. A consumer that names the last path element every
// directory it wants has (a hint) passes over any block whose parent has no
// subdirectory of that name, which costs one status query instead of a
// listing.
//
// Callers may rely on:
//  - Every consumer sees the directories in walk order: roots in order;
//    within a root, breadth-first by depth; within a depth, in the order the
//    parents were reached and, within a parent, in listing order.
//  - Skipped: directories whose names begin with '.' or '_', and "testdata";
//    in a module root also "vendor" and, below the root, any directory whose
//    own listing holds a go.mod that is not a directory (a link counts as what
//    it points to): a nested module, left out with everything below it.
//  - Each directory is listed at most once. One that cannot be read in full
//    is logged through base::StdLog() when it is read (a nested module's
//    excepted), and counts as holding no Go files and no subdirectories.
//  - Used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/doc/dir_list.h"
#include "platform/go/build/code_roots.h"

namespace doc {

// One discovered directory: its import path ('/' separators; empty for a
// root whose own import path is unknown, the GOROOT and GOPATH source roots),
// its path, and whether it comes from a module root (where vendor directories
// and nested modules are skipped).
using Dir = go::build::CodeRoot;

// Called by the walk with each directory it is about to open, when set. For
// tests; set it before any walk starts.
using dirOpenHook = void (*)(const std::string& dir);
extern dirOpenHook onDirOpen;

class DirWalk {
 public:
  explicit DirWalk(std::vector<Dir> roots);

  // Where a consumer is in the walk: at entry index of block block.
  struct Position {
    size_t block = 0, index = 0;
  };
  using Match = std::function<bool(const std::string& importPath)>;

  // The first directory at or after pos that holds .go files and whose import
  // path match accepts; pos moves just past it (or to the end). When hint is
  // not empty, match accepts only import paths whose last element is hint.
  // *steps grows by one for each directory or block passed over.
  std::optional<Dir> Next(Position& pos, const Match& match, std::string_view hint, int* steps);

 private:
  enum class State : uint8_t { unread, goFiles, noGoFiles };
  struct Found {
    Dir dir;
    size_t root = 0;  // index in roots
    bool isRoot = false;
    State state = State::unread;
    // Once read: its subdirectories, a run of ids in childIds.
    size_t firstChild = 0, children = 0;
  };
  // A root (parent is npos, only holds rootId) or a directory's
  // subdirectories.
  struct Block {
    size_t parent = npos, rootId = npos;
  };
  static constexpr size_t npos = static_cast<size_t>(-1);

  // Appends the next block of the walk, reading what that takes; false once
  // every root is done.
  bool appendBlock();
  // The number of directories in block b, reading its parent if need be.
  size_t blockSize(const Block& b);
  // The id of the i-th directory of block b, whose parent has been read.
  size_t blockEntry(const Block& b, size_t i) const;
  // Whether the parent of a block, not yet read, may have a subdirectory
  // named name that the walk would enter.
  bool mayHoldChild(size_t parent, std::string_view name) const;
  // Reads found[id]: whether it holds .go files, and its subdirectories.
  void read(size_t id);

  // The roots with their cleaned paths and where the path of a directory
  // below one, relative to it, begins.
  struct Root {
    Dir dir;
    std::string cleanDir;
    size_t relStart = 0;
  };
  std::vector<Root> roots;
  size_t nextRoot = 0;

  std::vector<Found> found;
  std::vector<size_t> childIds;
  std::vector<Block> blocks;
  // The next directory, in walk order, whose subdirectory block is to be
  // appended.
  Position expand;

  DirLister lister;
};

}  // namespace doc
