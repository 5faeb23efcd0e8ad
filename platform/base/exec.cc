#include "platform/base/exec.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/base/duration.h"
#include "platform/base/file.h"
#include "platform/base/path.h"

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
  short spawnFlags = POSIX_SPAWN_SETSIGDEF;
  // A child that may have to be killed gets a group of its own, so that what
  // it started goes with it.
  if (cmd.timeout.count() > 0) {
    posix_spawnattr_setpgroup(&attr, 0);
    spawnFlags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, spawnFlags);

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

using clock = std::chrono::steady_clock;

// The wait status as the run's error, OK for exit status 0.
Status statusError(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Status::OK();
  return Status::Error(waitText(status));
}

// "go env GOMOD": the program's base name and its arguments.
std::string commandText(const Cmd& cmd) {
  std::string text = path::Base(cmd.path);
  for (const std::string& a : cmd.args) text += " " + a;
  return text;
}

// A descriptor that becomes readable when pid exits; -1 where the system has
// none, and the exit is then looked for on a short tick instead.
int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    (void)::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

// One pipe from the child and where its bytes go.
struct stream {
  Fd fd;
  CheckedSink sink;
};

// How the supervision of a child ended.
struct runEnd {
  int waitStatus = 0;
  bool timedOut = false;
  Status sinkErr;
  Status waitErr;
  Status readErr;
};

// Reads what fd holds now without waiting, up to a bound (a child that goes
// on writing cannot keep this going), and passes it on.
void sweep(stream& s, char* buf, size_t bufSize, runEnd& end) {
  int fl = ::fcntl(s.fd.get(), F_GETFL);
  if (fl >= 0) (void)::fcntl(s.fd.get(), F_SETFL, fl | O_NONBLOCK);
  constexpr size_t maxSweep = size_t(1) << 20;
  for (size_t got = 0; got < maxSweep;) {
    ssize_t r = ::read(s.fd.get(), buf, bufSize);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    got += static_cast<size_t>(r);
    Status st = s.sink(std::string_view(buf, static_cast<size_t>(r)));
    if (!st.ok()) {
      if (end.sinkErr.ok()) end.sinkErr = st;
      return;
    }
  }
}

// Passes the child's output to the sinks until the pipes end, or until the
// grace period after the child's exit has passed, and reaps the child; kills
// its process group when it outlives cmd.timeout. Bounded in every case but a
// child without a timeout that neither exits nor closes its pipes.
runEnd supervise(const Cmd& cmd, pid_t pid, std::vector<stream>& streams) {
  runEnd end;
  const clock::time_point never = clock::time_point::max();
  const clock::time_point killAt = cmd.timeout.count() > 0 ? clock::now() + cmd.timeout : never;
  const std::chrono::nanoseconds waitDelay =
      cmd.waitDelay ? std::max(*cmd.waitDelay, std::chrono::nanoseconds(0))
                    : DurationFromEnv("GOTOOLS_WAIT_DELAY", defaultWaitDelay);
  Fd pidfd(openPidfd(pid));
  bool exited = false;
  bool killed = false;
  clock::time_point graceEnd = never;
  char buf[32 * 1024];

  const auto reap = [&](bool block) {
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return;
    exited = true;
    if (got == pid) {
      end.waitStatus = status;
    } else if (end.waitErr.ok()) {
      end.waitErr = Status::Error("wait: " + ErrnoText(errno));
    }
    graceEnd = waitDelay >= never - clock::now() ? never : clock::now() + waitDelay;
  };

  for (;;) {
    const bool anyOpen =
        std::any_of(streams.begin(), streams.end(), [](const stream& s) { return s.fd.valid(); });
    if (exited && !anyOpen) break;
    const clock::time_point now = clock::now();
    if (exited && now >= graceEnd) {
      // What the child wrote before it exited is in the pipe: take that, and
      // leave the rest to whoever holds the other end.
      for (stream& s : streams) {
        if (s.fd.valid() && end.sinkErr.ok()) sweep(s, buf, sizeof buf, end);
        s.fd.reset();
      }
      break;
    }
    if (!exited && !killed && now >= killAt) {
      ::kill(-pid, SIGKILL);
      killed = true;
      end.timedOut = true;
    }

    std::vector<pollfd> fds;
    for (const stream& s : streams) fds.push_back({s.fd.get(), POLLIN, 0});
    const bool watchPid = !exited && pidfd.valid();
    if (watchPid) fds.push_back({pidfd.get(), POLLIN, 0});
    clock::time_point wake = exited ? graceEnd : (killed ? never : killAt);
    if (!exited && !pidfd.valid()) wake = std::min(wake, now + std::chrono::milliseconds(20));
    int timeoutMs = -1;
    if (wake != never) {
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
      timeoutMs = static_cast<int>(std::clamp<long long>(ms, 0, 1000 * 1000));
    }
    int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (end.readErr.ok()) end.readErr = Status::Error("poll: " + ErrnoText(errno));
      for (stream& s : streams) s.fd.reset();
      continue;  // the pipes are given up; the child is still waited for
    }
    for (size_t i = 0; i < streams.size(); i++) {
      stream& s = streams[i];
      if (!s.fd.valid() || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
      ssize_t r = ::read(s.fd.get(), buf, sizeof buf);
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (r < 0 && end.readErr.ok()) end.readErr = Status::Error("read |0: " + ErrnoText(errno));
      if (r <= 0) {
        s.fd.reset();
        continue;
      }
      Status st = s.sink(std::string_view(buf, static_cast<size_t>(r)));
      if (!st.ok()) {
        if (end.sinkErr.ok()) end.sinkErr = st;
        s.fd.reset();  // the child's next write to it fails
      }
    }
    if (watchPid) {
      if (fds.back().revents) reap(true);
    } else if (!exited) {
      // Without a pid descriptor: a look on every tick, and a blocking wait
      // once every pipe has ended.
      reap(!std::any_of(streams.begin(), streams.end(), [](const stream& s) {
        return s.fd.valid();
      }) && killAt == never);
    }
  }
  if (!exited) reap(true);
  return end;
}

// The run's error from how it ended: the time limit first, then the sink's
// failure, the exit status, and a failed read.
Status runError(const Cmd& cmd, const runEnd& end) {
  if (end.timedOut) {
    return Status::Error(commandText(cmd) + ": no answer after " + FormatDuration(cmd.timeout),
                         ErrTimeout);
  }
  if (!end.sinkErr.ok()) return end.sinkErr;
  if (!end.waitErr.ok()) return end.waitErr;
  Status waited = statusError(end.waitStatus);
  if (!waited.ok()) return waited;
  return end.readErr;
}

CheckedSink unchecked(const Sink& sink) {
  return [&sink](std::string_view b) {
    sink(b);
    return Status::OK();
  };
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
  std::vector<stream> streams;
  streams.push_back({std::move(outR), unchecked(stdoutSink)});
  if (stderrSink) streams.push_back({std::move(errR), unchecked(stderrSink)});
  return runError(cmd, supervise(cmd, *pid, streams));
}

Result<std::string> Output(const Cmd& cmd, const Sink& stderrSink) {
  std::string out;
  Status st = Run(
      cmd, [&out](std::string_view chunk) { out.append(chunk); }, stderrSink);
  if (!st.ok()) return st;
  return out;
}

Status RunJoinedChecked(const Cmd& cmd, const CheckedSink& sink) {
  Fd r, w;
  BASE_RETURN_IF_ERROR(makePipe(r, w));
  Result<pid_t> pid = spawn(cmd, Wiring{w.get(), w.get()});
  w.reset();
  if (!pid.ok()) return pid.status();
  std::vector<stream> streams;
  streams.push_back({std::move(r), sink});
  return runError(cmd, supervise(cmd, *pid, streams));
}

Status RunJoined(const Cmd& cmd, const Sink& sink) {
  return RunJoinedChecked(cmd, unchecked(sink));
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
