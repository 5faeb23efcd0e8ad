// Scratch directories of the docsite tests.
#include "cmd/docsite/test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace docsite::testing {

std::string scratchDir(const std::string& name) {
  const char* tmp = std::getenv("TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / ("docsite_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace docsite::testing
