#pragma once
// The six characters that XML text cannot carry literally, turned into their
// character entities ("&amp;", "&lt;", "&gt;", "&apos;", "&quot;", "&#10;")
// and back. A coder with a fast table is used by one thread at a time; one
// without is read-only and may be shared.

#include <cstdint>
#include <memory>

#include "text/strings/NString.h"

// One entity: the character and the name between '&' and ';'.
struct NEntityPair {
  char16_t character;
  const char* name;
  int32_t nameLength;
};

class NEntityCoder {
public:
  // Entries of the table, and of every coder.
  static constexpr int32_t kEntityCount = 6;

  NEntityCoder();
  ~NEntityCoder();
  NEntityCoder(const NEntityCoder&) = delete;
  NEntityCoder& operator=(const NEntityCoder&) = delete;

  // The table, in the order in which Encode without a fast table replaces:
  // the ampersand first, so the entities that later pairs produce are left alone.
  static const NEntityPair* GetTable();

  // Makes encoding one pass with one flag test per unit; replaces a fast
  // table built before.
  void BuildFastTable();
  void ReleaseFastTable();
  bool HasFastTable() const { return mFastTable != nullptr; }

  // Every character of the table replaced by its entity. With and without a
  // fast table the result is the same.
  NString Encode(const NString& text) const;
  // Whether Encode leaves the unit as it is.
  bool Keeps(char16_t unit) const;
  // Every entity of the table, its name in any case, replaced by its
  // character; the unit after the name is taken as the ';' without being
  // compared. Other entities, numeric ones included, stay as written.
  NString Decode(const NString& text) const;
  // Decode of a text in its own storage, which stays where it is when the
  // text holds no '&'.
  template <int Room>
  void DecodeInPlace(NStringBase<Room>& text) const {
    if (!HasAmpersand(text)) return;
    text.MakeWritable();
    text.SetLength(DecodeUnits(text.WritableUnits(), text.Length()));
  }
  // Whether text holds a '&', the start of every entity.
  template <int Room>
  static bool HasAmpersand(const NStringBase<Room>& text) {
    return text.VisitUnits([&](const auto* units) {
      for (int32_t i = 0; i < text.Length(); ++i)
        if (units[i] == '&') return true;
      return false;
    });
  }
  // Decode over length units in place (decoding never lengthens a text);
  // returns the decoded length.
  int32_t DecodeUnits(char16_t* units, int32_t length) const;

private:
  struct FastTable;

  NString EncodeWithFastTable(const NString& text) const;
  NString EncodeByPairs(const NString& text) const;

  const NEntityPair* mTable;
  int32_t mCount;
  std::unique_ptr<FastTable> mFastTable; // null until built
};

// Encode on a coder shared by the whole process (no fast table); any thread.
NString EncodeEntities(const NString& text);
