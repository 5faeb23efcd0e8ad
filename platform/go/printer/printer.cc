#include "platform/go/printer/printer.h"

#include <algorithm>

#include "platform/go/printer/build_lines.h"
#include "platform/go/printer/imports.h"
#include "platform/go/printer/printer_impl.h"
#include "platform/go/printer/tabwriter.h"

namespace go::printer {

namespace {

// Drops the Escape bytes and the blanks and tabs that end lines (and the
// text), except inside escaped text where every byte is kept.
void trimInto(std::string& out, std::string_view in) {
  size_t spaceStart = std::string::npos;  // start in out of pending blanks
  size_t i = 0, n = in.size();
  while (i < n) {
    char c = in[i];
    if (c == tabwriter::Escape) {
      // Escaped text goes out verbatim.
      size_t j = in.find(tabwriter::Escape, i + 1);
      if (j == std::string_view::npos) j = n;
      out.append(in.data() + i + 1, j - i - 1);
      spaceStart = std::string::npos;
      i = j + 1;
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (spaceStart == std::string::npos) spaceStart = out.size();
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '\n' || c == '\f') {
      if (spaceStart != std::string::npos) out.resize(spaceStart);
      spaceStart = std::string::npos;
      out.push_back('\n');
      ++i;
      continue;
    }
    // A run of ordinary text.
    size_t j = i + 1;
    while (j < n) {
      char d = in[j];
      if (d == ' ' || d == '\t' || d == '\n' || d == '\f' || d == tabwriter::Escape) break;
      ++j;
    }
    out.append(in.data() + i, j - i);
    spaceStart = std::string::npos;
    i = j;
  }
  if (spaceStart != std::string::npos) out.resize(spaceStart);
}

base::Status run(std::string& out, const token::FileSet& fset, const ast::Node* node,
                 std::span<ast::CommentGroup* const> comments, bool haveComments) {
  if (node == nullptr) return base::Status::Error("go/printer: unsupported node type <nil>");
  internal::Shared shared;
  internal::Printer p(fset, shared, false);
  p.PrintNode(node, comments, haveComments);
  p.Finish();
  std::string& text = p.output();
  FixBuildLines(text, p.goBuild(), p.plusBuild());
  std::string aligned;
  aligned.reserve(text.size() + text.size() / 4);
  tabwriter::Writer tw(aligned, 0, 8, 1, ' ',
                       tabwriter::DiscardEmptyColumns | tabwriter::TabIndent | tabwriter::KeepEscape);
  tw.Write(text);
  tw.Flush();
  out.reserve(out.size() + aligned.size());
  trimInto(out, aligned);
  return p.status();
}

}  // namespace

base::Status Fprint(std::string& out, const token::FileSet& fset, const ast::Node* node) {
  return run(out, fset, node, {}, false);
}

base::Status Fprint(std::string& out, const token::FileSet& fset, const CommentedNode& node) {
  return run(out, fset, node.node, node.comments, true);
}

base::Status FormatFile(std::string& out, const token::FileSet& fset, ast::File* file, ast::Arena& arena) {
  if (file == nullptr) return base::Status::Error("go/printer: unsupported node type <nil>");
  SortImports(fset, file, arena);
  return run(out, fset, file, {}, false);
}

}  // namespace go::printer
