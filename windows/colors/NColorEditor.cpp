// The colour editor: its controls, SetColor and the handlers of its
// controls.

#include "windows/colors/NColorEditor.h"

#include <string>

#include "controls/standard/NColorBox.h"
#include "controls/editing/NEdit.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NTracker.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NRandomState.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/controls/NLayout.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "windows/colors/NColorButton.h"
#include "windows/colors/NColorControlCreators.h"
#include "windows/colors/NColorField.h"

namespace {

// Builds the picker's controls and keeps them showing one colour. Variables holds the seven
// components; Values bind to them, and the trackers edit them through Values. The colour handlers
// turn their input into one packed colour and pass it to Apply, which runs SetColor to refresh the
// views and then posts OnChange. A mode change only redraws the field, and a loaded preset only
// needs the announcement. Construction order counts: values come before trackers, and the field
// before the radio boxes that read its mode.
const NString kColorKey("color");
const NString kValueKey("value");
constexpr int32_t kTextFlags = 24;
constexpr int32_t kSideTop = 2;
constexpr int32_t kSideLeft = 0;
constexpr int32_t kSwatchHeight = 32;
constexpr int32_t kTrackerWidth = 64;
constexpr int32_t kPaletteHues = 10;
constexpr const char* kComponentNames[NColorEditor::kComponents] = {
    "Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};
constexpr const char* kRandomHelp =
    "<name><img icon=randomize> Random</name> button generates a random color, it does not "
    "change the alpha channel.";
constexpr const char* kRandomWithAlphaHelp =
    "<name><img icon=randomize> Random</name> button generates a random color, it modifies "
    "alpha channel as well as all color components.";

uint32_t Opaque(uint8_t hue, uint8_t saturation, uint8_t value) {
  uint32_t colour = 0xFF000000u;
  HsvToRgb(colour, hue, saturation, value);
  return colour;
}

uint32_t WithAlpha(uint32_t colour, int32_t alpha) {
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha & 0xFF) << 24;
}

// One byte of the shared generator: bits 16 to 23 of its new state.
uint8_t DrawByte() { return static_cast<uint8_t>(NRandomState::Draw() >> 16); }

// Alpha takes the top byte, then red, green and blue: (255, 16, 32, 48) gives 0xFF102030. Widening
// to uint32_t before the shift matters, since a uint8_t would promote to int and 255 << 24 doesn't
// fit in one.
uint32_t Compose(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{alpha} << 24 | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

NCaptionHandle Text(const char* text) {
  return NCaptionHandle(NString::FromAnsi(text), kTextFlags);
}

} // namespace

NColorEditor::NColorEditor(NControl* parent, const NString& name, const NColorReference& colour)
    : NPanel(parent, name, true) {
  InstallColorControlCreators();
  savesubcontrolstate = false;
  for (int32_t i = 0; i < kComponents; ++i) {
    // Each value writes straight into its slot of Variables, within 0 to 255, which is why the
    // handlers can read Variables for what a tracker has just set.
    Values[i] = std::make_unique<NValueInt>(NValueRef<int32_t>::Bind(Variables[i]), 0, 255);
    Values[i]->SetDefault(128);
  }
  // BuildBoxes reads Colour for its starting colour, so the reference is taken over before the
  // controls are built.
  Colour.TakeOver(colour);
  BuildCaptionButtons();
  BuildPresetBar();
  BuildSwatches();
  BuildPalette();
  new NRectLayout(*this, 0, 10, 0, 0);
  BuildField();
  BuildTrackers();
  Hex = new NEdit(this, NString("hex"));
  Hex->OnChange.Connect(*this, &NColorEditor::OnHexChanged);
  // The label shows its caption as a static text, not only as its source.
  if (auto* label = dynamic_cast<NStaticText*>(&AddLabeledControl(*this, Text("Hex"), *Hex)))
    label->SetCaption(Text("Hex"));
  BuildBoxes();
}

// Members are destroyed before the NPanel base, so children left to the base would outlive Values
// and point at freed objects.
NColorEditor::~NColorEditor() {
  // The trackers read the values: they go first.
  DestroyChildren(0);
}

void NColorEditor::BuildCaptionButtons() {
  auto* random = new NCaptionButton(NString("Random"), Text("Random"), false, NSwitchState());
  random->Help = NString::FromAnsi(kRandomHelp);
  random->OnClick.Connect(*this, &NColorEditor::OnRandom);
  AddLayer(random);
  auto* withAlpha = new NCaptionButton(NString("RandomizeWithAlpha"), Text("Random with alpha"),
                                       false, NSwitchState());
  withAlpha->Help = NString::FromAnsi(kRandomWithAlphaHelp);
  withAlpha->OnClick.Connect(*this, &NColorEditor::OnRandomWithAlpha);
  AddLayer(withAlpha);
}

void NColorEditor::BuildPresetBar() {
  Presets.SetTarget(this, NString("ncolor"), nullptr, NString());
  NPresetBarControls& bar = NPresetBarControls::For(*this);
  Presets.CreatePresetBar(bar, 0, true, true);
  Presets.CreateClipboardButtons(bar);
  // Loading a preset reaches LoadPresetInfo, whose SetColor posts nothing; this connection
  // supplies the OnChange.
  Presets.PresetLoaded.Connect(*this, &NColorEditor::OnPresetApplied);
}

NColorButton& NColorEditor::AddSwatch(NLayout& layout, uint32_t colour) {
  NColorReference reference;
  reference.Value = colour;
  reference.Valid = true;
  NColorButton& swatch = *new NColorButton(this, NString(), reference);
  swatch.MinClientSize.Height = kSwatchHeight;
  swatch.SetBackgroundStyle(false);
  swatch.OnClicked.Connect(*this, &NColorEditor::OnSwatchClicked);
  layout.AddChild(swatch);
  return swatch;
}

void NColorEditor::BuildSwatches() {
  NLayout& greys = *new NSideLayout(*this, kSideTop);
  for (int32_t i = 0; i <= 8; ++i) {
    // Nine even steps from black to white, rounded down: 0, 31, 63, 95, 127, 159, 191, 223, 255.
    const auto g = static_cast<uint8_t>(i * 255 / 8);
    AddSwatch(greys, Compose(255, g, g, g));
  }
}

void NColorEditor::BuildPalette() {
  // Each row holds ten hues at full saturation, a spacer and the same ten at 127, hence 21
  // columns. The four rows go down in value: 255, 191, 127, 63.
  NLayout& palette = *new NGridLayout(*this, 2 * kPaletteHues + 1);
  for (int32_t c = 4; c >= 1; --c) {
    const auto v = static_cast<uint8_t>(c * 255 / 4);
    for (int32_t n = 2; n >= 1; --n) {
      const auto s = static_cast<uint8_t>(n * 255 / 2);
      // Dividing by the number of hues stops at 229 (0, 25, 51 and so on), because hue is circular
      // and 255 would come back to the red of 0.
      for (int32_t j = 0; j < kPaletteHues; ++j)
        AddSwatch(palette, Opaque(static_cast<uint8_t>(j * 255 / kPaletteHues), s, v));
      // The spacer fills the middle column once per row; without it the cells of later rows would
      // slide out of line.
      if (n == 2) {
        NControl& spacer = *new NControl(this, NString());
        spacer.MinClientSize = {20, 1};
        palette.AddChild(spacer);
      }
    }
  }
}

void NColorEditor::BuildField() {
  Field = new NColorField(this, NString("field"));
  Field->OnChange.Connect(*this, &NColorEditor::OnFieldChanged);
  (new NSideLayout(*this, kSideLeft))->AddChild(*Field);
}

void NColorEditor::BuildTrackers() {
  NLayout& grid = *new NGridLayout(*this, 2);
  for (int32_t i = 0; i < kComponents; ++i) {
    const NString caption = NString::FromAnsi(kComponentNames[i]);
    const NString labelName = NString::FromAnsi((std::string(kComponentNames[i]) + "label").c_str());
    NStaticText* label = nullptr;
    if (i < kHue) {
      label = new NLabel(this, labelName, NCaptionHandle(caption, kTextFlags));
    } else {
      // Hue, saturation and value become modes 0, 1 and 2, the index into ModeBoxes and the number
      // Field->Mode holds.
      const int32_t mode = i - kHue;
      auto* box = new NCheckBox(this, labelName,
                                NCaptionHandle(caption, kTextFlags),
                                NBoolBinding(static_cast<uint8_t>(mode == Field->Mode)));
      box->BoxFlags |= NCheckBox::kRadioButton;
      box->RadioGroup = &Modes;
      Modes.Add(*box);
      box->OnChange.Connect(*this, &NColorEditor::OnModeChanged);
      ModeBoxes[mode] = box;
      label = box;
    }
    grid.AddChild(*label);
    auto* tracker = new NTracker(this, caption, Values[i].get());
    tracker->MinClientSize.Width = kTrackerWidth;
    // Red, green, blue and alpha already form a colour, while the other three must be converted
    // first, so they need a different handler.
    tracker->OnChange.Connect(*this, i < kHue ? &NColorEditor::OnRgbaChanged
                                              : &NColorEditor::OnHsvChanged);
    grid.AddChild(*tracker);
    Listeners.push_back(tracker);
  }
}

void NColorEditor::BuildBoxes() {
  new NRectLayout(*this, 10, 10, 10, 10);
  // The two boxes share the rest of the panel side by side.
  NLayout& boxes = *new NLineLayout(*this, NLineLayout::Horizontal);
  CurrentBox = new NColorBox(this, NString("ColorBox"));
  PreviousBox = new NColorBox(this, NString("ColorBoxPrevious"));
  CurrentBox->ExplicitColor = PreviousBox->ExplicitColor = Colour.Get();
  PreviousBox->Clickable = true;
  PreviousBox->OnLeftPress.Connect(*this, &NColorEditor::OnPreviousClicked);
  boxes.AddChild(*CurrentBox);
  boxes.AddChild(*PreviousBox);
}

// -- Overrides --------------------------------------------------------------------

void NColorEditor::ReadAttributes(NXmlElement& element) {
  NPanel::ReadAttributes(element);
  if (element.HasAttribute(kColorKey))
    SetColor(ParseHexColor(element.GetAttribute().ToString()), true, true);
}

void NColorEditor::GetExtraSize(int32_t& x, int32_t& y) {
  x = NLayoutMetrics::ScaleX(*this, 32);
  y = NLayoutMetrics::ScaleY(*this, 32);
}

bool NColorEditor::SaveWindowState(NXmlElement& element) {
  NPanel::SaveWindowState(element);
  element.SetAttribute(kColorKey, NVariant(FormatHexColor(GetEditedColor())));
  return true;
}

void NColorEditor::LoadWindowState(NXmlElement& element) {
  NPanel::LoadWindowState(element);
  // SaveWindowState writes the colour whatever this flag says; loading takes it up only when the
  // flag, cleared by the constructor, has been set.
  if (!savesubcontrolstate) return;
  SetColor(ParseHexColor(element.GetAttributeText(kColorKey, FormatHexColor(GetEditedColor()))), true,
           true);
  // The mode has no attribute of its own here, so it is read from the selected radio box. SetColor
  // has already drawn the field in the old mode, hence the second render.
  for (int32_t mode = 0; mode < 3; ++mode)
    if (Modes.Current == ModeBoxes[mode]) Field->Mode = mode;
  RenderField();
}

bool NColorEditor::EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                                     NString& name) {
  if (!NPresetable::EditNewPresetInfo(element, index, window, flag, name)) return false;
  element.SetAttribute(kValueKey, NVariant(FormatHexColor(GetEditedColor())));
  return true;
}

bool NColorEditor::LoadPresetInfo(NXmlElement& element) {
  SetColor(ParseHexColor(element.GetAttributeText(kValueKey, NString())), true, false);
  return true;
}

bool NColorEditor::GetPresetName(NXmlElement& element, NString& name) {
  NPresetable::GetPresetName(element, name);
  return true;
}

bool NColorEditor::GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) {
  auto swatch = std::make_shared<NBitmap>(NLayoutMetrics::ScaleX(*this, 48),
                                          NLayoutMetrics::ScaleY(*this, 24));
  swatch->Fill(ParseHexColor(element.GetAttributeText(kValueKey, NString())));
  if (caption.Get() == nullptr) caption = NCaptionHandle(NString(), kTextFlags);
  NCaption& shown = caption.Edit();
  // SetBitmap gets a bare pointer, so the caption also holds the shared owner; otherwise the
  // bitmap would die when this method returns.
  shown.OwnedImage = swatch;
  shown.SetBitmap(swatch.get());
  return true;
}

// -- Setting the colour -----------------------------------------------------------

void NColorEditor::SetColor(const NColorReference& reference, bool updateField,
                            bool setPrevious) {
  Colour.TakeOver(reference);
  const uint32_t colour = Colour.Get();
  const NColor parts(colour);
  Values[kRed]->SetValue(parts.Red);
  Values[kGreen]->SetValue(parts.Green);
  Values[kBlue]->SetValue(parts.Blue);
  Values[kAlpha]->SetValue(parts.Alpha);
  uint8_t h = 0, s = 0, v = 0;
  RgbToHsv(colour, h, s, v);
  Values[kValue]->SetValue(v);
  // RGB can't tell the hue or saturation of black, nor the hue of a grey, so the old values stay.
  // With hue 100 and saturation 200, dragging the value tracker to 0 and back up returns to that
  // same tint instead of losing it.
  if (v != 0) {
    Values[kSaturation]->SetValue(s);
    if (s != 0) Values[kHue]->SetValue(h);
  }
  for (NValueControl* tracker : Listeners) tracker->Actualise();
  if (updateField) {
    // Taken from Variables, not from h, s and v, so that the field also keeps the hue and
    // saturation retained above.
    Field->Hue = static_cast<uint8_t>(Variables[kHue]);
    Field->Saturation = static_cast<uint8_t>(Variables[kSaturation]);
    Field->Value = static_cast<uint8_t>(Variables[kValue]);
    RenderField();
  }
  Hex->SetText(FormatHexColor(colour));
  CurrentBox->ExplicitColor = colour;
  CurrentBox->Invalidate();
  if (setPrevious) {
    PreviousBox->ExplicitColor = colour;
    PreviousBox->Invalidate();
  }
  Invalidate();
}

void NColorEditor::SetColor(uint32_t colour, bool updateField, bool setPrevious) {
  NColorReference reference;
  reference.Value = colour;
  reference.Valid = true;
  SetColor(reference, updateField, setPrevious);
}

// Built from the tracker values, which hold a tracker's new position before Colour has it.
uint32_t NColorEditor::GetEditedColor() const {
  return Compose(static_cast<uint8_t>(Variables[kAlpha]), static_cast<uint8_t>(Variables[kRed]),
                 static_cast<uint8_t>(Variables[kGreen]), static_cast<uint8_t>(Variables[kBlue]));
}

uint32_t NColorEditor::GetPreviousColor() const { return PreviousBox->ExplicitColor; }

void NColorEditor::RenderField() {
  Field->RenderStrip();
  Field->RenderSquare();
  Field->Invalidate();
}

void NColorEditor::Apply(uint32_t colour, bool updateField) {
  // The colour is stored before the event is posted, so a receiver finds the new value. The
  // previous box is left alone to offer a way back.
  SetColor(colour, updateField, false);
  PostChange();
}

void NColorEditor::PostChange() {
  NControlEventData change;
  change.source = this;
  change.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), change);
}

// -- Handlers ---------------------------------------------------------------------

void NColorEditor::OnRandom(NControlEventData&) {
  // One byte is drawn and dropped where OnRandomWithAlpha takes its alpha, so from the same
  // generator state both buttons give the same red, green and blue.
  DrawByte();
  // Declarators are evaluated left to right, which fixes the draw order; calls placed directly in
  // Compose's arguments would have no set order.
  const uint8_t blue = DrawByte(), green = DrawByte(), red = DrawByte();
  Apply(Compose(static_cast<uint8_t>(Variables[kAlpha]), red, green, blue), true);
}

void NColorEditor::OnRandomWithAlpha(NControlEventData&) {
  const uint8_t alpha = DrawByte();
  const uint8_t blue = DrawByte(), green = DrawByte(), red = DrawByte();
  Apply(Compose(alpha, red, green, blue), true);
}

void NColorEditor::OnSwatchClicked(NControlEventData& data) {
  // The swatches are opaque, so a click also sets alpha to 255.
  if (auto* swatch = dynamic_cast<NColorButton*>(data.control)) Apply(swatch->GetColour(), true);
}

void NColorEditor::OnFieldChanged(NControlEventData&) {
  // Stored first because SetColor can't recover hue and saturation from black, or the hue from a
  // grey; the trackers would otherwise keep values from before the field moved.
  Values[kHue]->SetValue(Field->Hue);
  Values[kSaturation]->SetValue(Field->Saturation);
  Values[kValue]->SetValue(Field->Value);
  // The field isn't updated, so it keeps the exact position picked instead of one rounded by the
  // trip through RGB.
  Apply(WithAlpha(Opaque(Field->Hue, Field->Saturation, Field->Value), Variables[kAlpha]), false);
}

void NColorEditor::OnRgbaChanged(NControlEventData&) { Apply(GetEditedColor(), true); }

void NColorEditor::OnHsvChanged(NControlEventData&) {
  const uint32_t colour =
      Opaque(static_cast<uint8_t>(Variables[kHue]), static_cast<uint8_t>(Variables[kSaturation]),
             static_cast<uint8_t>(Variables[kValue]));
  Apply(WithAlpha(colour, Variables[kAlpha]), true);
}

// The text is RRGGBBAA, or RRGGBB for an opaque colour: FF000080 gives red at alpha 128.
void NColorEditor::OnHexChanged(NControlEventData&) { Apply(ParseHexColor(Hex->GetText()), true); }

void NColorEditor::OnPreviousClicked(NControlEventData&) { Apply(GetPreviousColor(), true); }

void NColorEditor::OnPresetApplied(NEventData&) { PostChange(); }

void NColorEditor::OnModeChanged(NControlEventData& data) {
  // Only the view changes: the colour stays, so there is nothing to announce.
  for (int32_t mode = 0; mode < 3; ++mode)
    if (data.control == ModeBoxes[mode]) Field->Mode = mode;
  RenderField();
}
