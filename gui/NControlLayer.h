#pragma once
// What a control keeps in its Layers: objects drawn with the control (its
// caption buttons), owned and realigned by it. GUI thread.

#include <cstdint>

#include "core/NEvent.h"

class NControl;

class NControlLayer : public NEventTarget {
public:
  ~NControlLayer() override = default;

  // Called by the owner each time the owner is realigned.
  virtual void Update() {}

  NControl* Owner = nullptr;
  // BGRA; a layer whose colour was never set takes its owner's Colorize.
  uint32_t Color = 0x00808080;
  bool ColorSet = false;
};
