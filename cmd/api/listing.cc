// Runs and caches `go list` per build context and answers which packages are
// standard and where they are installed (listing.h).
#include "cmd/api/listing.h"

#include <re2/re2.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/base/threads.h"
#include "platform/go/build/golist.h"

namespace api {
namespace {

// The joined output of one listing is a few hundred KiB; anything near this
// is not a listing.
constexpr size_t maxListingOutput = size_t{512} << 20;

const RE2& internalPkg() {
  static const RE2 rx("(^|/)internal($|/)");
  return rx;
}

// A counting semaphore that hands a free token to the waiter of the lowest
// turn.
class turnSemaphore {
 public:
  explicit turnSemaphore(int tokens) : free_(tokens) {}
  void Acquire(size_t turn) {
    std::unique_lock<std::mutex> lock(mu_);
    auto me = waiting_.insert(turn);
    changed_.wait(lock, [&] { return free_ > 0 && waiting_.begin() == me; });
    waiting_.erase(me);
    --free_;
    changed_.notify_all();  // the next waiter may take another free token
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      ++free_;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  int free_;
  std::multiset<size_t> waiting_;  // equal turns go in arrival order
};

// Process-wide listing state: the cache by context name and the run tokens.
struct listingState {
  explicit listingState(int tokens) : sem(tokens) {}
  std::mutex mu;
  std::unordered_map<std::string, std::shared_ptr<const listImports>> cache;
  turnSemaphore sem;
};

listingState& state() {
  static listingState s(base::UsableProcessors());
  return s;
}

// Holds one run token for its lifetime.
class semToken {
 public:
  semToken(turnSemaphore& sem, size_t turn) : sem_(sem) { sem_.Acquire(turn); }
  semToken(const semToken&) = delete;
  semToken& operator=(const semToken&) = delete;
  ~semToken() { sem_.Release(); }

 private:
  turnSemaphore& sem_;
};

}  // namespace

bool isStdPackage(std::string_view importPath) {
  if (importPath == "unsafe" || importPath.substr(0, 7) == "vendor/") return false;
  return !RE2::PartialMatch(re2::StringPiece(importPath.data(), importPath.size()), internalPkg());
}

listImports makeListImports(std::vector<listRecord> records) {
  listImports list;
  for (listRecord& rec : records) {
    if (isStdPackage(rec.importPath)) list.stdPackages.push_back(rec.importPath);
    list.importDir.insert_or_assign(rec.importPath, rec.dir);
    if (!rec.importMap.empty()) list.importMap.insert_or_assign(rec.dir, std::move(rec.importMap));
  }
  std::sort(list.stdPackages.begin(), list.stdPackages.end());
  return list;
}

std::string installRoot() { return go::build::InstallRoot(); }

base::Result<listImports> runListing(const BuildContext& ctx) {
  go::build::GoListRequest req;
  req.target = {ctx.goos, ctx.goarch, ctx.cgoEnabled};
  // Only the three fields the decoder reads: the go command then skips the
  // rest of its per-package work (staleness, build info). One thread per
  // child: the listings run side by side, and a single-threaded go command
  // spends far less CPU on its runtime for the same output.
  req.args = {"-e", "-deps", "-json=ImportPath,Dir,ImportMap", "std"};
  req.extraEnv = {"GOMAXPROCS=1"};
  req.joinStderr = true;
  req.maxOutput = maxListingOutput;
  go::build::GoListOutput out = go::build::RunGoList(req);
  if (!out.run.ok())
    return base::Status::Error("loading imports: " + out.run.message() + "\n" + out.output);
  if (out.tooLarge) {
    return base::Status::Error("go list: invalid output: more than " +
                               std::to_string(maxListingOutput) + " bytes");
  }
  base::Result<std::vector<listRecord>> records = decodeListing(out.output);
  if (!records.ok())
    return base::Status::Error("go list: invalid output: " + records.status().message());
  return makeListImports(std::move(records).value());
}

base::Result<std::shared_ptr<const listImports>> loadImports(const BuildContext* ctx, size_t turn) {
  if (ctx == nullptr) return std::shared_ptr<const listImports>();
  std::string name = contextName(*ctx);
  listingState& st = state();
  {
    std::lock_guard<std::mutex> lock(st.mu);
    if (auto it = st.cache.find(name); it != st.cache.end()) return it->second;
  }
  semToken token(st.sem, turn);
  base::Result<listImports> list = runListing(*ctx);
  if (!list.ok()) return list.status();
  auto record = std::make_shared<const listImports>(std::move(list).value());
  std::lock_guard<std::mutex> lock(st.mu);
  // The first record stored for a name wins; later ones are dropped.
  return st.cache.emplace(name, std::move(record)).first->second;
}

}  // namespace api
