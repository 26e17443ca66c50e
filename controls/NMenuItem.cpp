/*
 * Builds the markup of one menu row as a table row of two cells, the icon first and the text
 * second.
 */
#include "controls/NMenuItem.h"

#include "gui/NStandardNames.h"
#include "io/NEntityCoder.h"

NString BuildMenuItemRowMarkup(const NString& text, int32_t icon, bool bold) {
  NString row = NString::FromAnsi(
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
      "fillalpha=50 padding=3><center>");
  // Any index outside the icon table leaves the cell empty but still in place, so the text keeps
  // its column.
  if (icon >= 0 && icon < NStandardNames::kStdIconCount) {
    row.Append(NString::FromAnsi("<img icon="));
    row.Append(NString::FromAnsi(NStandardNames::kStdIcons[icon]));
    row.Append(NString::FromAnsi(" align=center valign=center>"));
  }
  row.Append(NString::FromAnsi("</center></td><td valign=center><left>"));
  if (bold) row.Append(NString::FromAnsi("<b>"));
  // The text is encoded here, so callers pass it plain; encoding it beforehand would show the
  // entities themselves.
  row.Append(EncodeEntities(text));
  row.Append(NString::FromAnsi("</td></tr>"));
  return row;
}
