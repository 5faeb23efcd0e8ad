// One directory's listing for doc's walk, with getdents64 into a reused buffer
// (dir_list.h).
#include "cmd/doc/dir_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/file.h"

namespace doc {

namespace {

// The record getdents64 fills in (linux_dirent64).
struct rawDirent {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

constexpr size_t kNameOffset = offsetof(rawDirent, name);

}  // namespace

DirLister::DirLister() : buf(new uint64_t[kBufferWords]) {}

base::Status DirLister::List(const std::string& dir, Entry each, void* ctx) {
  // Kept non-blocking, so that a FIFO among the roots cannot hang the walk.
  base::Result<base::Fd> opened = base::OpenFile(dir, O_RDONLY | O_NONBLOCK);
  if (!opened.ok()) return opened.status();
  base::Fd fd = std::move(opened).value();
  char* const bytes = reinterpret_cast<char*>(buf.get());
  const size_t size = kBufferWords * sizeof(uint64_t);
  for (;;) {
    long n = syscall(SYS_getdents64, fd.get(), bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::PathError("readdirent", dir, errno);
    }
    if (n == 0) return {};
    // Records as the kernel laid them out; each length is checked against
    // what was returned before it is trusted.
    size_t pos = 0;
    while (pos + kNameOffset < static_cast<size_t>(n)) {
      const rawDirent* e = reinterpret_cast<const rawDirent*>(bytes + pos);
      size_t reclen = e->reclen;
      if (reclen <= kNameOffset || pos + reclen > static_cast<size_t>(n)) break;
      std::string_view name(e->name, strnlen(e->name, reclen - kNameOffset));
      pos += reclen;
      if (name == "." || name == "..") continue;
      bool isDir = e->type == DT_DIR;
      if (e->type == DT_UNKNOWN) {
        // The kernel ends each name with a NUL inside its record.
        std::string copy;
        const char* z = e->name;
        if (name.size() == reclen - kNameOffset) z = (copy = std::string(name)).c_str();
        struct stat st;
        isDir = fstatat(fd.get(), z, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      each(ctx, fd.get(), name, isDir);
    }
  }
}

}  // namespace doc
