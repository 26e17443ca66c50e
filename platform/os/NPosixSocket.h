#pragma once
// BSD sockets behind the framework's TCP streams: IPv4 only, blocking calls
// bounded by a timeout. Names arrive as framework texts and reach the
// resolver as UTF-8. Every socket is close-on-exec, and every send passes
// MSG_NOSIGNAL, so a peer that has gone away never raises SIGPIPE in the host.
// Any thread; a socket belongs to one thread at a time.

#include <cstdint>

#include "text/strings/NString.h"

namespace NPosixSocket {

constexpr int kInvalidSocket = -1;
// Connecting, and each send and receive, give up after this long.
constexpr int kTimeoutMilliseconds = 30000;

// The results of Send and Receive besides a positive byte count.
constexpr int64_t kClosed = 0;      // the peer has closed the connection
constexpr int64_t kFailed = -1;     // the connection failed
constexpr int64_t kWouldBlock = -2; // nothing moved within the timeout

// The computer's host name (at most 255 bytes); false when it has none.
bool GetHostName(NString& name);
// The first IPv4 address of name (network byte order) and the name the
// resolver calls official; false when the name does not resolve.
bool Resolve(const NString& name, uint32_t& address, NString& officialName);
// The host name of address by reverse look-up; empty when there is none.
NString ReverseLookup(uint32_t address);
// Dotted-decimal text by inet_addr's rules (so "10.1" and "0x7f.1" count);
// 255.255.255.255 counts as no address. Text that holds a zero byte is none.
bool ParseDotted(const char* text, uint32_t& address);

// The protocol number of "tcp"; false when the system knows no such entry.
bool FindTcpProtocol(int& protocol);
// A blocking IPv4 stream socket; kInvalidSocket on failure.
int CreateStreamSocket(int protocol);
// Connects within the timeout and leaves the socket blocking, with the
// timeout on every later send and receive; false on failure.
bool Connect(int socket, uint32_t address, uint16_t port);
// One send or receive call: a positive byte count, kClosed, kFailed or
// kWouldBlock. A call cut short by a signal is repeated.
int64_t Send(int socket, const void* data, int64_t count);
int64_t Receive(int socket, void* buffer, int64_t count);
void Close(int socket);

} // namespace NPosixSocket
