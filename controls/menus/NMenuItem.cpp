#include "controls/menus/NMenuItem.h"

#include "controls/lists/NListBox.h"
#include "controls/standard/NWindowPainter.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NEntityCoder.h"

namespace {

// The start of a row up to its text cell's opening: the icon cell with the
// standard icon icon centred in it (none outside the table).
NString IconCellRow(int32_t icon) {
  NString row = NString::FromAnsi(
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
      "fillalpha=50 padding=3><center>");
  if (icon >= 0 && icon < NStandardNames::kStdIconCount) {
    row.Append(NString::FromAnsi("<img icon="));
    row.Append(NString::FromAnsi(NStandardNames::kStdIcons[icon]));
    row.Append(NString::FromAnsi(" align=center valign=center>"));
  }
  return row;
}

} // namespace

NString MakeMenuRowMarkup(const NString& caption, const NString& help, int32_t icon) {
  NString row = IconCellRow(icon);
  row.Append(NString::FromAnsi("</center></td><td valign=center autosize=1><left><b>"));
  row.Append(EncodeEntities(caption));
  row.Append(NString::FromAnsi("</b><p><alpha value=128>"));
  row.Append(help);
  row.Append(NString::FromAnsi("</td></tr>"));
  return row;
}

NString BuildMenuItemRowMarkup(const NString& text, int32_t icon, bool bold) {
  NString row = IconCellRow(icon);
  row.Append(NString::FromAnsi("</center></td><td valign=center><left>"));
  if (bold) row.Append(NString::FromAnsi("<b>"));
  row.Append(EncodeEntities(text));
  if (bold) row.Append(NString::FromAnsi("</b>"));
  row.Append(NString::FromAnsi("</td></tr>"));
  return row;
}

NMenuItem::NMenuItem(const NString& text, int32_t icon, int64_t value, bool bold)
    : NMenuItem(NCaptionHandle::Markup(BuildMenuItemRowMarkup(text, icon, bold), 8), value) {
  Caption.Edit().SetBorder(0, 0);
}

NMenuItem::NMenuItem(const NString& caption, const NString& help, int32_t icon, int64_t value)
    : NMenuItem(NCaptionHandle::Markup(MakeMenuRowMarkup(caption, help, icon), 8), value) {
  Caption.Edit().SetBorder(0, 0);
}

NMenuItem::NMenuItem(const NCaptionHandle& caption, int64_t value)
    : Value(value), Caption(caption) {}

NMenuItem::~NMenuItem() {
  SetSubmenu(nullptr, false);
  FreeAllSlots(Slots);
}

NSwitchableCaption NMenuItem::GetCaption() const {
  NSwitchableCaption caption;
  Caption.GetText(caption.text);
  return caption;
}

int32_t NMenuItem::Measure(NListBox& list, int32_t width, bool isCurrent) {
  (void)isCurrent;
  if (!Caption.Get()) return 0;
  NMeasuringDrawer drawer(list);
  if (width < 1) return Caption.Get()->GetHeight(Caption, drawer.Get());
  return Caption.Get()->GetHeightForWidth(Caption, drawer.Get(), width);
}

void NMenuItem::GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) {
  (void)list, (void)state;
  caption = Caption;
}

void NMenuItem::SetSubmenu(NListBox* submenu, bool owns) {
  if (OwnsSubmenu && Submenu != submenu) delete Submenu;
  Submenu = submenu;
  OwnsSubmenu = submenu && owns;
}
