#pragma once
// The static text bound to a value, or to the two values of an interval
// (a lower and an upper value): it shows the value's text over a value bar
// and offers the operations through which every value control changes its
// value: stepping, a normalized position, the default, a tapped time, an
// item, the value typed as text, the parameter's context menu. The derived
// controls decide which input calls which operation.
//
// The control never talks to the plug-in: it calls an operation of its
// value, refreshes itself when that reports a change, and runs its OnChange
// event at once in every case. GUI thread.

#include <cstdint>
#include <memory>

#include "controls/standard/NStaticText.h"
#include "gui/bindings/NValueBinding.h"

struct NItemMenuEntries;
class NShownDialog;
class NShownMenu;
class NValue;
struct NInputEvent;

class NValueControl : public NStaticText, public NValueBinding {
public:
  // ValueFlags bits.
  enum ValueFlag : uint8_t {
    kHorizontalBar = 0x01, // the bar fills from the left; clear: from the bottom
    kOwnsValue = 0x02,
    kOwnsUpperValue = 0x04,
    kItemMenuAllowed = 0x08, // list values may be chosen from an item menu
    kTextEntryAllowed = 0x10,
    kTrackerText = 0x20,       // the tracker geometry keeps room for the value text
    kValuesMayCross = 0x40,    // the two values of an interval may cross
    kSectionedItemMenu = 0x80, // long item lists open the sectioned item window
  };
  static constexpr uint8_t kDefaultValueFlags = 0xB9;
  // The context menu's entries.
  static constexpr int32_t kDefaultValueCommand = 1;
  static constexpr int32_t kHelpCommand = 2;

  // With a value the control shows its text at once. The description's
  // creators pass none; ReadAttributes binds one then.
  NValueControl(NControl* parent, const NString& name, NValue* value = nullptr,
                bool ownsValue = false, NValue* upperValue = nullptr, bool ownsUpperValue = false);
  ~NValueControl() override;

  // -- Virtual operations appended to the static text's ---------------------

  // Replaces the bound value (an owned old one is deleted), then Actualise.
  virtual void SetValue(NValue* value, bool owned);
  // The label; the base answers a new empty caption (text flags 24).
  virtual NCaptionHandle GetLabelCaption();
  // The companion label's text when it has one, else the label's.
  virtual NString GetDisplayName();

  // -- The value interface of the description's builders -------------------

  // Binds value, not owned; flags are the derived controls' options.
  void BindValue(NValue* value, int32_t flags) override;
  // The item menu lays its items out as a grid of buttons in that many
  // columns; 0 offers a menu.
  void SetItemColumns(int32_t columns) override { ItemColumns = columns; }

  // -- Overrides of the bases -------------------------------------------------

  void ReadAttributes(NXmlElement& element) override;
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;
  void ResetWindowState() override;

  // -- Text and refresh -----------------------------------------------------

  // The caption from the value's text (see the source for the rules).
  void UpdateText();
  // Invalidate, then UpdateText.
  void Actualise();

  // -- Value operations ---------------------------------------------------------
  // Each acts on the upper value when upper is true and there is one, and
  // does nothing without that value; after a change Actualise, and then
  // ExecuteOnChange whether it changed or not.

  // Fine steps; count 0 does nothing at all.
  void Step(int32_t count, bool upper = false);
  // position clamped to 0..1.
  void SetNormalized(double position, bool upper = false);
  // The press starts the process-wide tap; the release applies the seconds
  // since then (frequencies take their inverse). A release without a press
  // does nothing.
  void TapTempo(bool pressed, bool upper = false);
  // With Ctrl alone (of Ctrl, Alt, Shift) or without an event both values
  // take their defaults (true when either changed); any other event opens the
  // context menu (true).
  bool ResetOrShowMenu(const NInputEvent* event);
  // The item delta steps away, wrapping at both ends; single discrete values
  // only.
  void SelectRelativeItem(int32_t delta);
  // Both values take their defaults; true when either changed.
  bool ResetValues();

  // -- Menus and the text entry -------------------------------------------------

  // "Default value" and, with a help text, "Help", run modally; true when an
  // entry was chosen.
  bool ShowContextMenu();
  // The value's (or the upper value's) text in an edit dialog shown without
  // waiting.
  void EditAsText(bool upper = false);
  // The value's items as a grid of buttons, a sectioned window or a menu.
  void ShowItemMenu();

  // A single value with items (no upper value).
  bool IsSingleDiscreteValue() const;
  NValue* GetValue() const { return Value; }
  NValue* GetUpperValue() const { return UpperValue; }

  // -- Fields -------------------------------------------------------------------
  // The value bar's opacity and colour mix are NWindowControl's
  // ValueButtonAlpha (0: no bar; -1: the style's) and ValueButtonColorize.

  uint8_t ValueFlags = kDefaultValueFlags;
  // Bit 0: UpdateText applies the caption alpha and the colour mix.
  uint8_t TextColouring = 1;
  // The value text's alpha when CaptionAlphaMetric is -1.
  uint8_t ValueTextAlpha = 255;
  // The style metric of the value text's alpha; -1: ValueTextAlpha.
  int32_t CaptionAlphaMetric = -1;
  // The style metric by which the caption colour mixes towards the bar
  // colour; -1: no mixing.
  int32_t ColourMixMetric = -1;
  // Buttons per row of the item grid; 0: a menu.
  int32_t ItemColumns = 0;
  // Runs with the control as source when LoadWindowState or
  // ResetWindowState has set the values.
  NEvent<NControlEventData> OnStateLoaded;

protected:
  // The upper value when upper asks for it and there is one, else the value.
  NValue* ValueFor(bool upper) const;
  // After an item was selected: relayout or repaint for the new caption.
  void RepaintForItemChange();
  // The item menu's choice.
  void OnItemMenuChosen(int32_t item);
  void OnTextConfirmed(bool upper, const NString& text);
  void RunStateLoaded();

  NValue* Value = nullptr;
  NValue* UpperValue = nullptr;
  std::unique_ptr<NShownMenu> ItemMenu;
  std::unique_ptr<NShownDialog> TextEntryDialog;

private:
  void DeleteOwnedValues();
  // The item menu's three forms.
  void ShowItemGrid();
  void ShowSectionedItems(const NItemMenuEntries& entries);
  void ShowPlainItemMenu(const NItemMenuEntries& entries);
  void PaintValueBar(NDrawer& drawer);
  void ApplyTextColouring(NCaption& caption);
};
