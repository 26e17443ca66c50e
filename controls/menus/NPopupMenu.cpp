#include "controls/menus/NPopupMenu.h"

#include <algorithm>

#include "controls/menus/NMenuItem.h"
#include "core/containers/NException.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"

// -- The pop-up menu ---------------------------------------------------------------

NPopupMenu::NPopupMenu(NControl* owner, const NString& name) : NComboEditMenu(owner, name) {}

void NPopupMenu::ShowPopup() {
  ShowModeless();
}

void NPopupMenu::OpenSubMenu(int32_t row, NPopupMenu* subMenu) {
  OpenSubmenu(subMenu, row);
}

void NPopupMenu::AddSeparator() {
  if (!Model || Model->GetCount() == 0) return;
  NCaptionHandle line = NCaptionHandle::Markup(NString("<hline>"), 8);
  line.Edit().Alignment = 1;
  NMenuItem& separator = AddItem(new NMenuItem(line, 0));
  separator.SetEnabled(false);
}

int64_t NPopupMenu::GetChosenValue() {
  NComboEditMenu& root = GetRoot();
  if (root.Result == -1 || !root.ChosenItem) return -1;
  return root.ChosenItem->Value;
}

// -- Described menus -----------------------------------------------------------------

NContextMenu::NContextMenu(NControl* owner, const NString& name) : NPopupMenu(owner, name) {}

void NContextMenu::ReadAttributes(NXmlElement& element) {
  ReadItems(element);
}

NContextMenu* NContextMenu::MakeSubMenu() {
  auto* submenu = new NContextMenu(this, NString());
  submenu->ItemCheckBoxes = ItemCheckBoxes;
  submenu->HeightScaled = HeightScaled;
  submenu->CheckBoxSize = CheckBoxSize;
  submenu->CheckBoxSpacing = CheckBoxSpacing;
  submenu->MinVisibleRows = MinVisibleRows;
  submenu->FixedItemHeight = FixedItemHeight;
  submenu->RowHeight = RowHeight;
  submenu->Flags = Flags;
  submenu->ColumnCount = ColumnCount;
  submenu->ColumnWidth = ColumnWidth;
  submenu->DragData = DragData;
  submenu->ArrowSpacing = ArrowSpacing;
  submenu->AdoptStyleOf(this);
  return submenu;
}

void NContextMenu::ReadItems(NXmlElement& element, int32_t depth) {
  if (depth >= kMaxDescriptionDepth)
    throw NException::NExceptionFormatted(
        NString(), NFormat(NString("GUI description nested too deeply.")), kNExceptionGeneral);
  NListBox::ReadAttributes(element);
  NXmlSubItemIterator it;
  for (it.Begin(element, NString("item")); it.Next();) {
    NXmlElement& row = *it.Current();
    int32_t icon = -1;
    // A named icon that is not a standard one (or no name) is icon 0.
    if (row.HasAttribute("icon"))
      icon = std::max(0, StdIconFromName(row.GetAttribute().ToString()));
    const int64_t value = row.HasAttribute("id") ? row.GetAttribute().ToInt64() : 0;
    NMenuItem& item =
        AddItem(new NMenuItem(row.GetAttributeText("text", NString()), icon, value, false));
    NXmlSubItemIterator nested;
    nested.Begin(row, NString("item"));
    if (!nested.Next()) continue;
    NContextMenu* submenu = MakeSubMenu();
    item.SetSubmenu(submenu, true);
    submenu->ReadItems(row, depth + 1);
  }
}

// -- The context menu host ---------------------------------------------------------------

NContextMenuHost::~NContextMenuHost() {
  delete Menu;
}

void NContextMenuHost::RunContextMenu(NControl& owner) {
  OwnerControl = &owner;
  auto* menu = new NPopupMenu(&owner, NString());
  delete Menu;
  Menu = menu;
  FillContextMenu(*Menu);
  if (Menu->GetCount() == 0) return;
  Menu->OnClosed.Connect(*this, &NContextMenuHost::OnPopupClosed);
  Menu->ShowPopup();
}

void NContextMenuHost::OnPopupClosed(NControlEventData& data) {
  (void)data;
  NPopupMenu* menu = Menu;
  if (!menu) return;
  const int64_t value = menu->GetChosenValue();
  OnContextMenuChoice(*menu, static_cast<int32_t>(value), OwnerControl);
  Menu = nullptr;
  delete menu;
}
