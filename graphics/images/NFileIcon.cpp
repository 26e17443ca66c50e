/*
 * Finds the picture for a path and hands out pointers into two caches that own the pictures. A
 * folder on an available drive first takes the nearest ".directoryicon" on the way up to the root.
 * Files, and folders for which that search finds nothing, get a built-in picture chosen by special
 * folder or by file filter. Both caches are filled on a miss, after decoding has succeeded, so a
 * failed picture is never stored.
 */
#include "graphics/images/NFileIcon.h"

#include <memory>

#include "core/containers/NException.h"
#include "core/containers/NHashTable.h"
#include "core/module/NSpecialFolder.h"
#include "core/containers/NStringMap.h"
#include "graphics/embedded/NImageTable.h"
#include "graphics/images/NImageFile.h"
#include "graphics/images/NNimgReader.h"
#include "io/streams/NMemoryStream.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"

namespace {

constexpr int32_t kDoubleDensityWidth = 20;

// Path of a ".directoryicon" to its picture.
NStringMap<NBitmap*, NOwnedObjects>& CustomIcons() {
  static NStringMap<NBitmap*, NOwnedObjects> icons;
  return icons;
}

// The address of a built-in picture's data to its picture.
NHashTable<NBitmap, NOwnedObjects>& BuiltInIcons() {
  static NHashTable<NBitmap, NOwnedObjects> icons;
  return icons;
}

NBitmap* CustomIcon(const NString& iconFile) {
  if (NBitmap* icon = CustomIcons().Get(iconFile)) return icon;
  auto icon = std::make_unique<NBitmap>();
  try {
    LoadPNGFile(*icon, iconFile);
  } catch (const NException&) {
    return nullptr;
  }
  // A picture 20 pixels wide gets scale 2; one of 19 keeps the bitmap's own default.
  if (icon->Width >= kDoubleDensityWidth) icon->PixelScale = 2;
  NBitmap* loaded = icon.get();
  CustomIcons().Insert(iconFile, icon.release());
  return loaded;
}

NBitmap* BuiltInIcon(const char* name) {
  const NImageTable::Image* image = GetImageTable().Find(NString::FromAnsi(name));
  if (image == nullptr) return nullptr;
  // The key is the address of the data, so names registered with the same bytes share one decoded
  // picture.
  if (NBitmap* icon = BuiltInIcons().Get(image->data)) return icon;
  auto icon = std::make_unique<NBitmap>();
  NMemoryStream stream;
  // The library's constant bytes are read in place, never written.
  stream.Attach(const_cast<uint8_t*>(image->data), image->dataSize);
  ReadNIMG(*icon, stream);
  icon->PixelScale = 2;
  NBitmap* loaded = icon.get();
  BuiltInIcons().Insert(image->data, icon.release());
  return loaded;
}

// The picture of the nearest folder from path up that has a ".directoryicon";
// found is false when none has.
NBitmap* AncestorIcon(const NString& path, bool& found) {
  found = false;
  for (NString folder = path; !folder.IsEmpty(); folder = NFile::GetDirectory(folder)) {
    const NString iconFile = NFile::CombinePath(folder, NString::FromAnsi(".directoryicon"));
    if (!NFile::Exists(iconFile)) continue;
    // Set before loading: an icon file that exists but does not decode still ends the search, and
    // GetIcon then returns null instead of a built-in picture.
    found = true;
    return CustomIcon(iconFile);
  }
  return nullptr;
}

const char* FolderIconName(const NString& path) {
  const struct {
    int32_t kind;
    const char* name;
  } special[] = {{kSpecialFolderProfile, NFileIconNames::kHome},
                 {kSpecialFolderDocuments, NFileIconNames::kDocuments},
                 {kSpecialFolderDownloads, NFileIconNames::kDownloads},
                 {kSpecialFolderDesktop, NFileIconNames::kDesktop}};
  for (const auto& folder : special) {
    const NString location = GetSpecialFolder(folder.kind);
    // A special folder without a known location comes back empty and is skipped. When two share a
    // location, the earlier table entry wins.
    if (!location.IsEmpty() && EqualsNoCase(path, location)) return folder.name;
  }
  return NFileIconNames::kFolder;
}

const char* FileIconName(const NString& path) {
  // The order decides for a path that more than one filter accepts: audio before image before
  // text.
  if (NFileFilterList::AudioFiles().Accepts(path)) return NFileIconNames::kAudio;
  if (NFileFilterList::ImageFiles().Accepts(path)) return NFileIconNames::kImage;
  if (NFileFilterList::TextFiles().Accepts(path)) return NFileIconNames::kText;
  return NFileIconNames::kFile;
}

} // namespace

NBitmap* GetIcon(const NString& path) {
  const bool folder = NFile::IsDirectory(path);
  // The drive is asked first, so the walk up the folders does not probe for files on a drive that
  // is not there.
  if (folder && NFile::IsDriveAvailable(path)) {
    bool found = false;
    NBitmap* custom = AncestorIcon(path, found);
    if (found) return custom;
  }
  return BuiltInIcon(folder ? FolderIconName(path) : FileIconName(path));
}
