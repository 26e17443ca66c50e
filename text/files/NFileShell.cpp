// NFile's services that start programs and open web and mail links.
#include <cstdint>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/network/NUrl.h"
#include "platform/os/NPosixSpawn.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"
#include "text/format/NSystemErrorText.h"

namespace {

bool StartsWithNoCase(const NString& text, const NString& prefix) {
  return text.Length() >= prefix.Length() &&
         text.CompareSubNoCase(0, prefix, 0, prefix.Length()) == 0;
}

[[noreturn]] void ThrowCannotExecute(const NString& file) {
  const NString reason = GetSystemErrorText();
  NString message = NFormat("Could not execute file \"{0}\".").Arg(file).GetText();
  if (!reason.IsEmpty()) message.Append(" ").Append(reason);
  NException::Raise(message, kNExceptionGeneral);
}

// The opener takes one target; the link services pass no parameters.
int32_t OpenWithShell(const NString& file, const NString& folder, bool wait) {
  NStringArray arguments;
  arguments.Add(NString::FromAnsi(NPosixSpawn::kOpener));
  arguments.Add(file);
  const int64_t result = NPosixSpawn::GetOpenerStarter()(arguments, folder, wait);
  if (result < 0) ThrowCannotExecute(file);
  return wait ? static_cast<int32_t>(result) : 0;
}

// Links come from documents and web pages: they only ever reach the opener,
// never the direct start of a program.
void OpenLink(const char* entryName, const NString& link) {
  NGuardedCall(
      entryName, [&] { NFile::Execute(link, nullptr, NString(), false, true); },
      [](NException&) {});
}

} // namespace

int32_t NFile::Execute(const NString& file, const NStringArray* parameters, const NString& folder,
                       bool wait, bool shellOnly) {
  if (!shellOnly) {
    NStringArray arguments;
    arguments.Add(file);
    for (int32_t i = 0; parameters != nullptr && i < parameters->Count(); ++i)
      arguments.Add((*parameters)[i]);
    const int64_t result = NPosixSpawn::GetProgramStarter()(arguments, folder, wait);
    if (result >= 0) return static_cast<int32_t>(result);
  }
  return OpenWithShell(file, folder, wait);
}

void NFile::ExecuteWWW(const NString& address) {
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return;
  OpenLink("NFile::ExecuteWWW", address);
}

void NFile::ExecuteMail(const NString& address, const NString& subject) {
  NString link("mailto:");
  link.Append(address);
  if (!subject.IsEmpty()) link.Append("?subject=").Append(UrlEncode(subject));
  OpenLink("NFile::ExecuteMail", link);
}
