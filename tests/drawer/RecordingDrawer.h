/*
 * Turns drawing calls into text. The overrides hand what they receive to Note, which streams it
 * through the operators below and appends the line to calls; queries also return a fixed or stored
 * answer. clip and state are really kept, so a value that was set can be read back. The class
 * never clears calls, so a test that wants a fresh list makes a new drawer.
 */
#pragma once
// A drawer that writes every operation it receives, with its arguments, as
// one line of text: the offset and dispatch tests compare those lines.
// Pictures are named by address; point arrays are listed.

#include <sstream>
#include <string>
#include <vector>

#include "NullDrawer.h"
#include "TestText.h"
#include "text/strings/NString.h"

// Inline, since more than one test source includes this header and a second plain definition would
// not link.
inline std::ostream& operator<<(std::ostream& out, const NRect& r) {
  return out << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
}
inline std::ostream& operator<<(std::ostream& out, const NRectD& r) {
  return out << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
}
inline std::ostream& operator<<(std::ostream& out, NPoint p) {
  return out << '(' << p.X << ',' << p.Y << ')';
}
// Streams print six significant digits by default, so test values need to be short ones, such as
// 0.25 or 13.75.
inline std::ostream& operator<<(std::ostream& out, NPointD p) {
  return out << '(' << p.x << ',' << p.y << ')';
}
// std::hex stays in force on the stream, so it is undone at once; otherwise a pen width or
// gradient direction that follows would come out in hex. There are no leading zeros: a colour of 1
// prints as 1.
inline std::ostream& operator<<(std::ostream& out, NColor c) {
  return out << std::hex << c.Value() << std::dec;
}
inline std::ostream& operator<<(std::ostream& out, BlendMode mode) {
  return out << 'm' << static_cast<int32_t>(mode);
}
inline std::ostream& operator<<(std::ostream& out, const NPen& pen) {
  return out << "pen " << pen.Color << ' ' << pen.Width << ' ' << pen.Mode;
}
// Here color is a bare integer and needs its own std::hex; the blend mode is recorded as a
// separate argument.
inline std::ostream& operator<<(std::ostream& out, const NDrawPen& pen) {
  return out << "brush " << std::hex << pen.color << std::dec << ' ' << pen.width;
}

// Makes a string of the points, because Note given the pointer would print only its address. A
// count of 0 gives [] and reads nothing.
template <class Point>
std::string ListOf(const Point* points, int32_t count) {
  std::ostringstream out;
  out << '[';
  for (int32_t i = 0; i < count; ++i)
    out << points[i];
  out << ']';
  return out.str();
}

// Overriding one form of a name hides the base's other forms, so the using declarations near the
// end bring them back, for example the PaintHorizontalGraph without mode and offset.
class RecordingDrawer : public NullDrawer {
public:
  // Const, because the const queries call it too, which is why calls is mutable. The fold puts a
  // space before each argument, so a call without arguments, such as EndLineTo, is just its name.
  template <class... Args>
  void Note(const char* what, const Args&... args) const {
    std::ostringstream out;
    out << what;
    ((out << ' ' << args), ...);
    calls.push_back(out.str());
  }

  // The comma operator records first and then yields the answer.
  int32_t GetWidth() const override { return Note("GetWidth"), width; }
  int32_t GetHeight() const override { return Note("GetHeight"), height; }
  NAlphaMask* GetIcon(int32_t i) const override { return Note("GetIcon", i), nullptr; }
  NBitmap* GetBitmap(int32_t i) const override { return Note("GetBitmap", i), nullptr; }
  NFont* GetFont(int32_t i) const override { return Note("GetFont", i), nullptr; }
  uint32_t GetColor(int32_t i) const override { return Note("GetColor", i), 0x11223344u; }
  uint32_t AdjustColor(uint32_t c) const override { return Note("AdjustColor", c), c + 1; }
  int32_t GetMetric(int32_t i) const override { return Note("GetMetric", i), 7; }
  int32_t ScaleX(int32_t n) const override { return Note("ScaleX", n), 2 * n; }
  int32_t ScaleY(int32_t n) const override { return Note("ScaleY", n), 3 * n; }
  uint8_t GetState() const override { return Note("GetState"), state; }
  // int{s} matters: a uint8_t would be streamed as a character. The same holds for the alpha and
  // flags below.
  void SetState(uint8_t s) override { Note("SetState", int{s}), state = s; }
  void GetClipRect(NRect& r) const override { Note("GetClipRect"), r = clip; }
  // Keeps the rectangle exactly as received, so an offset added on the way is visible in clip.
  void SetClipRect(const NRect& r) override { Note("SetClipRect", r), clip = r; }
  void PatBlt(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a, BlendMode m) override {
    Note("PatBlt", d, &s, sr, int{a}, m);
  }
  void BitBlt(const NRect& d, const NBitmap& s, NPoint p, uint8_t a, BlendMode m) override {
    Note("BitBlt", d, &s, p, int{a}, m);
  }
  void AlphaMask(const NRect& d, const NAlphaMask& s, NPoint p, NColor c, BlendMode m) override {
    Note("AlphaMask", d, &s, p, c, m);
  }
  void StretchBlt(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                  BlendMode m) override {
    Note("StretchBlt", d, &s, sr, int{a}, m);
  }
  // The D sets this overload's line apart from the integer one, as it does for Line and
  // FillPolygon.
  void StretchBlt(const NRectD& d, const NBitmap& s, const NRect& sr, uint8_t a,
                  BlendMode m) override {
    Note("StretchBltD", d, &s, sr, int{a}, m);
  }
  void StretchBltH(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                   BlendMode m) override {
    Note("StretchBltH", d, &s, sr, int{a}, m);
  }
  void StretchBltV(const NRect& d, const NBitmap& s, const NRect& sr, uint8_t a,
                   BlendMode m) override {
    Note("StretchBltV", d, &s, sr, int{a}, m);
  }
  void RotatedBlt(const NRect& d, const NBitmap& s, const NRect& sr, float angle, uint8_t a,
                  BlendMode m) override {
    Note("RotatedBlt", d, &s, sr, angle, int{a}, m);
  }
  void StretchBltArc(const NRect& d, const NBitmap& s, const NRect& sr, double a0, double a1,
                     uint8_t a, BlendMode m) override {
    Note("StretchBltArc", d, &s, sr, a0, a1, int{a}, m);
  }
  // Overrides the inner step and not AlignedTextOut, so the base has already applied offset and
  // shadow to what arrives here. The font is left out of the line.
  void DoAlignedTextOut(const NFont& f, const NRect& r, const NString& text, uint8_t flags,
                        NColor c, BlendMode m) override {
    (void)f;
    Note("Text", r, Printable(text), int{flags}, c, m);
  }
  void LineTo(NPoint p, const NPen& pen) override { Note("LineTo", p, pen); }
  void Line(NPoint a, NPoint b, const NPen& pen) override { Note("Line", a, b, pen); }
  void LineToF(NPointD p, const NPen& pen) override { Note("LineToF", p, pen); }
  void Line(NPointD a, NPointD b, const NPen& pen) override { Note("LineD", a, b, pen); }
  void EndLineTo() override { Note("EndLineTo"); }
  void Rectangle(const NRect& r, NColor c, BlendMode m) override { Note("Rectangle", r, c, m); }
  void FillRectangle(const NRect& r, NColor c, BlendMode m) override {
    Note("FillRectangle", r, c, m);
  }
  void FillRectangleGradient(const NRect& r, NColor c0, NColor c1, int32_t direction,
                             BlendMode m) override {
    Note("FillRectangleGradient", r, c0, c1, direction, m);
  }
  void RoundRectangle(const NRect& r, int32_t radius, NColor c, BlendMode m) override {
    Note("RoundRectangle", r, radius, c, m);
  }
  void FillRoundRectangle(const NRect& r, int32_t radius, NColor c, BlendMode m) override {
    Note("FillRoundRectangle", r, radius, c, m);
  }
  void Circle(NPoint p, int32_t radius, NColor c, BlendMode m) override {
    Note("Circle", p, radius, c, m);
  }
  void FillCircle(NPoint p, int32_t radius, NColor c, BlendMode m) override {
    Note("FillCircle", p, radius, c, m);
  }
  void FillTriangle(NPoint a, NPoint b, NPoint c, NColor colour, BlendMode m) override {
    Note("FillTriangle", a, b, c, colour, m);
  }
  // The offset is recorded next to the points and not added to them, so a test sees which of the
  // two was changed.
  void PolyLine(const NPoint* p, int32_t n, const NPen& pen, NPoint offset) override {
    Note("PolyLine", ListOf(p, n), pen, offset);
  }
  void PolyLineF(const NPointD* p, int32_t n, const NPen& pen, NPoint offset) override {
    Note("PolyLineF", ListOf(p, n), pen, offset);
  }
  void FillPolygon(const NPoint* p, int32_t n, NColor c, BlendMode m, NPoint offset) override {
    Note("FillPolygon", ListOf(p, n), c, m, offset);
  }
  void FillPolygon(const NPointD* p, int32_t n, NColor c, BlendMode m, NPoint offset) override {
    Note("FillPolygonD", ListOf(p, n), c, m, offset);
  }
  void PaintHorizontalPolyLine(const NDrawPoint* p, int32_t n, const NDrawPen& pen, BlendMode m,
                               NPoint offset) override {
    Note("PaintHorizontalPolyLine", ListOf(p, n), pen, m, offset);
  }
  void PaintHorizontalGraph(const NDrawPoint* p, int32_t n, double base, const NDrawPen& brush,
                            BlendMode m, NPoint offset) override {
    Note("PaintHorizontalGraph", ListOf(p, n), base, brush, m, offset);
  }
  // n counts both arrays, so each must hold at least n points.
  void PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower, int32_t n,
                                    const NDrawPen& brush, BlendMode m, NPoint offset) override {
    Note("PaintHorizontalIntervalGraph", ListOf(upper, n), ListOf(lower, n), brush, m, offset);
  }
  void SetPixel(NPoint p, NColor c) override { Note("SetPixel", p, c); }

  using NDrawer::FillRectangleGradient;
  using NDrawer::GetClipRect;
  using NDrawer::PaintHorizontalGraph;
  using NDrawer::PaintHorizontalIntervalGraph;
  using NDrawer::PaintHorizontalPolyLine;
  using NDrawer::SetClipRect;

  int32_t width = 100;
  int32_t height = 50;
  uint8_t state = 5;
  // Inclusive edges: 0 to 99 and 0 to 49 cover the same 100 by 50.
  NRect clip{0, 0, 99, 49};
  mutable std::vector<std::string> calls;
};
