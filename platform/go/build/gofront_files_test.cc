// End-to-end test of `gofront files`, the locator's diagnosis command.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/base/exec.h"

namespace {

namespace fs = std::filesystem;

struct run {
  int status;
  std::vector<nlohmann::json> objects;
  std::string out;
};

std::string gofrontPath() {
  const char* bin = getenv("BIN_DIR");
  return bin ? std::string(bin) + "/gofront" : "";
}

run gofront(const std::vector<std::string>& args) {
  run r{0, {}, ""};
  std::string sh = "'" + gofrontPath() + "' files";
  for (auto& a : args) sh += " '" + a + "'";
  base::exec::Cmd cmd{"/bin/sh", {"-c", sh + "; echo \"status=$?\""}, std::nullopt, ""};
  auto out = base::exec::Output(cmd, [](std::string_view) {});
  if (!out.ok()) return r;
  r.out = *out;
  auto pos = r.out.rfind("status=");
  r.status = std::stoi(r.out.substr(pos + 7));
  std::istringstream in(r.out.substr(0, pos));
  while (in >> std::ws && in.peek() != EOF && in.peek() != 's') {
    nlohmann::json j;
    in >> j;
    r.objects.push_back(std::move(j));
  }
  return r;
}

class GofrontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(!gofrontPath().empty() && fs::exists(gofrontPath())) << "gofront is not built";
    const char* base = getenv("TEST_TMP");
    fs::path root = base && *base ? base : fs::temp_directory_path();
    dir_ = (root / ("gofront_files_" + std::to_string(getpid()))).string();
    fs::create_directories(dir_ + "/p");
    fs::create_directories(dir_ + "/none");
    auto write = [](const std::string& path, const std::string& text) {
      std::ofstream(path) << text;
    };
    write(dir_ + "/p/a.go", "package p // import \"example.com/p\"\n");
    write(dir_ + "/p/b_windows.go", "package p\n");
    write(dir_ + "/p/c.go", "package p\n\nimport \"C\"\n");
    write(dir_ + "/p/d.go", "//go:build purego && go1.18\n\npackage p\n");
    write(dir_ + "/p/e_test.go", "package p_test\n");
    write(dir_ + "/none/a_plan9.go", "package none\n");
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string dir_;
};

TEST_F(GofrontFiles, ReportsEachDirectory) {
  run r = gofront({"-ctx", "linux-amd64-cgo", "-tags", "purego", dir_ + "/p", dir_ + "/none"});
  ASSERT_EQ(r.objects.size(), 2u) << r.out;
  EXPECT_EQ(r.status, 1);  // the second directory has no buildable files
  auto& p = r.objects[0];
  EXPECT_EQ(p["Dir"], dir_ + "/p");
  EXPECT_EQ(p["Name"], "p");
  EXPECT_EQ(p["ImportComment"], "example.com/p");
  EXPECT_EQ(p["GoFiles"], nlohmann::json({"a.go", "d.go"}));
  EXPECT_EQ(p["CgoFiles"], nlohmann::json({"c.go"}));
  EXPECT_EQ(p["IgnoredGoFiles"], nlohmann::json({"b_windows.go"}));
  EXPECT_EQ(p["XTestGoFiles"], nlohmann::json({"e_test.go"}));
  EXPECT_EQ(p["AllTags"], nlohmann::json({"cgo", "go1.18", "purego", "windows"}));
  EXPECT_FALSE(p.contains("Error"));
  auto& none = r.objects[1];
  EXPECT_EQ(none["Error"], "no buildable Go source files in " + dir_ + "/none");
  EXPECT_EQ(none["NoGo"], true);
}

TEST_F(GofrontFiles, ContextAndTagsDecide) {
  run r = gofront({"-ctx", "windows-386", "-release-tags", "", dir_ + "/p"});
  ASSERT_EQ(r.objects.size(), 1u) << r.out;
  EXPECT_EQ(r.status, 0);
  auto& p = r.objects[0];
  EXPECT_EQ(p["GoFiles"], nlohmann::json({"a.go", "b_windows.go"}));
  EXPECT_EQ(p["IgnoredGoFiles"], nlohmann::json({"c.go", "d.go"}));
}

TEST_F(GofrontFiles, UsageErrors) {
  for (auto args : std::vector<std::vector<std::string>>{
           {"-ctx", "linux", dir_},
           {"-ctx", "linux-amd64-CGO", dir_},
           {dir_},
           {"-ctx", "linux-amd64"},
           {"-nosuchflag"},
       }) {
    EXPECT_EQ(gofront(args).status, 2) << args[0];
  }
}

}  // namespace
