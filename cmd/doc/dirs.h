// The package directory search of doc: which source trees (code roots) to
// look in, whether the run is in module mode, and a breadth-first walk of
// those trees on a background thread that hands each directory holding Go
// files to the main thread on demand.
//
// Callers may rely on:
//  - dirsInit runs the `go` command queries on the calling thread, then starts
//    the walker; after it, `dirs.Next()` yields directories in walk order:
//    code roots in order, breadth-first within a root, directories of one
//    depth in the order their parents were reached and, within a parent, in
//    the order the system lists them.
//  - The walk is lazy: the walker is at most one found directory ahead of the
//    consumer (a hand-off with no buffer).
//  - `dirs.Reset()` rewinds to the first directory; directories already found
//    are replayed from memory without reading the disk again.
//  - Dirs, codeRoots and buildCtx are used from the main thread only; the
//    walker thread touches nothing but its own copy of the roots and a
//    hand-off state it shares ownership of, so the process may exit while the
//    walker waits (it is detached and never joined).
//  - Nothing here is fatal; unreadable directories are logged through
//    base::StdLog() and skipped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/go/build/context.h"

namespace doc {

// One discovered directory. importPath uses '/' separators and is empty for a
// root whose own import path is unknown (the GOROOT and GOPATH source roots).
struct Dir {
  std::string importPath;
  std::string dir;
  // From a module root: vendor directories and nested modules are skipped.
  bool inModule = false;

  bool operator==(const Dir&) const = default;
};

// The hand-off between the walker thread and the consumer (dirs.cc).
struct DirScan;

// The directory scanner. One per process (dirs); tests may make their own.
class Dirs {
 public:
  Dirs();

  // Rewinds: offset <- 0. The walk is not restarted.
  void Reset();
  // The next directory: from the history while offset is inside it, else the
  // next one the walker finds (waiting for it). nullopt once the walk is done
  // and the history is exhausted, and while offset holds the -1 marker.
  std::optional<Dir> Next();

  // Position in the history of the next directory Next returns. The argument
  // resolver stores -1 here to mark that an absolute path was already offered;
  // Reset clears it.
  int offset = 0;

  // Starts walk(roots) on a detached background thread. At most once per
  // Dirs.
  void Start(std::vector<Dir> roots);
  // Walks every root with bfsWalkRoot, in order, then closes the hand-off.
  // Runs on the walker thread; the scan state is shared, not borrowed, so it
  // outlives this object if need be.
  static void walk(std::shared_ptr<DirScan> scan, const std::vector<Dir>& roots);
  // Walks one root breadth-first, handing each directory that holds .go files
  // over through scan and waiting until it is taken.
  static void bfsWalkRoot(DirScan& scan, const Dir& root);

  // Every directory taken from the walker so far, in order.
  const std::vector<Dir>& history() const { return hist; }

 private:
  friend bool walkerWaiting(const Dirs& d);

  std::shared_ptr<DirScan> scan;
  std::vector<Dir> hist;
  bool started = false;
};

// The process-wide scanner.
extern Dirs dirs;

// Computes the code roots on the calling thread (running the `go` command up
// to four times), then starts the walk of dirs over them. Called once, from
// main, after the logger is set up.
void dirsInit();

// The code roots, computed on the first call (run once); the same list on
// every call.
const std::vector<Dir>& codeRoots();

// Module mode: set when the code roots are computed.
extern bool usingModules;

// The workspace list of buildCtx() split at ':' (empty elements kept; an
// empty list for an empty GOPATH).
std::vector<std::string> splitGopath();

// A copy of the package locator's default context; its goroot and gopath are
// the installation root and workspace list searched. dirsInit takes the copy
// that the rest of the run uses; before it, every call takes a fresh one (so
// the environment a test sets is seen), overwriting what an earlier call
// returned.
const go::build::Context& buildCtx();

// The main module as the `go` command reports it (GoVersion without "v").
struct moduleJSON {
  std::string Path, Dir, GoVersion;
};

}  // namespace doc
