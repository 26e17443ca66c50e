#pragma once
// The control that shows and edits one or more graphs: everything drawn in
// it is a graph layer (curves, envelopes, markers, analyzer traces, meters).
// It owns the coordinate model its layers share: a full value range on each
// axis, a zoomed view into them held as fractions (0 the range minimum, 1
// its maximum) and driven by two zoomers, the value-to-text functions of
// the axes and the hover text. It links its layers and never owns them: a
// layer destroyed first leaves the list, an editor destroyed first leaves
// its layers without an owner.
//
// Layers are painted from the last to the first (late ones in a second
// pass, above the others) and offered the mouse and cursor queries from the
// first to the last, so the first layer lies on top. It is also an analyzer
// graph: an analyzer attaches its curve layers to it. GUI thread.

#include <cstdint>
#include <vector>

#include "controls/menus/NPopupMenu.h"
#include "core/events/NEvent.h"
#include "drawer/NGraphLayer.h"
#include "drawer/NRect.h"
#include "gui/controls/NControl.h"
#include "params/parameters/NBinding.h"
#include "plugin/channels/NAnalyzerAttachment.h"

class NFont;
class NGraphScale;
class NLockable;
class NZoomer;
struct NGraphRange;

class NGraphEditor;
class NManualExporter;

// The manual being exported while the editor documents its windows.
struct NGraphDocumentEventData : NControlEventData {
  NManualExporter* exporter = nullptr;
};

// The editor's context menu: while it is built (value -1) and once a choice
// was made (value the chosen item's, -1 without one).
struct NGraphMenuEventData : NControlEventData {
  NPopupMenu* menu = nullptr;
  int32_t value = -1;
};

// Value-to-text of an axis: writes the text of value into output and
// answers output.
using NGraphTextFunction = NString& (*)(NString& output, const NGraphEditor& editor, double value);
// The text of a point (x, y) of the graph.
using NGraphPointTextFunction = NString& (*)(NString& output, const NGraphEditor& editor, double x,
                                             double y);

// The default axis text: the value as a percentage.
NString& GraphTextPercent(NString& output, const NGraphEditor& editor, double value);
// The value, in seconds, as a duration.
NString& GraphTextTime(NString& output, const NGraphEditor& editor, double value);

class NGraphEditor : public NControl, public NGraphControl, public NAnalyzerGraph {
public:
  // Flags bits.
  enum : uint8_t {
    kRectangleDrag = 0x01,
    kScrollDrag = 0x02,
    kXZoom = 0x04, // the X zoomer is shown and follows the view
    kYZoom = 0x08,
    kXLabels = 0x10,         // below the plot
    kYLabels = 0x20,         // left of the plot
    kSecondaryLabels = 0x40, // right of the plot
    kYLabelsFollowView = 0x80,
  };
  // GridFlags bits.
  enum : uint8_t {
    kSecondaryFollowsView = 0x01,
    kVerticalGrid = 0x02,
    kHorizontalGrid = 0x04,
    kFramedPlot = 0x08, // axis lines, margins even without labels, no grid over a
                        // scale's outer marks
    kValueReadout = 0x40,
    kVerticalCrosshair = 0x80,
  };
  // CrosshairFlags bits.
  enum : uint8_t { kHorizontalCrosshair = 0x01 };

  // Standard cursor numbers the editor answers.
  static constexpr int32_t kCursorCross = 2;
  static constexpr int32_t kCursorMove = 9;
  static constexpr int32_t kCursorArrowUpDown = 11;
  static constexpr int32_t kCursorArrowLeftRight = 12;
  // A hint anchor x of this value places the hint at the mouse pointer.
  static constexpr int32_t kHintAtPointer = 0x7FFFFFFF;
  // Axes masks of the zoom operations.
  static constexpr int32_t kZoomX = 1;
  static constexpr int32_t kZoomY = 2;

  // Every field at its default, a corner layout with the X zoomer
  // ("ZoomerX") below the plot and the Y zoomer ("ZoomerY") on its right,
  // both over 0 .. 1 with all four buttons.
  NGraphEditor(NControl* parent, const NString& name);
  // Leaves every layer it owns without owner and child control; deletes no
  // layer.
  ~NGraphEditor() override;

  // -- Layers -----------------------------------------------------------------

  using NControl::AddLayer;
  // Appends layer and becomes its owner. With takeRange, a sole layer's
  // GetRange sets the full X and Y ranges. While the software drawer paints
  // ("GPU.xml" "Enable" 0), a layer with kOwnControl gets its own child
  // control. Then the layer's Update, and a repaint.
  void AddLayer(NGraphLayer& layer, bool takeRange);
  const std::vector<NGraphLayer*>& GetLayers() const { return mLayers; }
  // Update of every layer, in list order.
  void UpdateLayers();

  // -- Text functions -----------------------------------------------------------

  // Null restores GraphTextPercent.
  void SetXTextFunction(NGraphTextFunction function);
  void SetYTextFunction(NGraphTextFunction function);
  void SetSecondaryTextFunction(NGraphTextFunction function);
  // Null restores DefaultPointText.
  void SetPointTextFunction(NGraphPointTextFunction function);
  NString FormatX(double value) const;
  NString FormatY(double value) const;
  NString FormatSecondary(double value) const;
  NString FormatPoint(double x, double y) const;
  // The X text, a line feed, the Y text.
  static NString& DefaultPointText(NString& output, const NGraphEditor& editor, double x, double y);

  // -- Layout and view ------------------------------------------------------------

  // The margins, the plot, frame and layer rectangles, the zoomers' pages,
  // every layer's Update and the child controls' places.
  void Layout();
  // The view from the zoomers' pages (the Y zoomer runs top to bottom),
  // then a relayout and every layer's Update.
  void OnZoomerChanged(NControlEventData& data);
  // No zoomers, no frame, no labels: the plot fills the control.
  void SetPlain();
  NGraphView GetViewFractions() const;
  // Binds the view bounds and the zoom locks to an owner's range (the X
  // ones only with an X zoomer, the Y ones only with a Y zoomer), then
  // realigns: zooming writes straight into it from then on.
  void BindRange(NGraphRange& range);
  // Whether point (control coordinates) lies in the plot, edges included.
  bool IsInPlot(NPoint point) const {
    return point.X >= PlotRect.Left && point.X <= PlotRect.Right && point.Y >= PlotRect.Top &&
           point.Y <= PlotRect.Bottom;
  }
  // The view fractions at pixel (control coordinates); y grows upwards.
  NPointD ToView(NPoint pixel) const;
  // Zoom about pixel point: left of the plot only Y, below it only X (both
  // ignoring the locks), else the axes of the mask with shown zoomers.
  void ZoomInAt(NPoint point, int32_t axes);
  void ZoomOutAt(NPoint point, int32_t axes);

  // -- Snapping ---------------------------------------------------------------------

  // The nearest grid line the last paint drew from a scale (0 and 1
  // included; the upper one at equal distance); value itself without one.
  double SnapX(double value);
  double SnapY(double value);

  // -- Hints --------------------------------------------------------------------------

  // The hint of the coming paint: text in colour at the mouse pointer. For
  // layers to call from their Paint.
  void SetValueHint(const NString& text, uint32_t color);
  // Repaints the layer's own child control, or the editor without one.
  void InvalidateLayer(NGraphLayer& layer) { RepaintLayer(layer); }
  // A hint box with text near the pointer (anchor.X == kHintAtPointer) or
  // at anchor, kept inside the plot; colour alpha 0 derives one from the
  // style.
  void PaintHint(NDrawer& drawer, const NString& text, uint32_t color, NPoint anchor);
  // The box of size placed at point inside the plot, set off by the scaled
  // 20 pixels on the axes asked for and flipped to the other side of point
  // near the right or bottom edge.
  void PlaceHintBox(NRect& box, NPoint point, NSize size, bool offsetX, bool offsetY);

  // -- NGraphControl ------------------------------------------------------------

  // The plot rectangle, exclusive on the right and bottom.
  NDrawRect GetRect() const override;
  NRect GetGraphArea() const override { return PlotRect; }
  NGraphView GetView() const override { return GetViewFractions(); }
  // The visible parts of the full ranges.
  NGraphValueRange GetHorizontalRange() const override;
  NGraphValueRange GetVerticalRange() const override;
  void RepaintLayer(NGraphLayer& layer) override;
  void RemoveLayer(NGraphLayer& layer) override;

  // -- NAnalyzerGraph -----------------------------------------------------------

  // The source's layer, when it is one; the range stays.
  void AddLayer(NAnalyzerSource& source) override;
  void EnableValueReadout(ReadoutFormatter formatter) override;
  void SetLogFrequencyAxis(double min, double max) override;
  NString FormatValue(double value) const override { return FormatY(value); }
  // Relayout and repaint.
  void Refresh() override;

  // -- Replaced operations of the control -----------------------------------------

  // The axis margins with the larger of the X label spacing and the widest
  // layer, and of 30 and the tallest layer.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void GetResizableDirections(int32_t& bits) override { bits = 3; }
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  // The base's help, the editor's own with its zoom gestures when zoomers
  // are shown, then that of every visible layer under its name.
  void ExportHelp(NXmlElement& element) override;
  // The base's reset, the reset event, every layer's ResetState.
  void ResetState() override;
  // Unless the documentation mode leaves out opened windows, every layer
  // documents its windows one nesting level deeper; then
  // OnDocumentSubWindows.
  void Notify(NManualExporter& exporter) override;
  // Unclaimed by the layers, a right release opens the context menu; the
  // rest goes to the control base.
  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // The base's state, then each layer's under "graph0", "graph1", ...;
  // true when anything was stored.
  bool SaveWindowState(NXmlElement& element) override;
  // Each layer whose sub-element exists loads it; then the view from the
  // zoomers.
  void LoadWindowState(NXmlElement& element) override;

  // -- Context menu -------------------------------------------------------------

  // Every layer's entries from the first to the last, then OnContextMenu.
  void FillContextMenu(NPopupMenu& menu);
  // A new menu filled by FillContextMenu, shown when it has rows; the choice
  // comes back through OnContextMenuChoice. True when it is shown.
  bool ShowContextMenu();
  NPopupMenu* GetContextMenu() const { return mMenuHost.Menu; }

  // -- Fields ---------------------------------------------------------------------

  NEvent<NControlEventData> OnReset;
  // After the layers filled the menu: the owner adds its own entries.
  NEvent<NGraphMenuEventData> OnContextMenu;
  // The menu closed, with or without a choice.
  NEvent<NGraphMenuEventData> OnContextMenuChoice;
  // At the start of every paint of a non-empty plot; the range request
  // (GetRangeRequestEvent) follows it.
  NEvent<NControlEventData> OnPaint;
  // After the layers documented their windows: the owner documents its own.
  NEvent<NGraphDocumentEventData> OnDocumentSubWindows;

  // Inclusive; empty until the first layout.
  NRect PlotRect;
  NRect FrameRect;
  NRect LayerRect;
  // Fractions of the full ranges; an owner may bind them to its own.
  NDoubleBinding ViewXStart{0.0};
  NDoubleBinding ViewXEnd{1.0};
  NDoubleBinding ViewYStart{0.0};
  NDoubleBinding ViewYEnd{1.0};
  NZoomer* ZoomerX = nullptr;
  NZoomer* ZoomerY = nullptr;
  // The grid positions of the last paint (range fractions) and whether
  // they are sorted for snapping.
  std::vector<double> XSnapPositions;
  std::vector<double> YSnapPositions;
  bool XSnapPrepared = false;
  bool YSnapPrepared = false;
  // The drag's start corner (Left, Top) and current corner (Right, Bottom),
  // view fractions: the zoom rectangle, or the scroll anchor.
  NRectD ZoomRect{0, 0, 0, 0};

  uint8_t Flags = kXZoom | kYZoom | kXLabels | kYLabels | kYLabelsFollowView;
  uint8_t GridFlags = kSecondaryFollowsView | kVerticalGrid | kHorizontalGrid | kFramedPlot;
  uint8_t CrosshairFlags = 0;

  NGraphValueRange XRange;
  NGraphValueRange YRange;
  NGraphValueRange SecondaryRange;
  // The top of the level range an attached analyzer answered at the start
  // of the last paint (linear; 0 without an answer). Layers read it while
  // they paint.
  double LevelRangeMaximum = 0;
  // The pointer at the last paint, control coordinates.
  NPoint MousePos;
  // Null: evenly spaced labels; an override takes precedence.
  NGraphScale* XScale = nullptr;
  NGraphScale* YScale = nullptr;
  NGraphScale* SecondaryScale = nullptr;
  NGraphScale* XScaleOverride = nullptr;
  NGraphScale* YScaleOverride = nullptr;
  NGraphScale* SecondaryScaleOverride = nullptr;
  // Held exclusively while the axes are painted, when set: a layer that
  // rebuilds the override scales under the same lock never races them.
  NLockable* GraphPaintLock = nullptr;
  // Unscaled pixels between labels.
  int32_t LabelSpacingX = 60;
  int32_t LabelSpacingY = 30;
  int32_t SubdivisionsX = 4;
  int32_t SubdivisionsY = 4;
  // Labels and axis lines, and the grid (minor lines at half its alpha);
  // used when their alpha is not 0, else derived from the style.
  uint32_t LabelColor = 0;
  uint32_t GridColor = 0;
  // The hint: set by a layer while it paints (SetValueHint), shown after all
  // layers; emptied at the start of every paint.
  NString HoverText;
  uint32_t HoverColor = 0xFFFFFFFFu;
  NPoint HoverPos{kHintAtPointer, kHintAtPointer};
  // The analyzer's value readout, when one was enabled: the pointer's hint
  // text in place of the point text.
  ReadoutFormatter Readout;

private:
  struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  Margins ComputeMargins();
  void ShowZoomers();
  void PlaceZoomers();
  void PlaceHosts();
  // The colours of labels and axis lines, and of major and minor grid lines.
  struct AxisColors {
    uint32_t label = 0, major = 0, minor = 0;
  };
  AxisColors ComputeAxisColors();
  // Asks an attached analyzer for the top of its level range.
  void RequestLevelRange();
  // Axis lines, labels and grid under the scale lock; an exception ends it.
  void PaintAxes(NDrawer& drawer, const AxisColors& colors);
  void PaintAxesLocked(NDrawer& drawer, const AxisColors& colors);
  void PaintLayers(NDrawer& drawer);
  void PaintCrosshair(NDrawer& drawer);
  void PaintPointerHint(NDrawer& drawer);
  void PaintZoomRectangle(NDrawer& drawer);
  int32_t DispatchToLayers(NInputEvent& event);
  int32_t KeyboardCursor(uint8_t modifiers) const;
  bool IsSoftwareDrawing() const;
  void ZoomAt(NPoint point, int32_t axes, bool in);
  void ViewFromZoomers();
  double Snap(std::vector<double>& positions, bool& prepared, double value);
  int32_t OnDrag(NInputEvent& event, NPoint point);
  void FinishRectangleZoom();
  void ScrollDragTo(NPoint point);
  int32_t OnWheel(const NInputEvent& event, NPoint point);
  int32_t OnArrowKey(const NInputEvent& event);

  // Runs the menu over the editor and hands its choice back.
  class MenuHost : public NContextMenuHost {
  public:
    explicit MenuHost(NGraphEditor& editor) : mEditor(editor) {}
    void FillContextMenu(NPopupMenu& menu) override { mEditor.FillContextMenu(menu); }
    void OnContextMenuChoice(NPopupMenu& menu, int32_t value, NControl* owner) override;

  private:
    NGraphEditor& mEditor;
  };

  std::vector<NGraphLayer*> mLayers;
  MenuHost mMenuHost{*this};
  NGraphTextFunction mXText = &GraphTextPercent;
  NGraphTextFunction mYText = &GraphTextPercent;
  NGraphTextFunction mSecondaryText = &GraphTextPercent;
  NGraphPointTextFunction mPointText = &DefaultPointText;
};
