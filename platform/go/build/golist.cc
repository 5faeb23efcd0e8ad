#include "platform/go/build/golist.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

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

GoOutput RunGo(const GoRequest& req) {
  GoOutput out;
  base::exec::Cmd cmd;
  cmd.path = GoCommand();
  cmd.args = req.args;
  cmd.env = req.env;
  cmd.dir = req.dir;
  auto keep = [&](std::string_view chunk) {
    if (out.tooLarge || out.output.size() + chunk.size() > req.maxOutput) {
      out.tooLarge = true;
      return;
    }
    out.output.append(chunk);
  };
  switch (req.stderrMode) {
    case GoStderr::kJoined:
      out.run = base::exec::RunJoined(cmd, keep);
      break;
    case GoStderr::kKept: {
      constexpr size_t maxErrors = 64 << 10;
      out.run = base::exec::Run(cmd, keep, [&](std::string_view chunk) {
        out.errors.append(chunk.substr(0, maxErrors - std::min(maxErrors, out.errors.size())));
      });
      break;
    }
    case GoStderr::kDropped:
      cmd.discardStderr = true;
      out.run = base::exec::Run(cmd, keep);
      break;
    case GoStderr::kPassed:
      out.run = base::exec::Run(cmd, keep);
      break;
  }
  return out;
}

GoListOutput RunGoList(const GoListRequest& req) {
  GoRequest go;
  go.args = {"list"};
  go.args.insert(go.args.end(), req.args.begin(), req.args.end());
  go.env = GoListEnv(req.target, req.extraEnv);
  go.dir = req.dir;
  go.stderrMode = req.joinStderr ? GoStderr::kJoined : GoStderr::kKept;
  go.maxOutput = req.maxOutput;
  return RunGo(go);
}

}  // namespace go::build
