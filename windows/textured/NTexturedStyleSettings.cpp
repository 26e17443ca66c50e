// Loading a textured style by name from the style folder, with its
// fallbacks, and its share of storing and comparing the style settings.

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/containers/NStringArray.h"
#include "io/streams/NFileStream.h"
#include "io/resources/NResourceLibrary.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

const char kFallbackStyle[] = "Zeza";

NString StyleFileName(const NString& name, const char* extension) {
  return NString(name).Append(NString(".")).Append(NString::FromAnsi(extension));
}

// The files of folder with extension, sorted.
void ListFiles(const NString& folder, const char* extension, NStringArray& files) {
  NFileFilterList filter;
  filter.Add(NString("Styles"), NString::FromAnsi(extension));
  NFile::GetFileList(false, true, folder, folder, false, files, &filter);
}

} // namespace

bool NTexturedStyle::IsSafeStyleName(const NString& name) {
  if (name.IsEmpty()) return false;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t unit = name.UnitAt(i);
    if (unit == u'/' || unit == u'\\' || unit == u':' || unit == 0) return false;
    if (unit == u'.' && i + 1 < name.Length() && name.UnitAt(i + 1) == u'.') return false;
  }
  return true;
}

void NTexturedStyle::LoadSettings(NXmlElement& settings) {
  Load(settings);
}

void NTexturedStyle::Load(NXmlElement& settings) {
  if (AreResourcesFixed()) return;
  mResources.reset();
  if (&settings != &mSettings) {
    mSettings.Clear();
    mSettings.Assign(settings);
  }
  const NString folder = GetStyleFolder();
  if (LoadNamedStyle(folder, settings)) return;
  mStyleName = NString(kFallbackStyle);
  try {
    LoadStyleFile(NFile::CombinePath(folder, StyleFileName(mStyleName, "nstyle")));
  } catch (const NException&) {
    LoadFirstStyleFile(folder);
  }
  NStyle::LoadSettings(settings);
}

// The style named by "Style", with the settings applied; false when there
// is no such style or it cannot be loaded.
bool NTexturedStyle::LoadNamedStyle(const NString& folder, NXmlElement& settings) {
  mStyleName = settings.GetAttributeText("Style", NString());
  // A name that would reach out of the folder is no style of it.
  if (!IsSafeStyleName(mStyleName)) return false;
  try {
    const NString path = NFile::CombinePathInside(folder, StyleFileName(mStyleName, "nstyle"));
    if (!NFile::Exists(path)) return false;
    LoadStyleFile(path);
    NStyle::LoadSettings(settings);
    return true;
  } catch (const NException&) {
    return false;
  } catch (...) {
    LogSystemExceptionOfEntry("Load style");
    return false;
  }
}

void NTexturedStyle::LoadStyleFile(const NString& path) {
  NFileStream file(path, NFileStream::kRead);
  LoadResources(file);
}

// The first style file of folder, else its first resource library file; its
// name becomes the style name.
void NTexturedStyle::LoadFirstStyleFile(const NString& folder) {
  NStringArray files;
  ListFiles(folder, "nstyle", files);
  if (files.Count() == 0) ListFiles(folder, "nrf", files);
  if (files.Count() == 0)
    NException::Raise(NString("No styles are available. Please reinstall the software."), 0);
  mStyleName = NFile::GetFileNameWithoutExtension(files[0]);
  LoadStyleFile(NFile::CombinePath(folder, NFile::GetFileName(files[0])));
}

void NTexturedStyle::StoreSettings(NXmlElement& settings) const {
  NStyle::StoreSettings(settings);
  settings.SetAttribute("Style", NVariant(mStyleName));
}

bool NTexturedStyle::IsSameSettings(NXmlElement& settings) {
  if (!EqualsNoCase(settings.GetAttributeText("Style", NString()), mStyleName)) return false;
  return NStyle::IsSameSettings(settings);
}
