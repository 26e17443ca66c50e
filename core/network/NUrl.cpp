#include "core/network/NUrl.h"

#include <string>

#include "text/files/NFile.h"

namespace {

bool IsAsciiLetterOrDigit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
         (unit >= u'0' && unit <= u'9');
}

void AppendPercent(std::u16string& out, uint32_t byte) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  out += u'%';
  out += kDigits[(byte >> 4) & 15];
  out += kDigits[byte & 15];
}

// The code point starting at units[i] (advancing i past a low surrogate), or
// 0 for an unpaired surrogate.
uint32_t CodePointAt(const NString& text, int32_t& i) {
  const char16_t unit = text.UnitAt(i);
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit <= 0xDBFF && i + 1 < text.Length()) {
    const char16_t low = text.UnitAt(i + 1);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++i;
      return 0x10000 + ((uint32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return 0;
}

// A unit above 255 (with its pair) as its percent-encoded UTF-8 bytes.
void AppendWideUnit(std::u16string& out, const NString& text, int32_t& i) {
  const uint32_t point = CodePointAt(text, i);
  if (point == 0) return;
  if (point < 0x800) {
    AppendPercent(out, 0xC0 | (point >> 6));
  } else if (point < 0x10000) {
    AppendPercent(out, 0xE0 | (point >> 12));
    AppendPercent(out, 0x80 | ((point >> 6) & 0x3F));
  } else {
    AppendPercent(out, 0xF0 | (point >> 18));
    AppendPercent(out, 0x80 | ((point >> 12) & 0x3F));
    AppendPercent(out, 0x80 | ((point >> 6) & 0x3F));
  }
  AppendPercent(out, 0x80 | (point & 0x3F));
}

// Percent-encodes the units up to 255 that keep(unit) refuses, and every
// unit above 255.
template <class Keep>
NString PercentEncode(const NString& text, Keep keep) {
  std::u16string out;
  out.reserve(static_cast<size_t>(text.Length()));
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit > 255)
      AppendWideUnit(out, text, i);
    else if (keep(unit))
      out += unit;
    else
      AppendPercent(out, unit);
  }
  return NString::FromUnits(out.data(), static_cast<int32_t>(out.size()));
}

// An optional minus sign, then decimal digits up to the first other unit,
// taken modulo 2^16.
uint16_t ReadPort(const NString& text, int32_t start) {
  const bool negative = start < text.Length() && text.UnitAt(start) == u'-';
  uint32_t value = 0;
  for (int32_t i = start + (negative ? 1 : 0); i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit < u'0' || unit > u'9') break;
    value = (value * 10 + (unit - u'0')) & 0xFFFF;
  }
  return static_cast<uint16_t>(negative ? 0x10000 - value : value);
}

} // namespace

NString UrlEncode(const NString& text) {
  return PercentEncode(text, IsAsciiLetterOrDigit);
}

NString EscapeUrlPath(const NString& text) {
  return PercentEncode(text, [](char16_t unit) { return unit > 32 && unit < 128; });
}

void SplitUrl(const NString& url, NString& host, NString& path, uint16_t& port) {
  NString rest(url);
  const int32_t scheme = rest.FindNoCase("://", 0);
  if (scheme >= 0) rest.Delete(0, scheme + 3);
  const int32_t slash = rest.FindNoCase("/", 0);
  if (slash >= 0) {
    host = rest.Mid(0, slash);
    path = rest.Mid(slash, rest.Length() - slash);
  } else {
    host = rest;
    path = NString("/");
  }
  port = 0;
  const int32_t colon = host.FindNoCase(":", 0);
  if (colon >= 0) {
    port = ReadPort(host, colon + 1);
    host.Delete(colon, host.Length() - colon);
  }
  if (port == 0) port = 80;
}

NString CombineUrlPath(const NString& basePath, const NString& location) {
  return NFile::CombinePath(NFile::GetDirectory(basePath), location);
}
