#include "core/network/NHTTPStream.h"

#include <algorithm>
#include <limits>

#include "core/containers/NException.h"
#include "core/network/NUrl.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlKey.h"
#include "text/format/NFormat.h"
#include "text/codecs/NTextCodec.h"
#include "text/strings/NUtf8.h"

namespace {

constexpr int32_t kWriterBufferBytes = 1024;

[[noreturn]] void ThrowInvalidHeaderLine() {
  NException::Raise("NHTTPStream invalid HTTP reply header line.", kNExceptionHttpReply);
}

template <int Room>
bool HoldsLineBreak(const NStringBase<Room>& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.UnitAt(i) == u'\n' || text.UnitAt(i) == u'\r') return true;
  return false;
}

bool IsDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}

// The status: an optional minus sign and digits, within the (at most) three
// units from start.
int32_t ReadStatusCode(const NString& line, int32_t start) {
  const int32_t end = std::min(line.Length(), start + 3);
  int32_t i = start;
  const bool negative = i < end && line.UnitAt(i) == u'-';
  if (negative) ++i;
  int32_t value = 0;
  for (; i < end && IsDigit(line.UnitAt(i)); ++i)
    value = value * 10 + (line.UnitAt(i) - u'0');
  return negative ? -value : value;
}

// The announced body length: an optional minus sign and digits up to the
// first other unit. A length below 0 or beyond int64 is a broken reply.
int64_t ReadContentLength(const NString& value) {
  int32_t i = 0;
  const bool negative = i < value.Length() && value.UnitAt(i) == u'-';
  if (negative) ++i;
  int64_t length = 0;
  for (; i < value.Length() && IsDigit(value.UnitAt(i)); ++i) {
    const int32_t digit = value.UnitAt(i) - u'0';
    if (length > (std::numeric_limits<int64_t>::max() - digit) / 10) ThrowInvalidHeaderLine();
    length = length * 10 + digit;
  }
  if (negative && length != 0) ThrowInvalidHeaderLine();
  return length;
}

NString Trimmed(NString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// The stream speaks plain HTTP only: a secure address is refused before any
// byte goes out, rather than sent in the clear to port 80. prefix is the text
// before an address's "//", its colon optional.
void RefuseSecureScheme(NString prefix) {
  if (prefix.Length() > 0 && prefix.UnitAt(prefix.Length() - 1) == u':')
    prefix.Delete(prefix.Length() - 1, 1);
  if (CompareNamesNoCase(prefix, NString("https")) == 0)
    NException::Raise("Secure (https) network addresses are not supported.", kNExceptionNetwork);
}

} // namespace

void NHTTPStream::SetTarget(const NString& host, const NString& path, uint16_t port) {
  mStatus = -1;
  mHostText = host;
  const int32_t slashes = mHostText.FindNoCase("//", 0);
  if (slashes > 0) {
    RefuseSecureScheme(mHostText.Mid(0, slashes));
    mHostText.Delete(0, slashes + 2);
  }
  mPath = path;
  mPort = port;
  mBody.Clear();
}

void NHTTPStream::Open() {
  Create();
  uint32_t address = 0;
  if (ParseIPv4Address(mHostText, address))
    GetHost().SetAddress(address);
  else
    GetHost().ResolveName(mHostText);
  Connect(mPort);
}

void NHTTPStream::PreparePost(const NString& host, const NString& path,
                              const NXmlAttributeList* fields, uint16_t port) {
  mMethod = kPost;
  SetTarget(host, path, port);
  Open();
  if (fields == nullptr) return;
  NString body;
  for (const NXmlAttribute* field = fields->First(); field != nullptr; field = field->Next()) {
    if (field != fields->First()) body.Append("&");
    body.Append(UrlEncode(NString::CopyFromShort(field->GetKey().GetName())));
    body.Append("=");
    body.Append(UrlEncode(field->GetValue().ToString()));
  }
  const NBuffer bytes = body.ToUtf8(false);
  mBody.Write(bytes.GetData(), bytes.GetSize());
}

void NHTTPStream::PrepareGet(const NString& host, const NString& path, const NString& query,
                             uint16_t port) {
  mMethod = kGet;
  SetTarget(host, path, port);
  mQuery = query;
  Open();
}

void NHTTPStream::CheckRequestTexts() const {
  bool broken = HoldsLineBreak(mHostText) || HoldsLineBreak(mQuery);
  for (const NXmlAttribute* header = mRequestHeaders.First(); header != nullptr && !broken;
       header = header->Next())
    broken =
        HoldsLineBreak(header->GetKey().GetName()) || HoldsLineBreak(header->GetValue().ToString());
  if (broken)
    NException::Raise("NHTTPStream invalid HTTP request header line.", kNExceptionInvalidArgument);
}

void NHTTPStream::WriteRequest() {
  const NTextCodec* codec = NTextCodec::Get("utf-8");
  uint8_t buffer[kWriterBufferBytes];
  NTextWriter writer;
  writer.stream = this;
  writer.buffer = buffer;
  writer.bufferSize = sizeof buffer;
  writer.bufferNotOwned = 1;
  if (mMethod == kPost) {
    codec->Write(writer, NFormat("POST {0} HTTP/1.0\n").Arg(EscapeUrlPath(mPath)).GetText());
    codec->Write(writer, "Content-Type: application/x-www-form-urlencoded\n");
    codec->Write(writer, NFormat("Content-Length: {0}\n").ArgInt(mBody.GetSize()).GetText());
  } else {
    NString target = EscapeUrlPath(mPath);
    if (!mQuery.IsEmpty()) target.Append("?").Append(mQuery);
    codec->Write(writer, NFormat("GET {0} HTTP/1.0\n").Arg(target).GetText());
  }
  codec->Write(writer, NFormat("Host: {0}:{1}\n").Arg(mHostText).ArgInt(mPort).GetText());
  codec->Write(writer, "Connection: Close\n");
  for (const NXmlAttribute* header = mRequestHeaders.First(); header != nullptr;
       header = header->Next())
    codec->Write(writer, NFormat("{0}: {1}\n")
                             .Arg(NString::CopyFromShort(header->GetKey().GetName()))
                             .Arg(header->GetValue().ToString())
                             .GetText());
  codec->Write(writer, "\n");
  writer.Flush();
  if (mBody.GetSize() > 0) {
    mBody.Seek(0, kFromStart);
    NStream::CopyTo(mBody, *this, mBody.GetSize());
  }
}

bool NHTTPStream::ReadHeaderLine(NString& line) {
  uint8_t bytes[kMaxHeaderLineBytes];
  int32_t kept = 0;
  int32_t taken = 0;
  uint8_t byte = 0;
  while (Read(&byte, 1) == 1) {
    if (byte == '\n' || byte == 0) {
      line = DecodeUtf8(bytes, kept);
      return true;
    }
    if (++taken > kMaxHeaderLineBytes) ThrowInvalidHeaderLine();
    if (byte != '\r') bytes[kept++] = byte;
  }
  line = DecodeUtf8(bytes, kept);
  return taken > 0;
}

void NHTTPStream::ReadStatusLine() {
  NString line;
  if (!ReadHeaderLine(line)) NException::Raise("Invalid HTTP reply header.", kNExceptionHttpReply);
  const int32_t space = line.FindNoCase(" ", 0);
  if (space < 0) NException::Raise("Invalid HTTP reply header line.", kNExceptionHttpReply);
  mStatus = ReadStatusCode(line, space + 1);
  mStatusLine = Trimmed(line);
  mContentLength = 0;
}

void NHTTPStream::AddHeaderLine(const NString& line) {
  const int32_t colon = line.FindNoCase(":", 0);
  if (colon < 0) ThrowInvalidHeaderLine();
  const NString name = Trimmed(line.Mid(0, colon));
  const NString value = Trimmed(line.Mid(colon + 1, line.Length() - colon - 1));
  AddReplyHeader(name, value);
  if (CompareNamesNoCase(name, NString("Content-length")) == 0)
    mContentLength = ReadContentLength(value);
}

bool NHTTPStream::ReadReplyHeader() {
  // Only the latest reply's headers count, so a redirect follows its own
  // Location.
  mReplyHeaders.Clear();
  ReadStatusLine();
  NString line;
  for (int32_t lines = 0;; ++lines) {
    if (!ReadHeaderLine(line))
      NException::Raise("NHTTPStream reading HTTP reply header.", kNExceptionHttpReply);
    if (line.IsEmpty()) break;
    if (lines >= kMaxHeaderLines) ThrowInvalidHeaderLine();
    AddHeaderLine(line);
  }
  mReplyHeaders.Sort([](const NXmlAttribute& a, const NXmlAttribute& b) {
    return CompareNamesNoCase(a.GetKey().GetName(), b.GetKey().GetName());
  });
  return mStatus >= 200 && mStatus <= 299;
}

bool NHTTPStream::FollowRedirect(int32_t redirects) {
  const NString location = GetHeader("Location");
  const int32_t scheme = location.FindNoCase("://", 0);
  if (scheme >= 0) {
    RefuseSecureScheme(location.Mid(0, scheme));
    NString host;
    SplitUrl(location, host, mPath, mPort);
    // Form fields and the caller's own headers (credentials among them) go
    // only to the host the caller named.
    if (CompareNamesNoCase(host, mHostText) != 0) {
      mMethod = kGet;
      mBody.Clear();
      mRequestHeaders.Clear();
    }
    mHostText = host;
  } else if (location.Length() > 0 && location.UnitAt(0) == u'/') {
    mPath = location;
  } else {
    mPath = CombineUrlPath(mPath, location);
  }
  mQuery = NString();
  CloseSocket();
  Open();
  return SendRequest(redirects - 1);
}

bool NHTTPStream::SendRequest(int32_t redirects) {
  if (mMethod != kGet && mMethod != kPost) return false;
  CheckRequestTexts();
  WriteRequest();
  const bool success = ReadReplyHeader();
  if (redirects > 0 && mStatus >= 300 && mStatus <= 399) return FollowRedirect(redirects);
  return success;
}

NString NHTTPStream::GetHeader(const NString& name) const {
  for (const NXmlAttribute* header = mReplyHeaders.First(); header != nullptr;
       header = header->Next())
    if (CompareNamesNoCase(NString::CopyFromShort(header->GetKey().GetName()), name) == 0)
      return header->GetValue().ToString();
  NException::Raise("Requested HTTP header not found.", kNExceptionHttpReply);
}

void NHTTPStream::AddReplyHeader(const NString& name, const NString& value) {
  mReplyHeaders.Append(NXmlAttribute::Create(NXmlKey(name), NVariant(value)));
}
