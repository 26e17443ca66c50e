#include "core/containers/NBase64.h"

#include <array>
#include <vector>

#include "text/strings/NHexDigit.h"

namespace {

// Bytes read from the source per block: 192 bytes give exactly 256 characters.
constexpr int32_t kEncodeBlockBytes = 192;
constexpr int32_t kEncodeBlockChars = kEncodeBlockBytes / 3 * 4;

// Decoding table entries that are not 6-bit values.
constexpr int8_t kSkip = -1;
constexpr int8_t kEndOfData = -2;
constexpr int8_t kInvalid = -3;

constexpr std::array<int8_t, 256> MakeDecodingTable() {
  std::array<int8_t, 256> table{};
  table.fill(kInvalid);
  const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
  for (int8_t value = 0; value < 64; ++value)
    table[static_cast<unsigned char>(alphabet[value])] = value;
  // The writer never emits these. Line breaks and blanks come from texts
  // wrapped for display, '/' from standard base64, whose 63 it is.
  table['/'] = 63;
  table['\n'] = kSkip;
  table['\r'] = kSkip;
  table[' '] = kSkip;
  table['\t'] = kSkip;
  table['='] = kEndOfData;
  return table;
}

constexpr std::array<int8_t, 256> kDecodingTable = MakeDecodingTable();

int8_t Base64Value(char16_t unit) {
  return unit > 255 ? kInvalid : kDecodingTable[unit];
}

// Each pair of digits is written as soon as it is read, so the bytes before a
// bad digit are written when it raises.
int32_t DecodeHexPairs(NStream& out, const NString& text) {
  const int32_t pairs = text.Length() / 2;
  for (int32_t i = 0; i < pairs; ++i) {
    const uint8_t high = HexDigitValue(text.UnitAt(2 * i));
    const uint8_t byte = static_cast<uint8_t>(16 * high + HexDigitValue(text.UnitAt(2 * i + 1)));
    out.Write(&byte, 1);
  }
  return pairs;
}

int32_t DecodeBase64Units(NStream& out, const NString& text, int32_t start) {
  const int64_t characters = text.Length() - start;
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>((characters + 3) / 4 * 3));
  uint32_t group = 0; // 6-bit values of the current group, the newest lowest
  int32_t values = 0;
  for (int32_t i = start; i < text.Length(); ++i) {
    const int8_t value = Base64Value(text.UnitAt(i));
    if (value == kSkip) continue;
    if (value == kEndOfData) break;
    if (value == kInvalid) {
      values = 0; // the unfinished group is dropped
      break;
    }
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++values == 4) {
      bytes.insert(bytes.end(), {static_cast<uint8_t>(group >> 16),
                                 static_cast<uint8_t>(group >> 8), static_cast<uint8_t>(group)});
      group = 0;
      values = 0;
    }
  }
  // A group of one value carries no whole byte.
  if (values == 2) bytes.push_back(static_cast<uint8_t>(group >> 4));
  if (values == 3)
    bytes.insert(bytes.end(),
                 {static_cast<uint8_t>(group >> 10), static_cast<uint8_t>(group >> 2)});
  if (!bytes.empty()) out.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  return static_cast<int32_t>(bytes.size());
}

} // namespace

NString& EncodeBase64(NStream& in, NString& out, bool rewind, bool prefix) {
  if (rewind) in.Seek(0, NStream::kFromStart);
  out = prefix ? NString("$") : NString();
  uint8_t block[kEncodeBlockBytes];
  char characters[kEncodeBlockChars + 1]; // terminated, as every literal is
  for (;;) {
    const int64_t read = in.Read(block, kEncodeBlockBytes);
    if (read <= 0) break;
    const int32_t written = EncodeBase64Block(block, static_cast<int32_t>(read), characters);
    characters[written] = 0;
    out.Append(NString::FromLiteral(characters, written));
  }
  return out;
}

int32_t DecodeBase64(NStream& out, const NString& text, bool textMode) {
  if (text.IsEmpty()) return 0;
  if (!textMode) return DecodeBase64Units(out, text, 0);
  if (text.UnitAt(0) != u'$') return DecodeHexPairs(out, text);
  return DecodeBase64Units(out, text, 1);
}
