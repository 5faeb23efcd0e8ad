// libFuzzer target: any bytes through Parse, Text (at the doc tool's settings
// and at odd widths) and Comment. Besides crashes and hangs it checks the
// shape of Comment's output: only "//" lines, each ending in a newline. (Text
// may end without one: after a list item that holds no paragraph.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/go/doc/comment/comment.h"

namespace {

using go::doc::comment::Doc;
using go::doc::comment::Parser;
using go::doc::comment::Printer;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Parser p;
  p.lookupSym = [](std::string_view recv, std::string_view name) {
    return recv.empty() ? name.size() % 2 == 1 : recv == "T";
  };
  p.lookupPackage = [](std::string_view name) -> std::optional<std::string> {
    if (name.size() == 1) return "example.com/" + std::string(name);
    return std::nullopt;
  };
  Doc d = p.Parse(text);

  std::string c = Printer{}.Comment(d);
  check(c.empty() || c.back() == '\n');
  for (size_t pos = 0; pos < c.size(); pos = c.find('\n', pos) + 1)
    check(c.compare(pos, 2, "//") == 0);

  for (int width : {0, 76, 1, -1}) {
    Printer pr;
    pr.textPrefix = width == 76 ? "    " : "";
    pr.textCodePrefix = width == 76 ? "        " : "";
    pr.textWidth = width;
    std::string t = pr.Text(d);
    // Prefixes and markers grow the text by a bounded factor, no more.
    check(t.size() <= 16 * size + 4096);
  }
  return 0;
}
