/*
 * Packs store files into one library file and puts them back one index entry at a time. An entry's
 * path and bytes are checked first; the bytes then become a new file, or are merged in memory with
 * the store already there. NException errors from checking, reading or merging are collected in
 * the caller's report and the next entry follows, while errors raised elsewhere end the restore.
 * An existing store's bytes must be kept before anything is written over it.
 */
#include "presets/presetable/NPresetBackup.h"

#include <memory>
#include <vector>

#include "core/containers/NException.h"
#include "io/streams/NFileReplacement.h"
#include "io/streams/NFileStream.h"
#include "io/resources/NLargeResourceLibrary.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceFileSource.h"
#include "io/resources/NResourceLibrary.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetFileBytes.h"
#include "presets/presetable/NPresetMerge.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "text/format/NFormat.h"

namespace {

const char kKeepFolder[] = "PRESETBACKUP";
const char kStoreExtension[] = ".presets";
// Has to match the merge's error message exactly: RestoreStore recognises this case by comparing
// texts, and with a different wording it would report an error and not replace the store.
const char kCannotMerge[] = "Cannot merge presets without names.";

[[noreturn]] void RaiseInvalidPath(const NString& path) {
  throw NException::NExceptionFormatted(
      NString(), NFormat("Invalid preset path \"{0}\".").Arg(path), kNExceptionGeneral);
}

// bytes as the whole file at path, which appears only once complete.
void WriteWhole(const NString& path, NMemoryStream& bytes) {
  NFileReplacement file(path);
  file.GetStream().Write(bytes.GetData(), bytes.GetSize());
  file.Commit();
}

// The entry's content, exactly its stored size and at most the preset file
// limit; anything else raises.
void ReadEntry(NLargeResourceStream& content, NMemoryStream& bytes) {
  ReadPresetBytes(content, bytes);
  // The first test catches content that ends early, such as 90 bytes where 100 are stated; the
  // second catches content that would go on past the 100.
  if (bytes.GetSize() != content.GetSize() || content.InflatesPastSize())
    NResourceLibrary::RaiseCorrupt();
}

std::vector<NXmlElement*> FileEntries(NXmlElement& index) {
  std::vector<NXmlElement*> entries;
  for (NXmlElement* entry = index.GetSubItems().First(); entry != nullptr; entry = entry->Next())
    if (EqualsNoCase(entry->GetName(), NString("file"))) entries.push_back(entry);
  return entries;
}

class Restorer {
public:
  Restorer(const NString& base, NPresetRestoreReport& report)
      : mBase(base), mKeep(NFile::CombinePath(base, NString(kKeepFolder))), mReport(report) {}

  void RestoreEntry(NLargeResourceLibrary& library, NXmlElement& entry) {
    // This and the opening of the resource stand outside the try block, so an entry lacking a
    // required attribute ends the restore and is not just reported.
    NString store = entry.GetRequiredAttribute("path").ToString();
    const std::unique_ptr<NLargeResourceStream> content = library.OpenResource(entry);
    store.ReplaceChar(u'\\', u'/');
    // Older names are converted before the check below, which accepts nothing but the current
    // extension.
    store = NPresetBackup::GetCurrentStorePath(store);
    NMemoryStream bytes;
    try {
      // The first test judges the text of the path alone, the second the place it leads to once
      // combined with the base.
      if (!NPresetBackup::IsPlainStorePath(store) || !IsInside(mBase, store))
        RaiseInvalidPath(store);
      ReadEntry(*content, bytes);
    } catch (NException& error) {
      AddError(error.GetMessage());
      return;
    }
    RestoreStore(store, bytes);
    // Also reached when the merge was reported as failed or changed nothing, so this list can be
    // longer than the processed count.
    mReport.stores.Add(store);
  }

private:
  bool IsInside(const NString& folder, const NString& store) const {
    return NFile::IsInsideFolder(NFile::CombinePath(folder, store), mBase);
  }

  void AddError(const NString& message) { mReport.errors.Append(message).Append(NString("\n")); }

  void RestoreStore(const NString& store, NMemoryStream& bytes) {
    const NString target = NFile::CombinePath(mBase, store);
    NFile::CreatePath(NFile::GetDirectory(target));
    if (!NFile::Exists(target)) {
      WriteWhole(target, bytes);
      ++mReport.processed;
      return;
    }
    try {
      Merge(store, target, bytes);
    } catch (NException& error) {
      // Presets without names cannot be matched, so the backup replaces the whole store. When
      // MergePresetFolders raises this, Merge has already kept the old file.
      if (error.GetMessage() != NString(kCannotMerge)) {
        AddError(error.GetMessage());
        return;
      }
      WriteWhole(target, bytes);
      ++mReport.processed;
    }
  }

  // The backed-up presets into the existing store, which is kept first.
  void Merge(const NString& store, const NString& target, NMemoryStream& bytes) {
    NXmlElement backup;
    LoadPresetBytes(backup, bytes);
    NMemoryStream existingBytes;
    {
      // The inner scope closes the file before the merged store is saved to the same path.
      NFileStream file(target, NFileStream::kRead);
      ReadPresetBytes(file, existingBytes);
    }
    NXmlElement existing;
    LoadPresetBytes(existing, existingBytes);
    // Both documents have been parsed by now, so unreadable content on either side ends the merge
    // before any file is written. The copy is made of the bytes as read, not of the parsed
    // document.
    Keep(store, existingBytes);
    // A merge that changes nothing leaves the store file untouched and is not counted.
    if (MergePresetFolders(existing, backup, 0, NPresetMergeMode::kReplace) > 0) {
      existing.SaveXMLToFile(target, false);
      ++mReport.processed;
    }
  }

  void Keep(const NString& store, NMemoryStream& existingBytes) const {
    if (!IsInside(mKeep, store)) RaiseInvalidPath(NFile::CombinePath(NString(kKeepFolder), store));
    const NString copy = NFile::CombinePath(mKeep, store);
    NFile::CreatePath(NFile::GetDirectory(copy));
    WriteWhole(copy, existingBytes);
  }

  NString mBase;
  NString mKeep;
  NPresetRestoreReport& mReport;
};

} // namespace

void NPresetBackup::ListStores(const NString& base, NStringArray& stores) {
  NFileFilterList filter;
  filter.Add(NString(), NString("presets"));
  NFile::GetFileList(false, true, base, base, true, stores, &filter);
}

void NPresetBackup::Write(const NString& base, const NStringArray& stores, const NString& path) {
  NXmlElement index(NString("PresetBackup"));
  NLargeResourceLibrary::AddFileElements(stores, index, base);
  NResourceFileSource source;
  NFileReplacement file(path);
  NLargeResourceLibrary::Build(base, index, file.GetStream(), source,
                               NLargeResourceLibrary::kCompressResources |
                                   NLargeResourceLibrary::kCompressDefinition);
  file.Commit();
}

void NPresetBackup::Restore(const NString& base, const NString& path,
                            NPresetRestoreReport& report) {
  NLargeResourceLibrary library;
  // Opened before the base folder is created, so an unreadable backup leaves no folder behind.
  library.Open(path);
  // The base must exist for the entries' paths to resolve below it.
  NFile::CreatePath(base);
  Restorer restorer(base, report);
  for (NXmlElement* entry : FileEntries(library))
    restorer.RestoreEntry(library, *entry);
}

NString NPresetBackup::GetCurrentStorePath(const NString& path) {
  const int32_t older = path.FindNoCase(NString("presets.xml"), 0);
  // "Synthpresets.xml" is found at 5 and becomes "Synth.presets". A match at 0 would leave no
  // store name, so that path is returned unchanged, as is one without a match.
  if (older <= 0) return path;
  return path.Mid(0, older).Append(NString(kStoreExtension));
}

bool NPresetBackup::IsPlainStorePath(const NString& path) {
  NString plain(path);
  plain.ReplaceChar(u'\\', u'/');
  const int32_t length = plain.Length();
  const NString extension(kStoreExtension);
  // The extension alone is refused: at least one unit must stand before it.
  if (length <= extension.Length() || plain.UnitAt(0) == u'/') return false;
  if (length >= 2 && plain.UnitAt(1) == u':') return false;
  if (plain.CompareSubNoCase(length - extension.Length(), extension, 0, extension.Length()) != 0)
    return false;
  NStringArray levels;
  plain.Split(u'/', levels, NString());
  // Only a whole level of ".." is refused: "a/../b.presets" fails, "a..b.presets" passes. Doubled
  // slashes as in "a//b.presets" fail through their empty level.
  for (int32_t i = 0; i < levels.Count(); ++i)
    if (levels[i].IsEmpty() || levels[i] == NString("..")) return false;
  return true;
}
