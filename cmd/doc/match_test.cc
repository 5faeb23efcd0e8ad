// Loose symbol matching and simple case folding.
#include <gtest/gtest.h>

#include "cmd/doc/test_util.h"

namespace doc {
namespace {

TEST(SimpleFold, SmallestOfTheOrbit) {
  struct {
    char32_t in, want;
  } rows[] = {
      {U'K', U'K'},   {U'k', U'K'},   {0x212A, U'K'},  // Kelvin sign
      {0x3A3, 0x3A3}, {0x3C3, 0x3A3}, {0x3C2, 0x3A3},  // Σ σ ς
      {U's', U'S'},   {0x17F, U'S'},                   // long s
      {U'a', U'A'},   {U'1', U'1'},   {0x4E16, 0x4E16},
  };
  for (auto r : rows) EXPECT_EQ(simpleFold(r.in), r.want) << std::hex << uint32_t(r.in);
}

TEST(Match, Rules) {
  struct {
    const char* user;
    const char* program;
    bool u, c;  // -u, -c
    bool want;
  } rows[] = {
      {"json", "JSON", false, false, true},
      {"json", "Json", false, false, true},
      {"JSON", "Json", false, false, false},
      {"JSON", "JSON", false, false, true},
      {"reader", "Reader", false, false, true},
      {"Reader", "reader", false, false, false},  // unexported
      {"reader", "reader", false, false, false},
      {"reader", "reader", true, false, true},
      {"Reader", "reader", true, false, false},  // an upper-case letter matches exactly
      {"jso", "JSON", false, false, false},      // program not exhausted
      {"jsonx", "JSON", false, false, false},    // user longer
      {"", "JSON", false, false, false},
      {"k", "\u212A", false, false, true},  // Kelvin sign folds with k
      {"K", "\u212A", false, false, false},
      {"σ", "Σ", false, false, true},
      {"ς", "Σ", false, false, true},
      {"Σ", "Σ", false, false, true},
      {"json", "JSON", false, true, false},  // -c
      {"JSON", "JSON", false, true, true},
      {"reader", "reader", true, true, true},
  };
  for (auto r : rows) {
    Options opts;
    opts.unexported = r.u;
    opts.matchCase = r.c;
    EXPECT_EQ(match(opts, r.user, r.program), r.want)
        << r.user << " vs " << r.program << " u=" << r.u << " c=" << r.c;
  }
}

TEST(IsExported, UpperCaseOrU) {
  Options opts;
  EXPECT_TRUE(isExported(opts, "Foo"));
  EXPECT_TRUE(isExported(opts, "Σx"));
  EXPECT_FALSE(isExported(opts, "foo"));
  EXPECT_FALSE(isExported(opts, "_Foo"));
  EXPECT_FALSE(isExported(opts, ""));
  opts.unexported = true;
  EXPECT_TRUE(isExported(opts, "foo"));
}

}  // namespace
}  // namespace doc
