#include "markup/NMarkupCaption.h"

#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"
#include "markup/NMarkupText.h"
#include "markup/NMarkupMeasure.h"

void InstallMarkupCaptions() { NSetCaptionMarkupCreator(&NMarkupCaption::Create); }

NMarkupCaption::NMarkupCaption(std::unique_ptr<NMarkupText> text) : mText(std::move(text)) {}

NMarkupCaption::~NMarkupCaption() = default;

std::unique_ptr<NCaptionMarkup> NMarkupCaption::Create(const NString& text, bool singleLine) {
  auto markup = std::make_unique<NMarkupText>();
  markup->SetSingleLine(singleLine);
  markup->SetText(text);
  return std::make_unique<NMarkupCaption>(std::move(markup));
}

std::unique_ptr<NCaptionMarkup> NMarkupCaption::Clone() const {
  return std::make_unique<NMarkupCaption>(std::make_unique<NMarkupText>(*mText));
}

bool NMarkupCaption::CanWrap() const { return mText->CanWrap(); }

int32_t NMarkupCaption::GetBlockCount() const {
  return mText->GetChildCount();
}

int32_t NMarkupCaption::GetBlockWidth(int32_t block, NDrawer& drawer, int32_t fontIndex) const {
  NMarkupContext context = MakeMarkupContext(*mText, drawer, fontIndex, 0);
  return mText->GetChild(block)->GetMinWidth(context);
}

int32_t NMarkupCaption::GetBlockHeight(int32_t block, NDrawer& drawer, int32_t fontIndex) const {
  NMarkupContext context = MakeMarkupContext(*mText, drawer, fontIndex, 0);
  return mText->GetChild(block)->GetNaturalHeight(context);
}

int32_t NMarkupCaption::GetBlockHeightForWidth(int32_t block, NDrawer& drawer, int32_t fontIndex,
                                               int32_t width, int32_t& used) const {
  NMarkupContext context = MakeMarkupContext(*mText, drawer, fontIndex, 0);
  return mText->GetChild(block)->GetHeightForWidth(context, width, used);
}

void NMarkupCaption::Paint(NDrawer& drawer, const NRect& rect, int32_t fontIndex,
                           uint32_t color) const {
  NMarkupContext context = MakeMarkupContext(*mText, drawer, fontIndex, color);
  PaintMarkup(context, rect);
}
