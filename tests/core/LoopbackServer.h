#pragma once
// A TCP server on 127.0.0.1 for the network tests: it serves one scripted
// reply per connection, in order, on a thread of its own, and records the
// bytes of every request (the header up to its empty line, then the body the
// header announces).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
  explicit LoopbackServer(std::vector<std::string> replies) : mReplies(std::move(replies)) {
    mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(mListener, 8);
    socklen_t size = sizeof address;
    getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size);
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] { Serve(); });
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() {
    Finish();
    close(mListener);
  }

  uint16_t Port() const { return mPort; }
  // Waits until every reply has been served or the server gave up waiting.
  const std::vector<std::string>& Requests() {
    Finish();
    return mRequests;
  }

  // A port on 127.0.0.1 that nothing listens on.
  static uint16_t ClosedPort() {
    LoopbackServer server({});
    return server.Port();
  }

private:
  void Finish() {
    if (mThread.joinable()) mThread.join();
  }

  void Serve() {
    for (const std::string& reply : mReplies) {
      pollfd entry{mListener, POLLIN, 0};
      if (poll(&entry, 1, 10000) <= 0) return; // the client never came
      const int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      mRequests.push_back(ReadRequest(connection));
      send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(connection);
    }
  }

  static std::string ReadRequest(int connection) {
    std::string request;
    char chunk[4096];
    size_t bodyEnd = std::string::npos;
    while (bodyEnd == std::string::npos || request.size() < bodyEnd) {
      pollfd entry{connection, POLLIN, 0};
      if (poll(&entry, 1, 10000) <= 0) break;
      const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      request.append(chunk, static_cast<size_t>(got));
      const size_t headerEnd = request.find("\n\n");
      if (bodyEnd == std::string::npos && headerEnd != std::string::npos)
        bodyEnd = headerEnd + 2 + AnnouncedLength(request.substr(0, headerEnd));
    }
    return request;
  }

  static size_t AnnouncedLength(const std::string& header) {
    const size_t at = header.find("Content-Length: ");
    return at == std::string::npos ? 0 : std::strtoul(header.c_str() + at + 16, nullptr, 10);
  }

  std::vector<std::string> mReplies;
  std::vector<std::string> mRequests;
  int mListener = -1;
  uint16_t mPort = 0;
  std::thread mThread;
};
