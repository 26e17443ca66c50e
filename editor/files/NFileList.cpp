/*
 * Shows the files of one folder as rows and runs the rename and delete commands on the current
 * row. Fill stores the folder and the filters, reads the names from disk, wraps each in an item
 * and sorts the rows; the commands later build their paths from that stored folder and the current
 * item's name. Each item keeps two texts: the real name, used for paths and lookups, and the
 * display text, used for drawing and sorting. They differ when the filters hold exactly one
 * extension, which the rows then hide and Rename puts back.
 */
#include "editor/files/NFileList.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NWindowPainter.h"
#include "core/containers/NArraySort.h"
#include "core/containers/NException.h"
#include "editor/dialogs/NEditDialog.h"
#include "editor/dialogs/NMessageBox.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NEntityCoder.h"
#include "text/strings/NCharFilter.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "text/format/NFormat.h"

// -- NFileListItem ---------------------------------------------------------------

NFileListItem::NFileListItem(const NString& name, const NString& display)
    : Name(name), Display(display) {}

NSwitchableCaption NFileListItem::GetCaption() const {
  NSwitchableCaption caption;
  caption.text = Display;
  return caption;
}

// Builds the same caption that is drawn, icon included, so a bitmap can count towards the row
// height. A width of zero or less asks for the height without fitting the text to a width.
int32_t NFileListItem::Measure(NListBox& list, int32_t width, bool isCurrent) {
  (void)isCurrent;
  NCaptionHandle caption;
  GetCaption(caption, list, 0);
  NMeasuringDrawer measuring(list);
  return width > 0 ? caption.Get()->GetHeightForWidth(caption, measuring.Get(), width)
                   : caption.Get()->GetHeight(caption, measuring.Get());
}

void NFileListItem::GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) {
  (void)list, (void)state;
  caption = NCaptionHandle(Display, NCaptionHandle::kCentred);
  if (Icon)
    caption.Edit().SetBitmap(Icon);
  else if (OwnImage.Width > 0 && OwnImage.Height > 0)
    caption.Edit().SetBitmap(&OwnImage);
}

// Compares the real name, not the display text, so a caller must pass the extension even when the
// row hides it.
int32_t NFileListItem::CompareText(const NString& text) const {
  return CompareNaturalNoCase(Name, text);
}

// -- NFileList ---------------------------------------------------------------------

int32_t CountFilterExtensions(const NFileFilterList* filters) {
  // Sums over all filters: one filter with "txt" and another without extensions give 1, while
  // "png" and "jpg" in separate filters give 2.
  if (!filters) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < filters->Count(); ++i)
    count += (*filters)[i].extensions.Count();
  return count;
}

NFileList::NFileList(NControl* parent, const NString& name, bool showDirectories, bool showIcons)
    : NListBox(parent, name), ShowIcons(showIcons), mItems(new NItemArrayModel(true)) {
  (void)showDirectories;
  SetModel(mItems, true);
  Flags |= kComputeColumnCount;
  // Raises heights up to 17 to 18 and leaves larger ones alone. The refresh is skipped while
  // neither the list nor its window has a native window.
  if (showIcons && FixedItemHeight <= kIconRowHeight - 1) {
    FixedItemHeight = kIconRowHeight;
    if (HasNativeWindow || Window->HasNativeWindow) Actualise();
  }
}

NFileList::~NFileList() = default;

NString NFileList::SingleExtension() const {
  if (CountFilterExtensions(Filters) != 1) return NString();
  // The filter holding the one extension need not be the first, so filters without extensions are
  // passed over.
  for (int32_t i = 0; i < Filters->Count(); ++i)
    if ((*Filters)[i].extensions.Count() > 0) return (*Filters)[i].extensions[0];
  return NString();
}

NString NFileList::GetDisplayName(const NString& name) const {
  return CountFilterExtensions(Filters) == 1 ? NFile::GetFileNameWithoutExtension(name) : name;
}

// The casts require every item in the model to be an NFileListItem. Anything added through Items()
// must keep to that.
void NFileList::SortItems() {
  NListItem** items = mItems->Items.Items();
  NMergeSort(items, mItems->Items.Count(), [](NListItem* a, NListItem* b) {
    return CompareNaturalNoCase(static_cast<NFileListItem*>(a)->Display,
                                static_cast<NFileListItem*>(b)->Display);
  });
}

void NFileList::Fill(const NString& directory, const NFileFilterList* filters) {
  // Both fields must be set before the rows are built, because GetDisplayName reads Filters.
  Directory = directory;
  Filters = filters;
  mItems->Items.Clear();
  NStringArray names;
  try {
    NFile::GetFileList(false, true, directory, directory, false, names, filters);
  } catch (const NException&) {
    // Drops names gathered before the failure, so the list is empty rather than partial.
    names.Clear();
  }
  for (int32_t i = 0; i < names.Count(); ++i) {
    auto* item = new NFileListItem(names[i], GetDisplayName(names[i]));
    mItems->Add(item);
  }
  SortItems();
  Actualise();
}

NFileListItem* NFileList::GetCurrentFile() const {
  // CurrentIndex can lie outside the model, for instance when no row is current, so it is checked
  // before it is used as an index.
  if (CurrentIndex < 0 || CurrentIndex >= mItems->GetCount()) return nullptr;
  return static_cast<NFileListItem*>(mItems->Items[CurrentIndex]);
}

NString NFileList::GetSelectedPath() const {
  const NFileListItem* item = GetCurrentFile();
  return item ? NFile::CombinePath(Directory, item->Name) : NString();
}

// -- Buttons and commands ------------------------------------------------------------

void NFileList::CreateButtons(NLayout* layout, bool framed) {
  if (!layout) layout = new NSideLayout(*this, NSideLayout::Bottom);
  struct Command {
    const char* name;
    const char* caption;
    void (NFileList::*handler)(NControlEventData&);
  };
  const Command commands[] = {{"rename", "Rename", &NFileList::OnRenameClicked},
                              {"delete", "Delete", &NFileList::OnDeleteClicked}};
  for (const Command& command : commands) {
    auto* button =
        new NButton(this, NString::FromAnsi(command.name),
                    NCaptionHandle(NString::FromAnsi(command.caption), NCaptionHandle::kCentred),
                    NEventCallback::Bind(*this, command.handler));
    button->tabstop = false;
    button->SetBackgroundStyle(!framed);
    layout->AddChild(*button);
  }
}

void NFileList::OnRenameClicked(NControlEventData& data) {
  (void)data;
  Rename();
}

void NFileList::OnDeleteClicked(NControlEventData& data) {
  (void)data;
  Delete();
}

bool NFileList::OnDeleteKey() {
  Delete();
  return true;
}

void NFileList::Delete() {
  NFileListItem* item = GetCurrentFile();
  if (!item) return;
  NFormat question(
      NString("Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>"));
  // The question is markup, so a name holding "<" or "&" has to be encoded to appear literally.
  question.Arg(EncodeEntities(item->Display));
  if (!NMessageBox::Question(*this, question.GetText(), false)) return;
  try {
    NFile::Delete(GetSelectedPath());
    // Reached only when the deletion on disk did not throw; after a failure the row stays.
    mItems->Items.Remove(CurrentIndex);
  } catch (const NException& error) {
    NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), NCaptionHandle::kCentred));
  }
  Actualise();
}

void NFileList::Rename() {
  NFileListItem* item = GetCurrentFile();
  if (!item) return;
  NFormat prompt(NString("Rename file \"{0}\" to"));
  prompt.Arg(item->Display);
  NString name = item->Display;
  if (!NEditDialog::Run(*this, prompt.GetText(), name, true, AnyCharFilter, false)) return;
  name.TrimLeft();
  name.TrimRight();
  const NString extension = SingleExtension();
  // The prompt started from the display text without the extension, so it is added back here: with
  // the single extension "txt", typing "level" gives "level.txt".
  if (!extension.IsEmpty()) name.Append(NString(".")).Append(extension);
  try {
    const NString oldPath = GetSelectedPath();
    NFile::Rename(oldPath, NFile::CombinePathInside(NFile::GetDirectory(oldPath), name));
  } catch (const NException& error) {
    NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), NCaptionHandle::kCentred));
    return;
  }
  // The item changes only after the rename on disk has succeeded; the failure path above returns
  // with the row untouched.
  item->Name = name;
  item->Display = GetDisplayName(name);
  SortItems();
  // Sorting may have moved the renamed item while CurrentIndex stayed put, so the row is found
  // again by its full name and made current.
  for (int32_t i = 0; i < mItems->GetCount(); ++i) {
    if (mItems->GetItem(i).CompareText(name) == 0) {
      SetCurrentItem(i, false);
      break;
    }
  }
  Actualise();
}
