#include "text/codecs/NUtf8Codec.h"

#include "core/containers/NException.h"
#include "text/strings/NUtf8.h"

bool NUtf8Codec::ReadLine(NTextReader& reader, NString& line) const {
  NUtf8Decoder decoder;
  char16_t decoded[2];
  int32_t next = 0, ready = 0; // decoded[next..ready) wait to enter the line
  uint8_t byte = 0;
  bool feedAgain = false;
  return ReadLineUnits(line, [&] {
    while (next == ready) {
      // A byte that breaks a sequence is fed again after its U+FFFD, so a
      // line feed there still ends the line.
      if (!feedAgain) {
        try {
          byte = reader.TakeByte();
        } catch (const NException&) {
          // The stream's end cuts an open sequence: its U+FFFD comes first,
          // and the next call reports the end.
          if (!decoder.InSequence()) throw;
          next = 0;
          ready = decoder.Finish(decoded);
          continue;
        }
      }
      const NUtf8Decoder::Step step = decoder.Feed(byte, decoded);
      feedAgain = !step.consumed;
      next = 0;
      ready = step.units;
    }
    return decoded[next++];
  });
}

void NUtf8Codec::Write(NTextWriter& writer, const NString& text) const {
  NBuffer bytes;
  bytes.Resize(Utf8EncodedBound(text.Length()));
  const int64_t n = EncodeUtf8(text, bytes.GetData());
  for (int64_t i = 0; i < n; ++i)
    writer.PutByte(bytes.GetData()[i]);
}
