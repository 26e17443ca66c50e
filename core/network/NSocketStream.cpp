#include "core/network/NSocketStream.h"

#include "core/containers/NException.h"
#include "platform/os/NPosixSocket.h"
#include "text/format/NFormat.h"

NSocketStream::~NSocketStream() {
  CloseSocket();
}

void NSocketStream::CloseSocket() {
  NPosixSocket::Close(mSocket);
  mSocket = NPosixSocket::kInvalidSocket;
}

void NSocketStream::Create() {
  CloseSocket();
  if (!NPosixSocket::FindTcpProtocol(mProtocol))
    NException::Raise("Could not retrieve TCP protocol info.", kNExceptionNetwork);
  mSocket = NPosixSocket::CreateStreamSocket(mProtocol);
  if (mSocket == NPosixSocket::kInvalidSocket)
    NException::Raise("Could not create TCP socket.", kNExceptionNetwork);
  mLocalHostName = GetLocalHostName();
}

void NSocketStream::CheckInitialized() const {
  if (mSocket == NPosixSocket::kInvalidSocket)
    NException::Raise("The network socket stream has not been initialized.", kNExceptionNetwork);
}

int64_t NSocketStream::Write(const void* data, int64_t count) {
  if (count <= 0) return 0;
  if (mSocket == NPosixSocket::kInvalidSocket)
    NException::Raise("Could not write to socket stream.", kNExceptionNetwork);
  const auto* bytes = static_cast<const uint8_t*>(data);
  int64_t sent = 0;
  while (sent < count) {
    const int64_t step = NPosixSocket::Send(mSocket, bytes + sent, count - sent);
    if (step > 0) {
      sent += step;
      continue;
    }
    if (step == NPosixSocket::kWouldBlock) break;
    mDisconnected = 1;
    if (sent == 0)
      NException::Raise("All data were not sent before target disconnected.", kNExceptionNetwork);
    break;
  }
  if (sent < count) NException::Raise("Not all data have been sent.", kNExceptionNetwork);
  return sent;
}

int64_t NSocketStream::Read(void* buffer, int64_t count) {
  CheckInitialized();
  auto* bytes = static_cast<uint8_t*>(buffer);
  int64_t got = 0;
  while (got < count) {
    const int64_t step = NPosixSocket::Receive(mSocket, bytes + got, count - got);
    if (step > 0) {
      got += step;
      continue;
    }
    if (step == NPosixSocket::kWouldBlock) return got;
    mDisconnected = 1;
    return got > 0 ? got : -1;
  }
  return got;
}

void NTcpStream::Connect(uint16_t port) {
  if (port != 0) mPort = port;
  if (!NPosixSocket::Connect(GetSocket(), mHost.address, mPort))
    throw NException::NExceptionFormatted(
        NString(),
        NFormat("Could not connect to a TCP server (host {0}, port {1}, code {2}).")
            .Arg(FormatIPv4Address(mHost.address))
            .ArgInt(mPort)
            .ArgInt(-1),
        kNExceptionNetwork);
  SetDisconnected(false);
}
