#include "platform/os/NPosixSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/containers/NBuffer.h"

namespace NPosixSocket {
namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = address;
  return target;
}

bool SetNonBlocking(int socket, bool nonBlocking) {
  const int flags = fcntl(socket, F_GETFL);
  if (flags < 0) return false;
  return fcntl(socket, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// Waits for a connect in progress; true once it has succeeded.
bool FinishConnect(int socket) {
  pollfd entry{socket, POLLOUT, 0};
  int ready;
  do {
    ready = poll(&entry, 1, kTimeoutMilliseconds);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool SetTimeouts(int socket) {
  timeval limit{kTimeoutMilliseconds / 1000, (kTimeoutMilliseconds % 1000) * 1000};
  return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
         setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

// A zero-terminated UTF-8 text of the resolver.
NString FromSystemText(char* text) {
  NBuffer bytes;
  bytes.Attach(text, static_cast<int64_t>(std::strlen(text)));
  return NString::FromUtf8(bytes);
}

int64_t StepResult(ssize_t result) {
  if (result > 0) return result;
  if (result == 0) return kClosed;
  return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
}

} // namespace

bool GetHostName(NString& name) {
  char buffer[256];
  if (gethostname(buffer, sizeof buffer) != 0) return false;
  buffer[sizeof buffer - 1] = 0;
  name = NString::FromAnsi(buffer);
  return true;
}

bool Resolve(const NString& name, uint32_t& address, NString& officialName) {
  const NBuffer utf8 = name.ToUtf8(true);
  const char* text = reinterpret_cast<const char*>(utf8.GetData());
  if (std::strlen(text) + 1 != static_cast<size_t>(utf8.GetSize())) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (getaddrinfo(text, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  officialName = found->ai_canonname != nullptr ? FromSystemText(found->ai_canonname) : NString();
  freeaddrinfo(found);
  return true;
}

NString ReverseLookup(uint32_t address) {
  const sockaddr_in source = MakeAddress(address, 0);
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&source), sizeof source, host, sizeof host,
                  nullptr, 0, NI_NAMEREQD) != 0)
    return NString();
  return FromSystemText(host);
}

bool ParseDotted(const char* text, uint32_t& address) {
  in_addr parsed{};
  if (inet_aton(text, &parsed) == 0 || parsed.s_addr == INADDR_NONE) return false;
  address = parsed.s_addr;
  return true;
}

bool FindTcpProtocol(int& protocol) {
  protoent entry{};
  protoent* found = nullptr;
  char buffer[1024];
  if (getprotobyname_r("tcp", &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr)
    return false;
  protocol = found->p_proto;
  return true;
}

int CreateStreamSocket(int protocol) {
  const int created = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  return created < 0 ? kInvalidSocket : created;
}

bool Connect(int socket, uint32_t address, uint16_t port) {
  const sockaddr_in target = MakeAddress(address, port);
  if (!SetNonBlocking(socket, true)) return false;
  const int result = connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  if (result != 0 && (errno != EINPROGRESS || !FinishConnect(socket))) return false;
  return SetNonBlocking(socket, false) && SetTimeouts(socket);
}

int64_t Send(int socket, const void* data, int64_t count) {
  ssize_t sent;
  do {
    sent = send(socket, data, static_cast<size_t>(count), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return StepResult(sent);
}

int64_t Receive(int socket, void* buffer, int64_t count) {
  ssize_t got;
  do {
    got = recv(socket, buffer, static_cast<size_t>(count), 0);
  } while (got < 0 && errno == EINTR);
  return StepResult(got);
}

void Close(int socket) {
  if (socket != kInvalidSocket) close(socket);
}

} // namespace NPosixSocket
