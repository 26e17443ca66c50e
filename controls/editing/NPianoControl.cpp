// The piano keyboard: construction, geometry, scrolling, zoom, paint, mouse.

#include "controls/editing/NPianoControl.h"

#include <algorithm>
#include <cmath>

#include "controls/standard/NButton.h"
#include "controls/scales/NZoomer.h"
#include "core/containers/NDataSlots.h"
#include "core/containers/NRounding.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kKeysPerOctave = 12;
constexpr int32_t kExtraHeight = 56;
constexpr int32_t kLabelStripHeight = 14;
// Border and wheel steps are in pixels of the unzoomed keyboard, so the distance moved on screen
// grows with the zoom: a wheel step of 20 at zoom 4 moves the keys 80 pixels.
constexpr int32_t kBorderStep = 55;
constexpr int32_t kWheelStep = 20;
constexpr int32_t kWheelNotch = 120;
constexpr int32_t kIconRightTriangle = 8;
constexpr int32_t kIconLeftTriangle = 9;
constexpr int32_t kMouseLeave = 12;
constexpr int32_t kVerticalGradient = 2;
constexpr uint8_t kTextCentred = 9;
constexpr uint8_t kTextLeftCentred = 8;
constexpr uint32_t kStepTag = MakeSlotTag("PIBS");

// Upper edge a and lower edge b of each semitone, from the octave's left edge.
constexpr int32_t kUpperEdge[kKeysPerOctave] = {9, 19, 27, 37, 46, 55, 65, 73, 83, 91, 101, 110};
// A black key repeats the edge of the white key before it, so the white key after it can take its
// left side from entry s - 1 without skipping the black one. D (s = 2) starts after entry 1, which
// is C's 15.
constexpr int32_t kLowerEdge[kKeysPerOctave] = {15, 15, 31, 31, 46, 62, 62, 78, 78, 94, 94, 110};
constexpr bool kBlack[kKeysPerOctave] = {false, true,  false, true,  false, false,
                                         true,  false, true,  false, true,  false};

// A border button's scroll step in its "PIBS" slot.
struct NPianoStep : NSlotData {
  explicit NPianoStep(int32_t pixels) : pixels(pixels) {}
  int32_t pixels;
};

// Right and Bottom belong to the rectangle, hence the + 1; a rectangle with Right = Left - 1 has
// width 0, and HoldsPoint finds no point in it.
int32_t Width(const NRect& rect) {
  return rect.Right - rect.Left + 1;
}

bool HoldsPoint(const NRect& rect, NPoint point) {
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

uint8_t Channel(double value) {
  return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

int32_t Largest(NColor colour) {
  return std::max({colour.Red, colour.Green, colour.Blue});
}

// colour with its channels scaled so that the largest becomes target; all
// of them target when the largest is 0.
NColor ScaleTo(NColor colour, int32_t target) {
  // Scaling by the largest channel keeps the hue, and alpha is left as it came. Black has no ratio
  // to keep and would divide by 0, so it becomes a grey of the target level.
  const int32_t m = Largest(colour);
  if (m == 0) {
    colour.Red = colour.Green = colour.Blue = Channel(target);
    return colour;
  }
  const double factor = double(target) / m;
  colour.Red = Channel(colour.Red * factor);
  colour.Green = Channel(colour.Green * factor);
  colour.Blue = Channel(colour.Blue * factor);
  return colour;
}

NColor Lighter(NColor colour) {
  // The largest channel rises by 20 and stops at 255: grey 20 becomes 40, grey 240 becomes 255.
  return ScaleTo(colour, std::min(Largest(colour), 235) + 20);
}

NColor Darker(NColor colour) {
  // The largest channel falls by 40 and stops at 0, so the grey 20 of an unmarked black key shades
  // to full black.
  return ScaleTo(colour, std::max(Largest(colour) - 40, 0));
}

NColor Grey(uint8_t level, uint8_t alpha) {
  NColor colour;
  colour.Red = colour.Green = colour.Blue = level;
  colour.Alpha = alpha;
  return colour;
}

bool IsMarkedIn(std::span<uint8_t> marks, int32_t key) {
  // The sign is tested before the cast, since a negative key would turn into a huge size_t. Keys
  // past the end count as unmarked, so an array shorter than KeyCount is allowed.
  return key >= 0 && static_cast<size_t>(key) < marks.size() && marks[key] != 0;
}

} // namespace

// Where the keys go in the control: the rows of the upper and lower areas
// and the x of each octave's start and each table edge.
struct NPianoControl::Layout {
  NRect rect;
  int32_t keysTop = 0;
  int32_t keysBottom = 0;
  int32_t split = 0;
  int32_t labelTop = 0;
  int32_t origin = 0;
  bool fit = false;
  double factor = 0.0; // fit to width: pixels per unzoomed pixel
  int32_t octave = 0;  // otherwise: one octave's width
  int32_t zoom = 1;
  NControl* control = nullptr;

  int32_t OctaveStart(int32_t j) const {
    // The position is rounded once from the unscaled distance. Adding up rounded octave widths
    // instead would let the error grow towards the right end of the keyboard.
    if (fit) return origin + static_cast<int32_t>(RoundHalfEven(kOctaveWidth * double(j) * factor));
    return origin + j * octave;
  }
  int32_t Edge(int32_t j, int32_t e) const {
    if (fit)
      return origin + static_cast<int32_t>(RoundHalfEven((kOctaveWidth * double(j) + e) * factor));
    return OctaveStart(j) + zoom * NLayoutMetrics::ScaleX(*control, e);
  }
};

// -- Construction ------------------------------------------------------------------

NPianoControl::NPianoControl(NControl* parent, const NString& name, int32_t kind)
    : NControl(parent, name) {
  // Kind only sets flags and creates children here; later code looks at Flags, Zoomer and the
  // buttons, so kind itself is not kept.
  if (kind == kStretched) Flags |= kFitToWidth;
  if (kind == kZoomer || kind == kZoomerWithButtons) Flags |= kFreeWidth;
  if (kind == kBorderButtons) {
    LeftButton = MakeBorderButton("Left", kIconLeftTriangle, NSideLayout::Left, -kBorderStep);
    RightButton = MakeBorderButton("Right", kIconRightTriangle, NSideLayout::Right, kBorderStep);
  }
  if (kind == kZoomer || kind == kZoomerWithButtons) MakeZoomer(kind == kZoomerWithButtons);
}

NPianoControl::~NPianoControl() = default;

NRepeatButton* NPianoControl::MakeBorderButton(const char* name, int32_t icon, int32_t side,
                                               int32_t step) {
  NCaptionHandle caption;
  caption.Edit().SetIcon(icon);
  caption.Edit().ImageAlignment = 0;
  auto* button = new NRepeatButton(this, NString::FromAnsi(name), caption);
  button->useparenthelp = true;
  // Both buttons share one handler, so the signed step travels with the button in a slot, already
  // scaled to the style. OnBorderButton looks it up under the same tag.
  StoreSlot(button->Slots, kStepTag, NDataSlot::kOwned,
            new NPianoStep(NLayoutMetrics::ScaleX(*this, step)));
  button->OnClicked.Connect(*this, &NPianoControl::OnBorderButton);
  (new NSideLayout(*this, side))->AddChild(*button);
  return button;
}

void NPianoControl::MakeZoomer(bool buttons) {
  const int32_t zoomButtons = buttons ? NZoomer::kZoomIn | NZoomer::kZoomOut : 0;
  // The range 0 to 1 is a placeholder: the client width is needed for the real one, which
  // UpdateZoomerRange sets at the first Realign.
  Zoomer = new NZoomer(this, NString("Zoomer"), NZoomer::kHorizontal, 0.0, 1.0, zoomButtons, 1e-8);
  // The zoom level lives in the Zoom binding, not in the zoomer. Its zoom requests come back
  // through the two handlers below, which change Zoom and then give the zoomer a new page size.
  Zoomer->ExternalZoom = true;
  Zoomer->OnChange.Connect(*this, &NPianoControl::OnZoomerChanged);
  Zoomer->OnZoomInRequest.Connect(*this, &NPianoControl::OnZoomIn);
  Zoomer->OnZoomOutRequest.Connect(*this, &NPianoControl::OnZoomOut);
  (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*Zoomer);
}

// -- Sizes and layout --------------------------------------------------------------

void NPianoControl::GetExtraSize(int32_t& x, int32_t& y) {
  const int64_t octave = NLayoutMetrics::ScaleX(*this, GetZoom() * kOctaveWidth);
  // With a zoomer the keyboard scrolls, so it asks for just 1 pixel of width and takes what the
  // layout gives. Otherwise 128 keys at zoom 1 and scale 1 ask for 128 * 112 / 12 = 1194 pixels.
  // The product is 64-bit because KeyCount and the zoom can overflow 32 bits.
  x = (Flags & kFreeWidth) ? 1
                           : static_cast<int32_t>(std::clamp<int64_t>(
                                 KeyCount * octave / kKeysPerOctave, 0, INT32_MAX));
  y = NLayoutMetrics::ScaleY(*this, KeyboardHeight + kExtraHeight);
}

void NPianoControl::Realign() {
  // The later steps read ClientRect, so the base realigns first. The zoomer's range comes before
  // the scroll because ScrollToKey starts from the zoomer's page.
  NControl::Realign();
  if (Zoomer && !(Flags & kFitToWidth)) UpdateZoomerRange();
  // With marks attached there is no single key to follow.
  if ((Flags & kFollowHighlighted) && mMarks.empty()) ScrollToKey(HighlightedKey.Get());
}

int32_t NPianoControl::GetTotalWidth() {
  const int64_t total =
      int64_t(NLayoutMetrics::ScaleX(*this, kOctaveWidth)) * KeyCount / kKeysPerOctave;
  return static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

void NPianoControl::UpdateZoomerRange() {
  // The zoomer works in unzoomed pixels, so the page is the client width divided by the zoom: 640
  // pixels at zoom 4 show a page of 160. The page start is passed back unchanged, which keeps the
  // left edge in place when the zoom or the size changes.
  Zoomer->SetRange(0.0, GetTotalWidth(), Zoomer->PageStart.Get(),
                   double(Width(ClientRect)) / GetZoom(), false);
}

// -- Scrolling and zoom ------------------------------------------------------------

int32_t NPianoControl::GetScrollOffset() {
  if (!Zoomer) return ScrollOffset.Get();
  // With a zoomer its page start is the real position and the binding is a copy, refreshed at each
  // call; Paint calls this, so an owner sharing ScrollOffset sees the zoomer's moves. The clamp
  // comes before the cast because converting an out-of-range double to an integer is undefined.
  const double start = RoundHalfEven(Zoomer->PageStart.Get());
  const int32_t offset = static_cast<int32_t>(std::clamp(start, 0.0, double(INT32_MAX)));
  ScrollOffset.Set(offset);
  return offset;
}

void NPianoControl::ScrollTo(int32_t offset) {
  if (Flags & kFitToWidth) return;
  const int32_t total = GetTotalWidth();
  const int32_t width = Width(ClientRect);
  if (Zoomer) {
    // ScrollOffset is not written here; the next GetScrollOffset copies the zoomer's page start
    // into it.
    Zoomer->SetRange(0.0, total, offset, double(width) / GetZoom(), false);
  } else {
    // Stops the view at the right end: with a total of 1194 and a width of 600, offset 700 becomes
    // 594. When the keyboard is narrower than the view this gives a negative offset, which the max
    // below turns into 0.
    if (int64_t(total) - offset < width) offset = total - width;
    ScrollOffset.Set(std::max(offset, 0));
  }
  Invalidate();
}

void NPianoControl::ScrollToKey(int32_t key) {
  const int32_t width = Width(ClientRect);
  // Before the first layout there is no width to centre in, so the request is dropped.
  if ((Flags & kFitToWidth) || width <= 0) return;
  const int64_t offset = int64_t(GetScrollOffset()) * GetZoom();
  // The test runs in zoomed pixels and treats the 12 keys of an octave as equally wide, so x is
  // only near the key's real left edge. At zoom 2, key 60 lies at 224 * 60 / 12 = 1120; a
  // 600-pixel view at offset 0 misses it, and ScrollTo gets (1120 - 300) / 2 = 410 in unzoomed
  // pixels.
  const int64_t x =
      int64_t(NLayoutMetrics::ScaleX(*this, GetZoom() * kOctaveWidth)) * key / kKeysPerOctave;
  if (x >= offset && x < offset + width) return;
  ScrollTo(
      static_cast<int32_t>(std::clamp<int64_t>((x - width / 2) / GetZoom(), INT32_MIN, INT32_MAX)));
}

void NPianoControl::OnBorderButton(NControlEventData& data) {
  if (!data.control) return;
  const auto* step = static_cast<NPianoStep*>(FindSlotData(data.control->Slots, kStepTag));
  if (step) ScrollTo(GetScrollOffset() + step->pixels);
}

void NPianoControl::ChangeZoom(int32_t step) {
  // The step starts from the clamped zoom, not the raw binding: an outside value of 100 counts as
  // 16, so one step out gives 15 at once.
  Zoom.Set(std::clamp(GetZoom() + step, 1, kMaximumZoom));
  if (Zoomer && !(Flags & kFitToWidth)) UpdateZoomerRange();
}

int32_t NPianoControl::GetZoom() const {
  return std::clamp(Zoom.Get(), 1, kMaximumZoom);
}

void NPianoControl::OnZoomIn(NControlEventData&) {
  ChangeZoom(1);
}

void NPianoControl::OnZoomOut(NControlEventData&) {
  ChangeZoom(-1);
}

void NPianoControl::OnZoomerChanged(NControlEventData&) {
  Invalidate();
}

// -- Keys and marks ----------------------------------------------------------------

void NPianoControl::SetHighlightedKey(int32_t key, bool scrollIntoView) {
  SetHighlightedKey(NIntBinding(key), scrollIntoView);
}

void NPianoControl::SetHighlightedKey(const NIntBinding& link, bool scrollIntoView) {
  if (link.IsShared()) {
    HighlightedKey.Bind(link);
    HighlightedKey.SetAssigned();
  } else if (link.IsAssigned()) {
    HighlightedKey.Set(link.Get());
  } else {
    HighlightedKey.Bind(link);
  }
  // Repaint and scroll also happen when the key is unchanged, so a caller can use this to bring
  // the current key back into view.
  Invalidate();
  if (scrollIntoView) ScrollToKey(HighlightedKey.Get());
}

void NPianoControl::SetKeepHighlightedInView(bool keep) {
  Flags = keep ? Flags | kFollowHighlighted : Flags & ~kFollowHighlighted;
}

void NPianoControl::SetMarks(std::span<uint8_t> marks) {
  mOwnedMarks.clear();
  // The array stays the caller's: it must outlive the attachment, and clicks write into it through
  // PressKey.
  mMarks = marks;
  Flags &= ~kOwnsMarks;
  Invalidate();
}

void NPianoControl::SetOwnedMarks(std::vector<uint8_t> marks) {
  mOwnedMarks = std::move(marks);
  // The span must be taken again whenever the vector is replaced, or it would point at the old
  // storage. An empty vector leaves an empty span, which means highlighted-key mode.
  mMarks = mOwnedMarks;
  Flags |= kOwnsMarks;
  Invalidate();
}

void NPianoControl::SetSecondMarks(std::span<uint8_t> marks) {
  mOwnedSecondMarks.clear();
  mSecondMarks = marks;
  Flags &= ~kOwnsSecondMarks;
  Invalidate();
}

void NPianoControl::SetOwnedSecondMarks(std::vector<uint8_t> marks) {
  mOwnedSecondMarks = std::move(marks);
  mSecondMarks = mOwnedSecondMarks;
  Flags |= kOwnsSecondMarks;
  Invalidate();
}

bool NPianoControl::IsMarked(int32_t key) const {
  // The two modes exclude each other: once marks are attached, the highlighted key is no longer
  // shown as marked.
  return mMarks.empty() ? key == HighlightedKey.Get() : IsMarkedIn(mMarks, key);
}

bool NPianoControl::IsSecondMarked(int32_t key) const {
  return IsMarkedIn(mSecondMarks, key);
}

int32_t NPianoControl::KeyAt(NPoint point) const {
  // The areas date from the last paint, so the count comes from them and not from KeyCount, which
  // may have changed since. The label strip and the gaps between white keys belong to no key and
  // give -1.
  const size_t count = std::min(UpperAreas.size(), LowerAreas.size());
  for (size_t key = 0; key < count; ++key)
    if (HoldsPoint(UpperAreas[key], point) || HoldsPoint(LowerAreas[key], point))
      return static_cast<int32_t>(key);
  return -1;
}

// -- Painting ----------------------------------------------------------------------

void NPianoControl::Paint(NDrawer& drawer) {
  NDrawerClipScope scope(drawer, ClientRect, true);
  if (scope.IsEmpty()) return;
  Layout layout;
  layout.control = this;
  layout.rect = ClientRect;
  const int32_t strip = NLayoutMetrics::ScaleY(*this, kLabelStripHeight);
  layout.keysTop = KeyboardHeight > 0
                       ? ClientRect.Bottom - NLayoutMetrics::ScaleY(*this, KeyboardHeight)
                       : ClientRect.Top;
  layout.keysBottom = ClientRect.Bottom - ((Flags & kLabelStrip) ? strip : 0);
  // Black keys reach down two thirds of the key height, and only white keys continue below: keys
  // from 0 to 90 split at 60.
  layout.split = layout.keysTop + (layout.keysBottom - layout.keysTop) * 2 / 3;
  layout.labelTop = ClientRect.Bottom - strip + 1;
  layout.fit = (Flags & kFitToWidth) != 0;
  layout.zoom = layout.fit ? 1 : GetZoom();
  const int32_t offset = layout.fit ? 0 : GetScrollOffset();
  // The x of key 0, left of the control once scrolled: offset 410 at zoom 2 gives -820 for a
  // client starting at 0.
  layout.origin = static_cast<int32_t>(
      std::clamp<int64_t>(ClientRect.Left - int64_t{offset} * layout.zoom, INT32_MIN, INT32_MAX));
  // 128 keys are 1194.67 unzoomed pixels wide, so an 896-pixel client gives a factor of 0.75.
  // Testing KeyCount avoids a division by 0.
  if (layout.fit && KeyCount > 0)
    layout.factor = Width(ClientRect) / (KeyCount * double(kOctaveWidth) / kKeysPerOctave);
  else
    layout.octave = NLayoutMetrics::ScaleX(*this, layout.zoom * kOctaveWidth);
  // Must come before PaintKeys, which draws these areas by index; KeyAt then uses them until the
  // next paint.
  ComputeAreas(layout);
  const uint8_t pianoAlpha = NColor(drawer.GetColor(1)).Alpha;
  PaintKeys(drawer, pianoAlpha);
  if (Flags & kLabelStrip) PaintLabels(drawer, layout, pianoAlpha);
  scope.Restore();
}

void NPianoControl::ComputeAreas(const Layout& layout) {
  const size_t count = static_cast<size_t>(std::max(KeyCount, 0));
  UpperAreas.assign(count, NRect());
  LowerAreas.assign(count, NRect());
  for (int32_t key = 0; key < KeyCount; ++key) {
    const int32_t j = key / kKeysPerOctave, s = key % kKeysPerOctave;
    const int32_t start = layout.OctaveStart(j);
    const bool narrowed = s == 4 || s == 11; // E and B leave the pixel after them
    // At zoom 1 and scale 1, C's upper part covers 0 to 9 and the next key 10 to 19, without a
    // gap. The lower parts end one pixel short of their edge: C takes 0 to 14 and D 16 to 30, so
    // pixel 15 stays free as the line between them. E and B have a white key on their right, so
    // their upper part is cut by the same pixel.
    UpperAreas[key] = {s == 0 ? start : layout.Edge(j, kUpperEdge[s - 1]) + 1, layout.keysTop,
                       layout.Edge(j, kUpperEdge[s]) - (narrowed ? 1 : 0), layout.split};
    if (!kBlack[s])
      LowerAreas[key] = {s == 0 ? start : layout.Edge(j, kLowerEdge[s - 1]) + 1, layout.split + 1,
                         layout.Edge(j, kLowerEdge[s]) - 1, layout.keysBottom};
  }
}

NColor NPianoControl::StyleOrOwn(NDrawer& drawer, const MarkColour& colour) const {
  // Alpha 0 means that no own colour is set, so a fully transparent own colour cannot be chosen.
  return colour.own.Alpha != 0 ? colour.own : NColor(drawer.GetColor(colour.styleIndex));
}

NColor NPianoControl::BaseColour(NDrawer& drawer, int32_t key, bool black,
                                 uint8_t pianoAlpha) const {
  const bool marked = IsMarked(key), second = IsSecondMarked(key);
  NColor colour;
  if (marked || second) {
    colour = StyleOrOwn(drawer, marked && second ? DoubleMarkColour
                                : marked         ? MarkedColour
                                                 : SecondMarkColour);
    // Black keys show the mark colour at 60 percent, 200 becoming 120, so they still stand out
    // from marked white neighbours.
    if (black) {
      colour.Red = Channel(colour.Red * 0.6);
      colour.Green = Channel(colour.Green * 0.6);
      colour.Blue = Channel(colour.Blue * 0.6);
    }
  } else if (black) {
    colour = Grey(20, pianoAlpha);
  } else {
    // C is shaded as a landmark only from 13 keys on, where a second C appears.
    const bool shadedC = key % kKeysPerOctave == 0 && KeyCount >= 13;
    colour = Grey(shadedC ? 180 : 240, pianoAlpha);
  }
  // Applied last, so hovering lightens the marked colours too and does not hide the mark.
  if (key == HoveredKey) {
    colour = Lighter(colour);
    colour.Alpha = static_cast<uint8_t>(std::min(colour.Alpha + 20, 255));
  }
  return colour;
}

void NPianoControl::PaintKeys(NDrawer& drawer, uint8_t pianoAlpha) {
  for (int32_t key = 0; key < KeyCount; ++key) {
    const bool black = kBlack[key % kKeysPerOctave];
    const NColor base = BaseColour(drawer, key, black, pianoAlpha);
    // Adding 1 before dividing by 256 keeps full opacity: 256 * 255 / 256 is 255 again.
    const uint8_t alpha = static_cast<uint8_t>(((base.Alpha + 1) * pianoAlpha) / 256);
    NColor light = Lighter(base), dark = Darker(base), middle = base;
    light.Alpha = dark.Alpha = middle.Alpha = alpha;
    // The upper part runs from light to middle and the lower from middle to dark, so a white key
    // shows one unbroken gradient across the split.
    drawer.FillRectangleGradient(UpperAreas[key], light, middle, kVerticalGradient,
                                 BlendMode::AlphaBlend);
    if (!black)
      drawer.FillRectangleGradient(LowerAreas[key], middle, dark, kVerticalGradient,
                                   BlendMode::AlphaBlend);
  }
}

void NPianoControl::PaintLabels(NDrawer& drawer, const Layout& layout, uint8_t pianoAlpha) {
  const NFont* font = drawer.GetFont(Font);
  // Rounds up, so a partial last octave gets a strip as well: 128 keys give 139 / 12 = 11.
  const int32_t octaves = (KeyCount + kKeysPerOctave - 1) / kKeysPerOctave;
  for (int32_t j = 0; j < octaves; ++j) {
    // The last strip ends at the last key: in octave 10 that is key 127, semitone 7, whose edge is
    // 78.
    const int32_t last = std::min(j * kKeysPerOctave + kKeysPerOctave - 1, KeyCount - 1);
    const NRect strip{layout.OctaveStart(j), layout.labelTop,
                      layout.Edge(j, kLowerEdge[last % kKeysPerOctave]) - 1, layout.rect.Bottom};
    drawer.FillRectangle(strip, Grey(20, pianoAlpha), BlendMode::AlphaBlend);
    if (!font) continue;
    // Own labels are matched by octave index, and an empty one still replaces the generated text.
    // Generated labels add FirstOctave: with -1, key 60 in octave 5 reads C4.
    const bool own = static_cast<size_t>(j) < OctaveLabels.size();
    const NString label = own ? OctaveLabels[j] : NFormat("C{0}").ArgInt(FirstOctave + j).GetText();
    drawer.AlignedTextOut(*font, strip, label, own ? kTextCentred : kTextLeftCentred,
                          Grey(240, pianoAlpha), BlendMode::AlphaBlend);
  }
}

// -- Help and mouse ----------------------------------------------------------------

void NPianoControl::ExportHelp(NXmlElement& element) {
  NControl::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Piano")));
  element.SetAttribute("control",
                       NVariant(NString("Piano provides an easy way to mark a set of keys for some "
                                        "purpose.")));
  element.AddSubItem(NString("controlitem")).GetValue() =
      NVariant(NString("<control>Left mouse button</control> marks or unmarks a particular key."));
  element.AddSubItem(NString("controlitem")).GetValue() =
      NVariant(NString("<control>Mouse-wheel</control> or <control>border buttons</control> "
                       "scroll the piano if the display does not fit in the available space."));
}

void NPianoControl::PostChange() {
  NControlEventData data;
  data.source = this;
  data.control = this;
  // The event goes to the process queue, so the mark or the highlighted key already has its new
  // value when it is posted.
  OnChange.Post(NEventQueue::ProcessQueue(), data);
  Invalidate();
}

// Returns whether anything changed, which decides if OnChange is posted. A press outside the keys,
// past the end of the marks or on the key already highlighted changes nothing.
bool NPianoControl::PressKey(int32_t key) {
  if (key < 0) return false;
  if (!mMarks.empty()) {
    if (static_cast<size_t>(key) >= mMarks.size()) return false;
    mMarks[key] = mMarks[key] ? 0 : 1;
    return true;
  }
  if (HighlightedKey.Get() == key) return false;
  HighlightedKey.Set(key);
  return true;
}

void NPianoControl::SetHovered(int32_t key) {
  // Runs at each mouse move, so the control repaints only when the pointer reaches another key.
  if (HoveredKey == key) return;
  HoveredKey = key;
  Invalidate();
}

int32_t NPianoControl::OnWheel(NInputEvent& event) {
  const int32_t delta = event.value;
  if ((event.modifiers & kModifierControl) && Zoomer) {
    if (delta > 0)
      Zoomer->ZoomIn(true, false);
    else
      Zoomer->ZoomOut(true, false);
    return 1;
  }
  // Whole notches count by 120, and a smaller movement still counts as one: 240 gives 2, 60 gives
  // 1, -30 gives -1 and 0 gives 0. The 64-bit abs covers INT32_MIN, which has no positive 32-bit
  // counterpart.
  const int32_t notches =
      std::abs(int64_t{delta}) >= kWheelNotch ? delta / kWheelNotch : (delta > 0) - (delta < 0);
  ScrollTo(static_cast<int32_t>(std::clamp<int64_t>(
      int64_t(GetScrollOffset()) + int64_t(notches) * kWheelStep, INT32_MIN, INT32_MAX)));
  return 1;
}

int32_t NPianoControl::OnMouse(NInputEvent& event) {
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  switch (event.type) {
  case NInputEvent::kLeftDown: {
    // OnChange is posted before OnKeyPressed, so a listener to both hears of the new state first.
    if (PressKey(KeyAt(point))) PostChange();
    NControlEventData data;
    data.source = this;
    data.control = this;
    // The position is in the event's coordinates; a receiver must subtract TotalPos before passing
    // it to KeyAt.
    data.pos = {event.x, event.y};
    OnKeyPressed.Post(NEventQueue::ProcessQueue(), data);
    return NControl::OnMouse(event);
  }
  case NInputEvent::kMove:
    SetHovered(KeyAt(point));
    return NControl::OnMouse(event);
  case kMouseLeave:
    // Without this the last key under the pointer would stay lit after the pointer has left.
    SetHovered(-1);
    return NControl::OnMouse(event);
  case NInputEvent::kWheel:
    // With Alt held the wheel is left to the base and neither scrolls nor zooms the keyboard.
    if (event.modifiers & kModifierAlt) return NControl::OnMouse(event);
    return OnWheel(event);
  default:
    return NControl::OnMouse(event);
  }
}
