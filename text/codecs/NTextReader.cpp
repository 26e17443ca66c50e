#include "text/codecs/NTextReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "io/streams/NStream.h"

int32_t NTextBuffer::Capacity() const {
  return static_cast<int32_t>(std::clamp<int64_t>(bufferSize, 0, INT32_MAX));
}

void NTextReader::Refill() {
  const int64_t read = stream->Read(buffer, Capacity());
  if (read <= 0) NException::Raise("No more data in source stream.", kNExceptionData);
  count = static_cast<int32_t>(read);
  position = 0;
}

void NTextWriter::PutUnit16(char16_t unit) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8)};
  Put(bytes, 2);
}

void NTextWriter::Flush() {
  if (count > 0) stream->Write(buffer, count);
  count = 0;
}

void NTextWriter::Put(const uint8_t* bytes, int32_t n) {
  if (count > 0 && count >= bufferSize - n) Flush();
  if (n > Capacity()) {
    // A buffer too small for one store: the bytes go straight to the stream.
    stream->Write(bytes, n);
    return;
  }
  std::memcpy(buffer + count, bytes, static_cast<size_t>(n));
  count += n;
}

NLineBuilder::NLineBuilder(NString& line) : mLine(line) {
  mLine = NString();
}

void NLineBuilder::AppendStaged() {
  mLine.AppendUnits(mStage, mStaged);
  mStaged = 0;
}
