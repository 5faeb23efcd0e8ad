// Tests of the tab writer: tables of cells, piecewise writes, trimming,
// widths and flushes.
#include "platform/go/printer/tabwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace go::printer::tabwriter {
namespace {

struct Case {
  const char* name;
  std::string in;
  unsigned flags;
  char padChar;
  std::string want;
};

// minwidth 0, tabwidth 8, padding 1 (the printer's settings) unless the
// pad character is a tab.
const Case kCases[] = {
    {"column", "a\tb\nccc\td\n", 0, ' ', "a   b\nccc d\n"},
    {"block ends at a line without the cell", "a\tb\nc\nddd\te\n", 0, ' ', "a b\nc\nddd e\n"},
    {"formfeed ends the block", "a\tb\fccc\td\n", 0, ' ', "a b\nccc d\n"},
    {"two columns", "a\tb\tc\naa\tbb\tcc\n", 0, ' ', "a  b  c\naa bb cc\n"},
    {"trailing text is no cell", "a\tlong trailing text\nbb\tx\n", 0, ' ',
     "a  long trailing text\nbb x\n"},
    {"empty hard cell keeps its padding", "a\t\tb\n", 0, ' ', "a  b\n"},
    {"indentation as tabs", "\tx\n\t\ty\n", TabIndent, ' ', "\tx\n\t\ty\n"},
    {"indentation beside a cell", "\tab\tc\n\tb\td\n", TabIndent, ' ', "\tab c\n\tb  d\n"},
    {"empty soft column discarded", "a\v\vb\nc\v\vd\n", DiscardEmptyColumns, ' ', "a b\nc d\n"},
    {"empty soft column kept", "a\v\vb\nc\v\vd\n", 0, ' ', "a  b\nc  d\n"},
    {"empty hard column not discarded", "a\t\tb\nc\t\td\n", DiscardEmptyColumns, ' ',
     "a  b\nc  d\n"},
    {"escaped text is one cell text",
     "\xff"
     "a\tb\xff\tc\nxx\td\n",
     0, ' ', "a\tb c\nxx  d\n"},
    {"escape kept on request",
     "\xff"
     "a\xff\tc\n",
     KeepEscape, ' ',
     "\xff"
     "a\xff c\n"},
    {"runes count once", "\xc3\xa9\tx\nab\ty\n", 0, ' ', "\xc3\xa9  x\nab y\n"},
    {"tab padding rounds to tab stops", "a\tb\nccc\td\n", 0, '\t', "a\tb\nccc\td\n"},
    {"tab padding of a wide cell", "abcdefghi\tb\nc\td\n", 0, '\t', "abcdefghi\tb\nc\t\td\n"},
    {"right alignment", "a\tb\nccc\td\n", AlignRight, ' ', "   ab\n cccd\n"},
    {"unterminated last line", "a\tb\ncc\td", 0, ' ', "a  b\ncc d"},
    {"debug bars", "a\tb\ncc\td\n", Debug, ' ', "a  |b\ncc |d\n"},
};

TEST(TabwriterTest, Table) {
  for (const Case& c : kCases) {
    std::string out;
    Writer w(out, 0, 8, 1, c.padChar, c.flags);
    w.Write(c.in);
    w.Flush();
    EXPECT_EQ(out, c.want) << c.name;
  }
}

TEST(TabwriterTest, WritesInPiecesGiveTheSameText) {
  for (const Case& c : kCases) {
    std::string out;
    Writer w(out, 0, 8, 1, c.padChar, c.flags);
    for (char ch : c.in) w.Write(std::string_view(&ch, 1));
    w.Flush();
    EXPECT_EQ(out, c.want) << c.name;
  }
}

TEST(TabwriterTest, TrimTrailing) {
  struct Trim {
    std::string in, want;
  };
  const Trim cases[] = {
      {"a\t\nbb\tx\n", "a\nbb x\n"},  // the padding of a last cell goes
      {"a  \n\t\n", "a\n\n"},         // blanks and indentation before a newline go
      {"\xff"
       "a  \n  \xff\n",
       "a  \n  \n"},                                      // escaped text keeps its blanks
      {"x\t\xff\tq\xff\ty\nzz\t\t\n", "x  \tq y\nzz\n"},  // escapes dropped, cells aligned
      {"end  ", "end"},                                   // Trim drops the very end
  };
  for (const Trim& c : cases) {
    std::string a, b;
    Writer w1(a, 0, 8, 1, ' ', TrimTrailing);
    w1.Write(c.in);
    w1.Flush();
    w1.Trim();
    EXPECT_EQ(a, c.want) << c.in;
    Writer w2(b, 0, 8, 1, ' ', TrimTrailing);
    w2.WriteAndFlush(c.in);
    w2.Trim();
    EXPECT_EQ(b, c.want) << c.in;
  }
}

TEST(TabwriterTest, WriteAndFlushMatchesWriteThenFlush) {
  for (const Case& c : kCases) {
    std::string a, b;
    Writer w1(a, 0, 8, 1, c.padChar, c.flags | TrimTrailing);
    w1.Write(c.in);
    w1.Flush();
    Writer w2(b, 0, 8, 1, c.padChar, c.flags | TrimTrailing);
    w2.WriteAndFlush(c.in);
    EXPECT_EQ(a, b) << c.name;
  }
}

// Long text is scanned in blocks: every position of the cell's end and of
// multi-byte runes within and across blocks must count as byte-wise.
TEST(TabwriterTest, LongCellsCountRunesAtEveryPosition) {
  for (int runes = 0; runes < 40; ++runes) {
    for (int escaped = 0; escaped < 2; ++escaped) {
      std::string cell, padding;
      for (int i = 0; i < runes; ++i)
        cell += i % 3 == 1 ? "\xc3\xa9" : (i % 5 == 0 ? "\xe2\x9c\x93" : "a");
      std::string in = (escaped ? "\xff" + cell + "\xff" : cell) + "\tx\nb\ty\n";
      size_t width = std::max(runes + 1, 2);
      std::string want = cell + std::string(width - static_cast<size_t>(runes), ' ') + "x\nb" +
                         std::string(width - 1, ' ') + "y\n";
      std::string whole, pieces, flushed;
      Writer w1(whole, 0, 8, 1, ' ', 0);
      w1.Write(in);
      w1.Flush();
      EXPECT_EQ(whole, want) << runes << " runes, escaped " << escaped;
      Writer w2(pieces, 0, 8, 1, ' ', 0);
      for (char ch : in) w2.Write(std::string_view(&ch, 1));
      w2.Flush();
      EXPECT_EQ(pieces, want) << runes << " runes, escaped " << escaped;
      Writer w3(flushed, 0, 8, 1, ' ', TrimTrailing);
      w3.WriteAndFlush(in);
      EXPECT_EQ(flushed, want) << runes << " runes, escaped " << escaped;
    }
  }
}

TEST(TabwriterTest, MinWidthAndPadding) {
  std::string out;
  Writer w(out, 5, 8, 2, '.', 0);
  w.Write("a\tb\nabcd\tc\n");
  w.Flush();
  EXPECT_EQ(out, "a.....b\nabcd..c\n");
}

TEST(TabwriterTest, FlushEndsColumnBlocks) {
  std::string out;
  Writer w(out, 0, 8, 1, ' ', 0);
  w.Write("a\tb\n");
  w.Flush();
  w.Write("ccc\td\n");
  w.Flush();
  EXPECT_EQ(out, "a b\nccc d\n");
}

}  // namespace
}  // namespace go::printer::tabwriter
