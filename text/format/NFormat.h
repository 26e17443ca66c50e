#pragma once
// Texts built from a pattern with numbered placeholders: "{0}", "{0.2}", "{1:02}",
// "{0x;02}", "{+0.2} dB". The pattern is parsed once; each argument call then
// prints its value by its slot's rules and inserts it where the placeholder stood.
//
//   NString text = NFormat("{0} of {1}").ArgInt(3).ArgInt(8).GetText();
//
// Arguments are supplied one call per argument number, in increasing number,
// whatever the order of the placeholders. Patterns may come from stored
// documents, so out-of-design input is tolerated, never trusted: a placeholder
// numbered outside 0 to 31 is dropped, and an argument call for a number that
// no placeholder names, or beyond the highest one, inserts nothing.

#include <cstdint>
#include <type_traits>

#include "text/strings/NString.h"

// The units of a pattern or text read by index. Indices at and past the length
// read as 0, so no lookahead can leave the text, terminated or not.
template <class Unit>
struct NFormatUnits {
  const Unit* units;
  int32_t length;

  char16_t At(int32_t index) const {
    return index < length
               ? static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(units[index]))
               : char16_t(0);
  }
};

template <class Unit>
NFormatUnits<Unit> MakeFormatUnits(const Unit* units, int32_t length) {
  return NFormatUnits<Unit>{units, length};
}

class NFormat {
public:
  static constexpr int32_t kSlotCount = 32;

  enum : uint8_t { kHexadecimal = 1, kPlus = 2 };

  // How a placeholder asks for its argument to be printed.
  struct Spec {
    uint8_t flags = 0;
    int8_t width = 0; // minimum digits of an integer; a negative width pads nothing
    char pad = ' ';   // ' ' or '0'
    uint8_t precision = 4;
  };

  // Reads the placeholder whose argument number starts at index start (just
  // after its opening brace) and returns the index after its closing brace.
  // Raises NException when the pattern ends inside it. Shared with
  // NFormatScanner, which reads placeholders the same way.
  template <class Unit>
  static int32_t ReadPlaceholder(const NFormatUnits<Unit>& pattern, int32_t start, int32_t& number,
                                 Spec& spec);

  // Raises NException "Formatting string ends in an argument specification."
  // when the pattern ends inside a placeholder.
  explicit NFormat(const NString& pattern) { Parse(pattern); }

  // Forgets the slots and the result, then parses the pattern.
  void Parse(const NString& pattern);

  NFormat& Arg(const NString& text);
  NFormat& ArgInt(int64_t value);
  NFormat& ArgUnsigned(uint64_t value);
  NFormat& ArgDouble(double value);

  // The result; complete once every argument has been supplied.
  NString GetText() const { return mResult; }

private:
  // Slots from the slot count on are left uninitialised: nothing reads them
  // until the slot count grows over them.
  struct Slot {
    int32_t position; // index in the result text; -1 while no placeholder names it
    uint8_t flags;
    int8_t width;
    char pad;
    uint8_t precision;
    int8_t order; // earlier placeholders standing at the same position
  };

  template <class Unit>
  void ParseUnits(const NFormatUnits<Unit>& pattern);
  // Gives the slot of a placeholder its place in the result text.
  void Place(int32_t number, const Spec& spec, int32_t position);
  // The slot that the next argument call fills, or null when it inserts nothing.
  const Slot* TakeSlot();
  // Inserts the text (after a '+' when plus is set) at the slot's position and
  // moves the later slots behind it.
  void Insert(const Slot& slot, const NString& text, bool plus);

  Slot mSlots[kSlotCount];
  NString mResult;
  int32_t mSlotCount = 0;
  int32_t mNextArgument = 0;
};
