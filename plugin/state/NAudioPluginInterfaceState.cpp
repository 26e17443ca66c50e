// The host's state chunk: the plug-in's settings as a compressed NBX
// document, written and read through the plug-in's store driver.

#include <exception>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "core/module/NSystemMessageBox.h"
#include "core/threads/NEntryGuard.h"
#include "io/store/NStoreContext.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "text/format/NFormat.h"

namespace {

bool IsLetterOrDigit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
         (unit >= u'0' && unit <= u'9');
}

// The message of a failed state call: what (a format of {0} the plug-in's
// name and {1} the error) in a message box. Lets no exception out.
void ShowStateError(const char* entry, const NString& what, const NAudioPlugin& plugin,
                    const NString& error) noexcept {
  NGuardedCall(
      entry, [&] { ShowMessageBox(NFormat(what).Arg(plugin.GetName()).Arg(error).GetText()); },
      [](NException&) {});
}

// The text of any exception: an NException's message, a standard one's
// what(), else nothing.
NString ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const NException& exception) {
    return exception.GetMessage();
  } catch (const std::exception& exception) {
    return NString::FromAnsi(exception.what());
  } catch (...) {
    return NString();
  }
}

// -1 for a stream that cannot tell its size; a failed save then cuts nothing.
int64_t SizeOf(NStream& stream) {
  try {
    return stream.GetSize();
  } catch (const NException&) {
    return -1;
  }
}

} // namespace

NString NAudioPluginInterface::GetStateRootName() const {
  const NAudioPlugin* plugin = mPlugin.load();
  const NString name = plugin ? plugin->GetName() : NString();
  std::u16string kept;
  for (int32_t i = 0; i < name.Length(); ++i)
    if (IsLetterOrDigit(name.UnitAt(i))) kept.push_back(name.UnitAt(i));
  NString root;
  root.AppendUnits(kept.data(), static_cast<int32_t>(kept.size()));
  root.Append(NString("settings"));
  return root;
}

bool NAudioPluginInterface::SaveState(NStream& stream) {
  static constexpr char kEntry[] = "NAudioPluginInterface::SaveState";
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin) return false;
  const int64_t size = SizeOf(stream);
  // What the host reads back is what the state holds.
  plugin->ApplyWaitingChanges();
  SettleHostValues(false);
  try {
    NXmlElement root(GetStateRootName());
    plugin->StoreLock(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &root}, true,
                      true);
    // Whole or not at all: the document reaches the stream in one write.
    NMemoryStream document;
    root.SaveNBX(document, true);
    stream.Write(document.GetData(), document.GetSize());
    return true;
  } catch (const NException& exception) {
    ShowStateError(kEntry, NString("Error saving plugin settings for {0}.\n\n{1}"), *plugin,
                   exception.GetMessage());
  } catch (...) {
    LogSystemExceptionOfEntry(kEntry);
  }
  // The host gets no part of a document; a stream that cannot cut keeps
  // what a write that failed half-way left.
  if (size >= 0)
    NGuardedCall(
        kEntry,
        [&] {
          stream.Seek(size, NStream::kFromStart);
          stream.Truncate();
        },
        [](NException&) {});
  return false;
}

// Nothing of the document is applied before the driver runs, and the driver
// raises only before it applies anything: every failure keeps the state. A
// document whose root is not this plug-in's (another product's settings) is
// refused whole.
bool NAudioPluginInterface::LoadState(const NBuffer& buffer) {
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin) return false;
  try {
    NMemoryStream stream;
    stream.AttachBuffer(buffer);
    NXmlElement root;
    root.Load(stream);
    if (root.GetName() != GetStateRootName())
      NException::Raise(NString("These settings belong to another plugin."));
    plugin->CheckStateDocument(root);
    plugin->StoreLock(NStoreContext{0, &root}, true, true);
    // The loaded values replace whatever the host set before.
    SettleHostValues(true);
    return true;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    NString text;
    NGuardedCall(
        "NAudioPluginInterface::LoadState", [&] { text = ErrorText(error); }, [](NException&) {});
    ShowStateError("NAudioPluginInterface::LoadState",
                   NString("Error loading plugin settings for {0}.\n\n{1}"), *plugin, text);
  }
  return false;
}
