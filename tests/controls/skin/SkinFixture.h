#pragma once
// What the skinned controls' tests share: an image source of named
// bitmaps of chosen sizes, product-definition XML parsed from text, a
// drawer that records every call with its geometry as a structured record,
// and a window to make the controls in (with the font library up, so the
// font template can open the system's fonts).
//
// Nine-part images (NDrawer::PaintBitmapBorder) reach the drawer as their
// pieces: a bitmap drawn whole into its own size arrives as one BitBlt, an
// image without corners as one StretchBlt, and the corner scale shows in
// the size of the corner pieces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NullDrawer.h"
#include "controls/skin/NSkinConventions.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/images/NImageCache.h"
#include "graphics/images/NImageSource.h"
#include "gui/ControlFixture.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

// Named bitmaps of chosen sizes, already decoded, filled with one colour.
class SkinImages {
public:
  // The bitmap registered under name; a name added twice stands twice.
  NBitmap& Add(const char* name, int32_t width, int32_t height, uint32_t colour = 0xFF808080u) {
    auto source = std::make_unique<NImageSource>();
    source->Bitmap.SetSize(width, height);
    source->Bitmap.Fill(colour);
    source->Loaded = true;
    NBitmap& bitmap = source->Bitmap;
    cache.Add(NString::FromAnsi(name), source.release());
    return bitmap;
  }
  NSkinImageSource* Source() { return &cache; }

  NImageCache cache;
};

// The root of a document parsed from text; its sub-elements are the
// "control" elements a test reads.
inline std::unique_ptr<NXmlElement> ParseSkinXml(const std::string& text) {
  auto root = std::make_unique<NXmlElement>();
  NMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.Seek(0, 0);
  root->ParseXML(stream);
  return root;
}

// The index-th sub-element of root named "control".
inline NXmlElement& SkinControlElement(NXmlElement& root, int32_t index = 0) {
  for (NXmlElement* item = root.GetSubItems().First(); item; item = item->Next())
    if (EqualsNoCase(item->GetName(), NString("control")) && index-- == 0) return *item;
  throw std::runtime_error("no such control element");
}

// One drawer call. Fields a call does not have keep their defaults.
struct SkinCall {
  std::string op; // "BitBlt", "StretchBlt", "RotatedBlt", "Arc", "Text", "Fill", ...
  NRect rect;     // destination (integer forms)
  NRectD rectD;   // destination of the double StretchBlt
  const NBitmap* source = nullptr;
  NRect sourceRect;    // source region
  NPoint sourcePos;    // BitBlt's source position
  uint32_t colour = 0; // fills, lines and texts
  int32_t alpha = -1;  // bitmap opacity
  double angle0 = 0;   // RotatedBlt's angle; the arc's first angle
  double angle1 = 0;   // the arc's second angle
  BlendMode mode = BlendMode::AlphaBlend;
  int32_t radius = 0; // round rectangles
  std::string text;   // texts, UTF-8
  int32_t flags = 0;  // text layout flags
  const NFont* font = nullptr;
  int32_t penWidth = 0; // lines
  NPointD from, to;     // lines
  NRect clip;           // the clip rectangle in force
};

class SkinDrawer : public NullDrawer {
public:
  SkinDrawer(int32_t width = 1000, int32_t height = 1000)
      : width(width), height(height), clip{0, 0, width - 1, height - 1} {}

  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  void GetClipRect(NRect& rect) const override { rect = clip; }
  void SetClipRect(const NRect& rect) override {
    clip = rect;
    clipSets.push_back(rect);
  }
  void PatBlt(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a, BlendMode m) override {
    Blit("PatBlt", d, s, sr, a, m);
  }
  void BitBlt(const NRect& d, const NBitmap& s, NPoint p, uint8_t a, BlendMode m) override {
    SkinCall& call = Blit("BitBlt", d, s, {}, a, m);
    call.sourcePos = p;
  }
  void StretchBlt(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                  BlendMode m) override {
    Blit("StretchBlt", d, s, sr, a, m);
  }
  void StretchBlt(const NRectD& d, const NBitmap& s, const NRect& sr, uint8_t a,
                  BlendMode m) override {
    Blit("StretchBltD", {}, s, sr, a, m).rectD = d;
  }
  void StretchBltH(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                   BlendMode m) override {
    Blit("StretchBltH", d, s, sr, a, m);
  }
  void StretchBltV(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                   BlendMode m) override {
    Blit("StretchBltV", d, s, sr, a, m);
  }
  void RotatedBlt(const NRect& d, const NBitmap& s, const NRect& sr, float angle, uint8_t a,
                  BlendMode m) override {
    Blit("RotatedBlt", d, s, sr, a, m).angle0 = angle;
  }
  void StretchBltArc(const NRect& d, const NBitmap& s, const NRect& sr, double a0, double a1,
                     uint8_t a, BlendMode m) override {
    SkinCall& call = Blit("Arc", d, s, sr, a, m);
    call.angle0 = a0;
    call.angle1 = a1;
  }
  void DoAlignedTextOut(const NFont& f, const NRect& r, const NString& text, uint8_t flags,
                        NColor c, BlendMode m) override {
    SkinCall& call = Add("Text", r, m);
    call.font = &f;
    call.text = Utf8Of(text);
    call.flags = flags;
    call.colour = c.Value();
  }
  void Line(NPointD a, NPointD b, const NPen& pen) override {
    SkinCall& call = Add("Line", {}, pen.Mode);
    call.from = a;
    call.to = b;
    call.penWidth = pen.Width;
    call.colour = pen.Color.Value();
  }
  void Line(NPoint a, NPoint b, const NPen& pen) override {
    Line(NPointD{double(a.X), double(a.Y)}, NPointD{double(b.X), double(b.Y)}, pen);
    calls.back().op = "LineI";
  }
  void FillRectangle(const NRect& r, NColor c, BlendMode m) override {
    Add("Fill", r, m).colour = c.Value();
  }
  void Rectangle(const NRect& r, NColor c, BlendMode m) override {
    Add("Rectangle", r, m).colour = c.Value();
  }
  void FillRoundRectangle(const NRect& r, int32_t radius, NColor c, BlendMode m) override {
    SkinCall& call = Add("FillRound", r, m);
    call.radius = radius;
    call.colour = c.Value();
  }
  void FillTriangle(NPoint a, NPoint b, NPoint c, NColor colour, BlendMode m) override {
    SkinCall& call = Add("Triangle", {a.X, a.Y, b.X, b.Y}, m);
    call.from = {double(c.X), double(c.Y)};
    call.colour = colour.Value();
  }

  // The calls of one operation, in order.
  std::vector<SkinCall> Of(const std::string& op) const {
    std::vector<SkinCall> found;
    for (const SkinCall& call : calls)
      if (call.op == op) found.push_back(call);
    return found;
  }

  int32_t width;
  int32_t height;
  NRect clip;
  std::vector<SkinCall> calls;
  std::vector<NRect> clipSets;

private:
  SkinCall& Add(const char* op, const NRect& rect, BlendMode mode) {
    SkinCall& call = calls.emplace_back();
    call.op = op;
    call.rect = rect;
    call.mode = mode;
    call.clip = clip;
    return call;
  }
  SkinCall& Blit(const char* op, const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                 BlendMode m) {
    SkinCall& call = Add(op, d, m);
    call.source = &s;
    call.sourceRect = sr;
    call.alpha = a;
    return call;
  }
};

// A window of the recording window system for the controls, the font
// library up for the test's length.
class SkinControlTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    NFont::InitializeLibrary();
    window = &MakeWindow({800, 600});
  }
  void TearDown() override {
    ControlTest::TearDown();
    NFont::ShutdownLibrary();
  }

  // control at pos with size, placed as the editor's layout would.
  template <class Control>
  Control& Place(Control& control, NPoint pos, NSize size) {
    control.Pos = pos;
    control.Size = size;
    control.TotalPos = pos;
    control.VisibleRect = {0, 0, size.Width - 1, size.Height - 1};
    control.ClientRect = control.VisibleRect;
    return control;
  }

  SkinImages images;
  NControl* window = nullptr;
};
