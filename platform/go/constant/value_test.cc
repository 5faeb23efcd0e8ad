// Texts of values: the std constants recorded in the installation's API
// files, the short and exact forms of every kind, string cutting and quoting.

#include "platform/go/constant/value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <string>

#include "platform/go/constant/test_eval.h"

namespace go::constant {
namespace {

const char kApiDir[] = "/usr/lib/go-1.19/api";

// Every line of the recorded API files.
const std::set<std::string>& ApiLines() {
  static const std::set<std::string>* lines = [] {
    auto* s = new std::set<std::string>;
    for (const auto& e : std::filesystem::directory_iterator(kApiDir)) {
      if (e.path().extension() != ".txt") continue;
      std::ifstream in(e.path());
      for (std::string line; std::getline(in, line);) s->insert(line);
    }
    return s;
  }();
  return *lines;
}

// The value part of a feature line, as the API files write it.
std::string ValueText(const Value& v) {
  std::string s = v.String(), x = v.ExactString();
  return s == x ? s : s + "  // " + x;
}

Value Eval(std::string_view expr, const std::map<std::string, Value, std::less<>>& env = {}) {
  auto v = EvalForTest(expr, env);
  EXPECT_TRUE(v.ok()) << expr << ": " << v.status().message();
  return v.ok() ? *v : Value();
}

// The declarations of package math and a few other std constants, evaluated
// in declaration order; each must give a line of the API files.
TEST(StdConstants, MatchRecordedApi) {
  struct Decl {
    const char* pkg;
    const char* name;
    const char* expr;
  };
  const Decl decls[] = {
      {"math", "E", "2.71828182845904523536028747135266249775724709369995957496696763"},
      {"math", "Pi", "3.14159265358979323846264338327950288419716939937510582097494459"},
      {"math", "Phi", "1.61803398874989484820458683436563811772030917980576286213544862"},
      {"math", "Sqrt2", "1.41421356237309504880168872420969807856967187537694807317667974"},
      {"math", "SqrtE", "1.64872127070012814684865078781416357165377610071014801157507931"},
      {"math", "SqrtPi", "1.77245385090551602729816748334114518279754945612238712821380779"},
      {"math", "SqrtPhi", "1.27201964951406896425242246173749149171560804184009624861664038"},
      {"math", "Ln2", "0.693147180559945309417232121458176568075500134360255254120680009"},
      {"math", "Log2E", "1 / Ln2"},
      {"math", "Ln10", "2.30258509299404568401799145468436420760110148862877297603332790"},
      {"math", "Log10E", "1 / Ln10"},
      {"math", "MaxFloat32", "0x1p127 * (1 + (1 - 0x1p-23))"},
      {"math", "SmallestNonzeroFloat32", "0x1p-126 * 0x1p-23"},
      {"math", "MaxFloat64", "0x1p1023 * (1 + (1 - 0x1p-52))"},
      {"math", "SmallestNonzeroFloat64", "0x1p-1022 * 0x1p-52"},
      {"math", "MaxInt8", "1<<7 - 1"},
      {"math", "MinInt8", "-1 << 7"},
      {"math", "MaxInt16", "1<<15 - 1"},
      {"math", "MinInt16", "-1 << 15"},
      {"math", "MaxInt32", "1<<31 - 1"},
      {"math", "MinInt32", "-1 << 31"},
      {"math", "MaxInt64", "1<<63 - 1"},
      {"math", "MinInt64", "-1 << 63"},
      {"math", "MaxUint8", "1<<8 - 1"},
      {"math", "MaxUint16", "1<<16 - 1"},
      {"math", "MaxUint32", "1<<32 - 1"},
      {"math", "MaxUint64", "1<<64 - 1"},
      {"math/big", "MaxExp", "2147483647"},
      {"math/big", "MinExp", "-2147483647 - 1"},
      {"math/big", "MaxPrec", "4294967295"},
      {"math/big", "MaxBase", "'9' - '0' + ('z' - 'a' + 1) + ('Z' - 'A' + 1) + 1"},
      {"unicode", "MaxRune", "'\\U0010FFFF'"},
      {"unicode", "MaxLatin1", "'\\u00FF'"},
      {"unicode/utf8", "RuneError", "'\\uFFFD'"},
      {"io/fs", "ModeDir", "1 << (32 - 1 - 0)"},
      {"time", "Hour", "60 * (60 * (1000 * (1000 * (1000 * 1))))"},
      {"time", "Kitchen", "\"3:04PM\""},
      {"encoding/xml", "Header", "`<?xml version=\"1.0\" encoding=\"UTF-8\"?>` + \"\\n\""},
  };
  std::map<std::string, Value, std::less<>> env;
  for (const auto& d : decls) {
    Value v = Eval(d.expr, env);
    env[d.name] = v;
    std::string line = std::string("pkg ") + d.pkg + ", const " + d.name + " = " + ValueText(v);
    EXPECT_TRUE(ApiLines().count(line)) << d.expr << "\n gives: " << line;
  }
}

// Every value recorded in the API files read back: strings through the
// literal parser and the quoted form, integers in decimal, and floating-point
// values from their exact fraction to their short text.
TEST(StdConstants, RecordedValuesReadBack) {
  const std::string marker = ", const ";
  size_t checked = 0;
  for (const std::string& line : ApiLines()) {
    size_t c = line.find(marker);
    size_t eq = line.find(" = ", c == std::string::npos ? line.size() : c);
    if (c == std::string::npos || eq == std::string::npos) continue;
    std::string value = line.substr(eq + 3);
    // Announced features end with an issue reference.
    if (size_t h = value.rfind(" #");
        h != std::string::npos &&
        value.find_first_not_of("0123456789", h + 2) == std::string::npos) {
      value.resize(h);
    }
    SCOPED_TRACE(line);
    checked++;
    if (value.front() == '"') {
      auto v = MakeFromLiteral(value, LiteralKind::String);
      ASSERT_TRUE(v.ok());
      EXPECT_EQ(v->String(), value);
    } else if (value == "true" || value == "false") {
      EXPECT_EQ(MakeBool(value == "true").String(), value);
    } else if (size_t sep = value.find("  // "); sep != std::string::npos) {
      std::string shortText = value.substr(0, sep), exact = value.substr(sep + 5);
      size_t slash = exact.find('/');
      std::string expr = slash == std::string::npos
                             ? exact + ".0"
                             : exact.substr(0, slash) + ".0 / " + exact.substr(slash + 1);
      Value v = Eval(expr);
      EXPECT_EQ(v.String(), shortText);
      EXPECT_EQ(v.ExactString(), exact);
    } else {
      Value v = Eval(value);
      EXPECT_EQ(v.kind(), Kind::Int);
      EXPECT_EQ(v.ExactString(), value);
    }
  }
  EXPECT_GT(checked, 0u);
}

// math.MaxInt, MinInt and MaxUint depend on the word size of the context.
TEST(StdConstants, WordSizeDependent) {
  struct Row {
    const char* context;
    int wordSize;
  };
  for (Row r : {Row{"linux-386", 4}, Row{"linux-amd64", 8}, Row{"linux-arm", 4}}) {
    // intSize = 32 << (^uint(0) >> 63)
    Value allOnes = UnaryOp(Op::Xor, MakeInt64(0), static_cast<unsigned>(r.wordSize * 8));
    Value intSize = Shift(MakeInt64(32), Op::Shl, Uint64Val(Shift(allOnes, Op::Shr, 63)).value);
    std::map<std::string, Value, std::less<>> env = {{"intSize", intSize}};
    const std::pair<const char*, const char*> decls[] = {
        {"MaxInt", "1<<(intSize-1) - 1"},
        {"MaxUint", "1<<intSize - 1"},
    };
    for (auto [name, expr] : decls) {
      std::string line = std::string("pkg math (") + r.context + "), const " + name + " = " +
                         ValueText(Eval(expr, env));
      EXPECT_TRUE(ApiLines().count(line)) << line;
    }
  }
}

// Kind, short text and exact text of values made by literals and operators.
TEST(Texts, ShortAndExact) {
  struct Row {
    const char* expr;
    Kind kind;
    const char* shortText;
    const char* exactText;
  };
  const Row rows[] = {
      {"0", Kind::Int, "0", "0"},
      {"-42", Kind::Int, "-42", "-42"},
      {"1 << 100", Kind::Int, "1267650600228229401496703205376", "1267650600228229401496703205376"},
      {"-(1 << 64)", Kind::Int, "-18446744073709551616", "-18446744073709551616"},
      // one half
      {"0.5", Kind::Float, "0.5", "1/2"},
      {"1.0 / 2", Kind::Float, "0.5", "1/2"},
      {"1 / 2", Kind::Int, "0", "0"},
      // whole floats keep their digits in the exact text
      {"1e6", Kind::Float, "1e+06", "1000000"},
      {"1000000.0", Kind::Float, "1e+06", "1000000"},
      {"100000.0", Kind::Float, "100000", "100000"},
      {"2.0", Kind::Float, "2", "2"},
      {"0.001", Kind::Float, "0.001", "1/1000"},
      {"0.0001", Kind::Float, "0.0001", "1/10000"},
      {"0.00001", Kind::Float, "1e-05", "1/100000"},
      {"123456789.0", Kind::Float, "1.23457e+08", "123456789"},
      {"-2.5e-3", Kind::Float, "-0.0025", "-1/400"},
      {"1.0 / 3", Kind::Float, "0.333333", "1/3"},
      {"0x1p-2", Kind::Float, "0.25", "1/4"},
      {"0x1.8p1", Kind::Float, "3", "3"},
      // negative zero is zero
      {"-0.0", Kind::Float, "0", "0"},
      {"-0.0 * 1e5000", Kind::Float, "0", "0"},
      {"0.0 * -1.0", Kind::Float, "0", "0"},
      // beyond the double range, as a fraction
      {"1e400", Kind::Float, "1e+400", nullptr},
      {"-1e400", Kind::Float, "-1e+400", nullptr},
      {"1e-324", Kind::Float, "1e-324", nullptr},
      {"2.5e-400", Kind::Float, "2.5e-400", nullptr},
      // ... and as 512-bit binary floats
      {"1e5000", Kind::Float, "1e+5000",
       "0x."
       "c78820040d9443cf1647f794d877186661e259c03d11478721738640a451aba2200ffeaefaac52e8fcf82b4d9"
       "d0d238a8cf9db72407cfb4f87703844a2663acp+16610"},
      {"-1e5000", Kind::Float, "-1e+5000",
       "-0x.c78820040d9443cf1647f794d877186661e259c03d11478721738640a451aba2200ffeaefaac52e8fcf82b4"
       "d9d0d238a8cf9db72407cfb4f87703844a2663acp+16610"},
      {"1e-5000", Kind::Float, "1e-5000",
       "0x.a43978d593b68f3f4485e2694f9f29eef41ea50773490ef5ac03cff6c6119dedf2ed54c69b87c3c8c6d5bad7"
       "346db47a5775f81ca189fb11fea6418033cf435bp-16609"},
      {"3e5000", Kind::Float, "3e+5000", nullptr},
      {"0x1p-1000000", Kind::Float, "1.01003e-301030", "0x.8p-999999"},
      {"0x1p+5000", Kind::Float, "1.41247e+1505", "0x.8p+5001"},
      {"1e-1000000000", Kind::Float, "0", "0"},
      // a huge exponent stays exact: the fraction is still small enough
      {"1e1232 / 1e1232", Kind::Float, "1", "1"},
      // complex values
      {"1i", Kind::Complex, "(0 + 1i)", "(0 + 1i)"},
      {"1 + 2i", Kind::Complex, "(1 + 2i)", "(1 + 2i)"},
      {"0.5i", Kind::Complex, "(0 + 0.5i)", "(0 + 1/2i)"},
      {"2.5 - 0.1i", Kind::Complex, "(2.5 + -0.1i)", "(5/2 + -1/10i)"},
      {"(1 + 2i) * (3 + 4i)", Kind::Complex, "(-5 + 10i)", "(-5 + 10i)"},
      {"1i * 1i", Kind::Complex, "(-1 + 0i)", "(-1 + 0i)"},
      {"1 / (1 + 1i)", Kind::Complex, "(0.5 + -0.5i)", "(1/2 + -1/2i)"},
      {"1e400i", Kind::Complex, "(0 + 1e+400i)", nullptr},
      {"true", Kind::Bool, "true", "true"},
      {"1 < 2 && 2 > 3", Kind::Bool, "false", "false"},
      {"\"\"", Kind::String, "\"\"", "\"\""},
      {"\"ab\" + `c\\d`", Kind::String, "\"abc\\\\d\"", "\"abc\\\\d\""},
  };
  for (const auto& r : rows) {
    Value v = Eval(r.expr);
    EXPECT_EQ(v.kind(), r.kind) << r.expr;
    EXPECT_EQ(v.String(), r.shortText) << r.expr;
    if (r.exactText) {
      EXPECT_EQ(v.ExactString(), r.exactText) << r.expr;
    }
  }
}

TEST(Texts, UnknownValue) {
  Value v;
  EXPECT_EQ(v.kind(), Kind::Unknown);
  EXPECT_EQ(v.String(), "unknown");
  EXPECT_EQ(v.ExactString(), "unknown");
  EXPECT_EQ(Eval("1 / 0").kind(), Kind::Unknown);
}

// A fraction far beyond the double range has the exact digits behind it.
TEST(Texts, LargeFractionExactDigits) {
  Value v = Eval("1e400");
  EXPECT_EQ(v.ExactString(), "1" + std::string(400, '0'));
  Value w = Eval("1e-324");
  EXPECT_EQ(w.ExactString(), "1/1" + std::string(324, '0'));
}

// Quoted forms longer than 72 code points are cut to 69 and "...".
TEST(Texts, StringCutting) {
  struct Row {
    std::string value;
    bool cut;
  };
  std::string e = "\u00e9";  // two bytes, one code point
  auto rep = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
  };
  const Row rows[] = {
      {rep("a", 70), false},  // 72 code points with the quotes
      {rep("a", 71), true},   // 73
      {rep(e, 70), false},    // counted in code points, not bytes
      {rep(e, 71), true},
      {rep("\n", 35), false},  // escapes count as their two characters: 72
      {rep("\n", 35) + "x", true},
      {"", false},
  };
  for (const auto& r : rows) {
    Value v = MakeString(r.value);
    std::string quoted = v.ExactString();
    if (!r.cut) {
      EXPECT_EQ(v.String(), quoted);
      continue;
    }
    // The first 69 code points of the quoted form, then "...".
    std::string want;
    size_t i = 0;
    for (int n = 0; n < 69; n++) {
      size_t len = 1;
      unsigned char c = quoted[i];
      if (c >= 0xC0) len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      want += quoted.substr(i, len);
      i += len;
    }
    want += "...";
    EXPECT_EQ(v.String(), want);
    EXPECT_NE(v.String().back(), '"');
  }
}

// Literals needing each escape, with their quoted forms.
TEST(Texts, StringQuoting) {
  struct Row {
    const char* literal;
    const char* quoted;
  };
  const Row rows[] = {
      {R"("\a\b\f\n\r\t\v")", R"("\a\b\f\n\r\t\v")"},
      {R"("\\ \" '")", R"("\\ \" '")"},
      {R"(`\n"`)", R"("\\n\"")"},
      {"`a\r\nb`", R"("a\nb")"},
      {R"("\x00\x1f\x7f")", R"("\x00\x1f\x7f")"},
      {R"("\xff\xfe")", R"("\xff\xfe")"},
      {R"("\377\101")", R"("\xffA")"},
      {R"("\u00e9\U0001F600")", "\"\u00e9\U0001F600\""},
      {R"("\u200b\u00ad")", R"("\u200b\u00ad")"},
      {R"("\U000e0001")", R"("\U000e0001")"},
      {R"("\ufeff")", R"("\ufeff")"},
      {R"("日本\t語")", "\"日本\\t語\""},
  };
  for (const auto& r : rows) {
    auto v = MakeFromLiteral(r.literal, LiteralKind::String);
    ASSERT_TRUE(v.ok()) << r.literal << ": " << v.status().message();
    EXPECT_EQ(v->ExactString(), r.quoted) << r.literal;
    EXPECT_EQ(v->String(), r.quoted) << r.literal;
  }
}

// Allocation counting for the cheap-small-integers property.
std::atomic<long> allocations{0};

}  // namespace
}  // namespace go::constant

// The replacement pair allocates with malloc and frees with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  go::constant::allocations++;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace go::constant {
namespace {

TEST(Storage, SmallIntegersDoNotAllocate) {
  long before = allocations.load();
  Value sum = MakeInt64(0);
  for (int64_t i = 1; i <= 1000; i++) {
    Value x = MakeInt64(i);
    sum = BinaryOp(sum, Op::Add, BinaryOp(x, Op::Mul, x));
    sum = Shift(sum, Op::Shr, 0);
    if (!Compare(sum, Op::Gtr, MakeInt64(0))) break;
  }
  Value copy = sum;
  Value neg = UnaryOp(Op::Sub, copy, 0);
  long after = allocations.load();
  EXPECT_EQ(after - before, 0);
  EXPECT_EQ(neg.ExactString(), "-333833500");
  EXPECT_LE(sizeof(Value), 32u);
}

}  // namespace
}  // namespace go::constant
