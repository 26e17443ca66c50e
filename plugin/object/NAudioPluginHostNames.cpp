// The names a host shows for the registry's records, and the digest of the
// public names by which the host learns that they changed.

#include <mutex>
#include <optional>

#include "core/threads/NHostCallScope.h"
#include "core/threads/NTriedLock.h"
#include "io/streams/NHashStream.h"
#include "io/streams/NMemoryStream.h"
#include "plugin/object/NAudioPluginBase.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "text/strings/NTextCompare.h"

namespace {

const NString kSectionSeparator(" - ");

// "Band 2 - Gain" gives "Gain (Band 2)"; a name without sections stays.
NString SectionLast(const NString& name) {
  const int32_t at = name.FindLast(kSectionSeparator, name.Length());
  if (at < 0) return name;
  const int32_t tail = at + kSectionSeparator.Length();
  NString result = name.Mid(tail, name.Length() - tail);
  result.Append(NString(" (")).Append(name.Mid(0, at)).Append(NString(")"));
  return result;
}

// A borrowed record's short form: its last part becomes the custom name and
// the sections are joined by blanks.
NString BorrowedShortName(NString name, const NString& custom) {
  const int32_t last = name.FindLast(kSectionSeparator, name.Length());
  if (last >= 0) {
    const int32_t tail = last + kSectionSeparator.Length();
    name.Replace(tail, name.Length() - tail, custom);
  }
  for (int32_t at = name.FindNoCase(kSectionSeparator, 0); at >= 0;
       at = name.FindNoCase(kSectionSeparator, at + 1))
    name.Replace(at, kSectionSeparator.Length(), NString(" "));
  return name;
}

} // namespace

NString NAudioPluginBase::GetParameterName(int32_t index, bool full) {
  const NTriedLock lock(mRegistryLock);
  if (!lock.Held() || index < 0 || index >= GetParameterCount()) return NString();
  const Parameter& record = mRecords[static_cast<size_t>(index)];
  const NString name = NString::FromAnsi(record.name);
  if (record.parameter->HasCustomName()) {
    NString custom = record.parameter->GetCustomName(full);
    if (!record.borrowed || full) return custom;
    return BorrowedShortName(name, custom);
  }
  return full ? name : SectionLast(name);
}

NString NAudioPluginBase::ComputeParameterNameDigest() {
  return ReadParameterNameDigest().value_or(NString());
}

std::optional<NString> NAudioPluginBase::ReadParameterNameDigest() {
  if (IsChild() || !mInterface) return NString();
  // One hold for all the names, which re-enter it at once: a name read past
  // a busy lock would be empty, and so not the name.
  const NTriedLock registry(mRegistryLock);
  if (!registry.Held()) return std::nullopt;
  NMD5Stream md5;
  const int32_t count = GetHostParameterCount();
  for (int32_t index = 0; index < count; ++index) {
    const NBuffer bytes = GetParameterName(index, true).ToAnsi(false);
    md5.Write(bytes.GetData(), bytes.GetSize());
  }
  md5.Finish();
  NMemoryStream digest;
  md5.WriteDigest(digest);
  NString text;
  return NStream::ToHexText(digest, text, true);
}

bool NAudioPluginBase::KeepParameterNameDigest(NString digest, bool force) {
  const std::lock_guard<std::mutex> hold(mNameDigestLock);
  if (!force && !mNamesUntold.load() && EqualsNoCase(digest, mNameDigest)) return false;
  mNameDigest = std::move(digest);
  mNamesUntold.store(false);
  return true;
}

void NAudioPluginBase::CheckParameterNames(bool force) {
  if (!mInterface) return;
  std::optional<NString> digest = ReadParameterNameDigest();
  if (!digest) {
    mNamesUntold.store(true);
    return;
  }
  // Kept before the host hears of it: a check that its answer reaches, or
  // that runs beside this one, finds the names told and tells them no
  // second time.
  if (!KeepParameterNameDigest(std::move(*digest), force)) return;
  // Told from inside a call into the host, the host would hear of it inside
  // itself; told before the texts it reads are the new names, it would keep
  // the old ones. The next tick tells it.
  if (NHostCallScope::IsInside() || !mInterface->RefreshHostTexts()) {
    mNamesUntold.store(true);
    return;
  }
  mInterface->UpdateParameterNames();
}
