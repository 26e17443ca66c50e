#include "graphics/bitmap/NDeviceContext.h"

#include "core/containers/NException.h"
#include "core/containers/NRounding.h"

namespace {

[[noreturn]] void RaiseGdiError() {
  NException::Raise("GDI operation error.", kNExceptionGdi);
}

} // namespace

NDeviceContext::NDeviceContext(HWND window) {
  try {
    AttachWindow(window);
  } catch (...) {
    Drop(); // no destructor runs for a constructor that raises
    throw;
  }
}

NDeviceContext::NDeviceContext(const NDeviceContext& other) : mRecord(other.mRecord) {
  if (mRecord) ++mRecord->references;
}

void NDeviceContext::AttachWindow(HWND window) {
  Drop();
  mRecord = new NGdiHandle{nullptr, nullptr, true, true, window};
  mRecord->handle = GetDC(window);
  if (!mRecord->handle) NException::Raise("Could create device context for a window.");
}

void NDeviceContext::CreateCompatible(const NDeviceContext& other) {
  Drop();
  mRecord = new NGdiHandle{nullptr, nullptr, true};
  mRecord->handle = CreateCompatibleDC(other.Handle());
  if (!mRecord->handle) NException::Raise("Could not close a device context.");
}

void NDeviceContext::Borrow(HDC dc) {
  Drop();
  mRecord = new NGdiHandle{dc, nullptr, false};
}

void NDeviceContext::Select(NGdiObject& object) {
  if (!object.Handle()) NException::Raise("Specified GDI object is not initialized.");
  SetLastError(0);
  HGDIOBJ previous = SelectObject(Handle(), object.Handle());
  if (GetLastError() != 0) RaiseGdiError();
  object.Record()->previous = previous;
}

void NDeviceContext::Deselect(NGdiObject& object) {
  if (!object.Record()) NException::Raise("Specified GDI object is not initialized.");
  if (object.Record()->previous) SelectObject(Handle(), object.Record()->previous);
}

void NDeviceContext::DrawFocusRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The system's rectangle excludes its right and bottom edges.
  const RECT rect = {x1, y1, SaturateToInt<int32_t>(int64_t{x2} + 1),
                     SaturateToInt<int32_t>(int64_t{y2} + 1)};
  if (!::DrawFocusRect(Handle(), &rect)) RaiseGdiError();
}

void NDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                            const NDeviceContext& source, int32_t sourceX, int32_t sourceY,
                            uint32_t rop) {
  if (!::BitBlt(Handle(), x, y, width, height, source.Handle(), sourceX, sourceY, rop))
    RaiseGdiError();
}

void NDeviceContext::Close(const NGdiHandle& record) {
  if (record.windowContext)
    ReleaseDC(record.window, record.handle);
  else
    DeleteObject(record.handle);
}

void NDeviceContext::Drop() {
  NGdiHandle* record = mRecord;
  mRecord = nullptr;
  if (!record) return;
  if (record->references-- > 1) return;
  if (record->handle && record->owned) Close(*record);
  delete record;
}
