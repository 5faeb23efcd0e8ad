// docsite serves the documentation of the code roots `doc` uses as linked web
// pages, or with -out writes them as a static site.
// Exit status: 0 on success, 1 on failure (a failing package in an export),
// 2 for a usage error.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cmd/docsite/export.h"
#include "cmd/docsite/roots.h"
#include "cmd/docsite/server.h"
#include "cmd/docsite/site.h"
#include "platform/base/exec.h"
#include "platform/base/flag.h"
#include "platform/go/build/context.h"

extern char** environ;

namespace {

void usage(const base::FlagSet& flags) {
  std::fprintf(stderr,
               "usage: docsite [-http ADDR] [-open] [-goos GOOS -goarch GOARCH]\n"
               "       docsite -out DIR [-goos GOOS -goarch GOARCH] [pattern ...]\n");
  flags.PrintDefaults();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "docsite: %s\n", message.c_str());
  return 1;
}

// Starts the user's browser when xdg-open is there; returns the child's pid
// or 0.
pid_t openBrowser(const std::string& url) {
  auto path = base::exec::LookPath("xdg-open");
  if (!path.ok()) {
    std::fprintf(stderr, "docsite: -open: no xdg-open; open %s yourself\n", url.c_str());
    return 0;
  }
  std::string prog = path.value();
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  base::FlagSet flags("docsite");
  std::string* http =
      flags.String("http", "127.0.0.1:0", "listen on ADDR (host:port; port 0 picks a free one)");
  bool* open = flags.Bool("open", false, "start the browser on the site");
  std::string* out = flags.String("out", "", "write a static site into DIR instead of serving");
  std::string* goos = flags.String("goos", "", "default GOOS of the pages");
  std::string* goarch = flags.String("goarch", "", "default GOARCH of the pages");
  flags.SetUsage([&] { usage(flags); });
  base::Status parsed = flags.Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok()) return base::ParseExitStatus(parsed);
  if (out->empty() && flags.NArg() > 0) {
    std::fprintf(stderr, "docsite: package patterns go with -out\n");
    usage(flags);
    return 2;
  }

  go::build::Context ctx = go::build::DefaultContext();
  if (!goos->empty()) {
    if (!go::build::IsKnownOS(*goos)) return fail("unknown GOOS " + *goos);
    ctx.goos = *goos;
  }
  if (!goarch->empty()) {
    if (!go::build::IsKnownArch(*goarch)) return fail("unknown GOARCH " + *goarch);
    ctx.goarch = *goarch;
    ctx.toolTags = go::build::DefaultToolTags(ctx.goarch);
  }
  auto roots = docsite::FindRoots(ctx);
  if (!roots.ok()) return fail(roots.status().message());
  std::vector<std::string> patterns;
  char cwd[4096];
  std::string here = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
  for (const std::string& p : flags.Args()) {
    auto ip = docsite::ImportPattern(roots.value(), here, p);
    if (!ip.ok()) return fail(ip.status().message());
    patterns.push_back(ip.value());
  }

  int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  docsite::SiteOptions options;

  options.ctx = roots.value().ctx;
  options.threads = cores;
  docsite::Site site(std::move(roots).value(), options);

  if (!out->empty()) {
    docsite::ExportOptions eo;
    eo.outDir = *out;
    eo.patterns = patterns;
    eo.threads = cores;
    auto res = docsite::Export(site, eo);
    if (!res.ok()) return fail(res.status().message());
    for (const std::string& f : res.value().failed)
      std::fprintf(stderr, "docsite: %s\n", f.c_str());
    if (!res.value().failed.empty()) return 1;
    if (res.value().packages == 0) return fail("no package matches the patterns");
    std::fprintf(stderr, "docsite: wrote %zu packages (%zu files) into %s\n", res.value().packages,
                 res.value().files, out->c_str());
    return 0;
  }

  auto addr = docsite::ParseListenAddress(*http);
  if (!addr.ok()) return fail(addr.status().message());
  docsite::ServeOptions so = addr.value();
  // One thread per kept-alive connection: enough that 32 clients and more are
  // all served at once.
  so.threads = std::max(64, 4 * cores);

  // SIGINT and SIGTERM stop the server from a thread of ours.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  docsite::Server server(site);
  if (auto st = server.Bind(so); !st.ok()) return fail(st.message());
  std::printf("docsite: serving %s\n", server.URL().c_str());
  std::fflush(stdout);
  pid_t browser = *open ? openBrowser(server.URL()) : 0;
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.Stop();
  });
  base::Status st = server.Run();
  if (browser > 0) waitpid(browser, nullptr, WNOHANG);
  // The stopper waits for a signal that may never come when Run failed: the
  // process ends without joining it.
  std::fflush(nullptr);
  std::_Exit(st.ok() ? 0 : fail(st.message()));
}
