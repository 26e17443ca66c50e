#include "core/memory/NRelocatable.h"

#include <cstdint>
#include <functional>
#include <string>

#include "core/containers/NArray.h"
#include "core/containers/NHashTable.h"
#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

// The arrays refuse every item type for which the trait is false, so these
// checks decide which element types compile.
namespace {

struct PlainRecord {
  int32_t id;
  double value;
  const char* name;
};

// An event record of the kind the arrays must refuse.
struct RecordWithCallback {
  int32_t id;
  std::function<void()> onDone;
};

struct RecordWithText {
  std::string name;
};

// A derived type does not inherit its base's declaration.
struct TextWithNote : NString {
  std::string note;
};

} // namespace

static_assert(kIsRelocatable<int32_t>);
static_assert(kIsRelocatable<double*>);
static_assert(kIsRelocatable<PlainRecord>);
static_assert(kIsRelocatable<NString>);
static_assert(kIsRelocatable<NShortString>);
static_assert(kIsRelocatable<NTinyString>);
static_assert(kIsRelocatable<NStringPair>);
static_assert(kIsRelocatable<NStringValue>);
static_assert(kIsRelocatable<NArray<NString>>);
static_assert(kIsRelocatable<NAlignedArray<float>>);
static_assert(kIsRelocatable<NHashEntry<NString, int32_t*>>);

static_assert(!kIsRelocatable<std::string>);
static_assert(!kIsRelocatable<std::function<void()>>);
static_assert(!kIsRelocatable<RecordWithCallback>);
static_assert(!kIsRelocatable<RecordWithText>);
static_assert(!kIsRelocatable<NSmallArray<int32_t, 4>>); // its inline items are its own
static_assert(!kIsRelocatable<TextWithNote>);
static_assert(!kIsRelocatable<NHashEntry<NString, std::string>>);
