// libFuzzer target of the skinned controls' readers: the bytes are loaded as
// a product-definition document in any form, and every "control" element of
// it becomes the skinned control its "type" names (as the editor's builder
// will make them), read by its ReadSkin from an image source of a few named
// images of chosen sizes. A reader may refuse its element with an
// NException, nothing else may leave it; a control read in full is then
// painted at zoom 1 and 1.5 without a crash.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tests/NullDrawer.h"
#include "tests/fuzz/FuzzDocument.h"
#include "controls/skin/NSkinButton.h"
#include "controls/skin/NSkinImage.h"
#include "controls/skin/NSkinKnob.h"
#include "controls/skin/NSkinLine.h"
#include "controls/skin/NSkinOrderControl.h"
#include "controls/skin/NSkinRatio.h"
#include "controls/skin/NSkinSelector.h"
#include "controls/skin/NSkinSlider.h"
#include "controls/skin/NSkinSwitch.h"
#include "controls/skin/NSkinText.h"
#include "controls/skin/NSkinUnits.h"
#include "controls/skin/NSkinXYPad.h"
#include "core/containers/NException.h"
#include "graphics/fonts/NFont.h"
#include "graphics/images/NImageCache.h"
#include "graphics/images/NImageSource.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueList.h"

namespace {

// More control elements than this in one input are left unread.
constexpr int32_t kMaxControls = 64;
// A control whose own size lies outside 0 .. this is not painted: the
// layout would never give it such a size.
constexpr int32_t kMaxPaintedSize = 4096;

// The images the elements may name: frames, strips, handles, extremes.
NImageCache& FuzzImages() {
  static NImageCache* cache = [] {
    auto* images = new NImageCache;
    const struct {
      const char* name;
      int32_t width, height;
    } table[] = {
        {"bg", 80, 80},     {"knob", 64, 4096}, {"strip", 40, 320}, {"handle", 20, 20},
        {"track", 200, 16}, {"wide", 100, 20},  {"dot", 1, 1},      {"line", 1, 600},
        {"bar", 600, 1},    {"off", 80, 80},    {"items", 48, 576},
    };
    for (const auto& image : table) {
      auto source = std::make_unique<NImageSource>();
      source->Bitmap.SetSize(image.width, image.height);
      source->Bitmap.Fill(0x80808080u);
      source->Loaded = true;
      images->Add(NString::FromAnsi(image.name), source.release());
    }
    return images;
  }();
  return *cache;
}

// The values the controls are bound to, fresh for every input.
struct FuzzValues {
  double x = 0.37, y = 0.81, order = 0.0;
  int32_t item = 1;
  NValueDouble xValue{NValueRef<double>::Bind(x), 0, 1};
  NValueDouble yValue{NValueRef<double>::Bind(y), 0, 1};
  NValueDouble orderValue{NValueRef<double>::Bind(order), 0, 1};
  NValueList list{NValueRef<int32_t>::Bind(item)};
  NDecibelParameter gain{-24.0, 24.0};
  const char* texts[3] = {"Low", "Mid", "High"};
  const char* const* items = texts;

  FuzzValues() {
    list.SetItems(&items, 3);
    gain.GetValue().SetValue(6.0);
  }
};

// Reads element into control and paints what was read in full.
template <class Control>
void ReadAndPaint(Control& control, NXmlElement& element) {
  try {
    control.ReadSkin(element, &FuzzImages());
  } catch (const NException&) {
    return;
  }
  const NSize design = control.Size;
  const auto paintable = [](int32_t length) { return length >= 0 && length <= kMaxPaintedSize; };
  if (!paintable(design.Width) || !paintable(design.Height)) return;
  for (const double zoom : {1.0, 1.5}) {
    if constexpr (requires { control.Scale; }) control.Scale = {zoom, zoom};
    control.Size = {static_cast<int32_t>(design.Width * zoom),
                    static_cast<int32_t>(design.Height * zoom)};
    control.VisibleRect =
        control.ClientRect = {0, 0, control.Size.Width - 1, control.Size.Height - 1};
    NullDrawer drawer;
    control.Paint(drawer);
    control.Enable(false);
    control.Paint(drawer);
    control.Enable(true);
  }
}

bool AttributeIs(NXmlElement& element, const NXmlKey& key, const NString& text) {
  return EqualsNoCase(element.GetAttributeText(key, NString()), text);
}

bool TypeIs(NXmlElement& element, const NString& type) {
  static const NXmlKey kType("type");
  return AttributeIs(element, kType, type);
}

// A target of digits names a multiparameter by its number.
bool TargetIsNumber(NXmlElement& element) {
  const NString target = element.GetAttributeText(NXmlKey("target"), NString());
  for (int32_t i = 0; i < target.Length(); ++i)
    if (target.UnitAt(i) < u'0' || target.UnitAt(i) > u'9') return false;
  return true;
}

// The class the element's type names. A typeless element is a knob on a
// multiparameter number (or without target), the preset display's button
// base for "presets" (the display itself needs a plug-in), and an action
// switch for any other target. Unknown types make nothing.
void MakeAndRead(NControl& window, NXmlElement& element, FuzzValues& values) {
  const NString name("control");
  if (!element.HasAttribute(NXmlKey("type"))) {
    if (TargetIsNumber(element))
      ReadAndPaint(*new NSkinKnob(&window, name, &values.xValue), element);
    else if (AttributeIs(element, NXmlKey("target"), NString("presets")))
      ReadAndPaint(*new NSkinButton(&window, name), element);
    else
      ReadAndPaint(*new NSkinSwitch(&window, name), element);
  } else if (TypeIs(element, NString("units"))) {
    ReadAndPaint(*new NSkinUnits(&window, name, &values.gain), element);
  } else if (TypeIs(element, NString("image"))) {
    ReadAndPaint(*new NSkinImage(&window, name), element);
  } else if (TypeIs(element, NString("switch"))) {
    ReadAndPaint(*new NSkinSwitch(&window, name, &values.list), element);
  } else if (TypeIs(element, NString("slider"))) {
    ReadAndPaint(*new NSkinSlider(&window, name, &values.xValue), element);
  } else if (TypeIs(element, NString("menu"))) {
    ReadAndPaint(*new NSkinSelector(&window, name, &values.list), element);
  } else if (TypeIs(element, NString("xypad"))) {
    ReadAndPaint(*new NSkinXYPad(&window, name, &values.xValue, &values.yValue), element);
  } else if (TypeIs(element, NString("order"))) {
    ReadAndPaint(*new NSkinOrderControl(&window, name, &values.orderValue), element);
  } else if (TypeIs(element, NString("text"))) {
    ReadAndPaint(*new NSkinText(&window, name), element);
  } else if (TypeIs(element, NString("needle"))) {
    ReadAndPaint(*new NSkinLine(&window, name, &values.yValue), element);
  } else if (TypeIs(element, NString("set"))) {
    ReadAndPaint(*new NSkinRatio(&window, name, &values.gain), element);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement definition;
  if (!LoadFuzzDocument(data, size, definition)) return 0;
  static const bool kFonts = (NFont::InitializeLibrary(), true);
  (void)kFonts;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  FuzzValues values;
  NControl window(root.get(), NString("Editor"));
  int32_t made = 0;
  NXmlTreeIterator walk;
  walk.Begin(definition);
  while (walk.Next() && made < kMaxControls) {
    NXmlElement& element = *walk.Current();
    if (!EqualsNoCase(element.GetName(), NString("control"))) continue;
    ++made;
    MakeAndRead(window, element, values);
  }
  return 0;
}
