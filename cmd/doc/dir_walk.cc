// The breadth-first walk over the code roots, in blocks read only when needed
// (dir_walk.h).
#include "cmd/doc/dir_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>

#include "platform/base/log.h"
#include "platform/base/path.h"

namespace doc {

dirOpenHook onDirOpen = nullptr;

namespace {

bool hasSuffix(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// True when name, inside the directory open as dirFd (or dirFd being
// AT_FDCWD, a path), exists and is not a directory, a symbolic link counting
// as what it points to: a go.mod that makes its directory a nested module. A
// go.mod that cannot be examined counts as absent.
bool isModuleFile(int dirFd, const char* name) {
  struct stat st;
  return fstatat(dirFd, name, &st, 0) == 0 && !S_ISDIR(st.st_mode);
}

// Whether the walk enters a subdirectory called name (given that it is one).
bool entered(std::string_view name, bool inModule) {
  if (name.empty() || name[0] == '.' || name[0] == '_' || name == "testdata") return false;
  return !(inModule && name == "vendor");
}

// dir joined with name, as the walk spells the paths below a root.
std::string childPath(const std::string& dir, std::string_view name) {
  std::string p;
  if (dir != ".") {
    p = dir;
    if (dir != "/") p += '/';
  }
  p += name;
  return p;
}

// Counts one more directory or block passed over, stopping at the largest int.
void step(int* steps) {
  if (*steps < std::numeric_limits<int>::max()) ++*steps;
}

}  // namespace

DirWalk::DirWalk(std::vector<Dir> r) {
  for (Dir& d : r) {
    Root root;
    root.cleanDir = base::path::Clean(d.dir);
    // Below the root a directory's path is its path, a separator (none after
    // "/", nothing at all for "."), and its path relative to the root.
    const std::string& c = root.cleanDir;
    root.relStart = c == "." ? 0 : c == "/" ? 1 : c.size() + 1;
    root.dir = std::move(d);
    roots.push_back(std::move(root));
  }
  found.reserve(1000);
}

bool DirWalk::appendBlock() {
  for (;;) {
    if (expand.block < blocks.size()) {
      const Block b = blocks[expand.block];
      if (expand.index < blockSize(b)) {
        blocks.push_back({blockEntry(b, expand.index++), npos});
        return true;
      }
      expand.block++;
      expand.index = 0;
      continue;
    }
    if (nextRoot == roots.size()) return false;
    const Root& r = roots[nextRoot];
    Found f;
    f.dir = Dir{r.dir.importPath, r.cleanDir, r.dir.inModule};
    f.root = nextRoot++;
    f.isRoot = true;
    found.push_back(std::move(f));
    blocks.push_back({npos, found.size() - 1});
    return true;
  }
}

size_t DirWalk::blockSize(const Block& b) {
  if (b.parent == npos) return 1;
  if (found[b.parent].state == State::unread) read(b.parent);
  return found[b.parent].children;
}

size_t DirWalk::blockEntry(const Block& b, size_t i) const {
  if (b.parent == npos) return b.rootId;
  return childIds[found[b.parent].firstChild + i];
}

bool DirWalk::mayHoldChild(size_t parent, std::string_view name) const {
  const Found& p = found[parent];
  if (name == "." || name == ".." || name.find('/') != std::string_view::npos) return true;
  if (!entered(name, p.dir.inModule)) return false;
  struct stat st;
  if (fstatat(AT_FDCWD, childPath(p.dir.dir, name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return S_ISDIR(st.st_mode);
  }
  // Anything but a plain absence is for the listing to find out (and report).
  return errno != ENOENT && errno != ENOTDIR;
}

std::optional<Dir> DirWalk::Next(Position& pos, const Match& match, std::string_view hint,
                                 int* steps) {
  for (;;) {
    if (pos.block == blocks.size() && !appendBlock()) return std::nullopt;
    const Block b = blocks[pos.block];
    if (pos.index == 0 && b.parent != npos && found[b.parent].state == State::unread &&
        !hint.empty() && !mayHoldChild(b.parent, hint)) {
      pos.block++;
      step(steps);
      continue;
    }
    if (pos.index >= blockSize(b)) {
      pos.block++;
      pos.index = 0;
      continue;
    }
    const size_t id = blockEntry(b, pos.index++);
    step(steps);
    if (!match(found[id].dir.importPath)) continue;
    if (found[id].state == State::unread) read(id);
    if (found[id].state == State::goFiles) return found[id].dir;
  }
}

void DirWalk::read(size_t id) {
  const std::string dir = found[id].dir.dir;
  const size_t rootIndex = found[id].root;
  const Root& root = roots[rootIndex];
  const bool inModule = root.dir.inModule;
  if (onDirOpen) onDirOpen(dir);
  const size_t queued = childIds.size(), known = found.size();
  // Below a module root a directory with a go.mod file starts a nested
  // module, which is left out whole. That is seen in the directory's own
  // listing, so no subdirectory costs a status query of its own.
  const bool mayBeNested = inModule && !found[id].isRoot;
  bool hasGoFiles = false, nested = false;
  base::Status st = lister.List(dir, [&](int fd, std::string_view name, bool isDir) {
    if (!isDir) {
      if (hasSuffix(name, ".go")) hasGoFiles = true;
      if (mayBeNested && name == "go.mod" && isModuleFile(fd, "go.mod")) nested = true;
      return;
    }
    if (!entered(name, inModule)) return;
    Found f;
    f.dir.dir = childPath(dir, name);
    f.dir.importPath = root.dir.importPath;
    if (!f.dir.importPath.empty()) f.dir.importPath += '/';
    f.dir.importPath.append(f.dir.dir, root.relStart, std::string::npos);
    f.dir.inModule = inModule;
    f.root = rootIndex;
    found.push_back(std::move(f));
    childIds.push_back(found.size() - 1);
  });
  Found& self = found[id];
  if (!st.ok() || nested) {
    // Nothing of a nested module, or of a directory that could not be read
    // in full, is used.
    childIds.resize(queued);
    found.resize(known);
    // A nested module is skipped without a word, readable or not.
    if (!st.ok() && !(mayBeNested && isModuleFile(AT_FDCWD, (dir + "/go.mod").c_str()))) {
      base::StdLog().Print(st.message());
    }
    self.state = State::noGoFiles;
    self.firstChild = self.children = 0;
    return;
  }
  self.firstChild = queued;
  self.children = childIds.size() - queued;
  self.state = hasGoFiles ? State::goFiles : State::noGoFiles;
}

}  // namespace doc
