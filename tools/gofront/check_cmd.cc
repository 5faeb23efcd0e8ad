// gofront check: type-checks packages of one build context (check_cmd.h).
#include "tools/gofront/check_cmd.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>

#include "platform/base/flag.h"
#include "platform/base/threads.h"
#include "platform/go/build/context.h"
#include "platform/go/build/contexts.h"
#include "platform/go/build/golist.h"
#include "platform/go/build/locator.h"
#include "platform/go/types/dump.h"
#include "platform/go/types/listed.h"

namespace {

constexpr const char* usageLine =
    "usage: gofront check [-ctx GOOS-GOARCH[-cgo]] [-dump] [-times] [-std] [PKG|DIR ...]\n";

bool isDirArg(std::string_view a) {
  return (!a.empty() && a[0] == '/') || go::build::IsLocalImport(a);
}

std::string absolute(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  if (ec) return dir;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The check keeps every syntax tree and type until it ends, about 100 MiB for
// std, allocated in blocks of up to 1 MiB. Faulting that in 4 KiB at a time
// costs about a third of the run; so the blocks are served from one heap
// region that asks for transparent huge pages (where the system grants them
// on request; elsewhere this changes nothing but the heap's growth steps).
void reserveHeap() {
#if defined(__linux__) && defined(__GLIBC__)
  constexpr size_t mib = size_t(1) << 20;
  constexpr size_t huge = 2 * mib;
  mallopt(M_MMAP_THRESHOLD, 32 * mib);  // the largest allowed: arena blocks stay on the heap
  mallopt(M_TRIM_THRESHOLD, 512 * mib);
  mallopt(M_TOP_PAD, 160 * mib);
  auto before = reinterpret_cast<uintptr_t>(sbrk(0));
  void* volatile probe =
      std::malloc(mib);  // grows the heap by the pad (volatile: kept by the compiler)
  std::free(probe);
  auto after = reinterpret_cast<uintptr_t>(sbrk(0));
  uintptr_t start = (before + huge - 1) & ~(huge - 1), end = after & ~(huge - 1);
  if (before != uintptr_t(-1) && end > start)
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace

int gofrontCheck(const std::vector<std::string>& args) {
  base::FlagSet flags("gofront check");
  flags.SetUsage([&] {
    std::fputs(usageLine, stderr);
    flags.PrintDefaults();
  });
  go::build::Context def = go::build::DefaultContext();
  std::string defName = go::build::TargetName({def.goos, def.goarch, def.cgoEnabled});
  std::string* ctxName = flags.String("ctx", defName, "build context GOOS-GOARCH[-cgo]");
  bool* dump = flags.Bool("dump", false, "print the objects and method sets of the named packages");
  bool* times = flags.Bool("times", false, "print the time of each phase to stderr");
  bool* all =
      flags.Bool("std", false, "check every package of the standard library (the pattern std)");
  if (!flags.Parse(args).ok()) return 2;
  reserveHeap();
  base::Result<go::build::Target> target = go::build::ParseTarget(*ctxName);
  if (!target.ok()) {
    std::fprintf(stderr, "gofront check: bad -ctx %s\n%s", ctxName->c_str(), usageLine);
    return 2;
  }
  const go::types::ListContext ctx = *target;
  std::vector<std::string> targets = flags.Args();
  if (*all) targets.push_back("std");
  if (targets.empty()) targets.push_back(".");

  // Directories are listed themselves: go list knows those in GOROOT and in
  // modules. For the others, their imports are listed instead.
  go::build::Context bctx;
  go::build::ApplyTarget(ctx, bctx);
  std::vector<std::string> patterns, namedOnly;
  std::vector<std::string> dirs;  // absolute, in argument order
  std::set<std::string> named, importedOnly;
  for (const std::string& t : targets) {
    if (!isDirArg(t)) {
      patterns.push_back(t);
      namedOnly.push_back(t);
      named.insert(t);
      continue;
    }
    std::string dir = absolute(t);
    dirs.push_back(dir);
    patterns.push_back(dir);
  }

  go::types::ListedChecker checker(ctx, go::types::FileChoice::Locator);
  // go list takes a good part of the run, and where std's files are is known
  // without it: they are selected and read on this thread while the listing
  // runs on another (each Check then takes its package from there). Not on
  // a single processor, where the two would only take turns. They are not
  // parsed ahead: a tree checked right after its parse is still in the
  // processor's caches, and checking all of std from memory costs more
  // than the parse would gain.
  base::Result<std::vector<go::types::ListedPackage>> listed =
      std::vector<go::types::ListedPackage>{};
  double listSecs = 0;
  auto list = [&] {
    auto t = std::chrono::steady_clock::now();
    listed = go::types::GoList(ctx, patterns);
    listSecs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  };
  std::thread lister;
  if (named.count("std") != 0 && base::UsableProcessors() > 1) {
    try {
      lister = std::thread(list);
    } catch (const std::system_error&) {
      // no thread: the listing comes first, and the files after it
    }
  }
  if (lister.joinable()) {
    checker.Prepare(go::types::StdSourceDirs(go::build::InstallRoot()));
    lister.join();
  } else {
    list();
  }
  auto t0 = std::chrono::steady_clock::now();
  if (!listed.ok() && !dirs.empty()) {  // directories outside any module end go list
    listed = namedOnly.empty() ? std::vector<go::types::ListedPackage>{}
                               : go::types::GoList(ctx, namedOnly);
  }
  if (!listed.ok()) {
    std::fprintf(stderr, "gofront check: %s\n", listed.status().message().c_str());
    return 2;
  }
  std::set<std::string> listedDirs, listedPaths;
  for (const go::types::ListedPackage& l : *listed) {
    listedDirs.insert(l.dir);
    listedPaths.insert(l.importPath);
  }
  std::vector<std::string> extra;
  for (const std::string& dir : dirs) {
    if (listedDirs.count(dir) != 0) continue;
    go::build::Package bp;
    (void)go::build::ImportDir(bctx, dir, 0, &bp);  // errors come with the check below
    for (const std::string& imp : bp.imports) {
      if (imp == "C" || go::build::IsLocalImport(imp) || listedPaths.count(imp) != 0) continue;
      extra.push_back(imp);
      importedOnly.insert(imp);
    }
  }
  std::vector<go::types::ListedPackage> deps;
  if (!extra.empty()) {
    auto more = go::types::GoList(ctx, extra);
    if (!more.ok()) {
      std::fprintf(stderr, "gofront check: %s\n", more.status().message().c_str());
      return 2;
    }
    deps = std::move(*more);
  }
  // Every std package can be imported, also one that the listing misses
  // because the locator's file choice differs from the go command's.
  std::vector<go::types::ListedPackage> stdPkgs;
  if (!(named.size() == 1 && named.count("std") != 0 && dirs.empty())) {
    auto stdList = go::types::GoList(ctx, {"std"});
    if (stdList.ok()) stdPkgs = std::move(*stdList);
  }
  listSecs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  std::set<std::string> wantDirs(dirs.begin(), dirs.end());
  for (const std::string& n : named) importedOnly.erase(n);
  std::set<std::string> seenDirs;
  checker.Register(stdPkgs);
  checker.Register(deps);
  checker.Register(*listed);
  int packages = 0, errors = 0;
  std::vector<std::pair<std::string, go::types::Package*>> dumps;
  std::string out;
  auto checkOne = [&](const go::types::ListedPackage& l, bool target) {
    go::types::CheckResult r;
    if (go::types::Package* done = checker.Lookup(l.importPath)) {
      r.pkg = done;  // checked already, for an import
    } else {
      r = checker.Check(l);
    }
    if (r.skipped) return;
    ++packages;
    if (r.pkg == nullptr) {
      ++errors;
      std::string where = r.error.rfind("locator: ", 0) == 0 ? l.dir + ": " : "";
      out += where + r.error + "\n";
    } else if (target && *dump) {
      dumps.emplace_back(l.importPath, r.pkg);
    }
  };
  std::vector<const go::types::ListedPackage*> order;
  for (const go::types::ListedPackage& l : deps) order.push_back(&l);
  for (const go::types::ListedPackage& l : *listed) order.push_back(&l);
  for (const go::types::ListedPackage* lp : order) {
    const go::types::ListedPackage& l = *lp;
    if (l.dir.empty()) {  // nothing to check: a path go list cannot find
      ++packages;
      ++errors;
      out += l.importPath + ": " + (l.error.empty() ? "no directory" : l.error) + "\n";
      continue;
    }
    bool isDir = wantDirs.count(l.dir) != 0;
    if (isDir) seenDirs.insert(l.dir);
    checkOne(l, isDir || (!l.depOnly && importedOnly.count(l.importPath) == 0));
  }
  for (const std::string& dir : dirs) {
    if (seenDirs.count(dir) != 0) continue;
    seenDirs.insert(dir);
    go::types::ListedPackage l;
    l.dir = dir;
    go::build::Package bp;
    (void)go::build::ImportDir(bctx, dir, 0, &bp);
    l.importPath = bp.importPath.empty() || bp.importPath == "." ? dir : bp.importPath;
    checkOne(l, true);
  }

  for (const auto& [path, pkg] : dumps) {
    if (dumps.size() > 1) out += "# " + path + "\n";
    out += go::types::DumpPackage(pkg);
  }
  out += std::to_string(packages) + " packages, " + std::to_string(errors) + " errors\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  if (*times) {
    const go::types::PhaseTimes& pt = checker.Times();
    std::fprintf(stderr, "go list %.3fs, select %.3fs, parse %.3fs, check %.3fs\n", listSecs,
                 pt.select, pt.parse, pt.check);
  }
  // The checked packages are not torn down one by one: the process ends here
  // and the system reclaims their memory at once.
  std::fflush(stderr);
  std::_Exit(errors == 0 ? 0 : 1);
}
