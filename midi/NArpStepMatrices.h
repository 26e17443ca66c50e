#pragma once
// One bank of the arpeggiator's step matrices: five grids of byte cells
// (0 clear, anything else set), one column per step, stored row after row.
// What each row plays is the arpeggiator's business; this block only holds
// the cells, their defaults and their settings form.

#include <cstdint>

struct NStoreContext;

class NArpStepMatrices {
public:
  static constexpr int32_t kColumns = 32;
  static constexpr int32_t kNoteRows = 25;
  static constexpr int32_t kOctaveRows = 5;
  static constexpr int32_t kLevelRows = 4;
  // The default rows: "up", no octave offset, the first level.
  static constexpr int32_t kDefaultNoteRow = 18;
  static constexpr int32_t kDefaultOctaveRow = 2;
  static constexpr int32_t kDefaultLevelRow = 0;

  NArpStepMatrices() { ResetToDefaults(); }

  void ResetToDefaults();
  // Writes the matrices that differ from their defaults as child elements
  // ("Matrix", "OctaveMatrix", ...), or reads them back; a missing or short
  // one reads as its default, and a short non-empty "Matrix" fills the rows
  // it holds and clears the rest.
  void Store(const NStoreContext& context);

  bool IsNoteMatrixDefault() const;
  bool IsOctaveMatrixDefault() const;
  static bool IsLevelMatrixDefault(const uint8_t (&matrix)[kLevelRows][kColumns]);

  uint8_t matrix[kNoteRows][kColumns];
  uint8_t octaveMatrix[kOctaveRows][kColumns];
  uint8_t velocityMatrix[kLevelRows][kColumns];
  uint8_t lengthMatrix[kLevelRows][kColumns];
  uint8_t probabilityMatrix[kLevelRows][kColumns];
};
