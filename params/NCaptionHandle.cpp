#include "params/NCaptionHandle.h"

NCaptionHandle::NCaptionHandle(const NString& text, int32_t alignment)
    : mCaption(std::make_shared<const NCaption>(text, alignment)) {}
