// The bounded relay in front of the HTTP library.
#include "cmd/docsite/guard.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace docsite {

namespace {

constexpr std::string_view tooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: text/plain; "
    "charset=utf-8\r\nContent-Length: 29\r\nConnection: close\r\n\r\nThe request head is too "
    "large";

// Writes all of data; false when the peer is gone or stops reading (the send
// timeout of the socket bounds the wait).
bool sendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = send(fd, data, n, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void setTimeouts(int fd) {
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Follows the bytes of request heads: where the blank line that ends one
// falls, and how long the current one is.
struct HeadMeter {
  size_t bytes = 0, lines = 0;
  int state = 0;  // how much of "\r\n\r\n" (or "\n\n") was just seen

  // False when the current head exceeds the limits.
  bool feed(const char* p, size_t n, const GuardLimits& limits) {
    for (size_t i = 0; i < n; i++) {
      char c = p[i];
      bytes++;
      if (c == '\n') {
        lines++;
        // A line break right after another (bare or with CR) ends the head.
        if (state == 1 || state == 3) {
          bytes = lines = 0;
          state = 0;
          continue;
        }
        state = 1;
      } else if (c == '\r') {
        state = state == 1 ? 3 : 2;
      } else {
        state = 0;
      }
      if (bytes > limits.maxHeadBytes || lines > limits.maxHeadLines) return false;
    }
    return true;
  }
};

}  // namespace

Guard::~Guard() { Stop(); }

base::Status Guard::Listen(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* res = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &res);
  if (rc != 0) return base::Status::Error("listen " + host + ": " + gai_strerror(rc));
  int fd = -1;
  std::string lastError = "no address";
  for (addrinfo* ai = res; ai != nullptr; ai = ai->ai_next) {
    fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) continue;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && listen(fd, 128) == 0) break;
    lastError = std::strerror(errno);
    close(fd);
    fd = -1;
  }
  freeaddrinfo(res);
  if (fd < 0) return base::Status::Error("listen " + host + ":" + service + ": " + lastError);
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  listenFd_ = fd;
  return {};
}

void Guard::Start(int upstreamPort) {
  std::lock_guard<std::mutex> lock(mu_);
  if (stopping_ || acceptor_.joinable()) return;
  upstreamPort_ = upstreamPort;
  acceptor_ = std::thread([this] { acceptLoop(); });
}

void Guard::Stop() {
  std::thread acceptor;
  {
    // Start and Stop may race (a signal's thread stops the server while the
    // main one starts it): the acceptor is handed over under the lock.
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
    acceptor = std::move(acceptor_);
  }
  if (acceptor.joinable()) acceptor.join();
  std::unique_lock<std::mutex> lock(mu_);
  for (int fd : clients_) shutdown(fd, SHUT_RDWR);
  idle_.wait(lock, [this] { return active_ == 0; });
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

void Guard::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    int n = poll(&p, 1, 200);
    if (n <= 0) continue;
    int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mu_);
    if (active_ >= limits_.maxConnections || stopping_) {
      close(client);
      continue;
    }
    active_++;
    clients_.insert(client);
    std::thread([this, client] { relay(client); }).detach();
  }
}

void Guard::relay(int client) {
  int up = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(upstreamPort_));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = up >= 0 && connect(up, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (ok) {
    setTimeouts(client);
    setTimeouts(up);
    HeadMeter meter;
    char buf[16 << 10];
    pollfd fds[2] = {{client, POLLIN, 0}, {up, POLLIN, 0}};
    int idle = 0;
    while (!stopping_) {
      int n = poll(fds, 2, 200);
      if (n < 0 && errno != EINTR) break;
      if (n <= 0) {
        idle += 200;
        if (idle >= limits_.idleMillis) break;
        continue;
      }
      idle = 0;
      if (fds[0].revents != 0) {
        ssize_t r = recv(client, buf, sizeof buf, 0);
        if (r <= 0) {
          // The client is done sending: let the server finish its answer.
          shutdown(up, SHUT_WR);
          fds[0].fd = -1;
        } else if (!meter.feed(buf, static_cast<size_t>(r), limits_)) {
          (void)sendAll(client, tooLarge.data(), tooLarge.size());
          break;
        } else if (!sendAll(up, buf, static_cast<size_t>(r))) {
          break;
        }
      }
      if (fds[1].revents != 0) {
        ssize_t r = recv(up, buf, sizeof buf, 0);
        if (r <= 0 || !sendAll(client, buf, static_cast<size_t>(r))) break;
      }
    }
  }
  if (up >= 0) close(up);
  std::lock_guard<std::mutex> lock(mu_);
  clients_.erase(client);
  close(client);
  active_--;
  idle_.notify_all();
}

}  // namespace docsite
