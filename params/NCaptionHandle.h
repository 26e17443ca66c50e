#pragma once
// A shared caption: a text and its alignment, as the value objects hand them
// to controls and menus. Copies of a handle share one caption block, which
// goes when the last handle does. The GUI adds the layout to the caption.

#include <cstdint>
#include <memory>
#include <utility>

#include "text/NString.h"

class NCaption {
public:
  NCaption(const NString& text, int32_t alignment, bool markup = false)
      : mText(text), mAlignment(alignment), mMarkup(markup) {}
  virtual ~NCaption() = default;

  const NString& GetText() const { return mText; }
  int32_t GetAlignment() const { return mAlignment; }
  // The text is rich-text markup, laid out by the control that shows it.
  bool IsMarkup() const { return mMarkup; }

private:
  NString mText;
  int32_t mAlignment;
  bool mMarkup;
};

class NCaptionHandle {
public:
  // The alignment the value objects use.
  static constexpr int32_t kCentred = 24;

  NCaptionHandle(const NString& text, int32_t alignment);
  virtual ~NCaptionHandle() = default;
  // A caption whose text is markup.
  static NCaptionHandle Markup(const NString& text, int32_t alignment);

  const NString& GetText() const { return mCaption->GetText(); }
  int32_t GetAlignment() const { return mCaption->GetAlignment(); }
  bool IsMarkup() const { return mCaption->IsMarkup(); }

private:
  explicit NCaptionHandle(std::shared_ptr<const NCaption> caption) : mCaption(std::move(caption)) {}

  std::shared_ptr<const NCaption> mCaption;
};
