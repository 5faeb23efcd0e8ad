// The plain (non-libFuzzer) driver of a fuzz target: runs the target function
// once over every seed file, so that each target's seed corpus is replayed as
// an ordinary test in every build (the sanitizer builds included).
//
//   NAME_replay [-seed-command PROG OUT] PATH...
//
// PATH is a seed file or a directory of them (its regular files, in name
// order). With -seed-command, PROG OUT is run first (a program of the tree
// that writes seeds into OUT) and OUT is replayed too. No seed at all is an
// error: a replay that ran nothing proves nothing.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/exec.h"
#include "platform/base/file.h"
#include "platform/base/path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Seeds larger than this are not seeds (libFuzzer's default -max_len is far
// below it).
constexpr size_t maxSeed = size_t{64} << 20;

bool isDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The regular files of dir, sorted; false when dir cannot be read.
bool listSeeds(const std::string& dir, std::vector<std::string>& out) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  std::vector<std::string> names;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string p = base::path::Join(dir, name);
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(p);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  out.insert(out.end(), names.begin(), names.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = base::path::Base(argv[0]);
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-seed-command" && i + 2 < argc) {
      base::exec::Cmd gen{argv[i + 1], {argv[i + 2]}, std::nullopt, ""};
      base::Status st = base::exec::Run(
          gen, [](std::string_view) {}, nullptr);
      if (!st.ok()) {
        std::fprintf(stderr, "%s: seed command %s: %s\n", self.c_str(), argv[i + 1],
                     st.message().c_str());
        return 1;
      }
      paths.push_back(argv[i + 2]);
      i += 2;
      continue;
    }
    paths.push_back(a);
  }
  std::vector<std::string> seeds;
  for (const std::string& p : paths) {
    if (!isDir(p)) {
      seeds.push_back(p);
    } else if (!listSeeds(p, seeds)) {
      std::fprintf(stderr, "%s: cannot read %s\n", self.c_str(), p.c_str());
      return 1;
    }
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "%s: no seeds\n", self.c_str());
    return 1;
  }
  for (const std::string& s : seeds) {
    base::Result<std::string> data = base::ReadFile(s, maxSeed);
    if (!data.ok()) {
      std::fprintf(stderr, "%s: %s\n", self.c_str(), data.status().message().c_str());
      return 1;
    }
    (void)LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data->data()), data->size());
  }
  std::printf("%s: %zu seeds replayed\n", self.c_str(), seeds.size());
  return 0;
}
