#include "io/resources/NLargeResourceStream.h"

NStream& NLargeResourceStream::AttachView(const uint8_t* bytes, int64_t count) {
  // Never written through: this stream offers no writing, and the filters
  // read only.
  mWindow.Attach(const_cast<uint8_t*>(bytes), count);
  return mWindow;
}

void NLargeResourceStream::Start(NStream& base, Compression compression, bool scramble,
                                 int64_t size) {
  NStream* content = &base;
  if (compression == Compression::kBzip2) {
    mBzip2.Attach(content, false, NCompressingStream::kBestQuality);
    content = &mBzip2;
  } else if (compression == Compression::kZlib) {
    mZlib.Attach(content, false, NCompressingStream::kBestQuality);
    mZlib.SetScramble(scramble);
    content = &mZlib;
  }
  mCompression = compression;
  mContent.Init(content, size, false, false);
}

bool NLargeResourceStream::InflatesPastSize() {
  if (mCompression == Compression::kNone || mContent.GetSubStream() == nullptr) return false;
  uint8_t next = 0;
  return mContent.GetSubStream()->Read(&next, 1) == 1;
}
