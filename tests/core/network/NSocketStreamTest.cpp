/*
 * Exercises a TCP stream against a loopback server, from the unconnected state to writing after
 * the peer has gone. A stream is first created, then given a host address, then connected; reads
 * and writes before that raise network exceptions.
 */
#include "core/network/NSocketStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/core/LoopbackServer.h"
#include "TestText.h"
#include "core/containers/NException.h"

namespace {

template <class Call>
std::string FailureMessage(Call&& call) {
  try {
    call();
  } catch (const NException& e) {
    EXPECT_EQ(e.GetCode(), kNExceptionNetwork);
    return Printable(e.GetMessage());
  }
  return "no exception";
}

TEST(NSocketStream, UnconnectedStreamsRefuseToReadAndWrite) {
  NTcpStream stream;
  EXPECT_TRUE(stream.IsDisconnected());
  char byte = 0;
  EXPECT_EQ(stream.Write(&byte, 0), 0); // nothing to send touches no socket
  EXPECT_EQ(FailureMessage([&] { stream.Write(&byte, 1); }), "Could not write to socket stream.");
  EXPECT_EQ(FailureMessage([&] { stream.Read(&byte, 1); }),
            "The network socket stream has not been initialized.");
}

TEST(NSocketStream, ReadsUntilThePeerClosesAndWritesFailAfterwards) {
  LoopbackServer server({"abc"});
  NTcpStream stream;
  stream.Create();
  EXPECT_FALSE(stream.GetLocalName().IsEmpty());
  // The address is written straight into the stream's host, so no name lookup takes place.
  ASSERT_TRUE(ParseIPv4Address("127.0.0.1", stream.GetHost().address));
  stream.Connect(server.Port());
  EXPECT_FALSE(stream.IsDisconnected());
  EXPECT_EQ(stream.Write("hi\n\n", 4), 4);
  char buffer[8] = {};
  // Eight bytes are asked for and three arrive, because the read goes on until the peer closes.
  // That marks the stream as disconnected, and the next read returns -1.
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_TRUE(stream.IsDisconnected());
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), -1);
  EXPECT_EQ(server.Requests().at(0), "hi\n\n");

  // The peer has gone: sending must fail with a message, never with SIGPIPE.
  const std::string block(1 << 20, 'x');
  // Early writes can still succeed, since the system buffers data before it learns that the peer
  // is gone. Up to 8 blocks of 1 MiB make sure the failure is reached; which of the two messages
  // appears depends on timing.
  const std::string message = FailureMessage([&] {
    for (int i = 0; i < 8; ++i)
      stream.Write(block.data(), static_cast<int64_t>(block.size()));
  });
  EXPECT_TRUE(message == "All data were not sent before target disconnected." ||
              message == "Not all data have been sent.")
      << message;
}

TEST(NSocketStream, ConnectUsesTheStoredPortForZero) {
  LoopbackServer server({""});
  NTcpStream stream;
  stream.Create();
  ASSERT_TRUE(ParseIPv4Address("127.0.0.1", stream.GetHost().address));
  stream.Connect(server.Port());
  // Neither host nor port is set again after this, so both must survive a second Create for
  // Connect(0) to work.
  stream.Create();
  stream.Connect(0);
  EXPECT_EQ(stream.GetPort(), server.Port());
}

} // namespace
