#pragma once
// A filter that deflates what is written through it into another stream, or
// inflates what is read through it from another stream, in the zlib format
// (header and checksum included); Attach's level is zlib's compression level,
// and Close of an unfinished writer raises "ZLIB stream has not been
// terminated.". The compressed bytes can pass through the byte scrambler on
// their way (SetScramble).

#include <memory>

#include "io/streams/NCompressingStream.h"

class NZlibStream : public NCompressingStream {
public:
  NZlibStream();

  // Survives Attach; owners set it after attaching.
  void SetScramble(bool scramble) { mScramble = scramble; }
  bool GetScramble() const { return mScramble; }

private:
  std::unique_ptr<Codec> CreateCodec() override;

  bool mScramble = false;
};
