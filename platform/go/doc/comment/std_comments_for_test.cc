// The std sources and their "//" comment blocks, for tests
// (std_comments_for_test.h).
#include "platform/go/doc/comment/std_comments_for_test.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/strings.h"
#include "platform/go/doc/comment/comment_internal.h"

namespace go::doc::comment {

std::vector<std::string> StdSourceFiles(const std::string& goroot) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  fs::path src = fs::path(goroot) / "src";
  for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory() && (it->path() == src / "cmd" || it->path().filename() == "testdata")) {
      it.disable_recursion_pending();
    } else if (it->is_regular_file() && it->path().extension() == ".go") {
      files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> CommentBlocks(std::string_view src) {
  std::vector<std::string> out;
  std::string block;
  for (std::string_view line : internal::SplitLines(src)) {
    std::string_view t = base::strings::TrimSpace(line);
    if (t.starts_with("//") && !t.starts_with("//go:") && !t.starts_with("//line ")) {
      t.remove_prefix(2);
      if (t.starts_with(" ")) t.remove_prefix(1);
      block += t;
      block += '\n';
      continue;
    }
    if (!block.empty()) out.push_back(block);
    block.clear();
  }
  if (!block.empty()) out.push_back(block);
  return out;
}

}  // namespace go::doc::comment
