// The listening socket of docsite and a relay in front of the HTTP library
// that bounds every request head: the library keeps every header line of a
// request in memory however many there are, so the relay closes a
// connection whose request head grows past maxHeadBytes or maxHeadLines
// (docsite's requests carry no body: every byte a client sends belongs to a
// head). It also bounds the connections served at once and the idle time of
// each. The relay copies bytes and looks for nothing but the blank line that
// ends a head; all HTTP handling stays in the library.
//
// Thread-safe: Start and Stop may be called from different threads; Stop
// waits for every connection's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/base/status.h"

namespace docsite {

struct GuardLimits {
  size_t maxHeadBytes = 64 << 10;
  size_t maxHeadLines = 100;
  int maxConnections = 512;
  int idleMillis = 30000;
};

class Guard {
 public:
  explicit Guard(GuardLimits limits = {}) : limits_(limits) {}
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  // Binds host:port (port 0: a free one); Port() is then the bound port.
  base::Status Listen(const std::string& host, int port);
  int Port() const { return port_; }
  // Relays each accepted connection to 127.0.0.1:upstreamPort, on a thread of
  // its own, until Stop.
  void Start(int upstreamPort);
  void Stop();

 private:
  void acceptLoop();
  void relay(int client);

  GuardLimits limits_;
  int listenFd_ = -1;
  int port_ = 0;
  int upstreamPort_ = 0;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  std::mutex mu_;
  std::condition_variable idle_;
  std::set<int> clients_;  // open client sockets, shut down by Stop
  int active_ = 0;
};

}  // namespace docsite
