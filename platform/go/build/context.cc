// The locator's build context: tag matching, file name rules and the default
// context (context.h).
#include "platform/go/build/context.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "platform/go/build/context_internal.h"

#ifndef GO_BUILD_DEFAULT_GOROOT
#define GO_BUILD_DEFAULT_GOROOT ""
#endif

namespace go::build {

namespace {

constexpr std::array<std::string_view, 17> knownOS = {
    "aix",   "android", "darwin", "dragonfly", "freebsd", "hurd",    "illumos", "ios", "js",
    "linux", "nacl",    "netbsd", "openbsd",   "plan9",   "solaris", "windows", "zos",
};

constexpr std::array<std::string_view, 24> knownArch = {
    "386",     "amd64",  "amd64p32", "arm",      "armbe",     "arm64",       "arm64be", "loong64",
    "mips",    "mipsle", "mips64",   "mips64le", "mips64p32", "mips64p32le", "ppc",     "ppc64",
    "ppc64le", "riscv",  "riscv64",  "s390",     "s390x",     "sparc",       "sparc64", "wasm",
};

constexpr std::array<std::string_view, 12> unixOS = {
    "aix",     "android", "darwin", "dragonfly", "freebsd", "hurd",
    "illumos", "ios",     "linux",  "netbsd",    "openbsd", "solaris",
};

// Native platforms on which the toolchain turns cgo on by default.
constexpr std::array<std::string_view, 12> cgoByDefault = {
    "darwin/amd64", "darwin/arm64", "freebsd/amd64", "linux/386",
    "linux/amd64",  "linux/arm",    "linux/arm64",   "linux/ppc64le",
    "linux/s390x",  "netbsd/amd64", "openbsd/amd64", "windows/amd64",
};

template <size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

bool containsTag(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

constexpr std::string_view hostOS() {
#if defined(__ANDROID__)
  return "android";
#elif defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(_WIN32)
  return "windows";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(__NetBSD__)
  return "netbsd";
#elif defined(__OpenBSD__)
  return "openbsd";
#else
  return "linux";
#endif
}

constexpr std::string_view hostArch() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "386";
#elif defined(__arm__)
  return "arm";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "ppc64le";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__s390x__)
  return "s390x";
#else
  return "amd64";
#endif
}

std::string getenv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

bool IsKnownOS(std::string_view goos) { return contains(knownOS, goos); }
bool IsKnownArch(std::string_view goarch) { return contains(knownArch, goarch); }
bool IsUnixOS(std::string_view goos) { return contains(unixOS, goos); }

std::vector<std::string> ReleaseTags119() {
  std::vector<std::string> tags;
  for (int minor = 1; minor <= 19; minor++) tags.push_back("go1." + std::to_string(minor));
  return tags;
}

std::vector<std::string> DefaultToolTags(std::string_view goarch) {
  // The register-based calling convention is on by default on these.
  if (goarch == "amd64" || goarch == "arm64" || goarch == "ppc64" || goarch == "ppc64le" ||
      goarch == "riscv64") {
    return {"goexperiment.regabiwrappers", "goexperiment.regabiargs"};
  }
  return {};
}

Context DefaultContext() {
  Context ctx;
  ctx.goos = getenv("GOOS");
  if (ctx.goos.empty()) ctx.goos = hostOS();
  ctx.goarch = getenv("GOARCH");
  if (ctx.goarch.empty()) ctx.goarch = hostArch();
  std::string cgo = getenv("CGO_ENABLED");
  if (cgo == "1") {
    ctx.cgoEnabled = true;
  } else if (cgo == "0") {
    ctx.cgoEnabled = false;
  } else {
    // Cross builds need cgo turned on explicitly.
    ctx.cgoEnabled = ctx.goos == hostOS() && ctx.goarch == hostArch() &&
                     contains(cgoByDefault, ctx.goos + "/" + ctx.goarch);
  }
  ctx.compiler = "gc";
  ctx.toolTags = DefaultToolTags(ctx.goarch);
  ctx.releaseTags = ReleaseTags119();
  ctx.goroot = getenv("GOROOT");
  if (ctx.goroot.empty()) ctx.goroot = GO_BUILD_DEFAULT_GOROOT;
  ctx.gopath = getenv("GOPATH");
  if (ctx.gopath.empty()) {
    std::string home = getenv("HOME");
    if (!home.empty()) {
      namespace fs = std::filesystem;
      fs::path def = fs::path(home) / "go";
      // A workspace that is the installation itself would confuse lookups.
      if (ctx.goroot.empty() || def.lexically_normal() != fs::path(ctx.goroot).lexically_normal()) {
        ctx.gopath = def.string();
      }
    }
  }
  return ctx;
}

bool MatchTag(const Context& ctx, std::string_view name, TagSet* seen) {
  // Looked up first: emplace would build a node to find the name there already.
  if (seen && seen->find(name) == seen->end()) seen->emplace(name);
  if (name == "cgo" && ctx.cgoEnabled) return true;
  if (name == ctx.goos || name == ctx.goarch || name == ctx.compiler) return true;
  if (name == "linux" && ctx.goos == "android") return true;
  if (name == "solaris" && ctx.goos == "illumos") return true;
  if (name == "darwin" && ctx.goos == "ios") return true;
  if (name == "unix" && IsUnixOS(ctx.goos)) return true;
  if (name == "boringcrypto") name = "goexperiment.boringcrypto";
  return containsTag(ctx.buildTags, name) || containsTag(ctx.toolTags, name) ||
         containsTag(ctx.releaseTags, name);
}

bool GoodOSArchFile(const Context& ctx, std::string_view name, TagSet* seen) {
  std::string_view tags[2];
  int n = internal::OSArchSuffixTags(name, tags);
  bool ok = true;
  for (int i = 0; i < n; i++) {
    if (!MatchTag(ctx, tags[i], seen)) ok = false;  // every tag is consulted
  }
  return ok;
}

namespace internal {

int OSArchSuffixTags(std::string_view name, std::string_view tags[2]) {
  name = name.substr(0, name.find('.'));
  size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return 0;
  name.remove_prefix(underscore + 1);
  // The last three elements after the first '_' (last[0] the final one), as
  // many as there are: a trailing _test is dropped, two remain to look at.
  std::string_view last[3];
  size_t count = 0;
  while (count < 3) {
    size_t u = name.rfind('_');
    last[count++] = u == std::string_view::npos ? name : name.substr(u + 1);
    if (u == std::string_view::npos) break;
    name = name.substr(0, u);
  }
  std::string_view* parts = last;
  if (parts[0] == "test") {
    parts++;
    count--;
  }
  if (count >= 2 && IsKnownOS(parts[1]) && IsKnownArch(parts[0])) {
    tags[0] = parts[1];
    tags[1] = parts[0];
    return 2;
  }
  if (count >= 1 && (IsKnownOS(parts[0]) || IsKnownArch(parts[0]))) {
    tags[0] = parts[0];
    return 1;
  }
  return 0;
}

}  // namespace internal

std::string ContextName(const Context& ctx) {
  std::string name = ctx.goos + "-" + ctx.goarch;
  if (ctx.cgoEnabled) name += "-cgo";
  return name;
}

}  // namespace go::build
