// The static export.
#include "cmd/docsite/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <thread>

#include "cmd/docsite/assets.h"
#include "cmd/docsite/pages.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/go/build/locator.h"

namespace docsite {

namespace {

bool plainElement(std::string_view e) {
  return !e.empty() && e != "." && e != ".." && e.find('\0') == std::string_view::npos;
}

int depthOf(std::string_view rel) {
  int n = 0;
  for (char c : rel) n += c == '/';
  return n;
}

}  // namespace

bool MatchPattern(std::string_view pattern, std::string_view path) {
  if (pattern == "..." || pattern == "all") return true;
  if (pattern.size() > 4 && pattern.substr(pattern.size() - 4) == "/..." &&
      pattern.substr(0, pattern.size() - 4) == path &&
      pattern.substr(0, pattern.size() - 4).find("...") == std::string_view::npos)
    return true;
  // Glob with "..." as the only wildcard, iteratively (no backtracking blowup:
  // greedy with the last star remembered).
  size_t p = 0, s = 0, starP = std::string_view::npos, starS = 0;
  while (s < path.size()) {
    if (p + 3 <= pattern.size() && pattern.substr(p, 3) == "...") {
      starP = p;
      p += 3;
      starS = s;
    } else if (p < pattern.size() && pattern[p] == path[s]) {
      p++;
      s++;
    } else if (starP != std::string_view::npos) {
      p = starP + 3;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (p + 3 <= pattern.size() && pattern.substr(p, 3) == "...") p += 3;
  return p == pattern.size();
}

base::Result<std::string> ImportPattern(const SiteRoots& roots, const std::string& dir,
                                        const std::string& pattern) {
  std::string_view p = pattern;
  std::string_view wild;
  if (p == "...") return pattern;
  if (p.size() >= 4 && p.substr(p.size() - 4) == "/...") {
    wild = "/...";
    p.remove_suffix(4);
  }
  if (!go::build::IsLocalImport(p)) return pattern;
  std::string abs = base::path::Clean(base::path::Join(dir, p));
  for (const SiteRoot& r : roots.roots) {
    std::string_view d = r.dir;
    std::string rel;
    if (abs == d) {
      rel = "";
    } else if (abs.size() > d.size() && abs.compare(0, d.size(), d) == 0 && abs[d.size()] == '/') {
      rel = abs.substr(d.size() + 1);
    } else {
      continue;
    }
    std::string ip = r.importPath.empty() ? rel
                     : rel.empty()        ? r.importPath
                                          : r.importPath + "/" + rel;
    if (ip.empty()) return std::string("...");  // the whole of an import-path-less root
    return ip + std::string(wild);
  }
  return base::Status::Error("pattern " + pattern + ": directory " + abs +
                             " is outside the code roots");
}

base::Status WriteBelow(int rootFd, std::string_view rel, std::string_view data) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t slash = rel.find('/', start);
    std::string_view e =
        rel.substr(start, slash == std::string_view::npos ? rel.npos : slash - start);
    if (!plainElement(e)) return base::Status::Error("refusing to write " + std::string(rel));
    parts.emplace_back(e);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  int dir = dup(rootFd);
  if (dir < 0) return base::PathError("dup", rel, errno);
  for (size_t i = 0; i + 1 < parts.size(); i++) {
    if (mkdirat(dir, parts[i].c_str(), 0755) != 0 && errno != EEXIST) {
      int err = errno;
      close(dir);
      return base::PathError("mkdir", rel, err);
    }
    int sub = openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = errno;
    close(dir);
    if (sub < 0) return base::PathError("open", rel, err);
    dir = sub;
  }
  int fd = openat(dir, parts.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                  0644);
  int err = errno;
  close(dir);
  if (fd < 0) return base::PathError("open", rel, err);
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      close(fd);
      return base::PathError("write", rel, err);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  if (close(fd) != 0) return base::PathError("close", rel, errno);
  return {};
}

base::Result<ExportResult> Export(Site& site, const ExportOptions& options) {
  if (mkdir(options.outDir.c_str(), 0755) != 0 && errno != EEXIST)
    return base::PathError("mkdir", options.outDir, errno);
  int rootFd = open(options.outDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return base::PathError("open", options.outDir, errno);

  // The packages to write: every one of every root that a pattern matches;
  // an import path found in several roots is the first root's.
  std::vector<RootListing> listing = site.catalog().List(options.threads);
  std::vector<PackageEntry> chosen;
  std::set<std::string, std::less<>> paths;
  for (const RootListing& r : listing) {
    for (const PackageEntry& e : r.packages) {
      bool match = options.patterns.empty();
      for (const std::string& p : options.patterns) match = match || MatchPattern(p, e.importPath);
      if (match && paths.insert(e.importPath).second) chosen.push_back(e);
    }
  }
  auto has = [&paths](std::string_view ip) { return paths.count(ip) > 0; };

  ExportResult result;
  std::mutex mu;
  base::Status firstWriteError;
  std::atomic<size_t> next{0}, files{0};
  auto fail = [&](base::Status st) {
    std::lock_guard<std::mutex> lock(mu);
    if (firstWriteError.ok()) firstWriteError = std::move(st);
  };
  auto work = [&] {
    for (size_t i = next++; i < chosen.size(); i = next++) {
      const PackageEntry& e = chosen[i];
      std::string rel = StaticPkgPath(e.importPath);
      Response r = site.PackageResponse(e.importPath, StaticForm(depthOf(rel), has), "");
      if (r.status != 200) {
        std::lock_guard<std::mutex> lock(mu);
        result.failed.push_back(e.importPath + ": " + r.error);
      }
      if (auto st = WriteBelow(rootFd, rel, r.body); !st.ok()) fail(st);
      files++;
      go::build::Package bp;
      (void)go::build::ImportDir(site.DefaultContext(), e.dir, 0, &bp);
      std::vector<std::string> srcs = bp.goFiles;
      srcs.insert(srcs.end(), bp.cgoFiles.begin(), bp.cgoFiles.end());
      for (const std::string& f : srcs) {
        std::string srel = StaticSrcPath(e.importPath, f);
        Response s = site.SourceResponse(e.importPath, f, StaticForm(depthOf(srel), has));
        if (s.status != 200) continue;
        if (auto st = WriteBelow(rootFd, srel, s.body); !st.ok()) fail(st);
        files++;
      }
    }
  };
  int n = std::max(1, std::min<int>(options.threads, static_cast<int>(chosen.size())));
  std::vector<std::thread> pool;
  for (int t = 1; t < n; t++) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();

  LinkForm top = StaticForm(0, has);
  if (auto st = WriteBelow(rootFd, "index.html", IndexPage(listing, top)); !st.ok()) fail(st);
  if (auto st = WriteBelow(rootFd, "search.html", StaticSearchPage(top)); !st.ok()) fail(st);
  if (auto st = WriteBelow(rootFd, "search-index.js", StaticIndexScript(site.search().All(), has));
      !st.ok())
    fail(st);
  size_t count = 0;
  const Asset* assets = Assets(&count);
  for (size_t i = 0; i < count; i++) {
    if (auto st = WriteBelow(rootFd, "_/" + std::string(assets[i].name), assets[i].body); !st.ok())
      fail(st);
  }
  close(rootFd);
  if (!firstWriteError.ok()) return firstWriteError;
  result.packages = chosen.size();
  result.files = files + 3 + count;
  std::sort(result.failed.begin(), result.failed.end());
  return result;
}

}  // namespace docsite
