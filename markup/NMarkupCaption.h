#pragma once
// Markup as the content of captions: installs the creator that captions
// with "stml" text (and NCaption::SetMarkup) make their content with. The
// caption's blocks are the children of the markup's root. GUI thread.

#include <cstdint>
#include <memory>

#include "params/values/NCaptionHandle.h"

class NMarkupText;

// Installs markup as the captions' markup creator; idempotent. Whoever
// starts a GUI that shows markup captions calls it first.
void InstallMarkupCaptions();

class NMarkupCaption : public NCaptionMarkup {
public:
  explicit NMarkupCaption(std::unique_ptr<NMarkupText> text);
  ~NMarkupCaption() override;

  static std::unique_ptr<NCaptionMarkup> Create(const NString& text, bool singleLine);

  std::unique_ptr<NCaptionMarkup> Clone() const override;
  bool CanWrap() const override;
  int32_t GetBlockCount() const override;
  int32_t GetBlockWidth(int32_t block, NDrawer& drawer, int32_t fontIndex) const override;
  int32_t GetBlockHeight(int32_t block, NDrawer& drawer, int32_t fontIndex) const override;
  int32_t GetBlockHeightForWidth(int32_t block, NDrawer& drawer, int32_t fontIndex, int32_t width,
                                 int32_t& used) const override;
  void Paint(NDrawer& drawer, const NRect& rect, int32_t fontIndex, uint32_t color) const override;

  NMarkupText& GetText() const { return *mText; }

private:
  std::unique_ptr<NMarkupText> mText;
};
