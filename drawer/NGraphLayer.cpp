// Graph layers: their colour, their leaving the control, and the value
// mapping of the scaled layer.

#include "drawer/NGraphLayer.h"

#include <algorithm>

NRect NGraphControl::GetGraphArea() const {
  // The right and bottom of GetRect lie one past the area, while NRect includes its last column
  // and row: 0..100 becomes 0..99.
  const NDrawRect rect = GetRect();
  return {rect.left, rect.top, rect.right - 1, rect.bottom - 1};
}

NGraphLayer::~NGraphLayer() {
  // The derived part is gone by now, so virtual calls that reach this layer from RemoveLayer run
  // the NGraphLayer versions.
  Detach();
  SetAttachment(nullptr, kNoAttachment);
}

uint32_t NGraphLayer::GetColor(const NDrawer& drawer) const {
  const uint32_t style = drawer.GetColor(styleColorIndex);
  const uint32_t styleAlpha = style >> 24;
  const uint32_t ownAlpha = color >> 24;
  uint32_t alpha;
  uint32_t rgb;
  if (ownAlpha != 0) {
    const auto scaled = static_cast<uint32_t>(std::clamp(ownAlpha * alphaFactor, 0.0f, 255.0f));
    // The + 1 makes 255 neutral: style alpha 128 gives 256 * 128 >> 8 = 128, where a factor of 255
    // would give 127.
    alpha = ((scaled + 1) * styleAlpha) >> 8;
    rgb = color & 0x00ffffffu;
  } else {
    // With an own alpha of 0 the style supplies both colour and alpha, and alphaFactor scales that
    // alpha directly.
    alpha = static_cast<uint32_t>(std::clamp(styleAlpha * alphaFactor, 0.0f, 255.0f));
    rgb = style & 0x00ffffffu;
  }
  // A layer is never fully transparent.
  return (std::max(alpha, 1u) << 24) | rgb;
}

void NGraphLayer::GetRange(double& xMin, double& xMax, double& yMin, double& yMax) const {
  xMin = 0, xMax = 1, yMin = 0, yMax = 1;
}

void NGraphLayer::GetMinimalSize(int32_t& width, int32_t& height, NGraphControl& control) {
  (void)control;
  width = height = 0;
}

int32_t NGraphLayer::OnMouse(NGraphControl& control, NInputEvent& event) {
  (void)control, (void)event;
  return 0;
}

int32_t NGraphLayer::GetCursor(NGraphControl& control, NPoint point) {
  (void)control, (void)point;
  return -1;
}

void NGraphLayer::OnContextMenu(NGraphControl& control, NPopupMenu& menu) {
  (void)control, (void)menu;
}

bool NGraphLayer::StoreState(NXmlElement& element) {
  (void)element;
  return false;
}

void NGraphLayer::Detach() {
  // The control clears owner and host.
  if (owner) owner->RemoveLayer(*this);
  owner = nullptr;
}

void NGraphLayer::SetAttachment(NGraphLayerAttachment* object, int32_t kind) {
  // Setting the same object again keeps it alive and changes only its kind; a null object stores
  // kNoAttachment whatever kind says.
  if (mAttachmentKind == kOwnedAttachment && mAttachment != object) delete mAttachment;
  mAttachment = object;
  mAttachmentKind = object ? kind : kNoAttachment;
}

void NScaledGraphLayer::Update(NGraphControl& control) {
  const NRect area = control.GetGraphArea();
  const NGraphView view = control.GetView();
  appliedXMin = xMin, appliedXMax = xMax;
  appliedYMin = yMin, appliedYMax = yMax;

  const double xSpan = xMax - xMin;
  const bool xFollows = (flags & kHorizontalRangeFromControl) != 0;
  // The view bounds are fractions of the range: 10..30 seen from 0.25 to 0.75 starts at 15 with
  // width 10.
  const double xStart = xFollows ? xMin + view.xStart * xSpan : xMin;
  const double width = xMin + (xFollows ? view.xEnd : 1.0) * xSpan - xStart;
  xOffset = -xStart;
  xOrigin = area.Left;
  // On an area of 0..200 that makes 20 pixels per unit, and (20 + xOffset) * xScale + xOrigin puts
  // the value 20 at column 100.
  xScale = (area.Right - area.Left) / width;
  xInverseScale = width / (area.Right - area.Left);

  const double ySpan = yMax - yMin;
  const bool yFollows = (flags & kVerticalRangeFromControl) != 0;
  const double yStart = yFollows ? yMin + view.yStart * ySpan : yMin;
  const double height = yMin + (yFollows ? view.yEnd : 1.0) * ySpan - yStart;
  yOffset = -yStart;
  yOrigin = area.Bottom;
  // Negative for a positive height, since rows count downwards: yStart falls on area.Bottom and
  // larger values above it.
  yScale = (area.Top - area.Bottom) / height;
  yInverseScale = -height / (area.Bottom - area.Top);

  // Taken from the full range, not from the part in view.
  xReciprocal = 1 / xSpan;
  yReciprocal = 1 / ySpan;
}
