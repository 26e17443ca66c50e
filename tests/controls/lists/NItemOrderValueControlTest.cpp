#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NullDrawer.h"
#include "tests/controls/PaintedWindowFixture.h"
#include "controls/lists/NItemOrderValueControl.h"
#include "gui/InputFixture.h"
#include "multiparams/MultiParameterTestSupport.h"
#include "params/values/NValueDouble.h"
#include "text/format/NColour.h"

namespace {

constexpr double kStep = NItemOrder::kIndexStep;

// Notes every item it paints instead of painting it.
class RecordingOrder : public NItemOrderValueControl {
public:
  using NItemOrderValueControl::NItemOrderValueControl;
  struct Painted {
    int32_t position, item;
    NRect rect;
    bool dragged;
  };
  void PaintItem(NDrawer&, int32_t position, int32_t item, const NRect& rect,
                 bool dragged) override {
    painted.push_back({position, item, rect, dragged});
  }
  std::vector<Painted> painted;
};

class ItemOrderTest : public InputTest {
protected:
  // A control of count items under a window, over the pixels 0..width-1.
  RecordingOrder& MakeOrder(int32_t count, int32_t width = 100, NValue* value = nullptr) {
    Probe& window = MakeInputWindow();
    RecordingOrder& order = *new RecordingOrder(&window, NString("Order"), value);
    Place(order, {0, 0}, {width, 20});
    order.SetItemCount(count);
    for (int32_t i = 0; i < count; ++i)
      order.AddItem(NString::FromAnsi(std::string(1, char('A' + i)).c_str()), 0xFF000000u | i);
    Repaint(order);
    return order;
  }
  // Paints as the window does, which lays the items out again.
  static void Repaint(RecordingOrder& order) {
    NullDrawer drawer;
    order.painted.clear();
    order.Paint(drawer);
  }
  static std::vector<int32_t> OrderOf(NItemOrderValueControl& control) {
    std::vector<int32_t> items;
    for (int32_t p = 0; p < control.GetOrder().GetItemCount(); ++p)
      items.push_back(control.GetOrder().ItemAt(p));
    return items;
  }
  void Press(NControl& control, int32_t x, int32_t type = NInputEvent::kLeftDown) {
    Route(*control.Window, Event(type, x, 10, kModifierLeftButton));
  }
  void Drag(NControl& control, int32_t x) {
    Route(*control.Window, Event(NInputEvent::kMove, x, 10, kModifierLeftButton));
  }
  void Release(NControl& control, int32_t x) {
    Route(*control.Window, Event(NInputEvent::kLeftUp, x, 10));
  }

  // Counts the control's posted changes and its order changes.
  struct Changes : NEventTarget {
    void Listen(NItemOrderValueControl& control) {
      control.OnChange.Connect(*this, &Changes::Posted);
      control.OrderChanged.Connect(*this, &Changes::Ordered);
    }
    void Posted(NControlEventData&) { ++posted; }
    void Ordered(NControlEventData&) { ++ordered; }
    int32_t posted = 0;
    int32_t ordered = 0;
  };
};

// A plug-in that counts the rebuilds of its editor.
struct EditorPlugin : multitest::MultiPlugin {
  using MultiPlugin::MultiPlugin;
  void RebuildEditor() override { ++rebuilds; }
  int32_t rebuilds = 0;
};

// The items share the extent less the gaps; the later positions take the
// remainders of the divisions.
TEST_F(ItemOrderTest, ItemsSplitTheExtentWithTheRemaindersAtTheEnd) {
  struct Case {
    int32_t count, width;
    std::vector<NRect> rects;
  };
  const Case cases[] = {
      {3, 100, {{0, 0, 31, 19}, {34, 0, 65, 19}, {68, 0, 99, 19}}},
      {3, 101, {{0, 0, 31, 19}, {34, 0, 65, 19}, {68, 0, 100, 19}}},
      {4, 100, {{0, 0, 22, 19}, {25, 0, 47, 19}, {50, 0, 73, 19}, {76, 0, 99, 19}}},
  };
  for (const Case& c : cases) {
    RecordingOrder& order = MakeOrder(c.count, c.width);
    for (int32_t i = 0; i < c.count; ++i) {
      const NRect& r = order.GetItem(i).Rect;
      EXPECT_EQ(std::vector<int32_t>({r.Left, r.Top, r.Right, r.Bottom}),
                std::vector<int32_t>(
                    {c.rects[i].Left, c.rects[i].Top, c.rects[i].Right, c.rects[i].Bottom}))
          << c.count << " items in " << c.width << ", item " << i;
    }
  }
}

TEST_F(ItemOrderTest, AColumnSplitsItsHeight) {
  Probe& window = MakeInputWindow();
  RecordingOrder& order = *new RecordingOrder(&window, NString("Order"), nullptr);
  order.LayoutFlags |= NItemOrderValueControl::kVertical;
  Place(order, {0, 0}, {20, 101});
  order.SetItemCount(3);
  for (int32_t i = 0; i < 3; ++i)
    order.AddItem(NString("x"), 0);
  Repaint(order);
  EXPECT_EQ(order.GetItem(2).Rect.Top, 68);
  EXPECT_EQ(order.GetItem(2).Rect.Bottom, 100);
  EXPECT_EQ(order.GetItem(0).Rect.Right, 19);
  int32_t bits = 0;
  order.GetResizableDirections(bits);
  EXPECT_EQ(bits, 2);
}

// Position 0 of four items dragged across positions 1 and 2: each crossing
// moves the item, writes the value and runs the order-changed event.
TEST_F(ItemOrderTest, ADragMovesTheItemThroughTheOrder) {
  double stored = 0;
  NValueDouble value(NValueRef<double>::Bind(stored), 0, 1);
  RecordingOrder& order = MakeOrder(4, 100, &value);
  Changes changes;
  changes.Listen(order);
  std::vector<double> written;

  Press(order, 10);
  EXPECT_EQ(order.GetSelectedPosition(), 0);
  Drag(order, 20); // still over its own slot
  EXPECT_EQ(changes.ordered, 0);
  Drag(order, 30);
  EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{1, 0, 2, 3}));
  EXPECT_EQ(order.GetOrder().GetIndex(), 1);
  EXPECT_EQ(stored, 1 * kStep);
  Repaint(order);
  Drag(order, 60);
  EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{1, 2, 0, 3}));
  EXPECT_EQ(order.GetOrder().GetIndex(), 5);
  EXPECT_EQ(stored, 5 * kStep);
  EXPECT_EQ(changes.ordered, 2);
  EXPECT_EQ(order.GetSelectedPosition(), 2);

  // The dragged item is painted last, at the pointer, one pixel longer than
  // its slot; elsewhere the items rest in their slots.
  Repaint(order);
  ASSERT_EQ(order.painted.size(), 4u);
  const RecordingOrder::Painted& last = order.painted.back();
  EXPECT_TRUE(last.dragged);
  EXPECT_EQ(last.item, 0);
  EXPECT_EQ(last.rect.Left, 60 - 10);
  EXPECT_EQ(last.rect.Right, 50 + 24); // its slot 50..73 holds 24 pixels
  // Dragged beyond the far edge, it is pushed back inside.
  Drag(order, 98);
  Repaint(order);
  EXPECT_EQ(order.painted.back().rect.Right, 99);

  Release(order, 98);
  Repaint(order);
  EXPECT_EQ(order.painted.back().rect, order.GetItem(order.GetOrder().ItemAt(3)).Rect);
  // Moves without the button change nothing.
  Drag(order, 10);
  EXPECT_EQ(order.GetSelectedPosition(), 3);
  RunPosted();
  // The press hit the selected item, and drag steps select without notice.
  EXPECT_EQ(changes.posted, 0);
}

TEST_F(ItemOrderTest, PaintingShowsTheStoredOrder) {
  double stored = 5 * kStep;
  NValueDouble value(NValueRef<double>::Bind(stored), 0, 1);
  RecordingOrder& order = MakeOrder(3, 100, &value);
  EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{2, 1, 0}));
  stored = 1;
  Repaint(order);
  EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{2, 1, 0})); // 479001599 mod 6 = 5
  stored = 0;
  Repaint(order);
  EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{0, 1, 2}));
  // Selected position 0 paints last and as the dragged one.
  EXPECT_EQ(order.painted.back().position, 0);
  EXPECT_TRUE(order.painted.back().dragged);
}

TEST_F(ItemOrderTest, ArrowKeysMoveTheSelectionWithinTheItems) {
  RecordingOrder& order = MakeOrder(3);
  Changes changes;
  changes.Listen(order);
  struct Case {
    int32_t key, expected;
  };
  const Case cases[] = {{37, 0}, {39, 1}, {39, 2}, {39, 2}, {37, 1}};
  for (const Case& c : cases) {
    NInputEvent event = Key(NInputEvent::kKeyDown, c.key);
    EXPECT_EQ(order.OnMouse(event), 1);
    EXPECT_EQ(order.GetSelectedPosition(), c.expected);
  }
  RunPosted();
  EXPECT_EQ(changes.posted, 3); // only the moves that moved
  NInputEvent up = Key(NInputEvent::kKeyUp, 39);
  EXPECT_EQ(order.OnMouse(up), 1);

  // Bound to an outside variable, clamped there; binding it again is no change.
  int32_t outside = 9;
  order.BindSelectedPosition(&outside, true);
  EXPECT_EQ(outside, 2);
  NInputEvent left = Key(NInputEvent::kKeyDown, 37);
  order.OnMouse(left);
  EXPECT_EQ(outside, 1);
  order.BindSelectedPosition(&outside, true);
  order.SetSelectedPosition(1, true);
  RunPosted();
  EXPECT_EQ(changes.posted, 5);
  order.BindSelectedPosition(nullptr, false);
  EXPECT_EQ(order.GetSelectedPosition(), 1); // the own position, as left
}

TEST_F(ItemOrderTest, PositionsOutsideTheItemsAnswerFalse) {
  RecordingOrder& order = MakeOrder(3);
  for (int32_t position : {-1, 3, 12}) {
    EXPECT_FALSE(order.IsItemOn(position));
    EXPECT_FALSE(order.SetItemOn(position, true));
  }
  order.SetSelectedPosition(7, false);
  EXPECT_EQ(order.GetSelectedPosition(), 2);
  order.SetSelectedPosition(-4, false);
  EXPECT_EQ(order.GetSelectedPosition(), 0);
  order.SetItemCount(40);
  EXPECT_EQ(order.GetOrder().GetItemCount(), 12);
  EXPECT_EQ(order.GetItemCount(), 0); // a new filling
}

// The switches of items: a null one only clears the drag and posts the
// change; an item beyond the switches takes the double-click as a press; a
// switch parameter toggles.
TEST_F(ItemOrderTest, DoubleClicksToggleTheSwitches) {
  RecordingOrder& order = MakeOrder(3);
  NPercentParameter on(0.0, 1.0);
  on.SetNormalized(1);
  order.AddBoundParameter(nullptr);
  order.AddBoundParameter(&on);
  Changes changes;
  changes.Listen(order);

  Press(order, 10, NInputEvent::kLeftDoubleClick); // item 0, null switch
  Release(order, 10);
  RunPosted();
  EXPECT_EQ(changes.posted, 1);
  EXPECT_EQ(order.GetSelectedPosition(), 0);
  EXPECT_TRUE(order.IsItemOn(0));

  Press(order, 80, NInputEvent::kLeftDoubleClick); // item 2, beyond the switches
  RunPosted();
  EXPECT_EQ(order.GetSelectedPosition(), 2);
  EXPECT_EQ(changes.posted, 2); // the press's selection
  Drag(order, 10);
  EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{2, 0, 1})); // and the drag started
  Release(order, 10);
  Repaint(order);

  Press(order, 80, NInputEvent::kLeftDoubleClick); // item 1, switched on
  Release(order, 80);
  EXPECT_EQ(on.GetNormalized(), 0);
  EXPECT_FALSE(order.IsItemOn(2));
  EXPECT_FALSE(order.SetItemOn(2, false)); // already off
  EXPECT_TRUE(order.SetItemOn(2, true));
  EXPECT_EQ(on.GetNormalized(), 1);
}

// A multiparameter fills the control from its Info text (items, colours,
// switch links to other multiparameters, the help after the markup) and the
// control reads the order from the multiparameter's value.
TEST_F(ItemOrderTest, AMultiParameterFillsTheOrder) {
  NGlobalLock::SetRunning(true);
  {
    EditorPlugin plugin(3);
    NMultiParameter& multi = plugin.Multi(0);
    multi.Info() = NString("Low*2;Mid#ff0000*3;High<b>Order</b>");
    NParameterBase& value = multi.Value();
    value.SetNormalized(5 * kStep);
    Probe& window = MakeInputWindow();
    RecordingOrder& order = *new RecordingOrder(&window, NString("Order"), value.GetValueObject());
    Place(order, {0, 0}, {100, 20});
    EXPECT_TRUE(multi.BuildOrderControl(order));

    ASSERT_EQ(order.GetItemCount(), 3);
    EXPECT_EQ(Text(order.GetItem(0).Caption.GetText()), "Low");
    EXPECT_EQ(Text(order.GetItem(1).Caption.GetText()), "Mid");
    EXPECT_EQ(order.GetItem(1).Colour & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(Text(order.Help), "<b>Order</b>");
    EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{2, 1, 0}));
    ASSERT_EQ(order.Switches.size(), 3u);
    EXPECT_EQ(order.Switches[0], &plugin.Multi(1).Value());
    EXPECT_EQ(order.Switches[1], &plugin.Multi(2).Value());
    EXPECT_EQ(order.Switches[2], nullptr);

    // Dragging writes the multiparameter's value, double-precise.
    Repaint(order);
    Press(order, 90);
    Drag(order, 10);
    EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(value.GetNormalized(), order.GetOrder().GetIndex() * kStep);
    Release(order, 10);

    // Switching an item refreshes the multiparameters' controls and the editor.
    order.Plugin = &plugin;
    plugin.Multi(1).Value().SetNormalized(1);
    Repaint(order);
    Press(order, 10, NInputEvent::kLeftDoubleClick); // "Low", switched by the second
    Release(order, 10);
    EXPECT_EQ(plugin.Multi(1).Value().GetNormalized(), 0);
    EXPECT_EQ(plugin.rebuilds, 1);
    windows.clear();
  }
  NGlobalLock::SetRunning(false);
}

// Notes the colour of every filled rectangle and of every rounded frame.
struct ColourDrawer : NullDrawer {
  void FillRectangle(const NRect& rect, NColor colour, BlendMode) override {
    fills.push_back({rect, colour.Value()});
  }
  void RoundRectangle(const NRect&, int32_t, NColor colour, BlendMode) override {
    outlines.push_back(colour.Value());
  }
  struct Fill {
    NRect rect;
    uint32_t colour;
  };
  std::vector<Fill> fills;
  std::vector<uint32_t> outlines;
};

using ItemOrderPaintTest = PaintedWindowTest;

// Items fill in their colour (grey ones in the style's shape colour) at the
// resting or dragged opacity, switched-off ones faded; the selected item
// gets a frame of its colour made darker or lighter.
TEST_F(ItemOrderPaintTest, ItemsFillInTheirColoursAndFadeWhenOff) {
  NControl& window = MakeWindow({120, 20});
  NItemOrderValueControl& order = *new NItemOrderValueControl(&window, NString("Order"), nullptr);
  order.Pos = {0, 0};
  order.Size = {120, 20};
  order.SetItemCount(3);
  order.AddItem(NString("On"), 0xFF204080u);
  order.AddItem(NString("Grey"), 0xFF808080u);
  order.AddItem(NString("Off"), 0xFF208040u);
  NPercentParameter on(0.0, 1.0), off(0.0, 1.0);
  on.SetNormalized(1);
  off.SetNormalized(0);
  order.AddBoundParameter(&on);
  order.AddBoundParameter(nullptr);
  order.AddBoundParameter(&off);
  Layout(window);

  ColourDrawer drawer;
  order.Paint(drawer);
  auto fillOf = [&](int32_t item) {
    for (const auto& fill : drawer.fills)
      if (fill.rect == order.GetItem(item).Rect) return fill.colour;
    return 0u;
  };
  EXPECT_EQ(fillOf(0), 0xA0204080u); // alpha (256 * 160) >> 8
  EXPECT_EQ(fillOf(1), (style->colours[1] & 0xFFFFFFu) | 0xA0000000u);
  EXPECT_EQ(fillOf(2), 0x32208040u); // off: ((((256 * 80) >> 8) + 1) * 160) >> 8 = 50
  uint32_t frame = 0xFF204080u;
  uint8_t hue, saturation, value;
  RgbToHsv(frame, hue, saturation, value);
  HsvToRgb(frame, hue, saturation, static_cast<uint8_t>(value - 60));
  EXPECT_NE(std::find(drawer.outlines.begin(), drawer.outlines.end(), frame),
            drawer.outlines.end());
  EXPECT_EQ(order.GetItem(2).Caption.Get()->TextAlpha, 80);
  EXPECT_EQ(order.GetItem(0).Caption.Get()->TextAlpha, 255);
}

} // namespace
