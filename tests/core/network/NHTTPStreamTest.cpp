/*
 * Runs an HTTP client stream against loopback servers that give scripted replies and record the
 * requests they receive. PrepareGet or PreparePost sets the target and already connects.
 * SendRequest then sends the request, reads the reply header and follows at most the given number
 * of redirects, after which status, headers and body are read from the same stream. Most checks
 * compare the recorded request text in full, so a missing, extra or reordered header line also
 * shows up.
 */
#include "core/network/NHTTPStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/LoopbackServer.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "core/containers/NVariant.h"

namespace {

// Reading goes on until Read returns zero or a negative value, so a body longer than the 256-byte
// chunk is put together from several reads.
std::string ReadBody(NHTTPStream& stream) {
  std::string body;
  char chunk[256];
  int64_t got;
  while ((got = stream.Read(chunk, sizeof chunk)) > 0)
    body.append(chunk, static_cast<size_t>(got));
  return body;
}

// The port is always part of the expected line because a loopback server does not listen on the
// default port.
std::string HostLine(uint16_t port) {
  return "Host: 127.0.0.1:" + std::to_string(port) + "\n";
}

// The reply has neither a body nor a length; only its status and Location matter to the tests.
std::string Redirect(const std::string& location) {
  return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n";
}

const std::string kOk = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";

// The message and code of the NException that call raises.
template <class Call>
std::pair<std::string, int32_t> Failure(Call&& call) {
  // A call that does not throw gives "no exception" and -1, so a missing failure shows up as an
  // ordinary mismatch in the comparison.
  try {
    call();
  } catch (const NException& e) {
    return {Printable(e.GetMessage()), e.GetCode()};
  }
  return {"no exception", -1};
}

// The request's target without a connection.
class UnconnectedRequest : public NHTTPStream {
public:
  using NHTTPStream::SetTarget;
};

TEST(NHTTPStream, OnlyASchemePrefixLeavesTheHostText) {
  const struct {
    NString host;
    std::string kept;
  } cases[] = {
      {"http://server", "server"},
      {"http://server:8080/x", "server:8080/x"}, // port and path stay, and would not resolve
      {"//server", "//server"},                  // a double slash at the start stays
      {"server", "server"},
  };
  for (const auto& c : cases) {
    UnconnectedRequest request;
    request.SetTarget(c.host, "/", 80);
    EXPECT_EQ(Printable(request.GetHostText()), c.kept);
    // The status stays at -1 until a reply has been read.
    EXPECT_EQ(request.GetStatus(), -1);
  }
}

TEST(NHTTPStream, PostSendsTheFormFieldsAndReadsTheReply) {
  LoopbackServer server(
      {"HTTP/1.0 200 OK\r\nContent-Length: 12\r\nX-Other: a:b\r\n\r\nhello world!"});
  // The name and the value both contain characters that need encoding, to show that both sides of
  // a field are escaped.
  NXmlAttributeList fields;
  fields.Append(NXmlAttribute::Create(NXmlKey(NString("na me")), NVariant(NString("a b&c"))));
  fields.Append(NXmlAttribute::Create(NXmlKey(NString("x")), NVariant(NString("1"))));
  NHTTPStream stream;
  // The header is added before PreparePost and still appears in the request, so preparing must not
  // clear the caller's headers.
  stream.GetRequestHeaders().Append(
      NXmlAttribute::Create(NXmlKey(NString("X-Test")), NVariant(NString("yes"))));
  stream.PreparePost("http://127.0.0.1", "/my file", &fields, server.Port());
  EXPECT_EQ(Printable(stream.GetHostText()), "127.0.0.1");

  EXPECT_TRUE(stream.SendRequest(3));
  EXPECT_EQ(stream.GetStatus(), 200);
  EXPECT_EQ(Printable(stream.GetStatusLine()), "HTTP/1.0 200 OK");
  EXPECT_EQ(stream.GetSize(), 12);
  // The lookup ignores case, and the header line is split at its first colon only, so the value
  // "a:b" stays whole.
  EXPECT_EQ(Printable(stream.GetHeader("x-other")), "a:b");
  EXPECT_EQ(ReadBody(stream), "hello world!");
  // The length counts the encoded form: "na%20me=a%20b%26c" has 17 characters and "&x=1" adds 4,
  // which makes 21. The caller's own header comes after the standard ones.
  EXPECT_EQ(server.Requests().at(0), "POST /my%20file HTTP/1.0\n"
                                     "Content-Type: application/x-www-form-urlencoded\n"
                                     "Content-Length: 21\n" +
                                         HostLine(server.Port()) +
                                         "Connection: Close\n"
                                         "X-Test: yes\n"
                                         "\n"
                                         "na%20me=a%20b%26c&x=1");
}

TEST(NHTTPStream, GetSendsThePathAndQuery) {
  // This reply ends its lines with a bare line feed, which must be accepted just like a carriage
  // return and line feed.
  LoopbackServer server({"HTTP/1.0 404 Not Found\n\n"});
  NHTTPStream stream;
  stream.PrepareGet("127.0.0.1", "/a b/c", "q=1&r=%41", server.Port());
  // An error status is reported by the return value and not by an exception, and the status stays
  // readable afterwards.
  EXPECT_FALSE(stream.SendRequest(0));
  EXPECT_EQ(stream.GetStatus(), 404);
  // Without a Content-Length header the size is 0.
  EXPECT_EQ(stream.GetSize(), 0);
  // The blank in the path is escaped, but the query goes out as given, so %41 is not encoded a
  // second time.
  EXPECT_EQ(server.Requests().at(0), "GET /a%20b/c?q=1&r=%41 HTTP/1.0\n" + HostLine(server.Port()) +
                                         "Connection: Close\n\n");
}

TEST(NHTTPStream, RelativeRedirectsFollowTheLatestLocation) {
  // A relative Location replaces the last level of the current path and drops the old query:
  // /dir/page.php?x=1 becomes /dir/two.php. The port is kept, so the same server receives all
  // three requests.
  LoopbackServer server({Redirect("two.php"), Redirect("three.php"), kOk});
  NHTTPStream stream;
  stream.PrepareGet("127.0.0.1", "/dir/page.php", "x=1", server.Port());
  // Two is exactly the number of redirects in the script, so this also checks that the limit is
  // not reached one step early.
  EXPECT_TRUE(stream.SendRequest(2));
  EXPECT_EQ(ReadBody(stream), "ok");
  const std::vector<std::string>& requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find('\n')), "GET /dir/page.php?x=1 HTTP/1.0");
  EXPECT_EQ(requests[1].substr(0, requests[1].find('\n')), "GET /dir/two.php HTTP/1.0");
  EXPECT_EQ(requests[2].substr(0, requests[2].find('\n')), "GET /dir/three.php HTTP/1.0");
}

TEST(NHTTPStream, AnAbsolutePathLocationReplacesThePath) {
  // A Location starting with a slash replaces the whole path and brings its own query, so nothing
  // of /dir or page.php remains.
  LoopbackServer server({Redirect("/login?next=1"), kOk});
  NHTTPStream stream;
  stream.PrepareGet("127.0.0.1", "/dir/page.php", "", server.Port());
  EXPECT_TRUE(stream.SendRequest(1));
  const std::vector<std::string>& requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].substr(0, requests[1].find('\n')), "GET /login?next=1 HTTP/1.0");
}

TEST(NHTTPStream, AbsoluteRedirectToTheSameHostSendsThePostAgain) {
  LoopbackServer target({kOk});
  LoopbackServer first(
      {Redirect("http://127.0.0.1:" + std::to_string(target.Port()) + "/b/c?d=1")});
  NXmlAttributeList fields;
  fields.Append(NXmlAttribute::Create(NXmlKey(NString("f")), NVariant(NString("v"))));
  NHTTPStream stream;
  stream.PreparePost("127.0.0.1", "/a", &fields, first.Port());
  EXPECT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(first.Requests().size(), 1u);
  EXPECT_EQ(target.Requests().at(0), "POST /b/c?d=1 HTTP/1.0\n"
                                     "Content-Type: application/x-www-form-urlencoded\n"
                                     "Content-Length: 3\n" +
                                         HostLine(target.Port()) + "Connection: Close\n\nf=v");
}

TEST(NHTTPStream, RedirectToAnotherHostDropsTheFormFields) {
  LoopbackServer target({kOk});
  LoopbackServer first({Redirect("http://localhost:" + std::to_string(target.Port()) + "/b")});
  NXmlAttributeList fields;
  fields.Append(NXmlAttribute::Create(NXmlKey(NString("secret")), NVariant(NString("v"))));
  NHTTPStream stream;
  stream.PreparePost("127.0.0.1", "/a", &fields, first.Port());
  EXPECT_TRUE(stream.SendRequest(1));
  EXPECT_EQ(stream.GetMethod(), NHTTPStream::kGet);
  EXPECT_EQ(target.Requests().at(0), "GET /b HTTP/1.0\nHost: localhost:" +
                                         std::to_string(target.Port()) + "\nConnection: Close\n\n");
}

TEST(NHTTPStream, TheCallersHeadersFollowRedirectsOnlyOnTheSameHost) {
  // The first redirect changes only the port and must keep the credentials; the second changes the
  // host name and must drop them.
  LoopbackServer last({kOk});
  LoopbackServer second({Redirect("http://localhost:" + std::to_string(last.Port()) + "/c")});
  LoopbackServer first({Redirect("http://127.0.0.1:" + std::to_string(second.Port()) + "/b")});
  NHTTPStream stream;
  stream.GetRequestHeaders().Append(NXmlAttribute::Create(NXmlKey(NString("Authorization")),
                                                          NVariant(NString("Basic c2VjcmV0"))));
  stream.PrepareGet("127.0.0.1", "/a", "", first.Port());
  EXPECT_TRUE(stream.SendRequest(2));
  const std::string credentials = "Authorization: Basic c2VjcmV0\n";
  EXPECT_NE(first.Requests().at(0).find(credentials), std::string::npos);
  EXPECT_NE(second.Requests().at(0).find(credentials), std::string::npos);
  // Comparing the whole text proves that the Authorization line is gone, whatever its position
  // would have been.
  EXPECT_EQ(last.Requests().at(0), "GET /c HTTP/1.0\nHost: localhost:" +
                                       std::to_string(last.Port()) + "\nConnection: Close\n\n");
}

TEST(NHTTPStream, SecureAddressesAreRefusedGivenOrRedirectedTo) {
  const std::pair<std::string, int32_t> refusal{
      "Secure (https) network addresses are not supported.", kNExceptionNetwork};
  // If the stream did try to connect to this port, the failure would carry the connect message
  // instead of the refusal, and the comparison would catch it.
  const uint16_t closed = LoopbackServer::ClosedPort();
  for (const NString& host : {NString("https://127.0.0.1"), NString("HTTPS://127.0.0.1")}) {
    NHTTPStream get, post;
    // Refused before connecting: the port has no server.
    EXPECT_EQ(Failure([&] { get.PrepareGet(host, "/", "", closed); }), refusal) << Printable(host);
    EXPECT_EQ(Failure([&] { post.PreparePost(host, "/", nullptr, closed); }), refusal)
        << Printable(host);
  }
  // The scheme is tried in both cases here too, since a Location header may spell it either way.
  for (const char* scheme : {"https", "HTTPS"}) {
    LoopbackServer server(
        {Redirect(std::string(scheme) + "://127.0.0.1:" + std::to_string(closed) + "/x")});
    NHTTPStream stream;
    stream.PrepareGet("127.0.0.1", "/", "", server.Port());
    EXPECT_EQ(Failure([&] { stream.SendRequest(1); }), refusal) << scheme;
    // The first request did go out; it is the redirect target that is refused.
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

TEST(NHTTPStream, NoRedirectAllowedReturnsFalse) {
  LoopbackServer server({Redirect("next.php")});
  NHTTPStream stream;
  stream.PrepareGet("127.0.0.1", "/page", "", server.Port());
  // With no redirects allowed, a 302 counts as an unsuccessful reply and does not raise. The
  // caller can still read Location and decide what to do.
  EXPECT_FALSE(stream.SendRequest(0));
  EXPECT_EQ(stream.GetStatus(), 302);
  EXPECT_EQ(Printable(stream.GetHeader("location")), "next.php");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(NHTTPStream, BrokenRepliesRaiseTheirMessages) {
  // The line has 3 + 8189 bytes plus the carriage return, 8193 in all, one more than the limit of
  // 8192.
  const std::string lineTooLong = "HTTP/1.0 200 OK\nA: " + std::string(8192 - 3, 'x') + "\r\n\n";
  std::string tooManyLines = "HTTP/1.0 200 OK\n";
  // The numbers 0 to 256 give 257 header lines, one above the limit. The reply has no closing
  // blank line either, so the expected message shows that the count is checked before the missing
  // end is noticed.
  for (int i = 0; i < 257; ++i)
    tooManyLines += "H" + std::to_string(i) + ": v\n";
  struct Case {
    std::string reply;
    int32_t redirects;
    std::string message;
    int32_t code;
  };
  // An empty reply, a status line without a code, a header without a colon and a header block that
  // is cut off each have their own expected outcome. The 302 entry is the only one that allows a
  // redirect, because it needs the missing Location to be looked up. The last length, 20 nines, is
  // too large for 64 bits.
  const Case cases[] = {
      {"", 0, "Invalid HTTP reply header.", 513},
      {"HTTP/1.0\n\n", 0, "Invalid HTTP reply header line.", 513},
      {"HTTP/1.0 200 OK\nNo colon here\n\n", 0, "NHTTPStream invalid HTTP reply header line.", 513},
      {"HTTP/1.0 200 OK\nA: b\n", 0, "NHTTPStream reading HTTP reply header.", 513},
      {"HTTP/1.0 302 Found\n\n", 1, "Requested HTTP header not found.", 513},
      {lineTooLong, 0, "NHTTPStream invalid HTTP reply header line.", 513},
      {tooManyLines, 0, "NHTTPStream invalid HTTP reply header line.", 513},
      {"HTTP/1.0 200 OK\nContent-Length: -5\n\n", 0, "NHTTPStream invalid HTTP reply header line.",
       513},
      {"HTTP/1.0 200 OK\nContent-Length: 99999999999999999999\n\n", 0,
       "NHTTPStream invalid HTTP reply header line.", 513},
  };
  for (const Case& c : cases) {
    LoopbackServer server({c.reply});
    NHTTPStream stream;
    stream.PrepareGet("127.0.0.1", "/", "", server.Port());
    const auto failure = Failure([&] { stream.SendRequest(c.redirects); });
    EXPECT_EQ(failure.first, c.message) << c.reply.substr(0, 40);
    EXPECT_EQ(failure.second, c.code) << c.reply.substr(0, 40);
  }
}

TEST(NHTTPStream, HeaderBoundsAcceptTheLongestAllowedReply) {
  // 8192 bytes in the longest line (its carriage return counted) and 256
  // header lines, the content length among them.
  std::string reply = "HTTP/1.0 200 OK\nA: " + std::string(8192 - 4, 'x') + "\r\n";
  // The numbers 1 to 254 give 254 lines; with the long A line and the content length that makes
  // 256.
  for (int i = 1; i < 255; ++i)
    reply += "H" + std::to_string(i) + ": v\n";
  LoopbackServer server({reply + "Content-length: 4\n\nbody"});
  NHTTPStream stream;
  stream.PrepareGet("127.0.0.1", "/", "", server.Port());
  EXPECT_TRUE(stream.SendRequest(0));
  EXPECT_EQ(stream.GetSize(), 4);
  EXPECT_EQ(stream.GetReplyHeaders().Count(), 256);
  // Of the 8192 bytes, "A: " takes 3 and the carriage return 1, which leaves 8188 for the value.
  EXPECT_EQ(Printable(stream.GetHeader("A")).size(), 8188u);
  EXPECT_EQ(ReadBody(stream), "body");
}

TEST(NHTTPStream, RequestTextsWithLineBreaksAreRefusedBeforeSending) {
  LoopbackServer server({kOk});
  {
    NHTTPStream stream;
    // Sent as it is, this value would end its own line and add a second header named Evil to the
    // request.
    stream.GetRequestHeaders().Append(
        NXmlAttribute::Create(NXmlKey(NString("X-A")), NVariant(NString("v\r\nEvil: 1"))));
    stream.PrepareGet("127.0.0.1", "/", "", server.Port());
    const auto failure = Failure([&] { stream.SendRequest(0); });
    EXPECT_EQ(failure.first, "NHTTPStream invalid HTTP request header line.");
    EXPECT_EQ(failure.second, kNExceptionInvalidArgument);
  }
  // The server did get a connection, because PrepareGet makes it, but no byte of the request may
  // have been sent.
  EXPECT_EQ(server.Requests().at(0), "");
}

TEST(NHTTPStream, ConnectingToAClosedPortRaisesTheConnectMessage) {
  const uint16_t port = LoopbackServer::ClosedPort();
  NHTTPStream stream;
  // The exception comes from PrepareGet itself, so SendRequest is not needed to learn that the
  // server is unreachable.
  const auto failure = Failure([&] { stream.PrepareGet("127.0.0.1", "/", "", port); });
  EXPECT_EQ(failure.first, "Could not connect to a TCP server (host 127.0.0.1, port " +
                               std::to_string(port) + ", code -1).");
  EXPECT_EQ(failure.second, kNExceptionNetwork);
}

} // namespace
