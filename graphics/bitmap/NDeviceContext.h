#pragma once
// A holder of a device context, shared by reference count like the drawing
// objects (graphics/bitmap/NGdiObject.h). GUI thread only.

#include <cstdint>

#include "graphics/bitmap/NGdiObject.h"
#include "platform/ui/NGdi.h"

class NDeviceContext {
public:
  NDeviceContext() = default;
  // The window's device context; see AttachWindow.
  explicit NDeviceContext(HWND window);
  // Shares the other holder's record.
  NDeviceContext(const NDeviceContext& other);
  NDeviceContext& operator=(const NDeviceContext&) = delete;
  virtual ~NDeviceContext() { Drop(); }

  // Takes the window's device context (null: the screen's). No context
  // raises "Could create device context for a window."; the holder keeps a
  // record without a handle.
  void AttachWindow(HWND window);
  // A new memory device context compatible with the other's. No context
  // raises "Could not close a device context."; the holder keeps a record
  // without a handle.
  void CreateCompatible(const NDeviceContext& other);
  // Holds a device context that someone else gives back, such as a
  // window's paint context.
  void Borrow(HDC dc);

  // Selects the object, keeping the object it replaced in the object's
  // record. An object without a handle raises "Specified GDI object is not
  // initialized."; a refusal "GDI operation error." (code 768).
  void Select(NGdiObject& object);
  // Selects back what Select replaced.
  void Deselect(NGdiObject& object);
  // The focus frame over the inclusive rectangle.
  void DrawFocusRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The block transfer from source; the window system copies with SRCCOPY.
  void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const NDeviceContext& source,
              int32_t sourceX, int32_t sourceY, uint32_t rop);

  HDC Handle() const { return mRecord ? mRecord->handle : nullptr; }
  NGdiHandle* Record() const { return mRecord; }

private:
  // Gives the record's handle back: to its window, or deleted.
  static void Close(const NGdiHandle& record);

  // Drops this holder's reference; the last one gives the handle back.
  void Drop();

  NGdiHandle* mRecord = nullptr;
};
