#include "platform/go/printer/printer.h"

#include <algorithm>

#include "platform/go/printer/build_lines.h"
#include "platform/go/printer/imports.h"
#include "platform/go/printer/printer_impl.h"
#include "platform/go/printer/tabwriter.h"

namespace go::printer {

namespace {

base::Status run(std::string& out, const token::FileSet& fset, const ast::Node* node,
                 std::span<ast::CommentGroup* const> comments, bool haveComments) {
  if (node == nullptr) return base::Status::Error("go/printer: unsupported node type <nil>");
  internal::Shared shared;
  internal::Printer p(fset, shared, false);
  p.PrintNode(node, comments, haveComments);
  p.Finish();
  std::string& text = p.output();
  FixBuildLines(text, p.goBuild(), p.plusBuild());
  tabwriter::Writer tw(out, 0, 8, 1, ' ',
                       tabwriter::DiscardEmptyColumns | tabwriter::TabIndent | tabwriter::TrimTrailing);
  out.reserve(out.size() + text.size() + text.size() / 8);
  tw.Write(text);
  tw.Flush();
  tw.Trim();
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
