#pragma once
// The registry of GUI description names: each of its 77 fixed names maps to
// the creator of an element type (layouts and controls, 47) or of a value
// type (30), in two separate hash tables. A name is found without regard to
// case in the bucket its case-folded hash picks; a bucket is kept in
// ascending name order and searched by halving. One registry per process,
// made on first use and read-only afterwards. GUI thread, no lock.

#include <cstdint>
#include <memory>

#include "core/containers/NArray.h"
#include "core/module/NFrameworkState.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "text/strings/NString.h"

class NControl;
class NValue;
class NXmlElement;

class NGuiDescription : public NFrameworkGuiDescription {
public:
  using Bucket = NPointerArray<NGuiDescriptionType>;
  static constexpr int32_t kElementBuckets = 32;
  static constexpr int32_t kValueBuckets = 8;
  // Deeper nesting of description elements stops the building.
  static constexpr int32_t kMaxNesting = 256;

  // Registers the 77 names in their order.
  NGuiDescription();
  ~NGuiDescription() override;

  // The entry of that name (case ignored) in its table, or null; allocates
  // nothing.
  const NGuiDescriptionType* FindElementType(const NString& name) const;
  const NGuiDescriptionType* FindValueType(const NString& name) const;

  int32_t GetElementCount() const { return mElementCount; }
  int32_t GetValueCount() const { return mValueCount; }
  const Bucket& GetElementBucket(int32_t index) const { return mElements[index]; }
  const Bucket& GetValueBucket(int32_t index) const { return mValues[index]; }

  // The case-folded one-at-a-time hash of a name, whose low bits pick the
  // bucket.
  static uint32_t HashName(const NString& name);
  // Inserts type (taken over) before the first entry whose name is equal
  // or greater; answers the index it now stands at.
  static int32_t RegisterType(Bucket& bucket, NGuiDescriptionType* type);
  // The lower bound of name among the entries first .. last: the index of
  // the first one equal or greater, last + 1 when none is.
  static int32_t FindInsertPosition(int32_t first, int32_t last, const Bucket& bucket,
                                    const NString& name);

  // Builds every sub-element of element whose name is an element type, in
  // document order, under parent; the others are skipped. Raises
  // "The GUI description nests more than 256 elements." beyond that depth.
  void CreateSubElements(NControl& parent, NXmlElement& element, bool addToLayout) const;

private:
  void AddElementType(const char* name, int32_t slot);
  void AddValueType(const char* name, int32_t slot);
  static const NGuiDescriptionType* Find(const Bucket* buckets, int32_t mask, const NString& name);

  Bucket mElements[kElementBuckets];
  int32_t mElementCount = 0;
  Bucket mValues[kValueBuckets];
  int32_t mValueCount = 0;
};

// The process's registry, made through the framework state on first use.
NGuiDescription& GetGuiDescription();

// The element type registered under element's name, or null.
const NGuiDescriptionType* FindDescriptionType(const NXmlElement& element);
// The value object that the value type named by element's required "type"
// makes from element; null when no value type has that name. Raises
// "Could not find required attribute (type)." without it.
std::unique_ptr<NValue> CreateValueFromType(NXmlElement& element);
