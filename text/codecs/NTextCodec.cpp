#include "text/codecs/NTextCodec.h"

#include <cstring>
#include <mutex>

#include "core/containers/NException.h"
#include "core/containers/NStringMap.h"
#include "text/codecs/NAsciiCodec.h"
#include "text/codecs/NCodePageCodec.h"
#include "text/format/NFormat.h"
#include "text/strings/NTextCompare.h"
#include "text/codecs/NUtf16Codec.h"
#include "text/codecs/NUtf8Codec.h"

namespace {

// Every name of the code pages, filled in table order by the first look-up;
// read-only from then on, so look-ups on any threads need no lock.
const NStringMap<const NTextCodec*>& CodePageNames() {
  static NStringMap<const NTextCodec*> names;
  static std::once_flag filled;
  std::call_once(filled, [] {
    for (int32_t page = 0; page < NCodePageCodec::kCount; ++page) {
      const NCodePageCodec& codec = NCodePageCodec::At(page);
      for (const char* const* name = codec.GetNames(); *name; ++name)
        names.Insert(NString::FromLiteral(*name, static_cast<int32_t>(std::strlen(*name))), &codec);
    }
  });
  return names;
}

} // namespace

const NTextCodec* NTextCodec::Get(const NString& name) {
  static const NAsciiCodec ascii;
  static const NUtf8Codec utf8;
  static const NUtf16Codec utf16;
  if (name.IsEmpty()) return &ascii;
  if (EqualsNoCase(name, "utf8") || EqualsNoCase(name, "utf-8")) return &utf8;
  if (EqualsNoCase(name, "utf16") || EqualsNoCase(name, "utf-16")) return &utf16;
  if (const NTextCodec* codec = CodePageNames().Get(name)) return codec;
  throw NException::NExceptionFormatted(
      NString(), NFormat("No codec found for encoding {0}.").Arg(name), kNExceptionGeneral);
}

void NTextCodec::WriteLine(NTextWriter& writer, const NString& text) const {
  NString line(text);
  line.Append("\n");
  Write(writer, line);
}
