// FindAndHash over a 1 GiB file against sha256sum of the same file, in the
// same run; prints the throughput ratio. The file (random bytes with a few
// copies of a build ID) is made once in STAMPEX_BENCH_DIR (default /tmp) and
// kept for later runs.
//
// Also, on a 100 MB darwin/arm64-like file (random text after the raw marker,
// a linker-style ad-hoc signature at the end): FindAndHash as it is called
// for any file (no zeroed range), as -w calls it for a signed Mach-O file
// (the signature located, then hashed as zeros), and the page-hash renewal
// that follows it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cmd/internal/stampex/codesign.h"
#include "cmd/internal/stampex/file.h"
#include "cmd/internal/stampex/rewrite.h"
#include "cmd/internal/stampex/signed_macho.h"
#include "cmd/internal/stampex/testing.h"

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

constexpr int64_t machoTextSize = 100'000'000;

fs::path machoFile() {
  const char* dir = std::getenv("STAMPEX_BENCH_DIR");
  fs::path p = fs::path(dir ? dir : "/tmp") / "stampex-bench-macho-100m.bin";
  if (fs::exists(p) && int64_t(fs::file_size(p)) > machoTextSize) return p;
  stampex::testing::SignedMachoSpec spec;
  spec.text = stampex::testing::RawMarker("\"" + id + "\"");
  spec.text.reserve(size_t(machoTextSize));
  uint64_t x = 2463534242ull;
  while (int64_t(spec.text.size()) < machoTextSize) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    spec.text.append(reinterpret_cast<const char*>(&x), 8);
  }
  stampex::testing::WriteBytes(p, stampex::testing::SignedMacho(spec));
  return p;
}

// Opens the 100 MB file and runs body on it; the bytes processed are the
// file's size.
template <typename Body>
void onMacho(benchmark::State& state, Body body) {
  const fs::path p = machoFile();
  for (auto _ : state) {
    auto f = stampex::File::OpenReadOnly(p.string());
    if (!f.ok()) {
      state.SkipWithError(f.status().message().c_str());
      return;
    }
    std::string err = body(*f);
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(fs::file_size(p)));
}

void BM_MachoFindAndHashPlain(benchmark::State& state) {
  onMacho(state, [](stampex::File& f) -> std::string {
    auto r = stampex::FindAndHash([&f](std::span<uint8_t> b) { return f.Read(b); }, id, 0);
    if (!r.ok()) return r.status().message();
    benchmark::DoNotOptimize(r->hash);
    return "";
  });
}

void BM_MachoFindAndHashSigned(benchmark::State& state) {
  onMacho(state, [](stampex::File& f) -> std::string {
    auto sig = stampex::FindCodeSignature("bench", f);
    if (!sig.ok() || !*sig) return "no code signature";
    auto r = stampex::FindAndHash([&f](std::span<uint8_t> b) { return f.Read(b); }, id, 0,
                                  stampex::ZeroRange{(*sig)->off, (*sig)->size});
    if (!r.ok()) return r.status().message();
    benchmark::DoNotOptimize(r->hash);
    return "";
  });
}

void BM_MachoRenewSlots(benchmark::State& state) {
  onMacho(state, [](stampex::File& f) -> std::string {
    auto sig = stampex::FindCodeSignature("bench", f);
    if (!sig.ok() || !*sig) return "no code signature";
    auto slots = stampex::RenewedSlots(f, **sig, {1024}, id);
    if (!slots.ok()) return slots.status().message();
    benchmark::DoNotOptimize(slots->front().bytes.data());
    return "";
  });
}

BENCHMARK(BM_MachoFindAndHashPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MachoFindAndHashSigned)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MachoRenewSlots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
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
  // Make the files, and warm the page cache, before timing.
  for (const fs::path& p : {benchFile(), machoFile()}) {
    std::string warm = "cat '" + p.string() + "' >/dev/null";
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
  double plain = reporter.rate["BM_MachoFindAndHashPlain/iterations:10/real_time"];
  double sig = reporter.rate["BM_MachoFindAndHashSigned/iterations:10/real_time"];
  if (plain > 0 && sig > 0) {
    std::printf(
        "100 MB Mach-O: FindAndHash %.0f MB/s plain, %.0f MB/s with the signature "
        "zeroed: %.3fx\n",
        plain / 1e6, sig / 1e6, sig / plain);
  }
  return 0;
}
