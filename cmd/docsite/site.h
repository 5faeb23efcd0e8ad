// The site: turns a request path (with its query parameters) into a page.
// The server and the static export both go through it, so a page has the
// same bytes in both, bar the link form.
//
// Package pages are cached per directory and build context, keyed by the
// directory's Go files (names, sizes, modification times): a page reflects
// the files as they are when it is asked for, and an unchanged package costs
// one directory listing. The cache holds at most cacheEntries pages (least
// recently used out first), so memory follows what is viewed.
//
// Thread-safe: Get may be called from many threads at once.
#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cmd/docsite/catalog.h"
#include "cmd/docsite/links.h"
#include "cmd/docsite/search.h"
#include "platform/go/build/context.h"
#include "platform/go/build/contexts.h"

namespace docsite {

struct SiteOptions {
  go::build::Context ctx;  // the default build context of the pages
  int threads = 1;         // for the index and the search index builds
  size_t cacheEntries = 64;
  std::chrono::milliseconds searchWait{15000};    // longest wait for the search index
  std::chrono::milliseconds searchRefresh{5000};  // age at which a query refreshes it
};

struct Response {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::string location;  // redirects
  std::string error;     // why a package page is an error page
};

class Site {
 public:
  Site(SiteRoots roots, SiteOptions options);

  // path is the decoded request path; ctxParam and query the values of the
  // ctx and q parameters ("" when absent).
  Response Get(std::string_view path, std::string_view ctxParam, std::string_view query);

  // The package page of importPath in the given link form and default
  // context; status 200, or 404 / 500 with an error page.
  Response PackageResponse(std::string_view importPath, const LinkForm& form,
                           std::string_view ctxName);
  Response SourceResponse(std::string_view importPath, std::string_view file, const LinkForm& form);

  Catalog& catalog() { return catalog_; }
  SearchIndex& search() { return search_; }
  const go::build::Context& DefaultContext() const { return options_.ctx; }
  std::string DefaultContextName() const { return go::build::TargetName(defaultTarget_); }

 private:
  base::Result<go::build::Context> contextFor(std::string_view name) const;

  SiteOptions options_;
  Catalog catalog_;
  SearchIndex search_;
  go::build::Target defaultTarget_;
  std::vector<std::string> contextNames_;

  struct CachedPage {
    std::string signature;
    Response response;
  };
  std::mutex mu_;
  std::list<std::string> lru_;  // most recent first
  std::unordered_map<std::string, std::pair<CachedPage, std::list<std::string>::iterator>> pages_;
};

}  // namespace docsite
