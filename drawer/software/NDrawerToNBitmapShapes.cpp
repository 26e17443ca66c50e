// The software drawer's lines and shapes: the dispatchers over their
// kernels, one per blend mode, and the open poly-line.

#include <cmath>
#include <utility>

#include "core/threads/NEntryGuard.h"
#include "drawer/software/NArcKernels.h"
#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NDiscKernels.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "drawer/software/NLineKernels.h"
#include "drawer/software/NRectangleKernels.h"

namespace {

bool CanDraw(const NBitmap* target) {
  return target && target->HasPixels();
}

bool IsDrawingMode(BlendMode mode) {
  // The unsigned subtraction tests both ends at once: 1 gives 0 and 26 gives 25, which pass, while
  // 0 wraps to 4294967295 and fails, as negative values do.
  return static_cast<uint32_t>(mode) - 1 <= 25;
}

// Swaps edges, not sizes: {10, 5, 2, 8} becomes {2, 5, 10, 8}.
NRect Ordered(NRect rect) {
  if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
  if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
  return rect;
}

// The kernel of a mode of 1..26, without a guard of its own.
template <class Kernel>
void CallKernel(BlendMode mode, Kernel&& kernel) {
  // Callers check IsDrawingMode first and hold a guard that spans both the kernel and the update
  // of the current point.
  blend_dispatch::CallKernelOfMode(static_cast<int32_t>(mode), kernel,
                                   std::make_integer_sequence<int32_t, kBlendModeCount - 1>());
}

// A poly-line step inside its guard: an exception ends the call before it
// counts or moves the current point.
template <class Body>
void GuardedLineStep(const char* label, Body&& body) {
  NGuardedCall(label, body, [](NException&) {});
}

} // namespace

void NDrawerToNBitmap::LineTo(NPoint point, const NPen& pen) {
  if (!CanDraw(Target)) return;
  GuardedLineStep("NDrawerToNBitmap::LineTo", [&] {
    // A reference into the target, so the assignments below outlast the call. EndLineTo resets
    // only LineCount; the old point stays but is overwritten by the next call.
    NPoint& current = Target->Current;
    // From a count of 0, LineTo(A) only stores A and LineTo(B) then draws A to B. Once the count
    // is above 0, a repeated point or a mode that does not draw takes neither branch, yet still
    // counts.
    if (LineCount > 0 && IsDrawingMode(pen.Mode) && !(point == current)) {
      CallKernel(pen.Mode, [&]<BlendMode Mode>() {
        LineKernel<Mode>(*Target, current, point, pen.Color.Value());
      });
      current = point;
    } else if (LineCount <= 0) {
      current = point;
    }
    ++LineCount;
  });
}

// Takes both ends from the caller and leaves LineCount alone, so it can come between the steps of
// an open poly-line.
void NDrawerToNBitmap::Line(NPoint from, NPoint to, const NPen& pen) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::Line", pen.Mode, [&]<BlendMode Mode>() {
    LineKernel<Mode>(*Target, from, to, pen.Color.Value());
  });
}

void NDrawerToNBitmap::LineToF(NPointD point, const NPen& pen) {
  if (!CanDraw(Target)) return;
  GuardedLineStep("NDrawerToNBitmap::LineToF", [&] {
    // LineCount is shared with LineTo but the point is not: after a LineTo, CurrentF still holds
    // its older value, so a poly-line has to keep to one of the two methods.
    NPointD& current = Target->CurrentF;
    // A point that is not a number counts as moved, so that the next
    // finite one takes over.
    const bool moved =
        !(std::fabs(current.x - point.x) < 1e-10 && std::fabs(current.y - point.y) < 1e-10);
    // A step below the tolerance leaves the current point in place, so tiny steps add up: of two
    // steps of 6e-11 along x, the first is skipped and the second, now 1.2e-10 away, is drawn.
    if (LineCount > 0 && IsDrawingMode(pen.Mode) && moved) {
      CallKernel(pen.Mode, [&]<BlendMode Mode>() {
        LineFKernel<Mode>(*Target, current, point, pen.Color.Value());
      });
      current = point;
    } else if (LineCount <= 0) {
      current = point;
    }
    ++LineCount;
  });
}

void NDrawerToNBitmap::Line(NPointD from, NPointD to, const NPen& pen) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::Line", pen.Mode, [&]<BlendMode Mode>() {
    LineFKernel<Mode>(*Target, from, to, pen.Color.Value());
  });
}

void NDrawerToNBitmap::Rectangle(const NRect& rect, NColor color, BlendMode mode) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::Rectangle", mode, [&]<BlendMode Mode>() {
    RectangleKernel<Mode>(*Target, Ordered(rect), color.Value());
  });
}

void NDrawerToNBitmap::FillRectangle(const NRect& rect, NColor color, BlendMode mode) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::FillRectangle", mode, [&]<BlendMode Mode>() {
    FillRectangleKernel<Mode>(*Target, Ordered(rect), color.Value());
  });
}

void NDrawerToNBitmap::FillRectangleGradient(const NRect& rect, NColor first, NColor second,
                                             int32_t direction, BlendMode mode) {
  if (!CanDraw(Target)) return;
  // No kernel is chosen here, since each line goes through FillRectangle, which dispatches mode
  // itself. Ordering leaves the two colours as passed, so a reversed rectangle gives the same
  // gradient.
  NGuardedCall(
      "NDrawerToNBitmap::FillRectangleGradient",
      [&] { FillGradientByLines(Ordered(rect), first, second, direction, mode); },
      [](NException&) {});
}

void NDrawerToNBitmap::RoundRectangle(const NRect& rect, int32_t radius, NColor color,
                                      BlendMode mode) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::RoundRectangle", mode, [&]<BlendMode Mode>() {
    RoundRectangleKernel<Mode>(*Target, Ordered(rect), radius, color.Value());
  });
}

void NDrawerToNBitmap::FillRoundRectangle(const NRect& rect, int32_t radius, NColor color,
                                          BlendMode mode) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::FillRoundRectangle", mode, [&]<BlendMode Mode>() {
    // The radius limit needs ordered edges, as a negative side would turn it into a plain fill.
    // For {0, 0, 100, 20} a radius of 50 is cut to 10.
    FillRoundRectangleKernel<Mode>(*Target, Ordered(rect), radius, color.Value());
  });
}

void NDrawerToNBitmap::Circle(NPoint centre, int32_t radius, NColor color, BlendMode mode) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::Circle", mode, [&]<BlendMode Mode>() {
    // SetPixel stores the colour unblended whatever the mode, but being inside the dispatch it
    // still needs a mode that draws.
    if (radius <= 0)
      SetPixel(centre, color);
    else
      CircleKernel<Mode>(*Target, centre, radius, color.Value());
  });
}

void NDrawerToNBitmap::FillCircle(NPoint centre, int32_t radius, NColor color, BlendMode mode) {
  if (!CanDraw(Target)) return;
  DispatchBlendMode("NDrawerToNBitmap::FillCircle", mode, [&]<BlendMode Mode>() {
    // WalkDisc needs a radius of at least 1. That smallest disc is a 3 by 3 block, its corners at
    // coverage 149 and the other five pixels at 255.
    if (radius <= 0)
      SetPixel(centre, color);
    else
      FillCircleKernel<Mode>(*Target, centre, radius, color.Value());
  });
}
