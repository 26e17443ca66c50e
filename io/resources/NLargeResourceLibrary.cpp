#include "io/resources/NLargeResourceLibrary.h"

#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "core/containers/NException.h"
#include "core/module/NFrameworkState.h"
#include "core/threads/NSemaphore.h"
#include "core/threads/NThreadPool.h"
#include "io/streams/NBzip2Stream.h"
#include "io/streams/NHashStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceFileTask.h"
#include "io/resources/NResourceLibrary.h"
#include "io/streams/NZlibStream.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"

namespace {

// At most this many tasks are in flight, each holding its source open and
// its packed bytes.
constexpr size_t kWindowSize = 64;
constexpr int32_t kTaskQueueIndex = 2;

void ReadExactly(NStream& source, uint8_t* bytes, int64_t count) {
  if (source.Read(bytes, count) != count) NStream::ThrowReadError();
}

// The stored definition inflated into target.
void InflateDefinition(NStream& stored, uint32_t flags, NMemoryStream& target) {
  NBzip2Stream bzip2;
  NZlibStream zlib;
  NCompressingStream* inflater = &zlib;
  if ((flags & NLargeResourceLibrary::kBzip2) != 0) inflater = &bzip2;
  inflater->Attach(&stored, false, NCompressingStream::kBestQuality);
  zlib.SetScramble((flags & NLargeResourceLibrary::kScramble) != 0);
  NResourceFileTask::CopyBlocks(*inflater, target);
  target.Seek(0, NStream::kFromStart);
}

[[noreturn]] void RaiseDefinitionSize(uint64_t size) {
  throw NException::NExceptionFormatted(
      NString(),
      NFormat("Invalid large resource library format (incorrect definition size {0}).")
          .ArgUnsigned(size),
      kNExceptionGeneral);
}

// A packing task that keeps what its run raised, whatever its type, for the
// builder to raise on its own thread, and tells a sleeping builder when its
// run is over.
class BuildTask final : public NResourceFileTask {
public:
  using NResourceFileTask::NResourceFileTask;

  // On a pool worker.
  void Execute(NThreadPool& pool, NThreadPoolWorker& worker) override {
    try {
      NResourceFileTask::Execute(pool, worker);
    } catch (...) {
      mError = std::current_exception();
      mRunOver.Post();
      throw;
    }
    mRunOver.Post();
  }
  // Sleeps until the run is over, then waits the moment until the pool has
  // let the task go. Once per queued task.
  void WaitForRun() {
    mRunOver.Wait(true);
    WaitUntilIdle();
  }
  // Read once the task is idle.
  const std::exception_ptr& GetError() const { return mError; }

private:
  NSemaphore mRunOver;
  std::exception_ptr mError;
};

// The tasks queued by the builder, oldest first. A new task waits only for
// the oldest to finish, so the pool never runs dry at a batch's tail.
// Failures are raised in queue order; whatever leaves the build, no task is
// released while the pool may still run it.
class TaskWindow {
public:
  explicit TaskWindow(NThreadPool& pool) : mPool(pool) { mTasks.reserve(kWindowSize); }
  TaskWindow(const TaskWindow&) = delete;
  TaskWindow& operator=(const TaskWindow&) = delete;
  ~TaskWindow() {
    while (!mTasks.empty())
      RetireOldest();
  }

  // Queues task once a place is free; raises an older task's failure.
  void Add(std::unique_ptr<BuildTask> task) {
    if (mTasks.size() == kWindowSize) RaiseFailure(RetireOldest());
    mTasks.push_back(std::move(task)); // within the reserved room
    try {
      mPool.AddTask(*mTasks.back(), kTaskQueueIndex, true);
    } catch (...) {
      mTasks.pop_back(); // never queued: nothing runs it
      throw;
    }
  }

  // Waits for every queued task, then raises the first failure among them.
  void Finish() {
    std::exception_ptr error;
    while (!mTasks.empty()) {
      std::exception_ptr failure = RetireOldest();
      if (!error) error = std::move(failure);
    }
    RaiseFailure(error);
  }

private:
  // Waits for the oldest task and releases it; returns its failure.
  std::exception_ptr RetireOldest() {
    mTasks.front()->WaitForRun();
    std::exception_ptr error = mTasks.front()->GetError();
    mTasks.erase(mTasks.begin());
    return error;
  }

  static void RaiseFailure(const std::exception_ptr& error) {
    if (error) std::rethrow_exception(error);
  }

  NThreadPool& mPool;
  std::vector<std::unique_ptr<BuildTask>> mTasks;
};

void BuildSerial(const NString& context, NXmlElement& definition, NStream& output,
                 NLargeResourceSource& source, uint32_t flags) {
  const int64_t base = output.GetPosition();
  NXmlTreeIterator walk;
  for (walk.Begin(definition); walk.Next();) {
    NXmlElement& element = *walk.Current();
    const std::unique_ptr<NStream> resource = source.Open(context, element);
    if (!resource) continue;
    const int64_t start = output.GetPosition();
    NResourceFileTask::Pack(*resource, output, static_cast<int32_t>(flags));
    element.SetAttribute("filestart", NVariant(start - base));
    element.SetAttribute("filesize", NVariant(resource->GetSize()));
  }
}

void BuildParallel(const NString& context, NXmlElement& definition, NStream& output,
                   NLargeResourceSource& source, uint32_t flags) {
  const int64_t base = output.GetPosition();
  NThreadPool& pool = GetFrameworkState().GetThreadPool();
  pool.SetThreadCount(-1);
  NCriticalSection outputLock;
  TaskWindow window(pool);
  NXmlTreeIterator walk;
  for (walk.Begin(definition); walk.Next();) {
    NXmlElement& element = *walk.Current();
    std::unique_ptr<NStream> resource = source.Open(context, element);
    if (!resource) continue;
    window.Add(std::make_unique<BuildTask>(element, std::move(resource),
                                           static_cast<int32_t>(flags), output, outputLock, base));
  }
  window.Finish();
}

bool DigestMatches(NMemoryStream& document, const uint8_t* expected) {
  NMD5Stream md5;
  md5.Write(document.GetData(), document.GetSize());
  md5.Finish();
  NMemoryStream digest;
  md5.WriteDigest(digest);
  return std::memcmp(digest.GetData(), expected, NMD5Stream::kDigestSize) == 0;
}

} // namespace

void NLargeResourceLibrary::Open(const NString& path) {
  NMappedFile file;
  file.Open(path);
  NXmlElement definition;
  const uint32_t flags = ReadDefinition(file, definition);
  TakeContentOf(definition);
  mFile.Swap(file);
  mStream = &mFile;
  mFlags = flags;
}

void NLargeResourceLibrary::ReadTrailer(NStream& source) {
  NXmlElement definition;
  const uint32_t flags = ReadDefinition(source, definition);
  TakeContentOf(definition);
  mStream = &source;
  mFlags = flags;
}

uint32_t NLargeResourceLibrary::ReadDefinition(NStream& source, NXmlElement& definition) {
  const int64_t trailerStart = source.Seek(-kTrailerSize, NStream::kFromEnd);
  uint8_t expectedDigest[NMD5Stream::kDigestSize];
  ReadExactly(source, expectedDigest, NMD5Stream::kDigestSize);
  const uint64_t storedSize = NStream::ReadLittleEndian(source, 8);
  const auto flags = static_cast<uint32_t>(NStream::ReadLittleEndian(source, 4));
  if (storedSize > kMaxDefinitionSize) RaiseDefinitionSize(storedSize);
  const auto definitionSize = static_cast<int64_t>(storedSize);
  if (definitionSize > trailerStart) NResourceLibrary::RaiseCorrupt();

  source.Seek(-(definitionSize + kTrailerSize), NStream::kFromEnd);
  NMemoryStream stored;
  if (NStream::CopyTo(source, stored, definitionSize) != definitionSize) NStream::ThrowReadError();
  stored.Seek(0, NStream::kFromStart);
  NMemoryStream inflated;
  NMemoryStream* document = &stored;
  if ((flags & kCompressDefinition) != 0) {
    InflateDefinition(stored, flags, inflated);
    document = &inflated;
  }
  if (!DigestMatches(*document, expectedDigest)) NResourceLibrary::RaiseCorrupt();
  definition.Load(*document);
  return flags;
}

std::unique_ptr<NLargeResourceStream> NLargeResourceLibrary::OpenResource(NXmlElement& element) {
  if (mStream == nullptr)
    NException::Raise("Large resource library is not open.", kNExceptionNotInitialized);
  const int64_t start = element.GetRequiredAttribute("filestart").ToInt64();
  const int64_t size = element.GetRequiredAttribute("filesize").ToInt64();
  using Compression = NLargeResourceStream::Compression;
  Compression compression = Compression::kNone;
  if ((mFlags & kCompressResources) != 0)
    compression = (mFlags & kBzip2) != 0 ? Compression::kBzip2 : Compression::kZlib;

  // A compressed resource's size is its inflated size, which the stored
  // bytes do not bound; the inflater stops at the end of the data.
  const int64_t available = IsMapped() ? mFile.GetSize() : mStream->GetSize();
  if (start < 0 || size < 0 || start > available) NResourceLibrary::RaiseCorrupt();
  if (compression == Compression::kNone && size > available - start)
    NResourceLibrary::RaiseCorrupt();

  auto resource = std::make_unique<NLargeResourceStream>();
  NStream* base = mStream;
  if (IsMapped())
    base = &resource->AttachView(mFile.GetView() + start, available - start);
  else
    mStream->Seek(start, NStream::kFromStart);
  resource->Start(*base, compression, (mFlags & kScramble) != 0, size);
  return resource;
}

void NLargeResourceLibrary::Build(const NString& context, NXmlElement& definition, NStream& output,
                                  NLargeResourceSource& source, uint32_t flags) {
  if ((flags & kCompressResources) != 0 && (flags & kSerial) == 0)
    BuildParallel(context, definition, output, source, flags);
  else
    BuildSerial(context, definition, output, source, flags);
  WriteTrailer(definition, output, flags);
}

void NLargeResourceLibrary::WriteTrailer(const NXmlElement& definition, NStream& output,
                                         uint32_t flags) {
  NMemoryStream document;
  definition.SaveNBX(document, true);
  document.Seek(0, NStream::kFromStart);
  NMemoryStream compressed;
  NMemoryStream* stored = &document;
  if ((flags & kCompressDefinition) != 0) {
    NResourceFileTask::Pack(document, compressed,
                            static_cast<int32_t>(flags) | NResourceFileTask::kCompress);
    stored = &compressed;
  }
  // A larger definition would make a library that no reader opens.
  if (static_cast<uint64_t>(stored->GetSize()) > kMaxDefinitionSize)
    RaiseDefinitionSize(static_cast<uint64_t>(stored->GetSize()));

  const int64_t definitionStart = output.GetPosition();
  output.Write(stored->GetData(), stored->GetSize());
  const int64_t definitionEnd = output.GetPosition();
  NMD5Stream md5;
  md5.Write(document.GetData(), document.GetSize());
  md5.Finish();
  md5.WriteDigest(output);
  NStream::WriteLittleEndian(output, static_cast<uint64_t>(definitionEnd - definitionStart), 8);
  NStream::WriteLittleEndian(output, flags, 4);
}

NXmlElement& NLargeResourceLibrary::AddFileElement(const NString& path, NXmlElement& parent,
                                                   const NString& base) {
  const NString onDisk = base.IsEmpty() ? path : NFile::CombinePath(base, path);
  NXmlElement& element =
      parent.AddSubItem(NFile::IsDirectory(onDisk) ? NString("dir") : NString("file"));
  element.SetAttribute("path", NVariant(path));
  return element;
}

void NLargeResourceLibrary::AddFileElements(const NStringArray& paths, NXmlElement& parent,
                                            const NString& base) {
  for (int32_t i = 0; i < paths.Count(); ++i)
    AddFileElement(paths[i], parent, base);
}
