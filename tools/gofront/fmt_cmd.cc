// gofront fmt: prints Go files in canonical form, or lists those that differ
// (fmt_cmd.h).
#include "tools/gofront/fmt_cmd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/base/file.h"
#include "platform/base/flag.h"
#include "platform/base/output.h"
#include "platform/base/threads.h"
#include "platform/go/ast/arena.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"
#include "platform/go/token/position.h"

namespace {

// Source files larger than this are refused rather than held in memory.
constexpr size_t maxSourceSize = size_t(1) << 30;

// The canonical form of src, or the parse or print error; a syntax error
// leaves every error line in *errors, as gofmt lists them.
base::Result<std::string> formatSource(const std::string& name, std::string_view src,
                                       std::vector<std::string>* errors) {
  go::token::FileSet fset;
  go::ast::Arena arena;
  base::Result<go::ast::File*> f =
      go::parser::ParseFile(fset, arena, name, src, go::parser::ParseComments, errors);
  if (!f.ok()) return f.status();
  std::string out;
  out.reserve(src.size() + src.size() / 8);
  base::Status st = go::printer::FormatFile(out, fset, *f, arena);
  if (!st.ok()) return st;
  return out;
}

base::Result<std::string> readSource(const std::string& name) {
  if (name == "-") {
    std::string data;
    base::Status st = base::ReadAll(STDIN_FILENO, "<standard input>", maxSourceSize, data);
    if (!st.ok()) return st;
    return data;
  }
  // A missing file is reported as gofmt reports it, from its first look.
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return base::PathError("stat", name, errno);
  return base::ReadFile(name, maxSourceSize);
}

// Every error of a failed file, one a line: the syntax errors when there are
// some, else the one error.
std::string errorText(const base::Status& st, const std::vector<std::string>& syntaxErrors) {
  if (syntaxErrors.empty()) return st.message() + "\n";
  std::string out;
  for (const std::string& e : syntaxErrors) out += e + "\n";
  return out;
}

// One file's result for -l: whether it differs, or the error text.
struct listResult {
  bool differs = false;
  std::string error;
};

int listDiffering(const std::vector<std::string>& files, int64_t threads) {
  std::vector<listResult> results(files.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < files.size();) {
      base::Result<std::string> src = readSource(files[i]);
      if (!src.ok()) {
        results[i].error = src.status().message() + "\n";
        continue;
      }
      std::vector<std::string> errors;
      base::Result<std::string> out = formatSource(files[i], *src, &errors);
      if (!out.ok()) {
        results[i].error = errorText(out.status(), errors);
        continue;
      }
      results[i].differs = *out != *src;
    }
  };
  // No more threads than files; one that cannot start leaves its share to
  // the others, this one included.
  std::vector<std::thread> pool;
  const size_t wanted = std::min(files.size(), static_cast<size_t>(threads));
  for (size_t t = 1; t < wanted; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& t : pool) t.join();

  int status = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!results[i].error.empty()) {
      std::fputs(results[i].error.c_str(), stderr);
      status = 2;
    } else if (results[i].differs) {
      std::printf("%s\n", files[i].c_str());
    }
  }
  return status;
}

// Reports a failed write of standard output; exit status 1.
int writeFailed(const base::Status& err) {
  std::fprintf(stderr, "gofront fmt: %s\n", err.message().c_str());
  return 1;
}

}  // namespace

int gofrontFmt(const std::vector<std::string>& args) {
  base::FlagSet flags("gofront fmt");
  bool* list = flags.Bool("l", false, "list files whose formatting differs from gofmt's");
  int64_t* jobs = flags.Int("j", 0, "threads for -l (0: one per processor)");
  flags.SetUsage([&] {
    std::fprintf(stderr, "usage: gofront fmt [-l] [-j N] [FILE...]\n");
    flags.PrintDefaults();
  });
  base::Status st = flags.Parse(args);
  if (!st.ok()) return st.code() == base::ErrHelp ? 0 : 2;
  std::vector<std::string> files = flags.Args();
  if (files.empty()) files.push_back("-");

  if (*list) {
    int64_t threads = *jobs > 0 ? *jobs : int64_t(base::UsableProcessors());
    int status = listDiffering(files, threads < 1 ? 1 : threads);
    if (base::Status out = base::FlushStdio(); !out.ok()) return writeFailed(out);
    return status;
  }
  base::Output stdoutBuf(1, 64 << 10);
  int status = 0;
  for (const std::string& name : files) {
    base::Result<std::string> src = readSource(name);
    std::vector<std::string> errors;
    base::Result<std::string> out =
        src.ok() ? formatSource(name == "-" ? "<standard input>" : name, *src, &errors)
                 : src.status();
    if (!out.ok()) {
      std::fputs(errorText(out.status(), errors).c_str(), stderr);
      status = 2;
      continue;
    }
    if (base::Status w = stdoutBuf.Write(*out); !w.ok()) return writeFailed(w);
  }
  if (base::Status w = stdoutBuf.Flush(); !w.ok()) return writeFailed(w);
  return status;
}
