// libFuzzer target of the URL and address texts that come from outside (a
// redirect's Location, a host name in a document): the bytes are UTF-16
// units, low byte first. Nothing may fail; every result must be well formed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/network/NHostAddress.h"
#include "core/network/NUrl.h"

namespace {

NString UnitsOf(const uint8_t* data, size_t size) {
  std::vector<char16_t> units(size / 2);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

// Percent-encoded text holds nothing but printable ASCII.
void CheckPrintable(const NString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.UnitAt(i) <= 32 || text.UnitAt(i) >= 127) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const NString text = UnitsOf(data, size);
  NString host, path;
  uint16_t port = 0;
  SplitUrl(text, host, path, port);
  if (port == 0 || path.IsEmpty() || path.UnitAt(0) != u'/') std::abort();
  CombineUrlPath(path, text);
  uint32_t address = 0;
  if (ParseIPv4Address(text, address)) FormatIPv4Address(address);
  CheckPrintable(UrlEncode(text));
  const NString escaped = EscapeUrlPath(text);
  for (int32_t i = 0; i < escaped.Length(); ++i)
    if (escaped.UnitAt(i) <= 32 || (escaped.UnitAt(i) >= 128 && escaped.UnitAt(i) <= 255))
      std::abort();
  return 0;
}
