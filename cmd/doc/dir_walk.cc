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

DirWalk::DirWalk(std::vector<Dir> r) : roots(std::move(r)) {}

void DirWalk::startRoot() {
  root = &roots[nextRoot++];
  rootDir = base::path::Clean(root->dir);
  // Below the root a directory's path is rootDir, a separator (none after
  // "/", nothing at all for "."), and its path relative to the root.
  relStart = rootDir == "." ? 0 : rootDir == "/" ? 1 : rootDir.size() + 1;
  current.clear();
  next.clear();
  current.paths = rootDir;
  current.spans.push_back({0, rootDir.size()});
  pos = 0;
  atRoot = true;
}

std::optional<Dir> DirWalk::Next() {
  for (;;) {
    if (root && pos < current.spans.size()) {
      auto [off, len] = current.spans[pos++];
      if (std::optional<Dir> d = visit(off, len)) return d;
      continue;
    }
    if (root && !next.spans.empty()) {
      std::swap(current, next);
      next.clear();
      pos = 0;
      atRoot = false;
      continue;
    }
    if (nextRoot == roots.size()) {
      root = nullptr;
      return std::nullopt;
    }
    startRoot();
  }
}

std::optional<Dir> DirWalk::visit(size_t off, size_t len) {
  dir.assign(current.paths, off, len);
  if (onDirOpen) onDirOpen(dir);
  const size_t queued = next.spans.size(), packed = next.paths.size();
  // Below a module root a directory with a go.mod file starts a nested
  // module, which is left out whole. That is seen in the directory's own
  // listing, so no subdirectory costs a status query of its own.
  const bool mayBeNested = root->inModule && !atRoot;
  bool hasGoFiles = false, nested = false;
  base::Status st = lister.List(dir, [&](int fd, std::string_view name, bool isDir) {
    if (!isDir) {
      if (hasSuffix(name, ".go")) hasGoFiles = true;
      if (mayBeNested && name == "go.mod" && isModuleFile(fd, "go.mod")) nested = true;
      return;
    }
    if (name.empty() || name[0] == '.' || name[0] == '_' || name == "testdata") return;
    if (root->inModule && name == "vendor") return;
    size_t start = next.paths.size();
    if (dir != ".") {
      next.paths += dir;
      if (dir != "/") next.paths += '/';
    }
    next.paths += name;
    next.spans.push_back({start, next.paths.size() - start});
  });
  if (!st.ok() || nested) {
    // Nothing of a nested module, or of a directory that could not be read
    // in full, is used.
    next.spans.resize(queued);
    next.paths.resize(packed);
    // A nested module is skipped without a word, readable or not.
    if (!st.ok() && !(mayBeNested && isModuleFile(AT_FDCWD, (dir + "/go.mod").c_str()))) {
      base::StdLog().Print(st.message());
    }
    return std::nullopt;
  }
  if (!hasGoFiles) return std::nullopt;
  std::string importPath = root->importPath;
  if (!atRoot) {
    if (!importPath.empty()) importPath += '/';
    importPath.append(dir, relStart, std::string::npos);
  }
  return Dir{std::move(importPath), dir, root->inModule};
}

}  // namespace doc
