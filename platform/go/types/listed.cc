// Type-checks packages as `go list` lists them for a build context
// (listed.h).
#include "platform/go/types/listed.h"

#include <fcntl.h>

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

  std::vector<std::string> names = l.goFiles;
  names.insert(names.end(), l.cgoFiles.begin(), l.cgoFiles.end());
  if (choice_ == FileChoice::Locator) {
    auto t = clock::now();
    build::Context bctx;
    bctx.goos = ctx_.goos;
    bctx.goarch = ctx_.goarch;
    bctx.cgoEnabled = ctx_.cgo;
    build::Package bp;
    base::Status st = build::ImportDir(bctx, l.dir, 0, &bp);
    times_.select += since(t);
    if (build::IsNoGoError(st)) {
      res.skipped = true;
      return res;
    }
    if (!st.ok()) {
      res.error = "locator: " + st.message();
      return res;
    }
    names = std::move(bp.goFiles);
    names.insert(names.end(), bp.cgoFiles.begin(), bp.cgoFiles.end());
  }
  if (names.empty()) {
    res.skipped = true;
    return res;
  }

  auto tp = clock::now();
  std::vector<ast::File*> files;
  // Files are opened relative to their directory, which spares the system
  // walking the whole path for each.
  base::Result<base::Fd> dir = base::OpenFile(l.dir, O_RDONLY | O_DIRECTORY);
  const int dirFd = dir.ok() ? dir->get() : -1;
  for (const std::string& name : names) {
    std::string path = l.dir + "/" + name;
    bool plain = name.find('/') == std::string::npos;
    base::Status st;
    base::Result<base::Fd> f =
        base::OpenFileAt(plain ? dirFd : -1, name, path, O_RDONLY | O_NONBLOCK);
    st = f.ok() ? base::ReadRegularFile(f->get(), path, maxSourceFile, readBuf_) : f.status();
    if (!st.ok()) {
      times_.parse += since(tp);
      res.error = st.message();
      return res;
    }
    auto r = parser::ParseFile(fset_, astArena_, path, readBuf_, 0);
    if (!r.ok()) {
      times_.parse += since(tp);
      res.error = r.status().message();
      return res;
    }
    files.push_back(*r);
    ++res.files;
    res.bytes += (*r)->source.size();
  }
  times_.parse += since(tp);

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
