#include "core/module/NSpecialFolder.h"

#include <iterator>

#include "core/threads/NScopedLock.h"
#include "platform/os/NXdgFolders.h"
#include "text/files/NFile.h"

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

NString ApplyRule(const SystemFolderRule& rule, const NString& folder) {
  const NString base = rule.fromParent ? NFile::GetDirectory(folder) : folder;
  return rule.subPath == nullptr ? base : NFile::CombinePath(base, NString::FromAnsi(rule.subPath));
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
  if (kind == kSpecialFolderPrivateTemp) NFile::CreatePath(folder);
  return folder;
}

void NSpecialFolderTable::Fill() {
  // Set first: a call made during the fill gets the entries filled so far.
  mFilled = true;
  for (int32_t kind = 0; kind < kSpecialFolderTemp; ++kind) {
    const SystemFolderRule& rule = kSystemFolderRules[kind];
    if (!rule.exists) continue;
    const NString folder = GetXdgFolder(rule.source);
    if (!folder.IsEmpty()) mFolders[kind] = ApplyRule(rule, NFile::GetAbsolutePath(folder));
  }
  if (mFolders[kSpecialFolderCommonDocuments].IsEmpty())
    mFolders[kSpecialFolderCommonDocuments] = mFolders[kSpecialFolderDocuments];
  mFolders[kSpecialFolderTemp] = NFile::GetAbsolutePath(GetXdgFolder(NXdgFolder::kTemp));
  mFolders[kSpecialFolderPrivateTemp] = NFile::CombinePath(Get(kSpecialFolderUserData), "!temp");
}

NString GetSpecialFolder(int32_t kind) {
  static NSpecialFolderTable table;
  return table.Get(kind);
}
