/*
 * Holds five step grids in a default pattern, one full row and the rest clear, and moves them to
 * and from XML child elements. Store is the one entry for both directions, and the context tells
 * which one runs. Writing leaves out a grid that equals its default, so reading has to restore the
 * same default when the child is missing. The note grid has its own path because it accepts
 * partial data, while the other four share StoreLevel.
 */
#include "midi/NArpStepMatrices.h"

#include <algorithm>
#include <cstring>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

namespace {

template <int32_t Rows>
void FillDefault(uint8_t (&cells)[Rows][NArpStepMatrices::kColumns], int32_t row) {
  std::memset(cells, 0, sizeof cells);
  std::memset(cells[row], 1, sizeof cells[row]);
}

// Compares cells as set or clear, so a default row holding 5 instead of 1 still counts as default
// and is not written.
template <int32_t Rows>
bool IsDefault(const uint8_t (&cells)[Rows][NArpStepMatrices::kColumns], int32_t row) {
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < NArpStepMatrices::kColumns; ++c)
      if ((cells[r][c] != 0) != (r == row)) return false;
  return true;
}

// A column with none of its cells set plays without an offset.
void RepairOctaveColumns(
    uint8_t (&cells)[NArpStepMatrices::kOctaveRows][NArpStepMatrices::kColumns]) {
  for (int32_t c = 0; c < NArpStepMatrices::kColumns; ++c) {
    bool any = false;
    for (int32_t r = 0; r < NArpStepMatrices::kOctaveRows; ++r)
      any = any || cells[r][c] != 0;
    if (!any) cells[NArpStepMatrices::kDefaultOctaveRow][c] = 1;
  }
}

void WriteCells(NXmlElement& parent, const char* name, const void* cells, int32_t size) {
  parent.GetOrAddSubItem(NString::FromAnsi(name)).SetValueData(cells, size, true);
}

// The bytes the child delivers (mode 2 zeroes what is missing); -1 without
// the child.
int64_t ReadCells(NXmlElement& parent, const char* name, void* cells, int32_t size) {
  const NXmlElement* child = parent.FindSubItem(NString::FromAnsi(name));
  if (!child) return -1;
  return child->GetValueData(cells, size, true, 2);
}

template <int32_t Rows>
void StoreLevel(const NStoreContext& context, const char* name,
                uint8_t (&cells)[Rows][NArpStepMatrices::kColumns], int32_t defaultRow) {
  if (context.IsWriting()) {
    if (!IsDefault(cells, defaultRow)) WriteCells(*context.element, name, cells, sizeof cells);
    return;
  }
  // The size is cast to a signed type so that the -1 of a missing child compares as smaller. For
  // the octave grid the size is 5 × 32 = 160 bytes, and 159 delivered bytes already discard the
  // whole value for the default.
  if (ReadCells(*context.element, name, cells, sizeof cells) < int64_t{sizeof cells})
    FillDefault(cells, defaultRow);
}

} // namespace

void NArpStepMatrices::ResetToDefaults() {
  FillDefault(matrix, kDefaultNoteRow);
  FillDefault(octaveMatrix, kDefaultOctaveRow);
  FillDefault(velocityMatrix, kDefaultLevelRow);
  FillDefault(lengthMatrix, kDefaultLevelRow);
  FillDefault(probabilityMatrix, kDefaultLevelRow);
}

bool NArpStepMatrices::IsNoteMatrixDefault() const {
  return IsDefault(matrix, kDefaultNoteRow);
}

bool NArpStepMatrices::IsOctaveMatrixDefault() const {
  return IsDefault(octaveMatrix, kDefaultOctaveRow);
}

bool NArpStepMatrices::IsLevelMatrixDefault(const uint8_t (&cells)[kLevelRows][kColumns]) {
  return IsDefault(cells, kDefaultLevelRow);
}

void NArpStepMatrices::Store(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    if (!IsNoteMatrixDefault()) WriteCells(element, "Matrix", matrix, sizeof matrix);
    // Must run before StoreLevel tests for the default: an octave grid with no cell set is
    // repaired into exactly the default pattern and then is not written. Saving therefore can
    // change the live grid.
    RepairOctaveColumns(octaveMatrix);
  } else {
    // The rows a short value holds are taken; the rest stay clear.
    if (ReadCells(element, "Matrix", matrix, sizeof matrix) <= 0)
      FillDefault(matrix, kDefaultNoteRow);
  }
  StoreLevel(context, "OctaveMatrix", octaveMatrix, kDefaultOctaveRow);
  StoreLevel(context, "VelocityMatrix", velocityMatrix, kDefaultLevelRow);
  StoreLevel(context, "LengthMatrix", lengthMatrix, kDefaultLevelRow);
  StoreLevel(context, "ProbabilityMatrix", probabilityMatrix, kDefaultLevelRow);
}
