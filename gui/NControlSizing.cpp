// The sizing and placement pass in its plain form: controls keep the sizes
// they are given, the client area is the whole control, and the layouts
// place their children in it.

#include "gui/NControl.h"
#include "gui/NControlLayer.h"
#include "gui/NLayout.h"
#include "gui/NPaintHelper.h"

NSize NControl::ComputeLayout() {
  UpdateLayoutBorder();
  for (NControl* child : Children) child->ComputeLayout();
  return MinSize;
}

// Bit values are combined with OR, and 3 means both directions, so once a visible client control
// reports 3 the layouts need not be asked. A hidden client control has no say.
void NControl::GetResizableDirections(int32_t& bits) {
  bits = 0;
  if (ClientControl && ClientControl->visible) ClientControl->GetResizableDirections(bits);
  if (bits == 3) return;
  for (NLayout* layout : Layouts) {
    // A separate variable is needed because NLayout's version begins by setting its argument to 0,
    // which would wipe the directions gathered so far. With 1 from the client control and 2 from a
    // layout, bits ends as 3.
    int32_t more = 0;
    layout->GetResizableDirections(more);
    bits |= more;
  }
}

void NControl::Realign() {
  UpdateLayoutBorder();
  for (NControlLayer* layer : Layers) layer->Update();
  if (Window->PaintHelper) Window->PaintHelper->OnControlRealigned(*this);
  StyleResources = true;
  ArrangeClientArea();
  const NSize size = GetEffectiveSize();
  // Edges are inclusive: a width of 100 gives Right 99. This is also set for a hidden control, for
  // which ArrangeClientArea returns early.
  VisibleRect = {0, 0, size.Width - 1, size.Height - 1};
}

void NControl::ArrangeClientArea() {
  if (!visible) return;
  const NSize size = GetEffectiveSize();
  InnerRect = ClientRect = FullClientRect = {0, 0, size.Width - 1, size.Height - 1};
  ComputeTotalPos();
  // Layouts work in list order on what the one before left over, and the last remainder goes to
  // the client control. TotalPos is computed first because a placed child adds its parent's
  // TotalPos to its own.
  for (NLayout* layout : Layouts) ClientRect = layout->Place(*this, ClientRect);
  if (ClientControl) ClientControl->PlaceClientControl(ClientRect);
}

void NControl::PlaceClientControl(const NRect& rect) {
  Pos = {rect.Left, rect.Top};
  ComputeTotalPos();
}

void NControl::ComputeTotalPos() {
  if (!Parent) {
    TotalPos = {};
    return;
  }
  TotalPos = Parent->ChildOrigin(*this);
  TotalPos.X += Parent->TotalPos.X;
  TotalPos.Y += Parent->TotalPos.Y;
}

void NControl::RealignTree() {
  if (!Window->LayoutActive) return;
  Realign();
  for (NControl* child : Children)
    if (child->visible) child->RealignTree();
  Aligned = true;
}

void NControl::RelayoutWindow() {
  if (RelayoutBusy) return;
  LayoutActive = false;
  RelayoutBusy = true;
  BuildTabRingOfWindow();
  if ((autodetectminimalsizex || autodetectminimalsizey) && !LayoutValid) {
    ClearAutoSizes();
    ComputeLayout();
    LayoutValid = true;
  }
  // Must be on again before RealignTree, which returns at once without it. RelayoutBusy stays set
  // until the tree is placed, so a nested call cannot start a second pass.
  LayoutActive = true;
  RealignTree();
  RelayoutBusy = false;
  Invalidate();
}

void NControl::Update() {
  if (!Window->LayoutActive) return;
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
  if (!Window->LayoutActive)
    ComputeLayout();
  else
    Update();
}

void NControl::FitToContent(bool grow) {
  const NSize before = Size;
  {
    UpdateHold hold(*Window);
    ComputeLayout();
  }
  if (grow)
    SetSize(NSize{std::max(before.Width, Size.Width), std::max(before.Height, Size.Height)});
}

void NControl::SetSize(NSize size) {
  if (Size == size) return;
  Size = size;
  if (!Window->LayoutActive) return;
  if (IsWindow()) {
    RelayoutWindow();
  } else if (InLayout && Parent) {
    Parent->RealignTree();
    Parent->Invalidate();
  } else {
    Invalidate();
  }
}

void NControl::SetFixedSize(NSize size) {
  // Cleared before SetSize, because on a window that call can run a relayout, which measures while
  // either flag is set.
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

void NControl::ClearAutoSizes() {
  if (InLayout && AutoSize) Size = {};
  for (NControl* child : Children) child->ClearAutoSizes();
}

void NControl::ComputePlasticAdaptedSize(int32_t& width, int32_t& height) {
  (void)width, (void)height;
}

void NControl::FitNativeWindow() {}
