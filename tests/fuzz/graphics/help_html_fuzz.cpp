// libFuzzer target of help texts turned into manual HTML: the bytes, read as
// UTF-8, are converted and have their icons removed, in both orders. Nothing
// may crash or hang; no icon tag may survive the removal, and a text without
// tags must convert to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/containers/NBuffer.h"
#include "markup/export/NHelpToHtml.h"

namespace {

void RequireNoIcon(const NString& text) {
  if (text.FindNoCase(NString().AssignLiteral("<img icon"), 0) >= 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBuffer bytes;
  bytes.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  const NString help = NString::FromUtf8(bytes);

  const NString html = ConvertHelpToHtml(help);
  if (help.Find(NString().AssignLiteral("<"), 0) < 0 && !(html == help)) std::abort();

  NString iconsFirst = help;
  RemoveHelpIcons(iconsFirst);
  RequireNoIcon(iconsFirst);
  ConvertHelpToHtml(iconsFirst);

  NString iconsLast = html;
  RemoveHelpIcons(iconsLast);
  RequireNoIcon(iconsLast);
  return 0;
}
