#pragma once
// A read-only stream over a whole file mapped into memory: large resource
// libraries take their blocks straight from the view. Writing is refused.

#include <cstdint>

#include "io/streams/NStream.h"
#include "platform/os/NPosixMapping.h"
#include "text/strings/NString.h"

class NMappedFile : public NStream {
public:
  NMappedFile() = default;
  NMappedFile(const NMappedFile&) = delete;
  NMappedFile& operator=(const NMappedFile&) = delete;
  ~NMappedFile() override;

  // Closes what was mapped, then maps the file at path read from position 0.
  // Raises "Could not open file {0} for mapping. Error: {1}" and the like
  // (code 0); an empty file cannot be mapped.
  void Open(const NString& path);
  // Unmaps; harmless when nothing is open. Size and position stay.
  void Close();
  // Exchanges the two files' mappings, names and positions.
  void Swap(NMappedFile& other) noexcept;
  // The path given to the last Open; empty after Close.
  const NString& GetName() const { return mName; }
  // The mapped bytes (GetSize of them); null while closed.
  const uint8_t* GetView() const { return mMapping.GetView(); }

  // Copies from the view; 0 at the end and while closed. Raises "Trying to
  // read a block of negative size." (code 0).
  int64_t Read(void* buffer, int64_t count) override;
  // Clamps the target to 0..size and returns it; raises "Invalid seek
  // origin." (code 2).
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return mPosition; }
  bool IsEndOfStream() override { return mPosition >= GetSize(); }
  int64_t GetSize() override { return mMapping.GetSize(); }
  bool IsOpen() override { return mMapping.GetView() != nullptr; }

private:
  NString mName;
  NPosixMapping mMapping;
  int64_t mPosition = 0;
};
