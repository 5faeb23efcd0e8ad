#include "platform/go/build/golist.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "platform/base/duration.h"
#include "platform/base/exec.h"
#include "platform/base/path.h"

#ifndef GO_BUILD_DEFAULT_GOROOT
#define GO_BUILD_DEFAULT_GOROOT "/usr/lib/go"
#endif

namespace go::build {

std::string InstallRoot() {
  const char* root = std::getenv("GOROOT");
  if (root != nullptr && *root != '\0') return root;
  return GO_BUILD_DEFAULT_GOROOT;
}

std::string GoCommandFor(const std::string& root) {
  std::string candidate = base::path::Join({root, "bin", "go"});
  struct stat st;
  if (!root.empty() && ::stat(candidate.c_str(), &st) == 0) return candidate;
  return "go";
}

std::string GoCommand() { return GoCommandFor(InstallRoot()); }

std::vector<std::string> GoListEnv(const Target& t, const std::vector<std::string>& extra) {
  std::vector<std::string> overrides = {"GOOS=" + t.goos, "GOARCH=" + t.goarch,
                                        t.cgo ? "CGO_ENABLED=1" : "CGO_ENABLED=0"};
  overrides.insert(overrides.end(), extra.begin(), extra.end());
  return base::exec::Environ(overrides);
}

std::chrono::nanoseconds GoTimeout() {
  return base::DurationFromEnv("GOTOOLS_GO_TIMEOUT", std::chrono::minutes(10));
}

GoListOutput RunGoList(const GoListRequest& req) {
  GoListOutput out;
  base::exec::Cmd cmd;
  cmd.path = GoCommand();
  cmd.args = {"list"};
  cmd.args.insert(cmd.args.end(), req.args.begin(), req.args.end());
  cmd.env = GoListEnv(req.target, req.extraEnv);
  cmd.dir = req.dir;
  cmd.timeout = GoTimeout();
  auto keep = [&](std::string_view chunk) {
    if (out.tooLarge || out.output.size() + chunk.size() > req.maxOutput) {
      out.tooLarge = true;
      return;
    }
    out.output.append(chunk);
  };
  if (req.joinStderr) {
    out.run = base::exec::RunJoined(cmd, keep);
  } else {
    constexpr size_t maxErrors = 64 << 10;
    out.run = base::exec::Run(cmd, keep, [&](std::string_view chunk) {
      out.errors.append(chunk.substr(0, maxErrors - std::min(maxErrors, out.errors.size())));
    });
  }
  return out;
}

}  // namespace go::build
