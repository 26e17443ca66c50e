/*
 * Maps names to type entries in two hash tables and builds control trees by looking element names
 * up in them. Registration and look-up must share HashName and the order of CompareName, since one
 * sorts the buckets and the other halves them. CreateSubElements runs the creator of each known
 * element; layout creators call it again for their own sub-elements, and a per-thread counter
 * bounds that recursion. GetGuiDescription obtains the registry through the framework state, which
 * makes it on first use.
 */
#include "gui/descriptions/NGuiDescription.h"

#include <algorithm>
#include <cstring>

#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "params/values/NValue.h"

namespace {

// A bucket this small is scanned; a longer one appends or searches.
constexpr int32_t kScanLimit = 7;

// How deep the sub-elements being built nest right now.
thread_local int32_t gNesting = 0;

// Counts one level while it lives, also when a creator throws. The constructor raises before it
// counts, so a refused level leaves the counter as it was.
class NestingScope {
public:
  NestingScope() {
    // With 256 scopes alive, the 257th is refused.
    if (gNesting >= NGuiDescription::kMaxNesting)
      NException::Raise("The GUI description nests more than 256 elements.");
    ++gNesting;
  }
  ~NestingScope() { --gNesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
};

// Widens through the unsigned type, so a char of 0xE9 gives 233 and not a sign-extended number.
template <class Unit>
uint32_t UnitOf(Unit unit) {
  if constexpr (sizeof(Unit) == 1)
    return static_cast<unsigned char>(unit);
  else
    return static_cast<uint16_t>(unit);
}

uint32_t FoldAsciiUnit(uint32_t unit) {
  return unit >= 'A' && unit <= 'Z' ? unit + 32 : unit;
}

// The order of CompareNamesNoCase, with ASCII names compared in place; a
// name with any other unit goes to the full comparison.
int32_t CompareName(const NString& entry, const NString& name) {
  return entry.VisitUnits([&](const auto* a) {
    return name.VisitUnits([&](const auto* b) {
      const int32_t n = std::min(entry.Length(), name.Length());
      for (int32_t i = 0; i < n; ++i) {
        const uint32_t x = UnitOf(a[i]);
        const uint32_t y = UnitOf(b[i]);
        // One unit outside ASCII on either side hands over the whole names, not just the rest. An
        // ASCII difference found earlier has already decided the order.
        if ((x | y) >= 0x80) return CompareNamesNoCase(entry, name);
        if (FoldAsciiUnit(x) != FoldAsciiUnit(y))
          return static_cast<int32_t>(FoldAsciiUnit(x)) - static_cast<int32_t>(FoldAsciiUnit(y));
      }
      // The common part is equal here; "top" against "topmost" is left to the full comparison.
      if (entry.Length() == name.Length()) return 0;
      return CompareNamesNoCase(entry, name);
    });
  });
}

std::unique_ptr<NFrameworkGuiDescription> MakeRegistry() {
  return std::make_unique<NGuiDescription>();
}

} // namespace

NGuiDescription::NGuiDescription() {
  // The index i is also the entry's slot in the creator table, the only link between a name and
  // its creator.
  for (int32_t i = 0; i < NGuiDescriptionNames::kElementCount; ++i)
    AddElementType(NGuiDescriptionNames::kElements[i], i);
  for (int32_t i = 0; i < NGuiDescriptionNames::kValueCount; ++i)
    AddValueType(NGuiDescriptionNames::kValues[i], i);
}

NGuiDescription::~NGuiDescription() = default;

void NGuiDescription::AddElementType(const char* name, int32_t slot) {
  const NString text = NString::FromLiteral(name, static_cast<int32_t>(std::strlen(name)));
  // The mask works because the bucket count is a power of two: a hash of 77 gives 77 & 31 = 13.
  RegisterType(mElements[HashName(text) & (kElementBuckets - 1)],
               new NGuiDescriptionType(text, false, slot));
  ++mElementCount;
}

void NGuiDescription::AddValueType(const char* name, int32_t slot) {
  const NString text = NString::FromLiteral(name, static_cast<int32_t>(std::strlen(name)));
  RegisterType(mValues[HashName(text) & (kValueBuckets - 1)],
               new NGuiDescriptionType(text, true, slot));
  ++mValueCount;
}

uint32_t NGuiDescription::HashName(const NString& name) {
  return name.VisitUnits([&](const auto* units) { return NXmlKeyHash(units, name.Length()); });
}

// Up to seven entries are scanned for the place. In a longer bucket the last entry is tested
// first, so a name greater than all others is appended without a search.
int32_t NGuiDescription::RegisterType(Bucket& bucket, NGuiDescriptionType* type) {
  const int32_t n = bucket.Count();
  const NString& name = type->GetName();
  int32_t index = n;
  if (n <= kScanLimit) {
    for (int32_t i = 0; i < n; ++i)
      if (CompareName(bucket[i]->GetName(), name) >= 0) {
        index = i;
        break;
      }
  } else if (CompareName(bucket[n - 1]->GetName(), name) >= 0) {
    index = FindInsertPosition(0, n - 1, bucket, name);
  }
  try {
    return bucket.Insert(index, type);
  } catch (...) {
    // A failed Insert has not taken the entry over, so it is deleted here.
    delete type;
    throw;
  }
}

int32_t NGuiDescription::FindInsertPosition(int32_t first, int32_t last, const Bucket& bucket,
                                            const NString& name) {
  int32_t low = first;
  // For "d" among "a", "c", "e" the range 0 to 3 shrinks to 2 to 3 after "c" and to 2 to 2 after
  // "e", giving index 2.
  int32_t high = last + 1; // every index from high on is equal or greater
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (CompareName(bucket[mid]->GetName(), name) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

const NGuiDescriptionType* NGuiDescription::Find(const Bucket* buckets, int32_t mask,
                                                 const NString& name) {
  const Bucket& bucket = buckets[HashName(name) & static_cast<uint32_t>(mask)];
  // Both bounds are inclusive here, unlike in FindInsertPosition; an empty bucket starts with high
  // at -1 and gives null.
  int32_t low = 0;
  int32_t high = bucket.Count() - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t order = CompareName(bucket[mid]->GetName(), name);
    if (order == 0) return bucket[mid];
    if (order < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return nullptr;
}

const NGuiDescriptionType* NGuiDescription::FindElementType(const NString& name) const {
  return Find(mElements, kElementBuckets - 1, name);
}

const NGuiDescriptionType* NGuiDescription::FindValueType(const NString& name) const {
  return Find(mValues, kValueBuckets - 1, name);
}

void NGuiDescription::CreateSubElements(NControl& parent, NXmlElement& element,
                                        bool addToLayout) const {
  // Returns before a level is counted, so an element without sub-elements is still accepted at the
  // deepest level.
  if (element.GetSubItems().IsEmpty()) return;
  NestingScope nesting; // the sub-elements' depth below the first element read
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
    if (const NGuiDescriptionType* type = FindElementType(item->GetName()))
      type->Create(parent, *item, addToLayout);
}

NGuiDescription& GetGuiDescription() {
  // Runs once per process. NSetGuiDescriptionCreator answers the creator it replaces, which is
  // then put back if there was one.
  static const bool installed = [] {
    // A creator installed before (a test's) keeps its place.
    const NGuiDescriptionCreator previous = NSetGuiDescriptionCreator(&MakeRegistry);
    if (previous) NSetGuiDescriptionCreator(previous);
    return true;
  }();
  (void)installed;
  // The cast fails when an earlier installed creator made a registry of another class.
  auto* registry = dynamic_cast<NGuiDescription*>(GetFrameworkState().EnsureGuiDescription());
  if (!registry) NException::Raise("The GUI description registry is not available.");
  return *registry;
}

const NGuiDescriptionType* FindDescriptionType(const NXmlElement& element) {
  return GetGuiDescription().FindElementType(element.GetName());
}

std::unique_ptr<NValue> CreateValueFromType(NXmlElement& element) {
  NString name;
  element.GetRequiredAttribute("type").ToText(name);
  const NGuiDescriptionType* type = GetGuiDescription().FindValueType(name);
  // An unknown name gives null, but a known one whose slot has no creator raises an NException in
  // Create.
  return type ? type->Create(element) : nullptr;
}
