#pragma once
// The editor base of a VST 2.4 effect: the effect routes the host's editor
// opcodes to it (effEditGetRect, effEditOpen, effEditClose, effEditIdle,
// effEditKeyDown, effEditKeyUp, effSetEditKnobMode). The defaults answer
// "no editor"; open and close keep the host's parent window. The host's GUI
// thread.

#include <cstdint>

#include "platform/vst2/VstRecords.h"

class AudioEffectX;

class AEffEditor {
public:
  explicit AEffEditor(AudioEffectX* effect) : mEffect(effect) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  virtual AudioEffectX* getEffect() { return mEffect; }
  // Sets *rect to a rectangle the editor owns; false when there is none.
  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  // parent: the host's window (on Linux its X11 window id).
  virtual bool open(void* parent) {
    mSystemWindow = parent;
    return false;
  }
  virtual void close() { mSystemWindow = nullptr; }
  virtual bool isOpen() { return mSystemWindow != nullptr; }
  virtual void idle() {}
  virtual bool onKeyDown(VstKeyCode& key) { return (void)key, false; }
  virtual bool onKeyUp(VstKeyCode& key) { return (void)key, false; }
  virtual bool onWheel(float distance) { return (void)distance, false; }
  virtual bool setKnobMode(int32_t mode) { return (void)mode, false; }

protected:
  AudioEffectX* mEffect;
  void* mSystemWindow = nullptr;
};
