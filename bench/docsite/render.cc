// In-process render times of docsite's pages on the standard library: the
// net/http package page (rendered afresh each time: the export form skips
// the cache), the index of every root (cold: a new site each time; warm: the
// directory summaries cached, as a running server has them), and a source
// page. Compare with `doc -all net/http` (bench/docsite/run times it).
#include <benchmark/benchmark.h>

#include "cmd/docsite/roots.h"
#include "cmd/docsite/site.h"
#include "platform/go/build/context.h"

namespace {

std::unique_ptr<docsite::Site> stdSite() {
  go::build::Context ctx = go::build::DefaultContext();
  docsite::SiteOptions o;
  o.ctx = ctx;
  o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::make_unique<docsite::Site>(docsite::RootsFromDirs(ctx, {ctx.goroot + "/src"}), o);
}

void BM_NetHTTPPackagePage(benchmark::State& state) {
  auto site = stdSite();
  auto form = docsite::StaticForm(3, nullptr);
  for (auto _ : state) {
    docsite::Response r = site->PackageResponse("net/http", form, "");
    if (r.status != 200) state.SkipWithError("net/http failed");
    benchmark::DoNotOptimize(r.body.data());
  }
}
BENCHMARK(BM_NetHTTPPackagePage)->Unit(benchmark::kMillisecond);

void BM_NetHTTPPackagePageCached(benchmark::State& state) {
  auto site = stdSite();
  for (auto _ : state) {
    docsite::Response r = site->Get("/pkg/net/http/", "", "");
    benchmark::DoNotOptimize(r.body.data());
  }
}
BENCHMARK(BM_NetHTTPPackagePageCached)->Unit(benchmark::kMillisecond);

void BM_IndexPageCold(benchmark::State& state) {
  for (auto _ : state) {
    auto site = stdSite();
    docsite::Response r = site->Get("/", "", "");
    benchmark::DoNotOptimize(r.body.data());
  }
}
BENCHMARK(BM_IndexPageCold)->Unit(benchmark::kMillisecond);

void BM_IndexPageWarm(benchmark::State& state) {
  auto site = stdSite();
  (void)site->Get("/", "", "");
  for (auto _ : state) {
    docsite::Response r = site->Get("/", "", "");
    benchmark::DoNotOptimize(r.body.data());
  }
}
BENCHMARK(BM_IndexPageWarm)->Unit(benchmark::kMillisecond);

void BM_SourcePageServerGo(benchmark::State& state) {
  auto site = stdSite();
  for (auto _ : state) {
    docsite::Response r = site->Get("/src/net/http/server.go", "", "");
    benchmark::DoNotOptimize(r.body.data());
  }
}
BENCHMARK(BM_SourcePageServerGo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
