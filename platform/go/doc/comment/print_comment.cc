// Comment: the canonical form of a doc comment, as "//" lines. The body is
// laid out first (paragraph lines as written, headings with "# ", code lines
// after a tab, list markers re-indented, link definitions last: the used
// ones, then the unused ones), then each line gets its marker.
#include <string>
#include <string_view>
#include <vector>

#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment {
namespace {

// Appends s, starting each line after the first with indent.
void indented(std::string& out, std::string_view indent, std::string_view s) {
  size_t nl;
  while ((nl = s.find('\n')) != std::string_view::npos) {
    out += s.substr(0, nl);
    out += '\n';
    out += indent;
    s.remove_prefix(nl + 1);
  }
  out += s;
}

void text(std::string& out, std::string_view indent, const std::vector<Text>& runs) {
  for (const Text& t : runs) {
    switch (t.kind) {
      case TextKind::Plain:
      case TextKind::Italic:
        indented(out, indent, t.text);
        break;
      case TextKind::Link:
        if (t.autoLink) {
          text(out, indent, t.content);
          break;
        }
        [[fallthrough]];
      case TextKind::DocLink:
        out += '[';
        text(out, indent, t.content);
        out += ']';
        break;
    }
  }
}

void block(std::string& out, const Block& b) {
  switch (b.kind) {
    case BlockKind::Paragraph:
      text(out, "", b.text);
      out += '\n';
      break;
    case BlockKind::Heading:
      out += "# ";
      text(out, "", b.text);
      out += '\n';
      break;
    case BlockKind::Code: {
      for (std::string_view line : internal::SplitLines(b.code)) {
        if (!line.empty()) {
          out += '\t';
          out += line;
        }
        out += '\n';
      }
      break;
    }
    case BlockKind::List: {
      static constexpr std::string_view fourSpace = "    ";
      bool loose = b.BlankBetween();
      for (size_t i = 0; i < b.items.size(); i++) {
        const ListItem& item = b.items[i];
        if (i > 0 && loose) out += '\n';
        out += internal::ListMarker(item);
        for (size_t k = 0; k < item.content.size(); k++) {
          if (k > 0) {
            out += '\n';
            out += fourSpace;
          }
          text(out, fourSpace, item.content[k].text);
          out += '\n';
        }
      }
      break;
    }
  }
}

}  // namespace

std::string Printer::Comment(const Doc& doc) const {
  std::string body;
  for (size_t i = 0; i < doc.content.size(); i++) {
    if (i > 0 && doc.content[i].BlankBefore()) body += '\n';
    block(body, doc.content[i]);
  }
  // Used definitions first, then the unused, as two blocks, so that the
  // unused ones are easy to spot and delete.
  for (bool used : {true, false}) {
    bool first = true;
    for (const LinkDef& def : doc.links) {
      if (def.used != used) continue;
      if (first) body += '\n';
      first = false;
      body += "[" + def.text + "]: " + def.url + "\n";
    }
  }
  std::string out;
  out.reserve(body.size() + body.size() / 8 + 4);
  for (std::string_view line : internal::SplitLines(body)) {
    if (line.empty()) {
      out += "//";
    } else if (line[0] == '\t') {
      out += "//";
      out += line;
    } else {
      out += "// ";
      out += line;
    }
    out += '\n';
  }
  return out;
}

}  // namespace go::doc::comment
