// FindAndHash over a 1 GiB file against sha256sum of the same file, in the
// same run; prints the throughput ratio. The file (random bytes with a few
// copies of a build ID) is made once in STAMPEX_BENCH_DIR (default /tmp) and
// kept for later runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cmd/internal/stampex/file.h"
#include "cmd/internal/stampex/rewrite.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t fileSize = int64_t(1) << 30;
const std::string id = "abcdefghijklmnopqrst/ABCDEFGHIJKLMNOPQRST";

fs::path benchFile() {
  const char* dir = std::getenv("STAMPEX_BENCH_DIR");
  fs::path p = fs::path(dir ? dir : "/tmp") / "stampex-bench-1g.bin";
  if (fs::exists(p) && int64_t(fs::file_size(p)) == fileSize) return p;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  std::vector<uint64_t> chunk(1 << 17);  // 1 MiB
  uint64_t x = 88172645463325252ull;
  for (int64_t done = 0; done < fileSize; done += int64_t(chunk.size() * 8)) {
    for (auto& w : chunk) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      w = x;
    }
    auto* bytes = reinterpret_cast<char*>(chunk.data());
    // One copy of the ID per 64 MiB, the first across a read boundary.
    if (done % (64 << 20) == 0) std::copy(id.begin(), id.end(), bytes + 31744 - 7);
    out.write(bytes, std::streamsize(chunk.size() * 8));
  }
  return p;
}

void BM_FindAndHash(benchmark::State& state) {
  const fs::path p = benchFile();
  size_t matches = 0;
  for (auto _ : state) {
    auto f = stampex::File::OpenReadOnly(p.string());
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
    matches = r->matches.size();
    benchmark::DoNotOptimize(r->hash);
  }
  state.counters["matches"] = double(matches);
  state.SetBytesProcessed(state.iterations() * fileSize);
}

void BM_Sha256sum(benchmark::State& state) {
  const fs::path p = benchFile();
  const std::string cmd = "sha256sum '" + p.string() + "' >/dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("sha256sum failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * fileSize);
}

BENCHMARK(BM_FindAndHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) rate[r.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rate;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  (void)benchFile();  // make the file, and warm the page cache, before timing
  {
    std::string warm = "cat '" + benchFile().string() + "' >/dev/null";
    (void)std::system(warm.c_str());
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.rate["BM_FindAndHash/iterations:5/real_time"];
  double peer = reporter.rate["BM_Sha256sum/iterations:5/real_time"];
  if (ours > 0 && peer > 0) {
    std::printf("FindAndHash %.0f MB/s, sha256sum %.0f MB/s: %.2fx sha256sum's throughput\n",
                ours / 1e6, peer / 1e6, ours / peer);
  }
  return 0;
}
