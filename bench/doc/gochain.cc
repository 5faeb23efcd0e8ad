// bench_doc_gochain: runs commands one after the other, each waited for
// before the next starts, as doc runs its go invocations; the baseline that
// bench/doc/run subtracts from doc's time. Run with no commands it measures
// its own start and exit, which the script subtracts in turn.
//
// Usage: bench_doc_gochain [CMD ARG... [";;" CMD ARG...]...]
// Output goes to the null device; the exit status is 1 when a command could
// not be started or failed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

bool run(std::vector<char*>& argv) {
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  argv.clear();
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = true;
  std::vector<char*> cmd;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], ";;") == 0) {
      if (!cmd.empty()) ok = run(cmd) && ok;
      continue;
    }
    cmd.push_back(argv[i]);
  }
  if (!cmd.empty()) ok = run(cmd) && ok;
  return ok ? 0 : 1;
}
