// The -w rewrite of stampex (write_id.h).
#include "cmd/stampex/write_id.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "cmd/internal/stampex/codesign.h"
#include "cmd/internal/stampex/file.h"
#include "cmd/internal/stampex/stampex.h"
#include "cmd/stampex/hash_string.h"
#include "platform/base/quote.h"

namespace stampex {
namespace {

// What is compared to tell that a file changed between two looks.
struct fileState {
  bool regular = false;
  int64_t size = 0;
  timespec mtime{};
};

base::Result<fileState> stateOf(const std::string& file, int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return base::PathError("stat", file, errno);
  return fileState{S_ISREG(st.st_mode), int64_t(st.st_size), st.st_mtim};
}

bool same(const fileState& a, const fileState& b) {
  return a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

// Takes the exclusive lock of the regular file open as fd, waiting for it. A
// file system that keeps no such locks leaves the file unlocked; the check
// before writing still guards it.
base::Status lock(const std::string& file, int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF) break;
    return base::PathError("lock", file, errno);
  }
  return base::Status::OK();
}

base::Status changedError(const std::string& file) {
  return base::Status::Error(file +
                             ": file changed while its build ID was being rewritten; nothing "
                             "was written");
}

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace

base::Status WriteID(const std::string& file, std::vector<std::string>& warnings,
                     const WriteHooks& hooks) {
  auto in = File::OpenReadOnly(file);
  if (!in.ok()) return in.status();
  File& f = *in;  // holds the lock until it is closed, after the last write
  auto before = stateOf(file, f.Descriptor());
  if (!before.ok()) return before.status();
  if (before->regular) {
    BASE_RETURN_IF_ERROR(lock(file, f.Descriptor()));
    // Another rewrite may have changed the file while this one waited.
    before = stateOf(file, f.Descriptor());
    if (!before.ok()) return before.status();
  }
  auto read = ReadFileFrom(file, f);
  if (!read.ok()) return read.status();
  const std::string& id = *read;

  if (id.empty()) return base::Status::Error(file + ": no build ID recorded, nothing to rewrite");
  if (id.find('/') == std::string::npos) {
    return base::Status::Error(file + ": build ID " + base::Quote(id) +
                               " has no \"/\"-separated last component to replace");
  }
  // The signature hashes the pages around the ID, so its own bytes cannot
  // be part of the content hash: they are hashed as zeros.
  auto sig = FindCodeSignature(file, f);
  if (!sig.ok()) return sig.status();
  ZeroRange zeroed;
  if (*sig) zeroed = ZeroRange{(*sig)->off, (*sig)->size};
  BASE_RETURN_IF_ERROR(f.Seek(0));
  auto found = FindAndHash([&f](std::span<uint8_t> b) { return f.Read(b); }, id, 0, zeroed);
  if (!found.ok()) return found.status();

  const std::string newID = *stampex::newID(id, found->hash);
  if (newID.size() != id.size()) {
    return base::Status::Error(file + ": build ID length mismatch " + base::Quote(id) + " vs " +
                               base::Quote(newID));
  }
  if (found->matches.empty()) return base::Status::OK();

  // Every change, with the bytes it replaces. The renewed page hashes are
  // computed before anything is written, from the bytes as they will be.
  std::vector<Change> changes;
  for (int64_t off : found->matches) changes.push_back({off, bytesOf(id), bytesOf(newID)});
  if (*sig && (*sig)->notRenewable.empty()) {
    auto renewed = RenewedSlots(f, **sig, found->matches, newID);
    if (!renewed.ok()) return renewed.status();
    for (Patch& p : *renewed) {
      Change c{p.off, std::vector<uint8_t>(p.bytes.size()), std::move(p.bytes)};
      ReadResult r = f.ReadAt(c.old, c.off);
      if (!r.err.ok()) return r.err;
      changes.push_back(std::move(c));
    }
  }

  auto out = File::OpenWriteOnly(file);
  if (!out.ok()) return out.status();
  File& w = *out;
  if (hooks.beforeCheck) hooks.beforeCheck();

  // The bytes hashed must still be the file's: nothing has been written yet,
  // so a file that changed meanwhile is left as it is.
  auto now = stateOf(file, f.Descriptor());
  if (!now.ok()) return now.status();
  if (!same(*before, *now)) return changedError(file);
  bool nothingToDo = true;
  for (const Change& c : changes) {
    std::vector<uint8_t> there(c.old.size());
    ReadResult r = f.ReadAt(there, c.off);
    if (!r.err.ok() || there != c.old) return changedError(file);
    if (c.bytes != c.old) nothingToDo = false;
  }

  if (!nothingToDo) {
    WriteAtFunc writer = [&w](std::span<const uint8_t> b, int64_t off) {
      return w.WriteAt(b, off);
    };
    if (hooks.wrapWriter) writer = hooks.wrapWriter(writer);
    BASE_RETURN_IF_ERROR(WriteAllOrNothing(writer, changes));
  }
  BASE_RETURN_IF_ERROR(w.Close());
  if (*sig && !(*sig)->notRenewable.empty() && newID != id) {
    warnings.push_back(file + ": code signature is no longer valid: it was not renewed because " +
                       (*sig)->notRenewable);
  }
  return base::Status::OK();
}

}  // namespace stampex
