// Window state: where a window was, how large, whether maximized or
// collapsed, and the state of its named stateful children, written into an
// XML element, kept in the window's state file and carried by presets.
// A state file comes from outside: its numbers are read in 64 bits and
// clamped before they become positions and sizes.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/containers/NException.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NControlFileName.h"
#include "gui/controls/NControlLayer.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormatScanner.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

namespace {

const NString kCollapsed("collapsed");
const NString kWindowPos("WindowPos");
const NString kWindowSize("WindowSize");
const NString kMaximized("maximized");
const NString kPresetState("state");

// Stored numbers beyond any screen are cut to this before any arithmetic.
constexpr int64_t kFarthest = int64_t{1} << 40;

int64_t Bounded(int64_t value) { return std::clamp(value, -kFarthest, kFarthest); }

int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t Rounded(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int64_t>(std::llround(std::clamp(value, -double(kFarthest), double(kFarthest))));
}

NString PairText(int64_t a, int64_t b) {
  NString text = NString::FromInt(a, 10, 0, ' ');
  text.Append(NString(",")).Append(NString::FromInt(b, 10, 0, ' '));
  return text;
}

// Two numbers separated by a comma or a semicolon; the ones not found are 0.
void ReadPair(const NString& text, int64_t& a, int64_t& b) {
  for (const char* pattern : {"{0},{1}", "{0};{1}"}) {
    a = b = 0;
    NFormatScanner scanner(NString::FromAnsi(pattern), text);
    scanner.NextInt64(a).NextInt64(b);
    a = Bounded(a), b = Bounded(b);
    if (scanner.GetCount() == 2) return;
  }
}

// The window's style scale; 1 without a style or for a scale that is none.
double StyleScale(NControl& control) {
  NStyleBase* style = control.GetStyleInstance();
  const double scale = style ? style->GetScale() : 1.0;
  return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// Moves [start, start + length) into [low, high]: first back before high,
// then forward past low; answers the start and shortens length to fit.
int64_t FitSpan(int64_t start, int64_t& length, int64_t low, int64_t high) {
  const int64_t placed = std::max<int64_t>(length, 1);
  if (start + placed - 1 > high) start = high - placed + 1;
  if (start < low) start = low;
  length = std::min(length, high - low + 1);
  return start;
}

bool IsStatefulChild(const NControl& child) {
  return child.enablesavestate && !child.Name.IsEmpty();
}

NString SafeFileName(const NString& name) {
  NString safe;
  for (int32_t i = 0; i < name.Length(); ++i) {
    char16_t unit = name.UnitAt(i);
    if (unit == u'.' && name.UnitAt(i + 1) == u'.') {
      ++i;
      unit = u'_';
    } else if (unit == u'/' || unit == u'\\' || unit == 0) {
      unit = u'_';
    }
    safe.AppendUnits(&unit, 1);
  }
  return safe;
}

} // namespace

NString ControlFileName(const char* prefix, const NString& name, const char* suffix) {
  NString file = NString::FromAnsi(prefix);
  file.Append(SafeFileName(name)).Append(NString::FromAnsi(suffix));
  return file;
}

// -- The state element -----------------------------------------------------------

bool NControl::SaveWindowState(NXmlElement& element) {
  bool wrote = false;
  if (collapsable) {
    element.SetAttribute(kCollapsed, NVariant(static_cast<int8_t>(IsCollapsed() ? 1 : 0)));
    wrote = true;
  }
  if (IsWindow()) {
    if (savewindowpos) {
      element.SetAttribute(kWindowPos, NVariant(PairText(Pos.X, Pos.Y)));
      wrote = true;
    }
    if (savewindowsize) {
      const NSize size = GetEffectiveSize();
      const double scale = StyleScale(*this);
      element.SetAttribute(kWindowSize, NVariant(PairText(Rounded(size.Width / scale),
                                                          Rounded(size.Height / scale))));
      NWindowSystem* system = GetWindowSystem();
      if (HasNativeWindow && system && system->IsMaximized(this))
        element.SetAttribute(kMaximized, NVariant(int32_t{1}));
      else
        element.RemoveAttribute(kMaximized);
    }
  }
  if (!savesubcontrolstate) return wrote;
  for (NControlLayer* layer : Layers) layer->SaveState(element);
  for (size_t i = 0; i < Children.size(); ++i) {
    NControl& child = *Children[i];
    if (!IsStatefulChild(child)) continue;
    NXmlElement& item = element.GetOrAddSubItem(child.Name);
    if (child.SaveWindowState(item))
      wrote = true;
    else
      item.Delete();
  }
  return wrote;
}

void NControl::LoadWindowState(NXmlElement& element) {
  if (collapsable)
    SetCollapsed(element.HasAttribute(kCollapsed) && element.GetAttribute().ToInt() != 0);
  if (savesubcontrolstate)
    for (NControlLayer* layer : Layers) layer->LoadState(element);
  if (IsWindow() && (savewindowpos || savewindowsize)) RestorePlacement(element);
  if (!savesubcontrolstate) return;
  for (size_t i = 0; i < Children.size(); ++i) {
    NControl& child = *Children[i];
    if (!IsStatefulChild(child)) continue;
    if (NXmlElement* item = element.FindSubItem(child.Name))
      child.LoadWindowState(*item);
    else
      child.ResetWindowState();
  }
}

void NControl::RestorePlacement(NXmlElement& element) {
  NWindowSystem* system = GetWindowSystem();
  const bool maximizable =
      (HelpFlags & kHelpMaximizable) && !IsCollapsed() && ResizableX && ResizableY;
  if (maximizable && element.HasAttribute(kMaximized) && element.GetAttribute().ToInt() != 0) {
    if (HasNativeWindow && system) {
      ClearCaptureChain();
      system->Maximize(this);
      WindowSizing = {};
      WindowDragging = false;
    }
    PositionRestored = true;
    return;
  }
  if (!element.HasAttribute(kWindowPos)) return;
  int64_t x = 0, y = 0;
  ReadPair(element.GetAttribute().ToString(), x, y);
  if (!LayoutValid) ComputeLayout();
  int64_t width = Size.Width, height = Size.Height;
  if (element.HasAttribute(kWindowSize)) {
    ReadPair(element.GetAttribute().ToString(), width, height);
    const double scale = StyleScale(*this);
    width = Rounded(static_cast<double>(width) * scale);
    height = Rounded(static_cast<double>(height) * scale);
  }
  NRect area{0, 0, -1, -1};
  const NPoint at{Clamped(x), Clamped(y)};
  if (system) system->GetWorkAreaAt(area, &at);
  if (!area.IsEmpty()) {
    x = FitSpan(x, width, area.Left, area.Right);
    y = FitSpan(y, height, area.Top, area.Bottom);
  }
  Pos = {Clamped(x), Clamped(y)};
  NSize size{Clamped(width), Clamped(height)};
  if (IsCollapsed()) {
    if (NStyleBase* style = GetStyleInstance()) CollapsedSize = style->GetCaptionExtent(this);
    size = {std::max(size.Width, CollapsedSize.Width), CollapsedSize.Height};
  }
  ApplySize(size);
  FitNativeWindow();
  PositionRestored = true;
}

void NControl::ApplySize(NSize size) {
  if (size.Width < 1 || size.Height < 1) {
    Size = MinSize;
  } else {
    if (size == Size) return;
    if (!IsCollapsed()) {
      UpdateHold hold(*Window);
      Size = {std::max(size.Width, MinSize.Width), std::max(size.Height, MinSize.Height)};
    }
  }
  if (!Window->LayoutActive) return;
  if (IsWindow()) {
    RelayoutWindow();
  } else if (visible) {
    Invalidate();
    RealignTree();
  }
}

// -- The state file --------------------------------------------------------------

NString NControl::GetStateFilePath() const {
  const NString file = ControlFileName("Window_", Name, ".winstate");
  return GuiModule ? GuiModule->GetDataPath_File_User(file, true)
                   : NModule::GetDataPath_File_User_NoModule(file, true);
}

int32_t NControl::SaveStateFile() {
  try {
    NXmlElement document(NString("ControlState"));
    SaveWindowState(document);
    document.SaveToFile(GetStateFilePath(), true);
    return 0;
  } catch (NException&) {
    return 1;
  }
}

void NControl::LoadStateFileOnce() {
  if (!autosavestate || StateLoaded) return;
  StateLoaded = true;
  try {
    NXmlElement document;
    document.LoadFromFile(GetStateFilePath());
    LoadWindowState(document);
  } catch (NException&) {
    // A missing or malformed file leaves the window as it is.
  }
}

// -- Hiding ------------------------------------------------------------------------

void NControl::OnHide() {
  if (!IsWindow() || !HasNativeWindow) return;
  Modal = false;
  if (autosavestate && (!SaveStateOnOkOnly || ModalResult < 2)) SaveStateFile();
  const std::vector<NControl*> owned = OwnedWindows;
  for (NControl* window : owned) window->OnHide();
  NWindowSystem* system = GetWindowSystem();
  if (system) {
    system->SetCapture(this, false);
    system->Hide(this);
  }
  visible = false;
  NotifyHidden();
}

// -- Presets ---------------------------------------------------------------------

bool NControl::EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                                 NString& name) {
  if (!NPresetable::EditNewPresetInfo(element, index, window, flag, name)) return false;
  const bool subcontrols = savesubcontrolstate;
  savesubcontrolstate = true;
  SaveWindowState(element.GetOrAddSubItem(kPresetState));
  savesubcontrolstate = subcontrols;
  return true;
}

bool NControl::LoadPresetInfo(NXmlElement& element) {
  {
    UpdateHold hold(*Window);
    const bool position = savewindowpos, size = savewindowsize,
               subcontrols = savesubcontrolstate;
    const bool collapsed = IsCollapsed();
    savewindowpos = savewindowsize = false;
    savesubcontrolstate = true;
    LoadWindowState(element.GetOrAddSubItem(kPresetState));
    savewindowpos = position, savewindowsize = size, savesubcontrolstate = subcontrols;
    SetCollapsed(collapsed);
    InvalidateAll();
  }
  if (Window->LayoutActive) {
    if (IsWindow()) {
      RelayoutWindow();
    } else if (visible) {
      Invalidate();
      RealignTree();
    }
  }
  return true;
}
