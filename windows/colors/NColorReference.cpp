// The colour reference's binding rules.

#include "windows/colors/NColorReference.h"

// Copying the pointer of a self-contained source would tie the copy to the source's storage and
// leave it dangling once the source is gone.
NColorReference::NColorReference(const NColorReference& other)
    : Value(other.Value), Variable(other.IsSelfContained() ? &Value : other.Variable),
      Valid(other.Valid) {}

NColorReference& NColorReference::operator=(const NColorReference& other) {
  Value = other.Value;
  Variable = other.IsSelfContained() ? &Value : other.Variable;
  Valid = other.Valid;
  return *this;
}

void NColorReference::TakeOver(const NColorReference& other) {
  if (!other.IsSelfContained()) {
    Variable = other.Variable;
    Valid = true;
  } else if (other.Valid) {
    *Variable = other.Value;
  } else {
    Variable = &Value;
  }
}

bool NColorReference::Store(uint32_t colour) {
  // Set before the comparison, so storing the colour already held still makes the reference valid,
  // though it returns false.
  Valid = true;
  if (*Variable == colour) return false;
  *Variable = colour;
  return true;
}
