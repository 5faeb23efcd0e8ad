// The HTTP front on a loopback port: methods, the Host check, limits,
// headers, HEAD, and pages through a real connection.
#include "cmd/docsite/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "cmd/docsite/test_util.h"

namespace docsite {
namespace {

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site = testing::makeSite();
    server = std::make_unique<Server>(*site);
    ServeOptions o;
    o.threads = 4;
    ASSERT_TRUE(server->Bind(o).ok());
    runner = std::thread([this] { (void)server->Run(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    client->set_connection_timeout(5);
    client->set_read_timeout(20);
  }
  void TearDown() override {
    server->Stop();
    runner.join();
  }
  std::unique_ptr<Site> site;
  std::unique_ptr<Server> server;
  std::thread runner;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(ServerTest, PagesWithSecurityHeaders) {
  auto r = client->Get("/pkg/container/list/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(r->get_header_value("Content-Security-Policy").find("script-src 'self'"),
            std::string::npos);
  EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_NE(r->body.find("id=\"List.PushBack\""), std::string::npos);
  auto head = client->Head("/pkg/container/list/");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
  auto missing = client->Get("/pkg/no/such/");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto search = client->Get("/search?q=PushBack");
  ASSERT_TRUE(search);
  EXPECT_NE(search->body.find("list.List.PushBack"), std::string::npos);
}

TEST_F(ServerTest, OnlyGetAndHead) {
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
    httplib::Request req;
    req.method = method;
    req.path = "/";
    auto r = client->send(req);
    ASSERT_TRUE(r) << method;
    EXPECT_EQ(r->status, 405) << method;
    EXPECT_EQ(r->get_header_value("Allow"), "GET, HEAD");
  }
}

TEST_F(ServerTest, ForeignHostRefused) {
  httplib::Headers evil = {{"Host", "attacker.example:" + std::to_string(server->Port())}};
  auto r = client->Get("/", evil);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 421);
  httplib::Headers local = {{"Host", "localhost:" + std::to_string(server->Port())}};
  auto ok = client->Get("/_/style.css", local);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
}

TEST_F(ServerTest, BoundedRequests) {
  httplib::Headers many;
  for (int i = 0; i < 100; i++) many.emplace("X-Filler-" + std::to_string(i), "x");
  auto r = client->Get("/", many);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 431);
  std::string longPath = "/pkg/" + std::string(20000, 'a') + "/";
  auto l = client->Get(longPath.c_str());
  // The library refuses an over-long request line outright.
  EXPECT_TRUE(!l || l->status == 414 || l->status == 400 || l->status == 404);
  httplib::Request req;
  req.method = "GET";
  req.path = "/";
  req.body = std::string(4096, 'x');
  req.set_header("Content-Length", "4096");
  auto b = client->send(req);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->status, 413);
  // Still serving.
  auto after = client->Get("/_/site.js");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

// Sends raw bytes on a fresh connection and returns what comes back until
// the server closes it (bounded: 5 s, 64 KiB).
std::string rawExchange(int port, const std::string& bytes, size_t repeatTail = 0,
                        const std::string& tail = "") {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return "connect failed";
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  for (size_t i = 0; i < repeatTail; i++) {
    if (send(fd, tail.data(), tail.size(), MSG_NOSIGNAL) < 0) break;
  }
  std::string got;
  char buf[4096];
  while (got.size() < (64 << 10)) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return got;
}

TEST_F(ServerTest, RequestHeadsAreBoundedBeforeTheLibraryReadsThem) {
  std::string host = "Host: 127.0.0.1:" + std::to_string(server->Port()) + "\r\n";
  // Endless header lines: cut off at the head limit, not read into memory.
  std::string flood = rawExchange(server->Port(), "GET / HTTP/1.1\r\n" + host, 20000,
                                  "X-Filler: " + std::string(1000, 'a') + "\r\n");
  EXPECT_EQ(flood.rfind("HTTP/1.1 431 ", 0), 0u) << flood.substr(0, 200);
  // Many short lines: the line limit.
  std::string lines = "GET / HTTP/1.1\r\n" + host;
  for (int i = 0; i < 150; i++) lines += "X-" + std::to_string(i) + ": y\r\n";
  std::string many = rawExchange(server->Port(), lines + "\r\n");
  EXPECT_EQ(many.rfind("HTTP/1.1 431 ", 0), 0u) << many.substr(0, 200);
  // Requests under the limits go on being answered, several on one
  // kept-alive connection.
  client->set_keep_alive(true);
  for (int i = 0; i < 3; i++) {
    auto r = client->Get("/_/site.js");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
}

TEST_F(ServerTest, TraversalRefused) {
  for (const char* path :
       {"/src/net/http/../../../../etc/passwd", "/src/net/%2e%2e/%2e%2e/etc/x.go",
        "/src/net/http/server.go%00.txt", "/pkg/..%2f..%2fetc/"}) {
    auto r = client->Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_TRUE(r->status == 404 || r->status == 400) << path << " " << r->status;
  }
}

}  // namespace
}  // namespace docsite
