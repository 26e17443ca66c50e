#pragma once
// The equaliser's bands as points in a graph editor, over its response
// curves: a disc (or the band's bitmap) at each band's frequency and gain,
// guide lines to the plot edges, width handles left and right of it for its
// Q, dynamic-gain handles above and below it, a ring around each selected
// band, the rubber band of an area selection and the value hint of the band
// under edit. The mouse and touch pointers drag points and handles, the
// wheel changes a width, double clicks switch bands on and off or add one,
// and Shift-clicks and the rubber band build a selection edited as a whole.
//
// The bands themselves stay with the equaliser (its band list, below the
// editors); the layer keeps one response curve per band beside that list.
// Band data is read under the equaliser's lock held shared (painting) and
// changed under it held exclusively, waiting, for one edit; the change
// events fire after the lock is released. GUI thread.

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "text/strings/NString.h"
#include "windows/NInputEvent.h"

class EqBand;
class EqPointsLayer;
class EqShapeCurve;
class NEqBandList;
class NEqualizer;
class NGraphEditor;
class NLockable;

// The drag state of one pointer: slot 0 is the mouse, 1 to 15 touch points.
struct EqPointerSlot {
  static constexpr int32_t kRememberedBands = 256;

  int32_t point = -1; // the band dragged by its point, -1 none
  int32_t width = -1; // the band dragged by a width handle
  int32_t gain = -1;  // the band dragged by a dynamic-gain handle
  // Width handle: pressed left of the point; gain handle: above it (or the
  // edit flag that makes every drag go one way is set).
  bool side = false;
  bool rubber = false; // an area selection is under way
  // The press position, then the one the next move is measured against.
  NPoint start;
  // Bands (index below 256) changed since the press whose event is due.
  std::bitset<kRememberedBands> changed;

  // Everything but the side.
  void Clear();
  bool HoldsBand() const { return point >= 0 || width >= 0 || gain >= 0; }
};

// PointSelected, PointClicked, PointMenu, PointChanged, PointEnabledChanged:
// the layer (also the source) and the band.
struct EqPointEventData : NEventData {
  EqPointsLayer* layer = nullptr;
  int32_t index = -1;
};

// PointPressed, WidthHandlePressed, GainHandlePressed: the band and a copy
// of the press, valid while the event runs.
struct EqPointInputEventData : NEventData {
  int32_t index = -1;
  const NInputEvent* event = nullptr;
};

// Replaces the editor's point text for the band under edit.
using EqPointTextFunction = NString (*)(const EqPointsLayer& layer, const EqBand& band);

class EqPointsLayer : public NScaledGraphLayer {
public:
  static constexpr int32_t kPointerSlots = 16;
  static constexpr int32_t kBandColors = 10;

  // editFlags bits.
  enum : uint8_t {
    kGainHandles = 0x01,
    kGainAbove = 0x02,
    kGainBelow = 0x04,
    kWidthHandles = 0x08, // drawn, and the width line of the hint
    kWidthLeft = 0x10,
    kWidthRight = 0x20,
    kGainBySide = 0x40,  // gain handles follow kGainAbove / kGainBelow
    kWidthBySide = 0x80, // width handles follow kWidthLeft / kWidthRight
  };
  // displayFlags bits.
  enum : uint8_t {
    kChangeAtOnce = 0x01, // else PointChanged waits for the left release
    kGuideLeft = 0x02,
    kGuideRight = 0x04,
    kGuideTop = 0x08,
    kGuideBottom = 0x10,
    kShowPoints = 0x20,
    kAreaSelection = 0x40, // a press on empty space drags a rubber band
  };
  // The equaliser's edit flags: width handles on both sides, no gain handles.
  static constexpr uint8_t kEqualizerEditFlags = 0x7E;

  EqPointsLayer();
  // Deletes the band curves; the bands stay with the equaliser.
  ~EqPointsLayer() override;

  // Shows and edits equalizer's bands: its band list and lock, its ranges,
  // the equaliser's edit flags, its solo band as the edit index output and
  // its momentary solo as the momentary output, and one curve per band.
  void AttachEqualizer(NEqualizer& equalizer);
  NEqualizer* GetEqualizer() const { return mEqualizer; }
  // The attached equaliser's bands; null before AttachEqualizer.
  NEqBandList* GetBands() const;
  int32_t GetBandCount() const;
  // The response curve of band index alone, made by AttachEqualizer and
  // LoadState for each band (the owner adds them to its editor).
  EqShapeCurve* GetBandCurve(int32_t index) const;
  // One curve per band again, each showing its band alone; the owner calls
  // it after it changed the equaliser's band list (UpdateBands), before the
  // next paint. Curves beyond the bands are hidden and show nothing until a
  // band takes them again; they go with the layer.
  void RefreshBandCurves();

  // -- Layer operations ---------------------------------------------------------

  void GetRange(double& x0, double& x1, double& y0, double& y1) const override;
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;
  int32_t GetCursor(NGraphControl& control, NPoint point) override;
  void GetHelp(NXmlElement& element) override;
  // One "point" sub-element per band, in band order; true.
  bool StoreState(NXmlElement& element) override;
  // Replaces the bands by one per "point" sub-element (clamped into the
  // ranges), rebinds their parameters and rebuilds the equaliser's sections
  // in one exclusive hold of its lock, so that no section, curve or
  // parameter keeps a deleted band. A bad document changes nothing.
  void LoadState(NXmlElement& element) override;
  // The guide lines of one band inside rect (the editor's frame).
  virtual void PaintGuideLines(NGraphEditor& editor, NDrawer& drawer, const EqBand& band,
                               const NRect& rect, NPoint position, NColor guide, NColor point);

  // -- Bands ----------------------------------------------------------------------

  // Every band's x into x min .. x max and y into y min .. y max (the
  // upper bound first, so a NaN ends at the lower one).
  void ClampPoints();
  // "Q 0.71".
  NString GetWidthText(const EqBand& band) const;
  // "Dynamic gain +1.50 dB".
  NString GetDynamicGainText(const EqBand& band) const;
  // The colour table entry of a band index (modulo 10), opaque.
  static uint32_t BandColor(int32_t index);
  // All types but "LowPass6", "HighPass6" and type 11 have width handles.
  static bool HasWidthHandles(int32_t type) { return type != 6 && type != 7 && type != 11; }
  // The bell and shelf types (0 to 3) carry a dynamic gain.
  static bool CarriesDynamicGain(int32_t type) { return type >= 0 && type <= 3; }

  // -- Hit tests (editor coordinates) ------------------------------------------------

  // The first enabled band within 3/2 of the radius, else the last one
  // there; -1 for none.
  int32_t HitPoint(int32_t x, int32_t y) const;
  // With slot 0 or more the slot's side is recorded; -1 tests only.
  int32_t HitWidthHandle(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y);
  int32_t HitGainHandle(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y);
  // PointChanged at once with kChangeAtOnce, else remembered in the slot.
  void MarkChanged(int32_t slot, int32_t index);

  const EqPointerSlot& Slot(int32_t index) const { return mSlots[index]; }
  // The band under edit: the owner's output when there is one; -1 none.
  int32_t GetEditIndex() const { return editIndexOutput ? *editIndexOutput : mEditIndex; }

  // -- Fields -------------------------------------------------------------------------

  int32_t radius = 8;       // design pixels
  int32_t scaledRadius = 8; // through the style's scaling at the last paint
  EqPointTextFunction textFunction = nullptr;
  int32_t* editIndexOutput = nullptr; // the band under edit, -1 none
  bool* momentaryOutput = nullptr;    // set during an Alt + Shift width drag
  uint8_t editFlags = 0x3F;
  uint8_t displayFlags = 0x7B;
  // The rubber band's corners, value units.
  double rubberStartX = 0, rubberStartY = 0;
  double rubberEndX = 0, rubberEndY = 0;
  int32_t rightPressIndex = -1;

  NEvent<EqPointEventData> PointSelected;
  NEvent<EqPointEventData> PointClicked; // posted
  NEvent<EqPointEventData> PointMenu;    // posted
  NEvent<EqPointEventData> PointChanged;
  NEvent<EqPointEventData> PointEnabledChanged;
  NEvent<EqPointInputEventData> PointPressed;
  NEvent<EqPointInputEventData> Unused; // kept in the events' order; never fired
  NEvent<EqPointInputEventData> WidthHandlePressed;
  NEvent<EqPointInputEventData> GainHandlePressed;

protected:
  // The two handle distances: near = ScaleX(radius + 10), far =
  // ScaleX(radius + 50), through the style of the editor's window.
  struct HandleSpan {
    int32_t nearDistance;
    int32_t farDistance;
  };
  HandleSpan SpanOf(NGraphEditor& editor) const;
  // The band's pixel position, truncated (hit tests) or rounded (paint).
  NPoint PixelOf(const EqBand& band) const;
  NPoint RoundedPixelOf(const EqBand& band) const;
  int32_t CountSelected() const;
  // The equaliser's lock (null for none), guarding the band data.
  NLockable* BandLock() const;
  void SetEditIndex(int32_t index);
  // Fires event with the layer and index, at once or posted.
  void Fire(NEvent<EqPointEventData>& event, int32_t index);
  void Post(NEvent<EqPointEventData>& event, int32_t index);
  void FirePressed(NEvent<EqPointInputEventData>& event, int32_t index, const NInputEvent& input);

private:
  struct PaintContext;
  void PaintBand(PaintContext& context, int32_t index);
  void PaintWidthHandles(PaintContext& context, const EqBand& band, NPoint p, NColor color);
  void PaintGainHandles(PaintContext& context, const EqBand& band, NPoint p, NColor color);
  void PaintRing(NDrawer& drawer, NPoint p, NColor color, int32_t alpha);
  void PaintRubberBand(NDrawer& drawer);
  void PaintValueHint(NGraphEditor& editor);

  int32_t OnLeftDown(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot, int32_t index);
  int32_t OnMove(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot, int32_t index);
  void MovePoint(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot, int32_t index);
  void MoveWidth(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot, int32_t index);
  void MoveGain(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot, int32_t index);
  void MoveRubberBand(NInputEvent& event, EqPointerSlot& slot);
  int32_t OnLeftUp(NGraphEditor& editor, EqPointerSlot& slot);
  int32_t OnRightDown(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot, int32_t index);
  int32_t OnRightUp(NGraphEditor& editor, NInputEvent& event, int32_t index);
  int32_t OnDoubleClick(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot,
                        int32_t index);
  int32_t AddNearestDisabled(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot);
  int32_t OnWheel(NGraphEditor& editor, NInputEvent& event, EqPointerSlot& slot, int32_t index);
  // Sends the pointer back to the slot's start; the start becomes where it
  // went.
  void SendPointerBack(NGraphEditor& editor, NPoint position, EqPointerSlot& slot, int32_t index);
  // Marks band and every other selected band whose change went along.
  void MarkWithSelection(int32_t slot, int32_t band, const std::vector<int32_t>& others);
  void SelectOnly(int32_t index);

  NEqualizer* mEqualizer = nullptr;
  int32_t mEditIndex = -1;
  EqPointerSlot mSlots[kPointerSlots];
  NAlphaMask mRing;
  std::vector<std::unique_ptr<EqShapeCurve>> mCurves;
};

// The equaliser's points layer: the help adds the right button's filter type
// menu.
class EqBandPointsLayer : public EqPointsLayer {
public:
  void GetHelp(NXmlElement& element) override;
};
