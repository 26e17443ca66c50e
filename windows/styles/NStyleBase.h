#pragma once
// The root of every style: the reference count the window manager's style
// registry keeps, the GUI module that made the style, an explicit styles
// folder, and the default answers of the style operations. NStyle
// implements what does not depend on how elements are painted; the
// textured style paints. GUI thread, except the reference count.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/events/NEvent.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "text/strings/NString.h"

class NAlphaMask;
class NBitmap;
class NCursor;
class NDrawer;
class NFont;
class NResourceLibrary;
class NStream;
class NStringArray;
class NWindowControl;
class NWindowsModule;
class NXmlElement;

// What a style says of itself.
struct NStyleDescription {
  int32_t kind = 0;
  NString name;
  NString description;
};

class NStyleBase : public NEventTarget {
public:
  NStyleBase() = default;
  ~NStyleBase() override = default;

  virtual void GetDescription(NStyleDescription& description) const = 0;
  virtual void LoadResources(NStream& stream) = 0;
  // The style a window of that display scale paints with; the style itself.
  virtual NStyleBase* GetForWindow(NWindowControl* window) { return (void)window, this; }
  // Adopts the library; the style owns it from then on.
  virtual void SetResources(std::unique_ptr<NResourceLibrary> library) = 0;
  virtual void SaveResources(NStream& stream) = 0;
  // The explicit folder when set, else "NStyles" under the global data folder.
  virtual NString GetStyleFolder() const;
  virtual void GetStyleNames(NStringArray& names) const { (void)names; }
  virtual void LoadSettings(NXmlElement& settings) { (void)settings; }
  virtual void StoreSettings(NXmlElement& settings) const { (void)settings; }
  virtual bool IsSameSettings(NXmlElement& settings) { return (void)settings, false; }
  // Raises "Service \"Clone style\" is not implemented." (code 1).
  virtual std::unique_ptr<NStyleBase> Clone() const;
  virtual void ReadStyle(NWindowsModule* owner) { mOwner = owner; }
  // The style's settings panel under parent; none.
  virtual NWindowControl* CreateSettingsPanel(NWindowControl* parent) {
    return (void)parent, nullptr;
  }

  virtual NAlphaMask& GetIcon(int32_t index) = 0;
  virtual NBitmap& GetBitmap(int32_t index) = 0;
  virtual NFont& GetFont(int32_t index, const NWindowControl* control) = 0;
  virtual NCursor& GetCursor(int32_t index) = 0;
  // State flags: bit 0 enabled, 1 focused, 2 highlighted, 3 clicked.
  virtual void GetColor(uint32_t& colour, int32_t index, const NWindowControl* control,
                        uint8_t flags) = 0;
  virtual void GetHalfAlphaColor(uint32_t& colour) const { colour = 0; }
  virtual void AdjustColor(uint32_t& result, uint32_t colour, const NWindowControl* control,
                           uint8_t flags) {
    (void)control, (void)flags;
    result = colour;
  }
  virtual int32_t GetMetric(int32_t index) const = 0;
  virtual uint8_t GetTextShadowAlpha(const NWindowControl* control) const {
    return (void)control, 255;
  }

  // Border arithmetic; rectangles are inclusive.
  virtual void PlaceCaption(const NWindowControl* control, NRect& rectangle) = 0;
  virtual int32_t AddBorders(const NWindowControl* control, bool vertical, int32_t length) = 0;
  virtual int32_t RemoveBorders(const NWindowControl* control, bool vertical, int32_t length) = 0;
  virtual void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) = 0;
  virtual bool IsInCaption(const NWindowControl* control, NPoint point) = 0;
  virtual NSize GetOutsideExtent(const NWindowControl* control) = 0;
  virtual NSize GetDefaultLayoutBorder(const NWindowControl* control) const {
    return (void)control, NSize{};
  }
  virtual NSize GetCaptionExtent(const NWindowControl* control) = 0;
  virtual void ResetExtraSize(NWindowControl* control) = 0;
  // The image of a window's caption buttons; null.
  virtual NBitmap* GetCaptionButtonImage(NWindowControl* window) = 0;

  // -- Caption panel ------------------------------------------------------------
  // The panel of caption buttons a style may place in a control's caption
  // strip. The control base asks for it as it measures and places a control,
  // and lets it go with the control's other style resources. The base style
  // gives none.

  // Makes or refreshes the control's panel; answers how many buttons this
  // call created.
  virtual int32_t AttachCaptionPanel(NWindowControl* control) { return (void)control, 0; }
  // Removes the control's panel and its buttons, when it has them.
  virtual void DetachCaptionPanel(NWindowControl* control) { (void)control; }

  virtual int32_t ScaleX(int32_t length) const { return length; }
  virtual int32_t ScaleY(int32_t length) const { return length; }
  virtual double GetScale() const { return 1.0; }
  // The outer size of a content size; kind 0 frame borders, 1 content borders.
  virtual NSize GetOuterSize(const NWindowControl* control, NSize content, int32_t kind) = 0;

  virtual void UpdateControlInversion(NWindowControl* control) { (void)control; }
  virtual void PaintControl(NWindowControl* control, NDrawer& drawer) = 0;
  // Width and height of a control's measured text; none.
  virtual NSize MeasureText(const NWindowControl* control) { return (void)control, NSize{}; }

  virtual void GetValueButtonColor(uint32_t& colour, const NWindowControl* control) {
    (void)control;
    colour = 0;
  }
  virtual void GetValueColor(uint32_t& colour, const NWindowControl* control) {
    (void)control;
    colour = 0;
  }
  virtual void GetBarMeterColor(uint32_t& colour, const NWindowControl* control) {
    (void)control;
    colour = 0;
  }

  // -- Selector ----------------------------------------------------------------
  // The colour of a selector's current cell (its hovered cell takes it at a
  // low alpha); the base answers the shape colour (index 1) in the control's
  // state.
  virtual void GetSelectorColor(uint32_t& colour, const NWindowControl* control);

  // -- Geometry of the value controls ----------------------------------------
  // Rectangles in control coordinates; client is the control's client
  // rectangle, textSize the size of its value text. These answers serve
  // styles that paint the elements plainly; a textured style has its own.

  // The tracker's value-text rectangle: with textRoom the text centred in
  // client, else empty.
  virtual NRect GetTrackerTextRect(const NWindowControl* control, const NRect& client,
                                   NSize textSize, bool textRoom);
  // The normalized position under x, not clamped: client's width is the track.
  virtual double GetTrackerPosition(const NWindowControl* control, const NRect& client,
                                    bool textRoom, int32_t x);
  // The vertical slider's value-text rectangle: a strip of the text's height
  // across the bottom of client.
  virtual NRect GetVerticalSliderTextRect(const NWindowControl* control, const NRect& client,
                                          NSize textSize);
  // The size a knob asks for: its square knob (kKnobSide at the style's
  // scale, or the label's height when taller) with the label to its right.
  static constexpr int32_t kKnobSide = 32;
  virtual NSize GetKnobExtraSize(const NWindowControl* control, NSize labelSize);

  // -- Scroll bars ------------------------------------------------------------
  // Lengths along a scroll bar's axis (style element 15 horizontal, else
  // vertical): each arrow button, and the shortest thumb. kScrollBarArrow
  // at the style's scale along the axis, both.
  static constexpr int32_t kScrollBarArrow = 16;
  virtual int32_t GetScrollBarArrowLength(const NWindowControl* control) const;
  virtual int32_t GetScrollBarMinThumbLength(const NWindowControl* control) const;

  // -- Menu bar ---------------------------------------------------------------
  // The background of a menu bar title's cell (control coordinates, drawn
  // under the current clip): a plain style fills a hot enabled title with
  // the shape colour.
  virtual void PaintMenuBarItem(NWindowControl* control, NDrawer& drawer, const NRect& cell,
                                bool hot, bool enabled);

  // -- Element parts ------------------------------------------------------------
  // The small parts of list, tree, tab set, splitter and scroll bar controls,
  // which the controls ask the style for. The plain answers below are what
  // these controls drew before a textured style had its own; rectangles in
  // control coordinates, the drawer's state (bit 0 enabled, 1 focused,
  // 2 highlighted, 3 clicked) already set for the part.

  // Where a scroll bar stands along its axis: its length, its thumb's first
  // and last offsets and whether the thumb is being dragged.
  struct NScrollBarSpan {
    int32_t Length = 0;
    int32_t LocatorStart = 0;
    int32_t LocatorEnd = -1;
    bool Dragging = false;
  };
  // The cursor over offset along the bar: 9 "move" while dragging or on
  // the thumb, 4 "link" on an arrow, else 0 "arrow".
  virtual int32_t GetScrollBarCursor(const NWindowControl* bar, int32_t offset,
                                     const NScrollBarSpan& span);
  // That rule for arrows arrow long.
  static int32_t ScrollBarCursorAt(int32_t arrow, int32_t offset, const NScrollBarSpan& span);
  // A row's check box for check state 0 off, 1 or 3 on, 2 undetermined: a
  // frame in the text colour, filled in the shape colour when checked.
  virtual void PaintCheckIcon(NDrawer& drawer, int32_t check, const NRect& rect);
  // A list or tree row's background; itemFlags bit 2 enabled, bit 3
  // selected. Selected rows are tinted in the shape colour, highlighted ones
  // (the current row of a multiple selection) framed in it.
  static constexpr uint8_t kItemEnabled = 0x04;
  static constexpr uint8_t kItemSelected = 0x08;
  virtual void PaintListItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                             uint8_t itemFlags, bool highlighted);
  // A tree item's open/close box around (centreX, centreY) in rect: framed,
  // a minus, and a plus while closed.
  virtual void PaintTreeExpander(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                 int32_t centreX, int32_t centreY, bool expanded);
  // One of the lines joining a tree's items.
  virtual void PaintTreeLine(NWindowControl* control, NDrawer& drawer, int32_t x0, int32_t y0,
                             int32_t x1, int32_t y1);
  // A tab's background across the tab set's height: shape-tinted tabs on a
  // "tabset" element, else only the selected tab filled.
  virtual void PaintTabItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                            bool selected);
  // A splitter bar between two cells: direction 2 a bar between columns,
  // else between rows; a plain style tints it, darker while dragged.
  static constexpr int32_t kSplitterBetweenColumns = 2;
  static constexpr int32_t kSplitterBetweenRows = 1;
  virtual void PaintSplitter(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                             int32_t direction, bool dragging);

  // Atomic; the window manager's registry deletes the style at the last release.
  int32_t AddReference() { return ++mReferences; }
  int32_t DropReference() { return --mReferences; }
  int32_t GetReferenceCount() const { return mReferences.load(); }
  NWindowsModule* GetOwner() const { return mOwner; }
  void SetOwner(NWindowsModule* owner) { mOwner = owner; }
  void SetFolder(const NString& folder) { mFolder = folder; }
  const NString& GetFolder() const { return mFolder; }

protected:
  NWindowsModule* mOwner = nullptr;
  NString mFolder;

private:
  std::atomic<int32_t> mReferences{0};
};
