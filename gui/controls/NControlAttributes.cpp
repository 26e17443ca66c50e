// NControl::ReadAttributes: the keys every control reads from its element of
// a GUI description, in their fixed order, then the element's sub-elements
// built as the control's children. An absent key leaves the control as its
// constructor and creator made it ("showhelp" alone counts as 1 when absent).

#include "core/containers/NVariant.h"
#include "gui/controls/NControl.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/KeywordSwitch.h"
#include "text/format/NColour.h"

namespace {

const char* const kPlacements[] = {"center,center", "left,center", "right,center", "yyy",
                                   "center,top",    "left,top",    "right,top",    "xxx",
                                   "center,bottom", "left,bottom", "right,bottom"};

const KeywordSwitch kPlacementSwitch(kPlacements);

constexpr int32_t kCaptionNormal = 2;

NString TextOf(const NVariant& value) {
  NString text;
  return value.ToText(text);
}

// The placement's index; an empty text and one outside the list give 0.
int32_t PlacementOf(const NVariant& value) {
  const NString text = TextOf(value);
  return text.IsEmpty() ? 0 : std::max(kPlacementSwitch.Find(text), 0);
}

} // namespace

void NControl::ReadAttributes(NXmlElement& element) {
  // Reads the key when present; the cache holds its value right after.
  auto has = [&element](const NXmlKey& key) { return element.HasAttribute(key); };
  auto value = [&element]() -> const NVariant& { return element.GetAttribute(); };

  Name = element.GetAttributeText("id", Name);
  if (has("visible")) SetVisible(value().ToBool());
  if (has("controltype")) StyleElement = NStandardNames::ControlTypes().Read(TextOf(value()));
  if (has("enabled")) Enable(value().ToBool());
  if (has("tabstop")) tabstop = value().ToBool();
  if (has("font")) Font = NStandardNames::StdFonts().Read(TextOf(value()));
  if (has("colorize")) Colorize = ParseHexColor(TextOf(value()));
  if (has("posx")) Pos.X = value().ToInt();
  if (has("posy")) Pos.Y = value().ToInt();
  if (has("sizex")) Size.Width = value().ToInt();
  if (has("sizey")) Size.Height = value().ToInt();
  if (has("minclientsizex")) MinClientSize.Width = value().ToInt();
  if (has("minclientsizey")) MinClientSize.Height = value().ToInt();
  if (has("autodetectminimalsize"))
    autodetectminimalsizex = autodetectminimalsizey = value().ToBool();
  if (has("overlaycontrol")) overlaycontrol = value().ToBool();
  if (has("plastic")) plastic = value().ToBool();
  if (has("plasticadaptsize")) plasticadaptsize = value().ToBool();
  if (has("collapsable")) collapsable = value().ToBool();
  if (has("collapsed")) SetCollapsed(value().ToBool());
  if (has("layoutratiox")) LayoutRatio.Width = value().ToInt();
  if (has("layoutratioy")) LayoutRatio.Height = value().ToInt();
  if (has("layoutborderx")) LayoutBorder.Width = value().ToInt();
  if (has("layoutbordery")) LayoutBorder.Height = value().ToInt();
  // A window has no parent whose client control it could become.
  if (has("clientlayout") && value().ToInt() != 0 && Parent && Parent->ClientControl != this) {
    if (Parent->ClientControl) Parent->ClientControl->InLayout = false;
    Parent->ClientControl = this;
    InLayout = true;
  }
  if (has("layoutplacement")) layoutplacement = static_cast<uint8_t>(PlacementOf(value()));
  if (has("layoutsaveratiox")) layoutsaveratiox = value().ToBool();
  if (has("layoutsaveratioy")) layoutsaveratioy = value().ToBool();
  if (has("caption")) SetCaption(TextOf(value()), kCaptionNormal);
  if (has("captiontype")) {
    CaptionType = NStandardNames::CaptionTypes().Read(TextOf(value()));
    if (Window->LayoutActive) {
      if (IsWindow()) {
        RelayoutWindow();
      } else if (visible) {
        Invalidate();
        RealignTree();
      }
    }
  }
  if (!has("showhelp") || value().ToInt() != 0) HelpFlags |= kHelpShow;
  if (has("help")) {
    Help = TextOf(value());
    if (!Help.IsEmpty()) {
      useparenthelp = false;
      HelpFlags |= kHelpShow;
    }
  }
  if (has("useparenthelp")) useparenthelp = value().ToBool();
  if (has("closeonescape")) closeonescape = value().ToBool();
  if (has("movetoscreencenter")) movetoscreencenter = value().ToBool();
  if (has("autosavestate")) autosavestate = value().ToBool();
  if (has("savewindowpos")) savewindowpos = value().ToBool();
  if (has("savewindowsize")) savewindowsize = value().ToBool();
  if (has("enablesavestate")) enablesavestate = value().ToBool();
  if (has("savesubcontrolstate")) savesubcontrolstate = value().ToBool();

  GetGuiDescription().CreateSubElements(*this, element, false);
}
