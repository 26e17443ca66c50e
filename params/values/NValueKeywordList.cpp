/*
 * Supplies three fixed name tables and a list that selects from them. Each table is a
 * function-local static, built on the first call, so the reference a list keeps stays valid until
 * the program ends. Texts reach an index through the table's Read, which replaces a failed look-up
 * with the fallback; stepping, positions and item texts come from the base list.
 */
#include "params/values/NValueKeywordList.h"

#include "io/xml/NXmlElement.h"
#include "text/strings/KeywordSwitch.h"

namespace {

// N is deduced from the array, so the count follows when a name is added; the fallback is a plain
// index and must be checked by hand.
template <int32_t N>
NValueKeywordTable MakeTable(const char* const (&names)[N], int32_t fallback,
                             int32_t (*find)(const NString&)) {
  return NValueKeywordTable{names, N, fallback, find};
}

const char* const kDetectionMethods[] = {"Robust", "Spectrum", "Loudest frequency"};
const char* const kAnalysisMethods[] = {"Quick", "Accurate by detection", "Accurate by pitch"};
const char* const kThreadPriorities[] = {"Idle", "Lowest",  "Low",     "Normal",
                                         "High", "Highest", "Critical"};

// The look-up tables are built once, by the first look-up of each.
template <const auto& Names>
int32_t Find(const NString& text) {
  // Each table of names instantiates its own Find, and so has its own static look-up.
  static const KeywordSwitch keywords(Names);
  return keywords.Find(text);
}

// GetAttribute takes no key, so this has to follow the HasAttribute call for the wanted attribute.
NString AttributeText(NXmlElement& element) {
  NString text;
  element.GetAttribute().ToText(text);
  return text;
}

} // namespace

const NValueKeywordTable& NValueKeywordList::TunerDetectionMethods() {
  static const NValueKeywordTable table = MakeTable(kDetectionMethods, 0, Find<kDetectionMethods>);
  return table;
}

const NValueKeywordTable& NValueKeywordList::HarmonicsAnalysisMethods() {
  static const NValueKeywordTable table = MakeTable(kAnalysisMethods, 2, Find<kAnalysisMethods>);
  return table;
}

const NValueKeywordTable& NValueKeywordList::ThreadPriorities() {
  static const NValueKeywordTable table = MakeTable(kThreadPriorities, 3, Find<kThreadPriorities>);
  return table;
}

NValueKeywordList::NValueKeywordList(const NValueKeywordTable& table,
                                     const NValueRef<int32_t>& variable)
    : NValueList(variable), mTable(table), mNames(table.names) {
  // The base keeps the address of mNames, not its content, so the pointer must be a member that
  // lives as long as the list.
  SetItems(&mNames, table.count);
}

// The fallbacks are valid indices, so an unknown text still selects an item: "xyz" gives 3,
// "Normal", for the thread priorities.
int32_t NValueKeywordList::FindItem(const NString& text) const {
  return mTable.Read(text);
}

void NValueKeywordList::ReadSettings(NXmlElement& element) {
  ReadId(element);
  const bool hasDefault = element.HasAttribute("default");
  if (hasDefault) {
    // The default is applied before "value", which may then override the variable alone: default
    // "Low" with value "High" leaves default 2 and variable 4.
    SetDefaultIndex(FindItem(AttributeText(element)));
    mVariable.Set(GetDefaultIndex());
  }
  if (element.HasAttribute("value")) {
    mVariable.Set(FindItem(AttributeText(element)));
    if (!hasDefault) SetDefaultIndex(mVariable.Get());
  }
  Validate();
}
