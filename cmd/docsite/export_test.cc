// The static export: the tree it writes, its relative links, failures named,
// and no write outside the output directory.
#include "cmd/docsite/export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cmd/docsite/test_util.h"

namespace docsite {
namespace {

namespace fs = std::filesystem;

// The values of href, src and action attributes (plain scanning: std::regex
// recurses per character and overflows the stack on big pages).
const char* const linkAttributes[] = {" href=\"", " src=\"", " action=\""};

std::vector<std::string> attributeValues(const std::string& page) {
  std::vector<std::string> out;
  for (const char* attr : linkAttributes) {
    std::string a = attr;
    for (size_t at = 0; (at = page.find(a, at)) != std::string::npos;) {
      size_t start = at + a.size();
      size_t end = page.find('"', start);
      if (end == std::string::npos) break;
      std::string v = page.substr(start, end - start);
      for (size_t amp; (amp = v.find("&amp;")) != std::string::npos;) v.replace(amp, 5, "&");
      out.push_back(v);
      at = end;
    }
  }
  return out;
}

std::string blankAttributeValues(std::string page) {
  for (const char* attr : linkAttributes) {
    std::string a = attr;
    for (size_t at = 0; (at = page.find(a, at)) != std::string::npos;) {
      size_t start = at + a.size();
      size_t end = page.find('"', start);
      if (end == std::string::npos) break;
      page.erase(start, end - start);
      at = start;
    }
  }
  return page;
}

TEST(Export, FixturesAndAPatternOfStd) {
  std::string out = testing::scratchDir("export") + "/site";
  auto site = testing::makeSite();
  ExportOptions o;
  o.outDir = out;
  o.patterns = {"example.com/...", "container/..."};
  o.threads = 4;
  auto res = Export(*site, o);
  ASSERT_TRUE(res.ok()) << res.status().message();
  // The broken fixture fails, named; the others are written.
  ASSERT_EQ(res.value().failed.size(), 1u);
  EXPECT_EQ(res.value().failed[0].rfind("example.com/broken: ", 0), 0u) << res.value().failed[0];
  EXPECT_EQ(res.value().packages, 7u);  // 4 fixtures + container/{heap,list,ring}
  for (const char* f : {"index.html", "search.html", "search-index.js", "_/style.css", "_/site.js",
                        "pkg/example.com/demo/index.html", "pkg/container/list/index.html",
                        "src/container/list/list.go.html", "src/example.com/demo/demo.go.html",
                        "pkg/example.com/broken/index.html"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(out) / f)) << f;
  }
  EXPECT_FALSE(fs::exists(fs::path(out) / "pkg/net/http/index.html"));

  // Every link is relative and lands on a written file.
  size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (entry.path().extension() != ".html") continue;
    std::string page = testing::readFile(entry.path());
    for (const std::string& link : attributeValues(page)) {
      std::string target = link.substr(0, link.find('#'));
      if (target.empty() || target.rfind("https:", 0) == 0 || target.rfind("http:", 0) == 0)
        continue;
      ASSERT_NE(target[0], '/') << entry.path() << ": " << target;
      fs::path resolved = entry.path().parent_path() / target;
      EXPECT_TRUE(fs::is_regular_file(resolved)) << entry.path() << " -> " << target;
      checked++;
    }
  }
  EXPECT_GT(checked, 50u);

  // The same bytes as the served page, bar the link form.
  std::string exported = testing::readFile(fs::path(out) / "pkg/container/list/index.html");
  Response served = site->Get("/pkg/container/list/", "", "");
  auto normalise = [](const std::string& s) {
    // Link values blanked, and the selector of the served page dropped.
    std::string out = blankAttributeValues(s);
    size_t form = out.find(" <form method=\"get\" action=\"\">");
    if (form != std::string::npos) out.erase(form, out.find("</form>", form) + 7 - form);
    return out;
  };
  EXPECT_TRUE(normalise(exported) == normalise(served.body));

  std::string index = testing::readFile(fs::path(out) / "search-index.js");
  EXPECT_NE(
      index.find(
          "[\"PushBack\",\"list.List.PushBack\",\"pkg/container/list/index.html#List.PushBack\""),
      std::string::npos);
  EXPECT_EQ(index.find("<"), std::string::npos);
}

TEST(WriteBelow, StaysInsideTheDirectory) {
  std::string dir = testing::scratchDir("below");
  fs::create_directories(dir + "/out");
  fs::create_directories(dir + "/elsewhere");
  fs::create_directory_symlink(dir + "/elsewhere", dir + "/out/link");
  fs::create_symlink(dir + "/elsewhere/victim", dir + "/out/file.html");
  int fd = open((dir + "/out").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteBelow(fd, "a/b/c.html", "ok").ok());
  EXPECT_EQ(testing::readFile(dir + "/out/a/b/c.html"), "ok");
  for (const char* bad : {"../x.html", "a/../../x.html", "/abs.html", "a//b.html", "link/x.html",
                          "file.html", "./x.html", ""}) {
    EXPECT_FALSE(WriteBelow(fd, bad, "no").ok()) << bad;
  }
  close(fd);
  EXPECT_TRUE(fs::is_empty(dir + "/elsewhere"));
  EXPECT_FALSE(fs::exists(dir + "/x.html"));
}

}  // namespace
}  // namespace docsite
