// The editor's sizing, control placement and background: the editor is a
// picture zoomed to its width, or to its height and centred where the width
// would cut off its bottom.

#include <algorithm>
#include <cmath>

#include "drawer/NDrawer.h"
#include "editor/NAudioPluginEditor.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NImageSource.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

int32_t Rounded(double value) {
  return static_cast<int32_t>(std::lround(value));
}

// The picture stretched to the rectangle's width, its top at the
// rectangle's top. Below it: the last stretchRows rows of the picture
// stretched to the bottom, or without them the colour when its alpha is not
// 0, else nothing.
void StretchBltToWidth(NDrawer& drawer, const NRect& rect, const NBitmap& image,
                       int32_t stretchRows, uint32_t color, uint8_t alpha, BlendMode mode) {
  const int32_t iw = image.Width, ih = image.Height;
  const int64_t width = int64_t{rect.Right} - rect.Left + 1;
  const int32_t m = static_cast<int32_t>(int64_t{ih} * width / iw);
  int32_t bottom = rect.Top + m - 1;
  int32_t lastRow = ih - 1;
  if (stretchRows > 0) {
    bottom -= static_cast<int32_t>(int64_t{stretchRows} * m / ih);
    lastRow -= stretchRows;
  }
  drawer.StretchBlt(NRect{rect.Left, rect.Top, rect.Right, bottom}, image,
                    NRect{0, 0, iw - 1, lastRow}, alpha, mode);
  if (bottom >= rect.Bottom) return;
  const NRect below{rect.Left, bottom + 1, rect.Right, rect.Bottom};
  if (stretchRows > 0) {
    drawer.StretchBlt(below, image, NRect{0, ih - stretchRows, iw - 1, ih - 1}, alpha, mode);
    return;
  }
  const uint32_t colorAlpha = color >> 24;
  if (colorAlpha == 0) return;
  const uint32_t painted = (((colorAlpha + 1) * 255) >> 8) << 24 | (color & 0xFFFFFFu);
  drawer.FillRectangle(below, NColor(painted), BlendMode::Copy);
}

// The picture's first and last columns stretched over the margins left and
// right of the content.
void PaintSideMargins(NDrawer& drawer, const NRect& content, int32_t width, const NBitmap& image) {
  const int32_t iw = image.Width, ih = image.Height;
  if (content.Left > 0)
    drawer.StretchBlt(NRect{0, content.Top, content.Left - 1, content.Bottom}, image,
                      NRect{0, 0, 0, ih - 1}, 255, BlendMode::Copy);
  if (content.Right < width - 1)
    drawer.StretchBlt(NRect{content.Right + 1, content.Top, width - 1, content.Bottom}, image,
                      NRect{iw - 1, 0, iw - 1, ih - 1}, 255, BlendMode::Copy);
}

} // namespace

NSize NAudioPluginEditor::GetDesignSize() const {
  if (Background.Count() == 0) return {};
  const NBitmap& last = Background.Images[Background.Count() - 1]->GetBitmap();
  return {last.Width, last.Height};
}

void NAudioPluginEditor::Realign() {
  NSize size = GetEffectiveSize();
  const double scale = GetDisplayScale();
  Plugin->SetGUISize(Rounded(size.Width / scale), Rounded(size.Height / scale));
  const NSize design = GetDesignSize();
  if (!Plugin->Config().resizableEditor && design.Width > 0) {
    const NSize fixed{Rounded(design.Width * ScaleX), Rounded(design.Height * ScaleY)};
    if (!FixedSize || Size != fixed) SetFixedSize(fixed);
    size = fixed;
  }
  NControl::Realign();
  ContentRect = {0, 0, size.Width - 1, size.Height - 1};
  double zoom = design.Width > 0 ? static_cast<double>(size.Width) / design.Width : 1.0;
  // A host may give a wider shape than the design's: the height decides
  // then, and the picture stands in the middle.
  if (design.Width > 0 && design.Height > 0 &&
      int64_t{design.Height} * size.Width / design.Width > size.Height) {
    zoom = static_cast<double>(size.Height) / design.Height;
    const int32_t width = Rounded(design.Width * zoom);
    ContentRect.Left = (size.Width - width) / 2;
    ContentRect.Right = ContentRect.Left + width - 1;
  }
  Zoom[0] = Zoom[1] = zoom;
  const int32_t left = ContentRect.Left;
  for (const NEditorPlacement& placement : Placements) {
    NControl& control = *placement.control;
    control.Pos = {left + Rounded(placement.x1 * zoom), Rounded(placement.y1 * zoom)};
    control.SetFixedSize({Rounded((int64_t{placement.x2} - placement.x1 + 1) * zoom),
                          Rounded((int64_t{placement.y2} - placement.y1 + 1) * zoom)});
    if (placement.zoom) placement.zoom[0] = placement.zoom[1] = zoom;
  }
}

void NAudioPluginEditor::Paint(NDrawer& drawer) {
  const NSize size = GetEffectiveSize();
  if (Background.Count() == 0) {
    drawer.FillRectangle({0, 0, size.Width - 1, size.Height - 1}, NColor(0xFF000000u),
                         BlendMode::AlphaBlend);
    return;
  }
  const int32_t width = ContentRect.Right - ContentRect.Left + 1;
  NBitmap& image = PickImageForSize(Background, width, true);
  if (image.Width <= 0 || image.Height <= 0 || width <= 0) return;
  int32_t rows = 0;
  if (BottomStretch != 0) {
    const int32_t designHeight = GetDesignSize().Height;
    rows = designHeight > 0
               ? static_cast<int32_t>(int64_t{BottomStretch} * image.Height / designHeight)
               : 0;
    // At least one row, and at least one row of the picture above them.
    rows = std::min(std::max(rows, 1), image.Height - 1);
  }
  StretchBltToWidth(drawer, ContentRect, image, rows, BottomColor, 255, BlendMode::Copy);
  PaintSideMargins(drawer, ContentRect, size.Width, image);
}

void NAudioPluginEditor::ReleaseStyleResources() {
  NControl::ReleaseStyleResources();
}

NPluginSize NAudioPluginEditor::ConstrainSize(NPluginSize proposed) const {
  const NSize design = GetDesignSize();
  if (design.Width <= 0 || design.Height <= 0) return proposed;
  if (design.Width < design.Height)
    return {static_cast<int32_t>(int64_t{design.Width} * proposed.height / design.Height),
            proposed.height};
  return {proposed.width,
          static_cast<int32_t>(int64_t{design.Height} * proposed.width / design.Width)};
}

bool NAudioPluginEditor::IsResizable() const {
  return Plugin->Config().resizableEditor || GetDesignSize().Width <= 0;
}

NSize NAudioPluginEditor::ConstrainSizingSize(NSize proposed) {
  const NPluginSize size = ConstrainSize({proposed.Width, proposed.Height});
  return {size.width, size.height};
}

int32_t NAudioPluginEditor::GetResizingBorderSize() const {
  return Rounded(ResizingBorderSize * Zoom[0]);
}

void NAudioPluginEditor::AddPlacement(NControl& control, const NRect& design, double* zoom) {
  Placements.push_back({&control, zoom, design.Left, design.Top, design.Right, design.Bottom});
}

void NAudioPluginEditor::RemovePlacement(const NControl& control) {
  std::erase_if(Placements,
                [&](const NEditorPlacement& placement) { return placement.control == &control; });
}
