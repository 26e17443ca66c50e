#pragma once
// A piano keyboard of KeyCount keys (key n is MIDI note n) on which the user
// picks keys: the one highlighted key, or, with a mark array attached, any
// set of marked keys. A wider keyboard than the control scrolls through the
// wheel, an inner zoomer (kinds 2 and 3) or two border buttons (kind 1), and
// zooms 1 to 16 times; kind 0 stretches the keyboard to the control's width.
//
// Geometry is in unzoomed pixels of 112 per octave; every paint stores each
// key's upper and lower area for the hit tests, so nothing is hit before the
// first paint. The scroll offset, highlighted key and zoom are bindings an
// owner may share. OnChange is posted when a click changes a mark or the
// highlighted key, OnKeyPressed after every left-button press. GUI thread.

#include <cstdint>
#include <span>
#include <vector>

#include "core/events/NEvent.h"
#include "drawer/NColor.h"
#include "gui/controls/NControl.h"
#include "gui/bindings/NPianoKeys.h"
#include "params/parameters/NBinding.h"

class NRepeatButton;
class NZoomer;

class NPianoControl : public NControl, public NPianoKeys {
public:
  static constexpr int32_t kDefaultKeyCount = 128;
  static constexpr int32_t kOctaveWidth = 112;
  static constexpr int32_t kMaximumZoom = 16;
  enum Kind : int32_t { kStretched = 0, kBorderButtons = 1, kZoomer = 2, kZoomerWithButtons = 3 };
  enum Flag : uint8_t {
    kOwnsMarks = 0x01,
    kOwnsSecondMarks = 0x02,
    kFitToWidth = 0x04,
    kLabelStrip = 0x08,
    kFollowHighlighted = 0x10,
    kFreeWidth = 0x20,
  };

  // A style colour, replaced by Own when its alpha is not 0.
  struct MarkColour {
    int32_t styleIndex = 0;
    NColor own;
  };

  NPianoControl(NControl* parent, const NString& name, int32_t kind);
  ~NPianoControl() override;

  // -- Replaced operations, in slot order -----------------------------------

  // Width: the keyboard's (1 with free width); height: the keyboard height
  // plus 56.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // Stretches horizontally only.
  void GetResizableDirections(int32_t& bits) override { bits = 1; }
  // The base's, then the zoomer's range, then the highlighted key scrolled
  // into view when it is followed and no marks are attached.
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;
  int32_t OnMouse(NInputEvent& event) override;

  // -- The keys interface of the entry panels --------------------------------

  // The highlighted key: the key a click picked last.
  int32_t GetCurrentKey() const override { return HighlightedKey.Get(); }
  int32_t GetHighlightedKey() const override { return HighlightedKey.Get(); }
  // Writes key through the highlighted key's binding.
  void SetHighlightedKey(int32_t key, bool scrollIntoView) override;
  void SetKeepHighlightedInView(bool keep) override;
  NControl& GetControl() override { return *this; }

  // -- Keys, marks, scrolling and zoom ---------------------------------------

  // A link sharing an outside int binds the highlighted key to it; an
  // assigned own value is written through the current binding; any other
  // link returns the key to its own storage. Repaints, then scrolls the key
  // into view when asked.
  void SetHighlightedKey(const NIntBinding& link, bool scrollIntoView);
  // Attaches marks (one byte per key, keys past its end unmarked; empty
  // detaches): clicks then toggle them. The owned forms keep the array.
  void SetMarks(std::span<uint8_t> marks);
  void SetOwnedMarks(std::vector<uint8_t> marks);
  void SetSecondMarks(std::span<uint8_t> marks);
  void SetOwnedSecondMarks(std::vector<uint8_t> marks);
  bool IsMarked(int32_t key) const;
  bool IsSecondMarked(int32_t key) const;

  // The keyboard's unzoomed width: ScaleX(112) per octave.
  int32_t GetTotalWidth();
  // The view's left edge in unzoomed pixels, the zoomer's page start
  // rounded when there is one.
  int32_t GetScrollOffset();
  // Moves the view's left edge to offset, held to the keyboard; repaints.
  void ScrollTo(int32_t offset);
  // The zoom in use: the zoom binding's value held to 1 .. 16, so that an
  // outside int the owner bound it to cannot stop the paint or the scroll.
  int32_t GetZoom() const;
  // Centres key when it lies outside the view.
  void ScrollToKey(int32_t key);
  // The key whose area holds point (control coordinates); -1 for none.
  int32_t KeyAt(NPoint point) const;

  void OnBorderButton(NControlEventData& data);
  void OnZoomIn(NControlEventData& data);
  void OnZoomOut(NControlEventData& data);
  void OnZoomerChanged(NControlEventData& data);

  // -- Fields ---------------------------------------------------------------

  int32_t KeyCount = kDefaultKeyCount;
  // The number in the label of key 0's octave.
  int32_t FirstOctave = -1;
  // 0: the keys fill the height; above 0: that many pixels at the bottom.
  int32_t KeyboardHeight = 0;
  NIntBinding ScrollOffset;
  NIntBinding HighlightedKey;
  NIntBinding Zoom{1};
  int32_t HoveredKey = -1;
  // Replace the generated octave labels ("C-1" ...) where present.
  std::vector<NString> OctaveLabels;
  MarkColour MarkedColour{2, {}};
  MarkColour SecondMarkColour{4, {}};
  MarkColour DoubleMarkColour{3, {}};
  uint8_t Flags = kLabelStrip;
  // The key geometry of the last paint; a black key's lower area is empty.
  std::vector<NRect> UpperAreas;
  std::vector<NRect> LowerAreas;
  NZoomer* Zoomer = nullptr;
  NRepeatButton* LeftButton = nullptr;
  NRepeatButton* RightButton = nullptr;
  NEvent<NControlEventData> OnKeyPressed;

private:
  struct Layout;

  NRepeatButton* MakeBorderButton(const char* name, int32_t icon, int32_t side, int32_t step);
  void MakeZoomer(bool buttons);
  void UpdateZoomerRange();
  void ChangeZoom(int32_t step);
  bool PressKey(int32_t key);
  void SetHovered(int32_t key);
  int32_t OnWheel(NInputEvent& event);
  NColor BaseColour(NDrawer& drawer, int32_t key, bool black, uint8_t pianoAlpha) const;
  NColor StyleOrOwn(NDrawer& drawer, const MarkColour& colour) const;
  void ComputeAreas(const Layout& layout);
  void PaintKeys(NDrawer& drawer, uint8_t pianoAlpha);
  void PaintLabels(NDrawer& drawer, const Layout& layout, uint8_t pianoAlpha);
  void PostChange();

  std::span<uint8_t> mMarks;
  std::span<uint8_t> mSecondMarks;
  std::vector<uint8_t> mOwnedMarks;
  std::vector<uint8_t> mOwnedSecondMarks;
};
