/*
 * Sums of sines go through the control's own feed, and its paint then runs against a drawer that
 * logs each text and filled rectangle before passing it on to the software renderer. Tests can so
 * check strings, colours and positions as well as pixels. SetUp makes the window, control and
 * bitmap that feeding and painting rely on, and a reading shows only if the feed comes before the
 * paint.
 */
#pragma once
// A tuner control in a painted window, fed with synthetic strings at 48 kHz,
// and a drawer that notes the texts and rectangles a paint draws.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "controls/PaintedWindowFixture.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/tuner/NTunerControl.h"
#include "graphics/bitmap/NBitmap.h"

namespace tunertest {

inline double NoteHz(double note) {
  return 440 * std::exp2((note - 69) / 12);
}

// Harmonics 1 .. 4 of each note (amplitude 0.15 / m), seconds long.
inline std::vector<float> Strings(const std::vector<double>& notes, double seconds,
                                  double rate = 48000) {
  std::vector<float> x(static_cast<size_t>(seconds * rate));
  for (double note : notes)
    for (int32_t m = 1; m <= 4; ++m)
      for (size_t t = 0; t < x.size(); ++t)
        x[t] += static_cast<float>(0.15 / m *
                                   std::sin(2 * std::numbers::pi * NoteHz(note) * m * t / rate));
  return x;
}

inline std::string Ascii(const NString& text) {
  std::string ascii;
  // The cast keeps one byte of each unit, so only ASCII text survives unchanged.
  for (int32_t i = 0; i < text.Length(); ++i)
    ascii += static_cast<char>(text.UnitAt(i));
  return ascii;
}

// Answers the style queries itself and notes the texts and fills.
class RecordingDrawer : public NDrawerToNBitmap {
public:
  struct TextCall {
    std::string text;
    NRect rect;
    uint32_t colour;
    uint8_t flags;
  };
  struct FillCall {
    NRect rect;
    uint32_t colour;
  };

  RecordingDrawer(NBitmap* target, NFont& font) : NDrawerToNBitmap(target), mFont(font) {}

  NFont* GetFont(int32_t) const override { return &mFont; }
  // Only index 1 has a visible colour; the others give 0, fully transparent black.
  uint32_t GetColor(int32_t index) const override { return index == 1 ? shape : 0; }
  uint32_t AdjustColor(uint32_t colour) const override { return colour; }
  int32_t ScaleX(int32_t length) const override { return length; }
  void DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text, uint8_t flags,
                        NColor color, BlendMode mode) override {
    texts.push_back({Ascii(text), rect, color.Value(), flags});
    NDrawerToNBitmap::DoAlignedTextOut(font, rect, text, flags, color, mode);
  }
  void FillRectangle(const NRect& rect, NColor color, BlendMode mode) override {
    fills.push_back({rect, color.Value()});
    NDrawerToNBitmap::FillRectangle(rect, color, mode);
  }
  // Matches the whole text; the pointer goes into texts, so a later recorded text may invalidate
  // it.
  const TextCall* FindText(const std::string& text) const {
    for (const TextCall& call : texts)
      if (call.text == text) return &call;
    return nullptr;
  }

  uint32_t shape = 0xC0204060u;
  std::vector<TextCall> texts;
  std::vector<FillCall> fills;

private:
  NFont& mFont;
};

class TunerTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    window = &MakeWindow({400, 200});
    // The window owns the control, hence no delete here.
    control = new NTunerControl(window, NString("Tuner"));
    control->ClientRect = {0, 0, 399, 199};
    // Must equal the default rate of Strings, or fed notes would read at the wrong pitch.
    control->SetSampleRate(48000);
    bitmap.Create(400, 200);
  }
  void Feed(const std::vector<float>& x) {
    // Blocks of 10 ms at 48 kHz, the last one shorter: 1000 samples go as 480, 480 and 40.
    for (size_t at = 0; at < x.size(); at += 480)
      control->Feed(x.data() + at, static_cast<int32_t>(std::min<size_t>(480, x.size() - at)));
  }
  RecordingDrawer& PaintControl() {
    // A new drawer starts with empty logs, and the reference from an earlier call dangles.
    drawer = std::make_unique<RecordingDrawer>(&bitmap, style->normal);
    control->Paint(*drawer);
    return *drawer;
  }

  NControl* window = nullptr;
  NTunerControl* control = nullptr;
  NBitmap bitmap;
  std::unique_ptr<RecordingDrawer> drawer;
};

// The first control named name under control, itself included.
inline NControl* FindNamed(NControl& control, const char* name) {
  if (control.Name == NString::FromAnsi(name)) return &control;
  for (NControl* child : control.Children)
    if (NControl* found = FindNamed(*child, name)) return found;
  return nullptr;
}

} // namespace tunertest
