#include "core/NSpecialFolder.h"

#include <iterator>

#include "core/NException.h"
#include "core/NScopedLock.h"
#include "platform/os/NSystemErrorText.h"
#include "platform/os/NXdgFolders.h"
#include "text/NFormat.h"

namespace {

// How a kind looked up from the system derives its entry from the folder found.
struct SystemFolderRule {
  bool exists; // false: this system has no such folder, the entry stays empty
  NXdgFolder source;
  const char* subPath;     // joined to the folder; null for the folder itself
  bool fromParent = false; // the sub-path goes beside the folder, not inside
};

constexpr SystemFolderRule kNoFolder{false, NXdgFolder::kHome, nullptr};

// Kinds 0 to 19, in order.
constexpr SystemFolderRule kSystemFolderRules[] = {
    {true, NXdgFolder::kFirstDataDir, "Vantorix"},
    {true, NXdgFolder::kDataHome, "Vantorix"},
    {true, NXdgFolder::kHome, nullptr},
    kNoFolder, // common documents: a copy of the user's after the fill
    {true, NXdgFolder::kDocuments, nullptr},
    kNoFolder, // program files
    kNoFolder, // common program files
    kNoFolder, // common start menu
    kNoFolder, // start menu
    kNoFolder, // common programs
    kNoFolder, // programs
    kNoFolder, // common desktop
    {true, NXdgFolder::kDesktop, nullptr},
    kNoFolder, // the system's own folder
    {true, NXdgFolder::kFirstDataDir, "Vantorix/LIB"},
    {true, NXdgFolder::kFonts, nullptr},
    {true, NXdgFolder::kDocuments, "Downloads", true},
    {true, NXdgFolder::kMusic, nullptr},
    {true, NXdgFolder::kVideos, nullptr},
    {true, NXdgFolder::kPictures, nullptr},
};
static_assert(std::size(kSystemFolderRules) == kSpecialFolderTemp);

// Folder and name joined with one '/'; an empty folder gives the name alone.
NString JoinPath(const NString& folder, const NString& name) {
  if (folder.IsEmpty()) return name;
  NString path = folder;
  if (path.UnitAt(path.Length() - 1) != u'/') path.Append("/");
  return path.Append(name);
}

// The units before the last '/'; empty when there is none.
NString ParentFolder(const NString& path) {
  const int32_t slash = path.FindLast("/", path.Length());
  return slash < 0 ? NString() : path.Mid(0, slash);
}

NString ApplyRule(const SystemFolderRule& rule, const NString& folder) {
  const NString base = rule.fromParent ? ParentFolder(folder) : folder;
  return rule.subPath == nullptr ? base : JoinPath(base, NString::FromAnsi(rule.subPath));
}

void CreateFolderOrRaise(const NString& path) {
  if (CreateFolderWithParents(path)) return;
  NString message = NFormat("Could not create path \"{0}\".").Arg(path).GetText();
  NString reason;
  GetSystemErrorText(reason);
  if (!reason.IsEmpty()) message.Append(" ").Append(reason);
  NException::Raise(message);
}

} // namespace

NString NSpecialFolderTable::Get(int32_t kind) {
  if (kind < 0 || kind >= kSpecialFolderCount) return NString();
  NString folder;
  {
    NScopedLock lock(mLock, true, true);
    if (!mFilled) Fill();
    folder = mFolders[kind];
  }
  if (kind == kSpecialFolderPrivateTemp) CreateFolderOrRaise(folder);
  return folder;
}

void NSpecialFolderTable::Fill() {
  // Set first: a call made during the fill gets the entries filled so far.
  mFilled = true;
  for (int32_t kind = 0; kind < kSpecialFolderTemp; ++kind) {
    const SystemFolderRule& rule = kSystemFolderRules[kind];
    if (!rule.exists) continue;
    const NString folder = GetXdgFolder(rule.source);
    if (!folder.IsEmpty()) mFolders[kind] = ApplyRule(rule, folder);
  }
  if (mFolders[kSpecialFolderCommonDocuments].IsEmpty())
    mFolders[kSpecialFolderCommonDocuments] = mFolders[kSpecialFolderDocuments];
  mFolders[kSpecialFolderTemp] = GetXdgFolder(NXdgFolder::kTemp);
  mFolders[kSpecialFolderPrivateTemp] = JoinPath(Get(kSpecialFolderUserData), "!temp");
}

NString GetSpecialFolder(int32_t kind) {
  static NSpecialFolderTable table;
  return table.Get(kind);
}
