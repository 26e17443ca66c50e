#pragma once
// A byte stream over a connected TCP socket, and the TCP client stream that
// connects it to a host and port. Blocking calls on the caller's thread, each
// bounded by the socket layer's timeout; a stream is not shared between
// threads. Only IPv4.

#include <cstdint>

#include "core/network/NHostAddress.h"
#include "io/streams/NStream.h"
#include "text/strings/NString.h"

class NSocketStream : public NStream {
public:
  NSocketStream() = default;
  NSocketStream(const NSocketStream&) = delete;
  NSocketStream& operator=(const NSocketStream&) = delete;
  ~NSocketStream() override;

  // A new IPv4 stream socket for "tcp" (a socket held before is closed).
  // Raises "Could not retrieve TCP protocol info." or "Could not create TCP
  // socket." (code 512).
  void Create();
  // Raises "The network socket stream has not been initialized." (code 512)
  // while there is no socket.
  void CheckInitialized() const;
  // Sends until every byte has gone. Raises "Could not write to socket
  // stream." without a socket, "All data were not sent before target
  // disconnected." when the peer went away before any byte was sent, and
  // "Not all data have been sent." when only some were (code 512). A count of
  // 0 or below sends nothing and returns 0.
  int64_t Write(const void* data, int64_t count) override;
  // Receives until count bytes have arrived; fewer when the peer closes the
  // connection, it fails or the timeout passes. -1 when the connection ended
  // before any byte arrived.
  int64_t Read(void* buffer, int64_t count) override;

  bool IsDisconnected() const { return mDisconnected != 0; }
  const NString& GetLocalName() const { return mLocalHostName; }

protected:
  void CloseSocket();
  int GetSocket() const { return mSocket; }
  void SetDisconnected(bool disconnected) { mDisconnected = disconnected ? 1 : 0; }

private:
  NString mLocalHostName;
  int mSocket = -1;
  int mProtocol = 0;
  int32_t mDisconnected = 1;
};

class NTcpStream : public NSocketStream {
public:
  // Connects the socket to the host's address; a port of 0 means the stored
  // port, any other is stored. Raises "Could not connect to a TCP server (host
  // {0}, port {1}, code {2})." (code 512).
  void Connect(uint16_t port);

  NHostAddress& GetHost() { return mHost; }
  uint16_t GetPort() const { return mPort; }

private:
  NHostAddress mHost;
  uint16_t mPort = 0;
};
