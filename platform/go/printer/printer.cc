// The printer's entry points: runs a print, retrying on a large stack when
// the tree is too deep for the caller's (printer.h).
#include "platform/go/printer/printer.h"

#include <pthread.h>

#include <algorithm>
#include <vector>

#include "platform/base/threads.h"
#include "platform/go/printer/build_lines.h"
#include "platform/go/printer/imports.h"
#include "platform/go/printer/printer_internal.h"
#include "platform/go/printer/tabwriter.h"

namespace go::printer {

namespace {

// The printer recurses with the tree. It stops short of the calling thread's
// stack end (keeping a quarter of the stack, at most this margin, for the
// frames below a check), and a print that stops there is done again on a
// thread whose stack holds any tree the parser accepts.
constexpr size_t kStackMargin = 256 << 10;
constexpr size_t kLargeStack = size_t(1) << 30;  // address space only: pages come as they are used

// How one print runs, beyond the tree itself.
struct printOptions {
  // The comment list that places comments (CommentedNode); without one only
  // the doc and line comments hanging off the tree print.
  std::span<ast::CommentGroup* const> comments;
  bool haveComments = false;
  // Number literals in gofmt's normal form (FormatFile), not as written.
  bool normalizeNumbers = false;
  // Line starts that replace linesFor's own (after imports were sorted).
  const token::File* linesFor = nullptr;
  std::span<const int> lines;
};

struct printJob {
  std::string& out;
  const token::FileSet& fset;
  const ast::Node* node;
  const printOptions& opts;
  base::Status status;
  bool outOfStack = false;
};

void printOnThisStack(printJob& job) {
  internal::Shared shared;
  if (job.opts.linesFor != nullptr) {
    shared.lines.Override(job.opts.linesFor, {job.opts.lines.begin(), job.opts.lines.end()});
  }
  shared.normalizeNumbers = job.opts.normalizeNumbers;
  internal::Printer p(job.fset, shared, false);
  if (ast::Is<ast::File>(job.node)) {
    if (const token::File* f = job.fset.FileOf(ast::NodePos(job.node)))
      p.ReserveOutput(static_cast<size_t>(f->Size()) + static_cast<size_t>(f->Size()) / 8 + 4096);
  }
  p.PrintNode(job.node, job.opts.comments, job.opts.haveComments);
  p.Finish();
  job.outOfStack = shared.outOfStack;
  if (job.outOfStack) return;
  std::string& text = p.output();
  FixBuildLines(text, p.goBuild(), p.plusBuild());
  tabwriter::Writer tw(
      job.out, 0, 8, 1, ' ',
      tabwriter::DiscardEmptyColumns | tabwriter::TabIndent | tabwriter::TrimTrailing);
  job.out.reserve(job.out.size() + text.size() + text.size() / 8);
  tw.WriteAndFlush(text);
  tw.Trim();
  job.status = p.status();
}

base::Status run(std::string& out, const token::FileSet& fset, const ast::Node* node,
                 const printOptions& opts) {
  if (node == nullptr) return base::Status::Error("go/printer: unsupported node type <nil>");
  printJob job{out, fset, node, opts, {}};
  printOnThisStack(job);
  if (!job.outOfStack) return job.status;

  if (!base::RunOnStack(kLargeStack, [&job] { printOnThisStack(job); }))
    return base::Status::Error("go/printer: nesting too deep for the stack");
  if (job.outOfStack) return base::Status::Error("go/printer: nesting too deep for the stack");
  return job.status;
}

}  // namespace

namespace internal {

const char* ThreadStackLimit() {
  thread_local const char* limit = [] {
    pthread_attr_t attr;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return static_cast<const char*>(nullptr);
    int rc = pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    if (rc != 0) return static_cast<const char*>(nullptr);
    return static_cast<const char*>(addr) + std::min(kStackMargin, size / 4);
  }();
  return limit;
}

}  // namespace internal

base::Status Fprint(std::string& out, const token::FileSet& fset, const ast::Node* node) {
  return run(out, fset, node, printOptions{});
}

base::Status Fprint(std::string& out, const token::FileSet& fset, const CommentedNode& node) {
  printOptions opts;
  opts.comments = node.comments;
  opts.haveComments = true;
  return run(out, fset, node.node, opts);
}

base::Status FormatFile(std::string& out, const token::FileSet& fset, ast::File* file,
                        ast::Arena& arena) {
  if (file == nullptr) return base::Status::Error("go/printer: unsupported node type <nil>");
  std::vector<int> lines;
  printOptions opts;
  opts.normalizeNumbers = true;
  if (SortImports(fset, file, arena, lines)) {
    opts.linesFor = fset.FileOf(file->packagePos);
    opts.lines = lines;
  }
  return run(out, fset, file, opts);
}

}  // namespace go::printer
