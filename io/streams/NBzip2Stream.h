#pragma once
// A filter that compresses what is written through it into another stream, or
// decompresses what is read through it from another stream, in the bzip2
// format. Attach's level is the block size in units of 100 000 bytes, so a
// writer needs a quality above 10; Close of an unfinished writer raises
// "BZIP2 stream has not been terminated.".

#include <memory>

#include "io/streams/NCompressingStream.h"

class NBzip2Stream : public NCompressingStream {
public:
  NBzip2Stream();

private:
  std::unique_ptr<Codec> CreateCodec() override;
};
