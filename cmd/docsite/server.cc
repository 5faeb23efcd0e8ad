// cpp-httplib wiring: limits, the Host check, method filter, headers.
#include "cmd/docsite/server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>

namespace docsite {

namespace {

constexpr const char* csp =
    "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

void setHeaders(httplib::Response& res) {
  res.set_header("Content-Security-Policy", csp);
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("Cache-Control", "no-cache");
}

void plain(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  setHeaders(res);
  res.set_content(text + "\n", "text/plain; charset=utf-8");
}

// The library listens with a backlog of 5 (fixed when it was built): the
// relay's connections of a burst of clients overflow it, and the kernel then
// retries them only after a second. Listening again on the same socket
// widens the queue; the library offers no handle to it, so it is found
// among our descriptors as the listening socket on that loopback port.
void widenBacklog(int port) {
  for (int fd = 0; fd < 1024; fd++) {
    int listening = 0;
    socklen_t len = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_in addr{};
    socklen_t alen = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0 ||
        addr.sin_family != AF_INET || ntohs(addr.sin_port) != port ||
        addr.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
      continue;
    (void)::listen(fd, 1024);
    return;
  }
}

bool isLoopbackName(std::string_view h) {
  return h == "localhost" || h == "127.0.0.1" || h == "[::1]";
}

}  // namespace

base::Result<ServeOptions> ParseListenAddress(std::string_view addr) {
  ServeOptions o;
  std::string_view host = addr, port;
  if (!addr.empty() && addr[0] == '[') {
    size_t close = addr.find(']');
    if (close == std::string_view::npos)
      return base::Status::Error("bad address " + std::string(addr));
    host = addr.substr(1, close - 1);
    std::string_view rest = addr.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return base::Status::Error("bad address " + std::string(addr));
      port = rest.substr(1);
    }
  } else if (size_t colon = addr.rfind(':'); colon != std::string_view::npos) {
    host = addr.substr(0, colon);
    port = addr.substr(colon + 1);
  }
  o.host = host.empty() ? "0.0.0.0" : std::string(host);
  if (!port.empty()) {
    int p = -1;
    auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    if (ec != std::errc() || ptr != port.data() + port.size() || p < 0 || p > 65535)
      return base::Status::Error("bad port in address " + std::string(addr));
    o.port = p;
  }
  return o;
}

bool HostAllowed(std::string_view hostHeader, std::string_view listenHost, int port) {
  std::string_view name = hostHeader, portText;
  if (!hostHeader.empty() && hostHeader[0] == '[') {
    size_t close = hostHeader.find(']');
    if (close == std::string_view::npos) return false;
    name = hostHeader.substr(0, close + 1);
    std::string_view rest = hostHeader.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
    }
  } else if (size_t colon = hostHeader.rfind(':'); colon != std::string_view::npos) {
    name = hostHeader.substr(0, colon);
    portText = hostHeader.substr(colon + 1);
  }
  if (!portText.empty() && portText != std::to_string(port)) return false;
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  if (isLoopbackName(lower)) return true;
  bool wildcard = listenHost.empty() || listenHost == "0.0.0.0" || listenHost == "::";
  if (wildcard) return false;
  std::string listen(listenHost);
  if (listen.find(':') != std::string::npos) listen = "[" + listen + "]";
  return lower == listen;
}

struct Server::Impl {
  httplib::Server http;
};

Server::Server(Site& site) : impl_(std::make_unique<Impl>()), site_(site) {}
Server::~Server() = default;

std::string Server::URL() const {
  std::string h = options_.host;
  if (h == "0.0.0.0" || h == "::") h = "127.0.0.1";
  if (h.find(':') != std::string::npos) h = "[" + h + "]";
  return "http://" + h + ":" + std::to_string(port_) + "/";
}

base::Status Server::Bind(const ServeOptions& options) {
  options_ = options;
  httplib::Server& s = impl_->http;
  int threads = std::max(2, options.threads);
  s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // GET and HEAD carry no body: anything larger than this is refused.
  // Headers and body go out in separate writes: without this, Nagle and
  // delayed acknowledgements hold small answers for 40 ms.
  s.set_tcp_nodelay(true);
  s.set_payload_max_length(1024);
  s.set_read_timeout(5, 0);
  s.set_write_timeout(10, 0);
  s.set_keep_alive_max_count(100);
  s.set_keep_alive_timeout(5);
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.method != "GET" && req.method != "HEAD") {
      res.set_header("Allow", "GET, HEAD");
      plain(res, 405, "Only GET and HEAD are served.");
      return httplib::Server::HandlerResponse::Handled;
    }
    // A GET or HEAD with a body is refused, and the connection closed, so no
    // body bytes are ever read as a request.
    if (req.has_header("Transfer-Encoding") ||
        (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0")) {
      res.set_header("Connection", "close");
      plain(res, 413, "Requests carry no body here.");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.headers.size() > options_.maxHeaders) {
      plain(res, 431, "Too many header fields.");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!HostAllowed(req.get_header_value("Host"), options_.host, port_)) {
      plain(res, 421, "This server answers only to its own address and localhost.");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    std::string ctx = req.has_param("ctx") ? req.get_param_value("ctx") : "";
    std::string q = req.has_param("q") ? req.get_param_value("q") : "";
    if (req.path.find('\0') != std::string::npos) {
      plain(res, 400, "Bad path.");
      return;
    }
    Response r = site_.Get(req.path, ctx, q);
    res.status = r.status;
    setHeaders(res);
    if (!r.location.empty()) res.set_header("Location", r.location);
    res.set_content(std::move(r.body), r.contentType.c_str());
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      setHeaders(res);
      res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
    }
  });
  if (auto st = guard_.Listen(options.host, options.port); !st.ok()) return st;
  port_ = guard_.Port();
  int p = s.bind_to_any_port("127.0.0.1");
  if (p <= 0) return base::Status::Error("cannot listen on a loopback port");
  upstreamPort_ = p;
  widenBacklog(p);
  return {};
}

base::Status Server::Run() {
  guard_.Start(upstreamPort_);
  if (!impl_->http.listen_after_bind())
    return base::Status::Error("the server stopped on an error");
  return {};
}

void Server::Stop() {
  guard_.Stop();
  impl_->http.stop();
}

}  // namespace docsite
