/*
 * Builds the shared caption block behind a handle; markup captions differ only in their flag.
 */
#include "params/NCaptionHandle.h"

NCaptionHandle::NCaptionHandle(const NString& text, int32_t alignment)
    : mCaption(std::make_shared<const NCaption>(text, alignment)) {}

NCaptionHandle NCaptionHandle::Markup(const NString& text, int32_t alignment) {
  return NCaptionHandle(std::make_shared<const NCaption>(text, alignment, true));
}
