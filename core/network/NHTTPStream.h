#pragma once
// An HTTP/1.0 client stream: one GET or POST request, the reply header read
// and checked, redirects followed, then the reply body read through Read.
// Request lines end in a single line feed. Blocking, on the caller's thread;
// one stream serves one request and its redirects.
//
// The reply comes from a peer and is checked as outside input: a header line
// longer than kMaxHeaderLineBytes or more than kMaxHeaderLines lines raise
// "NHTTPStream invalid HTTP reply header line." (code 513).

#include <cstdint>

#include "core/network/NSocketStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlAttribute.h"
#include "text/strings/NString.h"

class NHTTPStream : public NTcpStream {
public:
  static constexpr int32_t kMaxHeaderLineBytes = 8192;
  static constexpr int32_t kMaxHeaderLines = 256;
  enum Method : int32_t { kGet = 0, kPost = 1 };

  NHTTPStream() = default;

  // Connects to host (a scheme prefix up to "//" is dropped) and port for a
  // POST of the form fields (name=value pairs, names and values URL-encoded),
  // or of an empty body when fields is null. An "https" prefix raises "Secure
  // (https) network addresses are not supported." (code 512) before
  // connecting.
  void PreparePost(const NString& host, const NString& path, const NXmlAttributeList* fields,
                   uint16_t port);
  // Connects as PreparePost does for a GET of path with query (without its
  // question mark; empty for none).
  void PrepareGet(const NString& host, const NString& path, const NString& query, uint16_t port);
  // Sends the request and reads the reply header, following up to redirects
  // 3xx replies; true when the final status is 200 to 299. A request header,
  // host or query holding a line feed or carriage return raises "NHTTPStream
  // invalid HTTP request header line." (code 2) before anything is sent. A
  // Location starting with '/' replaces the path, another relative one sits
  // beside the last level of the path. A redirect to another host is sent as
  // GET without the body and without the request headers; one to an "https"
  // address raises as PreparePost does.
  bool SendRequest(int32_t redirects);
  // The value of the reply header name (case ignored). Raises "Requested HTTP
  // header not found." (code 513).
  NString GetHeader(const NString& name) const;
  // Called for every reply header line; derived streams may watch them.
  virtual void AddReplyHeader(const NString& name, const NString& value);
  // The reply's announced content length; 0 when it announced none.
  int64_t GetSize() override { return mContentLength; }

  // Sent after the fixed headers, in list order; emptied when a redirect
  // leads to another host.
  NXmlAttributeList& GetRequestHeaders() { return mRequestHeaders; }
  const NXmlAttributeList& GetReplyHeaders() const { return mReplyHeaders; }
  int32_t GetStatus() const { return mStatus; }
  const NString& GetStatusLine() const { return mStatusLine; }
  const NString& GetHostText() const { return mHostText; }
  const NString& GetPath() const { return mPath; }
  int32_t GetMethod() const { return mMethod; }

protected:
  // The request's target without connecting: the host text loses a scheme
  // prefix up to "//", the body is emptied, the status reset.
  void SetTarget(const NString& host, const NString& path, uint16_t port);

private:
  // A new socket connected to the host text (a dotted address or a name).
  void Open();
  void CheckRequestTexts() const;
  void WriteRequest();
  bool ReadReplyHeader();
  void ReadStatusLine();
  void AddHeaderLine(const NString& line);
  // One line of the reply header without its line feed and carriage
  // returns; false when the stream gave no byte at all.
  bool ReadHeaderLine(NString& line);
  bool FollowRedirect(int32_t redirects);

  NXmlAttributeList mRequestHeaders;
  NXmlAttributeList mReplyHeaders;
  NString mHostText;
  NString mPath;
  NString mQuery;
  uint16_t mPort = 0;
  NMemoryStream mBody;
  int64_t mContentLength = 0;
  int32_t mStatus = -1;
  NString mStatusLine;
  int32_t mMethod = kGet;
};
