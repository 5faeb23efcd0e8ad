#include "cmd/doc/dir_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "cmd/doc/dirs_internal.h"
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

}  // namespace

DirWalk::DirWalk(std::vector<Dir> r) : roots(std::move(r)) { found.reserve(1000); }

void DirWalk::startRoot() {
  root = &roots[nextRoot++];
  rootDir = base::path::Clean(root->dir);
  // Below the root a directory's path is rootDir, a separator (none after
  // "/", nothing at all for "."), and its path relative to the root.
  relStart = rootDir == "." ? 0 : rootDir == "/" ? 1 : rootDir.size() + 1;
  childPaths.clear();
  childSpans.clear();
  nextChild = lastChild = 0;
  rootIndex = expand = found.size();
  Found f;
  f.dir = Dir{root->importPath, rootDir, root->inModule};
  found.push_back(std::move(f));
}

bool DirWalk::Extend() {
  for (;;) {
    if (root && nextChild < lastChild) {
      auto [off, len] = childSpans[nextChild++];
      Found f;
      f.dir.dir.assign(childPaths, off, len);
      f.dir.importPath = root->importPath;
      if (!f.dir.importPath.empty()) f.dir.importPath += '/';
      f.dir.importPath.append(f.dir.dir, relStart, std::string::npos);
      f.dir.inModule = root->inModule;
      found.push_back(std::move(f));
      return true;
    }
    if (root && expand < found.size()) {
      size_t i = expand++;
      if (found[i].state == State::unread) read(i);
      nextChild = found[i].firstChild;
      lastChild = nextChild + found[i].children;
      continue;
    }
    if (nextRoot == roots.size()) {
      root = nullptr;
      return false;
    }
    startRoot();
    return true;
  }
}

bool DirWalk::HasGoFiles(size_t i) {
  if (found[i].state == State::unread) read(i);
  return found[i].state == State::goFiles;
}

void DirWalk::read(size_t i) {
  const std::string& dir = found[i].dir.dir;
  if (onDirOpen) onDirOpen(dir);
  const size_t queued = childSpans.size(), packed = childPaths.size();
  // Below a module root a directory with a go.mod file starts a nested
  // module, which is left out whole. That is seen in the directory's own
  // listing, so no subdirectory costs a status query of its own.
  const bool mayBeNested = root->inModule && i != rootIndex;
  bool hasGoFiles = false, nested = false;
  base::Status st = lister.List(dir, [&](int fd, std::string_view name, bool isDir) {
    if (!isDir) {
      if (hasSuffix(name, ".go")) hasGoFiles = true;
      if (mayBeNested && name == "go.mod" && isModuleFile(fd, "go.mod")) nested = true;
      return;
    }
    if (name.empty() || name[0] == '.' || name[0] == '_' || name == "testdata") return;
    if (root->inModule && name == "vendor") return;
    size_t start = childPaths.size();
    if (dir != ".") {
      childPaths += dir;
      if (dir != "/") childPaths += '/';
    }
    childPaths += name;
    childSpans.push_back({start, childPaths.size() - start});
  });
  if (!st.ok() || nested) {
    // Nothing of a nested module, or of a directory that could not be read
    // in full, is used.
    childSpans.resize(queued);
    childPaths.resize(packed);
    // A nested module is skipped without a word, readable or not.
    if (!st.ok() && !(mayBeNested && isModuleFile(AT_FDCWD, (dir + "/go.mod").c_str()))) {
      base::StdLog().Print(st.message());
    }
    found[i].state = State::noGoFiles;
    return;
  }
  found[i].firstChild = queued;
  found[i].children = childSpans.size() - queued;
  found[i].state = hasGoFiles ? State::goFiles : State::noGoFiles;
}

}  // namespace doc
