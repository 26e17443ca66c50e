#pragma once
// A layer of a graph control: something drawn over the control's value
// ranges (a curve, markers, a spectrum, meters), owned by whoever made it
// (a module for its editor display, a window). The control is the least
// interface a layer needs of its host: the graph area, the value ranges, the
// zoom and a repaint request; the graph editor (editors/graph) is the full
// one. A control paints its layers from the last in its list to the first
// (late ones in a second pass) and offers input from the first to the last,
// so the first layer lies on top. GUI thread, except where a field says
// otherwise.

#include <cstdint>

#include "core/events/NEvent.h"
#include "drawer/NDrawer.h"
#include "presets/presetable/NPresetable.h"
#include "text/strings/NString.h"

class NGraphLayer;
class NGraphLayerHost;
class NManualExporter;
class NPopupMenu;
class NXmlElement;
struct NInputEvent;

struct NGraphValueRange {
  double min = 0;
  double max = 1;
};

// The visible part of a control's full ranges, as fractions of them (0 the
// range minimum, 1 its maximum).
struct NGraphView {
  double xStart = 0;
  double xEnd = 1;
  double yStart = 0;
  double yEnd = 1;
};

class NGraphControl {
public:
  virtual ~NGraphControl() = default;

  // The graph area, exclusive on the right and bottom.
  virtual NDrawRect GetRect() const = 0;
  // The visible parts of the value ranges.
  virtual NGraphValueRange GetHorizontalRange() const = 0;
  virtual NGraphValueRange GetVerticalRange() const = 0;
  // Repaints what layer covers.
  virtual void RepaintLayer(NGraphLayer& layer) = 0;
  // The layer is going away; the control forgets it (and deletes the
  // layer's own child control, when it made one).
  virtual void RemoveLayer(NGraphLayer& layer) = 0;

  // The graph area, inclusive: right and bottom are its last pixels. By
  // default GetRect's, one less on the right and bottom.
  virtual NRect GetGraphArea() const;
  // The zoom; by default the whole range.
  virtual NGraphView GetView() const { return {}; }
};

// What a layer may keep with it; kOwnedAttachment has the layer delete it.
class NGraphLayerAttachment {
public:
  virtual ~NGraphLayerAttachment() = default;
};

class NGraphLayer : public NEventTarget, public NPresetable {
public:
  // Flag bits. Input (mouse, cursor) reaches a layer with both kInteractive
  // and kVisible; kOwnControl asks for a child control of its own while the
  // software drawer paints; kLate paints it in the second pass, above the
  // others; the range bits have its ranges follow the control's zoom.
  static constexpr uint32_t kInteractive = 1;
  static constexpr uint32_t kVisible = 2;
  static constexpr uint32_t kOwnControl = 4;
  static constexpr uint32_t kLate = 8;
  static constexpr uint32_t kCaptionLabel = 16;
  static constexpr uint32_t kHorizontalRangeFromControl = 32;
  static constexpr uint32_t kVerticalRangeFromControl = 64;
  static constexpr uint32_t kTakesInput = kInteractive | kVisible;

  static constexpr int32_t kNoAttachment = 0;
  static constexpr int32_t kOwnedAttachment = 2;

  NGraphLayer() = default;
  NGraphLayer(const NGraphLayer&) = delete;
  NGraphLayer& operator=(const NGraphLayer&) = delete;
  // Leaves the control that holds it (the others keep their order), deletes
  // an owned attachment; its events forget it.
  ~NGraphLayer() override;

  // -- Virtual operations, in slot order ------------------------------------

  // The colour to paint with: the own colour when its alpha is not 0, else
  // the drawer's style colour styleColorIndex; the alpha scaled by
  // alphaFactor and never below 1.
  virtual uint32_t GetColor(const NDrawer& drawer) const;
  // The full ranges a control takes from its sole layer: 0, 1, 0, 1.
  virtual void GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const;
  virtual void Paint(NGraphControl& control, NDrawer& drawer) { (void)control, (void)drawer; }
  virtual void GetMinimalSize(int32_t& width, int32_t& height, NGraphControl& control);
  // Non-zero: handled, the dispatch stops.
  virtual int32_t OnMouse(NGraphControl& control, NInputEvent& event);
  // A standard cursor number, -1 for no opinion. point: control coordinates.
  virtual int32_t GetCursor(NGraphControl& control, NPoint point);
  // Puts the layer's help markup into element.
  virtual void GetHelp(NXmlElement& element) { (void)element; }
  virtual void ResetState(NGraphControl& control) { (void)control; }
  // Adds the layer's entries to the control's context menu.
  virtual void OnContextMenu(NGraphControl& control, NPopupMenu& menu);
  // Writes the windows the layer opens (its menus' windows) into the manual
  // being exported.
  virtual void DocumentSubWindows(NGraphControl& control, NManualExporter& exporter) {
    (void)control, (void)exporter;
  }
  // Takes the control's graph area, ranges and zoom; after every layout
  // and zoom change and before the first paint.
  virtual void Update(NGraphControl& control) { (void)control; }
  // True when anything was written.
  virtual bool StoreState(NXmlElement& element);
  virtual void LoadState(NXmlElement& element) { (void)element; }

  // -- Control and attachment -----------------------------------------------

  bool IsVisible() const { return (flags & kVisible) != 0; }
  bool IsLate() const { return (flags & kLate) != 0; }
  bool TakesInput() const { return (flags & kTakesInput) == kTakesInput; }
  // Leaves the control that holds it, if any.
  void Detach();
  // Keeps object (or none) with the layer; a previous owned one is deleted.
  void SetAttachment(NGraphLayerAttachment* object, int32_t kind);
  NGraphLayerAttachment* GetAttachment() const { return mAttachment; }

  // The layer's own colour; its alpha byte 0 means none (the style's is used).
  uint32_t color = 0x00ffffffu;
  int32_t styleColorIndex = 1;
  float alphaFactor = 1.0f;
  uint32_t flags = kInteractive | kVisible | kCaptionLabel | kHorizontalRangeFromControl |
                   kVerticalRangeFromControl;
  NString caption;
  NGraphControl* owner = nullptr; // the control the layer is placed in
  // The child control that paints the layer alone; made and deleted by the
  // control.
  NGraphLayerHost* host = nullptr;

private:
  NGraphLayerAttachment* mAttachment = nullptr;
  int32_t mAttachmentKind = kNoAttachment;
};

// A layer with X and Y value ranges mapped to the pixels of the control's
// graph area: pixel x = (x + xOffset) * xScale + xOrigin, and the same for
// y, whose scale is negative (values grow upwards). The mapping is valid
// after the first Update.
class NScaledGraphLayer : public NGraphLayer {
public:
  // The mapping of the control's graph area and zoom (its X range follows
  // the horizontal zoom with kHorizontalRangeFromControl, its Y range the
  // vertical one with kVerticalRangeFromControl).
  void Update(NGraphControl& control) override;

  double ToPixelX(double x) const { return (x + xOffset) * xScale + xOrigin; }
  double ToPixelY(double y) const { return (y + yOffset) * yScale + yOrigin; }
  double FromPixelX(double pixel) const { return (pixel - xOrigin) * xInverseScale - xOffset; }
  double FromPixelY(double pixel) const { return (pixel - yOrigin) * yInverseScale - yOffset; }

  // The full ranges.
  double xMin = 0, xMax = 1;
  double yMin = 0, yMax = 1;

  // The mapping, written by Update.
  double xOffset = 0;       // minus the first visible x
  double xScale = 1;        // pixels per x unit
  double xInverseScale = 1; // x units per pixel
  double xOrigin = 0;       // left edge of the graph area
  double yOffset = 0;
  double yScale = -1; // negative
  double yInverseScale = -1;
  double yOrigin = 0;     // bottom edge of the graph area
  double xReciprocal = 1; // 1 / (xMax - xMin)
  double yReciprocal = 1;
  // The ranges the last Update applied; drags clamp against these.
  double appliedXMin = 0, appliedXMax = 1;
  double appliedYMin = 0, appliedYMax = 1;
};
