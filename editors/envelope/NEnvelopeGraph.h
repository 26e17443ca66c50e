#pragma once
// The graph layer through which the user edits an envelope inside a graph
// editor: its points, the curves between them with their curvature handles,
// the smoothing rod of every point, a selection rectangle, drawing and
// erasing strokes, and the envelope presets. The graph only edits the
// envelope; its owners evaluate it and hear of every change through the
// envelope's ChangedEvent, whose record is an NEnvelopeGraphEventData.
//
// GUI thread. The envelope's owner may read it on other threads under the
// envelope's Lock: the graph reads under that lock shared, changes points
// under it exclusively for one edit at a time, paints from a copy and fires
// the change event after releasing it.

#include <cstdint>
#include <vector>

#include "controls/scales/NGraphScale.h"
#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "core/events/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "text/strings/NString.h"

class NGraphEditor;
class NEnvelopeGraph;
class NManualExporter;
struct NStoreContext;

// The record of an envelope's ChangedEvent sent by the graph: the graph is
// the source, pointIndex the changed point or -1 for all of them.
struct NEnvelopeGraphEventData : NEventData {
  int32_t pointIndex = -1;
};

// What the menu and the envelope's owners reach an envelope through.
class NEnvelopeAccess {
public:
  virtual ~NEnvelopeAccess() = default;
  virtual NEnvelope* GetEnvelope() = 0;
  // The envelope's lock; null without an envelope or when it has none.
  virtual NLockable* GetEnvelopeLock() = 0;
  // NotifyChanged of the graph: every point changed.
  virtual void NotifyEnvelopeChanged() = 0;
};

// The text shown for a point: writes it into output and answers output.
using NEnvelopePointTextFunction = NString& (*)(NString& output, const NEnvelopeGraph& graph,
                                                const NEnvelopePoint& point);

class NEnvelopeGraph : public NScaledGraphLayer, public NEnvelopeAccess {
public:
  // What a pointer drags.
  enum DragKind : int32_t {
    Rectangle = 0,      // the selection rectangle
    Point = 1,          // one point
    Selection = 2,      // every selected point, grabbed at one of them
    Curvature = 3,      // the curvature handle of a segment
    Line = 4,           // a segment: both its points
    SmoothingLeft = 5,  // the left half of a point's smoothing rod
    SmoothingRight = 6, // the right half
  };

  // The input of one pointer slot (0 the mouse, 1 .. 15 touch or pen).
  struct PointerState {
    // The dragged point, or the first point of the dragged segment; -1 for
    // no drag (idle, or a stroke).
    int32_t index = -1;
    int32_t kind = Point;
    // A change waits for the button's release to be announced.
    bool changed = false;
    // Pixel position of the pointer's previous event, editor coordinates.
    int32_t lastX = 0;
    int32_t lastY = 0;
    // The mouse pointer is held in place for a fine drag.
    bool pointerHeld = false;

    bool IsDragging() const { return index >= 0; }
    // Idle: no drag, kind Point, nothing pending, position (0, 0).
    void Reset() { *this = PointerState(); }
  };

  // graphFlags bits.
  enum : uint8_t {
    kOwnsEnvelope = 0x01,
    kNotifyWhileDragging = 0x02, // announce every drag step, not only the release
    kFillArea = 0x04,            // paint the area between the curve and the base level
  };

  static constexpr int32_t kPointerCount = 16;
  static constexpr int32_t kStepCapacity = 32;

  // With an envelope of its own, its curve built once, every pointer idle.
  NEnvelopeGraph();
  // Frees the owned envelope; then the layer leaves its editor.
  ~NEnvelopeGraph() override;

  // -- The envelope ------------------------------------------------------------

  // Deletes the owned envelope and makes and owns a new empty one.
  void CreateEnvelope();
  // Deletes the owned envelope and takes envelope (not null); own: the graph
  // deletes it. A shared envelope must outlive the graph.
  void SetEnvelope(NEnvelope* envelope, bool own);

  // NEnvelopeAccess.
  NEnvelope* GetEnvelope() override { return envelope; }
  NLockable* GetEnvelopeLock() override;
  void NotifyEnvelopeChanged() override { NotifyChanged(); }

  // -- Change notification -----------------------------------------------------

  // Advances the envelope's change counter (NEnvelope::BumpVersion: past
  // the largest int32 to the smallest, from below -1 to 0) and fires its ChangedEvent with
  // the graph as source and pointIndex -1. Nothing without an envelope.
  void NotifyChanged();
  // The same for one point.
  void NotifyPointChanged(int32_t index);
  // After every drag step: with kNotifyWhileDragging the event fires for the
  // dragged point (every selected one for a multi-point drag, both ends of a
  // line); without it only the counter moves and state.changed is set, for
  // the release to announce.
  void NotifyDrag(PointerState& state);

  // -- Mapping -----------------------------------------------------------------

  // The value under an editor pixel; snap moves it to the editor's grid.
  double PixelToX(NGraphEditor& editor, double pixel, bool snap) const;
  double PixelToY(NGraphEditor& editor, double pixel, bool snap) const;
  // The envelope values at the edges of the visible part of the plot.
  void GetVisibleRange(NGraphEditor& editor, double& x0, double& y0, double& x1, double& y1) const;
  // The text of an editor pixel position as the editor shows points.
  NString FormatPosition(NGraphEditor& editor, NPointD position) const;
  // The text of a point: the point text function's, else FormatPosition of
  // its exact pixel position.
  NString FormatPoint(NGraphEditor& editor, const NEnvelopePoint& point) const;

  // -- Hit tests (editor pixels; touch doubles every radius) -----------------

  // The first point within 6 pixels on both axes, or -1.
  int32_t HitTestPoint(NGraphEditor& editor, bool touch, int32_t x, int32_t y);
  // The first segment whose curvature handle is within 4 pixels, or -1.
  int32_t HitTestCurvature(NGraphEditor& editor, bool touch, int32_t x, int32_t y);
  // The segment whose curve passes within 2 pixels of the mouse, or -1.
  int32_t HitTestLine(NGraphEditor& editor, bool touch, int32_t x, int32_t y);
  // The point whose smoothing rod is under the mouse, or -1; left: the
  // mouse is left of the point.
  int32_t HitTestSmoothing(NGraphEditor& editor, bool touch, int32_t x, int32_t y, bool& left);

  // -- Geometry (values) -------------------------------------------------------

  // The curvature handle of the segment that starts at index, under the
  // envelope's lock.
  void GetCurvatureHandle(int32_t index, double& x, double& y);
  // The same on any envelope, the graph's curve built from it.
  void GetCurvatureHandle(const NEnvelope& points, int32_t index, double& x, double& y);
  // The area a smoothing factor of 1 would cover around point index.
  static void GetSmoothingArea(const NEnvelope& points, int32_t index, double& left, double& right);
  // The ends of the point's smoothing rod: the area scaled by its factors.
  static void GetSmoothingRod(const NEnvelope& points, int32_t index, double& left, double& right);
  // Whether the segment that starts at a point of that curve type has a
  // curvature handle.
  static bool HasCurvatureHandle(int32_t type);
  // Neither locked nor fixed in both axes.
  static bool IsMovable(const NEnvelopePoint& point);
  // None of fixed in x, fixed in y and locked.
  static bool IsDeletable(const NEnvelopePoint& point);

  // -- Pointers ------------------------------------------------------------------

  // Every pointer idle; the editor repaints.
  void ResetPointers(NGraphEditor* editor);
  // The state of a pointer slot, or null outside 0 .. 15.
  PointerState* PointerAt(int32_t slot);

  // -- Menu ----------------------------------------------------------------------

  // The points the menu acts on: the selected ones, or all when none is.
  void CollectTargets(std::vector<NEnvelopePoint*>& targets);
  // Runs the envelope graph menu at position for targets.
  void ShowMenu(NGraphEditor& editor, NPoint position, std::vector<NEnvelopePoint*>& targets,
                bool general);
  // The menu of every point into the manual being exported, as a window
  // the graph opens (nothing in the export's mode 2).
  void DocumentSubWindows(NGraphControl& control, NManualExporter& exporter) override;

  // -- Editing -------------------------------------------------------------------

  // A point at the mouse; direction: the previous pixel x minus the current
  // one during a stroke, else 0; onCurve: on the curve when the mouse is
  // on the line and y is not snapped.
  void InsertPoint(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y, int32_t direction,
                   bool onCurve);
  // Removes the deletable point under the mouse; false for none.
  bool DeletePointAt(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y);
  // One step of a drawing stroke from previousX to x.
  void DrawStroke(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y, int32_t previousX);
  // One step of an erasing stroke from previousX to x.
  void EraseStroke(NGraphEditor& editor, int32_t slot, int32_t x, int32_t previousX);

  // -- Painting --------------------------------------------------------------------

  // The envelope into the whole drawer, one sample per inner column, for
  // preset pictures.
  static void PaintThumbnail(const NEnvelope& envelope, NDrawer& drawer, BlendMode mode);
  // count samples of curve from start by step, each segment rendering its
  // run of columns in one call; the curve's cursor stays at the last x.
  static void RenderSamples(NEnvelopeCurve& curve, float* out, double start, double step,
                            int32_t count);

  // -- The layer's operations ------------------------------------------------------

  // The envelope's x and y ranges.
  void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const override;
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  // (0, 0).
  void GetMinimalSize(int32_t& width, int32_t& height, NGraphControl& control) override;
  int32_t OnMouse(NGraphControl& control, NInputEvent& event) override;
  int32_t GetCursor(NGraphControl& control, NPoint point) override;
  void GetHelp(NXmlElement& element) override;
  void ResetState(NGraphControl& control) override { (void)control; }
  // The mapping of the envelope's ranges, then the unit scales.
  void Update(NGraphControl& control) override;
  // The envelope's settings; always true.
  bool StoreState(NXmlElement& element) override;
  void LoadState(NXmlElement& element) override;

  // -- Presets ("nenvelope") ---------------------------------------------------------

  bool NeedsPresetContentForName() override { return true; }
  // Always true: the picture names the preset.
  bool GetPresetName(NXmlElement& element, NString& name) override;
  // A picture of the stored envelope for the preset lists.
  bool GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) override;
  // Asks for the new preset's name and information (nothing with flag),
  // then stores the envelope and its four range ends into the preset.
  bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                         NString& name) override;
  // Loads the envelope under its lock (exclusive), then NotifyEnvelopeChanged.
  bool LoadPresetInfo(NXmlElement& element) override;

  // -- Fields ------------------------------------------------------------------------

  NEnvelope* envelope = nullptr;
  uint8_t graphFlags = kNotifyWhileDragging | kFillArea;
  PointerState pointers[kPointerCount];
  // Corners of the dragged selection rectangle, envelope values.
  double rectX1 = 0, rectY1 = 0, rectX2 = 0, rectY2 = 0;
  // No double click deletes a point at this count or below; no point is
  // inserted at the maximum or above.
  int32_t minPointCount = 0;
  int32_t maxPointCount = 2147483647;
  // Null: FormatPosition.
  NEnvelopePointTextFunction pointText = nullptr;
  // The envelope compiled at the last paint or line drag step.
  NEnvelopeCurve curve;
  // The menu's step sequencer: the step count (-1 not chosen yet), levels.
  int32_t stepCount = -1;
  double stepLevels[kStepCapacity] = {};
  // Lent to the editor as its scale lock when it has none.
  NCriticalSection scaleLock;
  // Offered as the editor's override X and left scales for unit counts.
  NGraphScale xUnits;
  NGraphScale yUnits;
  // The outline of the filled area, kept from paint to paint.
  NArray<NDrawPoint, 32> areaPoints;
  // The sample buffer of the paints, kept from paint to paint.
  NArray<float> samples;

private:
  // -- Input (NEnvelopeGraphInput.cpp) ------------------------------------------------

  int32_t OnLeftDown(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p);
  int32_t OnMove(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p);
  int32_t OnLeftUp(NGraphEditor& editor, NInputEvent& event, int32_t slot);
  int32_t OnRightDown(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p);
  int32_t OnRightUp(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p);
  int32_t OnMiddleDown(NGraphEditor& editor, int32_t slot, NPoint p);
  int32_t OnDoubleClick(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p);
  int32_t OnWheel(NGraphEditor& editor, NInputEvent& event, int32_t slot, NPoint p);
  int32_t OnKeyUp(NGraphEditor& editor, NInputEvent& event);
  void DragPoints(NGraphEditor& editor, PointerState& state, uint8_t modifiers, NPoint p);
  void DragCurvature(NGraphEditor& editor, PointerState& state, uint8_t modifiers, NPoint p);
  void DragLine(NGraphEditor& editor, PointerState& state, uint8_t modifiers, NPoint p);
  void DragSmoothing(NGraphEditor& editor, PointerState& state, NPoint p);
  // The release of a deferred change: counter and event with state's index.
  int32_t FireDeferred(PointerState& state, int32_t index);

  // -- Painting (NEnvelopeGraphPaint.cpp) ---------------------------------------------

  struct PaintContext;
  void PaintArea(PaintContext& context);
  void PaintCurve(PaintContext& context);
  void PaintPoints(PaintContext& context);
  void PaintHandles(PaintContext& context);
  void PaintValueHint(PaintContext& context);

  // -- Shared -----------------------------------------------------------------------

  // Style length scaled for the editor's window (horizontal).
  static int32_t ScaledLength(NGraphEditor& editor, int32_t length);
  void FireChanged(int32_t index);
  void FillUnitScale(NGraphScale& scale, int32_t units, NGraphScale*& override);
  void StoreEnvelope(const NStoreContext& context);
};
