#include "io/resources/NResourceFileTask.h"

#include <utility>

#include "core/threads/NScopedLock.h"
#include "io/streams/NBzip2Stream.h"
#include "io/streams/NZlibStream.h"

NResourceFileTask::NResourceFileTask(NXmlElement& entry, std::unique_ptr<NStream> source,
                                     int32_t flags, NStream& output, NLockable& outputLock,
                                     int64_t dataStart)
    : mEntry(entry), mSource(std::move(source)), mFlags(flags), mOutput(output),
      mOutputLock(outputLock), mDataStart(dataStart) {}

void NResourceFileTask::Execute(NThreadPool&, NThreadPoolWorker&) {
  try {
    Pack(*mSource, mPacked, mFlags);
    Append();
  } catch (...) {
    Release();
    throw;
  }
  Release();
}

void NResourceFileTask::Pack(NStream& source, NStream& target, int32_t flags) {
  if ((flags & kCompress) == 0) {
    CopyBlocks(source, target);
    return;
  }
  NBzip2Stream bzip2;
  NZlibStream zlib;
  NCompressingStream* packer = &zlib;
  if ((flags & kBzip2) != 0) packer = &bzip2;
  zlib.SetScramble((flags & kScramble) != 0);
  packer->Attach(&target, true, NCompressingStream::kBestQuality);
  CopyBlocks(source, *packer);
  packer->Finish();
  packer->Close();
}

void NResourceFileTask::CopyBlocks(NStream& source, NStream& target) {
  auto block = std::unique_ptr<uint8_t[]>(new uint8_t[kBlockSize]);
  for (;;) {
    const int64_t count = source.Read(block.get(), kBlockSize);
    if (count <= 0) return;
    target.Write(block.get(), count);
    if (count < kBlockSize) return;
  }
}

void NResourceFileTask::Append() {
  NScopedLock hold(mOutputLock, true, true);
  const int64_t start = mOutput.GetPosition() - mDataStart;
  mPacked.Seek(0, NStream::kFromStart);
  NStream::CopyTo(mPacked, mOutput, mPacked.GetSize());
  mEntry.SetAttribute("filestart", NVariant(start));
  mEntry.SetAttribute("filesize", NVariant(mSource->GetSize()));
}

void NResourceFileTask::Release() {
  mSource.reset();
  mPacked.Clear();
}
