// Starts child processes, wires their standard streams and waits for them
// (exec.h).
#include "platform/base/exec.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/base/file.h"

extern char** environ;

namespace base::exec {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The text of a wait status, as Go's os.ProcessState prints it.
std::string waitText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    const char* name = strsignal(sig);
    std::string text = name ? name : "signal " + std::to_string(sig);
    if (!text.empty())
      text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    std::string out = "signal: " + text;
    if (WCOREDUMP(status)) out += " (core dumped)";
    return out;
  }
  return "exit status unknown";
}

Status makePipe(Fd& r, Fd& w) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return Status::Error("pipe: " + ErrnoText(errno));
  r.reset(p[0]);
  w.reset(p[1]);
  return Status::OK();
}

// Where the child's standard output and standard error go.
struct Wiring {
  int out = -1;  // -1: inherit
  int err = -1;  // -1: inherit, unless the command discards it
};

Result<pid_t> spawn(const Cmd& cmd, const Wiring& wiring) {
  Result<std::string> path = LookPath(cmd.path);
  if (!path.ok()) return path.status();

  std::vector<std::string> argStore;
  argStore.push_back(cmd.path);
  for (const auto& a : cmd.args) argStore.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  std::vector<char*> envp;
  char** envPtr = environ;
  if (cmd.env) {
    envStore = *cmd.env;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    envPtr = envp.data();
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (wiring.out >= 0) posix_spawn_file_actions_adddup2(&actions, wiring.out, 1);
  if (cmd.discardStderr) {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  } else if (wiring.err >= 0) {
    posix_spawn_file_actions_adddup2(&actions, wiring.err, 2);
  }
  if (!cmd.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, cmd.dir.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling whatever we changed.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, path->c_str(), &actions, &attr, argv.data(), envPtr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    if (!cmd.dir.empty() && rc == ENOENT) {
      struct stat st;
      if (stat(cmd.dir.c_str(), &st) != 0)
        return Status::Error("chdir " + cmd.dir + ": " + ErrnoText(rc));
    }
    return Status::Error("fork/exec " + *path + ": " + ErrnoText(rc));
  }
  return pid;
}

Status waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::Error("wait: " + ErrnoText(errno));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::OK();
  return Status::Error(waitText(status));
}

// Reads fd to its end, passing each chunk to sink. Returns the read error, if any.
Status drain(int fd, const Sink& sink) {
  char buf[32 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      sink(std::string_view(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n == 0) return Status::OK();
    if (errno == EINTR) continue;
    return Status::Error("read |0: " + ErrnoText(errno));
  }
}

}  // namespace

Result<std::string> LookPath(std::string_view name) {
  std::string n(name);
  if (n.find('/') != std::string::npos) {
    if (isExecutableFile(n)) return n;
    struct stat st;
    int err = stat(n.c_str(), &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    return Status::Error("fork/exec " + n + ": " + ErrnoText(err));
  }
  const char* pathEnv = std::getenv("PATH");
  std::string_view dirs = pathEnv ? pathEnv : "";
  while (true) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + n;
    if (!n.empty() && isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    dirs = dirs.substr(colon + 1);
  }
  return Status::Error("exec: \"" + n + "\": executable file not found in $PATH");
}

Status Run(const Cmd& cmd, const Sink& stdoutSink, const Sink& givenStderrSink) {
  const Sink stderrSink = cmd.discardStderr ? Sink() : givenStderrSink;
  Fd outR, outW, errR, errW;
  BASE_RETURN_IF_ERROR(makePipe(outR, outW));
  if (stderrSink) BASE_RETURN_IF_ERROR(makePipe(errR, errW));
  Result<pid_t> pid = spawn(cmd, Wiring{outW.get(), stderrSink ? errW.get() : -1});
  outW.reset();
  errW.reset();
  if (!pid.ok()) return pid.status();

  Status readErr;
  char buf[32 * 1024];
  pollfd fds[2] = {{outR.get(), POLLIN, 0}, {errR.get(), POLLIN, 0}};
  int open = stderrSink ? 2 : 1;
  while (open > 0) {
    int n = poll(fds, stderrSink ? 2 : 1, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      readErr = Status::Error("poll: " + ErrnoText(errno));
      break;
    }
    for (int i = 0; i < 2; i++) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        fds[i].fd = -1;
        open--;
        continue;
      }
      (i == 0 ? stdoutSink : stderrSink)(std::string_view(buf, static_cast<size_t>(r)));
    }
  }
  Status waited = waitFor(*pid);
  if (!waited.ok()) return waited;
  return readErr;
}

Result<std::string> Output(const Cmd& cmd, const Sink& stderrSink) {
  std::string out;
  Status st = Run(
      cmd, [&out](std::string_view chunk) { out.append(chunk); }, stderrSink);
  if (!st.ok()) return st;
  return out;
}

Status RunJoined(const Cmd& cmd, const Sink& sink) {
  Fd r, w;
  BASE_RETURN_IF_ERROR(makePipe(r, w));
  Result<pid_t> pid = spawn(cmd, Wiring{w.get(), w.get()});
  w.reset();
  if (!pid.ok()) return pid.status();
  Status readErr;
  std::thread reader([&] { readErr = drain(r.get(), sink); });
  Status waited = waitFor(*pid);
  reader.join();
  if (!waited.ok()) return waited;
  return readErr;
}

std::vector<std::string> Environ(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; e++) {
    std::string_view entry(*e);
    std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& o : overrides) {
      if (std::string_view(o).substr(0, o.find('=')) == name) replaced = true;
    }
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& o : overrides) env.push_back(o);
  return env;
}

}  // namespace base::exec
