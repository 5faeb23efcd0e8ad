// The pages through Site::Get: package pages against `doc -all`, the
// fixtures (examples, deprecated, notes, hostile comments, a broken package),
// source pages, the index, search, the build-context selector and live
// reload.
#include "cmd/docsite/site.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "cmd/docsite/test_util.h"
#include "platform/base/exec.h"

namespace docsite {
namespace {

using testing::declarations;
using testing::docAll;
using testing::makeSite;

TEST(PackagePage, DeclarationsAreDocAllBytes) {
  auto site = makeSite();
  for (const char* pkg :
       {"net/http", "sort", "strings", "fmt", "container/list", "go/ast", "time"}) {
    Response r = site->Get(std::string("/pkg/") + pkg + "/", "", "");
    ASSERT_EQ(r.status, 200) << pkg;
    std::string text = docAll(pkg);
    auto decls = declarations(r.body);
    EXPECT_GT(decls.size(), 5u) << pkg;
    size_t from = 0;
    for (const std::string& d : decls) {
      // doc -all ends every declaration with a line break; in the same order.
      std::string want = d.back() == '\n' ? d : d + "\n";
      size_t at = text.find(want, from);
      ASSERT_NE(at, std::string::npos) << pkg << ": not in doc -all output:\n" << d;
      from = at + want.size();
    }
  }
}

TEST(PackagePage, StructureOfNetHTTP) {
  auto site = makeSite();
  Response r = site->Get("/pkg/net/http/", "", "");
  ASSERT_EQ(r.status, 200);
  const std::string& b = r.body;
  for (const char* want :
       {"<h1>Package http</h1>", "import &#34;net/http&#34;", "id=\"pkg-overview\"",
        "id=\"pkg-index\"", "id=\"pkg-constants\"", "id=\"pkg-variables\"", "id=\"pkg-functions\"",
        "id=\"pkg-types\"", "id=\"Client\"", "id=\"Client.Do\"", "id=\"NewRequest\"",
        "id=\"StatusOK\"", "<details class=\"example\" id=\"example-ExampleGet\"",
        "href=\"/src/net/http/client.go#L", "Build context: <strong>linux-amd64-cgo</strong>",
        "<option value=\"windows-amd64\">", "<span class=\"deprecated\">deprecated</span>",
        "<p class=\"deprecated-note\">Deprecated:"}) {
    EXPECT_NE(b.find(want), std::string::npos) << want;
  }
  // Methods sit under their type; doc -all lists NewRequest among the
  // functions (net embeds error, so (T, error) results make no constructor).
  size_t types = b.find("id=\"pkg-types\"");
  EXPECT_GT(b.find("id=\"Client.Do\""), b.find("id=\"Client\""));
  EXPECT_GT(b.find("id=\"Client\""), types);
  EXPECT_LT(b.find("id=\"NewRequest\""), types);
}

TEST(PackagePage, FixtureExamplesDeprecatedNotesAndDocLinks) {
  auto site = makeSite();
  Response r = site->Get("/pkg/example.com/demo/", "", "");
  ASSERT_EQ(r.status, 200);
  const std::string& b = r.body;
  for (const char* want :
       {"id=\"example-Example\"", "id=\"example-ExampleSquare_Area\"", "Example NewSquare (small)",
        "<pre class=\"output\">4</pre>",
        "<p class=\"deprecated-note\">Deprecated:", "Squares cannot be negative.",
        "<a href=\"#NewSquare\">NewSquare</a>", "<a href=\"/pkg/strings/#Cut\">strings.Cut</a>",
        "<a href=\"https://go.dev/\">the Go site</a>", "<h3 id=\"hdr-Shapes\">Shapes</h3>",
        "<span id=\"Green\"></span>", "// Has unexported fields.", "// Has unexported methods."}) {
    EXPECT_NE(b.find(want), std::string::npos) << want;
  }
  // Each example under what it illustrates.
  EXPECT_GT(b.find("id=\"example-ExampleSquare_Area\""), b.find("id=\"Square.Area\""));
  EXPECT_LT(b.find("id=\"example-Example\""), b.find("id=\"pkg-index\""));
}

TEST(PackagePage, HostileCommentsRenderInert) {
  auto site = makeSite();
  Response r = site->Get("/pkg/example.com/hostile/", "", "");
  ASSERT_EQ(r.status, 200);
  const std::string& b = r.body;
  // The only script element is the site's own.
  size_t scripts = 0;
  for (size_t at = 0; (at = b.find("<script", at)) != std::string::npos; at++) scripts++;
  EXPECT_EQ(scripts, 1u);
  EXPECT_NE(b.find("<script src=\"/_/site.js\"></script>"), std::string::npos);
  for (const char* bad : {"<img", "<svg", "<iframe", "<b>", "href=\"javascript", "href=\"data:",
                          "href=\"file:", "onload=\"", "onerror=\"", "onmouseover=\""}) {
    EXPECT_EQ(b.find(bad), std::string::npos) << bad;
  }
  // Index and source pages escape the same texts.
  Response idx = site->Get("/", "", "");
  EXPECT_EQ(idx.body.find("<script>window"), std::string::npos);
  Response src = site->Get("/src/example.com/hostile/hostile.go", "", "");
  ASSERT_EQ(src.status, 200);
  EXPECT_EQ(src.body.find("<script>window"), std::string::npos);
  EXPECT_NE(src.body.find("&lt;/pre&gt;&lt;script&gt;"), std::string::npos);
}

TEST(PackagePage, BrokenPackageShowsItsError) {
  auto site = makeSite();
  Response r = site->Get("/pkg/example.com/broken/", "", "");
  EXPECT_EQ(r.status, 500);
  EXPECT_NE(r.body.find("broken.go:4:14: expected &#39;)&#39;, found &#39;{&#39;"),
            std::string::npos)
      << r.body;
  // The site goes on serving.
  EXPECT_EQ(site->Get("/pkg/example.com/demo/", "", "").status, 200);
}

TEST(PackagePage, BuildContextSelector) {
  auto site = makeSite();
  Response lin = site->Get("/pkg/syscall/", "", "");
  Response win = site->Get("/pkg/syscall/", "windows-amd64", "");
  ASSERT_EQ(lin.status, 200);
  ASSERT_EQ(win.status, 200);
  EXPECT_NE(win.body.find("Build context: <strong>windows-amd64</strong>"), std::string::npos);
  EXPECT_NE(win.body.find("<option value=\"windows-amd64\" selected>"), std::string::npos);
  EXPECT_NE(win.body.find("id=\"CreateFile\""), std::string::npos);
  EXPECT_EQ(lin.body.find("id=\"CreateFile\""), std::string::npos);
  EXPECT_NE(lin.body.find("id=\"Epoll"), std::string::npos);
  EXPECT_EQ(site->Get("/pkg/syscall/", "plan9-mips", "").status, 400);
  EXPECT_EQ(site->Get("/pkg/syscall/", "<script>", "").status, 400);
}

TEST(SourcePage, LinesAnchorsAndDeclarationLinks) {
  auto site = makeSite();
  Response r = site->Get("/src/example.com/demo/demo.go", "", "");
  ASSERT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("<span class=\"line\" id=\"L1\"><a class=\"ln\" href=\"#L1\">1</a>"),
            std::string::npos);
  EXPECT_NE(
      r.body.find("<a class=\"decl-name\" href=\"/pkg/example.com/demo/#NewSquare\">NewSquare</a>"),
      std::string::npos);
  EXPECT_NE(r.body.find("href=\"/pkg/example.com/demo/#Square.Area\">Area</a>"), std::string::npos);
  // Unexported names are not linked.
  EXPECT_EQ(r.body.find("#hidden"), std::string::npos);
}

TEST(SourcePage, ServesOnlyGoFilesInsideTheRoots) {
  std::string root = testing::scratchDir("escape");
  std::filesystem::create_directories(root + "/src/p");
  std::ofstream(root + "/src/p/p.go") << "package p\n";
  std::ofstream(root + "/src/p/notes.txt") << "secret\n";
  std::filesystem::create_directories(root + "/outside");
  std::ofstream(root + "/outside/secret.go") << "package secret\n";
  std::filesystem::create_symlink(root + "/outside/secret.go", root + "/src/p/link.go");
  std::filesystem::create_directory_symlink(root + "/outside", root + "/src/q");
  auto site = makeSite({root + "/src"});
  EXPECT_EQ(site->Get("/src/p/p.go", "", "").status, 200);
  struct Case {
    const char* path;
  } cases[] = {{"/src/p/notes.txt"},
               {"/src/p/link.go"},
               {"/src/q/secret.go"},
               {"/src/p/../q/secret.go"},
               {"/src/../outside/secret.go"},
               {"/src/p/"},
               {"/src/p/.p.go"},
               {"/pkg/q/"},
               {"/pkg/../../etc/"},
               {"/src/unicode/../../../etc/passwd.go"}};
  for (const Case& c : cases) EXPECT_EQ(site->Get(c.path, "", "").status, 404) << c.path;
  // The index does not list what lies behind the link either.
  EXPECT_EQ(site->Get("/", "", "").body.find("href=\"/pkg/q/\""), std::string::npos);
}

TEST(IndexPage, EveryRootGroupedWithSynopsesAndCommands) {
  auto site = makeSite();
  Response r = site->Get("/", "", "");
  ASSERT_EQ(r.status, 200);
  const std::string& b = r.body;
  EXPECT_NE(b.find("Standard library"), std::string::npos);
  EXPECT_NE(
      b.find("<a href=\"/pkg/net/http/\">net/http</a></td><td class=\"synopsis\">Package http "
             "provides HTTP client and server implementations.</td>"),
      std::string::npos);
  EXPECT_NE(b.find("example.com/demo/cmd/tool</a><span class=\"cmd\">command</span>"),
            std::string::npos);
  EXPECT_LT(b.find("net/http"), b.find("example.com/demo"));
  // Grouped by the first path element within a root.
  EXPECT_LT(b.find("<tr class=\"group\"><th colspan=\"2\">net/</th></tr>"),
            b.find("<tr class=\"member\"><td class=\"path\"><a href=\"/pkg/net/http/\">"));
  EXPECT_NE(b.find("<th colspan=\"2\">example.com/</th>"), std::string::npos);
  // A package alone in its group stands without a heading.
  EXPECT_NE(b.find("<tr><td class=\"path\"><a href=\"/pkg/bufio/\">"), std::string::npos);
  EXPECT_EQ(b.find("<th colspan=\"2\">bufio/</th>"), std::string::npos);
  // The toolchain's commands are not among the library's packages.
  EXPECT_EQ(b.find("href=\"/pkg/cmd/"), std::string::npos);
  EXPECT_EQ(site->Get("/pkg/cmd/go/", "", "").status, 404);
}

TEST(Search, ExactPrefixSubstringAcrossRoots) {
  auto site = makeSite();
  Response r = site->Get("/search", "", "square");
  ASSERT_EQ(r.status, 200);
  const std::string& b = r.body;
  size_t exact = b.find(">demo.Square</a>");
  size_t prefix = b.find(">demo.Square.Area</a>");
  size_t sub = b.find(">demo.NewSquare</a>");
  ASSERT_NE(exact, std::string::npos) << b;
  ASSERT_NE(sub, std::string::npos);
  EXPECT_LT(exact, sub);
  (void)prefix;
  EXPECT_NE(b.find("href=\"/pkg/example.com/demo/#NewSquare\""), std::string::npos);
  Response http = site->Get("/search", "", "Client");
  EXPECT_NE(http.body.find("href=\"/pkg/net/http/#Client\">http.Client</a>"), std::string::npos);
  EXPECT_NE(http.body.find("type Client struct"), std::string::npos);
  // The query is echoed escaped.
  Response x = site->Get("/search", "", "<script>");
  EXPECT_EQ(x.body.find("<script>"), std::string::npos);
}

TEST(LiveReload, EditedCommentShowsOnTheNextRequest) {
  std::string root = testing::scratchDir("live");
  std::filesystem::create_directories(root + "/src/live");
  std::string file = root + "/src/live/live.go";
  std::ofstream(file) << "// Package live says first.\npackage live\n";
  auto site = makeSite({root + "/src"});
  Response a = site->Get("/pkg/live/", "", "");
  EXPECT_NE(a.body.find("says first"), std::string::npos);
  Response again = site->Get("/pkg/live/", "", "");
  EXPECT_EQ(again.body, a.body);
  // A new modification time (and size): the cache must not answer.
  std::ofstream(file) << "// Package live says second now.\npackage live\n";
  struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  utimensat(AT_FDCWD, file.c_str(), times, 0);
  Response b = site->Get("/pkg/live/", "", "");
  EXPECT_NE(b.body.find("says second now"), std::string::npos);
  Response idx = site->Get("/", "", "");
  EXPECT_NE(idx.body.find("Package live says second now."), std::string::npos);
}

TEST(LiveReload, SearchFindsANewNameAfterABackgroundRefresh) {
  std::string root = testing::scratchDir("live_search");
  std::filesystem::create_directories(root + "/src/ls");
  std::string file = root + "/src/ls/ls.go";
  std::ofstream(file) << "package ls\n\nfunc Before() {}\n";
  auto site = makeSite({root + "/src"}, std::chrono::milliseconds(0));
  EXPECT_NE(site->Get("/search", "", "Before").body.find(">ls.Before</a>"), std::string::npos);
  std::ofstream(file) << "package ls\n\nfunc Before() {}\n\nfunc AfterEdit() {}\n";
  struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  utimensat(AT_FDCWD, file.c_str(), times, 0);
  // Each query asks for a refresh and answers with what is built; bounded.
  bool found = false;
  for (int i = 0; i < 200 && !found; i++) {
    found =
        site->Get("/search", "", "AfterEdit").body.find(">ls.AfterEdit</a>") != std::string::npos;
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(found);
}

TEST(Routes, AssetsRedirectsAndUnknownPaths) {
  auto site = makeSite();
  Response css = site->Get("/_/style.css", "", "");
  EXPECT_EQ(css.status, 200);
  EXPECT_EQ(css.contentType, "text/css; charset=utf-8");
  EXPECT_NE(css.body.find("prefers-color-scheme: dark"), std::string::npos);
  EXPECT_EQ(site->Get("/_/passwd", "", "").status, 404);
  Response redirect = site->Get("/pkg/net/http", "", "");
  EXPECT_EQ(redirect.status, 301);
  EXPECT_EQ(redirect.location, "/pkg/net/http/");
  EXPECT_EQ(site->Get("/etc/passwd", "", "").status, 404);
  EXPECT_EQ(site->Get("/pkg/no/such/", "", "").status, 404);
}

}  // namespace
}  // namespace docsite
