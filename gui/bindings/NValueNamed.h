#pragma once
// The named value types of the GUI description: values whose items are the
// names of one standard name table (gui/descriptions/NStandardNames.h). The value is an
// index into the table, its text is the item's name, an empty or unknown name
// reads as the table's fallback, and it stores itself by name. A new value
// has its own variable at 0 and the fallback as its default, which its
// description's "default" and "value" then change.
//
// An index outside the table (only SelectItem and writes to a bound outside
// variable leave one) shows the nearest item; the two unnamed cursor shapes
// show an empty text. Names are handed out borrowed, without a copy.

#include <cstdint>

#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/descriptions/NStandardNames.h"
#include "params/values/NValueKeywordList.h"

// The text of item index of table, index clamped into the table.
NString NamedItemText(const NValueKeywordTable& table, int32_t index);

template <const NValueKeywordTable& (*Table)()>
class NValueNamedT : public NValueKeywordList {
public:
  NValueNamedT() : NValueKeywordList(Table(), NValueRef<int32_t>(0)) {
    SetDefaultIndex(Table().fallback);
  }

protected:
  NString ItemText(int32_t index) const override { return NamedItemText(Table(), index); }
};

using NValueStdIcon = NValueNamedT<&NStandardNames::StdIcons>;
using NValueStdBitmap = NValueNamedT<&NStandardNames::StdBitmaps>;
using NValueStdCursor = NValueNamedT<&NStandardNames::StdCursors>;
using NValueStdFont = NValueNamedT<&NStandardNames::StdFonts>;
using NValueStdColor = NValueNamedT<&NStandardNames::StdColors>;
using NValueHorizontalObjectLayout = NValueNamedT<&NStandardNames::HorizontalObjectLayouts>;
using NValueVerticalObjectLayout = NValueNamedT<&NStandardNames::VerticalObjectLayouts>;
using NValueLanguage = NValueNamedT<&NStandardNames::Languages>;
using NValueCountry = NValueNamedT<&NStandardNames::Countries>;
using NValueThreadPriority = NValueNamedT<&NStandardNames::ThreadPriorities>;
using NValueControlType = NValueNamedT<&NStandardNames::ControlTypes>;
using NValueCaptionType = NValueNamedT<&NStandardNames::CaptionTypes>;
using NValueModalValue = NValueNamedT<&NStandardNames::ModalValues>;
using NValueCheckBoxState = NValueNamedT<&NStandardNames::CheckBoxStates>;

// The creators of the 14 named value types under their registered names
// ("stdicon" .. "checkboxstate"), which the GUI description's creator table
// holds from the start. Each makes the value and reads the element into it.
inline constexpr int32_t kNamedValueTypeCount = 14;
extern const NValueTypeCreator kNamedValueCreators[kNamedValueTypeCount];
