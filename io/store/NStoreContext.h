#pragma once
// The record handed to every Store operation: one function both writes a
// setting into the element and reads it back, by the direction in the flags.

#include <cstdint>
#include <memory>

class NString;
class NXmlElement;
class NXmlKey;
struct NKeywordList;

struct NStoreContext {
  // Set: write into the element; clear: read from it.
  static constexpr uint32_t kWrite = 1;
  // Set: parameters are keyed "#" + short name; clear: the older "parameter" +
  // short name.
  static constexpr uint32_t kHashKeys = 2;

  NStoreContext(uint32_t storeFlags, NXmlElement* target) : flags(storeFlags), element(target) {}
  // A writing context for a new document: it owns a new, empty root element
  // named rootName, which its copies share.
  explicit NStoreContext(const NString& rootName);

  uint32_t flags;       // bit 0: write into the element (clear: read); bit 1: the "#" key form
  NXmlElement* element; // the element written or read

  bool IsWriting() const { return (flags & kWrite) != 0; }
  bool UsesHashKeys() const { return (flags & kHashKeys) != 0; }
  // The element belongs to a preset document: its root carries the preset
  // mark (flag bit 0). False without an element.
  bool IsPresetDocument() const;
  // The "#" key-form marker: a write sets it to true in the element, a read
  // takes the key form from it (the older form when it is missing).
  void StoreMark();
  // A context for a sub-element that keeps this one's direction and key form.
  NStoreContext ForElement(NXmlElement& sub) const {
    return NStoreContext{flags & (kWrite | kHashKeys), &sub};
  }

  // The typed keys: each writes its value under key unless it equals the
  // default, and reads the attribute back, or the default when it is missing.
  // A bool travels as an 8-bit integer, an int as a 32-bit one; a text
  // attribute read as either gives its leading decimal number (0 without one).
  void StoreBool(const NXmlKey& key, bool& value, bool defaultValue) const;
  void StoreInt(const NXmlKey& key, int32_t& value, int32_t defaultValue) const;
  // Written when it differs from the default by 1e-10 or more.
  void StoreDouble(const NXmlKey& key, double& value, double defaultValue) const;
  // Written when it differs from the default other than in ASCII letter case.
  void StoreText(const NXmlKey& key, NString& value, const NString& defaultValue) const;
  // An index written as its keyword (an index outside the list is not
  // written); a stored text the list does not know reads as its fallback.
  void StoreKeyword(const NXmlKey& key, int32_t& index, int32_t defaultIndex,
                    const NKeywordList& keywords) const;
  // A colour written as its eight hexadecimal digits.
  void StoreColor(const NXmlKey& key, uint32_t& colour, uint32_t defaultColour) const;

  // Numbered items: item i under prefix followed by the decimal first + i.
  // A read takes an item's text from a sub-element of its name (its
  // required "value": "Could not find required attribute (value)."
  // without), else from the attribute, and converts it as a decimal number.
  // Exactly 32 doubles, every one written; an absent item reads as 0.
  void StoreDoubleArray(double* values, const NString& prefix, int32_t first) const;
  // count items, written where they differ from defaultValue; an absent
  // item reads as defaultValue.
  void StoreIntArray(int32_t* values, int32_t count, const NString& prefix, int32_t first,
                     int32_t defaultValue) const;

private:
  // The root a document context made; null for one over an outside element.
  std::shared_ptr<NXmlElement> mOwnedRoot;
};

// One setting under key: written unless it equals defaultValue, read back as
// defaultValue when the attribute is missing. A bool travels as an 8-bit
// integer.
void StoreScalar(const NStoreContext& context, const NXmlKey& key, int32_t& value,
                 int32_t defaultValue);
void StoreScalar(const NStoreContext& context, const NXmlKey& key, bool& value, bool defaultValue);
// A double is written when it differs from defaultValue by 1e-10 or more.
void StoreScalar(const NStoreContext& context, const NXmlKey& key, double& value,
                 double defaultValue);

// An index stored as its name: written as names[index] unless it equals
// defaultIndex or lies outside the count names. A read without the attribute
// gives defaultIndex; otherwise find turns the stored name into an index, and
// a name it does not know (-1) reads as unknownIndex.
void StoreIndexByName(const NStoreContext& context, const NXmlKey& key, int32_t& index,
                      int32_t defaultIndex, int32_t unknownIndex, const char* const* names,
                      int32_t count, int32_t (*find)(const NString& name));
