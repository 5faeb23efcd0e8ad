// Reports a broken internal contract and stops the process (check.h).
#include "platform/base/check.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace base {

void CheckFailed(std::string_view what) {
  std::string line = "fatal error: ";
  line += what;
  line += '\n';
  // One write, so that the line is whole even when other threads print.
  (void)!::write(2, line.data(), line.size());
  std::abort();
}

}  // namespace base
