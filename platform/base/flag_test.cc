// Tests of option parsing: accepted forms, complaints, help and the defaults
// listing.
#include "platform/base/flag.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// Reads back everything written to f.
std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

struct Fixture {
  std::FILE* out = std::tmpfile();
  FlagSet fs{"prog"};
  bool* b;
  std::string* s;
  int64_t* i;
  int usageCalls = 0;
  Fixture() {
    fs.SetOutput(out);
    b = fs.Bool("t", false, "a flag");
    s = fs.String("p", "", "report `pkg` here");
    i = fs.Int("n", 0, "a number");
    fs.SetUsage([this] { usageCalls++; });
  }
  ~Fixture() { std::fclose(out); }
};

TEST(FlagSet, ParsesForms) {
  struct Case {
    std::vector<std::string> args;
    bool b;
    std::string s;
    int64_t i;
    std::vector<std::string> rest;
  } cases[] = {
      {{}, false, "", 0, {}},
      {{"-t"}, true, "", 0, {}},
      {{"--t"}, true, "", 0, {}},
      {{"-t=false"}, false, "", 0, {}},
      {{"-t=1", "x"}, true, "", 0, {"x"}},
      {{"-p", "pkg", "-n=0x10"}, false, "pkg", 16, {}},
      {{"-p=a=b"}, false, "a=b", 0, {}},
      {{"-p", "-t"}, false, "-t", 0, {}},        // a value may look like an option
      {{"x", "-t"}, false, "", 0, {"x", "-t"}},  // stops at the first non-option
      {{"-", "-t"}, false, "", 0, {"-", "-t"}},  // a lone dash is an operand
      {{"--", "-t"}, false, "", 0, {"-t"}},      // "--" is dropped
      {{"-t", "--", "--"}, true, "", 0, {"--"}},
      {{"-n", "-0o17"}, false, "", -15, {}},
      {{"-n", "1_000"}, false, "", 1000, {}},
  };
  for (const auto& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.fs.Parse(c.args).ok()) << testing::PrintToString(c.args);
    EXPECT_EQ(*f.b, c.b);
    EXPECT_EQ(*f.s, c.s);
    EXPECT_EQ(*f.i, c.i);
    EXPECT_EQ(f.fs.Args(), c.rest) << testing::PrintToString(c.args);
    EXPECT_EQ(f.usageCalls, 0);
  }
}

TEST(FlagSet, Complaints) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"-x"}, "flag provided but not defined: -x\n"},
      {{"-p"}, "flag needs an argument: -p\n"},
      {{"-t=maybe"}, "invalid boolean value \"maybe\" for -t: parse error\n"},
      {{"-n", "ten"}, "invalid value \"ten\" for flag -n: parse error\n"},
      {{"-n", "99999999999999999999"},
       "invalid value \"99999999999999999999\" for flag -n: value out of range\n"},
      {{"---t"}, "bad flag syntax: ---t\n"},
      {{"-=x"}, "bad flag syntax: -=x\n"},
  };
  for (const auto& c : cases) {
    Fixture f;
    Status st = f.fs.Parse(c.args);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(contents(f.out), c.line);
    EXPECT_EQ(st.message() + "\n", c.line);
    EXPECT_EQ(f.usageCalls, 1);
  }
}

TEST(FlagSet, HelpCallsUsageOnly) {
  for (const char* h : {"-h", "-help", "--help"}) {
    Fixture f;
    Status st = f.fs.Parse({h});
    EXPECT_EQ(st.code(), ErrHelp);
    EXPECT_EQ(contents(f.out), "");
    EXPECT_EQ(f.usageCalls, 1);
  }
}

TEST(FlagSet, DefaultsListing) {
  FlagSet fs("api");
  fs.String("c", "", "optional comma-separated filename(s) to check API against");
  fs.Bool("allow_new", true, "allow API additions");
  fs.Bool("v", false, "verbose debugging");
  fs.String("name", "x", "a `thing` to use");
  fs.Int("n", 3, "count");
  EXPECT_EQ(fs.DefaultsText(),
            "  -allow_new\n"
            "    \tallow API additions (default true)\n"
            "  -c string\n"
            "    \toptional comma-separated filename(s) to check API against\n"
            "  -n int\n"
            "    \tcount (default 3)\n"
            "  -name thing\n"
            "    \ta thing to use (default \"x\")\n"
            "  -v\tverbose debugging\n");
}

TEST(FlagSet, DefaultUsage) {
  std::FILE* out = std::tmpfile();
  FlagSet fs("prog");
  fs.SetOutput(out);
  fs.Bool("w", false, "write build ID");
  EXPECT_FALSE(fs.Parse({"-q"}).ok());
  EXPECT_EQ(contents(out),
            "flag provided but not defined: -q\nUsage of prog:\n  -w\twrite build ID\n");
  std::fclose(out);
}

// Parse never ends the process: -h, an undefined option and a good line all
// come back, and the program picks its exit status from the error.
TEST(FlagSet, ParseReturnsWhatTheProgramExitsWith) {
  struct Case {
    std::vector<std::string> args;
    int status;  // ParseExitStatus of the error; -1 for no error
  } cases[] = {{{"-h"}, 0}, {{"-help"}, 0}, {{"-q"}, 2}, {{"-w=maybe"}, 2}, {{"-w"}, -1}};
  for (const Case& c : cases) {
    FlagSet fs("prog");
    FILE* out = std::tmpfile();
    fs.SetOutput(out);
    fs.Bool("w", false, "write");
    Status st = fs.Parse(c.args);
    EXPECT_EQ(st.ok() ? -1 : ParseExitStatus(st), c.status) << c.args[0];
    std::fclose(out);
  }
}

}  // namespace
}  // namespace base
