#pragma once
// A shared caption: a text and its alignment, as the value objects hand them
// to controls and menus. Copies of a handle share one caption block, which
// goes when the last handle does. The GUI adds the layout to the caption.

#include <cstdint>
#include <memory>

#include "text/NString.h"

class NCaption {
public:
  NCaption(const NString& text, int32_t alignment) : mText(text), mAlignment(alignment) {}
  virtual ~NCaption() = default;

  const NString& GetText() const { return mText; }
  int32_t GetAlignment() const { return mAlignment; }

private:
  NString mText;
  int32_t mAlignment;
};

class NCaptionHandle {
public:
  // The alignment the value objects use.
  static constexpr int32_t kCentred = 24;

  NCaptionHandle(const NString& text, int32_t alignment);
  virtual ~NCaptionHandle() = default;

  const NString& GetText() const { return mCaption->GetText(); }
  int32_t GetAlignment() const { return mCaption->GetAlignment(); }

private:
  std::shared_ptr<const NCaption> mCaption;
};
