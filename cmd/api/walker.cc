// The per-context Walker: imports packages through the listing, the locator
// and the type checker, and exports their features (walker.h).
#include "cmd/api/walker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <set>

#include "cmd/api/work_pool.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/go/ast/arena.h"
#include "platform/go/build/context.h"
#include "platform/go/build/locator.h"
#include "platform/go/parser/parser.h"
#include "platform/go/token/position.h"
#include "platform/go/types/arena.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/sizes.h"
#include "platform/go/types/universe.h"

namespace api {
namespace {

namespace types = go::types;

// The in-progress marker, compared by identity only.
types::Package* importing() {
  static types::Package marker("", "", nullptr);
  return &marker;
}

base::Status fatal(std::string message) { return base::Status::Error(std::move(message)); }

base::Status internal(std::string message) {
  return base::Status::Error(std::move(message), ErrInternal);
}

// Far beyond the standard library's deepest import chain (about 40).
constexpr int maxImportDepth = 200;

// The import path fromPath as written in a file of fromDir, after the
// listing's import mapping.
std::string mappedPath(const Walker& w, std::string_view fromPath, std::string_view fromDir) {
  std::string name(fromPath);
  if (w.listing) {
    if (auto m = w.listing->importMap.find(std::string(fromDir)); m != w.listing->importMap.end()) {
      if (auto to = m->second.find(name); to != m->second.end()) name = to->second;
    }
  }
  return name;
}

// The source directory of the package name: the listed one, else under root.
std::string packageDir(const Walker& w, const std::string& name) {
  if (w.listing) {
    if (auto d = w.listing->importDir.find(name); d != w.listing->importDir.end()) {
      if (!d->second.empty()) return d->second;
    }
  }
  return base::path::Join(w.root, name);
}

// The path of a file of a package directory, as parse errors name it.
std::string filePath(std::string_view dir, std::string_view file) {
  std::string path(dir);
  path += '/';
  path += file;
  return path;
}

}  // namespace

const std::vector<std::string>& Walker::stdPackages() const {
  static const std::vector<std::string> none;
  return listing ? listing->stdPackages : none;
}

base::Result<std::unique_ptr<Walker>> NewWalker(const BuildContext* ctx, std::string root,
                                                size_t turn) {
  auto w = std::make_unique<Walker>();
  w->context = ctx;
  w->root = std::move(root);
  w->imported.emplace("unsafe", types::UnsafePackage());
  base::Result<std::shared_ptr<const listImports>> list = loadImports(ctx, turn);
  if (!list.ok()) return list.status();
  w->listing = std::move(list).value();
  return w;
}

base::Result<types::Package*> Walker::Import(std::string_view path) {
  return ImportFrom(path, "", 0);
}

base::Result<types::Package*> Walker::ImportFrom(std::string_view fromPath,
                                                 std::string_view fromDir, int /*mode*/) {
  std::string name = mappedPath(*this, fromPath, fromDir);
  if (auto it = imported.find(name); it != imported.end()) {
    // A package without buildable files keeps the marker (see below), so a
    // second import of it is reported as a cycle too: the run treats a
    // package that is imported again after it had no files in this context
    // as broken, like one that imports itself.
    if (it->second == importing()) return fatal("cycle importing package " + base::Quote(name));
    return it->second;
  }
  if (sources == nullptr) return internal("walker without sources imports " + base::Quote(name));
  imported[name] = importing();

  std::string dir = packageDir(*this, name);
  struct stat info;
  int rc = ::stat(dir.c_str(), &info);
  int statErr = errno;
  if (rc != 0 || !S_ISDIR(info.st_mode)) {
    std::string cause =
        rc != 0 ? "stat " + dir + ": " + base::ErrnoText(statErr) : std::string("<nil>");
    return base::Status::Error("no source in tree for import " + base::Quote(name) +
                                   " (from import " + std::string(fromPath) + " in " +
                                   std::string(fromDir) + "): " + cause,
                               ErrInternalLogged);
  }

  const std::vector<std::string>* tags = sources->Tags(dir);
  std::string key;
  if (tags != nullptr) {
    key = tagKey(dir, context, *tags);
    if (auto p = cache->packages.find(key); p != cache->packages.end()) {
      imported[name] = p->second;
      return p->second;
    }
  }

  go::build::Package bp;
  base::Status scan;
  if (auto known = scans.find(dir); known != scans.end()) {
    scan = std::move(known->second.first);
    bp = std::move(known->second.second);
    scans.erase(known);
  } else {
    // Scanned ahead, but taken already by an import under another path.
    scan = go::build::ImportDir(locatorContext(context), dir, 0, &bp);
  }
  // The marker stays: see the cycle check above.
  if (go::build::IsNoGoError(scan)) return scan;
  if (!scan.ok()) {
    return fatal("pkg " + base::Quote(name) + ", dir " + base::Quote(dir) +
                 ": ScanDir: " + scan.message());
  }
  // Every directory scanned successfully had its tags recorded ahead.
  if (tags == nullptr) return internal("no tags recorded ahead for directory " + base::Quote(dir));

  std::vector<std::string> names = bp.goFiles;
  names.insert(names.end(), bp.cgoFiles.begin(), bp.cgoFiles.end());
  std::vector<go::ast::File*> files;
  files.reserve(names.size());
  for (const std::string& file : names) {
    const base::Result<go::ast::File*>* f = sources->Find(dir, file);
    if (f == nullptr) return internal("file not parsed ahead: " + filePath(dir, file));
    if (!f->ok()) return fatal("error parsing package " + name + ": " + f->status().message());
    files.push_back(**f);
  }

  types::Config config;
  if (context != nullptr) {
    if (std::optional<types::Sizes> sizes = types::SizesFor(context->goarch)) config.sizes = *sizes;
  }
  config.fakeImportC = true;
  config.literals = sources->literals();
  config.importer = [this](std::string_view path,
                           std::string_view from) -> base::Result<types::Package*> {
    base::Result<types::Package*> r = ImportFrom(path, from, 0);
    if (!r.ok() && !go::build::IsNoGoError(r.status()) && nestedFailure.ok())
      nestedFailure = r.status();
    return r;
  };
  if (importDepth >= maxImportDepth) {
    return fatal("import chain too deep: more than " + std::to_string(maxImportDepth) +
                 " packages at " + base::Quote(name));
  }
  ++importDepth;
  base::Result<types::Package*> checked =
      types::Check(config, *cache->typeArena, sources->fset(), name, files);
  --importDepth;
  if (!nestedFailure.ok()) {
    base::Status failure = nestedFailure;
    nestedFailure = base::Status::OK();
    return failure;
  }
  if (!checked.ok()) {
    std::string ctxt = context == nullptr ? "<no context>" : context->goos + "-" + context->goarch;
    return fatal("error typechecking package " + name + ": " + checked.status().message() + " (" +
                 ctxt + ")");
  }
  cache->packages[key] = *checked;
  imported[name] = *checked;
  return *checked;
}

size_t cgoSibling(const std::vector<BuildContext>& contexts, size_t i) {
  const BuildContext& c = contexts[i];
  if (c.cgoEnabled) return contexts.size();
  for (size_t k = 0; k < contexts.size(); ++k) {
    const BuildContext& o = contexts[k];
    if (o.cgoEnabled && o.goos == c.goos && o.goarch == c.goarch && o.compiler == c.compiler &&
        o.buildTags == c.buildTags && o.releaseTags == c.releaseTags)
      return k;
  }
  return contexts.size();
}

contextScan scanAhead(const Walker& w, const std::vector<std::string>& names,
                      const contextScan* sibling) {
  contextScan out;
  go::build::Context ctx = locatorContext(w.context);
  // The sibling's scans that hold without cgo, by directory. The cgo setting
  // changes a scan only through the cgo tag (in constraints, and for the
  // files importing "C", which the locator records as the tag), and which
  // files a scan reads does not depend on it.
  std::unordered_map<std::string_view, size_t> reuse;
  if (sibling != nullptr) {
    for (size_t k = 0; k < sibling->scans.size(); ++k) {
      const auto& [dir, status, pkg] = sibling->scans[k];
      if (!status.ok() && !go::build::IsNoGoError(status)) continue;
      if (std::find(pkg.allTags.begin(), pkg.allTags.end(), "cgo") != pkg.allTags.end()) continue;
      reuse.emplace(dir, k);
    }
  }
  std::unordered_set<std::string> seenNames{"unsafe"}, seenDirs;
  std::deque<std::pair<std::string, std::string>> queue;  // path, from dir
  for (const std::string& n : names) queue.emplace_back(n, "");
  while (!queue.empty()) {
    auto [path, from] = std::move(queue.front());
    queue.pop_front();
    std::string name = mappedPath(w, path, from);
    if (!seenNames.insert(name).second) continue;
    std::string dir = packageDir(w, name);
    struct stat info;
    // Importing reports a missing directory itself.
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    go::build::Package bp;
    base::Status scan;
    if (auto r = reuse.find(dir); r != reuse.end()) {
      scan = std::get<1>(sibling->scans[r->second]);
      bp = std::get<2>(sibling->scans[r->second]);
    } else {
      scan = go::build::ImportDir(ctx, dir, 0, &bp);
    }
    if (scan.ok()) {
      if (seenDirs.insert(dir).second) out.dirs.emplace_back(dir, bp.allTags);
      for (const std::string& imp : bp.imports) {
        if (imp != "C") queue.emplace_back(imp, dir);
      }
    }
    out.scans.emplace_back(std::move(dir), std::move(scan), std::move(bp));
  }
  return out;
}

void sourceSet::Adopt(contextScan scan, Walker& w, workPool* pool) {
  // The files not parsed before, in the order the scan names them.
  std::vector<std::string> fresh;
  {
    std::unique_lock<std::shared_mutex> lock(mu_);
    for (auto& [dir, tags] : scan.dirs) tags_.emplace(std::move(dir), std::move(tags));
    // A file named twice (by two import paths of one directory) is parsed once.
    std::unordered_set<std::string> named;
    for (auto& [dir, status, pkg] : scan.scans) {
      if (!status.ok()) continue;
      for (const std::vector<std::string>* list : {&pkg.goFiles, &pkg.cgoFiles}) {
        for (const std::string& f : *list) {
          std::string path = filePath(dir, f);
          if (files_.count(path) == 0 && named.insert(path).second)
            fresh.push_back(std::move(path));
        }
      }
    }
  }
  // Registered here, in order, so that positions do not depend on which
  // thread parses which file; a file that cannot be sized is left to the
  // parse to report.
  std::vector<go::token::File*> registered(fresh.size(), nullptr);
  std::vector<bool> noRoom(fresh.size(), false);  // the file set is full
  for (size_t k = 0; k < fresh.size(); ++k) {
    struct stat info;
    if (::stat(fresh[k].c_str(), &info) == 0 && info.st_size >= 0 &&
        static_cast<uint64_t>(info.st_size) <= go::parser::kMaxSourceFile) {
      registered[k] = fset_.AddFile(fresh[k], static_cast<int>(info.st_size));
      noRoom[k] = registered[k] == nullptr;
    }
  }
  std::vector<base::Result<go::ast::File*>> parsed(fresh.size(), base::Status::Error("not parsed"));
  const size_t threads = pool != nullptr ? static_cast<size_t>(pool->Workers()) + 1 : 1;
  while (arenas_.size() < threads) arenas_.emplace_back();
  auto parseOne = [&](size_t k, int worker) {
    parsed[k] = noRoom[k] ? base::Status::Error(fresh[k] + ": file too large for the file set")
                          : parse(fresh[k], registered[k], arenas_[static_cast<size_t>(worker)]);
  };
  if (pool != nullptr) {
    pool->ForEach(fresh.size(), parseOne);
  } else {
    for (size_t k = 0; k < fresh.size(); ++k) parseOne(k, 0);
  }
  {
    std::unique_lock<std::shared_mutex> lock(mu_);
    for (size_t k = 0; k < fresh.size(); ++k) files_.emplace(std::move(fresh[k]), parsed[k]);
  }
  for (auto& [dir, status, pkg] : scan.scans) {
    std::string key = dir;
    w.scans.emplace(std::move(key), std::make_pair(std::move(status), std::move(pkg)));
  }
  w.sources = this;
}

base::Result<go::ast::File*> sourceSet::parse(const std::string& path, go::token::File* tf,
                                              go::ast::Arena& arena) {
  // As go::parser::ParseFileFromDisk reads it, into the given file.
  base::Result<base::Fd> f = base::OpenFile(path, O_RDONLY | O_NONBLOCK);
  if (!f.ok()) return f.status();
  std::string_view src;
  base::Status read = base::ReadRegularFileInto(
      f->get(), path, go::parser::kMaxSourceFile,
      [&arena](size_t n) { return static_cast<char*>(arena.Allocate(n, 1)); }, &src);
  if (!read.ok()) return read;
  if (tf == nullptr) return base::Status::Error(path + ": file changed while the run read it");
  return go::parser::ParseFileIn(*tf, arena, src, 0);
}

const base::Result<go::ast::File*>* sourceSet::Find(std::string_view dir,
                                                    std::string_view file) const {
  std::shared_lock<std::shared_mutex> lock(mu_);
  auto it = files_.find(filePath(dir, file));
  return it == files_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* sourceSet::Tags(const std::string& dir) const {
  std::shared_lock<std::shared_mutex> lock(mu_);
  auto it = tags_.find(dir);
  return it == tags_.end() ? nullptr : &it->second;
}

std::vector<std::string> Walker::Features() const {
  std::vector<std::string> out(features.begin(), features.end());
  for (const exportedPackage* e : exports) {
    out.insert(out.end(), e->features.begin(), e->features.end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string tagKey(std::string_view dir, const BuildContext* ctx,
                   const std::vector<std::string>& tags) {
  BuildContext none;
  const BuildContext& c = ctx != nullptr ? *ctx : none;
  std::set<std::string_view> have = {c.goos, c.goarch};
  if (c.cgoEnabled) have.insert("cgo");
  for (const std::string& t : c.buildTags) have.insert(t);

  std::vector<std::string_view> sorted(tags.begin(), tags.end());
  sorted.push_back(c.goos);
  sorted.push_back(c.goarch);
  std::sort(sorted.begin(), sorted.end());
  std::string key(dir);
  std::set<std::string_view> used;
  for (std::string_view tag : sorted) {
    if (have.count(tag) != 0 && used.insert(tag).second) {
      key += ',';
      key += tag;
    }
  }
  return key;
}

go::build::Context locatorContext(const BuildContext* ctx) {
  go::build::Context c;
  if (ctx == nullptr) return go::build::DefaultContext();
  c.goos = ctx->goos;
  c.goarch = ctx->goarch;
  c.cgoEnabled = ctx->cgoEnabled;
  if (!ctx->compiler.empty()) c.compiler = ctx->compiler;
  c.buildTags = ctx->buildTags;
  c.releaseTags = ctx->releaseTags;
  return c;
}

types::Type* newPointer(Walker& w, types::Type* t) {
  return w.cache->typeArena->New<types::Pointer>(t);
}

}  // namespace api
