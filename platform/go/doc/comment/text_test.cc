// Text: wrapping, layout of each block kind, prefixes and widths.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/go/doc/comment/comment.h"

namespace go::doc::comment {
namespace {

struct Case {
  std::string_view name;
  std::string_view text;
  int width;
  std::string_view want;
};

std::string render(std::string_view text, std::string prefix, std::string codePrefix, int width) {
  Printer p;
  p.textPrefix = std::move(prefix);
  p.textCodePrefix = std::move(codePrefix);
  p.textWidth = width;
  return p.Text(Parser{}.Parse(text));
}

TEST(Text, Wrapping) {
  std::vector<Case> cases = {
      {"fits on one line", "a b  c\nd", 10, "a b c d\n"},
      // Greedy filling would give "aaa bb", "cc", "ddddd": slack 0 and 4 (16)
      // against 3 and 1 (9 + 1) for the balanced breaks.
      {"balanced rather than greedy", "aaa bb cc ddddd", 6, "aaa\nbb cc\nddddd\n"},
      // A break after punctuation costs 64 less: slack 3 after "bbb." (9)
      // beats a full line ending in "cc" (0 + 64).
      {"break after punctuation", "aaaa bbb. cc dddddd", 12, "aaaa bbb.\ncc dddddd\n"},
      {"the last line is free", "aa bb cc dd e", 11, "aa bb cc dd\ne\n"},
      // "a verylongword" would overflow by 8 (64) rather than by 6 (36).
      {"long word on its own line", "a verylongwordxx b", 10, "a\nverylongwordxx\nb\n"},
      {"long words only", "abcdef ghijkl", 3, "abcdef\nghijkl\n"},
      // Two layouts cost the same here (173: slack 1, 2, 6, 2 plus two
      // penalties against 5, 4, 0, 2 plus two); Go 1.19 keeps the later
      // first break, as its queue of candidate breaks orders them.
      {"ties fall as in Go 1.19",
       "NT kernel handles are divisible by 4, with the bottom 3 bits left as a tag. The fully set "
       "tag "
       "correlates with the types of handles we're concerned about here. Except, the kernel will "
       "interpret some special handle values, like -1, -2, and so forth, so kernelbase.dll checks "
       "to "
       "see that those bottom three bits are checked, but that top bit is not checked.",
       80,
       "NT kernel handles are divisible by 4, with the bottom 3 bits left as a tag. The\n"
       "fully set tag correlates with the types of handles we're concerned about here.\n"
       "Except, the kernel will interpret some special handle values, like -1, -2,\n"
       "and so forth, so kernelbase.dll checks to see that those bottom three bits are\n"
       "checked, but that top bit is not checked.\n"},
      {"width counts code points", "ééé ééé ééé", 7, "ééé ééé\nééé\n"},
      {"no limit", "aaaa bbbb cccc dddd", -1, "aaaa bbbb cccc dddd\n"},
      {"white space of every kind separates words", "a\u00a0b\u2028c\td", 80, "a b c d\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.text, "", "", c.width), c.want) << c.name;
  }
}

TEST(Text, Blocks) {
  std::vector<Case> cases = {
      {"empty", "", 0, ""},
      {"headings", "# One two\n\nx\n\nOld Style\n\ny", 0, "# One two\n\nx\n\n# Old Style\n\ny\n"},
      {"code lines as written, blank lines bare", "x\n\n\ta  b\n\n\t  c\n", 0,
       "x\n\n\ta  b\n\n\t  c\n"},
      {"tight list after text", "x\n - a\n - b", 0, "x\n  - a\n  - b\n"},
      {"list after blank line", "x\n\n - a\n - b", 0, "x\n\n  - a\n  - b\n"},
      {"loose list", "x\n - a\n\n - b", 0, "x\n\n  - a\n\n  - b\n"},
      {"numbered list", "x\n 1) a\n 12. b", 0, "x\n 1. a\n 12. b\n"},
      {"item paragraphs", "x\n - a\n\n   b", 0, "x\n\n  - a\n\n    b\n"},
      {"item wraps under its text", "x\n - aaa bbb ccc ddd\n\ny", 10,
       "x\n  - aaa\n    bbb\n    ccc\n    ddd\n\ny\n"},
      // An item without a paragraph makes the list loose and ends without a
      // newline of its own.
      {"item holding only a definition", "x\n - [a]: http://a.example\n - b", 0,
       "x\n\n  -\n  - b\n"},
      {"last item holding only a definition", "x\n - b\n - [a]: http://a.example", 0,
       "x\n\n  - b\n\n  - "},
      {"links show their text, used definitions at the end",
       "See [Go], [fmt.Println], [Nope] and https://go.dev.\n\n[Go]: https://go.dev\n"
       "[X]: http://x.example\n",
       0, "See Go, fmt.Println, [Nope] and https://go.dev.\n\n[Go]: https://go.dev\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.text, "", "", c.width), c.want) << c.name;
  }
}

TEST(Text, Prefixes) {
  std::string_view text =
      "Para one\nwraps here.\n\n\tcode\n\nLast:\n - item\n\n[a]: http://a.example";
  EXPECT_EQ(render(text, "> ", "", 0),
            "> Para one wraps here.\n>\n> \tcode\n>\n> Last:\n>   - item\n");
  EXPECT_EQ(render(text, "    ", "        ", 0),
            "    Para one wraps here.\n\n        code\n\n    Last:\n      - item\n");
  // Width 0 means 80 columns in all; an explicit width excludes the prefix.
  std::string words =
      "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp";
  EXPECT_EQ(render(words, "    ", "", 0),
            "    aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo\n"
            "    pppp\n");
  EXPECT_EQ(
      render(words, "    ", "", 80),
      "    aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp\n");
}

TEST(Text, ToTextAppends) {
  std::string out = "head\n";
  ToText(out, "Doc text.\n\n  code\n", "    ", "        ", 76);
  EXPECT_EQ(out, "head\n    Doc text.\n\n        code\n");
  Parser p;
  p.lookupSym = [](std::string_view recv, std::string_view name) {
    return recv.empty() && name == "T";
  };
  out.clear();
  ToText(out, "Uses [T] and [U].", "", "    ", 76, p);
  EXPECT_EQ(out, "Uses T and [U].\n");
}

}  // namespace
}  // namespace go::doc::comment
