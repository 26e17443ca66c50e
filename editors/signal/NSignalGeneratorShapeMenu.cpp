// The signal generator editor's shape menu: the sixteen predefined shapes
// in four columns, each a picture of its table above its name.

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/standard/NKnob.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/signal/NSignalGeneratorEditor.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kMenuColumns = 4;
constexpr int32_t kPictureWidth = 60;
constexpr int32_t kPictureHeight = 40;
constexpr int32_t kCaptionBorder = 8;
// Centred horizontally and vertically on one line.
constexpr uint8_t kCaptionFlags = 25;
// The largest item value a choice has; GetChosenValue is -1 without one.
constexpr uint64_t kLargestChoice = 99;

// The shape's table drawn into bitmap: a faint column from the centre line
// to the curve at every x and the curve itself over them.
void PaintShape(NBitmap& bitmap, const float* table, NColor colour, int32_t height) {
  const int32_t w = bitmap.Width;
  const int32_t h = bitmap.Height;
  // The background takes the curve's own colour with the top byte cleared; the columns and the
  // curve are then overlaid on it.
  bitmap.Fill(colour.Value() & 0x00FFFFFFu);
  NDrawerToNBitmap drawer(&bitmap);
  // The half height comes from the even part of height while the bitmap is made with height | 1
  // rows. With height 40 there are 41 rows, y0 is 20 and half is 20, so samples of 1 and -1 land
  // on rows 0 and 40, the first and the last.
  const double half = (height & ~1) * 0.5;
  const int32_t y0 = h / 2;
  NColor faint = colour;
  // A quarter of the curve's alpha, counted from alpha + 1: 127 gives 128 / 4 = 32.
  faint.Alpha = static_cast<uint8_t>(((colour.Alpha + 1) / 4) & 0x7F);
  std::vector<NDrawPoint> points;
  points.reserve(size_t(w) + 2);
  // The polyline starts on the table's last sample and ends at x = w on its first, so the picture
  // shows the period joining up with its neighbours. These two extra points are why w + 2 are
  // reserved.
  points.push_back({0, y0 - table[kShapeLength - 1] * half});
  for (int32_t x = 0; x < w; ++x) {
    // Rounding can reach kShapeLength at the right edge when the bitmap is much wider than the
    // table; the remainder then wraps to sample 0 instead of reading past the end.
    const int32_t k = int32_t(std::nearbyint(double(x) * kShapeLength / w)) % kShapeLength;
    const double y = y0 - table[k] * half;
    const int32_t rounded = int32_t(std::nearbyint(y));
    points.push_back({double(x), y});
    drawer.FillRectangle(NRect{x, std::min(y0, rounded), x, std::max(rounded, y0)}, faint,
                         BlendMode::Overlay);
  }
  points.push_back({double(w), y0 - table[0] * half});
  drawer.PolyLineF(points.data(), int32_t(points.size()), NPen{colour, 1, BlendMode::Overlay}, {});
}

} // namespace

// Draws the picture on the first request and keeps it in mShapeBitmaps, so reopening the menu
// draws nothing. The menu is needed only for its style colour, and only on that first request.
NBitmap& NSignalGeneratorEditor::ShapeBitmap(int32_t index, NControl& menu) {
  std::unique_ptr<NBitmap>& bitmap = mShapeBitmaps[index];
  if (bitmap) return *bitmap;
  const int32_t height = NLayoutMetrics::ScaleY(*this, kPictureHeight);
  const int32_t width = NLayoutMetrics::ScaleX(*this, kPictureWidth) | 1;
  bitmap = std::make_unique<NBitmap>();
  bitmap->Create(width, height | 1);
  PaintShape(*bitmap, BuildShapeCatalogue().Shapes[index], NColor(menu.GetStyleColor(1)), height);
  return *bitmap;
}

void NSignalGeneratorEditor::ShowSignalTypeMenu(NControlEventData& data) {
  (void)data;
  // With Ctrl held the click resets the phase and opens no menu. Listeners of SettingChanged are
  // told before Apply and Changed run, in the same order as for a chosen shape.
  if (GetModifierKeys() & kModifierControl) {
    mGenerator->EditShape.Phase = 0;
    NGeneratorSettingData phase;
    phase.setting = NGeneratorSetting::Phase;
    mGenerator->SettingChanged.ExecuteImmediately(phase);
    Apply();
    Changed();
    return;
  }
  if (mShapeMenu) {
    // Disconnected first, so deleting the old menu does not call back into OnShapeMenuDestroyed.
    mShapeMenu->OnDestroy.Disconnect(*this);
    delete mShapeMenu;
  }
  mShapeMenu = new NPopupMenu(this, NString("SignalTypeMenu"));
  mShapeMenu->OnDestroy.Connect(*this, &NSignalGeneratorEditor::OnShapeMenuDestroyed);
  // The computed column count is switched off so that the fixed one set next holds.
  mShapeMenu->Flags = static_cast<uint8_t>(mShapeMenu->Flags & ~NListBox::kComputeColumnCount);
  mShapeMenu->ColumnCount = kMenuColumns;
  const NShapeCatalogue& catalogue = BuildShapeCatalogue();
  for (int32_t i = 0; i < kShapeCount; ++i) {
    NCaptionHandle caption = NCaptionHandle::FromTextAndBitmap(
        catalogue.ShapeNames[i], &ShapeBitmap(i, *mShapeMenu), NCaption::kImageAbove);
    NCaption& edit = caption.Edit();
    edit.SetBorder(kCaptionBorder, kCaptionBorder);
    edit.TextFlags = kCaptionFlags;
    // The item's value is the shape's index, which OnSignalTypeSelected reads back as the choice.
    mShapeMenu->AddItem(new NMenuItem(caption, int64_t{i}));
  }
  mShapeMenu->OnClosed.Connect(*this, &NSignalGeneratorEditor::OnSignalTypeSelected);
  mShapeMenu->ShowPopup();
}

void NSignalGeneratorEditor::OnShapeMenuDestroyed(NControlEventData& data) {
  // Only the current menu clears the pointer; a notice from any other control leaves it alone.
  if (data.control == mShapeMenu) mShapeMenu = nullptr;
}

void NSignalGeneratorEditor::OnSignalTypeSelected(NControlEventData& data) {
  (void)data;
  if (!mShapeMenu) return;
  const int64_t chosen = mShapeMenu->GetChosenValue();
  // The cast lets one comparison reject both ends: -1, no choice, becomes the largest unsigned
  // value and so exceeds the limit.
  if (static_cast<uint64_t>(chosen) > kLargestChoice) return;
  const double shape = double(chosen);
  // The shape is a double because the knob can also stand between two shapes; a choice from the
  // menu is a whole number. The knob's value and the edit shape are both set before anyone is
  // notified.
  mShapeValue.SetValue(shape);
  mShapeKnob->Refresh();
  mGenerator->EditShape.Shape = shape;
  NGeneratorSettingData setting;
  setting.source = this;
  setting.setting = NGeneratorSetting::Shape;
  mGenerator->SettingChanged.ExecuteImmediately(setting);
  Apply();
  Changed();
}
