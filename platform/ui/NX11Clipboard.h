#pragma once
// The clipboard of an X11 display: the CLIPBOARD selection, Unicode text as
// UTF8_STRING and 8-bit text as STRING (Latin-1). What is put here stays
// with this clipboard's window, which owns the selection until another
// client takes it; requests of other clients are answered while the GUI
// loop pumps the connection (NX11Connection::PumpOnce). Reading another
// client's selection waits up to the read timeout for its answer, and
// reports an owner that does not answer as an access failure (ETIMEDOUT).
// Only texts whose conversion fits in one request are served; incremental
// transfers (INCR) are read, never offered. GUI thread.

#include <cstdint>
#include <memory>

#include "platform/ui/NClipboardBackend.h"

class NX11Connection;

class NX11Clipboard : public NClipboardBackend {
public:
  // On connection, which outlives the clipboard.
  explicit NX11Clipboard(NX11Connection& connection, int32_t readTimeoutMs = 1000);
  ~NX11Clipboard() override;
  NX11Clipboard(const NX11Clipboard&) = delete;
  NX11Clipboard& operator=(const NX11Clipboard&) = delete;

  bool Open() override;
  bool SetData(uint32_t format, NBuffer&& block) override;
  ReadResult GetData(uint32_t format, NBuffer& block) override;
  void Close() override;
  bool IsOpen() const override;

  // The X11 window that owns the selection while this clipboard's data is on it.
  uint64_t GetWindowId() const;

private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};
