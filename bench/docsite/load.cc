// Start-up and load measurements of a running docsite, over loopback only.
//
//   bench_docsite_load start DOCSITE RUNS
//     starts docsite (-http 127.0.0.1:0) RUNS times and reports the time from
//     the spawn to the first complete page (/pkg/fmt/, then the index).
//   bench_docsite_load load DOCSITE SECONDS CLIENTS [PATH...]
//     starts docsite, lets CLIENTS keep-alive clients fetch a mix of pages
//     (or the PATHs given)
//     for SECONDS, and reports throughput, p50/p99 latency, errors and the
//     server's peak resident memory (VmHWM).
// Every loop is bounded in time and count; the server is stopped at the end.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = 0;
  int port = 0;
};

// Spawns docsite and reads its "serving URL" line (bounded: 10 s).
bool startDocsite(const std::string& bin, Child& child) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::string http = "127.0.0.1:0";
  char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("-http"), http.data(), nullptr};
  int rc = posix_spawn(&child.pid, bin.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  std::string line;
  char c;
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline && read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(fds[0]);
  size_t colon = line.rfind(':');
  if (colon == std::string::npos) return false;
  child.port = std::atoi(line.c_str() + colon + 1);
  return child.port > 0;
}

void stop(Child& child) {
  if (child.pid > 0) {
    kill(child.pid, SIGTERM);
    waitpid(child.pid, nullptr, 0);
  }
  child.pid = 0;
}

long peakKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") {
      long v = 0;
      in >> v;
      return v;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return -1;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int startBench(const std::string& bin, int runs) {
  std::vector<double> first, index;
  for (int i = 0; i < runs; i++) {
    Child child;
    auto t0 = Clock::now();
    if (!startDocsite(bin, child)) {
      std::fprintf(stderr, "docsite did not start\n");
      return 1;
    }
    httplib::Client cli("127.0.0.1", child.port);
    auto r = cli.Get("/pkg/fmt/");
    auto t1 = Clock::now();
    auto r2 = cli.Get("/");
    auto t2 = Clock::now();
    stop(child);
    if (!r || r->status != 200 || !r2 || r2->status != 200) {
      std::fprintf(stderr, "first page failed\n");
      return 1;
    }
    first.push_back(ms(t1 - t0));
    index.push_back(ms(t2 - t0));
  }
  std::sort(first.begin(), first.end());
  std::sort(index.begin(), index.end());
  std::printf(
      "start to first page (/pkg/fmt/): median %.1f ms, min %.1f ms (%d runs; target < 50 ms)\n",
      first[first.size() / 2], first[0], runs);
  std::printf("start to first page, then the index: median %.1f ms, min %.1f ms\n",
              index[index.size() / 2], index[0]);
  return 0;
}

int loadBench(const std::string& bin, int seconds, int clients, std::vector<std::string> only) {
  Child child;
  if (!startDocsite(bin, child)) {
    std::fprintf(stderr, "docsite did not start\n");
    return 1;
  }
  std::vector<std::string> paths = {"/",
                                    "/pkg/net/http/",
                                    "/pkg/fmt/",
                                    "/src/net/http/server.go",
                                    "/search?q=Reader",
                                    "/pkg/strings/",
                                    "/pkg/os/",
                                    "/_/style.css",
                                    "/pkg/encoding/json/",
                                    "/src/fmt/print.go",
                                    "/search?q=Client",
                                    "/pkg/sort/"};
  if (!only.empty()) paths = only;
  std::atomic<long> errors{0};
  std::mutex mu;
  std::vector<double> latencies;
  auto end = Clock::now() + std::chrono::seconds(seconds);
  auto worker = [&](int id) {
    httplib::Client cli("127.0.0.1", child.port);
    cli.set_keep_alive(true);
    cli.set_read_timeout(30);
    std::vector<double> mine;
    // Bounded: by time, and by a count no loopback run reaches.
    for (size_t i = id; Clock::now() < end && mine.size() < 5000000; i++) {
      const std::string& p = paths[i % paths.size()];
      auto t0 = Clock::now();
      auto r = cli.Get(p.c_str());
      auto t1 = Clock::now();
      if (!r || r->status != 200) errors++;
      mine.push_back(ms(t1 - t0));
    }
    std::lock_guard<std::mutex> lock(mu);
    latencies.insert(latencies.end(), mine.begin(), mine.end());
  };
  auto t0 = Clock::now();
  std::vector<std::thread> pool;
  for (int i = 0; i < clients; i++) pool.emplace_back(worker, i);
  for (auto& t : pool) t.join();
  double elapsed = ms(Clock::now() - t0) / 1000;
  long peak = peakKiB(child.pid);
  stop(child);
  std::sort(latencies.begin(), latencies.end());
  size_t n = latencies.size();
  if (n == 0) return 1;
  std::printf(
      "load: %d clients, %.1f s: %zu requests, %.0f req/s, p50 %.2f ms, p99 %.2f ms, "
      "max %.1f ms, errors %ld, peak RSS %.1f MiB\n",
      clients, elapsed, n, n / elapsed, latencies[n / 2], latencies[n * 99 / 100], latencies[n - 1],
      errors.load(), peak / 1024.0);
  return errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "start" && argc == 4) return startBench(argv[2], std::atoi(argv[3]));
  if (mode == "load" && argc >= 5)
    return loadBench(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                     std::vector<std::string>(argv + 5, argv + argc));
  std::fprintf(stderr,
               "usage: bench_docsite_load start DOCSITE RUNS\n"
               "       bench_docsite_load load DOCSITE SECONDS CLIENTS [PATH...]\n");
  return 2;
}
