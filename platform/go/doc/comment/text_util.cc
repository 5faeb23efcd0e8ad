// Line splitting for the comment parser and printers.
#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment::internal {

std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  while (!s.empty()) {
    size_t nl = s.find('\n');
    lines.push_back(s.substr(0, nl));
    s = nl == std::string_view::npos ? std::string_view{} : s.substr(nl + 1);
  }
  return lines;
}

void AppendPlainText(std::string& out, const std::vector<Text>& runs) {
  for (const Text& t : runs) {
    if (t.kind == TextKind::Plain || t.kind == TextKind::Italic) {
      out += t.text;
    } else {
      AppendPlainText(out, t.content);
    }
  }
}

}  // namespace go::doc::comment::internal
