// Type-checks packages as `go list` lists them for a build context
// (listed.h).
#include "platform/go/types/listed.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/base/file.h"
#include "platform/go/build/context.h"
#include "platform/go/build/golist.h"
#include "platform/go/build/locator.h"
#include "platform/go/parser/parser.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/sizes.h"

namespace go::types {
namespace {

using clock = std::chrono::steady_clock;

// The fields read below; asking for no others spares go list work it would
// do for them (staleness above all), and changes none of these.
constexpr const char* listFields =
    "ImportPath,Dir,Name,GoFiles,CgoFiles,Imports,ImportMap,DepOnly,Standard,Error";

double since(clock::time_point t) {
  return std::chrono::duration<double>(clock::now() - t).count();
}

bool validName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Go sources larger than this are not read (the file set could not hold them).
constexpr size_t maxSourceFile = static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2);

}  // namespace

base::Result<std::vector<ListedPackage>> GoList(const ListContext& ctx,
                                                const std::vector<std::string>& patterns) {
  if (!validName(ctx.goos) || !validName(ctx.goarch))
    return base::Status::Error("bad build context");
  build::GoListRequest req;
  req.target = ctx;
  req.args = {"-e", "-deps", "-json=" + std::string(listFields), "--"};
  req.args.insert(req.args.end(), patterns.begin(), patterns.end());
  req.extraEnv = {"GOFLAGS="};
  build::GoListOutput out = build::RunGoList(req);
  if (!out.run.ok()) {
    std::string detail = out.errors;
    while (!detail.empty() && detail.back() == '\n') detail.pop_back();
    return base::Status::Error("go list: " + out.run.message() +
                               (detail.empty() ? "" : ": " + detail));
  }
  if (out.tooLarge) return base::Status::Error("go list: output too large");
  if (out.output.empty()) return base::Status::Error("go list: no packages listed");
  using namespace build;
  base::Result<std::vector<ListedPackage>> records =
      DecodeGoList(out.output, kImportPath | kDir | kName | kGoFiles | kCgoFiles | kImports |
                                   kImportMap | kDepOnly | kStandard | kError);
  if (!records.ok())
    return base::Status::Error("go list: malformed output: " + records.status().message());
  return std::move(records).value();
}

std::vector<std::string> StdSourceDirs(const std::string& root) {
  // std has a few hundred directories, some ten levels deep.
  constexpr size_t kMaxDirs = 8192;
  constexpr int kMaxDepth = 32;
  std::vector<std::string> out;
  std::vector<std::pair<std::string, int>> pending{{root + "/src", 0}};
  while (!pending.empty() && out.size() < kMaxDirs) {
    auto [dir, depth] = std::move(pending.back());
    pending.pop_back();
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) continue;
    std::vector<std::string> subdirs;
    while (const dirent* e = readdir(d)) {
      std::string_view name = e->d_name;
      if (name.empty() || name[0] == '.' || name[0] == '_' || name == "testdata") continue;
      if (depth == 0 && name == "cmd") continue;
      bool isDir = e->d_type == DT_DIR;
      if (e->d_type == DT_UNKNOWN) {
        struct stat st;
        std::string path = dir + "/" + std::string(name);
        isDir = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      if (isDir) subdirs.push_back(dir + "/" + std::string(name));
    }
    closedir(d);
    std::sort(subdirs.begin(), subdirs.end());
    for (auto it = subdirs.rbegin(); it != subdirs.rend(); ++it) {
      if (depth + 1 < kMaxDepth) pending.emplace_back(*it, depth + 1);
    }
    if (depth > 0) out.push_back(std::move(dir));
  }
  return out;
}

ListedChecker::ListedChecker(const ListContext& ctx, FileChoice choice)
    : ctx_(ctx), choice_(choice) {}

ListedChecker::~ListedChecker() = default;

Package* ListedChecker::Lookup(std::string_view importPath) const {
  auto it = checked_.find(importPath);
  return it == checked_.end() ? nullptr : it->second;
}

void ListedChecker::Register(const std::vector<ListedPackage>& pkgs) {
  for (const ListedPackage& l : pkgs) {
    if (l.dir.empty()) continue;  // not found: nothing to check
    listings_.push_back(std::make_unique<ListedPackage>(l));
    registered_[l.importPath] = listings_.back().get();
    byDir_[l.dir] = listings_.back().get();
  }
}

ListedChecker::FileWork ListedChecker::selectFiles(const std::string& dir) {
  FileWork work;
  auto t = clock::now();
  build::Context bctx;
  bctx.goos = ctx_.goos;
  bctx.goarch = ctx_.goarch;
  bctx.cgoEnabled = ctx_.cgo;
  build::Package bp;
  base::Status st = build::ImportDir(bctx, dir, 0, &bp);
  times_.select += since(t);
  if (build::IsNoGoError(st)) {
    work.outcome = FileWork::Outcome::Skipped;
    return work;
  }
  if (!st.ok()) {
    work.outcome = FileWork::Outcome::Failed;
    work.error = "locator: " + st.message();
    return work;
  }
  work.names = std::move(bp.goFiles);
  work.names.insert(work.names.end(), bp.cgoFiles.begin(), bp.cgoFiles.end());
  work.outcome = work.names.empty() ? FileWork::Outcome::Skipped : FileWork::Outcome::Selected;
  return work;
}

void ListedChecker::readFiles(const std::string& dir, FileWork& work) {
  auto tp = clock::now();
  // Files are opened relative to their directory, which spares the system
  // walking the whole path for each.
  base::Result<base::Fd> dirFile = base::OpenFile(dir, O_RDONLY | O_DIRECTORY);
  const int dirFd = dirFile.ok() ? dirFile->get() : -1;
  work.sources.reserve(work.names.size());
  for (const std::string& name : work.names) {
    std::string path = dir + "/" + name;
    bool plain = name.find('/') == std::string::npos;
    base::Result<base::Fd> f =
        base::OpenFileAt(plain ? dirFd : -1, name, path, O_RDONLY | O_NONBLOCK);
    std::string text;
    base::Status st =
        f.ok() ? base::ReadRegularFile(f->get(), path, maxSourceFile, text) : f.status();
    if (!st.ok()) {
      work.readError = st.message();
      break;
    }
    work.sources.push_back(std::move(text));
  }
  times_.parse += since(tp);
}

void ListedChecker::parseSources(const std::string& dir, FileWork& work) {
  auto tp = clock::now();
  for (size_t i = 0; i < work.sources.size(); ++i) {
    std::string path = dir + "/" + work.names[i];
    auto r = parser::ParseFile(fset_, astArena_, path, work.sources[i], 0);
    std::string().swap(work.sources[i]);  // the tree keeps its own copy
    if (!r.ok()) {
      work.outcome = FileWork::Outcome::Failed;
      work.error = r.status().message();
      break;
    }
    work.files.push_back(*r);
  }
  work.sources.clear();
  // A file that could not be read ends the package where it stands.
  if (work.outcome == FileWork::Outcome::Selected && !work.readError.empty()) {
    work.outcome = FileWork::Outcome::Failed;
    work.error = std::move(work.readError);
  }
  times_.parse += since(tp);
}

void ListedChecker::Prepare(const std::vector<std::string>& dirs) {
  if (choice_ != FileChoice::Locator) return;
  for (const std::string& dir : dirs) {
    if (prepared_.count(dir) != 0) continue;
    FileWork work = selectFiles(dir);
    if (work.outcome == FileWork::Outcome::Selected) readFiles(dir, work);
    prepared_.emplace(dir, std::move(work));
  }
}

CheckResult ListedChecker::Check(const ListedPackage& listed) {
  CheckResult res;
  if (listed.importPath == "unsafe") {
    res.skipped = true;
    return res;
  }
  listings_.push_back(std::make_unique<ListedPackage>(listed));
  const ListedPackage& l = *listings_.back();
  byDir_[l.dir] = &l;
  struct Busy {
    std::map<std::string, bool, std::less<>>& m;
    const std::string& path;
    bool was;
    ~Busy() { m[path] = was; }
  } busy{inProgress_, l.importPath, inProgress_[l.importPath]};
  inProgress_[l.importPath] = true;

  FileWork work;
  if (choice_ == FileChoice::Locator) {
    auto ready = prepared_.find(l.dir);
    if (ready != prepared_.end()) {
      work = std::move(ready->second);  // selected and read ahead (Prepare)
      prepared_.erase(ready);
    } else {
      work = selectFiles(l.dir);
      if (work.outcome == FileWork::Outcome::Selected) readFiles(l.dir, work);
    }
  } else {
    work.names = l.goFiles;
    work.names.insert(work.names.end(), l.cgoFiles.begin(), l.cgoFiles.end());
    work.outcome = work.names.empty() ? FileWork::Outcome::Skipped : FileWork::Outcome::Selected;
    if (work.outcome == FileWork::Outcome::Selected) readFiles(l.dir, work);
  }
  // Parsed here rather than ahead: checking a tree just parsed finds it in
  // the processor's caches.
  if (work.outcome == FileWork::Outcome::Selected) parseSources(l.dir, work);
  res.files = int(work.files.size());
  for (ast::File* f : work.files) res.bytes += f->source.size();
  switch (work.outcome) {
    case FileWork::Outcome::Skipped:
      res.skipped = true;
      return res;
    case FileWork::Outcome::Failed:
      res.error = std::move(work.error);
      return res;
    case FileWork::Outcome::Selected:
      break;
  }
  std::vector<ast::File*>& files = work.files;

  Config config;
  if (auto sizes = SizesFor(ctx_.goarch)) config.sizes = *sizes;
  config.importer = [this](std::string_view path,
                           std::string_view fromDir) -> base::Result<Package*> {
    std::string name(path);
    if (auto it = byDir_.find(fromDir); it != byDir_.end()) {
      if (auto m = it->second->importMap.find(name); m != it->second->importMap.end())
        name = m->second;
    }
    if (Package* p = Lookup(name)) return p;
    if (auto f = failed_.find(name); f != failed_.end()) return base::Status::Error(f->second);
    auto reg = registered_.find(name);
    if (reg == registered_.end()) return base::Status::Error("not checked: " + name);
    if (inProgress_[name]) return base::Status::Error("import cycle through " + name);
    inProgress_[name] = true;
    CheckResult dep = Check(*reg->second);
    inProgress_[name] = false;
    if (dep.pkg != nullptr) return dep.pkg;
    std::string err = dep.skipped ? "no Go files in " + reg->second->dir : dep.error;
    failed_[name] = err;
    return base::Status::Error(err);
  };
  auto tc = clock::now();
  auto r = types::Check(config, arena_, fset_, l.importPath, files);
  times_.check += since(tc);
  if (!r.ok()) {
    res.error = r.status().message();
    if (registered_.count(l.importPath) != 0) failed_[l.importPath] = res.error;
    return res;
  }
  res.pkg = *r;
  checked_[l.importPath] = *r;
  return res;
}

}  // namespace go::types
