// Every block of "//" lines in the installed standard library's sources
// (outside src/cmd and testdata) goes through our Parse, Text and Comment and
// through the standard library's go/doc/comment (the peer program under
// bench/peers/doccomment, built here with go build), at the settings the doc
// tool uses and at a narrow width; the outputs must be identical.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/exec.h"
#include "platform/base/file.h"
#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/peer_format.h"
#include "platform/go/doc/comment/std_comments_for_test.h"

namespace go::doc::comment {
namespace {

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::vector<std::string> stdComments(const std::string& goroot) {
  std::vector<std::string> comments;
  for (const std::string& f : StdSourceFiles(goroot)) {
    base::Result<std::string> r = base::ReadFile(f, 16 << 20);
    if (!r.ok()) continue;
    std::vector<std::string> blocks = CommentBlocks(r.value());
    comments.insert(comments.end(), blocks.begin(), blocks.end());
  }
  return comments;
}

std::string hex(std::string_view s) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Peer, StdCommentsMatchByteForByte) {
  std::string goroot = env("GOROOT", GO_ROOT_FOR_TESTS);
  std::string tmp = env("TEST_TMP", "/tmp");
  std::string peer = tmp + "/doccommentpeer";
  base::Result<std::string> built =
      base::exec::Output({"go",
                          {"build", "-o", peer, "."},
                          std::nullopt,
                          env("SOURCE_ROOT", "../../../..") + "/bench/peers/doccomment"});
  ASSERT_TRUE(built.ok()) << built.status().String();

  std::vector<std::string> comments = stdComments(goroot);
  ASSERT_GT(comments.size(), 10000u);
  std::string cases;
  for (const std::string& c : comments) cases += hex(c) + "\n";
  std::string caseFile = tmp + "/doccomment_cases.hex";
  FILE* f = std::fopen(caseFile.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(cases.data(), 1, cases.size(), f), cases.size());
  std::fclose(f);

  struct Setting {
    std::string prefix, codePrefix;
    int width;
  };
  for (const Setting& s :
       {Setting{"    ", "        ", 76}, Setting{"", "    ", 76}, Setting{"", "", 20}}) {
    base::exec::Cmd run;
    run.path = peer;
    run.args = {"-hex",        "-links",     "-prefix", s.prefix,
                "-codeprefix", s.codePrefix, "-width",  std::to_string(s.width),
                caseFile};
    base::Result<std::string> theirs = base::exec::Output(run);
    ASSERT_TRUE(theirs.ok()) << theirs.status().String();
    Parser p;
    p.lookupSym = PeerLookupSym;
    Printer pr;
    pr.textPrefix = s.prefix;
    pr.textCodePrefix = s.codePrefix;
    pr.textWidth = s.width;
    std::string ours;
    for (size_t i = 0; i < comments.size(); i++)
      AppendPeerCase(ours, i, p.Parse(comments[i]), pr, true);
    if (ours == theirs.value()) continue;
    size_t at =
        std::mismatch(ours.begin(), ours.end(), theirs.value().begin(), theirs.value().end())
            .first -
        ours.begin();
    size_t from = at > 300 ? at - 300 : 0;
    ADD_FAILURE() << "width " << s.width << ": outputs differ at byte " << at << "\nours:\n"
                  << ours.substr(from, 400) << "\ntheirs:\n"
                  << theirs.value().substr(from, 400);
  }
}

}  // namespace
}  // namespace go::doc::comment
