// Escaping, link targets, path encoding, import path validation, patterns
// and search ranking: the pure pieces of the site.
#include "cmd/docsite/html.h"

#include <gtest/gtest.h>

#include "cmd/docsite/catalog.h"
#include "cmd/docsite/export.h"
#include "cmd/docsite/load.h"
#include "cmd/docsite/search.h"
#include "cmd/docsite/server.h"

namespace docsite {
namespace {

TEST(Escape, EveryContextCharacter) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"plain", "plain"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"onload=x' &", "&#34;onload=x&#39; &amp;"},
      {"tab\tand\nnewline", "tab\tand\nnewline"},
      {std::string("nul\0bell\x07", 9), "nulbell"},
      {"bad \xff utf8", "bad \xEF\xBF\xBD utf8"},
      {"héllo", "héllo"},
  };
  for (const Case& c : cases) EXPECT_EQ(Escape(c.in), c.want) << c.in;
}

TEST(SafeLinkTarget, OnlyHTTPAndRelative) {
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {
      {"https://go.dev/", true},
      {"HTTP://example.com", true},
      {"/pkg/fmt/", true},
      {"../x.html#y", true},
      {"#Anchor", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"java\tscript:alert(1)", false},
      {" javascript:x", false},
      {"data:text/html,x", false},
      {"vbscript:x", false},
      {"file:///etc/passwd", false},
      {"", false},
      {"a\\b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeLinkTarget(c.url).has_value(), c.ok) << c.url;
}

TEST(EscapePath, RoundTrips) {
  EXPECT_EQ(EscapePath("net/http"), "net/http");
  EXPECT_EQ(EscapePath("a b\"<>#?"), "a%20b%22%3C%3E%23%3F");
  EXPECT_EQ(UnescapePath("a%20b%2f"), "a b/");
  EXPECT_FALSE(UnescapePath("%zz").has_value());
  EXPECT_FALSE(UnescapePath("%2").has_value());
  EXPECT_FALSE(UnescapePath("%00").has_value());
}

TEST(ValidImportPath, RefusesEscapes) {
  for (const char* ok : {"fmt", "net/http", "example.com/x-y/v2", "gopkg.in/yaml.v3"})
    EXPECT_TRUE(ValidImportPath(ok)) << ok;
  for (const char* bad : {"", "..", "../etc", "a/../b", "a//b", "/abs", "a/", ".hidden", "a\\b",
                          "a b", "a/./b", "a\n"})
    EXPECT_FALSE(ValidImportPath(bad)) << bad;
  EXPECT_TRUE(ValidGoFileName("server.go"));
  EXPECT_FALSE(ValidGoFileName("go.mod"));
  EXPECT_FALSE(ValidGoFileName(".go"));
  EXPECT_FALSE(ValidGoFileName("../x.go"));
  EXPECT_FALSE(ValidGoFileName("x.go.bak"));
}

TEST(MatchPattern, GoListPatterns) {
  struct Case {
    std::string pattern, path;
    bool want;
  } cases[] = {
      {"...", "net/http", true},
      {"net/...", "net", true},
      {"net/...", "net/http", true},
      {"net/...", "netip", false},
      {"net/http", "net/http", true},
      {"net/http", "net/http/cgi", false},
      {"...http...", "net/http/cgi", true},
      {"encoding/...json", "encoding/json", true},
      {"x/...", "y/x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchPattern(c.pattern, c.path), c.want) << c.pattern << " " << c.path;
}

TEST(Synopsis, FirstSentence) {
  EXPECT_EQ(Synopsis("Package x does y. More text."), "Package x does y.");
  EXPECT_EQ(Synopsis("Package x\nspans lines.\n\nSecond paragraph."), "Package x spans lines.");
  EXPECT_EQ(Synopsis("Package x by J. Smith works. Yes."), "Package x by J. Smith works.");
  EXPECT_EQ(Synopsis("No period"), "No period");
}

TEST(Rank, ExactThenPrefixThenSubstring) {
  auto entry = [](std::string name) {
    SearchEntry e;
    e.hit.name = name;
    e.hit.label = name;
    e.lower = name;
    for (char& c : e.lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
  };
  std::vector<SearchEntry> list = {entry("NewClient"), entry("ClientConn"), entry("Client"),
                                   entry("client"), entry("Other")};
  auto hits = Rank({&list}, "CLIENT", 10);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].name, "Client");
  EXPECT_EQ(hits[1].name, "client");
  EXPECT_EQ(hits[2].name, "ClientConn");
  EXPECT_EQ(hits[3].name, "NewClient");
  EXPECT_EQ(Rank({&list}, "client", 2).size(), 2u);
  EXPECT_TRUE(Rank({&list}, "", 10).empty());
}

TEST(HostAllowed, LoopbackNamesAndTheListeningAddress) {
  EXPECT_TRUE(HostAllowed("127.0.0.1:8080", "127.0.0.1", 8080));
  EXPECT_TRUE(HostAllowed("localhost:8080", "127.0.0.1", 8080));
  EXPECT_TRUE(HostAllowed("LOCALHOST", "127.0.0.1", 8080));
  EXPECT_TRUE(HostAllowed("[::1]:8080", "127.0.0.1", 8080));
  EXPECT_FALSE(HostAllowed("localhost:9090", "127.0.0.1", 8080));
  EXPECT_FALSE(HostAllowed("evil.example:8080", "127.0.0.1", 8080));
  EXPECT_FALSE(HostAllowed("127.0.0.1.evil.example:8080", "127.0.0.1", 8080));
  EXPECT_FALSE(HostAllowed("", "127.0.0.1", 8080));
  EXPECT_TRUE(HostAllowed("10.1.2.3:8080", "10.1.2.3", 8080));
  EXPECT_FALSE(HostAllowed("evil.example:8080", "0.0.0.0", 8080));
}

TEST(ParseListenAddress, Forms) {
  auto a = ParseListenAddress("127.0.0.1:6060");
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value().host, "127.0.0.1");
  EXPECT_EQ(a.value().port, 6060);
  auto b = ParseListenAddress("[::1]:0");
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.value().host, "::1");
  EXPECT_FALSE(ParseListenAddress("host:99999").ok());
  EXPECT_FALSE(ParseListenAddress("host:x").ok());
  EXPECT_FALSE(ParseListenAddress("[::1").ok());
}

}  // namespace
}  // namespace docsite
