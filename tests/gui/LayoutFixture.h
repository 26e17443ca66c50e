#pragma once
// Windows laid out over a style with settable gaps, frames and scale, whose
// client area is the whole control.

#include <memory>

#include "ControlFixture.h"

class LayoutStyle : public FakeStyle {
public:
  explicit LayoutStyle(std::vector<std::string>& log) : FakeStyle(log, "Layout") {}

  int32_t GetMetric(int32_t index) const override {
    return index == 4 ? gap : index == 5 ? gridGap : 0;
  }
  int32_t AddBorders(const NWindowControl*, bool, int32_t length) override {
    return length + 2 * frame;
  }
  int32_t RemoveBorders(const NWindowControl*, bool, int32_t length) override {
    return length - 2 * frame;
  }
  void GetContentRects(const NWindowControl* control, NRect& frameRect, NRect& content) override {
    frameRect = content = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  }
  int32_t ScaleX(int32_t length) const override { return length * scale; }
  int32_t ScaleY(int32_t length) const override { return length * scale; }

  int32_t gap = 1;
  int32_t gridGap = 2;
  int32_t frame = 0;
  int32_t scale = 1;
};

class LayoutTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    style = std::make_unique<LayoutStyle>(log);
  }
  void TearDown() override {
    ControlTest::TearDown();
    style.reset();
  }

  // A window of the layout style that keeps the size it is given.
  NControl& MakeLayoutWindow(NSize size) {
    NControl& window = MakeWindow(size);
    window.WindowStyle = style.get();
    window.movetoscreencenter = false;
    return window;
  }
  // A child of size whose minimal size is its size.
  static NControl& MakeSized(NControl& parent, NSize size, NSize ratio = {100, 100}) {
    NControl& child = *new NControl(&parent, NString("Child"));
    child.Size = child.MinSize = size;
    child.LayoutRatio = ratio;
    return child;
  }

  std::unique_ptr<LayoutStyle> style;
};

// Content of a constant area: the height for a width and back.
class PlasticControl : public NControl {
public:
  PlasticControl(NControl* parent, int32_t area)
      : NControl(parent, NString("Plastic")), mArea(area) {
    plastic = true;
  }
  int32_t ComputePlasticSize(int32_t axis, int32_t length) override {
    (void)axis;
    return mArea / std::max(length, 1);
  }

private:
  int32_t mArea;
};

// Where a child ended up: position and size.
struct Placed {
  int32_t x, y, width, height;
  bool operator==(const Placed&) const = default;
};

inline Placed PlacedOf(const NControl& control) {
  return {control.Pos.X, control.Pos.Y, control.Size.Width, control.Size.Height};
}

inline void PrintTo(const Placed& p, std::ostream* out) {
  *out << "{" << p.x << ", " << p.y << ", " << p.width << ", " << p.height << "}";
}
