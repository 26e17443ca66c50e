/*
 * Implements a small set of GDI calls on plain memory: 32-bit and 8-bit top-down bitmaps, memory
 * device contexts and a screen that keeps no pixels. Handles are the addresses of Objects held in
 * one process-wide HandleTable, and the calls that resolve handles do so under its lock. A caller
 * creates a bitmap, selects it into a memory context, and then BitBlt and DrawFocusRect reach its
 * pixels through that context. Failures return null or 0 and leave their reason in a per-thread
 * error number.
 */
#include "platform/ui/NGdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Set on failure and by SetLastError; a successful call does not reset it.
thread_local DWORD gLastError = 0;

// The pixels of a DIB section: rows from the top, stride bytes apart.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 32;
  int64_t stride = 0;
  uint8_t* memory = nullptr;
  RGBQUAD colours[256] = {};
};

// A bitmap or a device context; kind tells which fields count. It must not be copied, as both
// copies would free the same pixels.
struct Object {
  enum class Kind { kBitmap, kMemoryDC, kScreenDC } kind;
  // Bitmaps.
  Surface surface;
  // The context that holds this bitmap, null when free. It keeps a bitmap out of a second context
  // and blocks its deletion; the stock bitmap never has it set.
  HDC selectedInto = nullptr;
  bool stock = false;
  // Device contexts: the bitmap selected into a memory one.
  Object* selected = nullptr;

  ~Object() { std::free(surface.memory); }
};

// Every live handle, the stock bitmap and the screen included.
class HandleTable {
public:
  HandleTable() {
    mStock.kind = Object::Kind::kBitmap;
    mStock.stock = true;
    // One 32-bit pixel: width 1, height 1, stride 4.
    mStock.surface = {1, 1, 32, 4, static_cast<uint8_t*>(std::calloc(4, 1)), {}};
    mScreen.kind = Object::Kind::kScreenDC;
  }

  std::mutex lock;

  // Compares the handle as an address and does not dereference it before it is found, so an
  // unknown or deleted handle gives null. Find, Add and Remove do not lock; their callers hold
  // lock.
  Object* Find(void* handle) {
    if (handle == &mStock || handle == &mScreen) return static_cast<Object*>(handle);
    const auto found = mObjects.find(handle);
    return found == mObjects.end() ? nullptr : found->second.get();
  }
  Object* Add(std::unique_ptr<Object> object) {
    Object* added = object.get();
    mObjects.emplace(added, std::move(object));
    return added;
  }
  void Remove(Object* object) { mObjects.erase(object); }
  Object* Stock() { return &mStock; }
  Object* Screen() { return &mScreen; }

private:
  std::unordered_map<void*, std::unique_ptr<Object>> mObjects;
  Object mStock{};
  Object mScreen{};
};

// Never destroyed: pictures held in static objects give their handles back
// after every other static is gone.
HandleTable& Table() {
  static HandleTable& table = *new HandleTable;
  return table;
}

// Records the error and hands back result, so a failing call can return in one statement.
template <class T>
T Fail(DWORD error, T result) {
  gLastError = error;
  return result;
}

bool IsDeviceContext(const Object* object) {
  return object && object->kind != Object::Kind::kBitmap;
}

// The surface a device context draws into, null for the headless screen.
Surface* SurfaceOf(Object* dc) {
  if (dc->kind != Object::Kind::kMemoryDC) return nullptr;
  // selected is never null in a memory context: it starts as the stock bitmap, and SelectObject
  // replaces it only with another bitmap.
  return &dc->selected->surface;
}

// One axis of a block transfer, clipped to both surfaces: the first target
// and source coordinates and the length; 0 when nothing is left.
struct Span {
  int64_t target, source, length;
};

// Cutting one side moves the other by the same amount. With target -3, source 0, length 10, target
// size 5 and source size 20, the first step gives target 0, source 3, length 7, and the minimum of
// 7, 5 and 17 leaves 5. A coordinate is zeroed last because the steps before it still read it.
Span ClipSpan(int64_t target, int64_t source, int64_t length, int64_t targetSize,
              int64_t sourceSize) {
  if (target < 0) source -= target, length += target, target = 0;
  if (source < 0) target -= source, length += source, source = 0;
  length = std::min({length, targetSize - target, sourceSize - source});
  return {target, source, std::max<int64_t>(length, 0)};
}

void CopyRow(const Surface& from, int64_t sx, int64_t sy, Surface& to, int64_t x, int64_t y,
             int64_t count) {
  // Four bytes per target pixel: BitBlt has already refused a target of another depth.
  uint8_t* target = to.memory + y * to.stride + x * 4;
  if (from.bitsPerPixel == 32) {
    // memmove, since both may be the same row of one bitmap, shifted sideways.
    std::memmove(target, from.memory + sy * from.stride + sx * 4, count * 4);
    return;
  }
  // Each source byte is an index into the 256 colours, so no index can fall outside the table.
  const uint8_t* indices = from.memory + sy * from.stride + sx;
  for (int64_t i = 0; i < count; ++i)
    std::memcpy(target + 4 * i, &from.colours[indices[i]], 4);
}

// Inverting twice restores the pixel. At 8 bits the colour index is inverted, not the colour; at
// 32 bits the fourth byte stays as it is.
void InvertPixel(Surface& surface, int64_t x, int64_t y) {
  uint8_t* at = surface.memory + y * surface.stride + x * (surface.bitsPerPixel / 8);
  if (surface.bitsPerPixel == 8) {
    *at ^= 0xFF;
    return;
  }
  for (int32_t channel = 0; channel < 3; ++channel)
    at[channel] ^= 0xFF;
}

} // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  // Cleared first, so a failed call leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  if (!info || !bits || usage != DIB_RGB_COLORS) return Fail(ERROR_INVALID_PARAMETER, nullptr);
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int32_t depth = header.biBitCount;
  // A negative height means rows from the top, the only order accepted. INT32_MIN is refused
  // because its negation does not fit in int32_t.
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 ||
      header.biCompression != BI_RGB || (depth != 32 && depth != 8) || header.biWidth <= 0 ||
      header.biHeight >= 0 || header.biHeight == INT32_MIN ||
      (depth == 8 && header.biClrUsed > 256))
    return Fail(ERROR_INVALID_PARAMETER, nullptr);
  // Rows are padded to whole 4-byte groups: width 5 at 8 bits gives (40 + 31) / 32 * 4 = 8 bytes.
  const int64_t stride = (int64_t{header.biWidth} * depth + 31) / 32 * 4;
  const int64_t bytes = stride * -int64_t{header.biHeight};
  if (bytes > (int64_t{1} << 31)) return Fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  auto object = std::make_unique<Object>();
  object->kind = Object::Kind::kBitmap;
  object->surface = {header.biWidth, -header.biHeight, depth, stride, nullptr, {}};
  object->surface.memory = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
  if (!object->surface.memory) return Fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  if (depth == 8) {
    // A count of 0 stands for the full 256 entries. Larger counts were refused above, so the copy
    // fits; entries beyond a shorter table stay zero.
    const DWORD colours = header.biClrUsed == 0 ? 256 : header.biClrUsed;
    std::memcpy(object->surface.colours, info->bmiColors, colours * sizeof(RGBQUAD));
  }
  *bits = object->surface.memory;
  // Only the insertion needs the lock, as no other thread knows the object yet. The pointer given
  // in bits belongs to the object and ends with DeleteObject.
  std::lock_guard guard(Table().lock);
  return Table().Add(std::move(object));
}

HDC CreateCompatibleDC(HDC dc) {
  std::lock_guard guard(Table().lock);
  // dc is only checked; the new context takes nothing from it, and null is accepted.
  if (dc && !IsDeviceContext(Table().Find(dc))) return Fail(ERROR_INVALID_HANDLE, nullptr);
  auto object = std::make_unique<Object>();
  object->kind = Object::Kind::kMemoryDC;
  object->selected = Table().Stock();
  return Table().Add(std::move(object));
}

HDC GetDC(HWND window) {
  if (window) return Fail(ERROR_INVALID_HANDLE, nullptr);
  std::lock_guard guard(Table().lock);
  return Table().Screen();
}

int ReleaseDC(HWND window, HDC dc) {
  std::lock_guard guard(Table().lock);
  // The screen context is shared and permanent, so a release frees nothing.
  return !window && dc == Table().Screen() ? 1 : 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard guard(Table().lock);
  Object* context = Table().Find(dc);
  Object* bitmap = Table().Find(object);
  if (!IsDeviceContext(context) || !bitmap || bitmap->kind != Object::Kind::kBitmap)
    return Fail(ERROR_INVALID_HANDLE, nullptr);
  // A bitmap may be in one memory context at a time, but selecting it again into the same one is
  // allowed. The stock bitmap may be in several.
  if (context->kind != Object::Kind::kMemoryDC ||
      (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != dc))
    return Fail(ERROR_INVALID_PARAMETER, nullptr);
  Object* previous = context->selected;
  // Cleared before the new link is set: when the same bitmap is selected again, the other order
  // would leave it marked as free.
  previous->selectedInto = nullptr;
  if (!bitmap->stock) bitmap->selectedInto = dc;
  context->selected = bitmap;
  return previous;
}

BOOL DeleteObject(HGDIOBJ handle) {
  std::lock_guard guard(Table().lock);
  Object* object = Table().Find(handle);
  if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
  // A selected bitmap has to be replaced in its context first, or the context would keep a pointer
  // to freed memory.
  if (object->kind == Object::Kind::kScreenDC || object->selectedInto)
    return Fail(ERROR_INVALID_PARAMETER, 0);
  // Reports success without removing anything, as new contexts still need the stock bitmap.
  if (object->stock) return 1;
  // Frees the bitmap for another context or for deletion; the bitmap itself stays alive.
  if (object->kind == Object::Kind::kMemoryDC) object->selected->selectedInto = nullptr;
  Table().Remove(object);
  return 1;
}

int GetObjectW(HGDIOBJ handle, int size, void* out) {
  std::lock_guard guard(Table().lock);
  Object* object = Table().Find(handle);
  if (!object || object->kind != Object::Kind::kBitmap) return Fail(ERROR_INVALID_HANDLE, 0);
  if (!out || size < static_cast<int>(sizeof(BITMAP))) return Fail(ERROR_INVALID_PARAMETER, 0);
  const Surface& surface = object->surface;
  // The last field points at the live pixels, not at a copy.
  const BITMAP record = {0,
                         surface.width,
                         surface.height,
                         static_cast<int32_t>(surface.stride),
                         1,
                         static_cast<uint16_t>(surface.bitsPerPixel),
                         surface.memory};
  std::memcpy(out, &record, sizeof record);
  return sizeof record;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  // Held through the whole copy, so no other thread can delete either bitmap meanwhile.
  std::lock_guard guard(Table().lock);
  Object* target = Table().Find(dc);
  Object* from = Table().Find(source);
  if (!IsDeviceContext(target) || !IsDeviceContext(from)) return Fail(ERROR_INVALID_HANDLE, 0);
  if (rop != SRCCOPY || width < 0 || height < 0) return Fail(ERROR_INVALID_PARAMETER, 0);
  Surface* to = SurfaceOf(target);
  if (!to) return 1; // the headless screen keeps nothing
  if (to->bitsPerPixel != 32) return Fail(ERROR_INVALID_PARAMETER, 0);
  // Stands for the screen as a source: null memory marks it, and the loop below writes zeros
  // instead of copying.
  Surface black = {INT32_MAX, INT32_MAX, 32, 0, nullptr, {}};
  const Surface* fromSurface = SurfaceOf(from);
  const Surface& read = fromSurface ? *fromSurface : black;
  // Target pixels whose source lies outside its surface are left unchanged, and a transfer clipped
  // to nothing still succeeds.
  const Span columns = ClipSpan(x, sx, width, to->width, read.width);
  const Span rows = ClipSpan(y, sy, height, to->height, read.height);
  for (int64_t row = 0; row < rows.length && columns.length > 0; ++row) {
    if (!read.memory) {
      std::memset(to->memory + (rows.target + row) * to->stride + columns.target * 4, 0,
                  columns.length * 4);
      continue;
    }
    CopyRow(read, columns.source, rows.source + row, *to, columns.target, rows.target + row,
            columns.length);
  }
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  std::lock_guard guard(Table().lock);
  Object* context = Table().Find(dc);
  if (!IsDeviceContext(context)) return Fail(ERROR_INVALID_HANDLE, 0);
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, 0);
  Surface* surface = SurfaceOf(context);
  if (!surface) return 1;
  // Only the loop bounds are clipped. Edges are compared with the caller's rectangle, so a side
  // outside the surface is not drawn along the border.
  const int64_t left = std::max(rect->left, 0), right = std::min(rect->right, surface->width);
  for (int64_t y = std::max(rect->top, 0); y < std::min(rect->bottom, surface->height); ++y) {
    const bool edgeRow = y == rect->top || y == rect->bottom - 1;
    for (int64_t x = left; x < right; ++x) {
      const bool edgeColumn = x == rect->left || x == int64_t{rect->right} - 1;
      if (!edgeRow && !edgeColumn) {
        // The loop's increment then lands on right - 1. This only moves forward, since x is below
        // right - 1 here; if that column is clipped off, the row ends.
        x = int64_t{rect->right} - 2; // on to the right edge
        continue;
      }
      // Every other edge pixel, by position: for the rectangle 0, 0, 4, 3 row 0 inverts x 0 and 2,
      // row 1 only x 3. A second call with the same rectangle removes the frame.
      if ((x + y) % 2 == 0) InvertPixel(*surface, x, y);
    }
  }
  return 1;
}

DWORD GetLastError() {
  return gLastError;
}

void SetLastError(DWORD error) {
  gLastError = error;
}
