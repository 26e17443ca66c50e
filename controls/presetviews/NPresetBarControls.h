#pragma once
// The preset bar on a control: every bar button a preset manager makes on
// the control's bar becomes a caption button among the control's layers.
// The caption button owns the manager's record of the button, so the record
// (and with the Presets button the manager's hold on the bar) goes when the
// control deletes its layers. A click on a caption button raises the
// record's Clicked with the clicked control, or the owner, as the parent of
// what the click runs. GUI thread.

#include <memory>

#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NControlLayer.h"
#include "presets/manager/NPresetBarView.h"

// A caption button that shows one bar button's record.
class NPresetCaptionButton : public NCaptionButton {
public:
  explicit NPresetCaptionButton(std::unique_ptr<NPresetBarButton> record);
  // Deletes the record, which raises its Destroyed.
  ~NPresetCaptionButton() override;

  // The record's caption, enabled state, order, widths, group end and help.
  void Apply();
  // The owner is realigned: Apply, since the manager edits its records
  // after making them (the group ends, the enabled states).
  void Update() override { Apply(); }
  NPresetBarButton& GetRecord() const { return *mRecord; }

private:
  void OnClicked(NControlEventData& data);

  std::unique_ptr<NPresetBarButton> mRecord;
};

class NPresetBarControls : public NControlLayer, public NPresetBarView {
public:
  // owner's bar, made and added among owner's layers at the first call.
  static NPresetBarControls& For(NControl& owner);
  // Null while owner has none.
  static NPresetBarControls* Find(const NControl& owner);

  NPresetBarButton& AddButton(std::unique_ptr<NPresetBarButton> button) override;
  // Every caption button of the bar takes its record's caption and state;
  // a button control made for button's shows the caption as its alternate one and is laid
  // out and repainted.
  void UpdateButton(NPresetBarButton& button) override;
  void ShowPresetsWindow(NPresetManager& manager, void* parent) override;

  // The caption button of button on this bar's owner; null when it is none.
  NPresetCaptionButton* FindCaptionButton(const NPresetBarButton& button) const;

private:
  NPresetBarControls() = default;
};
