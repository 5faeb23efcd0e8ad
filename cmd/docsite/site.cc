// Request routing and the page cache.
#include "cmd/docsite/site.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "cmd/docsite/assets.h"
#include "cmd/docsite/pages.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/go/build/locator.h"

namespace docsite {

namespace {

Response notFound(std::string_view message) {
  Response r;
  r.status = 404;
  r.body = NotFoundPage(message, LinkForm{});
  return r;
}

}  // namespace

Site::Site(SiteRoots roots, SiteOptions options)
    : options_(std::move(options)),
      catalog_(std::move(roots), options_.ctx),
      search_(catalog_, options_.ctx, options_.threads, options_.searchRefresh) {
  defaultTarget_ =
      go::build::Target{options_.ctx.goos, options_.ctx.goarch, options_.ctx.cgoEnabled};
  contextNames_.push_back(go::build::TargetName(defaultTarget_));
  for (const go::build::Target& t : go::build::DefaultTargets()) {
    std::string n = go::build::TargetName(t);
    if (n != contextNames_[0]) contextNames_.push_back(n);
  }
}

base::Result<go::build::Context> Site::contextFor(std::string_view name) const {
  if (name.empty() || name == contextNames_[0]) return options_.ctx;
  bool known = false;
  for (const auto& n : contextNames_) known = known || n == name;
  if (!known) return base::Status::Error("unknown build context");
  auto t = go::build::ParseTarget(name);
  if (!t.ok()) return t.status();
  go::build::Context ctx = options_.ctx;
  go::build::ApplyTarget(t.value(), ctx);
  ctx.toolTags = go::build::DefaultToolTags(ctx.goarch);
  return ctx;
}

Response Site::PackageResponse(std::string_view importPath, const LinkForm& form,
                               std::string_view ctxName) {
  auto located = catalog_.Locate(importPath);
  if (!located) {
    Response r = notFound("No package " + std::string(importPath) + " in the code roots.");
    r.error = "not found in the code roots";
    return r;
  }
  auto ctx = contextFor(ctxName);
  if (!ctx.ok()) {
    Response r;
    r.status = 400;
    r.body = NotFoundPage("Unknown build context.", form);
    return r;
  }
  std::string name = ctxName.empty() ? contextNames_[0] : std::string(ctxName);
  std::string key = located->dir + "\n" + name + (form.isStatic ? "\nstatic" : "");
  std::string sig = DirSignature(located->dir);
  if (!form.isStatic) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = pages_.find(key);
    if (it != pages_.end() && it->second.first.signature == sig) {
      lru_.splice(lru_.begin(), lru_, it->second.second);
      return it->second.first.response;
    }
  }
  Response r;
  auto loaded = LoadPackage(ctx.value(), located->dir, std::string(importPath));
  ContextChoice choice{name, contextNames_, !form.isStatic};
  if (!loaded.ok() && go::build::IsNoGoError(loaded.status())) {
    r.body = PackageNoFilesPage(importPath, loaded.status().message(), form, choice);
  } else if (!loaded.ok()) {
    r.status = 500;
    r.error = loaded.status().message();
    r.body = PackageErrorPage(importPath, r.error, form);
  } else {
    auto page = PackagePage(*loaded.value(), form, choice);
    if (page.ok()) {
      r.body = std::move(page).value();
    } else {
      r.status = 500;
      r.error = page.status().message();
      r.body = PackageErrorPage(importPath, r.error, form);
    }
  }
  if (form.isStatic) return r;
  std::lock_guard<std::mutex> lock(mu_);
  auto it = pages_.find(key);
  if (it != pages_.end()) {
    lru_.erase(it->second.second);
    pages_.erase(it);
  }
  lru_.push_front(key);
  pages_.emplace(key, std::make_pair(CachedPage{sig, r}, lru_.begin()));
  while (pages_.size() > options_.cacheEntries && !lru_.empty()) {
    pages_.erase(lru_.back());
    lru_.pop_back();
  }
  return r;
}

Response Site::SourceResponse(std::string_view importPath, std::string_view file,
                              const LinkForm& form) {
  if (!ValidGoFileName(file)) return notFound("Only Go source files are served.");
  auto located = catalog_.Locate(importPath);
  if (!located) return notFound("No package " + std::string(importPath) + " in the code roots.");
  std::string path = base::path::Join(located->dir, file);
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf) == nullptr) return notFound("No such file.");
  const SiteRoot& root = catalog_.Roots().roots[located->root];
  std::string real = buf;
  if (real.compare(0, root.realDir.size() + 1, root.realDir + "/") != 0)
    return notFound("No such file.");
  struct stat st;
  if (stat(buf, &st) != 0 || !S_ISREG(st.st_mode)) return notFound("No such file.");
  auto content = base::ReadFile(real, maxSourceBytes);
  if (!content.ok()) return notFound("The file cannot be read.");
  Response r;
  r.body = SourcePage(importPath, file, content.value(), form);
  return r;
}

Response Site::Get(std::string_view path, std::string_view ctxParam, std::string_view query) {
  LinkForm served;
  if (path == "/" || path == "/index.html") {
    Response r;
    r.body = IndexPage(catalog_.List(options_.threads), served);
    return r;
  }
  if (path == "/search") {
    bool complete = false;
    std::vector<SearchHit> hits;
    if (!query.empty() && query.size() <= 200)
      hits = search_.Query(query, 500, options_.searchWait, &complete);
    Response r;
    std::string note;
    if (query.size() > 200)
      note = "The query is too long.";
    else if (!query.empty() && !complete)
      note = "The index is still being built: results may be missing; reload shortly.";
    r.body = SearchPage(query, hits, note, served);
    return r;
  }
  if (path.substr(0, 3) == "/_/") {
    const Asset* a = FindAsset(path.substr(3));
    if (a == nullptr) return notFound("No such asset.");
    Response r;
    r.contentType = std::string(a->contentType);
    r.body = std::string(a->body);
    return r;
  }
  if (path.substr(0, 5) == "/pkg/") {
    std::string_view ip = path.substr(5);
    if (ip.empty()) {
      Response r;
      r.status = 302;
      r.location = "/";
      return r;
    }
    if (ip.back() != '/') {
      Response r;
      r.status = 301;
      r.location = PkgURL(served, ip);
      if (!ValidImportPath(ip)) return notFound("No such package.");
      return r;
    }
    ip.remove_suffix(1);
    return PackageResponse(ip, served, ctxParam);
  }
  if (path.substr(0, 5) == "/src/") {
    std::string_view rest = path.substr(5);
    size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos) return notFound("No such file.");
    return SourceResponse(rest.substr(0, slash), rest.substr(slash + 1), served);
  }
  return notFound("No such page.");
}

}  // namespace docsite
