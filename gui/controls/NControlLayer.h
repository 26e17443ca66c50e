#pragma once
// What a control keeps in its Layers: objects drawn with the control (its
// caption buttons), owned and realigned by it. GUI thread.

#include <cstdint>

#include "core/events/NEvent.h"
#include "text/strings/NString.h"

class NControl;
class NXmlElement;

class NControlLayer : public NEventTarget {
public:
  ~NControlLayer() override = default;

  // Called by the owner each time the owner is realigned.
  virtual void Update() {}
  // A toggle caption button writes its state under its own name and answers
  // true; other layers write nothing.
  virtual bool SaveState(NXmlElement& element) { return (void)element, false; }
  virtual void LoadState(NXmlElement& element) { (void)element; }
  // The help text the layer lists in its owner's help; empty: none (also
  // for a hidden caption button).
  virtual NString GetListedHelp() const { return NString(); }

  NControl* Owner = nullptr;
  // BGRA; a layer whose colour was never set takes its owner's Colorize.
  uint32_t Color = 0x00808080;
  bool ColorSet = false;
};
