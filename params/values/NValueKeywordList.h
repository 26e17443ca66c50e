#pragma once
// A list over a fixed table of item names with a fallback item for texts
// that name none (an empty text included). Names are found ignoring case;
// the value stores the name of its item.

#include <cstdint>

#include "params/values/NValueList.h"
#include "text/strings/NString.h"

struct NValueKeywordTable {
  const char* const* names;
  int32_t count;
  int32_t fallback;
  // The index of the name equal to a text, or -1.
  int32_t (*find)(const NString& text);

  // The index a reader takes for a text: the fallback for an empty text and
  // for one that names no item.
  int32_t Read(const NString& text) const {
    const int32_t found = text.IsEmpty() ? -1 : find(text);
    return found < 0 ? fallback : found;
  }
};

class NValueKeywordList : public NValueList {
public:
  // "Robust", "Spectrum", "Loudest frequency"; fallback "Robust".
  static const NValueKeywordTable& TunerDetectionMethods();
  // "Quick", "Accurate by detection", "Accurate by pitch"; fallback the last.
  static const NValueKeywordTable& HarmonicsAnalysisMethods();
  // "Idle" .. "Critical" (the GUI description type "threadpriority");
  // fallback "Normal".
  static const NValueKeywordTable& ThreadPriorities();

  NValueKeywordList(const NValueKeywordTable& table, const NValueRef<int32_t>& variable);

  // "id"; "default" (default and variable); "value" (variable, and default
  // when "default" is absent); then Validate.
  void ReadSettings(NXmlElement& element) override;

protected:
  int32_t FindItem(const NString& text) const override;

private:
  const NValueKeywordTable& mTable;
  const char* const* mNames;
};
