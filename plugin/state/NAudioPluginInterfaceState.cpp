// The host's state chunk: the plug-in's settings as a compressed NBX
// document, written and read through the plug-in's store driver.

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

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

// The host values the processor is still to take, saved beside the
// settings: one sub-item each, its host index and normalised value.
constexpr char kWaitingValuesName[] = "WaitingHostValues";
constexpr char kWaitingValueName[] = "Value";
constexpr char kIndexKey[] = "Index";
constexpr char kValueKey[] = "Normalized";

void WriteWaitingValues(NXmlElement& root, const std::vector<double>& values) {
  NXmlElement* list = nullptr;
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::isnan(values[i])) continue;
    if (!list) list = &root.AddSubItem(NString(kWaitingValuesName));
    NXmlElement& item = list->AddSubItem(NString(kWaitingValueName));
    item.SetAttribute(NXmlKey(kIndexKey), NVariant(static_cast<int32_t>(i)));
    item.SetAttribute(NXmlKey(kValueKey), NVariant(values[i]));
  }
}

// Index and value of each saved item, in order; items without either are
// skipped.
template <class Apply>
void ReadWaitingValues(NXmlElement& root, Apply&& apply) {
  NXmlElement* list = root.FindSubItem(NString(kWaitingValuesName));
  if (!list) return;
  NXmlSubItemIterator it;
  for (it.Begin(*list, NString(kWaitingValueName)); it.Next();) {
    const NStoreContext read{0, it.Current()};
    int32_t index = -1;
    double value = std::numeric_limits<double>::quiet_NaN();
    read.StoreInt(kIndexKey, index, -1);
    read.StoreDouble(kValueKey, value, value);
    if (index >= 0 && std::isfinite(value)) apply(index, value);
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

bool NAudioPluginInterface::SaveState(NStream& stream, const std::vector<double>& later) {
  static constexpr char kEntry[] = "NAudioPluginInterface::SaveState";
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin) return false;
  const int64_t size = SizeOf(stream);
  // What the host reads back is what the state holds: the changes waiting
  // for a block are applied when no blocks arrive, and else saved beside.
  plugin->ApplyWaitingChanges();
  SettleHostValues(false);
  try {
    const std::vector<double> waiting = WaitingHostValues(*plugin, later);
    NXmlElement root(GetStateRootName());
    plugin->StoreLock(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &root}, true,
                      true);
    WriteWaitingValues(root, waiting);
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
    // The loaded values replace whatever the host set before; then the
    // host's changes the saved instance still had waiting follow, as the
    // host made them.
    SettleHostValues(true);
    ReadWaitingValues(root, [&](int32_t index, double value) { SetHostParameter(index, value); });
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
