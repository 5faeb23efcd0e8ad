#include "cmd/api/walker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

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

// Caches shared by all walkers; used from the main thread only. Never freed:
// checked packages are referenced until the process ends.
struct importState {
  go::token::FileSet fset;
  go::ast::Arena astArena;
  types::Arena typeArena;
  std::unordered_map<std::string, go::ast::File*> parsedFileCache;
  std::unordered_map<std::string, std::vector<std::string>> pkgTags;
  std::unordered_map<std::string, types::Package*> pkgCache;
  std::vector<pkgTagsRecord> pkgTagsLog;
  // Context and directory -> the locator's scan, made ahead of time.
  std::unordered_map<std::string, std::pair<base::Status, go::build::Package>> scans;
};

std::string scanKey(const BuildContext* ctx, std::string_view dir) {
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(ctx));
  key += ':';
  key += dir;
  return key;
}

importState& state() {
  static importState* s = new importState;
  return *s;
}

// The in-progress marker, compared by identity only.
types::Package* importing() {
  static types::Package marker("", "", nullptr);
  return &marker;
}


// strerror's text in the lower-case form Go's messages use.
std::string errnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

base::Status fatal(std::string message) { return base::Status::Error(std::move(message)); }

// Far beyond the standard library's deepest import chain (about 40).
constexpr int maxImportDepth = 200;

}  // namespace

const std::vector<std::string>& Walker::stdPackages() const {
  static const std::vector<std::string> none;
  return listing ? listing->stdPackages : none;
}

base::Result<std::unique_ptr<Walker>> NewWalker(const BuildContext* ctx, std::string root) {
  auto w = std::make_unique<Walker>();
  w->context = ctx;
  w->root = std::move(root);
  w->imported.emplace("unsafe", types::UnsafePackage());
  base::Result<std::shared_ptr<const listImports>> list = loadImports(ctx);
  if (!list.ok()) return list.status();
  w->listing = std::move(list).value();
  return w;
}

base::Result<types::Package*> Walker::Import(std::string_view path) {
  return ImportFrom(path, "", 0);
}

base::Result<types::Package*> Walker::ImportFrom(std::string_view fromPath,
                                                 std::string_view fromDir, int /*mode*/) {
  importState& st = state();
  std::string name(fromPath);
  if (listing) {
    if (auto m = listing->importMap.find(std::string(fromDir)); m != listing->importMap.end()) {
      if (auto to = m->second.find(name); to != m->second.end()) name = to->second;
    }
  }
  if (auto it = imported.find(name); it != imported.end()) {
    if (it->second == importing()) return fatal("cycle importing package " + base::Quote(name));
    return it->second;
  }
  imported[name] = importing();

  std::string dir;
  if (listing) {
    if (auto d = listing->importDir.find(name); d != listing->importDir.end()) dir = d->second;
  }
  if (dir.empty()) dir = joinPath(root, name);

  struct stat info;
  int rc = ::stat(dir.c_str(), &info);
  int statErr = errno;
  if (rc != 0 || !S_ISDIR(info.st_mode)) {
    std::string cause = rc != 0 ? "stat " + dir + ": " + errnoText(statErr) : std::string("<nil>");
    return base::Status::Error("no source in tree for import " + base::Quote(name) +
                                   " (from import " + std::string(fromPath) + " in " +
                                   std::string(fromDir) + "): " + cause,
                               ErrInternalLogged);
  }

  std::string key;
  if (auto t = st.pkgTags.find(dir); t != st.pkgTags.end()) {
    key = tagKey(dir, context, t->second);
    if (auto p = st.pkgCache.find(key); p != st.pkgCache.end()) {
      imported[name] = p->second;
      return p->second;
    }
  }

  go::build::Package bp;
  base::Status scan;
  if (auto known = st.scans.find(scanKey(context, dir)); known != st.scans.end()) {
    scan = known->second.first;
    bp = std::move(known->second.second);
    st.scans.erase(known);
  } else {
    scan = go::build::ImportDir(locatorContext(context), dir, 0, &bp);
  }
  if (go::build::IsNoGoError(scan)) return scan;
  if (!scan.ok()) {
    return fatal("pkg " + base::Quote(name) + ", dir " + base::Quote(dir) +
                 ": ScanDir: " + scan.message());
  }
  if (st.pkgTags.find(dir) == st.pkgTags.end()) {
    key = tagKey(dir, context, bp.allTags);
    st.pkgTags.emplace(dir, bp.allTags);
    st.pkgTagsLog.push_back(pkgTagsRecord{dir, context, bp.allTags});
  }

  std::vector<std::string> names = bp.goFiles;
  names.insert(names.end(), bp.cgoFiles.begin(), bp.cgoFiles.end());
  std::vector<go::ast::File*> files;
  files.reserve(names.size());
  for (const std::string& file : names) {
    base::Result<go::ast::File*> f = parseFile(dir, file);
    if (!f.ok()) return fatal("error parsing package " + name + ": " + f.status().message());
    files.push_back(*f);
  }

  types::Config config;
  if (context != nullptr) {
    if (std::optional<types::Sizes> sizes = types::SizesFor(context->goarch)) config.sizes = *sizes;
  }
  config.fakeImportC = true;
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
  base::Result<types::Package*> checked = types::Check(config, st.typeArena, st.fset, name, files);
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
  st.pkgCache[key] = *checked;
  imported[name] = *checked;
  return *checked;
}

std::vector<std::string> Walker::Features() const {
  std::vector<std::string> out(features.begin(), features.end());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Walker::TakeFeatures() {
  std::vector<std::string> out;
  out.reserve(features.size());
  while (!features.empty()) out.push_back(std::move(features.extract(features.begin()).value()));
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

base::Result<go::ast::File*> parseFile(std::string_view dir, std::string_view file) {
  importState& st = state();
  std::string path(dir);
  path += '/';
  path += file;
  if (auto it = st.parsedFileCache.find(path); it != st.parsedFileCache.end()) return it->second;
  base::Result<go::ast::File*> f = go::parser::ParseFileFromDisk(st.fset, st.astArena, path, 0);
  if (!f.ok()) return f.status();
  st.parsedFileCache.emplace(std::move(path), *f);
  return *f;
}

std::string joinPath(std::string_view a, std::string_view b) {
  std::string joined(a);
  if (!a.empty() && !b.empty()) joined += '/';
  joined += b;
  if (joined.empty()) return "";
  const bool rooted = joined[0] == '/';
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (rooted) continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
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

void presetPkgTags(const std::string& dir, const std::vector<std::string>& tags) {
  state().pkgTags.emplace(dir, tags);
}

void rememberScan(const BuildContext* ctx, const std::string& dir, base::Status status,
                  go::build::Package pkg) {
  state().scans.emplace(scanKey(ctx, dir), std::make_pair(std::move(status), std::move(pkg)));
}

void clearPkgTags() {
  state().scans.clear();
  state().pkgTags.clear();
  state().pkgTagsLog.clear();
}

const std::vector<pkgTagsRecord>& pkgTagsRecords() { return state().pkgTagsLog; }

types::Type* newPointer(types::Type* t) { return state().typeArena.New<types::Pointer>(t); }

}  // namespace api
