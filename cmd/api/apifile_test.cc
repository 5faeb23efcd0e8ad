// Tests of reading API files: trimming, comments, annotations, read errors and
// the installation's recorded files.
#include "cmd/api/apifile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace api {
namespace {

TEST(APIFile, ParseFeatures) {
  struct Case {
    std::string name;
    std::string content;
    std::vector<std::string> want;
  } cases[] = {
      {"empty", "", {}},
      {"plain", "pkg p, func F()\npkg p, type T int\n", {"pkg p, func F()", "pkg p, type T int"}},
      {"no final newline", "pkg p, func F()", {"pkg p, func F()"}},
      {"blank and white lines", "\n   \n\t\npkg p, var V int\n\n", {"pkg p, var V int"}},
      {"comments, also after blanks",
       "# header\n  # indented\npkg p, var V int\n#\n",
       {"pkg p, var V int"}},
      {"carriage returns",
       "pkg p, func F()\r\npkg q, func G()\r\n",
       {"pkg p, func F()", "pkg q, func G()"}},
      {"unicode space trimmed", "\u00a0\u2003pkg p, func F()\u3000\u0085\n", {"pkg p, func F()"}},
      {"inner spacing kept",
       "  pkg p, const C = 1.5  // 3/2  \n",
       {"pkg p, const C = 1.5  // 3/2"}},
      {"context name kept",
       "pkg syscall (windows-386), const X = 1\n",
       {"pkg syscall (windows-386), const X = 1"}},
      {"annotation dropped",
       "pkg crypto/x509, method (*CertPool) Clone() *CertPool #35044\n",
       {"pkg crypto/x509, method (*CertPool) Clone() *CertPool"}},
      {"annotation after trailing blanks", "pkg p, func F() #1   \r\n", {"pkg p, func F()"}},
      {"annotation with extra blanks", "pkg p, func F()   #12\n", {"pkg p, func F()"}},
      {"not annotations",
       "pkg p, func F() #\npkg p, func F()#12\npkg p, func F() #12a\npkg p, func F() # 12\npkg p, "
       "const C = 1\n",
       {"pkg p, func F() #", "pkg p, func F()#12", "pkg p, func F() #12a", "pkg p, func F() # 12",
        "pkg p, const C = 1"}},
      {"only the last annotation", "pkg p, func F() #1 #2\n", {"pkg p, func F() #1"}},
      {"comment line with number", "#123\n #45\n", {}},
      {"invalid utf-8 kept", "\xffpkg p\xfe\n", {"\xffpkg p\xfe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseFeatures(c.content), c.want);
  }
}

std::filesystem::path tempDir() {
  const char* t = std::getenv("TEST_TMP");
  std::filesystem::path dir =
      t != nullptr && *t != '\0' ? t : std::filesystem::temp_directory_path();
  dir /= "api_apifile_test";
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(APIFile, FileFeatures) {
  base::Result<std::vector<std::string>> none = fileFeatures("");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  std::filesystem::path p = tempDir() / "next.txt";
  { std::ofstream(p) << "# tentative\npkg p, func New() *T #99\r\n\npkg p, type T struct\n"; }
  base::Result<std::vector<std::string>> got = fileFeatures(p.string());
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_EQ(*got, (std::vector<std::string>{"pkg p, func New() *T", "pkg p, type T struct"}));
}

TEST(APIFile, FilesFeatures) {
  std::filesystem::path a = tempDir() / "a.txt", b = tempDir() / "b.txt";
  {
    std::ofstream(a) << "pkg a, func A()\npkg z, func Z()\n";
    std::ofstream(b) << "pkg b, func B()\n";
  }
  const std::string as = a.string(), bs = b.string();
  struct Case {
    std::string names;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {",", {}},
      {as, {"pkg a, func A()", "pkg z, func Z()"}},
      {bs + "," + as, {"pkg b, func B()", "pkg a, func A()", "pkg z, func Z()"}},
      {"," + as + ",," + bs + ",", {"pkg a, func A()", "pkg z, func Z()", "pkg b, func B()"}},
      {as + "," + as, {"pkg a, func A()", "pkg z, func Z()", "pkg a, func A()", "pkg z, func Z()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    base::Result<std::vector<std::string>> got = filesFeatures(c.names);
    ASSERT_TRUE(got.ok()) << got.status().message();
    EXPECT_EQ(*got, c.want);
  }
  base::Result<std::vector<std::string>> bad = filesFeatures(as + ",/no/such/file," + bs);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().message(),
            "Error reading file /no/such/file: open /no/such/file: no such file or directory");
}

TEST(APIFile, ReadErrors) {
  std::string missing = (tempDir() / "missing.txt").string();
  base::Result<std::vector<std::string>> got = fileFeatures(missing);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.status().message(),
            "Error reading file " + missing + ": open " + missing + ": no such file or directory");

  std::string dir = tempDir().string();
  got = fileFeatures(dir);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.status().message(),
            "Error reading file " + dir + ": read " + dir + ": is a directory");
}

TEST(APIFile, EndlessDeviceIsRefused) {
  base::Result<std::vector<std::string>> got = fileFeatures("/dev/zero");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.status().message(), "Error reading file /dev/zero: read /dev/zero: file too large");
}

// Every recorded file of the installation reads; the annotations of 1.19 are
// gone and no feature line is lost.
TEST(APIFile, RecordedFiles) {
  const std::filesystem::path apiDir = "/usr/lib/go-1.19/api";
  ASSERT_TRUE(std::filesystem::exists(apiDir)) << "no Go 1.19 installation";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(apiDir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("go1", 0) != 0 || entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(name);
    ++files;
    base::Result<std::vector<std::string>> got = fileFeatures(entry.path().string());
    ASSERT_TRUE(got.ok()) << got.status().message();
    EXPECT_FALSE(got->empty());
    for (const std::string& f : *got) {
      ASSERT_EQ(f.rfind("pkg ", 0), 0u) << f;
      ASSERT_EQ(f.find('\n'), std::string::npos);
      ASSERT_NE(f.back(), ' ') << f;
      size_t hash = f.rfind(" #");
      if (hash != std::string::npos) {
        ASSERT_EQ(f.find_first_not_of("0123456789", hash + 2), hash + 2)
            << "annotation left in: " << f;
      }
    }
    if (name == "go1.19.txt") {
      const std::vector<std::string>& fs = *got;
      EXPECT_NE(
          std::find(fs.begin(), fs.end(), "pkg crypto/x509, method (*CertPool) Clone() *CertPool"),
          fs.end());
      EXPECT_NE(
          std::find(fs.begin(), fs.end(), "pkg sync/atomic, method (*Pointer[$0]) Load() *$0"),
          fs.end());
    }
  }
  EXPECT_EQ(files, 20);

  base::Result<std::vector<std::string>> except = fileFeatures((apiDir / "except.txt").string());
  ASSERT_TRUE(except.ok()) << except.status().message();
  EXPECT_NE(std::find(except->begin(), except->end(), "pkg os (linux-arm), const O_SYNC = 4096"),
            except->end());
}

}  // namespace
}  // namespace api
