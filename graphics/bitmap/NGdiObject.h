#pragma once
// Holders of the window system's drawing handles, shared by reference count:
// the record behind them gives the handle back when its last holder goes.
// GUI thread only; the counts are plain integers.

#include <cstdint>

#include "graphics/bitmap/NBitmapBase.h"
#include "platform/ui/NGdi.h"

// The record behind a holder, freed with its last holder.
struct NGdiHandle {
  void* handle = nullptr;
  // The object that a device context's selection of this one replaced.
  HGDIOBJ previous = nullptr;
  // The handle is given back with the last reference; else it is borrowed.
  bool owned = false;
  // A window's device context, given back to its window.
  bool windowContext = false;
  HWND window = nullptr;
  int32_t references = 1;
};

// A bitmap or other drawing object. For a bitmap, Width and Height are the
// system's for the handle and Clip is the whole of it until the owning
// picture sets its clip.
class NGdiObject {
public:
  NGdiObject() = default;
  // Takes an owned handle (null: a holder of nothing); reads its size.
  explicit NGdiObject(HGDIOBJ handle);
  NGdiObject(const NGdiObject& other);
  NGdiObject& operator=(const NGdiObject&) = delete;
  virtual ~NGdiObject();

  HGDIOBJ Handle() const { return mRecord ? mRecord->handle : nullptr; }
  NGdiHandle* Record() const { return mRecord; }

  int32_t Width = 0;
  int32_t Height = 0;
  NRect Clip;

private:
  NGdiHandle* mRecord = nullptr;
};

// An 8-bit DIB section of 256 colours from palette (blue, green, red,
// alpha each), rows from the top, 4-byte aligned; null (and bits null) when
// the system gave no memory.
HBITMAP CreatePaletteDIBSection(int32_t width, int32_t height, void** bits,
                                const uint32_t* palette);
// A 32-bit DIB section, rows from the top; null as above.
HBITMAP CreateTrueColorDIBSection(int32_t width, int32_t height, void** bits);
