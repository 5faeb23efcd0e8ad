// The HTML printer: each block kind, links and doc links, heading ids,
// escaping and hostile comments, and the words of real std package comments
// against the text printer's.
#include "platform/go/doc/comment/html.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/strings.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/comment_internal.h"
#include "platform/go/doc/comment/std_comments_for_test.h"

namespace go::doc::comment {
namespace {

// Links to "/pkg/PATH#Recv.Name" for every doc link but those to package
// "nowhere".
std::optional<std::string> testURL(std::string_view importPath, std::string_view recv,
                                   std::string_view name) {
  if (importPath == "nowhere") return std::nullopt;
  std::string url = "/pkg/" + std::string(importPath.empty() ? "self" : importPath);
  if (!name.empty()) {
    url += "#";
    if (!recv.empty()) url += std::string(recv) + ".";
    url += name;
  }
  return url;
}

Parser testParser() {
  Parser p;
  p.lookupSym = [](std::string_view recv, std::string_view name) {
    return (recv.empty() && (name == "Reader" || name == "T")) || (recv == "T" && name == "M");
  };
  p.lookupPackage = [](std::string_view name) -> std::optional<std::string> {
    if (name == "nowhere") return std::string("nowhere");
    return std::nullopt;
  };
  return p;
}

std::string render(std::string_view comment) {
  HTMLOptions o;
  o.docLinkURL = testURL;
  return HTML(testParser().Parse(comment), o);
}

struct Case {
  const char* name;
  const char* in;
  const char* want;
};

TEST(HTML, Blocks) {
  const Case cases[] = {
      {"paragraphs", "Hello,\nworld.\n\nSecond.\n", "<p>Hello,\nworld.</p>\n<p>Second.</p>\n"},
      {"heading", "Intro.\n\n# Usage notes\n\nText.\n",
       "<p>Intro.</p>\n<h3 id=\"hdr-Usage_notes\">Usage notes</h3>\n<p>Text.</p>\n"},
      {"old heading", "Intro.\n\nOld Style\n\nText.\n",
       "<p>Intro.</p>\n<h3 id=\"hdr-Old_Style\">Old Style</h3>\n<p>Text.</p>\n"},
      {"code", "Run:\n\n\tgo run .\n\tif a < b {\n\t}\n",
       "<p>Run:</p>\n<pre>go run .\nif a &lt; b {\n}\n</pre>\n"},
      {"bullets", "List:\n  - one\n  - two\n",
       "<p>List:</p>\n<ul>\n<li>one</li>\n<li>two</li>\n</ul>\n"},
      {"numbers kept", "Steps:\n 3. three\n 4. four\n 9. nine\n",
       "<p>Steps:</p>\n<ol>\n<li value=\"3\">three</li>\n<li value=\"4\">four</li>\n"
       "<li value=\"9\">nine</li>\n</ol>\n"},
      {"loose list", "List:\n\n  - one\n\n  - two\n    more\n",
       "<p>List:</p>\n<ul>\n<li>\n<p>one</p>\n</li>\n<li>\n<p>two\nmore</p>\n</li>\n</ul>\n"},
      {"item of two paragraphs", "List:\n  - one\n\n    again\n  - two\n",
       "<p>List:</p>\n<ul>\n<li>\n<p>one</p>\n<p>again</p>\n</li>\n<li>\n<p>two</p>\n</li>\n"
       "</ul>\n"},
      {"link definition", "See [the spec].\n\n[the spec]: https://go.dev/ref/spec\n",
       "<p>See <a href=\"https://go.dev/ref/spec\">the spec</a>.</p>\n"},
      {"unused link definition", "Text.\n\n[unused]: https://example.com\n", "<p>Text.</p>\n"},
      {"bare url", "At https://go.dev/doc?a=1&b=2 today.\n",
       "<p>At <a href=\"https://go.dev/doc?a=1&amp;b=2\">https://go.dev/doc?a=1&amp;b=2</a> "
       "today.</p>\n"},
      {"quotes", "A ``quoted'' word.\n", "<p>A \u201cquoted\u201d word.</p>\n"},
      {"deprecated", "Old.\n\nDeprecated: use New.\n",
       "<p>Old.</p>\n<p class=\"deprecated\">Deprecated: use New.</p>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.in), c.want) << c.name;
}

TEST(HTML, DocLinks) {
  const Case cases[] = {
      {"local", "Use [Reader].\n", "<p>Use <a href=\"/pkg/self#Reader\">Reader</a>.</p>\n"},
      {"pointer", "Use [*T].\n", "<p>Use <a href=\"/pkg/self#T\">*T</a>.</p>\n"},
      {"method", "Call [T.M].\n", "<p>Call <a href=\"/pkg/self#T.M\">T.M</a>.</p>\n"},
      {"package", "See [fmt].\n", "<p>See <a href=\"/pkg/fmt\">fmt</a>.</p>\n"},
      {"package name", "See [fmt.Println].\n",
       "<p>See <a href=\"/pkg/fmt#Println\">fmt.Println</a>.</p>\n"},
      {"package method", "See [bytes.Buffer.Write].\n",
       "<p>See <a href=\"/pkg/bytes#Buffer.Write\">bytes.Buffer.Write</a>.</p>\n"},
      {"import path", "See [encoding/json.Marshal].\n",
       "<p>See <a href=\"/pkg/encoding/json#Marshal\">encoding/json.Marshal</a>.</p>\n"},
      {"no page: plain text", "See [nowhere.X].\n", "<p>See nowhere.X.</p>\n"},
      {"unknown: not a link", "See [Unknown].\n", "<p>See [Unknown].</p>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.in), c.want) << c.name;

  // Without a callback every doc link is its text.
  EXPECT_EQ(HTML(testParser().Parse("Use [Reader] and [fmt.Println].\n")),
            "<p>Use Reader and fmt.Println.</p>\n");
}

TEST(HTML, CallbackURLsAreChecked) {
  HTMLOptions o;
  o.docLinkURL = [](std::string_view, std::string_view,
                    std::string_view name) -> std::optional<std::string> {
    if (name == "Reader") return std::string("javascript:alert(1)");
    return std::string("/x?a=\"b\"&c=<d>");
  };
  EXPECT_EQ(HTML(testParser().Parse("[Reader] [T]\n"), o),
            "<p>Reader <a href=\"/x?a=&#34;b&#34;&amp;c=&lt;d&gt;\">T</a></p>\n");
}

TEST(HTML, HeadingIDs) {
  HeadingIDs ids;
  EXPECT_EQ(ids.Assign("Usage"), "hdr-Usage");
  EXPECT_EQ(ids.Assign("Usage"), "hdr-Usage-2");
  EXPECT_EQ(ids.Assign("Usage"), "hdr-Usage-3");
  EXPECT_EQ(ids.Assign("Usage-2"), "hdr-Usage_2");  // never the same as a numbered one
  EXPECT_EQ(ids.Assign("Über <b>\"x\"</b>"), "hdr-Über__b__x___b_");
  EXPECT_EQ(ids.Assign(std::string("a\xff"
                                   "b")),
            "hdr-a_b");
  EXPECT_EQ(ids.Assign("1. Go's way"), "hdr-1__Go_s_way");

  // One HeadingIDs across the comments of a page keeps the ids unique, and
  // the same page gives the same ids each time.
  for (int round = 0; round < 2; round++) {
    HeadingIDs page;
    std::string out;
    Doc d = testParser().Parse("Intro.\n\n# Notes\n\nText.\n");
    HTML(out, d, {}, page);
    HTML(out, d, {}, page);
    EXPECT_NE(out.find("id=\"hdr-Notes\""), std::string::npos);
    EXPECT_NE(out.find("id=\"hdr-Notes-2\""), std::string::npos);
  }

  HTMLOptions level;
  level.headingLevel = 9;
  EXPECT_EQ(HTML(testParser().Parse("A.\n\n# H\n\nB.\n"), level),
            "<p>A.</p>\n<h6 id=\"hdr-H\">H</h6>\n<p>B.</p>\n");
}

TEST(HTML, HostileInputRendersInert) {
  const Case cases[] = {
      {"script", "<script>alert(1)</script>\n", "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>\n"},
      {"attribute break", "x\" onload=\"alert(1)\n", "<p>x&#34; onload=&#34;alert(1)</p>\n"},
      {"single quote", "a' onmouseover='b\n", "<p>a&#39; onmouseover=&#39;b</p>\n"},
      {"entity", "&lt; stays text &amp;\n", "<p>&amp;lt; stays text &amp;amp;</p>\n"},
      {"code", "x:\n\n\t</pre><script>x()</script>\n",
       "<p>x:</p>\n<pre>&lt;/pre&gt;&lt;script&gt;x()&lt;/script&gt;\n</pre>\n"},
      {"heading", "x.\n\n# <img src=x onerror=alert(1)>\n\ny.\n",
       "<p>x.</p>\n<h3 id=\"hdr-_img_src_x_onerror_alert_1__\">&lt;img src=x "
       "onerror=alert(1)&gt;</h3>\n<p>y.</p>\n"},
      {"url with quote", "See https://a.example/x\"onmouseover=\"alert(1) now.\n",
       "<p>See <a href=\"https://a.example/x\">https://a.example/x</a>&#34;onmouseover=&#34;"
       "alert(1) now.</p>\n"},
      {"definition with quote", "[x]\n\n[x]: https://a.example/\"><script>\n",
       "<p><a href=\"https://a.example/&#34;&gt;&lt;script&gt;\">x</a></p>\n"},
      {"javascript link", "[x]\n\n[x]: javascript:alert(1)\n",
       "<p>[x]</p>\n<p>[x]: javascript:alert(1)</p>\n"},
      {"ftp definition", "Get [it].\n\n[it]: ftp://example.com/f\n", "<p>Get it.</p>\n"},
      {"file url", "Open file:///etc/passwd now.\n", "<p>Open file:///etc/passwd now.</p>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.in), c.want) << c.name;
}

// The markup of an HTML fragment is only ours: every '<' opens one of the
// printer's elements, attribute values hold no quote or angle bracket, and
// every href is a safe URL.
::testing::AssertionResult onlyOurMarkup(std::string_view html) {
  static const std::vector<std::string_view> tags = {
      "<p>",  "</p>",  "<pre>",     "</pre>",     "<ul>",         "</ul>",
      "<ol>", "</ol>", "<li>",      "</li>",      "<i>",          "</i>",
      "</a>", "</h3>", "<h3 id=\"", "<a href=\"", "<li value=\"", "<p class=\""};
  for (size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
    std::string_view rest = html.substr(i);
    std::string_view tag;
    for (std::string_view t : tags) {
      if (rest.starts_with(t)) tag = t;
    }
    if (tag.empty())
      return ::testing::AssertionFailure() << "foreign markup at " << rest.substr(0, 40);
    if (!tag.ends_with("\"")) continue;
    std::string_view value = rest.substr(tag.size());
    size_t end = value.find('"');
    if (end == std::string_view::npos || value.substr(end).substr(0, 2) != "\">") {
      return ::testing::AssertionFailure() << "broken attribute at " << rest.substr(0, 60);
    }
    value = value.substr(0, end);
    if (value.find_first_of("<>'") != std::string_view::npos) {
      return ::testing::AssertionFailure() << "unescaped attribute " << value;
    }
    if (tag == "<a href=\"" && !IsSafeURL(value)) {
      return ::testing::AssertionFailure() << "unsafe href " << value;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(HTML, HostileFixture) {
  base::Result<std::string> comment = base::ReadFile("testdata/hostile_comment.txt", 1 << 20);
  ASSERT_TRUE(comment.ok()) << comment.status().String();
  std::string html = render(comment.value());
  EXPECT_TRUE(onlyOurMarkup(html)) << html;
  // The good links survive, the others are their text.
  EXPECT_NE(html.find("<a href=\"https://go.dev/\">fine</a>"), std::string::npos) << html;
  EXPECT_NE(
      html.find("<a href=\"https://example.com/&#34;&gt;&lt;script&gt;alert(3)&lt;/script&gt;\">"
                "quoted</a>"),
      std::string::npos)
      << html;
  EXPECT_NE(html.find(" spaced, "), std::string::npos) << html;
  EXPECT_NE(html.find("<a href=\"https://example.com/?q=\">"), std::string::npos) << html;
  size_t links = 0;
  for (size_t i = html.find("<a "); i != std::string::npos; i = html.find("<a ", i + 1)) links++;
  EXPECT_EQ(links, 3u) << html;
  for (const char* shown : {"<ol>", "<ul>", "<pre>&lt;/pre&gt;", "<h3 ",
                            "<p class=\"deprecated\">Deprecated: &lt;script&gt;"}) {
    EXPECT_NE(html.find(shown), std::string::npos) << shown << "\n" << html;
  }
}

TEST(HTML, RandomHostileCommentsStayInert) {
  // The checker itself catches what it is for.
  EXPECT_FALSE(onlyOurMarkup("<p><script>x</script></p>"));
  EXPECT_FALSE(onlyOurMarkup("<p><a href=\"javascript:x\">y</a></p>"));
  EXPECT_FALSE(onlyOurMarkup("<h3 id=\"a\" onload=\"x\">y</h3>"));
  EXPECT_TRUE(onlyOurMarkup("<p><a href=\"/x#y\">y</a> &lt;script&gt;</p>"));

  const std::vector<std::string_view> pieces = {
      "<script>",    "</script>", "\"",       "'",        "javascript:", "JaVaScRiPt:",
      "alert(1)",    "[x]",       "\n[x]: ",  "https://", "http://a.b/", "ftp://c.d/",
      "\n",          "\n\n",      "\t",       "  - ",     "\n 1. ",      "\n# ",
      "&",           "&amp;",     "[Reader]", "[T.M]",    "[*T]",        "[fmt.X]",
      "[nowhere.Y]", "word",      " onload=", ">",        "<",           "Deprecated: ",
      "``",          "''",        "\x01",     "\xff",     "{",           "`"};
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int n = 0; n < 20000; n++) {
    std::string comment;
    size_t len = next() % 24;
    for (size_t k = 0; k < len; k++) comment += pieces[next() % pieces.size()];
    std::string html = render(comment);
    ASSERT_TRUE(onlyOurMarkup(html)) << "comment:\n" << comment << "\nhtml:\n" << html;
  }
}

TEST(HTML, SafeURLs) {
  for (const char* ok : {"https://go.dev", "HTTP://x", "/pkg/fmt#Println", "../fmt/index.html",
                         "#hdr-Usage", "x/y:z", "?q=a:b", ""}) {
    EXPECT_TRUE(IsSafeURL(ok)) << ok;
  }
  for (const char* bad : {"javascript:alert(1)", "JavaScript:x", "java\tscript:x", " javascript:x",
                          "data:text/html,x", "vbscript:x", "file:///etc", "ftp://x", "mailto:a@b",
                          "https://a b", "\x01https://x"}) {
    EXPECT_FALSE(IsSafeURL(bad)) << bad;
  }
}

// The words the text printer shows for each block, without the markup it
// adds: "#" before a heading and the list markers (continuation lines of a
// list item start with four spaces, so only marker lines start otherwise).
std::vector<std::string> textWords(const Doc& doc) {
  Printer p;
  p.textWidth = -1;
  std::vector<std::string> words;
  for (const Block& b : doc.content) {
    Doc one;
    one.content.push_back(b);
    std::string text = p.Text(one);
    for (std::string_view line : internal::SplitLines(text)) {
      std::vector<std::string_view> f = base::strings::Fields(line);
      size_t i = 0;
      if (b.kind == BlockKind::Heading && line.starts_with("# ")) i = 1;
      if (b.kind == BlockKind::List && !f.empty() && !line.starts_with("    ")) i = 1;
      for (; i < f.size(); i++) words.emplace_back(f[i]);
    }
  }
  return words;
}

// The words of the HTML's text content: tags removed, entities decoded.
std::vector<std::string> htmlWords(std::string_view html) {
  std::string text;
  for (size_t i = 0; i < html.size(); i++) {
    if (html[i] == '<') {
      size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;
      // Inline elements join the words around them; blocks separate them.
      std::string_view tag = html.substr(i, end - i + 1);
      if (tag != "<i>" && tag != "</i>" && tag != "</a>" && !tag.starts_with("<a ")) text += ' ';
      i = end;
      continue;
    }
    if (html[i] == '&') {
      size_t end = html.find(';', i);
      std::string_view ent = html.substr(i, end - i + 1);
      text += ent == "&lt;"    ? "<"
              : ent == "&gt;"  ? ">"
              : ent == "&amp;" ? "&"
              : ent == "&#34;" ? "\""
              : ent == "&#39;" ? "'"
                               : "?";
      i = end;
      continue;
    }
    text += html[i];
  }
  std::vector<std::string> words;
  for (std::string_view w : base::strings::Fields(text)) words.emplace_back(w);
  return words;
}

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// The package comment of a std source file: the "//" lines or the "/*"
// block right before the package clause, markers removed.
std::string packageComment(const std::string& path) {
  base::Result<std::string> src = base::ReadFile(path, 16 << 20);
  EXPECT_TRUE(src.ok()) << path;
  if (!src.ok()) return "";
  std::string block;
  bool inBlock = false;
  for (std::string_view line : internal::SplitLines(src.value())) {
    if (inBlock) {
      if (line == "*/") {
        inBlock = false;
      } else {
        block += line;
        block += '\n';
      }
      continue;
    }
    if (line.starts_with("package ")) return block;
    if (line == "/*") {
      block.clear();
      inBlock = true;
    } else if (line.starts_with("//")) {
      line.remove_prefix(2);
      if (line.starts_with(" ")) line.remove_prefix(1);
      block += line;
      block += '\n';
    } else {
      block.clear();
    }
  }
  return "";
}

TEST(HTML, StdPackageCommentsKeepTheTextPrintersWords) {
  std::string src = env("GOROOT", GO_ROOT_FOR_TESTS) + std::string("/src/");
  for (const char* file : {"sort/sort.go", "strings/strings.go", "fmt/doc.go", "net/http/doc.go",
                           "go/doc/comment/doc.go", "regexp/syntax/doc.go", "encoding/gob/doc.go",
                           "flag/flag.go", "text/template/doc.go"}) {
    std::string comment = packageComment(src + file);
    ASSERT_FALSE(comment.empty()) << file;
    Parser p;
    Doc doc = p.Parse(comment);
    HTMLOptions o;
    o.docLinkURL = testURL;
    std::string html = HTML(doc, o);
    EXPECT_EQ(htmlWords(html), textWords(doc)) << file;
    EXPECT_EQ(html.find("<script"), std::string::npos) << file;
  }
}

// Every block of "//" lines in the std sources: the HTML never fails, shows
// the same words as the text printer, and holds no markup from the comment.
TEST(HTML, EveryStdCommentKeepsTheTextPrintersWords) {
  std::vector<std::string> files = StdSourceFiles(env("GOROOT", GO_ROOT_FOR_TESTS));
  Parser p;
  p.lookupSym = [](std::string_view, std::string_view name) {
    return !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
  };
  HTMLOptions o;
  o.docLinkURL = testURL;
  size_t blocks = 0, mismatches = 0;
  for (const std::string& f : files) {
    base::Result<std::string> text = base::ReadFile(f, 16 << 20);
    ASSERT_TRUE(text.ok()) << f;
    for (const std::string& block : CommentBlocks(text.value())) {
      blocks++;
      Doc doc = p.Parse(block);
      std::string html = HTML(doc, o);
      if (htmlWords(html) != textWords(doc) && ++mismatches <= 5) {
        ADD_FAILURE() << f << ":\n" << block << "\nhtml:\n" << html;
      }
    }
  }
  EXPECT_GT(blocks, 10000u);
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace go::doc::comment
