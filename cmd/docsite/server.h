// The HTTP front of the site on cpp-httplib: GET and HEAD only, a Host check
// against DNS rebinding, bounded requests, and security headers on every
// response (a Content-Security-Policy that allows only the site's own
// stylesheet and script). The listening socket belongs to a Guard (guard.h)
// that bounds each request head before the library reads it; the library
// itself listens on a loopback port of its own.
//
// Serve blocks until Stop is called from another thread (or a signal
// handler thread); one Server per listening socket.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cmd/docsite/guard.h"
#include "cmd/docsite/site.h"
#include "platform/base/status.h"

namespace docsite {

struct ServeOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: a free port
  int threads = 8;
  size_t maxHeaders = 64;
};

// Splits "HOST:PORT", ":PORT", "[::1]:PORT" or "HOST" (port 0).
base::Result<ServeOptions> ParseListenAddress(std::string_view addr);

// Whether a Host header names this server: localhost, 127.0.0.1, [::1] or
// the listening host, with no port or the listening one.
bool HostAllowed(std::string_view hostHeader, std::string_view listenHost, int port);

class Server {
 public:
  explicit Server(Site& site);
  ~Server();
  // Binds; on success Port() is the listening port.
  base::Status Bind(const ServeOptions& options);
  int Port() const { return port_; }
  std::string URL() const;
  // Serves until Stop.
  base::Status Run();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Site& site_;
  Guard guard_;
  int upstreamPort_ = 0;
  ServeOptions options_;
  int port_ = 0;
};

}  // namespace docsite
