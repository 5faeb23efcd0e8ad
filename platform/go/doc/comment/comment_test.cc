// Comment: the canonical "//" form. The fixture pair in testdata holds doc
// comments as written and as gofmt 1.19 rewrote them; every comment of the
// first, parsed and printed, must give the second byte for byte.
#include "platform/go/doc/comment/comment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file.h"

namespace go::doc::comment {
namespace {

// The "//" comment block written before each declaration line of a Go file,
// keyed by that line; an empty block where a declaration has none.
std::map<std::string, std::vector<std::string>> commentsByDecl(const std::string& src) {
  std::map<std::string, std::vector<std::string>> out;
  std::vector<std::string> group;
  size_t pos = 0;
  while (pos < src.size()) {
    size_t nl = src.find('\n', pos);
    if (nl == std::string::npos) nl = src.size();
    std::string line = src.substr(pos, nl - pos);
    pos = nl + 1;
    if (line.starts_with("//")) {
      group.push_back(line);
      continue;
    }
    if (line.starts_with("func ") || line.starts_with("package ")) out[line] = group;
    group.clear();
  }
  return out;
}

// The comment's text as the printer hands it over: markers and one space
// after each removed.
std::string commentText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    std::string_view rest = std::string_view(line).substr(2);
    if (rest.starts_with(" ")) rest.remove_prefix(1);
    text += rest;
    text += '\n';
  }
  return text;
}

std::string readFixture(const std::string& name) {
  base::Result<std::string> r = base::ReadFile("testdata/" + name, 1 << 20);
  EXPECT_TRUE(r.ok()) << r.status().String();
  return r.ok() ? r.value() : std::string();
}

TEST(Comment, MatchesGofmtOnFixture) {
  auto input = commentsByDecl(readFixture("doc_comments.go.txt"));
  auto golden = commentsByDecl(readFixture("doc_comments.golden.txt"));
  ASSERT_EQ(input.size(), golden.size());
  ASSERT_GE(input.size(), 17u);
  for (const auto& [decl, lines] : input) {
    ASSERT_TRUE(golden.count(decl)) << decl;
    std::string want;
    for (const std::string& line : golden[decl]) want += line + "\n";
    EXPECT_EQ(Printer{}.Comment(Parser{}.Parse(commentText(lines))), want) << decl;
  }
}

TEST(Comment, Layout) {
  struct Case {
    std::string_view name, text, want;
  };
  std::vector<Case> cases = {
      {"empty", "", ""},
      {"only blank lines", "\n\n", ""},
      {"long lines are not wrapped",
       "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen\n",
       "// one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
       "fifteen\n"},
      {"code after text gets a blank line", "x\n\tcode\n", "// x\n//\n//\tcode\n"},
      {"list markers", "x\n* a\n  b\n 3) c\n", "// x\n//   - a\n//     b\n//     3) c\n"},
      {"numbered", "x\n 9) a\n 10) b\n", "// x\n//  9. a\n//  10. b\n"},
      {"definitions: used ones first, then unused",
       "[b] [d]\n\n[a]: http://a.example\n[b]: http://b.example\n\n[c]: http://c.example\n"
       "[d]: http://d.example\n",
       "// [b] [d]\n//\n// [b]: http://b.example\n// [d]: http://d.example\n//\n"
       "// [a]: http://a.example\n// [c]: http://c.example\n"},
      {"only a definition", "[a]: http://a.example\n", "//\n// [a]: http://a.example\n"},
      {"item holding only a definition", "x\n - [a]: http://a.example\n - b\n",
       "// x\n//\n//   - \n//   - b\n//\n// [a]: http://a.example\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printer{}.Comment(Parser{}.Parse(c.text)), c.want) << c.name;
  }
}

}  // namespace
}  // namespace go::doc::comment
