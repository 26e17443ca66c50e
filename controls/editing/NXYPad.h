#pragma once
// Two values edited with one point in a rectangular pad: the horizontal
// position is the first value (X, the value control's value), the vertical
// one the second (Y, its upper value; the two may cross). Around the point
// the pad shows its corners, reference points at the four corners of the pad
// or evenly on the circle inscribed in it, each with a line whose opacity is
// the point's weight for that corner (XYPadCornerWeights, the weights a
// multiparameter blends its banks with). The image-skinned pad of the
// product's editor derives from this class. GUI thread.

#include <cstdint>
#include <vector>

#include "drawer/NColor.h"

#include "controls/standard/NValueControl.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

class NXYPad : public NValueControl {
public:
  // DisplayFlags bits.
  enum DisplayFlag : uint8_t {
    kDragging = 0x01,
    kXHeld = 0x02, // the drag changes only Y
    kYHeld = 0x04, // the drag changes only X
    kValueText = 0x08,
    kValueTextNames = 0x10,
    kAxisNames = 0x20,
    kAxisNamesOutside = 0x40,
    kCornerCaptions = 0x80,
  };
  // GeometryFlags bits.
  enum GeometryFlag : uint8_t {
    kAxes = 0x01,
    kYInverted = 0x02, // the maximum of Y at the top
    kCircular = 0x04,  // corners on a circle, the point kept inside it
  };
  static constexpr uint8_t kDefaultDisplayFlags = kValueText | kValueTextNames | kAxisNames;

  NXYPad(NControl* parent, const NString& name, const NString& xName, NValue* xValue,
         const NString& yName, NValue* yValue, bool ownsX, bool ownsY, int32_t cornerCount);
  ~NXYPad() override;

  // -- Corners ------------------------------------------------------------------

  // One caption per corner (added ones empty, surplus ones dropped) and
  // colours of evenly spaced hues; circular exactly when the count is not 4.
  // The same count changes nothing.
  void SetCornerCount(int32_t count);
  // The same, showing the corner captions in place of the value text, the
  // axis names and the axes.
  void SetCornerCountWithCaptions(int32_t count);
  int32_t GetCornerCount() const { return static_cast<int32_t>(CornerCaptions.size()); }

  // -- Geometry and painting ------------------------------------------------------

  // The point's pixel (control coordinates), kept inside the circle of a
  // circular pad; (-1, -1) without X or Y.
  NPoint GetPoint();
  // Paints the pad in colour and answers the point's pixel; (0, 0) and
  // nothing painted without X or Y or with fewer than three corners.
  NPoint Paint(NDrawer& drawer, uint32_t colour, bool perCornerColours, bool drawHandle);
  // An owner's exponent that the weights use from now on; null: the pad's own.
  void AttachExponent(double* exponent);

  // -- Appended virtual operations ---------------------------------------------

  // The client rectangle, less room for the axis names when they stand
  // outside the pad.
  virtual NRect GetPadRect();
  // A length designed at scale 1 as the window's style scales it.
  virtual int32_t ScaleLength(int32_t length);
  // Quarter lines across the pad, faint in colour.
  virtual void PaintGrid(NDrawer& drawer, uint32_t colour, const NRect& pad);

  // -- Overrides ------------------------------------------------------------------

  void ReleaseStyleResources() override;
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;
  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // The Y name while the text entry for Y is prepared, else the X name.
  NString GetDisplayName() override;

  // -- Fields -------------------------------------------------------------------

  // Where the running drag measures from; the pointer is put back there
  // after every move.
  NPoint DragPoint;
  // The normalized positions at the press, restored by Esc or Backspace.
  double DragStartX = 0;
  double DragStartY = 0;
  NString XName;
  NString YName;
  // The Y name turned to read upwards, in the control's font; empty until
  // first shown and again after the style resources were released.
  NAlphaMask YLabelMask;
  // One caption and one colour per corner; a colour of alpha 0 stands for
  // the paint colour.
  std::vector<NCaptionHandle> CornerCaptions;
  std::vector<uint32_t> CornerColours;
  uint8_t DisplayFlags = kDefaultDisplayFlags;
  uint8_t GeometryFlags = kAxes | kYInverted;
  // Where the axes cross, normalized; (0, 0): along the left and bottom edges.
  double OriginX = 0;
  double OriginY = 0;
  // The exponent of the inverse-distance weights when no owner attached one.
  double OwnExponent = 2.0;

private:
  // Normalized pad position of the point (y from the top), inside the
  // circle of a circular pad.
  void GetPadPosition(double& x, double& y) const;
  // Moves a normalized position outside the inscribed circle onto it.
  static void KeepInCircle(double& x, double& y);
  // The pixel of a pad position in pad.
  static NPoint PixelOf(const NRect& pad, double x, double y);
  // Whether p (control coordinates) lies in the pad's upper-left half, the
  // one that selects Y.
  bool InUpperHalf(NPoint p);

  // The painting's steps (NXYPadPaint.cpp).
  void PaintAxes(NDrawer& drawer, NColor colour, const NRect& pad);
  void PaintAxisNames(NDrawer& drawer, NColor colour, const NRect& pad);
  void PaintCorners(NDrawer& drawer, const double* weights, const NPoint* corners, NPoint point,
                    uint32_t colour, bool perCornerColours);
  void PaintCornerCaptions(NDrawer& drawer, const NRect& pad);
  void PaintValueText(NDrawer& drawer, NColor colour, const NRect& pad, NPoint point);
  NPoint AxisOrigin(const NRect& pad) const;
  bool HasOrigin() const;

  // The input's steps (NXYPadInput.cpp).
  int32_t HandleEvent(NInputEvent& event);
  int32_t OnLeftDown(NInputEvent& event, NPoint p);
  int32_t OnLeftUp(NPoint p, const NInputEvent& event);
  int32_t OnRightUp(NPoint p, const NInputEvent& event);
  int32_t OnPointerMove(NPoint p, const NInputEvent& event);
  int32_t OnWheel(NInputEvent& event, NPoint p);
  int32_t OnKeyDown(NInputEvent& event, NPoint p);
  int32_t OnKeyUp(NInputEvent& event);
  void EditHalfAsText(NPoint p);
  void RestoreDragStart();

  // Points at OwnExponent unless an owner attached one.
  double* Exponent = &OwnExponent;
  // Set while EditAsText prepares the entry for Y, whose prompt names Y.
  bool EditingY = false;
};
