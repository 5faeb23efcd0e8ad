// Tests of the lexer: tokens, comments, errors and the lines it records.
#include "platform/go/scanner/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace go::scanner {
namespace {

using token::Token;

// Scans src and renders each token as TEXT or KIND(lit), separated by spaces,
// and the errors as "line:col: msg" lines.
struct Scanned {
  std::string tokens;
  std::string errors;
};

Scanned scan(std::string_view src, unsigned mode = ScanComments) {
  token::FileSet fset;
  token::File* f = fset.AddFile("x.go", static_cast<int>(src.size()));
  Scanned out;
  Scanner s;
  s.Init(
      f, src,
      [&](token::Position p, std::string_view msg) {
        out.errors += std::to_string(p.line) + ":" + std::to_string(p.column) + ": " +
                      std::string(msg) + "\n";
      },
      mode);
  for (int i = 0; i < 10000; ++i) {
    token::Pos pos;
    std::string_view lit;
    Token t = s.Scan(&pos, &lit);
    if (t == Token::Eof) break;
    if (!out.tokens.empty()) out.tokens += ' ';
    if (t == Token::Semicolon) {
      out.tokens += lit == "\n" ? "NL" : ";";
    } else if (token::IsLiteral(t) || t == Token::Comment || t == Token::Illegal) {
      out.tokens += std::string(token::String(t)) + "(" + std::string(lit) + ")";
    } else {
      out.tokens += token::String(t);
    }
  }
  return out;
}

TEST(Scanner, Tokens) {
  struct Case {
    std::string_view src, want;
  };
  const Case cases[] = {
      {"x := y + 1", "IDENT(x) := IDENT(y) + INT(1) NL"},
      {"a &^= b<<=c >>= d &^ e", "IDENT(a) &^= IDENT(b) <<= IDENT(c) >>= IDENT(d) &^ IDENT(e) NL"},
      {"f(a...)\n", "IDENT(f) ( IDENT(a) ... ) NL"},
      {"<-ch ~int", "<- IDENT(ch) ~ IDENT(int) NL"},
      {"return\nbreak\nx++\n}\n)", "return NL break NL IDENT(x) ++ NL } NL ) NL"},
      {"if x {\n}", "if IDENT(x) { } NL"},
      {"0x_1F 0o17 0b1_0 017 1_000 .5 1e3 0x1p-2 1.5i 0i 09.5",
       "INT(0x_1F) INT(0o17) INT(0b1_0) INT(017) INT(1_000) FLOAT(.5) FLOAT(1e3) FLOAT(0x1p-2) "
       "IMAG(1.5i) IMAG(0i) "
       "FLOAT(09.5) NL"},
      // Short decimal integers take a fast path; what may follow them does not.
      {"0 7 42+1 12abc 3i 5.x 0:1 x7 08.5 1_0",
       "INT(0) INT(7) INT(42) + INT(1) INT(12) IDENT(abc) "
       "IMAG(3i) FLOAT(5.) IDENT(x) INT(0) : INT(1) IDENT(x7) FLOAT(08.5) INT(1_0) NL"},
      {"0xFF+0Xab 0x1p4 0x1i 0x1_0 0xcafe.p0 0x1g",
       "INT(0xFF) + INT(0Xab) FLOAT(0x1p4) IMAG(0x1i) INT(0x1_0) FLOAT(0xcafe.p0) INT(0x1) "
       "IDENT(g) "
       "NL"},
      {"'a' '\\n' '\\x41' '\\u00e9' '\\'' 'é'",
       "CHAR('a') CHAR('\\n') CHAR('\\x41') CHAR('\\u00e9') CHAR('\\'') CHAR('é') NL"},
      {"\"a\\\"b\" `raw\r\nx`", "STRING(\"a\\\"b\") STRING(`raw\nx`) NL"},
      {"x // c\ny", "IDENT(x) NL COMMENT(// c) IDENT(y) NL"},
      // Carriage returns leave comments and raw strings.
      {"x // c\r\ny /* a\r\nb\r*/", "IDENT(x) NL COMMENT(// c) IDENT(y) NL COMMENT(/* a\nb*/)"},
      {"`a\r\r` `b`", "STRING(`a`) STRING(`b`) NL"},
      {"x /* a */ + y", "IDENT(x) COMMENT(/* a */) + IDENT(y) NL"},
      {"x /* a */ /* b\n */ y", "IDENT(x) NL COMMENT(/* a */) COMMENT(/* b\n */) IDENT(y) NL"},
      {"π := 1", "IDENT(π) := INT(1) NL"},
      {"\xEF\xBB\xBFpackage p", "package IDENT(p) NL"},
  };
  for (const Case& c : cases) {
    Scanned s = scan(c.src);
    EXPECT_EQ(s.tokens, c.want) << c.src;
    EXPECT_EQ(s.errors, "") << c.src;
  }
}

TEST(Scanner, CommentsSkippedStillEndLines) {
  EXPECT_EQ(scan("x /* a\n */ y", 0).tokens, "IDENT(x) NL IDENT(y) NL");
  EXPECT_EQ(scan("x // a\ny", 0).tokens, "IDENT(x) NL IDENT(y) NL");
  EXPECT_EQ(scan("x /* a */ + y", 0).tokens, "IDENT(x) + IDENT(y) NL");
}

TEST(Scanner, Errors) {
  struct Case {
    std::string_view src, errors;
  };
  const Case cases[] = {
      {"\"abc", "1:1: string literal not terminated\n"},
      {"x\n`abc", "2:1: raw string literal not terminated\n"},
      {"/* abc", "1:1: comment not terminated\n"},
      {"'ab'", "1:1: illegal rune literal\n"},
      {"''", "1:1: illegal rune literal\n"},
      {"'a", "1:1: rune literal not terminated\n"},
      {"\"\\q\"", "1:3: unknown escape sequence\n"},
      {"\"\\xZZ\"", "1:4: illegal character U+005A 'Z' in escape sequence\n"},
      {"'\\uD800'", "1:3: escape sequence is invalid Unicode code point\n"},
      {"\"\\400\"", "1:3: escape sequence is invalid Unicode code point\n"},
      {"0128", "1:4: invalid digit '8' in octal literal\n"},
      {"0b102", "1:5: invalid digit '2' in binary literal\n"},
      {"0x", "1:3: hexadecimal literal has no digits\n"},
      {"0x1.5", "1:6: hexadecimal mantissa requires a 'p' exponent\n"},
      {"1e+", "1:4: exponent has no digits\n"},
      {"0b1.0", "1:4: invalid radix point in binary literal\n"},
      {"1__0", "1:3: '_' must separate successive digits\n"},
      {"1_", "1:2: '_' must separate successive digits\n"},
      {"0x1e3p_2", "1:7: '_' must separate successive digits\n"},
      {"a @ b", "1:3: illegal character U+0040 '@'\n"},
      {"a \x01", "1:3: illegal character U+0001\n"},
      {"x\xff", "1:2: illegal UTF-8 encoding\n1:2: illegal character U+FFFD '\xEF\xBF\xBD'\n"},
      {std::string_view("\"a\0\"", 4), "1:3: illegal character NUL\n"},
      {"x \xEF\xBB\xBF", "1:3: illegal byte order mark\n"},
      {"a ·", "1:3: illegal character U+00B7 '·'\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan(c.src).errors, c.errors) << c.src;
  }
}

// Line comments are skimmed several bytes at a time; a NUL, a bad UTF-8 byte,
// a non-ASCII letter and the line end are each found wherever they fall
// relative to the comment's start, and a comment may end the file.
TEST(Scanner, LineCommentBytesAtEveryAlignment) {
  for (int pad = 0; pad < 20; pad++) {
    const std::string text = "//" + std::string(pad, 'a');
    const std::string col = std::to_string(3 + pad);
    EXPECT_EQ(scan(text + std::string(1, '\0') + "b\nx").errors,
              "1:" + col + ": illegal character NUL\n")
        << pad;
    EXPECT_EQ(scan(text + "\xff\nx").errors, "1:" + col + ": illegal UTF-8 encoding\n") << pad;
    Scanned ok = scan(text + "é!\nx");
    EXPECT_EQ(ok.tokens, "COMMENT(" + text + "é!) IDENT(x) NL") << pad;
    EXPECT_EQ(ok.errors, "") << pad;
    EXPECT_EQ(scan("y " + text).tokens, "IDENT(y) NL COMMENT(" + text + ")") << pad;
  }
}

// Identifiers, string literals and block comments are scanned 16 bytes at a
// time: whatever stops each is found wherever it falls in a block, and at
// the end of the file.
TEST(Scanner, LiteralBytesAtEveryAlignment) {
  for (int pad = 0; pad < 40; pad++) {
    const std::string a(pad, 'a');
    const std::string col = std::to_string(3 + pad);
    const std::string name = "x" + a + "_9";
    EXPECT_EQ(scan(name + "+" + name + "é").tokens, "IDENT(" + name + ") + IDENT(" + name + "é) NL")
        << pad;
    EXPECT_EQ(scan(name).tokens, "IDENT(" + name + ") NL") << pad;
    Scanned str = scan("\"" + a + "\\t\\\"" + a + "é\"");
    EXPECT_EQ(str.tokens, "STRING(\"" + a + "\\t\\\"" + a + "é\") NL") << pad;
    EXPECT_EQ(str.errors, "") << pad;
    EXPECT_EQ(scan("\"" + a + "\\q\"").errors,
              "1:" + std::to_string(3 + pad) + ": unknown escape sequence\n")
        << pad;
    EXPECT_EQ(scan("\"" + a + std::string(1, '\0') + "\"").errors,
              "1:" + std::to_string(2 + pad) + ": illegal character NUL\n")
        << pad;
    EXPECT_EQ(scan("\"" + a + "\nx").errors, "1:1: string literal not terminated\n") << pad;
    EXPECT_EQ(scan("\"" + a).errors, "1:1: string literal not terminated\n") << pad;
    Scanned raw = scan("`" + a + "\n" + a + "\xff`");
    EXPECT_EQ(raw.errors, "2:" + std::to_string(1 + pad) + ": illegal UTF-8 encoding\n") << pad;
    EXPECT_EQ(scan("`" + a).errors, "1:1: raw string literal not terminated\n") << pad;
    Scanned block = scan("/*" + a + "*\n" + a + "**/x");
    EXPECT_EQ(block.tokens, "COMMENT(/*" + a + "*\n" + a + "**/) IDENT(x) NL") << pad;
    EXPECT_EQ(scan("/*" + a + "\xff*/").errors, "1:" + col + ": illegal UTF-8 encoding\n") << pad;
    EXPECT_EQ(scan("/*" + a + "*").errors, "1:1: comment not terminated\n") << pad;
  }
}

TEST(Scanner, ManyCommentsOnOneLineStayLinear) {
  std::string src = "x";
  for (int i = 0; i < 200000; ++i) src += "/**/";
  src += "y";
  Scanned s = scan(src, 0);
  EXPECT_EQ(s.tokens, "IDENT(x) IDENT(y) NL");
}

TEST(Scanner, RecordsLines) {
  std::string src = "a\n/* x\ny */ `r\ns`\n\"z\"";
  token::FileSet fset;
  token::File* f = fset.AddFile("x.go", static_cast<int>(src.size()));
  Scanner s;
  s.Init(f, src, nullptr, 0);
  token::Pos pos;
  std::string_view lit;
  Token t;
  token::Pos last = 0;
  while ((t = s.Scan(&pos, &lit)) != Token::Eof) {
    if (t == Token::String && lit == "\"z\"") last = pos;
  }
  EXPECT_EQ(f->LineCount(), 5);
  EXPECT_EQ(fset.PositionOf(last).String(), "x.go:5:1");
}

}  // namespace
}  // namespace go::scanner
