#pragma once
// A reference to a colour variable through which the colour editor and the
// colour buttons write every change at once. A reference whose Variable
// points at its own Value is self-contained: its value counts only while
// Valid is set. Colours are BGRA pixels (0xAARRGGBB). GUI thread.

#include <cstdint>

struct NColorReference {
  // Self-contained, not valid, opaque white.
  NColorReference() = default;
  // Bound to variable (not owned), valid.
  explicit NColorReference(uint32_t& variable) : Variable(&variable), Valid(true) {}
  // A self-contained source gives a self-contained copy; a bound one the
  // same binding.
  NColorReference(const NColorReference& other);
  NColorReference& operator=(const NColorReference& other);

  bool IsSelfContained() const { return Variable == &Value; }
  uint32_t Get() const { return *Variable; }
  // Takes other over: a reference bound to another variable re-binds this
  // one to it (valid); otherwise a valid one writes its value into the
  // variable in use; otherwise this one goes back to its own storage.
  void TakeOver(const NColorReference& other);
  // Marks the reference valid and writes colour into the variable in use;
  // true when the variable changed.
  bool Store(uint32_t colour);

  uint32_t Value = 0xFFFFFFFFu;
  uint32_t* Variable = &Value;
  bool Valid = false;
};
