// The block tree that Parse builds, shown through a compact dump:
//   P ...   paragraph, H ... heading, C "..." code, L loose/tight items;
//   runs: "plain", <url>{text} for a link, <auto url>, doc(path|recv|name){text}.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/go/doc/comment/comment.h"

namespace go::doc::comment {
namespace {

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string dumpRuns(const std::vector<Text>& runs) {
  std::string out;
  for (const Text& t : runs) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TextKind::Plain:
      case TextKind::Italic:
        out += quote(t.text);
        break;
      case TextKind::Link:
        out += t.autoLink ? "<auto " + t.url + ">" : "<" + t.url + ">{" + dumpRuns(t.content) + "}";
        break;
      case TextKind::DocLink:
        out +=
            "doc(" + t.importPath + "|" + t.recv + "|" + t.name + "){" + dumpRuns(t.content) + "}";
        break;
    }
  }
  return out;
}

std::string dumpBlock(const Block& b) {
  switch (b.kind) {
    case BlockKind::Paragraph:
      return "P " + dumpRuns(b.text);
    case BlockKind::Heading:
      return "H " + dumpRuns(b.text);
    case BlockKind::Code:
      return "C " + quote(b.code);
    case BlockKind::List: {
      std::string out = std::string("L") + (b.BlankBefore() ? " blank-before" : "") +
                        (b.BlankBetween() ? " loose" : " tight");
      for (const ListItem& item : b.items) {
        out += " [" + (item.number.empty() ? std::string("-") : item.number) + ":";
        for (const Block& para : item.content) out += " " + dumpBlock(para);
        out += "]";
      }
      return out;
    }
  }
  return "?";
}

std::string dump(const Doc& d) {
  std::string out;
  for (const Block& b : d.content) out += dumpBlock(b) + "\n";
  for (const LinkDef& def : d.links) {
    out += "def [" + def.text + "] " + def.url + (def.used ? " used" : "") + "\n";
  }
  return out;
}

struct Case {
  std::string_view name;
  std::string_view text;
  std::string_view want;
};

void runCases(const std::vector<Case>& cases, const Parser& p) {
  for (const Case& c : cases) {
    EXPECT_EQ(dump(p.Parse(c.text)), c.want) << c.name << ": " << quote(c.text);
  }
}

TEST(Parse, Blocks) {
  runCases(
      {
          {"empty", "", ""},
          {"only blank lines", "\n \n\t\n", ""},
          {"paragraph lines kept", "a b\n  c\n", "P \"a b\"\nC \"c\\n\"\n"},
          {"common indent removed", "  one\n  two\n", "P \"one\\ntwo\"\n"},
          {"paragraphs", "one\ntwo\n\nthree", "P \"one\\ntwo\"\nP \"three\"\n"},
          {"heading", "# Title\ntext", "P \"# Title\\ntext\"\n"},
          {"heading span", "# Title\n\ntext", "H \"Title\"\nP \"text\"\n"},
          {"heading needs space", "#Title\n\nx", "P \"#Title\"\nP \"x\"\n"},
          {"lone hash", "x\n\n# \n\ny", "P \"x\"\nP \"# \"\nP \"y\"\n"},
          {"code keeps inner indent", "x\n\n\tif a {\n\t\tb()\n\t}\n",
           "P \"x\"\nC \"if a {\\n\\tb()\\n}\\n\"\n"},
          {"code with blank lines", "x\n\n  a\n\n  b\n\ny",
           "P \"x\"\nC \"a\\n\\nb\\n\"\nP \"y\"\n"},
          {"white-space line narrows the indent", "  a\n \n  b\n", "C \"a\\n\\nb\\n\"\n"},
          {"without it, paragraphs", "  a\n\n  b\n", "P \"a\"\nP \"b\"\n"},
          {"closing brace joins code", "x\n\tbody\n}\nafter",
           "P \"x\"\nC \"\\tbody\\n}\\n\"\nP \"after\"\n"},
          {"line ending in brace starts code", "Use:\nfunc f() {\n\tbody\n}",
           "P \"Use:\"\nC \"func f() {\\n\\tbody\\n}\\n\"\n"},
      },
      Parser{});
}

TEST(Parse, OldHeadings) {
  runCases(
      {
          {"between paragraphs", "a\n\nHeading Here\n\nb",
           "P \"a\"\nH \"Heading Here\"\nP \"b\"\n"},
          {"first line", "Heading Here\n\nb", "P \"Heading Here\"\nP \"b\"\n"},
          {"last line", "a\n\nHeading Here", "P \"a\"\nP \"Heading Here\"\n"},
          {"before code", "a\n\nHeading Here\n\n\tcode",
           "P \"a\"\nP \"Heading Here\"\nC \"code\\n\"\n"},
          {"lower case", "a\n\nheading here\n\nb", "P \"a\"\nP \"heading here\"\nP \"b\"\n"},
          {"colon", "a\n\nSee This:\n\nb", "P \"a\"\nP \"See This:\"\nP \"b\"\n"},
          {"parens and commas", "a\n\nMaps (Keys, Values)\n\nb",
           "P \"a\"\nP \"Maps (Keys, Values)\"\nP \"b\"\n"},
          {"parens and commas end in letter", "a\n\nMaps (Keys, Values) Too\n\nb",
           "P \"a\"\nH \"Maps (Keys, Values) Too\"\nP \"b\"\n"},
          {"possessive", "a\n\nGo's Rules\n\nb", "P \"a\"\nH \"Go's Rules\"\nP \"b\"\n"},
          {"other apostrophe", "a\n\nDon't Panic\n\nb", "P \"a\"\nP \"Don't Panic\"\nP \"b\"\n"},
          {"period inside word", "a\n\nVersion 1.2 Notes\n\nb",
           "P \"a\"\nH \"Version 1.2 Notes\"\nP \"b\"\n"},
          {"period before space", "a\n\nMr. Smith\n\nb", "P \"a\"\nP \"Mr. Smith\"\nP \"b\"\n"},
          {"non-ASCII", "a\n\nÜber Alles\n\nb", "P \"a\"\nH \"Über Alles\"\nP \"b\"\n"},
          {"section sign", "a\n\nSee §2\n\nb", "P \"a\"\nP \"See §2\"\nP \"b\"\n"},
      },
      Parser{});
}

TEST(Parse, Lists) {
  runCases(
      {
          {"bullets of every kind, tight", "x\n  - a\n  * b\n  + c\n  • d\n",
           "P \"x\"\nL tight [-: P \"a\"] [-: P \"b\"] [-: P \"c\"] [-: P \"d\"]\n"},
          {"blank line before", "x\n\n  - a\n  - b\n",
           "P \"x\"\nL blank-before tight [-: P \"a\"] [-: P \"b\"]\n"},
          {"loose by blank line", "x\n  - a\n\n  - b\n",
           "P \"x\"\nL blank-before loose [-: P \"a\"] [-: P \"b\"]\n"},
          {"loose by second paragraph", "x\n  - a\n\n    more\n  - b\n",
           "P \"x\"\nL blank-before loose [-: P \"a\" P \"more\"] [-: P \"b\"]\n"},
          {"continuation lines", "x\n  - a\n    b\n  - c\n",
           "P \"x\"\nL tight [-: P \"a\\nb\"] [-: P \"c\"]\n"},
          {"numbers keep their digits", "x\n 1. a\n 2) b\n 10. c\n",
           "P \"x\"\nL tight [1: P \"a\"] [2: P \"b\"] [10: P \"c\"]\n"},
          {"other marker kind continues the item", "x\n - a\n 1. b\n",
           "P \"x\"\nL tight [-: P \"a\\n1. b\"]\n"},
          {"marker needs following space", "x\n -a\n", "P \"x\"\nC \"-a\\n\"\n"},
          {"marker needs text", "x\n -\n", "P \"x\"\nC \"-\\n\"\n"},
          {"number needs . or )", "x\n 1: a\n", "P \"x\"\nC \"1: a\\n\"\n"},
          {"unindented list is text", "- a\n- b\n", "P \"- a\\n- b\"\n"},
          {"misindented list after text", "Items:\n- a\n- b\n  wrapped\nEnd.",
           "P \"Items:\"\nL tight [-: P \"a\"] [-: P \"b\\nwrapped\"]\nP \"End.\"\n"},
          {"indent common to all is removed", "  - a\n  - b", "P \"- a\\n- b\"\n"},
          {"item holding only a definition", "x\n  - [a]: http://a.example\n  - b",
           "P \"x\"\nL blank-before loose [-:] [-: P \"b\"]\ndef [a] http://a.example\n"},
      },
      Parser{});
}

TEST(Parse, LinkDefinitions) {
  runCases(
      {
          {"used and unused", "See [Go].\n\n[Go]: https://go.dev\n[X]: http://x.example\n",
           "P \"See \" <https://go.dev>{\"Go\"} \".\"\ndef [Go] https://go.dev used\n"
           "def [X] http://x.example\n"},
          {"definitions anywhere, first one wins",
           "[a]: http://one.example\n\n[a] text\n\n[a]: http://two.example",
           "P <http://one.example>{\"a\"} \" text\"\ndef [a] http://one.example used\n"
           "def [a] http://two.example\n"},
          {"tab after colon, URL trimmed", "[a]:\thttp://a.example  \n",
           "def [a] http://a.example\n"},
          {"no space after colon", "[a]:http://a.example\n",
           "P \"[a]:\" <auto http://a.example>\n"},
          {"unknown scheme", "[a]: foo://a.example\n", "P \"[a]: foo://a.example\"\n"},
          {"mixed span is text", "[a]: http://a.example\nplain\n",
           "P \"[a]: \" <auto http://a.example> \"\\nplain\"\n"},
          {"reference across lines", "[a\nb] c\n\n[a b]: http://ab.example",
           "P <http://ab.example>{\"a\\nb\"} \" c\"\ndef [a b] http://ab.example used\n"},
          {"inner bracket keeps the key", "[a [b] c\n\n[a b]: http://ab.example",
           "P \"[a \" <http://ab.example>{\"b\"} \" c\"\ndef [a b] http://ab.example used\n"},
      },
      Parser{});
}

TEST(Parse, InlineText) {
  runCases(
      {
          {"URL stops before final punctuation", "see https://go.dev/doc.",
           "P \"see \" <auto https://go.dev/doc> \".\"\n"},
          {"URL keeps balanced parens", "(http://x.example/a_(b)) z",
           "P \"(\" <auto http://x.example/a_(b)> \") z\"\n"},
          {"URL with query", "ftp://h.example/p?q=1&r=2!",
           "P <auto ftp://h.example/p?q=1&r=2> \"!\"\n"},
          {"scheme inside a word", "xhttp://a.example", "P \"xhttp://a.example\"\n"},
          {"unknown scheme", "irc://a.example", "P \"irc://a.example\"\n"},
          {"host must start well", "http://.a", "P \"http://.a\"\n"},
          {"quotes", "``a'' ```b``", "P \"“a” ```b“\"\n"},
      },
      Parser{});
}

TEST(Parse, DocLinks) {
  Parser p;
  p.lookupSym = [](std::string_view recv, std::string_view name) {
    return (recv.empty() && name == "Reader") || (recv == "Reader" && name == "Read");
  };
  p.lookupPackage = [](std::string_view name) -> std::optional<std::string> {
    if (name == "pkg") return "example.com/pkg";
    return std::nullopt;
  };
  runCases(
      {
          {"current package", "[Reader] and [Reader.Read] and [*Reader]",
           "P doc(||Reader){\"Reader\"} \" and \" doc(|Reader|Read){\"Reader.Read\"} \" and \" "
           "doc(||Reader){\"*Reader\"}\n"},
          {"undeclared", "[Writer] [Reader.Write]", "P \"[Writer] [Reader.Write]\"\n"},
          {"packages", "[pkg.T] [fmt] [fmt.Stringer.String] [a/b.C] [encoding/json]",
           "P doc(example.com/pkg||T){\"pkg.T\"} \" \" doc(fmt||){\"fmt\"} \" \" "
           "doc(fmt|Stringer|String){\"fmt.Stringer.String\"} \" \" doc(a/b||C){\"a/b.C\"} \" \" "
           "doc(encoding/json||){\"encoding/json\"}\n"},
          {"unknown package", "[nosuch.T] [a//b] [a/.b]", "P \"[nosuch.T] [a//b] [a/.b]\"\n"},
          {"names must be exported", "[fmt.println] [Reader.read]",
           "P \"[fmt.println] [Reader.read]\"\n"},
          {"needs space or punctuation around", "x[Reader] [Reader]y ([Reader]).",
           "P \"x[Reader] [Reader]y (\" doc(||Reader){\"Reader\"} \").\"\n"},
      },
      p);
}

}  // namespace
}  // namespace go::doc::comment
