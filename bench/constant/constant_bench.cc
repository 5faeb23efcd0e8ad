// Exact constant values against Go's go/constant (bench/constant/peer), the
// same four workloads in one run; prints each time and the ratio
// ours/peer (below 1 means we are faster).
//
// The peer is built with `go build` by this target's build rule; when it is
// missing (no Go toolchain) only our times are printed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/go/constant/value.h"

namespace gc = go::constant;

namespace {

struct Lit {
  gc::LiteralKind kind;
  const char* text;
};
const Lit kLiterals[] = {
    {gc::LiteralKind::Int, "42"},
    {gc::LiteralKind::Int, "0x7fff_ffff"},
    {gc::LiteralKind::Int, "18446744073709551615"},
    {gc::LiteralKind::Float, "3.14159265358979323846264338327950288419716939937510582097494459"},
    {gc::LiteralKind::Float, "0x1p-1022"},
    {gc::LiteralKind::Float, "1e6"},
    {gc::LiteralKind::Float, "2.5e-3"},
    {gc::LiteralKind::Char, "'\\u00e9'"},
    {gc::LiteralKind::String, "\"Mon, 02 Jan 2006 15:04:05 MST\""},
    {gc::LiteralKind::Imag, "1.5i"},
};

gc::Value L(gc::LiteralKind k, const char* s) { return *gc::MakeFromLiteral(s, k); }

void Literals(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& l : kLiterals) {
      gc::Value v = L(l.kind, l.text);
      benchmark::DoNotOptimize(v.String());
      benchmark::DoNotOptimize(v.ExactString());
    }
  }
}
BENCHMARK(Literals);

void SmallIntArith(benchmark::State& state) {
  for (auto _ : state) {
    gc::Value sum = gc::MakeInt64(0);
    for (int64_t i = 1; i <= 1000; i++) {
      gc::Value x = gc::MakeInt64(i);
      sum = gc::BinaryOp(sum, gc::Op::Add, gc::BinaryOp(x, gc::Op::Mul, x));
      if (!gc::Compare(sum, gc::Op::Gtr, gc::MakeInt64(0))) state.SkipWithError("sum");
    }
    benchmark::DoNotOptimize(sum.String());
  }
}
BENCHMARK(SmallIntArith);

void MathConstants(benchmark::State& state) {
  using gc::Op;
  for (auto _ : state) {
    gc::Value one = gc::MakeInt64(1);
    gc::Value ln2 = L(gc::LiteralKind::Float,
                      "0.693147180559945309417232121458176568075500134360255254120680009");
    gc::Value log2e = gc::BinaryOp(one, Op::Quo, ln2);
    gc::Value p1023 = L(gc::LiteralKind::Float, "0x1p1023");
    gc::Value p52 = L(gc::LiteralKind::Float, "0x1p-52");
    gc::Value max =
        gc::BinaryOp(p1023, Op::Mul, gc::BinaryOp(one, Op::Add, gc::BinaryOp(one, Op::Sub, p52)));
    gc::Value small = gc::BinaryOp(L(gc::LiteralKind::Float, "0x1p-1022"), Op::Mul, p52);
    for (const gc::Value& v : {log2e, max, small}) {
      benchmark::DoNotOptimize(v.String());
      benchmark::DoNotOptimize(v.ExactString());
    }
  }
}
BENCHMARK(MathConstants);

void HugeFloat(benchmark::State& state) {
  for (auto _ : state) {
    gc::Value a = L(gc::LiteralKind::Float, "1e5000");
    gc::Value b = L(gc::LiteralKind::Float, "1e-4999");
    gc::Value p = gc::BinaryOp(a, gc::Op::Mul, b);
    benchmark::DoNotOptimize(gc::ToInt(p).String());
    benchmark::DoNotOptimize(a.String());
    benchmark::DoNotOptimize(a.ExactString());
  }
}
BENCHMARK(HugeFloat);

// Keeps the per-iteration time of each run for the ratio table.
class Recorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

std::map<std::string, double> RunPeer(const char* path) {
  std::map<std::string, double> out;
  FILE* p = popen(path, "r");
  if (!p) return out;
  char name[64];
  double v;
  while (std::fscanf(p, "%63s %lf", name, &v) == 2) out[name] = v;
  pclose(p);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  auto peer = RunPeer(CONSTANT_PEER);
  std::printf("\n%-16s %12s %12s %8s\n", "workload", "ours ns", "go ns", "ratio");
  for (const auto& [name, ours] : rec.ns) {
    auto it = peer.find(name);
    if (it == peer.end()) {
      std::printf("%-16s %12.1f %12s %8s\n", name.c_str(), ours, "-", "-");
    } else {
      std::printf("%-16s %12.1f %12.1f %8.2f\n", name.c_str(), ours, it->second, ours / it->second);
    }
  }
  return 0;
}
