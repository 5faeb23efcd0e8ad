// The package locator: finds a package's directory and selects its files for
// a build context (locator.h).
#include "platform/go/build/locator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/go/build/constraint.h"
#include "platform/go/build/context_internal.h"
#include "platform/go/build/header.h"

namespace go::build {

namespace {

namespace fs = std::filesystem;

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool isDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path of dir below root ("" for root itself), when dir lies inside root.
bool subdir(const std::string& root, const std::string& dir, std::string* sub) {
  auto lexical = [&](const std::string& r, const std::string& d) {
    if (d == r) {
      *sub = "";
      return true;
    }
    if (r == "/" && base::path::IsAbs(d)) {
      *sub = d.substr(1);
      return true;
    }
    if (startsWith(d, r) && d.size() > r.size() && d[r.size()] == '/') {
      *sub = d.substr(r.size() + 1);
      return true;
    }
    return false;
  };
  std::string r = base::path::Clean(root), d = base::path::Clean(dir);
  if (lexical(r, d)) return true;
  // The same trees reached through symbolic links.
  std::error_code ec1, ec2;
  auto cr = fs::canonical(r, ec1), cd = fs::canonical(d, ec2);
  if (ec1 || ec2) return false;
  return lexical(cr.string(), cd.string());
}

bool inTestdata(std::string_view sub) {
  return sub == "testdata" || startsWith(sub, "testdata/") || endsWith(sub, "/testdata") ||
         sub.find("/testdata/") != std::string_view::npos;
}

std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> out;
  while (true) {
    size_t c = list.find(':');
    std::string_view e = list.substr(0, c);
    if (!e.empty()) out.emplace_back(e);
    if (c == std::string_view::npos) break;
    list.remove_prefix(c + 1);
  }
  return out;
}

// The workspaces to search: GOPATH entries that are absolute and not GOROOT.
std::vector<std::string> gopathRoots(const Context& ctx) {
  std::vector<std::string> out;
  for (auto& e : splitList(ctx.gopath)) {
    if (!base::path::IsAbs(e)) continue;
    if (!ctx.goroot.empty() && base::path::Clean(e) == base::path::Clean(ctx.goroot)) continue;
    out.push_back(e);
  }
  return out;
}

// Non-Go files whose build constraints count, so their tags are reported.
bool isOtherSourceExt(std::string_view ext) {
  static constexpr std::string_view exts[] = {
      ".c", ".cc",  ".cpp", ".cxx", ".m", ".h",  ".hh",   ".hpp",     ".hxx",  ".f",
      ".F", ".for", ".f90", ".s",   ".S", ".sx", ".swig", ".swigcxx", ".syso",
  };
  return std::find(std::begin(exts), std::end(exts), ext) != std::end(exts);
}

// What a file's name alone says, whatever the context.
struct nameFacts {
  enum Kind : uint8_t {
    Skipped,      // starts with '_' or '.'
    Go,           // .go
    OtherSource,  // a non-Go source whose constraints count
    Object,       // .syso: carries no constraints of its own
    Other,        // anything else
  };
  Kind kind = Other;
  bool isTest = false;  // ends in _test.go
  // The tags of its _GOOS/_GOARCH suffix, as offsets into the name.
  uint8_t suffixTags = 0;
  uint16_t tagAt[2] = {0, 0}, tagLen[2] = {0, 0};
};

nameFacts factsOf(std::string_view name) {
  nameFacts f;
  if (startsWith(name, "_") || startsWith(name, ".")) {
    f.kind = nameFacts::Skipped;
    return f;
  }
  size_t dot = name.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  f.kind = ext == ".go"            ? nameFacts::Go
           : ext == ".syso"        ? nameFacts::Object
           : isOtherSourceExt(ext) ? nameFacts::OtherSource
                                   : nameFacts::Other;
  f.isTest = endsWith(name, "_test.go");
  std::string_view tags[2];
  int n = internal::OSArchSuffixTags(name, tags);
  for (int i = 0; i < n; i++) {
    f.tagAt[i] = static_cast<uint16_t>(tags[i].data() - name.data());
    f.tagLen[i] = static_cast<uint16_t>(tags[i].size());
  }
  f.suffixTags = static_cast<uint8_t>(n);
  return f;
}

// What a file's head says, whatever the context: read once per scan, or once
// per process when heads are remembered.
struct fileHead {
  // Reading failed, or the head holds a NUL: the file is invalid.
  base::Status readError;
  // The constraint lines are malformed (without the file name in front).
  base::Status constraintError;
  bool hasGoBuild = false;
  Expr goBuild;
  std::vector<Expr> plusBuild;
  bool binaryOnly = false;
  GoHeader go;  // for Go files
  bool importsC = false;
};

// Whether the head's constraints admit the file; every tag is offered to has.
template <typename Has>
bool admits(const fileHead& h, Has& has) {
  if (h.hasGoBuild) return h.goBuild.EvalWith(has);
  bool ok = true;
  for (const Expr& e : h.plusBuild) {
    if (!e.EvalWith(has)) ok = false;
  }
  return ok;
}

void parseConstraints(const ConstraintLines& lines, fileHead& h) {
  h.binaryOnly = lines.binaryOnly;
  if (!lines.error.ok()) {
    h.constraintError = lines.error;
    return;
  }
  if (!lines.goBuild.empty()) {
    auto expr = ParseGoBuildLine(lines.goBuild);
    if (!expr.ok()) {
      h.constraintError = expr.status().Wrap("parsing //go:build line: ");
      return;
    }
    h.hasGoBuild = true;
    h.goBuild = std::move(expr).value();
    return;
  }
  h.plusBuild.reserve(lines.plusBuild.size());
  for (const std::string& line : lines.plusBuild) h.plusBuild.push_back(ParsePlusBuildLine(line));
}

// dir/name for a clean dir and a name without slashes that is not . or ..:
// what base::path::Join gives, without cleaning again.
std::string joinName(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  out.append(dir);
  if (dir.back() != '/') out += '/';
  out.append(name);
  return out;
}

// A directory open for reading the files in it, opened when first needed.
class dirHandle {
 public:
  explicit dirHandle(const std::string& dir) : dir_(dir) {}
  // Opens the directory: "open DIR: <reason>" when it cannot be.
  base::Status open() {
    tried_ = true;
    base::Result<base::Fd> f = base::OpenFile(dir_, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (!f.ok()) return f.status();
    fd_ = std::move(f).value();
    return {};
  }
  // The directory's descriptor, or -1 when it cannot be opened (files are then
  // opened by their full paths, which report the reason).
  int fd() {
    if (!tried_) (void)open();
    return fd_.get();
  }
  const std::string& dir() const { return dir_; }

 private:
  const std::string& dir_;
  base::Fd fd_;
  bool tried_ = false;
};

// The head of a file: its first chunk, then the rest when the reader needed
// more than the chunk held. Nearly every head ends within the chunk.
constexpr size_t firstChunk = 4096;

// Reads up to want bytes into p; fewer when the file ends first.
base::Result<size_t> readInto(int fd, const std::string& path, char* p, size_t want) {
  size_t got = 0;
  while (got < want) {
    ssize_t n = ::read(fd, p + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::PathError("read", path, errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

fileHead readHead(dirHandle& d, const std::string& name, bool isGo) {
  fileHead h;
  std::string path = joinName(d.dir(), name);
  base::Result<base::Fd> file = base::OpenFileAt(d.fd(), name, path, O_RDONLY | O_NONBLOCK);
  if (!file.ok()) {
    h.readError = file.status();
    return h;
  }
  const int fd = file->get();
  char chunk[firstChunk];
  ssize_t n;
  do {
    n = ::read(fd, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    h.readError = base::PathError("read", path, errno);
    return h;
  }
  std::string_view text(chunk, static_cast<size_t>(n));
  // A head that the reader finished short of the bytes at hand is what the
  // whole file gives, so most files need no more than this one read. When the
  // reader ran to the end of them, the file's size says whether there is more.
  std::string whole;
  auto more = [&](size_t extent, bool* grew) -> base::Status {
    *grew = false;
    if (extent < text.size()) return {};
    struct stat st;
    if (::fstat(fd, &st) != 0) return base::PathError("read", path, errno);
    if (!S_ISREG(st.st_mode)) return base::Status::Error("read " + path + ": not a regular file");
    size_t size = static_cast<size_t>(st.st_size);
    if (text.size() >= size) return {};
    whole.resize(size);
    std::memcpy(whole.data(), text.data(), text.size());
    base::Result<size_t> rest = readInto(fd, path, whole.data() + text.size(), size - text.size());
    if (!rest.ok()) return rest.status();
    whole.resize(text.size() + *rest);
    text = whole;
    *grew = true;
    return {};
  };
  ConstraintLines lines;
  bool hasNUL;
  bool grew;
  if (isGo) {
    h.go = ReadGoHeader(text);
    if (base::Status st = more(h.go.extent, &grew); !st.ok()) {
      h.readError = st;
      return h;
    }
    if (grew) h.go = ReadGoHeader(text);
    hasNUL = h.go.hasNUL;
    lines = std::move(h.go.constraints);
    h.go.constraints = ConstraintLines{};
    for (const ImportSpec& imp : h.go.imports) {
      if (imp.path == "C") h.importsC = true;
    }
  } else {
    lines = ReadConstraintLines(text);
    if (base::Status st = more(lines.extent, &grew); !st.ok()) {
      h.readError = st;
      return h;
    }
    if (grew) lines = ReadConstraintLines(text);
    hasNUL = lines.hasNUL;
  }
  if (hasNUL) {
    h.readError = base::Status::Error("read " + path + ": unexpected NUL in input");
    return h;
  }
  parseConstraints(lines, h);
  return h;
}

// The regular files of a directory (symbolic links followed), sorted by name,
// with what their names say and, as they are read, their heads.
struct dirFiles {
  base::Status status;  // listing the directory failed
  std::vector<std::string> names;
  std::vector<nameFacts> facts;
  // One per name, read when a scan first needs it; shared by the threads that
  // scan the directory when heads are remembered.
  std::unique_ptr<std::atomic<const fileHead*>[]> heads;

  dirFiles() = default;
  dirFiles(const dirFiles&) = delete;
  dirFiles& operator=(const dirFiles&) = delete;
  ~dirFiles() {
    for (size_t i = 0; heads && i < names.size(); i++) delete heads[i].load();
  }

  const fileHead& head(size_t i, dirHandle& d) const {
    const fileHead* h = heads[i].load(std::memory_order_acquire);
    if (h != nullptr) return *h;
    auto* mine = new fileHead(readHead(d, names[i], facts[i].kind == nameFacts::Go));
    if (heads[i].compare_exchange_strong(h, mine, std::memory_order_acq_rel)) return *mine;
    delete mine;  // another thread read it first
    return *h;
  }
};

// Lists the directory open in d (opened already).
void listInto(dirHandle& d, dirFiles& out) {
  int fd = d.fd();
  auto regular = [&](const char* name, unsigned char type) {
    if (type == DT_REG) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat st;
    return ::fstatat(fd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
  };
  auto add = [&](const char* name, unsigned char type) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
    // Devices, pipes and directories are never source files; opening a pipe
    // could block forever.
    if (regular(name, type)) out.names.emplace_back(name);
  };
#ifdef __linux__
  alignas(struct dirent64) char buf[16384];
  while (true) {
    ssize_t n = ::getdents64(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end, or an error: what was listed stands, as with readdir
    for (ssize_t off = 0; off < n;) {
      auto* e = reinterpret_cast<struct dirent64*>(buf + off);
      add(e->d_name, e->d_type);
      off += e->d_reclen;
    }
  }
#else
  int copy = ::dup(fd);
  DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
  if (dir == nullptr) {
    if (copy >= 0) ::close(copy);
  } else {
    while (struct dirent* e = ::readdir(dir)) add(e->d_name, e->d_type);
    ::closedir(dir);
  }
#endif
  std::sort(out.names.begin(), out.names.end());
  out.facts.reserve(out.names.size());
  for (const std::string& name : out.names) out.facts.push_back(factsOf(name));
  out.heads = std::make_unique<std::atomic<const fileHead*>[]>(out.names.size());
}

// The remembered listings (RememberFileHeads).
struct listingCache {
  std::atomic<bool> on{false};
  std::shared_mutex mu;
  std::unordered_map<std::string, std::unique_ptr<dirFiles>> dirs;
};

listingCache& listings() {
  static listingCache* c = new listingCache;
  return *c;
}

// The files of d's directory: remembered ones, or a fresh listing kept in
// *local. Null when the directory does not exist (nothing is remembered then).
const dirFiles* filesOf(dirHandle& d, std::unique_ptr<dirFiles>* local) {
  listingCache& c = listings();
  bool remember = c.on.load(std::memory_order_acquire);
  if (remember) {
    std::shared_lock<std::shared_mutex> lock(c.mu);
    if (auto it = c.dirs.find(d.dir()); it != c.dirs.end()) {
      lock.unlock();
      return isDir(d.dir()) ? it->second.get() : nullptr;
    }
  }
  auto files = std::make_unique<dirFiles>();
  if (base::Status st = d.open(); !st.ok()) {
    if (!isDir(d.dir())) return nullptr;
    files->status = base::Status::Error(st.message(), ErrNotFound);
  } else {
    listInto(d, *files);
  }
  if (!remember) {
    *local = std::move(files);
    return local->get();
  }
  std::unique_lock<std::shared_mutex> lock(c.mu);
  auto [it, added] = c.dirs.emplace(d.dir(), std::move(files));
  return it->second.get();  // another thread's listing when it came first
}

// The error of Import for a directory that is not there.
base::Status missingDir(const Package& p) {
  return base::Status::Error(
      "cannot find package " + base::Quote(p.importPath) + " in:\n\t" + p.dir, ErrNotFound);
}

// The sorted distinct strings of views. The lists hold the same few strings
// many times over (every file's imports, every file's tags): duplicates are
// dropped through a small hash table first, so that only the distinct ones
// are sorted.
std::vector<std::string> sortedUnique(std::vector<std::string_view>& views) {
  if (views.size() > 8) {
    size_t cap = 16;
    while (cap < views.size() * 2) cap *= 2;
    std::vector<const std::string_view*> table(cap, nullptr);
    size_t kept = 0;
    for (const std::string_view& v : views) {
      size_t i = std::hash<std::string_view>()(v) & (cap - 1);
      bool dup = false;
      while (table[i] != nullptr) {
        if (*table[i] == v) {
          dup = true;
          break;
        }
        i = (i + 1) & (cap - 1);
      }
      if (dup) continue;
      views[kept] = v;
      table[i] = &views[kept];
      kept++;
    }
    views.resize(kept);
  }
  std::sort(views.begin(), views.end());
  views.erase(std::unique(views.begin(), views.end()), views.end());
  return std::vector<std::string>(views.begin(), views.end());
}

// Scans the files of pkg->dir.
base::Status scanDir(const Context& ctx, unsigned mode, Package* p) {
  dirHandle d(p->dir);
  std::unique_ptr<dirFiles> local;
  const dirFiles* files = filesOf(d, &local);
  if (files == nullptr) return missingDir(*p);
  // The directory exists: a listing that fails says why, such as "open DIR:
  // permission denied".
  BASE_RETURN_IF_ERROR(files->status);
  // The tags consulted, as views into the listing and the heads, which outlive
  // the scan.
  std::vector<std::string_view> seen;
  auto has = [&](std::string_view tag) {
    seen.push_back(tag);
    return MatchTag(ctx, tag, nullptr);
  };
  base::Status firstBad;
  auto badFile = [&](const std::string& name, base::Status err) {
    if (firstBad.ok()) firstBad = std::move(err);
    if (std::find(p->invalidGoFiles.begin(), p->invalidGoFiles.end(), name) ==
        p->invalidGoFiles.end()) {
      p->invalidGoFiles.push_back(name);
    }
  };
  std::string firstFile, firstCommentFile;
  std::vector<std::string_view> imports, testImports;

  for (size_t i = 0; i < files->names.size(); i++) {
    const std::string& name = files->names[i];
    const nameFacts& f = files->facts[i];
    if (f.kind == nameFacts::Skipped) continue;
    bool isGo = f.kind == nameFacts::Go;
    bool good = true;
    for (int t = 0; t < f.suffixTags; t++) {
      if (!has(std::string_view(name).substr(f.tagAt[t], f.tagLen[t]))) good = false;
    }
    if (!good) {
      if (isGo) p->ignoredGoFiles.push_back(name);
      continue;
    }
    if (f.kind != nameFacts::Go && f.kind != nameFacts::OtherSource) continue;

    const fileHead& h = files->head(i, d);
    if (!h.readError.ok()) {
      badFile(name, base::Status::Error(h.readError.message(), ErrBadFile));
      continue;
    }
    if (!h.constraintError.ok()) {
      badFile(name, base::Status::Error(name + ": " + h.constraintError.message(), ErrBadFile));
      continue;
    }
    bool ok = admits(h, has);
    // Only the tags of other sources matter here, but a malformed one spoils
    // the package as it would spoil a build.
    if (!isGo) continue;
    if (!ok) {
      p->ignoredGoFiles.push_back(name);
      continue;
    }
    const GoHeader& g = h.go;
    if (!g.syntaxError.ok()) {
      // Listed all the same, as far as its head could be read.
      badFile(name, base::Status::Error(joinName(p->dir, name) + ":" + g.syntaxError.message(),
                                        ErrBadFile));
    }
    std::string_view pkgName = g.packageName;
    if (pkgName == "documentation") {
      p->ignoredGoFiles.push_back(name);
      continue;
    }
    bool isTest = f.isTest;
    bool isXTest = false;
    if (isTest && endsWith(pkgName, "_test") && p->name != pkgName) {
      isXTest = true;
      pkgName.remove_suffix(5);
    }
    if (p->name.empty()) {
      p->name = std::string(pkgName);
      firstFile = name;
    } else if (!pkgName.empty() && pkgName != p->name) {
      badFile(name, base::Status::Error("found packages " + p->name + " (" + firstFile + ") and " +
                                            std::string(pkgName) + " (" + name + ") in " + p->dir,
                                        ErrMultiplePackages));
    }
    if (g.importCommentLine != 0) {
      std::string path = joinName(p->dir, name);
      if (g.importCommentBad) {
        if (mode & ImportComment) {
          badFile(name, base::Status::Error(path + ":" + std::to_string(g.importCommentLine) +
                                                ": cannot parse import comment",
                                            ErrBadFile));
        }
      } else if (p->importComment.empty()) {
        p->importComment = g.importComment;
        firstCommentFile = path;
      } else if (p->importComment != g.importComment && (mode & ImportComment)) {
        badFile(name, base::Status::Error("found import comments " + base::Quote(p->importComment) +
                                              " in " + firstCommentFile + " and " +
                                              base::Quote(g.importComment) + " in " + path,
                                          ErrBadFile));
      }
    }
    bool isCgo = false;
    if (h.importsC) {
      if (isTest) {
        badFile(name,
                base::Status::Error(
                    "use of cgo in test " + joinName(p->dir, name) + " not supported", ErrBadFile));
      } else {
        isCgo = true;
      }
    }
    std::vector<std::string>* list;
    std::vector<std::string_view>* importList = nullptr;
    if (isCgo) {
      seen.push_back("cgo");
      if (ctx.cgoEnabled) {
        list = &p->cgoFiles;
        importList = &imports;
      } else {
        list = &p->ignoredGoFiles;
      }
    } else if (isXTest) {
      list = &p->xTestGoFiles;
      importList = &testImports;
    } else if (isTest) {
      list = &p->testGoFiles;
      importList = &testImports;
    } else {
      list = &p->goFiles;
      importList = &imports;
    }
    list->push_back(name);
    if (h.binaryOnly && !isTest) p->binaryOnly = true;
    if (importList) {
      for (const ImportSpec& imp : g.imports) importList->push_back(imp.path);
    }
  }

  p->imports = sortedUnique(imports);
  p->testImports = sortedUnique(testImports);
  p->allTags = sortedUnique(seen);
  if (!firstBad.ok()) return firstBad;
  if (p->goFiles.empty() && p->cgoFiles.empty() && p->testGoFiles.empty() &&
      p->xTestGoFiles.empty()) {
    return base::Status::Error("no buildable Go source files in " + p->dir, ErrNoGo);
  }
  return {};
}

// Whether dir holds a file whose name ends in .go.
bool hasGoFiles(const std::string& dir) {
  dirHandle d(dir);
  std::unique_ptr<dirFiles> local;
  const dirFiles* files = filesOf(d, &local);
  if (files == nullptr || !files->status.ok()) return false;
  return std::any_of(files->names.begin(), files->names.end(),
                     [](const std::string& n) { return endsWith(n, ".go"); });
}

// Searches the vendor directories from srcDir up to root/src for path.
bool searchVendor(const std::string& root, bool isGoroot, std::string_view path,
                  std::string_view srcDir, Package* p, std::vector<std::string>* tried) {
  if (root.empty()) return false;
  std::string src = base::path::Join(root, "src");
  std::string sub;
  if (!subdir(src, std::string(srcDir), &sub)) return false;
  while (true) {
    std::string vendor = base::path::Join(base::path::Join(src, sub), "vendor");
    if (isDir(vendor)) {
      std::string dir = base::path::Join(vendor, path);
      if (isDir(dir) && hasGoFiles(dir)) {
        p->dir = dir;
        std::string ip =
            sub.empty() ? "vendor/" + std::string(path) : sub + "/vendor/" + std::string(path);
        p->importPath = ip;
        p->goroot = isGoroot;
        p->root = root;
        return true;
      }
      tried->push_back(dir);
    }
    if (sub.empty()) break;
    size_t slash = sub.rfind('/');
    sub = slash == std::string::npos ? "" : sub.substr(0, slash);
  }
  return false;
}

// Derives the import path of a local directory from the tree holding it.
void localImportPath(const Context& ctx, Package* p) {
  std::string sub;
  // The root directories themselves hold no importable package.
  if (!ctx.goroot.empty() && subdir(base::path::Join(ctx.goroot, "src"), p->dir, &sub) &&
      !sub.empty() && !inTestdata(sub)) {
    p->goroot = true;
    p->importPath = sub;
    p->root = ctx.goroot;
    return;
  }
  if (ctx.moduleMode) {
    const ModuleRoot* best = nullptr;
    std::string bestSub;
    for (auto& m : ctx.modules) {
      if (m.dir.empty() || !subdir(m.dir, p->dir, &sub) || inTestdata(sub)) continue;
      if (!best || base::path::Clean(m.dir).size() > base::path::Clean(best->dir).size()) {
        best = &m;
        bestSub = sub;
      }
    }
    if (best) p->importPath = bestSub.empty() ? best->path : best->path + "/" + bestSub;
    return;
  }
  auto roots = gopathRoots(ctx);
  for (size_t i = 0; i < roots.size(); i++) {
    if (!subdir(base::path::Join(roots[i], "src"), p->dir, &sub) || sub.empty() || inTestdata(sub))
      continue;
    // The path is usable only if it would not find another directory first.
    if (!ctx.goroot.empty()) {
      std::string other = base::path::Join(base::path::Join(ctx.goroot, "src"), sub);
      if (isDir(other)) {
        p->conflictDir = other;
        return;
      }
    }
    for (size_t j = 0; j < i; j++) {
      std::string other = base::path::Join(base::path::Join(roots[j], "src"), sub);
      if (isDir(other)) {
        p->conflictDir = other;
        return;
      }
    }
    p->importPath = sub;
    p->root = roots[i];
    return;
  }
}

bool isStandardPath(std::string_view path) {
  std::string_view first = path.substr(0, path.find('/'));
  return first.find('.') == std::string_view::npos;
}

// Finds the directory of a non-local import path.
base::Status findDir(const Context& ctx, std::string_view path, std::string_view srcDir,
                     unsigned mode, Package* p) {
  std::vector<std::string> vendorTried;
  std::string gorootTried;
  std::vector<std::string> gopathTried;
  std::string moduleTried;
  auto roots = gopathRoots(ctx);
  bool searchVendors = !(mode & IgnoreVendor) && !srcDir.empty();
  if (searchVendors) {
    if (searchVendor(ctx.goroot, true, path, srcDir, p, &vendorTried)) return {};
    if (!ctx.moduleMode) {
      for (auto& r : roots) {
        if (searchVendor(r, false, path, srcDir, p, &vendorTried)) return {};
      }
    }
  }
  auto tryGoroot = [&]() {
    if (ctx.goroot.empty()) return false;
    std::string dir = base::path::Join(base::path::Join(ctx.goroot, "src"), path);
    gorootTried = dir;
    if (!isDir(dir)) return false;
    p->dir = dir;
    p->goroot = true;
    p->root = ctx.goroot;
    return true;
  };
  if (ctx.moduleMode) {
    if (isStandardPath(path)) {
      if (tryGoroot()) return {};
    } else {
      if (!ctx.vendorDir.empty()) {
        std::string dir = base::path::Join(ctx.vendorDir, path);
        if (isDir(dir)) {
          p->dir = dir;
          return {};
        }
        vendorTried.push_back(dir);
      }
      const ModuleRoot* best = nullptr;
      for (auto& m : ctx.modules) {
        if (m.dir.empty()) continue;
        bool match = path == m.path || (startsWith(path, m.path) && path.size() > m.path.size() &&
                                        path[m.path.size()] == '/');
        if (match && (!best || m.path.size() > best->path.size())) best = &m;
      }
      if (best) {
        std::string rest =
            path == best->path ? "" : std::string(path.substr(best->path.size() + 1));
        std::string dir = base::path::Join(best->dir, rest);
        moduleTried = dir;
        if (isDir(dir)) {
          p->dir = dir;
          return {};
        }
      }
    }
  } else {
    // A vendored copy outside GOROOT wins over a later standard package.
    bool gorootFirst = srcDir.empty() || !startsWith(path, "vendor/");
    std::string sub;
    if (!gorootFirst && !ctx.goroot.empty())
      gorootFirst = subdir(ctx.goroot, std::string(srcDir), &sub);
    if (gorootFirst && tryGoroot()) return {};
    for (auto& r : roots) {
      std::string dir = base::path::Join(base::path::Join(r, "src"), path);
      gopathTried.push_back(dir);
      if (isDir(dir)) {
        p->dir = dir;
        p->root = r;
        return {};
      }
    }
    if (!gorootFirst && tryGoroot()) return {};
  }

  std::string msg = "cannot find package " + base::Quote(path) + " in any of:";
  for (auto& d : vendorTried) msg += "\n\t" + d + " (vendor tree)";
  if (!gorootTried.empty()) {
    msg += "\n\t" + gorootTried + " (from $GOROOT)";
  } else if (!ctx.moduleMode || isStandardPath(path)) {
    msg += "\n\t($GOROOT not set)";
  }
  if (ctx.moduleMode) {
    if (!moduleTried.empty()) {
      msg += "\n\t" + moduleTried + " (from its module)";
    } else if (!isStandardPath(path)) {
      msg += "\n\t(no module of the build provides it)";
    }
  } else if (roots.empty()) {
    msg += "\n\t($GOPATH not set)";
  } else {
    for (auto& d : gopathTried) msg += "\n\t" + d + " (from $GOPATH)";
  }
  return base::Status::Error(msg, ErrNotFound);
}

}  // namespace

bool IsLocalImport(std::string_view path) {
  return path == "." || path == ".." || startsWith(path, "./") || startsWith(path, "../");
}

base::Status Import(const Context& ctx, std::string_view path, std::string_view srcDir,
                    unsigned mode, Package* pkg) {
  *pkg = Package{};
  Package* p = pkg;
  p->importPath = std::string(path);
  if (path.empty()) return base::Status::Error("import \"\": invalid import path", ErrBadPath);
  if (IsLocalImport(path)) {
    if (srcDir.empty()) {
      return base::Status::Error(
          "import " + base::Quote(path) + ": import relative to unknown directory", ErrBadPath);
    }
    p->dir = base::path::Join(srcDir, path);
    localImportPath(ctx, p);
  } else if (base::path::IsAbs(path)) {
    return base::Status::Error("import " + base::Quote(path) + ": cannot import absolute path",
                               ErrBadPath);
  } else {
    BASE_RETURN_IF_ERROR(findDir(ctx, path, srcDir, mode, p));
  }
  if (mode & FindOnly) return isDir(p->dir) ? base::Status() : missingDir(*p);
  return scanDir(ctx, mode, p);  // which finds out whether the directory is there
}

void RememberFileHeads() { listings().on.store(true, std::memory_order_release); }

base::Status ImportDir(const Context& ctx, std::string_view dir, unsigned mode, Package* pkg) {
  return Import(ctx, ".", dir, mode, pkg);
}

}  // namespace go::build
