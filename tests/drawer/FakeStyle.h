/*
 * Stands in for a real style so that a test can compare the recorded calls with the expected text
 * and recognise the answers in what was drawn. Numeric answers are computed from the arguments,
 * which lets a wrong index or a swapped axis show in the result. Queries that are const record as
 * well, so the call list and the last control are mutable. The overrides that do not call Note
 * leave no entry and return their input, an empty value or a member.
 */
#pragma once
// A style that notes every query the drawers send it with the state they
// add, keeps the control they name, and answers from small fixed tables.

#include <sstream>
#include <string>
#include <vector>

#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "windows/NCursor.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyleBase.h"

class FakeStyle : public NStyleBase {
public:
  template <class... Args>
  void Note(const char* what, const Args&... args) const {
    // A space goes before each argument, so Note("GetIcon", 5) adds the entry "GetIcon 5".
    std::ostringstream out;
    out << what;
    ((out << ' ' << args), ...);
    calls.push_back(out.str());
  }

  NStyleBase* GetForWindow(NWindowControl* window) override {
    Note("GetForWindow"), window_ = window;
    return forWindow ? forWindow : this;
  }
  // The comma operator makes the note first and then yields the member itself, so the caller gets
  // a reference to it and not to a copy.
  NAlphaMask& GetIcon(int32_t index) override { return Note("GetIcon", index), icon; }
  NBitmap& GetBitmap(int32_t index) override { return Note("GetBitmap", index), bitmap; }
  NFont& GetFont(int32_t index, const NWindowControl* control) override {
    return Note("GetFont", index), control_ = control, font;
  }
  void GetColor(uint32_t& colour, int32_t index, const NWindowControl* control,
                uint8_t flags) override {
    // A uint8_t would be streamed as a character, so the flags are widened to int and 3 is noted
    // as the digit 3.
    Note("GetColor", index, int{flags}), control_ = control;
    // The index sits in the low bits under a top byte of ff: index 5 gives 0xff000005, so a drawn
    // colour tells which index was asked for.
    colour = 0xff000000u | static_cast<uint32_t>(index);
  }
  void AdjustColor(uint32_t& result, uint32_t colour, const NWindowControl* control,
                   uint8_t flags) override {
    Note("AdjustColor", colour, int{flags}), control_ = control;
    // Flips the low byte, so 0xff000005 becomes 0xff0000fa and an adjusted colour differs from the
    // one passed in.
    result = colour ^ 0xffu;
  }
  int32_t GetMetric(int32_t index) const override { return Note("GetMetric", index), 40 + index; }
  // The axes have different factors: a metric of 42 becomes 84 here and 126 in ScaleY, so mixing
  // them up is visible.
  int32_t ScaleX(int32_t length) const override { return Note("ScaleX", length), 2 * length; }
  int32_t ScaleY(int32_t length) const override { return Note("ScaleY", length), 3 * length; }
  uint8_t GetTextShadowAlpha(const NWindowControl* control) const override {
    return Note("GetTextShadowAlpha"), control_ = control, 90;
  }

  void GetDescription(NStyleDescription&) const override {}
  void LoadResources(NStream&) override {}
  void SetResources(std::unique_ptr<NResourceLibrary>) override {}
  void SaveResources(NStream&) override {}
  NCursor& GetCursor(int32_t) override { return cursor; }
  void PlaceCaption(const NWindowControl*, NRect&) override {}
  int32_t AddBorders(const NWindowControl*, bool, int32_t length) override { return length; }
  int32_t RemoveBorders(const NWindowControl*, bool, int32_t length) override { return length; }
  void GetContentRects(const NWindowControl*, NRect&, NRect&) override {}
  bool IsInCaption(const NWindowControl*, NPoint) override { return false; }
  NSize GetOutsideExtent(const NWindowControl*) override { return {}; }
  NSize GetCaptionExtent(const NWindowControl*) override { return {}; }
  void ResetExtraSize(NWindowControl*) override {}
  NBitmap* GetCaptionButtonImage(NWindowControl*) override { return nullptr; }
  NSize GetOuterSize(const NWindowControl*, NSize content, int32_t) override { return content; }
  void PaintControl(NWindowControl*, NDrawer&) override {}

  NStyleBase* forWindow = nullptr; // the style GetForWindow answers; this one when null
  NAlphaMask icon;
  NBitmap bitmap;
  NFont font;
  NCursor cursor;
  // Grows in call order, and nothing in this class clears it, so a test that looks at one step
  // alone has to empty it first.
  mutable std::vector<std::string> calls;
  // The window and the control the last queries named.
  NWindowControl* window_ = nullptr;
  mutable const NWindowControl* control_ = nullptr;
};

// A control in a window, in a paint state.
class StatefulControl : public NWindowControl {
public:
  // A control that was given no window acts as its own.
  NWindowControl* GetWindowControl() override { return window ? window : this; }
  uint8_t GetStateFlags() const override { return state; }
  int32_t GetFontIndex() const override { return font; }
  NWindowControl* window = nullptr;
  uint8_t state = 3;
  int32_t font = 0;
};
