// Comment group text for documentation.
#include <string>
#include <vector>

#include "platform/base/strings.h"
#include "platform/go/ast/ast.h"

namespace go::ast {
namespace {

bool isLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

bool IsDirective(std::string_view text) {
  if (text.size() < 3 || text.substr(0, 2) != "//") return false;
  std::string_view c = text.substr(2);
  for (std::string_view p : {"line ", "extern ", "export "}) {
    if (c.substr(0, p.size()) == p) return true;
  }
  // name:rest with a lower-case alphanumeric name and rest starting likewise
  // (//go:noinline, //lint:ignore).
  size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!isLowerAlnum(c[i])) return false;
  return isLowerAlnum(c[colon + 1]);
}

std::string CommentText(const CommentGroup* g) {
  if (g == nullptr) return "";
  std::vector<std::string_view> lines;
  for (const Comment* c : g->list) {
    std::string_view t = c->text;
    if (t.size() >= 2 && t[1] == '/') {
      if (IsDirective(t)) continue;
      t.remove_prefix(2);
      if (!t.empty() && t[0] == ' ') t.remove_prefix(1);
    } else if (t.size() >= 4) {
      t = t.substr(2, t.size() - 4);
    } else {
      continue;
    }
    size_t start = 0;
    while (true) {
      size_t nl = t.find('\n', start);
      lines.push_back(base::strings::TrimRightAsciiSpace(
          t.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start)));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
  }
  std::string out;
  bool pendingBlank = false;
  for (std::string_view line : lines) {
    if (line.empty()) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += '\n';
    pendingBlank = false;
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace go::ast
