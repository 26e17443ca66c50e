// The style's resource library: loading, adopting and saving it, the
// built-in "nstyle" library, and the style files of the style folder.

#include "core/containers/NException.h"
#include "core/module/NFrameworkState.h"
#include "core/containers/NStringArray.h"
#include "io/resources/NResourceLibrary.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyle.h"

// The old library goes first and the new one is adopted only after Load has succeeded. If Load
// raises, the style has no resources and GetResources raises until some are loaded or set.
void NStyle::LoadResources(NStream& stream) {
  mResources.reset();
  auto library = std::make_unique<NResourceLibrary>();
  library->Load(stream);
  mResources = std::move(library);
}

// Takes ownership of the library; the one held before is destroyed.
void NStyle::SetResources(std::unique_ptr<NResourceLibrary> library) {
  mResources = std::move(library);
  mResourcesFixed = true;
}

void NStyle::SaveResources(NStream& stream) {
  GetResources().Save(stream);
}

// The method is const but the library is not: callers such as LoadSettings change the definition
// through this reference.
NResourceLibrary& NStyle::GetResources() const {
  if (!mResources) NException::Raise(NString("Style resources have not been loaded."), 0);
  return *mResources;
}

void NStyle::LoadBuiltInResources() {
  try {
    auto* library = dynamic_cast<NResourceLibrary*>(GetFrameworkState().GetResourceLibrary());
    if (!library) NException::Raise(NString("Cannot find requested resource (nstyle)."), 0);
    LoadResources(library->FindResource(NString("nstyle")).GetStream());
  } catch (const NException&) {
    NXmlElement settings;
    LoadSettings(settings);
  }
}

NString NStyle::GetStyleFolder() const {
  // A folder set explicitly wins. Otherwise the styles are looked for beside the owner's library
  // file, or where the base class says when there is no owner.
  if (!mFolder.IsEmpty() || !mOwner) return NStyleBase::GetStyleFolder();
  return NFile::GetDirectory(mOwner->GetLibraryPath());
}

void NStyle::GetStyleNames(NStringArray& names) const {
  NFileFilterList filter;
  filter.Add(NString("Styles"), NString("nstyle"));
  NStringArray files;
  NFile::GetFileList(false, true, GetStyleFolder(), GetStyleFolder(), false, files, &filter);
  // Sorted so that the list does not depend on the order of the file search. Names are appended to
  // whatever the caller's array holds.
  files.Sort();
  for (int32_t i = 0; i < files.Count(); ++i)
    names.Add(NFile::GetFileNameWithoutExtension(files[i]));
}
