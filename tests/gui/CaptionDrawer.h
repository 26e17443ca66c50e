#pragma once
// A recording drawer that answers like a small style: a fixed-metric font
// (DejaVu Sans Mono at 11 pixels plus one pixel of spacing, so every unit
// advances 8 pixels and a line is 14 high), content spacing 4 across and 3
// down, content borders 2 and 1, and one icon.

#include <gtest/gtest.h>

#include <string>

#include "drawer/RecordingDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"
#include "io/streams/NFileStream.h"

constexpr int32_t kAdvance = 8;
constexpr int32_t kLine = 14;

inline void OpenTestFont(NFont& font, const char* file, double height) {
  const std::string path = std::string(FONT_SOURCE_FOLDER) + "/" + file;
  NFileStream stream(NString::FromAnsi(path.c_str()), NFileStream::kRead);
  font.SetFromStream(stream, false, false, height, 0);
}

class CaptionDrawer : public RecordingDrawer {
public:
  explicit CaptionDrawer(NFont& font) : font(font) { icon.Create(10, 10);
    icon.Fill(255); }

  NFont* GetFont(int32_t index) const override { return Note("GetFont", index), &font; }
  int32_t GetMetric(int32_t index) const override {
    Note("GetMetric", index);
    return index >= 0 && index < 4 ? metrics[index] : 0;
  }
  uint32_t GetColor(int32_t index) const override {
    return Note("GetColor", index), index == 0 ? 0xFF102030u : 0xC0A0B0C0u;
  }
  int32_t ScaleX(int32_t n) const override { return n; }
  int32_t ScaleY(int32_t n) const override { return n; }
  NAlphaMask* GetIcon(int32_t index) const override { return Note("GetIcon", index), &icon; }

  // The calls whose name starts with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }

  NFont& font;
  int32_t metrics[4] = {4, 3, 2, 1};
  mutable NAlphaMask icon;
};

// Opens the monospaced test font for a fixture's tests.
class CaptionTest : public testing::Test {
protected:
  static void SetUpTestSuite() { NFont::InitializeLibrary(); }
  static void TearDownTestSuite() { NFont::ShutdownLibrary(); }

  void SetUp() override {
    OpenTestFont(mono, "DejaVuSansMono.ttf", -11);
    ASSERT_NE(mono.face, nullptr);
    mono.spacing = 64;
    ASSERT_EQ(mono.face->lineHeight, kLine);
    ASSERT_EQ(mono.GetUnitAdvance(u'a'), kAdvance);
  }

  NFont mono;
};
