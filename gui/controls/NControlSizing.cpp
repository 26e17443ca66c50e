// The sizing pass (ComputeLayout, bottom-up), the placement pass (Realign,
// top-down) and the setters that keep a laid-out window consistent.

#include <algorithm>
#include <cmath>

#include "gui/controls/NControl.h"
#include "gui/controls/NControlLayer.h"
#include "gui/controls/NLayout.h"
#include "gui/controls/NPaintHelper.h"
#include "gui/descriptions/NPlasticSearch.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "windows/NWindowSystem.h"
#include "windows/styles/NStyleBase.h"

using NLayoutMetrics::Sum;

namespace {

NSize Larger(NSize a, NSize b) {
  return {std::max(a.Width, b.Width), std::max(a.Height, b.Height)};
}

// Centres length inside [low + border, low + border + available).
int32_t Centred(int32_t low, int32_t border, int64_t available, int32_t length) {
  return Sum(int64_t{low} + border, (available - length) / 2);
}

NRect Intersected(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

NSize MinimalClientSize(NControl& client, int32_t clientW, int32_t clientH) {
  if (!client.plastic) {
    const NSize minimal = client.IsCollapsed() ? client.CollapsedSize : client.MinSize;
    return Larger(minimal, {clientW, clientH});
  }
  // Two candidates, one fitting the height and one the width; the one
  // exceeding the client area less wins, the second on a tie.
  const int32_t h0 = std::max(clientH, client.MinSize.Height);
  const NSize first{std::max(NLayoutMetrics::PlasticWidth(client, h0), clientW), h0};
  const int32_t w0 = std::max(clientW, client.MinSize.Width);
  const NSize second{w0, std::max(NLayoutMetrics::PlasticHeight(client, w0), clientH)};
  const auto excess = [&](NSize size) {
    return std::max<int64_t>(0, int64_t{size.Width} - clientW) +
           std::max<int64_t>(0, int64_t{size.Height} - clientH);
  };
  return excess(first) < excess(second) ? first : second;
}

// A window's direction that cannot be resized takes the minimal size exactly.
void ApplyAutoSize(NControl& control, NSize minimal) {
  NSize size{control.ExactWidth ? minimal.Width : std::max(control.Size.Width, minimal.Width),
             control.ExactHeight ? minimal.Height : std::max(control.Size.Height, minimal.Height)};
  if (control.IsWindow() && !control.KeepShrinkable && control.ResizableFromContent) {
    int32_t directions = 0;
    control.GetResizableDirections(directions);
    if (!(directions & 1)) size.Width = minimal.Width;
    if (!(directions & 2)) size.Height = minimal.Height;
  }
  control.SetSize(size);
}

// A maximized window that may be resized but not maximized is restored.
void RestoreIfNotMaximizable(NControl& window, NWindowSystem& system) {
  if (!system.IsMaximized(&window) || !(window.ResizableX || window.ResizableY)) return;
  const bool maximizable = (window.HelpFlags & NControl::kHelpMaximizable) != 0 &&
                           !window.IsCollapsed() && window.ResizableX && window.ResizableY;
  if (maximizable) return;
  system.SetCapture(&window, false);
  window.WindowSizing = {};
  system.Restore(&window);
}

// Centres the window on the work area of its owner's monitor, or of the
// primary one.
void MoveToScreenCenter(NControl& window, NWindowSystem& system) {
  NRect area;
  if (window.OwnerWindow)
    system.GetWorkArea(area, window.OwnerWindow);
  else
    system.GetWorkAreaAt(area, nullptr);
  const int64_t x = (int64_t{area.Left} + area.Right + 1) / 2 - window.Size.Width / 2;
  const int64_t y = (int64_t{area.Top} + area.Bottom + 1) / 2 - window.Size.Height / 2;
  const NPoint position{static_cast<int32_t>(std::clamp<int64_t>(x, 0, INT32_MAX)),
                        static_cast<int32_t>(std::clamp<int64_t>(y, 0, INT32_MAX))};
  // The window's screen position is Pos: the fit of the native window that
  // ends the relayout moves it there.
  window.Pos = position;
  if (window.HasNativeWindow) system.SetPosition(&window, position);
}

} // namespace

// -- Sizing pass ---------------------------------------------------------------

void NControl::GetResizableDirections(int32_t& bits) {
  bits = 0;
  if (ClientControl && ClientControl->visible) {
    ClientControl->GetResizableDirections(bits);
    if (bits == 3) return;
  }
  for (NLayout* layout : Layouts) {
    int32_t answer = 0;
    layout->GetResizableDirections(answer);
    bits |= answer;
  }
}

NSize NControl::ComputeLayout() {
  UpdateLayoutBorder();
  NStyleBase* style = GetStyleInstance();
  if (style) {
    style->ResetExtraSize(this);
    // Before the children: a caption panel made here is measured with them.
    style->AttachCaptionPanel(this);
  }
  for (size_t i = 0; i < Children.size(); ++i)
    Children[i]->ComputeLayout();

  NLayoutTotals totals;
  if (UseLayouts)
    for (NLayout* layout : Layouts)
      layout->ComputeMinimalSize(*this, totals);
  if (MinClientSize.Width != 0)
    totals.clientW = std::max<int64_t>(
        totals.clientW,
        std::max<int64_t>(0, int64_t{NLayoutMetrics::ScaleX(*this, MinClientSize.Width)} -
                                 totals.usedW));
  if (MinClientSize.Height != 0)
    totals.clientH = std::max<int64_t>(
        totals.clientH,
        std::max<int64_t>(0, int64_t{NLayoutMetrics::ScaleY(*this, MinClientSize.Height)} -
                                 totals.usedH));

  bool clientUsed = false, childrenCounted = false, trimsKept = false;
  if (UseLayouts && ClientControl && ClientControl->visible) {
    const NSize client = MinimalClientSize(*ClientControl, totals.clientW, totals.clientH);
    totals.clientW = Sum(client.Width, 2 * int64_t{ClientControl->EffectiveLayoutBorder.Width});
    totals.clientH = Sum(client.Height, 2 * int64_t{ClientControl->EffectiveLayoutBorder.Height});
    clientUsed = true;
  }
  NSize caption;
  for (NControl* child : Children)
    if (child->visible && child->CaptionPanel) caption = child->MinSize;
  if (SizeFromChildren)
    for (NControl* child : Children) {
      if (!child->visible || child->InLayout || child->overlaycontrol) continue;
      const NSize size = child->GetEffectiveSize();
      totals.clientW = std::max(totals.clientW, Sum(child->Pos.X, size.Width));
      totals.clientH = std::max(totals.clientH, Sum(child->Pos.Y, size.Height));
      childrenCounted = true;
    }
  if (plasticadaptsize) {
    int32_t width = totals.clientW, height = totals.clientH;
    ComputePlasticAdaptedSize(width, height);
    totals.clientW = std::max(totals.clientW, width);
    totals.clientH = std::max(totals.clientH, height);
  } else {
    int32_t extraX = 0, extraY = 0;
    GetExtraSize(extraX, extraY);
    totals.clientW = std::max(totals.clientW, extraX);
    totals.clientH = std::max(totals.clientH, extraY);
    trimsKept = extraX != 0 && extraY != 0;
  }
  if (!clientUsed && !childrenCounted && !trimsKept) {
    totals.usedW = Sum(totals.usedW, -(int64_t{totals.trimL} + totals.trimR));
    totals.usedH = Sum(totals.usedH, -(int64_t{totals.trimT} + totals.trimB));
  }

  NSize inner{Sum(totals.usedW, totals.clientW), Sum(totals.usedH, totals.clientH)};
  NSize outer = inner;
  if (style) {
    inner = Larger(inner, style->GetOutsideExtent(this));
    outer = style->GetOuterSize(this, inner, 1);
  }
  if (IsCollapsed()) {
    if (style) CollapsedSize = style->GetCaptionExtent(this);
    outer = Larger(outer, CollapsedSize);
  }
  outer = Larger(outer, caption);
  AdjustMinimalSize(outer);
  if (MaxSize.Width != kUnlimited)
    outer.Width = std::min(outer.Width, NLayoutMetrics::ScaleX(*this, MaxSize.Width));
  if (MaxSize.Height != kUnlimited)
    outer.Height = std::min(outer.Height, NLayoutMetrics::ScaleY(*this, MaxSize.Height));
  if (autodetectminimalsizex && !FixedSize)
    MinSize.Width = outer.Width;
  else
    outer.Width = MinSize.Width;
  if (autodetectminimalsizey && !FixedSize)
    MinSize.Height = outer.Height;
  else
    outer.Height = MinSize.Height;
  if (CopyMinSize) LayoutRatio = MinSize;
  if (AutoSize) ApplyAutoSize(*this, outer);
  return MinSize;
}

void NControl::ClearAutoSizes() {
  if (InLayout && AutoSize) Size = {};
  for (NControl* child : Children)
    child->ClearAutoSizes();
}

void NControl::ComputePlasticAdaptedSize(int32_t& width, int32_t& height) {
  plastic = true;
  struct PlasticOff {
    NControl& control;
    ~PlasticOff() { control.plastic = false; }
  } off{*this};
  NSize a;
  GetExtraSize(a.Width, a.Height);
  a.Height = ComputePlasticSize(0, a.Width);
  NSize best = a;
  NRect area;
  if (NWindowSystem* system = GetWindowSystem()) system->GetWorkArea(area, Window);
  NStyleBase* style = GetStyleInstance();
  const double scale = style && style->GetScale() > 0 ? style->GetScale() : 1.0;
  const int64_t areaWidth = std::llround((int64_t{area.Right} - area.Left + 1) / scale);
  const int64_t areaHeight = std::llround((int64_t{area.Bottom} - area.Top + 1) / scale);
  if (areaWidth > 0 && areaHeight > 0) {
    const int32_t side = static_cast<int32_t>(std::min(areaWidth, areaHeight));
    const double ratio = side * double{PlasticRatio} / static_cast<double>(areaHeight);
    best = NSearchPlasticSize(
        a, NLayoutMetrics::SubtractFrame(*this, 0, side), ratio,
        [this](int32_t axis, int32_t length) { return ComputePlasticSize(axis, length); });
  }
  width = std::max(width, best.Width);
  height = std::max(height, best.Height);
}

// -- Placement pass ------------------------------------------------------------

void NControl::ComputeTotalPos() {
  if (!Parent) {
    TotalPos = {};
    return;
  }
  TotalPos = MovedBy(Parent->ChildOrigin(*this), Parent->TotalPos);
}

void NControl::ArrangeClientArea() {
  if (!visible) return;
  if (NStyleBase* style = GetStyleInstance()) style->GetContentRects(this, InnerRect, ClientRect);
  FullClientRect = ClientRect;
  ComputeTotalPos();
  for (NControl* child : Children)
    if (child->IsCollapsed())
      if (NStyleBase* style = child->GetStyleInstance())
        child->CollapsedSize = style->GetCaptionExtent(child);
  NRect rest = ClientRect;
  for (NLayout* layout : Layouts)
    rest = layout->Place(*this, rest);
  ClientRect = rest;
  InnerRect = Intersected(InnerRect, ClientRect);
  if (ClientControl) ClientControl->PlaceClientControl(ClientRect);
}

void NControl::PlaceClientControl(const NRect& rect) {
  const int32_t bx = EffectiveLayoutBorder.Width, by = EffectiveLayoutBorder.Height;
  const int64_t width = int64_t{rect.Right} - rect.Left - 2 * int64_t{bx} + 1;
  const int64_t height = int64_t{rect.Bottom} - rect.Top - 2 * int64_t{by} + 1;
  const int32_t fillWidth = static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
  const int32_t fillHeight =
      static_cast<int32_t>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
  const NPoint inside{Sum(rect.Left, bx), Sum(rect.Top, by)};
  if (layoutsaveratiox && layoutsaveratioy && MinSize.Width > 0 && MinSize.Height > 0) {
    // The largest size of the minimal size's aspect, centred.
    const int64_t v = std::min(width * MinSize.Height, height * MinSize.Width);
    Size = {NLayoutMetrics::Share(v, 1, MinSize.Height),
            NLayoutMetrics::Share(v, 1, MinSize.Width)};
    Pos = {std::max(inside.X, Centred(rect.Left, bx, width, Size.Width)),
           std::max(inside.Y, Centred(rect.Top, by, height, Size.Height))};
  } else if (layoutsaveratiox || layoutsaveratioy || layoutplacement == kPlacementFill) {
    Pos = inside;
    Size = {fillWidth, fillHeight};
  } else {
    if (LayoutRatio.Width != 0 || plastic) {
      Pos.X = inside.X;
      Size.Width = fillWidth;
    } else if (layoutplacement & 1) {
      Pos.X = inside.X;
    } else if (layoutplacement & 2) {
      Pos.X = Sum(int64_t{rect.Right} + 1 - bx, -int64_t{Size.Width});
    } else {
      Pos.X = Centred(rect.Left, bx, width, Size.Width);
    }
    if (LayoutRatio.Height != 0 || plastic) {
      Pos.Y = inside.Y;
      if (!IsCollapsed()) Size.Height = fillHeight;
    } else if (layoutplacement & 4) {
      Pos.Y = inside.Y;
    } else if (layoutplacement & 8) {
      Pos.Y = Sum(int64_t{rect.Bottom} + 1 - by, -int64_t{Size.Height});
    } else {
      Pos.Y = Centred(rect.Top, by, height, Size.Height);
    }
  }
  ComputeTotalPos();
}

void NControl::Realign() {
  UpdateLayoutBorder();
  for (NControlLayer* layer : Layers)
    layer->Update();
  // The caption panel follows the size the control has now.
  if (NStyleBase* style = GetStyleInstance()) style->AttachCaptionPanel(this);
  if (Window && Window->PaintHelper) Window->PaintHelper->OnControlRealigned(*this);
  StyleResources = true;
  ArrangeClientArea();
  if (!Parent) {
    VisibleRect = {0, 0, Size.Width - 1, Size.Height - 1};
    return;
  }
  // The control's rectangle in its parent's coordinates, clipped by the
  // parent's area and visible part, then made relative to the control.
  const NPoint origin = Parent->ChildOrigin(*this);
  const NSize size = GetEffectiveSize();
  NRect visible{origin.X, origin.Y, Sum(origin.X, int64_t{size.Width} - 1),
                Sum(origin.Y, int64_t{size.Height} - 1)};
  if (!overlaycontrol)
    visible = Intersected(visible, InLayout ? Parent->FullClientRect : Parent->ClientRect);
  visible = Intersected(visible, Parent->VisibleRect);
  VisibleRect = MovedBy(visible, {NegatedWrapping(origin.X), NegatedWrapping(origin.Y)});
}

void NControl::RealignTree() {
  if (!Window || !Window->LayoutActive) return;
  Realign();
  for (size_t i = 0; i < Children.size(); ++i)
    if (Children[i]->visible) Children[i]->RealignTree();
  Aligned = true;
}

// -- Window relayout -----------------------------------------------------------

void NControl::RelayoutWindow() {
  if (RelayoutBusy) return;
  LayoutActive = false;
  RelayoutBusy = true;
  for (;;) {
    LayoutActive = false;
    NWindowSystem* system = HasNativeWindow ? GetWindowSystem() : nullptr;
    if (system) system->RefreshWindowScale(this);
    if (StyleElement != 1 && StyleElement != 2 && StyleElement != 23) StyleElement = 2;
    LoadStateFileOnce();
    const bool positionLoaded = PositionRestored;
    NStyleBase* style = GetStyleInstance();
    if (IsCollapsed() && style) CollapsedSize = style->GetCaptionExtent(this);
    BuildTabRingOfWindow();
    if ((autodetectminimalsizex || autodetectminimalsizey) && !LayoutValid) {
      ClearAutoSizes();
      ComputeLayout();
      LayoutValid = true;
      if (ResizableFromContent) {
        int32_t directions = 0;
        GetResizableDirections(directions);
        ResizableX = (directions & 1) != 0;
        ResizableY = (directions & 2) != 0;
      }
    }
    LayoutActive = true;
    if (system) RestoreIfNotMaximizable(*this, *system);
    if (movetoscreencenter) {
      NWindowSystem* screens = GetWindowSystem();
      if (!positionLoaded && screens) MoveToScreenCenter(*this, *screens);
      movetoscreencenter = false;
    }
    if (GetStyleInstance() == style) break;
    // The style changed meanwhile: start again with the new one.
  }
  RealignTree();
  RelayoutBusy = false;
  Invalidate();
  if (HasNativeWindow) FitNativeWindow();
  UpdateCursor();
}

// -- Reactions to changes ------------------------------------------------------

void NControl::Update() {
  if (!Window || !Window->LayoutActive) return;
  if (IsWindow()) {
    RelayoutWindow();
  } else if (visible) {
    Invalidate();
    RealignTree();
  }
}

void NControl::RequestLayout() {
  if (AutoSize) Size = {};
  LayoutValid = false;
  if (Window) Window->LayoutValid = false;
  if (!Window || !Window->LayoutActive)
    ComputeLayout();
  else
    Update();
}

void NControl::FitToContent(bool grow) {
  UpdateHold held(*Window);
  const NSize old = Size;
  ComputeLayout();
  if (grow) SetSize(Larger(old, Size));
}

void NControl::SetSize(NSize size) {
  if (Size == size) return;
  const NSize old = Size;
  if (IsWindow()) {
    NWindowSystem* system = HasNativeWindow ? GetWindowSystem() : nullptr;
    if (system) {
      NRect area;
      system->GetWorkArea(area, this);
      if (!area.IsEmpty())
        size = {std::min(size.Width, Sum(int64_t{area.Right} - area.Left, 1)),
                std::min(size.Height, Sum(int64_t{area.Bottom} - area.Top, 1))};
    }
    Size = size;
    OnResize(old, size);
    if (LayoutActive) {
      RelayoutWindow();
      if (HasNativeWindow) FitNativeWindow();
    }
    return;
  }
  Size = size;
  OnResize(old, size);
  if (!Window || !Window->LayoutActive) return;
  if (InLayout && Parent) {
    Parent->RealignTree();
    Parent->Invalidate();
  } else {
    Invalidate();
  }
}

void NControl::SetFixedSize(NSize size) {
  autodetectminimalsizex = autodetectminimalsizey = false;
  FixedSize = true;
  ResizableX = ResizableY = ResizableFromContent = false;
  SetSize(size);
  MinSize = size;
}

void NControl::SetClientControl(NControl* child) {
  if (ClientControl) ClientControl->InLayout = false;
  ClientControl = child;
  if (child) child->InLayout = true;
}

void NControl::OnNativeResize(int32_t width, int32_t height) {
  WindowSize = {width, height};
  if (!IsWindow() || IsModuleRoot) return;
  const NSize size{std::max(width, MinSize.Width), std::max(height, MinSize.Height)};
  if (size == Size) return;
  const NSize old = Size;
  Size = size;
  OnResize(old, size);
  if (!LayoutActive) return;
  RealignTree();
  Invalidate();
}
