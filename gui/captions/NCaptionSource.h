#pragma once
// An object that supplies a control's caption in place of its Caption text;
// owned by the control. GUI thread.

#include "params/values/NCaptionHandle.h"

class NCaptionSource {
public:
  virtual ~NCaptionSource() = default;
  virtual NCaptionHandle GetCaptionHandle() const = 0;
};
