// Directory listing for the directory walk: one open, getdents64 into a
// buffer kept across calls, and the entry type from the listing itself, so a
// directory costs a handful of system calls and no allocation per entry.
//
// Callers may rely on:
//  - Entries come in the order the system lists them, "." and ".." left out.
//  - isDir is true only for a directory itself (a symbolic link to one is not
//    a directory); a file system that gives no type costs one status query
//    for that entry.
//  - Errors read as Go's os package words them: "open DIR: ...",
//    "readdirent DIR: ..." (a path that is not a directory fails the latter).
//  - One DirLister is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace doc {

class DirLister {
 public:
  DirLister();

  // Called for each entry with the directory's descriptor (for queries
  // relative to it), the entry's name and whether it is a directory.
  using Entry = void (*)(void* ctx, int dirFd, std::string_view name, bool isDir);

  // Lists dir. On an error the entries already passed to each are to be
  // disregarded by the caller.
  base::Status List(const std::string& dir, Entry each, void* ctx);

  // Lists dir, calling f(dirFd, name, isDir) for each entry.
  template <class F>
  base::Status List(const std::string& dir, F&& f) {
    return List(
        dir,
        [](void* ctx, int fd, std::string_view name, bool isDir) {
          (*static_cast<F*>(ctx))(fd, name, isDir);
        },
        &f);
  }

 private:
  static constexpr size_t kBufferWords = 4096;  // 32 KiB
  std::unique_ptr<uint64_t[]> buf;
};

}  // namespace doc
