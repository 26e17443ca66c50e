#pragma once
// The style read from an XML style definition: on top of NStyle's fonts,
// colours and metrics it holds one element definition per kind of control
// (frames, buttons, check boxes, trackers, knobs, scroll bars, item rows and
// the list, tree and splitter parts), the per-element table of borders and
// inversion sets built from them, and paints every control's element. A
// window whose display scale differs from the one the style was read for is
// served by a copy read at that scale; the copies live with the style.
//
// Where the operations live: construction, description, Clone and
// destruction in NTexturedStyle.cpp; reading the definition and the element
// table in NTexturedStyleRead.cpp; the per-window copies in
// NTexturedStyleCopies.cpp; painting and the inversion update in
// NTexturedStylePaint.cpp; Load, StoreSettings and IsSameSettings in
// NTexturedStyleSettings.cpp. GUI thread; nothing here locks.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/bitmap/NAlphaMask.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleStateImages.h"
#include "windows/textured/elements/NStyleControlElements.h"
#include "windows/textured/elements/NStyleFrameElement.h"
#include "windows/textured/elements/NStyleKnobElement.h"
#include "windows/textured/elements/NStyleTrackerElement.h"

class NDrawer;
class NWindowControl;
class NWindowsModule;

class NTexturedStyle : public NStyle {
public:
  // The style elements by index (NStyleNames::kElements).
  enum Element : int32_t {
    kEmpty,
    kNoBackground,
    kWindow,
    kPanel,
    kControl,
    kDisplay,
    kEditor,
    kStatic,
    kButton,
    kCaptionButton,
    kCheckBox,
    kTracker,
    kVTracker,
    kRotator,
    kKnob,
    kHScrollBar,
    kVScrollBar,
    kEdit,
    kSwitcher,
    kValue,
    kSelector,
    kProgressBar,
    kTabSet,
    kMenu,
    kMenuBar,
  };

  // What the style answers of an element: its borders and content offsets,
  // whether a click toggles its inversion, and the state image set whose
  // chosen image decides a control's inversion (null: the parent's).
  struct ElementEntry {
    int32_t BorderX = 0;
    int32_t BorderY = 0;
    int32_t ContentOffsetX = 0;
    int32_t ContentOffsetY = 0;
    bool InvertClicked = false;
    NStyleStateImages* Inversion = nullptr;
  };

  // The control check box icons of list and tree rows.
  struct CheckIcons {
    NAlphaMask On;
    NAlphaMask Off;
    NAlphaMask Grayed;
    uint8_t Alpha = 255;
  };

  // Empty: every definition cleared, no settings, window scale 1.0, no copies.
  NTexturedStyle();
  // The copies first (a shared resource library stays with the style that
  // owns it), then the definitions and the NStyle part.
  ~NTexturedStyle() override;
  NTexturedStyle(const NTexturedStyle&) = delete;
  NTexturedStyle& operator=(const NTexturedStyle&) = delete;

  // Kind 1, "NTexturedStyle", "Universal textured style using XML definition".
  void GetDescription(NStyleDescription& description) const override;
  // A new, empty textured style.
  std::unique_ptr<NStyleBase> Clone() const override;

  // -- Settings (NTexturedStyleSettings.cpp) ----------------------------------

  // Loads the style file settings name (falling back to "Zeza", then to the
  // first style or resource library file of the style folder) and applies
  // settings; nothing when the resources are fixed. Raises "No styles are
  // available. Please reinstall the software." when the folder has none.
  void Load(NXmlElement& settings);
  // The textured style's settings loading: Load.
  void LoadSettings(NXmlElement& settings) override;
  // NStyle's settings and "Style", the style name.
  void StoreSettings(NXmlElement& settings) const override;
  // Same "Style" (case ignored), then NStyle's comparison.
  bool IsSameSettings(NXmlElement& settings) override;
  // Whether name may be joined to the style folder: not empty, no path
  // separator, no "..", no drive, no NUL.
  static bool IsSafeStyleName(const NString& name);

  // -- Settings panel (NTexturedStyleSettingsPanel.cpp) --
  // The styles window for this style under parent (an NControl; null for
  // any other window), made but not shown.
  NWindowControl* CreateSettingsPanel(NWindowControl* parent) override;

  // -- Reading (NTexturedStyleRead.cpp) ---------------------------------------

  // Drops the copies, reads NStyle's part, every element definition and
  // builds the element table. The element readers' NExceptions pass on; a
  // missing "controlcheckbox" icon attribute raises "Could not find required
  // attribute ({0}).".
  void ReadStyle(NWindowsModule* owner) override;

  // -- Per-window copies (NTexturedStyleCopies.cpp) ---------------------------

  // The style itself when window's display scale is this style's, else the
  // copy read at that scale (made on first use; the style itself when making
  // it fails).
  NStyleBase* GetForWindow(NWindowControl* window) override;
  // The display scale this instance was read for.
  double GetWindowScale() const { return mWindowScale; }
  int32_t GetCopyCount() const { return static_cast<int32_t>(mCopies.size()); }

  // -- Painting (NTexturedStylePaint.cpp) -------------------------------------

  // Sets the control's inverted flag from the state image its element's
  // inversion set chooses for the control's state (the parent's without one).
  void UpdateControlInversion(NWindowControl* control) override;
  // Paints the control's element over {0, 0, width - 1, height - 1}.
  void PaintControl(NWindowControl* control, NDrawer& drawer) override;
  // NStyle's answer, toggled by the element's invertclicked while clicked.
  bool IsInverted(const NWindowControl* control, uint8_t flags) const override;

  // -- Element table and caption strips ---------------------------------------

  // (border x, border y) of the element's entry; kind is not used.
  NSize GetElementBorder(int32_t element, int32_t kind) override;
  // The caption strip's height of a frame element, with its top border
  // unless nativeWindow; 0 for other elements and caption types.
  int32_t GetCaptionHeight(int32_t element, int32_t captionType, bool nativeWindow) override;
  // The caption strip (types 1 small, 2 normal, 3 large) of a frame element
  // (window, panel, control, display, editor, edit, menu); null otherwise.
  NStyleCaption* GetCaptionStrip(int32_t element, int32_t captionType);
  // The frame definition a frame element paints with (display and editor
  // through their fallbacks); null for other elements.
  NStyleFrameElement* GetFrameElement(int32_t element);
  // The entry of an element index 0 to 24; an empty entry for others.
  const ElementEntry& GetElementEntry(int32_t element) const;
  const NString& GetStyleName() const { return mStyleName; }
  const NXmlElement& GetSettings() const { return mSettings; }

  // -- Element operations (NTexturedStyleOperations.cpp) --
  // What the controls ask of their element: content rectangles, outer
  // sizes, the scroll bar's arrows and cursor, the tracker's value
  // geometry, the knob's text size, and the small parts of rows, tabs, menu
  // bars and splitters painted from the element definitions.

  // Knobs and rotators: a content band of the knob's frame height across
  // the control (right of the knob with a value button); trackers asking
  // for a value button: its rectangle; others NStyle's. Then moved by the
  // element's content offset, and a pressed button's by its content move.
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override;
  // Knobs and rotators hold their knob, scroll bars their image and bar
  // size, progress bars their normal image; others NStyle's.
  NSize GetOuterSize(const NWindowControl* control, NSize content, int32_t kind) override;
  // The element's arrow size and locator minimal size along the bar: the
  // lengths the scroll bar's clicks, drags and locator go by.
  int32_t GetScrollBarArrowLength(const NWindowControl* control) const override;
  int32_t GetScrollBarMinThumbLength(const NWindowControl* control) const override;
  // 9 "move" while dragging, 4 "link" on an arrow, else 9 on the locator,
  // 0 off it.
  int32_t GetScrollBarCursor(const NWindowControl* bar, int32_t offset,
                             const NScrollBarSpan& span) override;
  // The "controlcheckbox" icon of the state, fitted and centred, in the
  // shape colour at the icon alpha times the drawer state's alphas.
  void PaintCheckIcon(NDrawer& drawer, int32_t check, const NRect& rect) override;
  // The list's (a menu's, for element 23) selected item and selector sets.
  void PaintListItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                     uint8_t itemFlags, bool highlighted) override;
  // A circle in the line colour, a plus in its contrast while closed.
  void PaintTreeExpander(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                         int32_t centreX, int32_t centreY, bool expanded) override;
  void PaintTreeLine(NWindowControl* control, NDrawer& drawer, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1) override;
  // The item or selected item set of the tab set and the menu bar.
  void PaintTabItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                    bool selected) override;
  void PaintMenuBarItem(NWindowControl* control, NDrawer& drawer, const NRect& cell, bool hot,
                        bool enabled) override;
  // "vimage" between columns, "himage" between rows; dragging is clicked.
  void PaintSplitter(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                     int32_t direction, bool dragging) override;

  // (position - p) / (q - p) of the horizontal tracker over the control's
  // rectangle, not limited to 0..1; 0 when q = p.
  double TrackerPositionToValue(const NWindowControl* control, int32_t position) const;
  // The value button of the horizontal or vertical tracker over the
  // control's rectangle; empty without one.
  NRect GetTrackerValueButtonRect(const NWindowControl* control) const;
  NRect GetVTrackerValueButtonRect(const NWindowControl* control) const;
  // Widens (width, height) to the knob's or the rotator's texts; sets the
  // control's font as it measures.
  void MeasureKnobText(NWindowControl* control, int32_t& width, int32_t& height);
  // The hooks the value controls call them through: the tracker's position
  // and value rectangles, and the knob's text as its extra size.
  double GetTrackerPosition(const NWindowControl* control, const NRect& client, bool textRoom,
                            int32_t x) override;
  NRect GetTrackerTextRect(const NWindowControl* control, const NRect& client, NSize textSize,
                           bool textRoom) override;
  NRect GetVerticalSliderTextRect(const NWindowControl* control, const NRect& client,
                                  NSize textSize) override;
  NSize MeasureText(const NWindowControl* control) override;
  NSize GetKnobExtraSize(const NWindowControl* control, NSize labelSize) override;

  // -- Caption panel (NTexturedStyleCaption.cpp) --
  // The room a control's caption takes: the strip's height, with the
  // element's vertical border unless its background runs under the caption,
  // and the caption panel's minimal width (0 without a panel); (0, 2 x the
  // vertical border) without a strip.
  NSize GetCaptionSize(const NWindowControl* control);
  NSize GetCaptionExtent(const NWindowControl* control) override { return GetCaptionSize(control); }
  // Gives a control with a caption strip its caption panel (made once, in
  // its "CCDE" slot) and fills it; answers how many buttons were made.
  int32_t AttachCaptionPanel(NWindowControl* control) override;
  // Deletes the control's caption panel with its buttons and frees the slots.
  void DetachCaptionPanel(NWindowControl* control) override;
  // The button the caption panel made for a caption button item; null.
  NWindowControl* GetCaptionButton(const class NCaptionButton& item) const;
  // colour with its alpha times the state alphas of flags (PaintCaption).
  uint32_t WithStateAlphas(uint32_t colour, uint8_t flags) const {
    return ApplyStateAlphas(colour, flags);
  }

  // -- Element definitions, as read -------------------------------------------

  NStyleFrameElement WindowFrame;
  NStyleFrameElement PanelFrame;
  NStyleFrameElement ControlFrame;
  NStyleFrameElement MenuFrame;
  NStyleFrameElement EditFrame;
  NStyleFrameElement OwnDisplayFrame;
  NStyleFrameElement OwnEditorFrame;
  NStyleStateImages OwnValue;
  NStyleStateImages OwnSelector;
  // Each names its own definition or the one it falls back to.
  NStyleFrameElement* Display = &ControlFrame;
  NStyleFrameElement* Editor = &ControlFrame;
  NStyleStateImages* Value = &EditFrame.Body;
  NStyleStateImages* Selector = &EditFrame.Body;

  NStyleButtonElement Button;
  NStyleButtonElement CaptionButton;
  NStyleCheckElement CheckBox;
  NStyleCheckElement RadioButton;
  NStyleTrackerElement Tracker;
  NStyleTrackerElement VTracker;
  NStyleTrackerElement ProgressBar;
  NStyleKnobElement Rotator;
  NStyleKnobElement Knob;
  // The variants by the control's place (control, display, editor); each
  // names its own definition when enabled, else the plain rotator or knob.
  enum Place : int32_t { kInControl, kInDisplay, kInEditor, kPlaceCount };
  NStyleKnobElement RotatorVariants[kPlaceCount];
  NStyleKnobElement KnobVariants[kPlaceCount];
  NStyleKnobElement* RotatorIn[kPlaceCount] = {&Rotator, &Rotator, &Rotator};
  NStyleKnobElement* KnobIn[kPlaceCount] = {&Knob, &Knob, &Knob};

  NStyleScrollBarElement HScrollBar;
  NStyleScrollBarElement VScrollBar;
  NStyleItemElement TabSet;
  NStyleItemElement MenuBar;

  CheckIcons ControlCheckIcons;
  NStyleStateImages ListSelector;
  NStyleStateImages ListSelectedItem;
  NStyleStateImages MenuSelector;
  NStyleStateImages MenuSelectedItem;
  int32_t TreeParentCrossOffset = 3;
  bool TreeInvertLineColor = false;
  NStyleStateImages VSplitter;
  NStyleStateImages HSplitter;

  // The rotator or knob definition for a control of element 13 or 14 at its
  // place (its nearest container: control, display or editor).
  NStyleKnobElement& GetKnobFor(const NWindowControl* control);
  // Whether a tracker control asks for a value button: a value control
  // keeping room for its value text.
  static bool WantsValueButton(const NWindowControl* control);

private:
  // Reading steps (NTexturedStyleRead.cpp).
  void ReadFrames(NXmlElement& root);
  void ReadControls(NXmlElement& root);
  void ReadKnobs(NXmlElement& root);
  void ReadParts(NXmlElement& root);
  void ReadCheckIcons(NXmlElement& root);
  void BuildElementTable();
  void SetEntry(int32_t element, const NStyleStateImages& source, NStyleStateImages* inversion,
                bool layoutBorder);
  void GrowFrameBorder(int32_t element, const NStyleFrameElement& frame);

  // Copies (NTexturedStyleCopies.cpp).
  NTexturedStyle* FindCopy(double scale) const;
  NTexturedStyle* MakeCopy(double scale);
  void DeleteCopies();

  // Painting steps (NTexturedStylePaint.cpp).
  void PaintFrame(NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t flags);
  void PaintResizeGrip(NWindowControl* control, NDrawer& drawer, const NRect& rect);
  void PaintCheckBox(NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t flags);
  void PaintTracker(NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t flags);
  void PaintScrollBar(NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t flags);
  // The state set in use for an element's inversion update.
  NStyleStateImages* GetInversionSet(const NWindowControl* control);

  // Loading steps (NTexturedStyleSettings.cpp).
  bool LoadNamedStyle(const NString& folder, NXmlElement& settings);
  void LoadStyleFile(const NString& path);
  void LoadFirstStyleFile(const NString& folder);

  ElementEntry mElements[kElementCount];
  NString mStyleName;
  double mWindowScale = 1.0;
  // A per-window copy's resource library belongs to the style it was made from.
  bool mBorrowedResources = false;
  NXmlElement mSettings;
  std::vector<std::unique_ptr<NTexturedStyle>> mCopies;
};

// Makes the textured style the window manager's style kind and the GUI
// modules' style loader (NWindowsModule::CreateStyle).
void InstallTexturedStyle();
