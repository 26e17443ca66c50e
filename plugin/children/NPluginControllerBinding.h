#pragma once
// The MIDI and note controllers as the plug-in core sees them.

#include <cstdint>

#include "text/NString.h"

class NAudioPluginBase;

// A MIDI or note controller's binding to one parameter, kept by name and
// by registry index (-1: none).
class NPluginControllerBinding {
public:
  virtual ~NPluginControllerBinding() = default;
  // Empty when the controller is bound to nothing.
  virtual NString GetTargetName() const = 0;
  virtual int32_t GetTargetIndex() const = 0;
  virtual void SetTargetIndex(int32_t index) = 0;
  // Back to unassigned: no learned controller, no name, default settings.
  virtual void Reset() {}
};

class NPluginMIDIController : public NPluginControllerBinding {
public:
  virtual void RegisterParameters(NAudioPluginBase& plugin) = 0;
};

class NPluginNoteController : public NPluginControllerBinding {};
