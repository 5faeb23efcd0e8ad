// Test and benchmark support: the peer program's layout of parsed comments
// (peer_format.h).
#include "platform/go/doc/comment/peer_format.h"

#include <vector>

#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment {
namespace {

void appendLinks(std::string& out, const Doc& d) {
  std::vector<const Block*> paras;
  for (const Block& b : d.content) {
    if (b.kind == BlockKind::Paragraph) paras.push_back(&b);
    if (b.kind != BlockKind::List) continue;
    for (const ListItem& item : b.items) {
      for (const Block& c : item.content) paras.push_back(&c);
    }
  }
  for (const Block* p : paras) {
    for (const Text& t : p->text) {
      if (t.kind == TextKind::Link) {
        out += std::string("link auto=") + (t.autoLink ? "true " : "false ") + t.url + "\n";
      } else if (t.kind == TextKind::DocLink) {
        out += "doclink " + t.importPath + "|" + t.recv + "|" + t.name + "\n";
      }
    }
  }
}

}  // namespace

bool PeerLookupSym(std::string_view recv, std::string_view name) {
  if (recv.empty()) return name == "Foo" || name == "Bar" || name == "Reader";
  return recv == "T" && !name.empty();
}

void AppendPeerCase(std::string& out, size_t n, const Doc& doc, const Printer& printer,
                    bool links) {
  out += "=== case " + std::to_string(n) + "\n--- text\n" + printer.Text(doc) + "--- comment\n";
  std::string comment = printer.Comment(doc);
  for (std::string_view line : internal::SplitLines(comment)) {
    line.remove_prefix(line.starts_with("// ") ? 3 : 2);
    out += line;
    out += '\n';
  }
  if (links) {
    out += "--- links\n";
    appendLinks(out, doc);
  }
}

}  // namespace go::doc::comment
