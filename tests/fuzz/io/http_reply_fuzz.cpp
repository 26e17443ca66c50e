// libFuzzer target of the HTTP client's reply reading: the bytes are what a
// server sends back to a GET, replayed by a stream that has no socket. Every
// failure must be an NException; a reply that reads must leave a body that
// reads to its end, and its Location must take apart as a redirect would.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/NException.h"
#include "core/network/NHTTPStream.h"
#include "core/network/NUrl.h"

namespace {

class ReplayedReply : public NHTTPStream {
public:
  ReplayedReply(const uint8_t* data, size_t size) : mData(data), mSize(size) {
    SetTarget("http://127.0.0.1", "/fuzz", 80);
  }
  // The request goes nowhere.
  int64_t Write(const void*, int64_t count) override { return count; }
  int64_t Read(void* buffer, int64_t count) override {
    const size_t n = std::min(mSize - mPosition, static_cast<size_t>(count));
    if (n == 0) return -1;
    std::memcpy(buffer, mData + mPosition, n);
    mPosition += n;
    return static_cast<int64_t>(n);
  }

private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPosition = 0;
};

void FollowLocation(const ReplayedReply& reply) {
  try {
    NString host, path;
    uint16_t port = 0;
    SplitUrl(reply.GetHeader("Location"), host, path, port);
    CombineUrlPath(reply.GetPath(), path);
  } catch (const NException&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReplayedReply reply(data, size);
  try {
    reply.SendRequest(0);
  } catch (const NException&) {
    return 0;
  }
  FollowLocation(reply);
  char body[512];
  while (reply.Read(body, sizeof body) > 0) {
  }
  return 0;
}
