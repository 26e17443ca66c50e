#pragma once
// One entry of a resource library being written, packed on the thread pool:
// the task compresses its source file into memory (zlib, optionally
// scrambled, or bzip2; or copies it as it is), then appends the block to the
// library's data stream under the writer's lock and records on the entry's
// index element where the block landed ("filestart", relative to the start
// of the data) and the unpacked size ("filesize").
//
// Packing runs without a lock, so several tasks pack at once; blocks are
// appended whole, one at a time, in the order the tasks take the lock.

#include <cstdint>
#include <memory>

#include "core/threads/NLockable.h"
#include "core/threads/NThreadPool.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"

class NResourceFileTask : public NTask {
public:
  // The writer's flags that the task reads.
  enum Flags : int32_t { kCompress = 1, kBzip2 = 4, kScramble = 16 };

  // Takes source over; entry, output and outputLock must outlive the task's
  // run. dataStart is the position of output at which the data block begins.
  NResourceFileTask(NXmlElement& entry, std::unique_ptr<NStream> source, int32_t flags,
                    NStream& output, NLockable& outputLock, int64_t dataStart);

  // On a pool worker. The source and the packed bytes are released when the
  // run ends, also when it fails; a failure leaves entry without the two
  // attributes and raises to the pool, which keeps the message.
  void Execute(NThreadPool& pool, NThreadPoolWorker& worker) override;

  // Source's bytes into target as flags ask: copied, or through zlib
  // (scrambled with kScramble) or bzip2 at the best quality, finished.
  // Source is read in 64 KiB blocks until one comes back short.
  static void Pack(NStream& source, NStream& target, int32_t flags);
  // Source's bytes into target in 64 KiB blocks until one comes back short.
  static void CopyBlocks(NStream& source, NStream& target);

private:
  static constexpr int64_t kBlockSize = 65536;

  void Append();
  void Release();

  NXmlElement& mEntry;
  std::unique_ptr<NStream> mSource;
  NMemoryStream mPacked;
  int32_t mFlags;
  NStream& mOutput;
  NLockable& mOutputLock;
  int64_t mDataStart;
};
