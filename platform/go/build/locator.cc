#include "platform/go/build/locator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/go/build/constraint.h"
#include "platform/go/build/header.h"

namespace go::build {

namespace {

namespace fs = std::filesystem;

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool isDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path of dir below root ("" for root itself), when dir lies inside root.
bool subdir(const std::string& root, const std::string& dir, std::string* sub) {
  auto lexical = [&](const std::string& r, const std::string& d) {
    if (d == r) {
      *sub = "";
      return true;
    }
    if (r == "/" && base::path::IsAbs(d)) {
      *sub = d.substr(1);
      return true;
    }
    if (startsWith(d, r) && d.size() > r.size() && d[r.size()] == '/') {
      *sub = d.substr(r.size() + 1);
      return true;
    }
    return false;
  };
  std::string r = base::path::Clean(root), d = base::path::Clean(dir);
  if (lexical(r, d)) return true;
  // The same trees reached through symbolic links.
  std::error_code ec1, ec2;
  auto cr = fs::canonical(r, ec1), cd = fs::canonical(d, ec2);
  if (ec1 || ec2) return false;
  return lexical(cr.string(), cd.string());
}

bool inTestdata(std::string_view sub) {
  return sub == "testdata" || startsWith(sub, "testdata/") || endsWith(sub, "/testdata") ||
         sub.find("/testdata/") != std::string_view::npos;
}

std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> out;
  while (true) {
    size_t c = list.find(':');
    std::string_view e = list.substr(0, c);
    if (!e.empty()) out.emplace_back(e);
    if (c == std::string_view::npos) break;
    list.remove_prefix(c + 1);
  }
  return out;
}

// The workspaces to search: GOPATH entries that are absolute and not GOROOT.
std::vector<std::string> gopathRoots(const Context& ctx) {
  std::vector<std::string> out;
  for (auto& e : splitList(ctx.gopath)) {
    if (!base::path::IsAbs(e)) continue;
    if (!ctx.goroot.empty() && base::path::Clean(e) == base::path::Clean(ctx.goroot)) continue;
    out.push_back(e);
  }
  return out;
}

// Non-Go files whose build constraints count, so their tags are reported.
bool isOtherSourceExt(std::string_view ext) {
  static constexpr std::string_view exts[] = {
      ".c", ".cc",  ".cpp", ".cxx", ".m", ".h",  ".hh",   ".hpp",     ".hxx",  ".f",
      ".F", ".for", ".f90", ".s",   ".S", ".sx", ".swig", ".swigcxx", ".syso",
  };
  return std::find(std::begin(exts), std::end(exts), ext) != std::end(exts);
}

// The regular files of dir (symbolic links followed), sorted by name.
// The remembered file lists and heads (RememberFileHeads).
template <typename T>
struct remembered {
  base::Status status;
  T value;
};
struct headCache {
  std::atomic<bool> on{false};
  std::shared_mutex mu;
  std::unordered_map<std::string, remembered<std::vector<std::string>>> dirs;
  std::unordered_map<std::string, remembered<GoHeader>> goHeads;
  std::unordered_map<std::string, remembered<ConstraintLines>> lines;
  auto& of(std::vector<std::string>*) { return dirs; }
  auto& of(GoHeader*) { return goHeads; }
  auto& of(ConstraintLines*) { return lines; }
};

headCache& heads() {
  static headCache* c = new headCache;
  return *c;
}

// compute(out) through the cache under key when remembering is on.
template <typename T, typename F>
base::Status cached(const std::string& key, T* out, F compute) {
  headCache& c = heads();
  if (!c.on.load(std::memory_order_acquire)) return compute(out);
  auto& m = c.of(out);
  {
    std::shared_lock<std::shared_mutex> lock(c.mu);
    if (auto it = m.find(key); it != m.end()) {
      *out = it->second.value;
      return it->second.status;
    }
  }
  base::Status st = compute(out);
  std::unique_lock<std::shared_mutex> lock(c.mu);
  m.emplace(key, remembered<T>{st, *out});
  return st;
}

base::Status listFilesUncached(const std::string& dir, std::vector<std::string>* names) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return base::Status::Error(base::PathError("open", dir, errno).message(), ErrNotFound);
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool regular = e->d_type == DT_REG;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      std::string p = dir + "/" + name;
      regular = ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    // Devices, pipes and directories are never source files; opening a pipe
    // could block forever.
    if (regular) names->push_back(std::move(name));
  }
  ::closedir(d);
  std::sort(names->begin(), names->end());
  return {};
}

base::Status listFiles(const std::string& dir, std::vector<std::string>* names) {
  return cached(dir, names,
                [&](std::vector<std::string>* out) { return listFilesUncached(dir, out); });
}

// Reads up to limit bytes of path (all of it when limit is 0), never more than
// the file holds. *size is the file's full size.
base::Status readPrefix(const std::string& path, size_t limit, std::string* out, size_t* size) {
  base::Result<base::Fd> f = base::OpenFile(path, O_RDONLY | O_NONBLOCK);
  if (!f.ok()) return f.status();
  return base::ReadRegularPrefix(f->get(), path, limit == 0 ? SIZE_MAX : limit, *out, size);
}

// The head of a file: a first chunk, then the whole file when the reader needed
// more than the chunk held.
constexpr size_t firstChunk = 16 * 1024;

template <typename Reader>
base::Status readHeadUncached(const std::string& path, Reader reader,
                              decltype(reader(std::string_view()))* out) {
  std::string buf;
  size_t size = 0;
  BASE_RETURN_IF_ERROR(readPrefix(path, firstChunk, &buf, &size));
  *out = reader(buf);
  if (out->extent >= buf.size() && buf.size() < size) {
    BASE_RETURN_IF_ERROR(readPrefix(path, 0, &buf, &size));
    *out = reader(buf);
  }
  return {};
}

template <typename Reader>
base::Status readHead(const std::string& path, Reader reader,
                      decltype(reader(std::string_view()))* out) {
  return cached(path, out, [&](auto* o) { return readHeadUncached(path, reader, o); });
}

// Decides whether the constraint lines admit the file; records tags in seen.
base::Status shouldBuild(const Context& ctx, const ConstraintLines& lines, TagSet* seen, bool* ok) {
  BASE_RETURN_IF_ERROR(lines.error);
  auto has = [&](std::string_view tag) { return MatchTag(ctx, tag, seen); };
  if (!lines.goBuild.empty()) {
    auto expr = ParseGoBuildLine(lines.goBuild);
    if (!expr.ok()) return expr.status().Wrap("parsing //go:build line: ");
    *ok = expr->Eval(has);
    return {};
  }
  *ok = true;
  for (auto& line : lines.plusBuild) {
    if (!ParsePlusBuildLine(line).Eval(has)) *ok = false;
  }
  return {};
}

void sortUnique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Scans the files of pkg->dir.
base::Status scanDir(const Context& ctx, unsigned mode, Package* p) {
  std::vector<std::string> names;
  // The directory exists (Import has looked): a listing that fails says why,
  // such as "open DIR: permission denied".
  BASE_RETURN_IF_ERROR(listFiles(p->dir, &names));
  TagSet seen;
  base::Status firstBad;
  auto badFile = [&](const std::string& name, base::Status err) {
    if (firstBad.ok()) firstBad = std::move(err);
    if (std::find(p->invalidGoFiles.begin(), p->invalidGoFiles.end(), name) ==
        p->invalidGoFiles.end()) {
      p->invalidGoFiles.push_back(name);
    }
  };
  std::string firstFile, firstCommentFile;
  std::vector<std::string> imports, testImports;

  for (const std::string& name : names) {
    if (startsWith(name, "_") || startsWith(name, ".")) continue;
    size_t dot = name.rfind('.');
    std::string_view ext =
        dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    bool isGo = ext == ".go";
    if (!GoodOSArchFile(ctx, name, &seen)) {
      if (isGo) p->ignoredGoFiles.push_back(name);
      continue;
    }
    if (!isGo && !isOtherSourceExt(ext)) continue;
    if (ext == ".syso") continue;  // object files carry no constraints of their own
    std::string path = base::path::Join(p->dir, name);

    if (!isGo) {
      // Only their tags matter here, but a malformed one spoils the package
      // as it would spoil a build.
      ConstraintLines lines;
      base::Status rs = readHead(path, ReadConstraintLines, &lines);
      if (rs.ok() && lines.hasNUL)
        rs = base::Status::Error("read " + path + ": unexpected NUL in input");
      if (!rs.ok()) {
        badFile(name, base::Status::Error(rs.message(), ErrBadFile));
        continue;
      }
      bool ok = false;
      base::Status cs = shouldBuild(ctx, lines, &seen, &ok);
      if (!cs.ok()) badFile(name, base::Status::Error(name + ": " + cs.message(), ErrBadFile));
      continue;
    }

    GoHeader h;
    base::Status rs = readHead(path, ReadGoHeader, &h);
    if (!rs.ok()) {
      badFile(name, base::Status::Error(rs.message(), ErrBadFile));
      continue;
    }
    if (h.hasNUL) {
      badFile(name, base::Status::Error("read " + path + ": unexpected NUL in input", ErrBadFile));
      continue;
    }
    bool ok = false;
    base::Status cs = shouldBuild(ctx, h.constraints, &seen, &ok);
    if (!cs.ok()) {
      badFile(name, base::Status::Error(name + ": " + cs.message(), ErrBadFile));
      continue;
    }
    if (!ok) {
      p->ignoredGoFiles.push_back(name);
      continue;
    }
    if (!h.syntaxError.ok()) {
      // Listed all the same, as far as its head could be read.
      badFile(name, base::Status::Error(path + ":" + h.syntaxError.message(), ErrBadFile));
    }
    std::string pkgName = h.packageName;
    if (pkgName == "documentation") {
      p->ignoredGoFiles.push_back(name);
      continue;
    }
    bool isTest = endsWith(name, "_test.go");
    bool isXTest = false;
    if (isTest && endsWith(pkgName, "_test") && p->name != pkgName) {
      isXTest = true;
      pkgName.resize(pkgName.size() - 5);
    }
    if (p->name.empty()) {
      p->name = pkgName;
      firstFile = name;
    } else if (!pkgName.empty() && pkgName != p->name) {
      badFile(name, base::Status::Error("found packages " + p->name + " (" + firstFile + ") and " +
                                            pkgName + " (" + name + ") in " + p->dir,
                                        ErrMultiplePackages));
    }
    if (h.importCommentLine != 0) {
      if (h.importCommentBad) {
        if (mode & ImportComment) {
          badFile(name, base::Status::Error(path + ":" + std::to_string(h.importCommentLine) +
                                                ": cannot parse import comment",
                                            ErrBadFile));
        }
      } else if (p->importComment.empty()) {
        p->importComment = h.importComment;
        firstCommentFile = path;
      } else if (p->importComment != h.importComment && (mode & ImportComment)) {
        badFile(name, base::Status::Error("found import comments " + base::Quote(p->importComment) +
                                              " in " + firstCommentFile + " and " +
                                              base::Quote(h.importComment) + " in " + path,
                                          ErrBadFile));
      }
    }
    bool isCgo = false;
    for (auto& imp : h.imports) {
      if (imp.path != "C") continue;
      if (isTest) {
        badFile(name,
                base::Status::Error("use of cgo in test " + path + " not supported", ErrBadFile));
        continue;
      }
      isCgo = true;
    }
    std::vector<std::string>* list;
    std::vector<std::string>* importList = nullptr;
    if (isCgo) {
      seen.emplace("cgo");
      if (ctx.cgoEnabled) {
        list = &p->cgoFiles;
        importList = &imports;
      } else {
        list = &p->ignoredGoFiles;
      }
    } else if (isXTest) {
      list = &p->xTestGoFiles;
      importList = &testImports;
    } else if (isTest) {
      list = &p->testGoFiles;
      importList = &testImports;
    } else {
      list = &p->goFiles;
      importList = &imports;
    }
    list->push_back(name);
    if (h.constraints.binaryOnly && !isTest) p->binaryOnly = true;
    if (importList) {
      for (auto& imp : h.imports) importList->push_back(imp.path);
    }
  }

  sortUnique(imports);
  sortUnique(testImports);
  p->imports = std::move(imports);
  p->testImports = std::move(testImports);
  p->allTags.assign(seen.begin(), seen.end());
  if (!firstBad.ok()) return firstBad;
  if (p->goFiles.empty() && p->cgoFiles.empty() && p->testGoFiles.empty() &&
      p->xTestGoFiles.empty()) {
    return base::Status::Error("no buildable Go source files in " + p->dir, ErrNoGo);
  }
  return {};
}

// Whether dir holds a file whose name ends in .go.
bool hasGoFiles(const std::string& dir) {
  std::vector<std::string> names;
  if (!listFiles(dir, &names).ok()) return false;
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return endsWith(n, ".go"); });
}

// Searches the vendor directories from srcDir up to root/src for path.
bool searchVendor(const std::string& root, bool isGoroot, std::string_view path,
                  std::string_view srcDir, Package* p, std::vector<std::string>* tried) {
  if (root.empty()) return false;
  std::string src = base::path::Join(root, "src");
  std::string sub;
  if (!subdir(src, std::string(srcDir), &sub)) return false;
  while (true) {
    std::string vendor = base::path::Join(base::path::Join(src, sub), "vendor");
    if (isDir(vendor)) {
      std::string dir = base::path::Join(vendor, path);
      if (isDir(dir) && hasGoFiles(dir)) {
        p->dir = dir;
        std::string ip =
            sub.empty() ? "vendor/" + std::string(path) : sub + "/vendor/" + std::string(path);
        p->importPath = ip;
        p->goroot = isGoroot;
        p->root = root;
        return true;
      }
      tried->push_back(dir);
    }
    if (sub.empty()) break;
    size_t slash = sub.rfind('/');
    sub = slash == std::string::npos ? "" : sub.substr(0, slash);
  }
  return false;
}

// Derives the import path of a local directory from the tree holding it.
void localImportPath(const Context& ctx, Package* p) {
  std::string sub;
  // The root directories themselves hold no importable package.
  if (!ctx.goroot.empty() && subdir(base::path::Join(ctx.goroot, "src"), p->dir, &sub) &&
      !sub.empty() && !inTestdata(sub)) {
    p->goroot = true;
    p->importPath = sub;
    p->root = ctx.goroot;
    return;
  }
  if (ctx.moduleMode) {
    const ModuleRoot* best = nullptr;
    std::string bestSub;
    for (auto& m : ctx.modules) {
      if (m.dir.empty() || !subdir(m.dir, p->dir, &sub) || inTestdata(sub)) continue;
      if (!best || base::path::Clean(m.dir).size() > base::path::Clean(best->dir).size()) {
        best = &m;
        bestSub = sub;
      }
    }
    if (best) p->importPath = bestSub.empty() ? best->path : best->path + "/" + bestSub;
    return;
  }
  auto roots = gopathRoots(ctx);
  for (size_t i = 0; i < roots.size(); i++) {
    if (!subdir(base::path::Join(roots[i], "src"), p->dir, &sub) || sub.empty() || inTestdata(sub))
      continue;
    // The path is usable only if it would not find another directory first.
    if (!ctx.goroot.empty()) {
      std::string other = base::path::Join(base::path::Join(ctx.goroot, "src"), sub);
      if (isDir(other)) {
        p->conflictDir = other;
        return;
      }
    }
    for (size_t j = 0; j < i; j++) {
      std::string other = base::path::Join(base::path::Join(roots[j], "src"), sub);
      if (isDir(other)) {
        p->conflictDir = other;
        return;
      }
    }
    p->importPath = sub;
    p->root = roots[i];
    return;
  }
}

bool isStandardPath(std::string_view path) {
  std::string_view first = path.substr(0, path.find('/'));
  return first.find('.') == std::string_view::npos;
}

// Finds the directory of a non-local import path.
base::Status findDir(const Context& ctx, std::string_view path, std::string_view srcDir,
                     unsigned mode, Package* p) {
  std::vector<std::string> vendorTried;
  std::string gorootTried;
  std::vector<std::string> gopathTried;
  std::string moduleTried;
  auto roots = gopathRoots(ctx);
  bool searchVendors = !(mode & IgnoreVendor) && !srcDir.empty();
  if (searchVendors) {
    if (searchVendor(ctx.goroot, true, path, srcDir, p, &vendorTried)) return {};
    if (!ctx.moduleMode) {
      for (auto& r : roots) {
        if (searchVendor(r, false, path, srcDir, p, &vendorTried)) return {};
      }
    }
  }
  auto tryGoroot = [&]() {
    if (ctx.goroot.empty()) return false;
    std::string dir = base::path::Join(base::path::Join(ctx.goroot, "src"), path);
    gorootTried = dir;
    if (!isDir(dir)) return false;
    p->dir = dir;
    p->goroot = true;
    p->root = ctx.goroot;
    return true;
  };
  if (ctx.moduleMode) {
    if (isStandardPath(path)) {
      if (tryGoroot()) return {};
    } else {
      if (!ctx.vendorDir.empty()) {
        std::string dir = base::path::Join(ctx.vendorDir, path);
        if (isDir(dir)) {
          p->dir = dir;
          return {};
        }
        vendorTried.push_back(dir);
      }
      const ModuleRoot* best = nullptr;
      for (auto& m : ctx.modules) {
        if (m.dir.empty()) continue;
        bool match = path == m.path || (startsWith(path, m.path) && path.size() > m.path.size() &&
                                        path[m.path.size()] == '/');
        if (match && (!best || m.path.size() > best->path.size())) best = &m;
      }
      if (best) {
        std::string rest =
            path == best->path ? "" : std::string(path.substr(best->path.size() + 1));
        std::string dir = base::path::Join(best->dir, rest);
        moduleTried = dir;
        if (isDir(dir)) {
          p->dir = dir;
          return {};
        }
      }
    }
  } else {
    // A vendored copy outside GOROOT wins over a later standard package.
    bool gorootFirst = srcDir.empty() || !startsWith(path, "vendor/");
    std::string sub;
    if (!gorootFirst && !ctx.goroot.empty())
      gorootFirst = subdir(ctx.goroot, std::string(srcDir), &sub);
    if (gorootFirst && tryGoroot()) return {};
    for (auto& r : roots) {
      std::string dir = base::path::Join(base::path::Join(r, "src"), path);
      gopathTried.push_back(dir);
      if (isDir(dir)) {
        p->dir = dir;
        p->root = r;
        return {};
      }
    }
    if (!gorootFirst && tryGoroot()) return {};
  }

  std::string msg = "cannot find package " + base::Quote(path) + " in any of:";
  for (auto& d : vendorTried) msg += "\n\t" + d + " (vendor tree)";
  if (!gorootTried.empty()) {
    msg += "\n\t" + gorootTried + " (from $GOROOT)";
  } else if (!ctx.moduleMode || isStandardPath(path)) {
    msg += "\n\t($GOROOT not set)";
  }
  if (ctx.moduleMode) {
    if (!moduleTried.empty()) {
      msg += "\n\t" + moduleTried + " (from its module)";
    } else if (!isStandardPath(path)) {
      msg += "\n\t(no module of the build provides it)";
    }
  } else if (roots.empty()) {
    msg += "\n\t($GOPATH not set)";
  } else {
    for (auto& d : gopathTried) msg += "\n\t" + d + " (from $GOPATH)";
  }
  return base::Status::Error(msg, ErrNotFound);
}

}  // namespace

bool IsLocalImport(std::string_view path) {
  return path == "." || path == ".." || startsWith(path, "./") || startsWith(path, "../");
}

base::Status Import(const Context& ctx, std::string_view path, std::string_view srcDir,
                    unsigned mode, Package* pkg) {
  *pkg = Package{};
  Package* p = pkg;
  p->importPath = std::string(path);
  if (path.empty()) return base::Status::Error("import \"\": invalid import path", ErrBadPath);
  if (IsLocalImport(path)) {
    if (srcDir.empty()) {
      return base::Status::Error(
          "import " + base::Quote(path) + ": import relative to unknown directory", ErrBadPath);
    }
    p->dir = base::path::Join(srcDir, path);
    localImportPath(ctx, p);
  } else if (base::path::IsAbs(path)) {
    return base::Status::Error("import " + base::Quote(path) + ": cannot import absolute path",
                               ErrBadPath);
  } else {
    BASE_RETURN_IF_ERROR(findDir(ctx, path, srcDir, mode, p));
  }
  if (!isDir(p->dir)) {
    return base::Status::Error(
        "cannot find package " + base::Quote(p->importPath) + " in:\n\t" + p->dir, ErrNotFound);
  }
  if (mode & FindOnly) return {};
  return scanDir(ctx, mode, p);
}

void RememberFileHeads() { heads().on.store(true, std::memory_order_release); }

base::Status ImportDir(const Context& ctx, std::string_view dir, unsigned mode, Package* pkg) {
  return Import(ctx, ".", dir, mode, pkg);
}

}  // namespace go::build
