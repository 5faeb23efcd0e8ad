// The identifier search: every exported package, function, type, method,
// field, constant and variable of the roots, matched case-insensitively with
// exact names first, then prefixes, then substrings.
//
// The index of a root is built on first use, in the background, and kept;
// Query may be called from several threads at once and waits (bounded) for
// roots still being built. The destructor waits for running builds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cmd/docsite/catalog.h"
#include "cmd/docsite/pages.h"

namespace docsite {

struct SearchEntry {
  SearchHit hit;
  std::string lower;  // hit.name, lower-cased
};

// The entries of one loaded package.
std::vector<SearchEntry> PackageEntries(LoadedPackage& p);

// Ranks entries against q: exact (case-insensitive) names, then prefixes,
// then substrings; within a rank in index order. At most limit hits.
std::vector<SearchHit> Rank(const std::vector<const std::vector<SearchEntry>*>& lists,
                            std::string_view q, size_t limit);

class SearchIndex {
 public:
  SearchIndex(Catalog& catalog, go::build::Context ctx, int threads,
              std::chrono::milliseconds refreshAfter = std::chrono::seconds(5));
  ~SearchIndex();
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // Starts the builds not yet started, waits up to wait for them, and ranks
  // what is built. complete tells whether every root was ready. A root built
  // more than refreshAfter ago is refreshed in the background (packages whose
  // files did not change are not read again); this query still sees the
  // entries it had.
  std::vector<SearchHit> Query(std::string_view q, size_t limit, std::chrono::milliseconds wait,
                               bool* complete);
  // Every entry of every root, waiting for the builds (for the export).
  std::vector<SearchEntry> All();

 private:
  using Entries = std::vector<SearchEntry>;
  struct RootState {
    std::shared_ptr<const Entries> ready;  // null until first built
    bool refreshWanted = false;
    std::chrono::steady_clock::time_point builtAt;
  };
  void start();
  void builderLoop(size_t root);
  void rebuild(size_t root, std::map<std::string, std::pair<std::string, Entries>>& byDir);

  Catalog& catalog_;
  go::build::Context ctx_;
  int threads_;
  std::chrono::milliseconds refreshAfter_;
  std::mutex mu_;
  std::condition_variable done_;  // a root was (re)built
  std::condition_variable wake_;  // a refresh is wanted, or the index stops
  bool started_ = false;
  bool stop_ = false;
  std::vector<RootState> roots_;
  std::vector<std::thread> builders_;
};

// The exported index: a script defining DOCSITE_INDEX as an array of
// [name, label, link relative to the site's top, declaration].
std::string StaticIndexScript(const std::vector<SearchEntry>& entries,
                              const std::function<bool(std::string_view)>& hasPackage);

}  // namespace docsite
