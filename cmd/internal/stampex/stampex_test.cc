// Tests of reading build IDs from archives and from real outputs of the
// installed toolchain.
#include "cmd/internal/stampex/stampex.h"

#include <gtest/gtest.h>

#include "cmd/internal/stampex/testing.h"
#include "platform/object/testing.h"

namespace stampex {
namespace {

using namespace stampex::testing;

struct Outcome {
  std::string id;
  std::string err;
};

class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("stampex_test"); }
  Outcome read(std::string_view data) {
    fs::path p = dir_ / "F";
    WriteBytes(p, data);
    auto r = ReadFile(p.string());
    if (!r.ok()) {
      std::string err = r.status().message();
      if (size_t at = err.find(p.string()); at != std::string::npos)
        err.replace(at, p.string().size(), "F");
      return {"", err};
    }
    return {*r, ""};
  }
  fs::path dir_;
};

const char* const malformed = "parse F: malformed object file";

TEST_F(ReadFileTest, GoPackageArchiveHeaders) {
  const std::string hdr = ArMember("__.PKGDEF", "").substr(0, 59) + "\n";
  const std::string obj = "go object linux amd64 go1.19.8 X:none\n";
  struct Case {
    const char* what;
    std::string file;
    std::string want;
    std::string err;
  } cases[] = {
      {"plain", "!<arch>\n" + hdr + obj + "build id \"a/b\"\n\n", "a/b", ""},
      {"escaped", "!<arch>\n" + hdr + obj + "build id \"x\\x2fy\\u00e9\\\\z/q\"\n",
       "x/y\xc3\xa9\\z/q", ""},
      // strconv.Unquote turns each literal byte that is not UTF-8 into U+FFFD.
      {"literal bytes that are not UTF-8",
       "!<arch>\n" + hdr + obj + "build id \"a\xe2\x82/b\\xff\"\n",
       "a\xef\xbf\xbd\xef\xbf\xbd/b\xff", ""},
      {"backquoted id keeps its bytes", "!<arch>\n" + hdr + obj + "build id `a\xff/b`\n", "a\xff/b",
       ""},
      {"no build id line: recorded as none", "!<arch>\n" + hdr + obj + "main\n", "", ""},
      {"only the magic", "!<arch>\n", "", ""},
      {"id line without newline: member walk", "!<arch>\n" + hdr + obj + "build id \"a/b\"", "",
       "unexpected EOF"},
      {"id that does not unquote: member walk",
       "!<arch>\n" + ArMember("__.PKGDEF", obj + "build id \"a\\q\"\n"), "", ""},
  };
  for (const auto& c : cases) {
    Outcome got = read(c.file);
    EXPECT_EQ(got.err, c.err) << c.what;
    EXPECT_EQ(got.id, c.want) << c.what;
  }
}

TEST_F(ReadFileTest, GccgoArchives) {
  const std::string id = "gccgo/archive/id";
  const std::string stamp = StampedObject(id);
  ASSERT_FALSE(stamp.empty());
  struct Case {
    const char* what;
    std::string file;
    std::string want;
    std::string err;
  } cases[] = {
      {"after a member of odd size",
       "!<arch>\n" + ArMember("a.txt/", "odd") + ArMember("_stampex.o/", stamp), id, ""},
      {"first member", "!<arch>\n" + ArMember("_stampex.o/", stamp), id, ""},
      {"size written as 0x10",
       "!<arch>\n" + ArMember("b/", std::string(16, 'b'), "0x10") + ArMember("_stampex.o/", stamp),
       id, ""},
      {"size with underscores",
       "!<arch>\n" + ArMember("b/", std::string(1000, 'b'), "1_000") +
           ArMember("_stampex.o/", stamp),
       id, ""},
      {"no stamp member", "!<arch>\n" + ArMember("a.o/", "data"), "", ""},
      {"stamp member not ELF", "!<arch>\n" + ArMember("_stampex.o/", "not an object"), "",
       malformed},
      {"stamp member without the section",
       "!<arch>\n" + ArMember("_stampex.o/", ReadBytes(BuildFixtures().cObject)), "", malformed},
      // Read as far as the file goes, as a view of the declared range would be.
      {"stamp member declared longer than the file",
       "!<arch>\n" + ArMember("_stampex.o/", stamp, "99999999"), id, ""},
      {"stamp member cut short by the end of the file",
       "!<arch>\n" +
           ArMember("_stampex.o/", stamp.substr(0, stamp.size() / 2), std::to_string(stamp.size())),
       "", malformed},
      {"stamp member larger than any stamp object",
       "!<arch>\n" + ArMember("_stampex.o/", stamp + std::string(1 << 20, '\0')), "", malformed},
      {"unparsable size", "!<arch>\n" + ArMember("a.o/", "data", "12z"), "", malformed},
      {"negative size", "!<arch>\n" + ArMember("a.o/", "data", "-68"), "", malformed},
      {"header cut short", "!<arch>\n" + ArMember("a.o/", "data").substr(0, 30), "",
       "unexpected EOF"},
  };
  for (const auto& c : cases) {
    Outcome got = read(c.file);
    EXPECT_EQ(got.err, c.err) << c.what;
    EXPECT_EQ(got.id, c.want) << c.what;
  }
}

TEST_F(ReadFileTest, AixBigArchives) {
  const std::string id = "aix/big/archive/id";
  auto xcoff = [&](bool is64, std::string_view name) {
    auto v = object::testing::XcoffObject(is64, name, id);
    return std::string(v.begin(), v.end());
  };
  std::string loop = BigArchive({{"a.o", "data"}, {"b.o", "more"}});
  // Point the second member's next offset back at the first.
  size_t second = loop.find("b.o`") - 112;
  loop.replace(second + 20, 3, "128");
  struct Case {
    const char* what;
    std::string file;
    std::string want;
    std::string err;
  } cases[] = {
      {"XCOFF64 member", BigArchive({{"other.o", "x"}, {"_stampex.o", xcoff(true, ".go.stampex")}}),
       id, ""},
      {"XCOFF32 member", BigArchive({{"_stampex.o", xcoff(false, ".go.stampex")}}), id, ""},
      {"first-member offset 0", BigArchive({{"_stampex.o", xcoff(true, ".go.stampex")}}, 0), "",
       ""},
      {"no stamp member", BigArchive({{"a.o", "x"}, {"b.o", "y"}}), "", ""},
      {"ten-byte name that is not the stamp",
       BigArchive({{"_stampex.x", "x"}, {"_stampex.o", xcoff(true, ".go.stampex")}}), id, ""},
      {"csect missing", BigArchive({{"_stampex.o", xcoff(true, ".go.other")}}), "", malformed},
      {"member not XCOFF", BigArchive({{"_stampex.o", "garbage, not an object"}}), "", malformed},
      {"chain loops back", loop, "", malformed},
      {"chain points at itself", BigArchive({{"a.o", "x"}}, -1).replace(128 + 20, 3, "128"), "",
       malformed},
      {"first-member offset past the end", BigArchive({{"a.o", "x"}}, 99999), "", "EOF"},
      {"unparsable offset", BigArchive({{"a.o", "x"}}).replace(68, 3, "1x2"), "", malformed},
      {"negative offset: the seek refuses it", BigArchive({{"a.o", "x"}}).replace(68, 4, "-128"),
       "", "seek F: invalid argument"},
      {"stamp member declared longer than the file",
       BigArchive({{"_stampex.o", xcoff(true, ".go.stampex")}}).replace(128, 8, "99999999"), id,
       ""},
      {"stamp member cut short by the end of the file",
       BigArchive({{"_stampex.o", xcoff(true, ".go.stampex")}}).substr(0, 128 + 112 + 12 + 30), "",
       malformed},
  };
  for (const auto& c : cases) {
    Outcome got = read(c.file);
    EXPECT_EQ(got.err, c.err) << c.what;
    EXPECT_EQ(got.id, c.want) << c.what;
  }
}

TEST(ParseInt, BasesAndLimits) {
  struct Case {
    const char* in;
    int base, bits;
    std::optional<int64_t> want;
  } cases[] = {
      {"16", 0, 64, 16},
      {"0x10", 0, 64, 16},
      {"0X1f", 0, 64, 31},
      {"0o17", 0, 64, 15},
      {"017", 0, 64, 15},
      {"0b101", 0, 64, 5},
      {"0", 0, 64, 0},
      {"-12", 0, 64, -12},
      {"+7", 0, 64, 7},
      {"1_000", 0, 64, 1000},
      {"0x_1", 0, 64, 1},
      {"_1", 0, 64, {}},
      {"1__0", 0, 64, {}},
      {"1_", 0, 64, {}},
      {"0x", 0, 64, {}},
      {"08", 0, 64, {}},
      {"", 0, 64, {}},
      {"-", 0, 64, {}},
      {"1_0", 10, 64, {}},
      {"0x10", 10, 64, {}},
      {"9223372036854775807", 10, 64, INT64_MAX},
      {"9223372036854775808", 10, 64, {}},
      {"-9223372036854775808", 10, 64, INT64_MIN},
      {"2147483648", 10, 32, {}},
      {"-2147483648", 10, 32, -2147483648LL},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInt(c.in, c.base, c.bits), c.want) << c.in;
}

// Real build outputs of the installed toolchain.
class RealFixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    const Fixtures& fx = BuildFixtures();
    ASSERT_TRUE(fx.ok) << fx.error;
  }
};

TEST_F(RealFixtures, ElfExecutablesMatchReadelf) {
  const Fixtures& fx = BuildFixtures();
  for (const char* t : {"linux/amd64", "linux/386", "linux/arm64"}) {
    auto id = ReadFile(fx.exe.at(t).string());
    ASSERT_TRUE(id.ok()) << t << ": " << id.status().message();
    EXPECT_FALSE(id->empty()) << t;
    EXPECT_EQ(*id, ReadelfNote(fx.exe.at(t), "Go")) << t;
  }
  auto gnu = ReadFile(fx.cExe.string());
  ASSERT_TRUE(gnu.ok()) << gnu.status().message();
  EXPECT_EQ(gnu->size(), 20u);
  EXPECT_EQ(Hex(*gnu), Hex(ReadelfNote(fx.cExe, "GNU")));
}

TEST_F(RealFixtures, MarkerFormatsMatchTheirBytes) {
  const Fixtures& fx = BuildFixtures();
  for (const char* t : {"darwin/amd64", "darwin/arm64", "windows/amd64", "aix/ppc64"}) {
    std::string bytes = ReadBytes(fx.exe.at(t));
    size_t start = bytes.find("\xff Go build ID: \"");
    ASSERT_NE(start, std::string::npos) << t;
    start += 16;
    std::string want = bytes.substr(start, bytes.find("\"\n \xff", start) - start);
    auto id = ReadFile(fx.exe.at(t).string());
    ASSERT_TRUE(id.ok()) << t << ": " << id.status().message();
    EXPECT_EQ(*id, want) << t;
    EXPECT_EQ(std::count(id->begin(), id->end(), '/'), 3) << t;
  }
}

TEST_F(RealFixtures, PackageArchiveMatchesGoList) {
  const Fixtures& fx = BuildFixtures();
  auto id = ReadFile(fx.archive.string());
  ASSERT_TRUE(id.ok()) << id.status().message();
  EXPECT_EQ(*id, fx.archiveID);
  EXPECT_FALSE(id->empty());
}

TEST(ReadFileErrors, OpenErrorsUnchanged) {
  auto r = ReadFile("/nonexistent/stampex/file");
  EXPECT_EQ(r.status().message(), "open /nonexistent/stampex/file: no such file or directory");
  auto d = ReadFile("/");
  EXPECT_EQ(d.status().message(), "read /: is a directory");
}

}  // namespace
}  // namespace stampex
