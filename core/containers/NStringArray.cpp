#include "core/containers/NStringArray.h"

#include <algorithm>
#include <type_traits>

#include "text/strings/NTextCompare.h"

namespace {

int32_t CompareWhole(const NString& a, const NString& b) {
  return a.CompareSubNoCase(0, b, 0, kNWholeText);
}

int32_t CompareTextsNoCase(const NString& a, const NString& b) {
  return a.VisitUnits([&b](const auto* unitsA) {
    return b.VisitUnits(
        [unitsA](const auto* unitsB) { return CompareNoCase(unitsA, unitsB, kNWholeText); });
  });
}

// Collects units and appends them to the result a buffer at a time, one
// Reserve and one block copy each; Flush appends the rest.
class JoinBuffer {
public:
  explicit JoinBuffer(NString& result) : mResult(result) {}

  void Append(const NString& text) {
    text.VisitUnits([this, &text](const auto* units) { Put(units, text.Length()); });
  }

  void Flush() {
    if (mUsed == 0) return;
    mResult.AppendUnits(mUnits, mUsed);
    mUsed = 0;
  }

private:
  static constexpr int32_t kRoom = 255;

  template <class Unit>
  void Put(const Unit* units, int32_t n) {
    while (n > 0) {
      const int32_t take = std::min(n, kRoom - mUsed);
      for (int32_t i = 0; i < take; ++i)
        mUnits[mUsed + i] =
            static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
      mUsed += take;
      units += take;
      n -= take;
      if (mUsed == kRoom) Flush();
    }
  }

  NString& mResult;
  int32_t mUsed = 0;
  char16_t mUnits[kRoom];
};

} // namespace

void NStringArray::Sort() {
  NArray::Sort(CompareWhole);
}

void NStringArray::SortNatural(Compare compare) {
  NArray::Sort(compare);
}

int32_t NStringArray::FindSortedNoCase(const NStringArray& array, int32_t first, int32_t last,
                                       const NString& key) {
  // The range is kept inside the array, so a wide range cannot read past it.
  first = std::max(first, 0);
  last = std::min(last, array.Count() - 1);
  while (first <= last) {
    const int32_t middle = first + (last - first) / 2;
    const int32_t order = CompareTextsNoCase(array[middle], key);
    if (order == 0) return middle;
    if (order < 0)
      first = middle + 1;
    else
      last = middle - 1;
  }
  return -1;
}

NString NStringArray::Join(const NString& separator) const {
  NString result;
  if (Count() == 0) return result;
  JoinBuffer buffer(result);
  buffer.Append((*this)[0]);
  for (int32_t i = 1; i < Count(); ++i) {
    buffer.Append(separator);
    buffer.Append((*this)[i]);
  }
  buffer.Flush();
  return result;
}

int32_t NStringValueArray::InsertSorted(const NString& text, int32_t value) {
  return NArray::InsertSorted(NStringValue{text, value}, [&text](const NStringValue& item) {
    return CompareWhole(item.text, text);
  });
}
