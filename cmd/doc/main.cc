// doc prints the documentation of a Go package, symbol, method or field.
// Usage: see usageText() in args.cc; exit status 0 on success, 1 on failure, 2 for
// a usage error.
#include <malloc.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/doc/args.h"
#include "cmd/doc/run.h"
#include "platform/base/file.h"
#include "platform/base/flag.h"
#include "platform/base/log.h"
#include "platform/base/output.h"
#include "platform/base/path.h"
#include "platform/go/build/code_roots.h"
#include "platform/go/build/context.h"

namespace {

// The stack of the thread a guessed run takes (reserved, touched only as
// deep as the run goes): eight times a main thread's under the usual limit.
constexpr size_t kGuessedRunStack = size_t{64} << 20;

// The exit status for st, after writing what it says to standard error.
int report(const base::Status& st) {
  if (st.ok()) return 0;
  if (st.code() == doc::kUsage) {
    if (!st.message().empty()) base::StdLog().Print(st.message());
    std::fputs(doc::usageText().c_str(), stderr);
    return 2;
  }
  base::StdLog().Print(st.message());
  return 1;
}

// What FindCodeRoots gives when `go env GOMOD` prints nothing: the roots of
// workspace mode.
go::build::CodeRoots workspaceRoots(const go::build::Context& ctx) {
  go::build::CodeRoots roots;
  roots.roots.push_back({"", base::path::Join(ctx.goroot, "src"), false});
  for (const std::string& entry : go::build::SplitGopath(ctx)) {
    roots.roots.push_back({"", base::path::Join(entry, "src"), false});
  }
  return roots;
}

bool sameRoots(const go::build::CodeRoots& a, const go::build::CodeRoots& b) {
  return a.usingModules == b.usingModules && a.roots == b.roots &&
         a.mainModule.has_value() == b.mainModule.has_value() && !a.mainModule &&
         a.vendor == b.vendor && a.vendorDir == b.vendorDir;
}

// Whether the flags in args parse, found without a word to standard error.
bool flagsParse(const std::vector<std::string>& args) {
  cookie_io_functions_t discard{};
  discard.write = [](void*, const char*, size_t n) -> ssize_t { return static_cast<ssize_t>(n); };
  std::FILE* sink = fopencookie(nullptr, "w", discard);
  if (sink == nullptr) return false;
  doc::Options opts;
  base::FlagSet flagSet("doc");
  flagSet.SetOutput(sink);
  flagSet.SetUsage([] {});
  doc::registerFlags(flagSet, opts);
  bool ok = flagSet.Parse(args).ok();
  std::fclose(sink);
  return ok;
}

// The run as the go command's answer decides it: the code roots first, then
// the arguments.
base::Status runAfterRoots(go::build::Context ctx, const std::vector<std::string>& args) {
  auto roots = go::build::FindCodeRoots(ctx);
  if (!roots.ok()) return roots.status();
  // Lives until the process ends, which does not wait for its destruction.
  auto* r = new doc::Run;
  r->Start(std::move(ctx), std::move(roots).value());
  return doc::do_(base::WriteStdout, *r, args);
}

// A run made on guessed code roots on a thread of its own while the main
// thread asks the go command, which confirms or refuses the guess. The guessed
// run's log lines are held until then, and its output waits for the answer.
struct GuessedRun {
  std::vector<std::string> args;
  go::build::Context ctx;
  go::build::CodeRoots guess;
  std::future<bool> answer;  // whether the go command gave the guessed roots
  base::Status status;       // the guessed run's outcome

  char* held = nullptr;
  size_t heldSize = 0;
  std::FILE* logs = nullptr;
  bool settled = false, asGuessed = false;

  // Waits for the answer, ends the holding of log lines and lets them out
  // when the guess holds. Called by the guessed run's thread, or by main
  // after that thread has ended.
  void settle() {
    if (settled) return;
    settled = true;
    asGuessed = answer.get();
    base::StdLog().SetOutput(stderr);
    std::fclose(logs);
    if (asGuessed && heldSize > 0) {
      std::fwrite(held, 1, heldSize, stderr);
      std::fflush(stderr);
    }
    std::free(held);
  }

  static void* main(void* self) {
    auto* g = static_cast<GuessedRun*>(self);
    doc::Writer writer = [g](std::string_view b) -> base::Status {
      g->settle();
      if (!g->asGuessed) return base::Status::Error("code roots not as guessed");
      return base::WriteStdout(b);
    };
    // Lives until the process ends, as the Run of runAfterRoots.
    auto* r = new doc::Run;
    r->Start(g->ctx, g->guess);
    g->status = doc::do_(writer, *r, g->args);
    return nullptr;
  }
};

// With GO111MODULE=off the go command is all but sure to answer that modules
// are off, and waiting for it (a few milliseconds) takes longer than the whole
// lookup: the lookup goes ahead on the workspace roots on another thread while
// the main thread asks the go command. Nothing reaches standard output or
// standard error before the answer is in; when it differs from the guess, or
// the go command fails, the guessed run's result is dropped, and what is
// reported is exactly what the plain order gives.
base::Status run(const std::vector<std::string>& args) {
  go::build::Context ctx = go::build::DefaultContext();
  const char* modules = std::getenv("GO111MODULE");
  if (modules == nullptr || std::string_view(modules) != "off" || !flagsParse(args))
    return runAfterRoots(std::move(ctx), args);

  // Left alive at exit, as the Runs are.
  auto* g = new GuessedRun{args, ctx, workspaceRoots(ctx), {}, {}};
  std::promise<bool> answer;
  g->answer = answer.get_future();
  g->logs = open_memstream(&g->held, &g->heldSize);
  if (g->logs == nullptr) return runAfterRoots(std::move(ctx), args);
  // One malloc arena for both threads: a thread's own arena grows by a
  // system call every few pages, and main allocates little meanwhile.
  mallopt(M_ARENA_MAX, 1);
  // The parser and the printer recurse as deep as the main thread may.
  pthread_attr_t attr;
  pthread_t thread;
  bool started = pthread_attr_init(&attr) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attr, kGuessedRunStack) == 0;
    base::StdLog().SetOutput(g->logs);
    started = started && pthread_create(&thread, &attr, &GuessedRun::main, g) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!started) {
    base::StdLog().SetOutput(stderr);
    std::fclose(g->logs);
    std::free(g->held);
    return runAfterRoots(std::move(ctx), args);
  }

  auto found = go::build::FindCodeRoots(ctx);
  answer.set_value(found.ok() && sameRoots(found.value(), g->guess));
  pthread_join(thread, nullptr);
  g->settle();
  if (g->asGuessed) return g->status;
  if (!found.ok()) return found.status();
  auto* r = new doc::Run;
  r->Start(std::move(ctx), std::move(found).value());
  return doc::do_(base::WriteStdout, *r, args);
}

}  // namespace

int main(int argc, char** argv) {
  base::ReserveStandardFds();
  base::StdLog().SetPrefix("doc: ");
  base::StdLog().SetFlags(0);
  int status = report(run(std::vector<std::string>(argv + 1, argv + argc)));
  // Nothing left needs releasing: leave without running static destructors.
  std::fflush(nullptr);
  std::_Exit(status);
}
