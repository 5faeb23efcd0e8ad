// Test helpers for code that runs the go command: an environment variable set
// for one scope, and a stand-in installation root whose bin/go is a script.
// Test-only; not thread-safe (the environment is the process's).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace go::build::testing {

// Sets (or with nullopt unsets) an environment variable until destroyed.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A directory under TEST_TMP (else the system's temporary directory) for a
// test: TEST_TMP/group/name, created.
inline std::filesystem::path TempDir(const std::string& group, const std::string& name) {
  const char* t = std::getenv("TEST_TMP");
  std::filesystem::path dir =
      t != nullptr && *t != '\0' ? t : std::filesystem::temp_directory_path();
  dir = dir / group / name;
  std::filesystem::create_directories(dir);
  return dir;
}

// A root (under TempDir(group, name)) whose bin/go is the given sh script.
inline std::string FakeGoRoot(const std::string& group, const std::string& name,
                              const std::string& script) {
  std::filesystem::path root = TempDir(group, name);
  std::filesystem::create_directories(root / "bin");
  std::filesystem::path go = root / "bin" / "go";
  std::ofstream(go) << "#!/bin/sh\n" << script;
  std::filesystem::permissions(go, std::filesystem::perms::owner_all);
  return root.string();
}

}  // namespace go::build::testing
