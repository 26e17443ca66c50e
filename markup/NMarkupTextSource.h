#pragma once
// The text source of a markup paragraph: hands the characters of its runs,
// and the inline element of a run as an object, to the text layout engine,
// each with the font, colour and inverse flag of its run. Lives for one
// measuring or painting call. GUI thread.

#include <cstdint>
#include <vector>

#include "graphics/fonts/NTextLayout.h"

class NFont;
struct NMarkupContext;
struct NMarkupRun;

class NMarkupTextSource : public NTextSource {
public:
  NMarkupTextSource(const NMarkupContext& context, const std::vector<NMarkupRun>& runs);

  bool IsEnd() override;
  bool IsCharacter() override;
  NFont* GetChar(char16_t& unit) override;
  NSize GetObjectSize() override;
  void SetPosition(int32_t index) override;

  // The run of the unit handed out last, and its style.
  const NMarkupRun* GetLastRun() const { return mLastRun; }
  uint32_t GetLastColor() const { return mLastColor; }

private:
  void TakeStyle(int32_t run);
  void TakeLast();

  const NMarkupContext& mContext;
  const std::vector<NMarkupRun>& mRuns;
  int32_t mRun = 0;
  int32_t mIndex = 0;
  NFont* mFont = nullptr;
  uint32_t mColor = 0;
  const NMarkupRun* mLastRun = nullptr;
  uint32_t mLastColor = 0;
};

// The style font of a run (the context's for -1), and the colour its text is
// drawn in: the style colour by alpha, or the hue of an explicit colour at
// the brightness of the style colour.
NFont* MarkupRunFont(const NMarkupContext& context, const NMarkupRun& run);
uint32_t MarkupRunColor(const NMarkupContext& context, const NMarkupRun& run);
// A font's line advance; 0 without a font or face.
int32_t MarkupLineHeight(const NFont* font);
