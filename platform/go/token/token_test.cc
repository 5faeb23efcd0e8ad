// Tests of tokens and of positions, lines and columns.
#include "platform/go/token/token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/go/token/position.h"

namespace go::token {
namespace {

TEST(Token, TextAndKinds) {
  EXPECT_EQ(String(Token::Add), "+");
  EXPECT_EQ(String(Token::AndNotAssign), "&^=");
  EXPECT_EQ(String(Token::Ident), "IDENT");
  EXPECT_EQ(String(Token::Var), "var");
  EXPECT_TRUE(IsLiteral(Token::String));
  EXPECT_FALSE(IsLiteral(Token::Add));
  EXPECT_TRUE(IsOperator(Token::Tilde));
  EXPECT_TRUE(IsKeyword(Token::Fallthrough));
  EXPECT_FALSE(IsKeyword(Token::Ident));
}

TEST(Token, Lookup) {
  // Every keyword spelled by its text maps back to itself.
  for (int t = static_cast<int>(Token::Break); t <= static_cast<int>(Token::Var); ++t) {
    EXPECT_EQ(Lookup(String(static_cast<Token>(t))), static_cast<Token>(t));
  }
  // Near misses: same length and first letter as keywords.
  for (const char* s : {"x",      "Break",  "breaks", "ma",   "interfaces",  "_",   "",   "selecs",
                        "strucT", "switcH", "chat",   "gone", "fallthrougx", "vat", "ig", "zzzz",
                        "a",      "brexk",  "retura", "gp",   "Go",          "if_", "typ"}) {
    EXPECT_EQ(Lookup(s), Token::Ident) << s;
  }
}

TEST(Token, Precedence) {
  EXPECT_EQ(Precedence(Token::LOr), 1);
  EXPECT_EQ(Precedence(Token::LAnd), 2);
  EXPECT_EQ(Precedence(Token::Neq), 3);
  EXPECT_EQ(Precedence(Token::Or), 4);
  EXPECT_EQ(Precedence(Token::AndNot), 5);
  EXPECT_EQ(Precedence(Token::Assign), LowestPrec);
}

TEST(Token, Names) {
  EXPECT_TRUE(IsExported("Foo"));
  EXPECT_TRUE(IsExported("Ärger"));
  EXPECT_FALSE(IsExported("foo"));
  EXPECT_FALSE(IsExported("_Foo"));
  EXPECT_FALSE(IsExported(""));
  EXPECT_TRUE(IsIdentifier("x1"));
  EXPECT_TRUE(IsIdentifier("π"));
  EXPECT_FALSE(IsIdentifier("1x"));
  EXPECT_FALSE(IsIdentifier("func"));
  EXPECT_FALSE(IsIdentifier("a-b"));
}

TEST(Position, LinesAndColumns) {
  FileSet fset;
  File* a = fset.AddFile("a.go", 10);  // "ab\ncd\n\nef" style layout
  a->AddLine(3);
  a->AddLine(6);
  a->AddLine(6);   // ignored: not increasing
  a->AddLine(11);  // ignored: beyond the file
  File* b = fset.AddFile("b.go", 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->LineCount(), 3);
  EXPECT_EQ(fset.PositionOf(a->PosOf(0)).String(), "a.go:1:1");
  EXPECT_EQ(fset.PositionOf(a->PosOf(4)).String(), "a.go:2:2");
  EXPECT_EQ(fset.PositionOf(a->PosOf(10)).String(), "a.go:3:5");
  EXPECT_EQ(fset.PositionOf(b->PosOf(0)).String(), "b.go:1:1");
  EXPECT_EQ(fset.FileOf(b->PosOf(0)), b);
  EXPECT_EQ(fset.PositionOf(NoPos).String(), "-");
  EXPECT_EQ(fset.FileOf(fset.Base() + 5), nullptr);
  EXPECT_EQ(a->LineStart(2), a->PosOf(3));
  EXPECT_FALSE(a->SetLines({0, 5, 4}));
  EXPECT_TRUE(a->SetLines({0, 5}));
  EXPECT_EQ(a->Line(a->PosOf(7)), 2);
}

// Line answers from the table's end first (where a scanner asks) and by
// search elsewhere; both agree with counting newlines, while lines are still
// being added and after.
TEST(Position, LineOfEveryOffset) {
  const std::string src = "a\n\nbc\ndef\n\n\ng\nhi";
  FileSet fset;
  File* f = fset.AddFile("x.go", static_cast<int>(src.size()));
  auto want = [&](int off) {
    return 1 + static_cast<int>(std::count(src.begin(), src.begin() + off, '\n'));
  };
  for (int off = 0; off <= static_cast<int>(src.size()); off++) {
    if (off > 0 && src[off - 1] == '\n') f->AddLine(off);
    EXPECT_EQ(f->Line(f->PosOf(off)), want(off)) << "while scanning, offset " << off;
  }
  for (int off = 0; off <= static_cast<int>(src.size()); off++) {
    EXPECT_EQ(f->Line(f->PosOf(off)), want(off)) << "offset " << off;
  }
}

// //line directives move positions (as error messages show them): lines
// count on from the directive, columns only on its own line, and a directive
// without a column leaves columns out.
TEST(Position, LineDirectivesAdjustPositions) {
  FileSet fset;
  File* f = fset.AddFile("dir/a.go", 100);
  for (int off : {10, 20, 30, 40}) f->AddLine(off);
  f->AddLineColumnInfo(20, "foo.go", 7, 0);
  f->AddLineColumnInfo(35, "bar.go", 3, 5);
  f->AddLineColumnInfo(35, "ignored.go", 1, 1);   // not after the last one
  f->AddLineColumnInfo(100, "ignored.go", 1, 1);  // at the end
  EXPECT_EQ(f->AdjustedPositionOf(f->PosOf(12)).String(), "dir/a.go:2:3");
  EXPECT_EQ(f->AdjustedPositionOf(f->PosOf(22)).String(), "foo.go:7");
  EXPECT_EQ(f->AdjustedPositionOf(f->PosOf(31)).String(), "foo.go:8");
  EXPECT_EQ(f->AdjustedPositionOf(f->PosOf(37)).String(), "bar.go:3:7");
  EXPECT_EQ(f->AdjustedPositionOf(f->PosOf(45)).String(), "bar.go:4:6");
  EXPECT_EQ(f->PositionOf(f->PosOf(45)).String(), "dir/a.go:5:6");
}

// A file that ends in a newline has no empty last line: its end is on the
// last line with text, as Go reports it.
TEST(Position, EndOfFileIsOnTheLastLine) {
  FileSet fset;
  File* f = fset.AddFile("a.go", 21);  // "package p\nfunc f() {\n"
  f->AddLine(10);
  f->AddLine(21);
  EXPECT_EQ(f->LineCount(), 2);
  EXPECT_EQ(f->PositionOf(f->PosOf(21)).String(), "a.go:2:12");
}

TEST(Position, AddressSpaceIsBounded) {
  FileSet fset;
  EXPECT_EQ(fset.AddFile("neg.go", -1), nullptr);
  ASSERT_NE(fset.AddFile("big.go", 2000000000), nullptr);
  EXPECT_EQ(fset.AddFile("more.go", 2000000000), nullptr);
}

// Files of every size class, empty ones included, are found by their
// positions across the set's storage segments, in the order added.
TEST(Position, ManyFilesAreFoundByPosition) {
  FileSet fset;
  std::vector<const File*> added;
  for (int i = 0; i < 3000; ++i) {
    added.push_back(fset.AddFile("f" + std::to_string(i) + ".go", i % 7));
  }
  for (int i = 0; i < 3000; ++i) {
    const File* f = added[static_cast<size_t>(i)];
    EXPECT_EQ(fset.FileOf(f->PosOf(0)), f) << i;
    EXPECT_EQ(fset.FileOf(f->PosOf(f->Size())), f) << i;
  }
  EXPECT_EQ(fset.FileOf(NoPos), nullptr);
  EXPECT_EQ(fset.FileOf(fset.Base()), nullptr);
  int k = 0;
  fset.ForEachFile([&](const File& f) { EXPECT_EQ(&f, added[static_cast<size_t>(k++)]); });
  EXPECT_EQ(k, 3000);
}

// One thread adds files while others look positions up: every file added
// before a lookup began is found (run under TSan, a race shows).
TEST(Position, LookupsWhileFilesAreAdded) {
  FileSet fset;
  constexpr int n = 5000;
  std::vector<Pos> starts(n);
  std::atomic<int> published{0};
  std::thread adder([&] {
    for (int i = 0; i < n; ++i) {
      File* f = fset.AddFile("f.go", 3);
      starts[static_cast<size_t>(i)] = f->PosOf(1);
      published.store(i + 1, std::memory_order_release);
    }
  });
  std::vector<std::thread> readers;
  std::atomic<int> misses{0};
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      for (int seen = 0; seen < n;) {
        seen = published.load(std::memory_order_acquire);
        for (int i = std::max(0, seen - 50); i < seen; ++i) {
          const File* f = fset.FileOf(starts[static_cast<size_t>(i)]);
          if (f == nullptr || !f->Contains(starts[static_cast<size_t>(i)])) ++misses;
        }
      }
    });
  }
  adder.join();
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(misses.load(), 0);
}

}  // namespace
}  // namespace go::token
