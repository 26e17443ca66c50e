// The colour buttons: the swatch, its attributes and window state, and the
// select button's modal editor.

#include "windows/colors/NColorButton.h"

#include <memory>

#include "controls/standard/NDialogButtons.h"
#include "core/events/NEventQueue.h"
#include "drawer/NDrawer.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "windows/NWindowsModule.h"
#include "windows/colors/NColorControlCreators.h"
#include "windows/colors/NColorEditor.h"

namespace {

// Draws a colour swatch and keeps it in step with a bound colour variable. Attributes, saved
// window state and the modal editor all change the colour through SetColour, which stores it and
// repaints only on a change. A click on the select button remembers the colour, runs a separate
// editor and copies its live steps into the variable; the editor's result then decides whether the
// edited colour stays or the remembered one returns.
const NString kColorKey("color");
constexpr int32_t kFrameInset = 4;
constexpr int32_t kFillInset = 5;

NRect Inset(const NRect& rect, int32_t by) {
  return {rect.Left + by, rect.Top + by, rect.Right - by, rect.Bottom - by};
}

NControl* RootOf(NControl& control) {
  NControl* root =
      control.GuiModule ? dynamic_cast<NControl*>(control.GuiModule->GetRootControl()) : nullptr;
  return root ? root : control.Window;
}

} // namespace

NColorButton::NColorButton(NControl* parent, const NString& name, const NColorReference& colour)
    : NButton(parent, name, NCaptionHandle(NString(), NCaptionHandle::kCentred)) {
  InstallColorControlCreators();
  Colour.TakeOver(colour);
}

void NColorButton::SetColour(uint32_t colour) {
  if (Colour.Store(colour)) Invalidate();
}

void NColorButton::ReadAttributes(NXmlElement& element) {
  NButton::ReadAttributes(element);
  // GetAttribute takes no name here: it reads the attribute HasAttribute has just found, so the
  // two calls belong together.
  if (element.HasAttribute(kColorKey)) SetColour(ParseHexColor(element.GetAttribute().ToString()));
}

void NColorButton::GetExtraSize(int32_t& x, int32_t& y) {
  x = NLayoutMetrics::ScaleX(*this, 32);
  y = NLayoutMetrics::ScaleY(*this, 16);
}

void NColorButton::Paint(NDrawer& drawer) {
  const NColor frame(GetStyleColor(1));
  drawer.Rectangle(Inset(ClientRect, kFrameInset), frame, BlendMode::AlphaBlend);
  NColor fill(GetColour());
  // Only this local copy loses its own alpha, so a fully transparent 0x00FF0000 under a frame of
  // alpha 255 still shows as solid red while the variable keeps alpha 0.
  fill.Alpha = frame.Alpha;
  drawer.FillRectangle(Inset(ClientRect, kFillInset), fill, BlendMode::AlphaBlend);
}

bool NColorButton::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  element.SetAttribute(kColorKey, NVariant(FormatHexColor(GetColour())));
  return true;
}

void NColorButton::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  SetColour(ParseHexColor(element.GetAttributeText(kColorKey, FormatHexColor(GetColour()))));
}

void NColorSelectButton::Click(NPoint point) {
  // The plain click's announcement; the colour's change is posted once the
  // editor closes.
  NControlEventData clicked;
  clicked.source = this;
  clicked.control = this;
  clicked.pos = point;
  OnClicked.Post(NEventQueue::ProcessQueue(), clicked);

  const uint32_t before = GetColour();
  // The default reference gives the editor storage of its own; its edits reach the bound variable
  // through SetColour, in OnEditorChanged and below.
  auto editor = std::make_unique<NColorEditor>(RootOf(*this), NString("ColorEditor"),
                                               NColorReference());
  AddOkCancelButtons(*editor, 0, nullptr, NCaptionHandle(), NCaptionHandle());
  editor->CreateWindow(Window, NString("Select a color"), false, {}, {1, 1}, false);
  editor->SetCaptionType(2);
  editor->RelayoutWindow();
  editor->SetColor(before, true, true);
  editor->OnChange.Connect(*this, &NColorSelectButton::OnEditorChanged);
  const int32_t result = RunEditor(*editor);
  // Ok reads the editor directly instead of relying on the last posted step; any other result
  // undoes the live steps.
  SetColour(result == kResultOk ? editor->GetEditedColor() : before);
  PostChange();
}

int32_t NColorSelectButton::RunEditor(NColorEditor& editor) { return editor.ShowModal(); }

void NColorSelectButton::OnEditorChanged(NControlEventData& data) {
  // The cast works because the editor posts itself as control.
  if (auto* editor = dynamic_cast<NColorEditor*>(data.control)) SetColour(editor->GetEditedColor());
  PostChange();
}

void NColorSelectButton::PostChange() {
  NControlEventData change;
  change.source = this;
  change.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), change);
}
