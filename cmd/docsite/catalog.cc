// Walking the roots and summarising package directories.
#include "cmd/docsite/catalog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <deque>
#include <thread>

#include "cmd/docsite/load.h"
#include "platform/base/path.h"
#include "platform/go/ast/arena.h"
#include "platform/go/build/locator.h"
#include "platform/go/parser/parser.h"

namespace docsite {

namespace {

bool hasSuffix(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool validElement(std::string_view e) {
  if (e.empty() || e.size() > 255 || e[0] == '.') return false;
  for (char c : e) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '.' || c == '_' || c == '~' || c == '+';
    if (!ok) return false;
  }
  return true;
}

bool within(const std::string& real, const std::string& rootReal) {
  return real == rootReal ||
         (real.size() > rootReal.size() && real.compare(0, rootReal.size(), rootReal) == 0 &&
          real[rootReal.size()] == '/');
}

}  // namespace

bool ValidImportPath(std::string_view path) {
  if (path.empty() || path.size() > 1024) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view e =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (!validElement(e)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool ValidGoFileName(std::string_view name) {
  return validElement(name) && name.size() > 3 && hasSuffix(name, ".go");
}

std::string DirSignature(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::vector<std::string> parts;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (!hasSuffix(name, ".go")) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, 0) != 0) continue;
    parts.push_back(std::string(name) + ":" + std::to_string(st.st_size) + ":" +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
  }
  closedir(d);
  std::sort(parts.begin(), parts.end());
  std::string sig = "dir";
  for (const auto& p : parts) sig += "|" + p;
  return sig;
}

Catalog::Catalog(SiteRoots roots, go::build::Context ctx)
    : roots_(std::move(roots)), ctx_(std::move(ctx)) {}

std::vector<std::pair<std::string, std::string>> Catalog::walk(const SiteRoot& root) const {
  // Breadth-first, names sorted within a directory; (import path, dir) of
  // each directory holding a non-test .go file.
  std::vector<std::pair<std::string, std::string>> found;
  struct Item {
    std::string rel, dir;
    int depth;
  };
  std::deque<Item> queue{{"", root.dir, 0}};
  size_t seen = 0;
  while (!queue.empty() && seen < maxWalkDirs) {
    Item it = std::move(queue.front());
    queue.pop_front();
    seen++;
    DIR* d = opendir(it.dir.c_str());
    if (d == nullptr) continue;
    std::vector<std::string> subdirs;
    bool hasGo = false;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.empty() || name[0] == '.' || name[0] == '_') continue;
      unsigned char type = e->d_type;
      bool link = type == DT_LNK;
      if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, 0) != 0) continue;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (link && type == DT_DIR) {
        // A linked directory is walked only when it stays inside the root
        // (the pages would refuse it otherwise).
        char buf[PATH_MAX];
        std::string sub = base::path::Join(it.dir, name);
        if (realpath(sub.c_str(), buf) == nullptr || !within(buf, root.realDir)) continue;
      }
      if (type == DT_DIR) {
        if (name == "testdata") continue;
        // The toolchain's own commands are not part of the library's pages.
        if (root.goroot && it.rel.empty() && name == "cmd") continue;
        if (!validElement(name)) continue;
        subdirs.push_back(name);
      } else if (type == DT_REG && hasSuffix(name, ".go") && !hasSuffix(name, "_test.go")) {
        hasGo = true;
      }
    }
    closedir(d);
    if (hasGo && !it.rel.empty()) {
      std::string ip = root.importPath.empty() ? it.rel : root.importPath + "/" + it.rel;
      found.emplace_back(ip, it.dir);
    } else if (hasGo && !root.importPath.empty()) {
      found.emplace_back(root.importPath, it.dir);
    }
    if (it.depth >= maxWalkDepth) continue;
    std::sort(subdirs.begin(), subdirs.end());
    for (const auto& s : subdirs) {
      std::string sub = base::path::Join(it.dir, s);
      // A nested module is a tree of its own.
      struct stat st;
      if (root.inModule && stat(base::path::Join(sub, "go.mod").c_str(), &st) == 0) continue;
      queue.push_back({it.rel.empty() ? s : it.rel + "/" + s, sub, it.depth + 1});
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

PackageEntry Catalog::summarise(const std::string& importPath, const std::string& dir) const {
  PackageEntry e;
  e.importPath = importPath;
  e.dir = dir;
  go::build::Package bp;
  base::Status st = go::build::ImportDir(ctx_, dir, 0, &bp);
  e.name = bp.name;
  if (!st.ok() && bp.goFiles.empty() && bp.cgoFiles.empty()) {
    e.error = st.message();
    return e;
  }
  e.command = bp.name == "main";
  std::vector<std::string> files = bp.goFiles;
  files.insert(files.end(), bp.cgoFiles.begin(), bp.cgoFiles.end());
  std::sort(files.begin(), files.end());
  go::token::FileSet fs;
  go::ast::Arena arena;
  for (const std::string& f : files) {
    auto parsed =
        go::parser::ParseFileFromDisk(fs, arena, base::path::Join(dir, f),
                                      go::parser::PackageClauseOnly | go::parser::ParseComments);
    if (!parsed.ok() || parsed.value()->doc == nullptr) continue;
    e.synopsis = Synopsis(go::ast::CommentText(parsed.value()->doc));
    if (!e.synopsis.empty()) break;
  }
  return e;
}

std::vector<PackageEntry> Catalog::ListRoot(size_t rootIndex, int threads) {
  const SiteRoot& root = roots_.roots[rootIndex];
  auto dirs = walk(root);
  std::vector<PackageEntry> out(dirs.size());
  // Unchanged directories come from the cache on this thread; only the
  // others are summarised, on several threads when there are many.
  std::vector<std::pair<size_t, std::string>> misses;  // index, signature
  {
    std::vector<std::string> sigs(dirs.size());
    for (size_t i = 0; i < dirs.size(); i++) sigs[i] = DirSignature(dirs[i].second);
    std::lock_guard<std::mutex> lock(mu_);
    for (size_t i = 0; i < dirs.size(); i++) {
      auto it = cache_.find(dirs[i].second);
      if (it != cache_.end() && it->second.signature == sigs[i]) {
        out[i] = it->second.entry;
        out[i].importPath = dirs[i].first;
      } else {
        misses.emplace_back(i, std::move(sigs[i]));
      }
    }
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t m = next++; m < misses.size(); m = next++) {
      size_t i = misses[m].first;
      PackageEntry e = summarise(dirs[i].first, dirs[i].second);
      out[i] = e;
      std::lock_guard<std::mutex> lock(mu_);
      cache_[dirs[i].second] = Cached{misses[m].second, std::move(e)};
    }
  };
  int n = misses.size() < 16 ? 1 : std::min<int>(threads, static_cast<int>(misses.size() / 8));
  std::vector<std::thread> pool;
  for (int t = 1; t < n; t++) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return out;
}

std::vector<RootListing> Catalog::List(int threads) {
  std::vector<RootListing> out;
  for (size_t i = 0; i < roots_.roots.size(); i++) {
    out.push_back(RootListing{&roots_.roots[i], ListRoot(i, threads)});
  }
  return out;
}

std::optional<Catalog::Located> Catalog::Locate(std::string_view importPath) const {
  if (!ValidImportPath(importPath)) return std::nullopt;
  for (size_t i = 0; i < roots_.roots.size(); i++) {
    const SiteRoot& r = roots_.roots[i];
    std::string rel;
    if (r.importPath.empty()) {
      rel = std::string(importPath);
      if (r.goroot && (rel == "cmd" || rel.rfind("cmd/", 0) == 0)) continue;
    } else if (importPath == r.importPath) {
      rel = "";
    } else if (importPath.size() > r.importPath.size() &&
               importPath.substr(0, r.importPath.size()) == r.importPath &&
               importPath[r.importPath.size()] == '/') {
      rel = std::string(importPath.substr(r.importPath.size() + 1));
    } else {
      continue;
    }
    std::string dir = rel.empty() ? r.dir : base::path::Join(r.dir, rel);
    char buf[PATH_MAX];
    if (realpath(dir.c_str(), buf) == nullptr) continue;
    struct stat st;
    if (stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (!within(buf, r.realDir)) continue;
    return Located{i, dir};
  }
  return std::nullopt;
}

}  // namespace docsite
