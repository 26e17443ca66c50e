/*
 * Shows a preset manager's bar buttons as caption buttons among a control's layers and keeps them
 * in step with the manager's records. AddButton moves a record into a new layer and returns a
 * reference to it, so the manager can go on editing it; the edits take effect when Apply copies
 * them into the layer. Clicks travel the other way, from the layer to the record. The bar keeps no
 * list of its own and finds its buttons by walking the owner's layers.
 */
#include "controls/presetviews/NPresetBarControls.h"

#include "controls/standard/NButton.h"
#include "gui/controls/NControl.h"
#include "presets/manager/NPresetManager.h"

namespace {

// The text layout of an icon caption that has no alignment of its own.
constexpr uint32_t kIconTextFlags = 8;

NCaptionHandle CaptionOf(const NPresetBarButton& record) {
  // An alignment of 0 means the record sets none. An icon of 0 likewise leaves the caption as text
  // alone.
  const uint32_t flags = record.alignment != 0 ? record.alignment : kIconTextFlags;
  NCaptionHandle caption(record.captionText, static_cast<int32_t>(flags));
  if (record.icon != 0) caption.Edit().SetIcon(record.icon);
  return caption;
}

} // namespace

// -- NPresetCaptionButton ---------------------------------------------------------

NPresetCaptionButton::NPresetCaptionButton(std::unique_ptr<NPresetBarButton> record)
    : NCaptionButton(record->name, CaptionOf(*record), record->toggle, NSwitchState()),
      mRecord(std::move(record)) {
  // The base class has read the record by now: bases are initialised before members, so the move
  // into mRecord comes after the caption was built. Apply then adds what the base constructor was
  // not given, such as help, order and widths.
  OnClick.Connect(*this, &NPresetCaptionButton::OnClicked);
  Apply();
}

NPresetCaptionButton::~NPresetCaptionButton() = default;

void NPresetCaptionButton::Apply() {
  const NPresetBarButton& record = *mRecord;
  const NCaption* shown = Caption.Get();
  // The caption is rebuilt only when its text or icon differs from the record, so repeated updates
  // keep the same caption object.
  if (shown == nullptr || shown->Text != record.captionText || shown->ImageIndex != record.icon)
    Caption = CaptionOf(record);
  Help = record.help;
  // The bar's orders run past the byte; they keep their order among themselves.
  Order = static_cast<int8_t>(record.order);
  // A width of 0 or less sets no limit of its own and leaves the present MaxWidth in place.
  if (record.maxWidth > 0) MaxWidth = record.maxWidth;
  LayoutRatioX = record.secondWidth;
  ButtonFlags = record.enabled ? ButtonFlags | kEnabled : ButtonFlags & ~kEnabled;
  ButtonFlags2 = record.endOfGroup ? ButtonFlags2 | kSpacerAfter : ButtonFlags2 & ~kSpacerAfter;
}

void NPresetCaptionButton::OnClicked(NControlEventData& data) {
  // Asks the record and not the layer's flag, so a button the manager has just disabled ignores
  // clicks even before Apply has run.
  if (!mRecord->enabled) return;
  mRecord->Click(data.control != nullptr ? data.control : Owner);
}

// -- NPresetBarControls -------------------------------------------------------------

NPresetBarControls& NPresetBarControls::For(NControl& owner) {
  if (NPresetBarControls* bar = Find(owner)) return *bar;
  auto* bar = new NPresetBarControls;
  owner.AddLayer(bar);
  return *bar;
}

NPresetBarControls* NPresetBarControls::Find(const NControl& owner) {
  for (NControlLayer* layer : owner.Layers)
    if (auto* bar = dynamic_cast<NPresetBarControls*>(layer)) return bar;
  return nullptr;
}

NPresetBarButton& NPresetBarControls::AddButton(std::unique_ptr<NPresetBarButton> button) {
  auto* shown = new NPresetCaptionButton(std::move(button));
  Owner->AddLayer(shown);
  Owner->Invalidate();
  // The record is held by pointer inside the layer, so this reference stays valid until the layer
  // is deleted.
  return shown->GetRecord();
}

NPresetCaptionButton* NPresetBarControls::FindCaptionButton(const NPresetBarButton& button) const {
  for (NControlLayer* layer : Owner->Layers) {
    auto* shown = dynamic_cast<NPresetCaptionButton*>(layer);
    // Compared by address: a copy of a record, or another one with the same name, finds nothing.
    if (shown != nullptr && &shown->GetRecord() == &button) return shown;
  }
  return nullptr;
}

// The manager changed the enabled state of every bar button with it.
void NPresetBarControls::UpdateButton(NPresetBarButton& button) {
  for (NControlLayer* layer : Owner->Layers)
    if (auto* other = dynamic_cast<NPresetCaptionButton*>(layer)) other->Apply();
  NPresetCaptionButton* shown = FindCaptionButton(button);
  if (shown == nullptr) return;
  // The cast gives null both when no control has been made for the caption button and when it is
  // of another type; the owner is repainted either way.
  if (auto* control = dynamic_cast<NButton*>(shown->Button)) {
    control->SetAlternateCaption(shown->Caption);
    control->RequestLayout();
    control->Update();
  }
  Owner->Invalidate();
}

void NPresetBarControls::ShowPresetsWindow(NPresetManager& manager, void* parent) {
  manager.ShowPresetsWindow(parent);
}
