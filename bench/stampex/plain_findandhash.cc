// FindAndHash over the 100 MB Mach-O bench file, called as a caller with no
// knowledge of code signatures calls it. Built by against_rev.sh against the
// stampex library of another revision, to compare with stampex_bench's
// figures in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cmd/internal/stampex/file.h"
#include "cmd/internal/stampex/rewrite.h"

namespace {

const std::string id = "abcdefghijklmnopqrst/ABCDEFGHIJKLMNOPQRST";

void BM_RevMachoFindAndHash(benchmark::State& state) {
  const char* dir = std::getenv("STAMPEX_BENCH_DIR");
  const std::string p = std::string(dir ? dir : "/tmp") + "/stampex-bench-macho-100m.bin";
  for (auto _ : state) {
    auto f = stampex::File::OpenReadOnly(p);
    if (!f.ok()) {
      state.SkipWithError(f.status().message().c_str());
      return;
    }
    stampex::File& file = *f;
    auto r = stampex::FindAndHash([&file](std::span<uint8_t> b) { return file.Read(b); }, id, 0);
    if (!r.ok()) {
      state.SkipWithError(r.status().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(r->hash);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(p)));
}

BENCHMARK(BM_RevMachoFindAndHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
