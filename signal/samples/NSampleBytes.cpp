/*
 * Raises the content error of the audio readers and measures what a stream still holds.
 */
#include "signal/samples/NSampleBytes.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "io/streams/NStream.h"

namespace NSampleBytes {

void RaiseInvalid(const char* detail) {
  NString message("Invalid file contents. ");
  message.Append(NString::FromAnsi(detail));
  NException::Raise(message, kNExceptionData);
}

int64_t BytesLeft(NStream& stream) {
  // A position past the end gives 0, not a negative count.
  return std::max<int64_t>(stream.GetSize() - stream.GetPosition(), 0);
}

} // namespace NSampleBytes
