#pragma once
// What the style tests share: a small concrete style over NStyle, a style
// resource library built from a definition text and named resources, TGA
// and alpha-mask pictures, built-in picture tables, and a window system
// whose default display scale the test chooses. The program runs in the
// font tests' fake home with its three DejaVu fonts.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/bitmap/MaskStream.h"
#include "io/streams/NMemoryStream.h"
#include "platform/ui/NHeadlessDisplay.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowControl.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleAssets.h"

using Bytes = std::vector<uint8_t>;

// NStyle with the textured style's share answered by fixed values: every
// element has the same borders, and the caption strip is CaptionStrip high
// plus CaptionTop unless the window is native.
class TestStyle : public NStyle {
public:
  void GetDescription(NStyleDescription& description) const override {
    description.kind = 1;
    description.name = NString("TestStyle");
  }
  void PaintControl(NWindowControl*, NDrawer&) override {}
  int32_t GetCaptionHeight(int32_t, int32_t captionType, bool nativeWindow) override {
    if (captionType == 0) return 0;
    return CaptionStrip + (nativeWindow ? 0 : CaptionTop);
  }
  NSize GetElementBorder(int32_t, int32_t kind) override {
    return kind == 0 ? FrameBorder : ContentBorder;
  }

  uint32_t Color(int32_t index) const { return mColors[index]; }
  uint32_t Alternate(int32_t index) const { return mAlternateColors[index]; }
  bool UsesLargeIconSet() const { return mLargeIconSet; }
  NSize IconSize() const { return mIconSize; }
  void SetShapeColor(uint32_t colour) { mColors[kShape] = colour; }
  void SetMainColor(int32_t index, uint32_t colour) { mMainColors[index] = colour; }
  void SetMetric(int32_t index, int32_t value) { mMetrics[index] = value; }
  void SetScale(double scale) { mScale = scale; }

  int32_t CaptionStrip = 20;
  int32_t CaptionTop = 3;
  NSize FrameBorder = {4, 5};
  NSize ContentBorder = {6, 7};
};

// A control the style reads; the state flags and own colour are the test's.
class StyledControl : public NWindowControl {
public:
  uint32_t GetColor() const override { return OwnColor; }
  uint8_t GetStateFlags() const override { return Flags; }
  uint32_t OwnColor = 0;
  uint8_t Flags = 1;
};

inline void AppendWord(Bytes& out, uint32_t word, int32_t bytes = 4) {
  for (int32_t i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// An uncompressed 32-bit TGA, rows from the top, every pixel colour (0xAARRGGBB).
inline Bytes TgaImage(int32_t width, int32_t height, uint32_t colour) {
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  AppendWord(out, static_cast<uint32_t>(width), 2);
  AppendWord(out, static_cast<uint32_t>(height), 2);
  out.push_back(32);
  out.push_back(0x28);
  for (int64_t i = 0; i < int64_t{width} * height; ++i)
    AppendWord(out, colour);
  return out;
}

// A style resource library: the definition's root attributes and sub-items
// as XML text, and named resources stored as they are.
struct StyleLibrary {
  std::string attributes;
  std::string items = "<fonts><normal/><bold/><italic/><small/><large1/><large2/><large3/></fonts>";
  std::vector<std::pair<std::string, Bytes>> resources;

  Bytes Build() const {
    std::string index = "<style " + attributes + ">" + items + "<resources>";
    Bytes data;
    for (const auto& [id, bytes] : resources) {
      index += "<resource id=\"" + id + "\" offset=\"" + std::to_string(data.size()) +
               "\" size=\"" + std::to_string(bytes.size()) + "\"/>";
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
    index += "</resources></style>";
    Bytes out;
    AppendWord(out, 0);
    AppendWord(out, static_cast<uint32_t>(index.size()));
    AppendWord(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
  void LoadInto(NStyle& style) const {
    Bytes bytes = Build();
    NMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    style.LoadResources(stream);
  }
};

// Built-in pictures: icon i of the 26-pixel set is 26 x 26 with coverage i,
// of the 13-pixel set 13 x 13 with coverage 200; cursor i a 4 x 6 TGA of
// opaque grey i. Registered while the object lives; the tables registered
// before come back after it, so later tests still see the built-in ones.
class TestAssets {
public:
  TestAssets() {
    for (int32_t i = 0; i < NStyleAssets::kIconCount; ++i) {
      mData.push_back(MaskStream(26, 26, Bytes(26 * 26, static_cast<uint8_t>(i)), true));
      mData.push_back(MaskStream(13, 13, Bytes(13 * 13, 200), true));
    }
    for (int32_t i = 0; i < NStyleAssets::kCursorCount; ++i)
      mData.push_back(Deflated(TgaImage(4, 6, 0xFF000000u | i * 0x010101u)));
    for (int32_t i = 0; i < NStyleAssets::kIconCount; ++i) {
      mIcons26[i] = Block(2 * i);
      mIcons13[i] = Block(2 * i + 1);
    }
    for (int32_t i = 0; i < NStyleAssets::kCursorCount; ++i)
      mCursors[i] = Block(2 * NStyleAssets::kIconCount + i);
    mAssets = {mIcons26, mIcons13, mCursors, {}};
    NRegisterStyleAssets(&mAssets);
  }
  ~TestAssets() { NRegisterStyleAssets(mPrevious); }
  // Makes cursor index undecodable.
  void BreakCursor(int32_t index) { mCursors[index] = {mData[0].data(), 3}; }

private:
  NBuiltInBlock Block(size_t at) const {
    return {mData[at].data(), static_cast<int32_t>(mData[at].size())};
  }
  std::vector<Bytes> mData;
  NBuiltInBlock mIcons26[NStyleAssets::kIconCount];
  NBuiltInBlock mIcons13[NStyleAssets::kIconCount];
  NBuiltInBlock mCursors[NStyleAssets::kCursorCount];
  NStyleAssets mAssets;
  const NStyleAssets* mPrevious = NGetStyleAssets();
};

// A window system whose one monitor has dpi (96 is scale 1); none for 0.
class DisplayScale {
public:
  explicit DisplayScale(UINT dpi) {
    NHeadlessDisplay::Reset();
    if (dpi == 0) return;
    NHeadlessDisplay::SetProcessDpiAwareness(2);
    NHeadlessDisplay::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, dpi}});
    mWindows = std::make_unique<NWindows>();
    mWindows->InitWindowSystem();
  }
  ~DisplayScale() {
    mWindows.reset();
    NHeadlessDisplay::Reset();
  }

private:
  std::unique_ptr<NWindows> mWindows;
};
