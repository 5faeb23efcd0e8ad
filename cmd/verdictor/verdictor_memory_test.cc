// Hostile input through the built program: a 1 GiB stream with no line feed,
// NUL bytes and invalid UTF-8. Memory stays bounded whatever the input size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "platform/base/exec.h"

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

const std::string verdictorBin = envOr("BIN_DIR", "../../build/bin") + "/verdictor";
const std::string timeFile = envOr("TEST_TMP", "/tmp") + "/verdictor_memory_time.txt";

std::string sh(const std::string& script) {
  base::Result<std::string> out = base::exec::Output(base::exec::Cmd{"sh", {"-c", script}, {}, ""});
  EXPECT_TRUE(out.ok()) << out.status().message();
  return out.ok() ? *out : "";
}

// Maximum resident set size in KiB reported by /usr/bin/time -v in text.
long maxRSS(const std::string& text) {
  std::smatch m;
  static const std::regex re(R"(Maximum resident set size \(kbytes\): (\d+))");
  if (!std::regex_search(text, m, re)) return -1;
  return std::atol(m[1].str().c_str());
}

TEST(VerdictorMemory, GibibyteWithoutNewline) {
  // 1 GiB of 'x': every output event holds 1024 bytes, plus the final event.
  std::string out =
      sh("head -c 1073741824 /dev/zero | tr '\\0' x | /usr/bin/time -v " + verdictorBin + " 2>" +
         timeFile +
         " | awk 'NR==1{first=$0} {last=$0; n++} END{print n; print first; print last}';"
         " cat " +
         timeFile);
  std::string first = "{\"Action\":\"output\",\"Output\":\"" + std::string(1024, 'x') + "\"}";
  EXPECT_EQ(out.substr(0, out.find('\n')), "1048577");
  EXPECT_NE(out.find("\n" + first + "\n{\"Action\":\"pass\"}\n"), std::string::npos);
  long rss = maxRSS(out);
  EXPECT_GT(rss, 0);
  EXPECT_LT(rss, 16 * 1024) << "peak memory in KiB";
  std::printf("peak RSS for 1 GiB without newline: %ld KiB\n", rss);
}

TEST(VerdictorMemory, NulAndInvalidBytes) {
  // 64 MiB of NUL bytes and 0xFF bytes: each is escaped, none is lost.
  std::string out =
      sh("head -c 67108864 /dev/zero | /usr/bin/time -v " + verdictorBin + " 2>" + timeFile +
         " | awk '{n++; c += gsub(/\\\\u0000/, \"\")} END{print n, c}'; cat " + timeFile +
         ";"
         " head -c 4096 /dev/zero | tr '\\0' '\\377' | " +
         verdictorBin + " | awk '{c += gsub(/\\\\ufffd/, \"\")} END{print c}'");
  EXPECT_EQ(out.substr(0, out.find('\n')), "65537 67108864");
  EXPECT_LT(maxRSS(out), 16 * 1024);
  EXPECT_NE(out.find("\n4096\n"), std::string::npos)
      << out.substr(out.size() > 200 ? out.size() - 200 : 0);
}

}  // namespace
