// The system font list of NFont: the installed font files with their face
// names, found through a cache file so that only new files are opened.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "core/threads/NScopedLock.h"
#include "core/module/NSpecialFolder.h"
#include "core/containers/NStringArray.h"
#include "graphics/NFontLibrary.h"
#include "graphics/fonts/NFont.h"
#include "io/streams/NFileStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "text/format/NFormat.h"
#include "text/strings/NTextCompare.h"

namespace {

// Taken by every scan and look-up, so a second thread's look-up waits for the
// first scan. Never held around a call into NFontLibrary.
NCriticalSection gListLock;
NPointerArray<NFontFile> gList; // sorted by SortSystemFonts, under gListLock
bool gScanned = false;          // under gListLock

int32_t CompareNoCase(const NString& a, const NString& b) {
  return a.VisitUnits([&b](const auto* unitsA) {
    return b.VisitUnits(
        [unitsA](const auto* unitsB) { return ::CompareNoCase(unitsA, unitsB, kNWholeText); });
  });
}

bool SortsBefore(const NFontFile* a, const NFontFile* b) {
  const int32_t order = CompareNoCase(a->faceName, b->faceName);
  if (order != 0) return order < 0;
  if (a->italic != b->italic) return !a->italic;
  return !a->bold && b->bold;
}

void ListFonts(const NString& folder, const NFileFilterList& filter, NStringArray& paths) {
  NFile::GetFileList(false, true, NString(), folder, true, paths, &filter);
}

// The folders fontconfig's configuration names (sub-folders included) and
// the user's local fonts folder.
void ListInstalledFonts(const NFileFilterList& filter, NStringArray& paths) {
  if (FcConfig* config = FcInitLoadConfig()) {
    if (FcStrList* folders = FcConfigGetFontDirs(config)) {
      while (FcChar8* folder = FcStrListNext(folders)) {
        NBuffer name;
        name.Attach(folder, static_cast<int64_t>(strlen(reinterpret_cast<const char*>(folder))));
        ListFonts(NString::FromUtf8(name), filter, paths);
      }
      FcStrListDone(folders);
    }
    FcConfigDestroy(config);
  }
  const NString local = GetSpecialFolder(kSpecialFolderFonts);
  if (!local.IsEmpty() && NFile::IsDirectory(local)) ListFonts(local, filter, paths);
}

// Every font file path once, sorted without case.
void CollectFontPaths(NStringArray& paths) {
  NFileFilterList filter;
  filter.Add(NString(), "ttf;otf");
  ListFonts(NModule::GetDataPath_Global("Fonts"), filter, paths);
  if (paths.Count() == 0) ListInstalledFonts(filter, paths);
  paths.SortNatural(&CompareNoCase);
  // Folders that fontconfig names inside each other list their files twice.
  for (int32_t i = paths.Count() - 1; i > 0; --i)
    if (paths[i] == paths[i - 1]) paths.RemoveAt(i);
}

// Takes the cached entries of files still present out of paths; entries of
// files that are gone leave the document.
void TakeCachedFonts(NXmlElement& root, NStringArray& paths) {
  for (NXmlElement* item = root.GetSubItems().First(); item != nullptr;) {
    NXmlElement* next = item->Next();
    if (item->GetName() == NString("Font")) {
      const int32_t index = NStringArray::FindSortedNoCase(
          paths, 0, paths.Count() - 1, item->GetAttributeText("Path", NString()));
      if (index < 0) {
        item->Delete();
      } else {
        auto entry = std::make_unique<NFontFile>();
        entry->Store(NStoreContext(0, item));
        // The listing's spelling: on a file system with case, a cached path
        // that differs only in case names no file.
        entry->path = paths[index];
        gList.Add(entry.release());
        paths.RemoveAt(index);
      }
    }
    item = next;
  }
}

// Opens one new font file; on success its entry joins the list and the document.
bool AddNewFont(FT_Library library, const NString& path, NXmlElement& root) {
  bool added = false;
  NGuardedCall(
      "NFont::ReScanSystemFonts",
      [&] {
        const NBuffer name = path.ToUtf8(true);
        FT_Face face = nullptr;
        if (FT_New_Face(library, reinterpret_cast<const char*>(name.GetData()), 0, &face) != 0)
          return;
        auto entry = std::make_unique<NFontFile>();
        entry->path = path;
        try {
          entry->SetFromFace(*face);
        } catch (...) {
          FT_Done_Face(face);
          throw;
        }
        FT_Done_Face(face);
        entry->Store(NStoreContext(NStoreContext::kWrite, &root.AddSubItem("Font")));
        gList.Add(entry.release());
        added = true;
      },
      [](NException&) {});
  return added;
}

void RebuildList(FT_Library library) {
  gList.DeleteAll();
  NStringArray paths;
  CollectFontPaths(paths);
  NXmlElement root("NSystemFontCacheAll");
  const NString cachePath =
      NModule::GetDataPath_File_User_NoModule("SystemFonts11all.cache", false);
  NGuardedCall(
      "Load font cache",
      [&] {
        NFileStream file(cachePath, NFileStream::kRead);
        root.Load(file);
        TakeCachedFonts(root, paths);
      },
      [](NException&) {});
  bool changed = false;
  for (int32_t i = 0; i < paths.Count(); ++i)
    changed |= AddNewFont(library, paths[i], root);
  if (changed)
    NGuardedCall(
        "Save font cache", [&] { root.SaveToFile(cachePath, false); }, [](NException&) {});
  NFont::SortSystemFonts();
}

// The family's entries of the sorted list: first and one past the last; first < 0 for none.
std::pair<int32_t, int32_t> FindFamily(const NString& name) {
  int32_t first = 0;
  int32_t last = gList.Count() - 1;
  while (first <= last) {
    const int32_t middle = first + (last - first) / 2;
    const int32_t order = CompareNoCase(gList[middle]->faceName, name);
    if (order == 0) {
      first = last = middle;
      while (first > 0 && CompareNoCase(gList[first - 1]->faceName, name) == 0)
        --first;
      while (last + 1 < gList.Count() && CompareNoCase(gList[last + 1]->faceName, name) == 0)
        ++last;
      return {first, last + 1};
    }
    if (order < 0)
      first = middle + 1;
    else
      last = middle - 1;
  }
  return {-1, -1};
}

[[noreturn]] void RaiseNotFound(const NString& sentence, const NString& name) {
  throw NException::NExceptionFormatted(NString(), NFormat(sentence).Arg(name), 0);
}

} // namespace

void NFont::ReScanSystemFonts() {
  FT_Library library = NFontLibrary::GetHandle();
  NScopedLock lock(gListLock, true, true);
  NGuardedCall(
      "NFont::ReScanSystemFonts", [library] { RebuildList(library); }, [](NException&) {});
}

void NFont::ScanSystemFontsOnce() {
  FT_Library library = NFontLibrary::GetHandle();
  NScopedLock lock(gListLock, true, true);
  if (gScanned) return;
  gScanned = true;
  NGuardedCall(
      "NFont::ReScanSystemFonts", [library] { RebuildList(library); }, [](NException&) {});
}

void NFont::FindSystemFont(const NString& name, bool bold, bool italic, bool acceptOtherStyle,
                           NFontFile& entry) {
  ScanSystemFontsOnce();
  NScopedLock lock(gListLock, true, true);
  const auto [first, end] = FindFamily(name);
  if (first < 0) RaiseNotFound("Font {0} was not found in the system.", name);
  const NFontFile* chosen = nullptr;
  for (int32_t i = first; i < end && chosen == nullptr; ++i)
    if (gList[i]->bold == bold && gList[i]->italic == italic) chosen = gList[i];
  if (chosen == nullptr && acceptOtherStyle) chosen = gList[first];
  if (chosen == nullptr)
    RaiseNotFound("Font {0} was not found in the system with correct styles.", name);
  entry.path = chosen->path;
  entry.faceName = chosen->faceName;
  entry.italic = chosen->italic;
  entry.bold = chosen->bold;
}

void NFont::SortSystemFonts() {
  NScopedLock lock(gListLock, true, true);
  std::stable_sort(gList.Items(), gList.Items() + gList.Count(), &SortsBefore);
}

void NFont::DeleteSystemFonts() {
  NScopedLock lock(gListLock, true, true);
  gList.DeleteAll();
  gScanned = false;
}

std::vector<NFontFile> NFont::GetSystemFonts() {
  NScopedLock lock(gListLock, true, true);
  std::vector<NFontFile> fonts;
  for (int32_t i = 0; i < gList.Count(); ++i)
    fonts.push_back(*gList[i]);
  return fonts;
}
