#pragma once
// The system clipboard under NClipboard, in the shape of the Win32 one:
// opened by the calling thread, emptied and given one block per format,
// read format by format, closed. A backend reports a refusal by its result
// with errno telling why; NClipboard turns it into the message.
//
// Without an installed backend the process-wide in-memory clipboard stands
// in (a machine without a window system, and every test that injects
// failures). GUI thread.

#include <cstdint>

#include "core/containers/NBuffer.h"
#include "platform/ui/NGuiThreads.h"

// The clipboard formats the framework uses.
constexpr uint32_t kClipboardText = 1;         // CF_TEXT: 8-bit units, zero-terminated
constexpr uint32_t kClipboardUnicodeText = 13; // CF_UNICODETEXT: UTF-16 units, zero-terminated

class NClipboardBackend {
public:
  // kAccessFailed: the clipboard's owner did not answer; kMemoryFailed: the
  // block for the data could not be had.
  enum class ReadResult { kRead, kNoData, kAccessFailed, kMemoryFailed };

  virtual ~NClipboardBackend() = default;

  // Opens the clipboard; false when it cannot be opened now.
  virtual bool Open() = 0;
  // While open: a block of size bytes for the data of a format; false when
  // the memory cannot be had.
  virtual bool Allocate(int64_t size, NBuffer& block);
  // While open: empties the clipboard and makes block the data of format.
  // False when the data cannot be set; block is then released by the caller.
  virtual bool SetData(uint32_t format, NBuffer&& block) = 0;
  // While open: the data of format into block (resized to the data's size);
  // kNoData when the clipboard holds none in that format.
  virtual ReadResult GetData(uint32_t format, NBuffer& block) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // The backend NClipboard works on: the one installed for the calling
  // thread, else the installed one, else the in-memory one.
  static NClipboardBackend& Current();
  // backend (null: the in-memory one) serves from now on; it outlives its use.
  static void Install(NClipboardBackend* backend);
  // backend serves the thread from now on, before the installed one (null:
  // the installed one serves it again); a GUI thread with a screen
  // connection of its own has that screen's clipboard. Any thread.
  static void InstallForThread(NGuiThreadKey thread, NClipboardBackend* backend);
};

// The in-memory clipboard: any thread (one lock), with failures that tests
// can ask for.
class NMemoryClipboard : public NClipboardBackend {
public:
  // Each failure is asked for once and happens at the next try (EBUSY for
  // the open, EACCES for the set, ENOMEM for the allocation).
  enum Failure : uint32_t { kRefuseOpen = 1, kRefuseSet = 2, kRefuseAllocation = 4 };

  static NMemoryClipboard& Get();

  bool Open() override;
  bool Allocate(int64_t size, NBuffer& block) override;
  bool SetData(uint32_t format, NBuffer&& block) override;
  ReadResult GetData(uint32_t format, NBuffer& block) override;
  void Close() override;
  bool IsOpen() const override;

  // The clipboard holds nothing (no format at all).
  void Empty();
  // The next failures, in any combination of Failure bits, in place of
  // those asked for before (0: none).
  void FailNext(uint32_t failures);

private:
  NMemoryClipboard() = default;
  bool TakeFailure(uint32_t failure, int error);
};
