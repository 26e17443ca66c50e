/*
 * Supplies what a test needs to save and load plug-in state and to compare the bytes.
 * StateTest::Attach puts a plug-in into a new host and Save turns the state of a host into an
 * NBuffer, while StatePlugin::Store offers hooks through which a test can act in the middle of a
 * read or at the end of a store. Message boxes raised on the way land in gBoxes, because SetUp
 * installs RecordBox as the handler. Each test starts with that list empty, and TearDown puts the
 * former handlers back.
 */
#pragma once
// The state tests' plug-in, whose Store writes and reads a few attributes,
// containers of such plug-ins stored as nested elements, an editor window
// that records what the driver asks of it (1920x1080 work area), a
// parameter-lock list that counts its holds, and recorded message boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeHostInterface.h"
#include "PluginTestSupport.h"
#include "TestText.h"
#include "core/containers/NBuffer.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NLockable.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginEditorWindow.h"
#include "plugin/children/NPluginParamLock.h"

namespace statetest {

inline std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  // The length comes from the buffer and not from a terminator, and bytes lives until the copy is
  // made.
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

struct Box {
  std::string caption;
  std::string text;
};
inline std::vector<Box> gBoxes;
// Answers OK at once, so code that asks through a box carries on without a user.
inline int32_t RecordBox(const NString& caption, const NString& text, uint32_t) {
  gBoxes.push_back({Utf8(caption), Utf8(text)});
  return kNMessageBoxAnswerOk;
}

struct FakeEditorWindow : NPluginEditorWindow {
  double GetDisplayScale() const override { return scale; }
  void RefreshScale() override { ++refreshed; }
  int32_t GetMinimalWidth() const override { return minimal[0]; }
  int32_t GetMinimalHeight() const override { return minimal[1]; }
  // Right and bottom are the last positions inside: 0 to 1919 makes 1920 across and 0 to 1079
  // makes 1080 down.
  NPluginRect GetWorkArea() const override { return {0, 0, 1919, 1079}; }
  void SetRequestedSize(int32_t width, int32_t height) override { requested = {width, height}; }
  void ClearSizedMark() override { sized = false; }
  bool ShowMessageWindow(const NString& title, const NPluginCaption& text,
                         const NPluginCaption& button) override {
    messages.push_back({Utf8(title), Utf8(text.text)});
    buttons.push_back(button);
    return true;
  }
  double scale = 1.0;
  int32_t minimal[2] = {0, 0};
  // Empty until a size is requested, then the width and height of the latest request.
  std::vector<int32_t> requested;
  // Starts true so that a call of ClearSizedMark shows.
  bool sized = true;
  int refreshed = 0;
  std::vector<Box> messages;
  std::vector<NPluginCaption> buttons;
};

struct CountingParamLock : NPluginParamLock {
  void ResolveLinks() override {}
  int32_t GetLinkCount() const override { return 0; }
  int32_t GetLinkTarget(int32_t) const override { return -1; }
  void BeginHold() override { ++begun; }
  void EndHold() override { ++ended; }
  void Store(const NStoreContext&) override {}
  void ResolveTargets() override {}
  // Two counts rather than a balance, so that no hold at all (0 and 0) differs from a hold taken
  // and given back (1 and 1).
  int begun = 0, ended = 0;
};

// Stores "Gain" (double, default 0.25) and "Mode" (int, default 0); a
// missing attribute reads as its default. Hooks run inside Store.
class StatePlugin : public NAudioPlugin {
public:
  explicit StatePlugin(const char* name = "Orvela")
      : NAudioPlugin(NString::FromAnsi(name)), gainParameter(this, "Gain") {}

  void Store(const NStoreContext& context) override {
    static const NXmlKey kGain("Gain");
    static const NXmlKey kMode("Mode");
    ++stores;
    presetSeen = context.IsPresetDocument();
    NXmlElement& element = *context.element;
    if (context.IsWriting()) {
      // Defaults are left out, so gain 0.25 with mode 0 writes no attribute. The constants must
      // match those of the reading branch, or a value would change on its way through a document.
      if (gain != 0.25) element.SetAttribute(kGain, NVariant(gain));
      if (mode != 0) element.SetAttribute(kMode, NVariant(mode));
    } else {
      // GetAttribute takes no key and reads what HasAttribute has just found, so the two calls
      // must stay together.
      gain = element.HasAttribute(kGain) ? element.GetAttribute().ToDouble() : 0.25;
      // At this point gain is already the new one and mode still the old one, so a hook that
      // throws leaves a half-read state.
      if (onRead) onRead(*this);
      mode = element.HasAttribute(kMode) ? element.GetAttribute().ToInt() : 0;
    }
    // Runs after reading and after writing, once both attributes are done.
    if (onStore) onStore(*this, context);
  }
  void OnSettingsChanged() override {
    ++settingsChanged;
    NAudioPlugin::OnSettingsChanged();
  }
  void Setup_Locked() override {
    ++setups;
    NAudioPlugin::Setup_Locked();
  }
  void OnEditorClosing(bool flag) override {
    // The hook goes first and so sees the plug-in before the base class handles the closing.
    if (onEditorClosing) onEditorClosing();
    NAudioPlugin::OnEditorClosing(flag);
  }

  TestParameter gainParameter; // registered, so the registry is not empty
  double gain = 0.25;
  int32_t mode = 0;
  int stores = 0, settingsChanged = 0, setups = 0;
  bool presetSeen = false;
  std::function<void(StatePlugin&)> onRead;
  std::function<void(StatePlugin&, const NStoreContext&)> onStore;
  std::function<void()> onEditorClosing;
};

// A container whose modules store themselves in "Module<i>" sub-elements
// through StoreNested.
class StateContainer : public StatePlugin {
public:
  explicit StateContainer(int modules) {
    for (int i = 0; i < modules; ++i) {
      // Names count from 1 but elements from 0: "Module 1" is stored in "Module0".
      auto module = std::make_unique<StatePlugin>(("Module " + std::to_string(i + 1)).c_str());
      AttachSubPlugin(*module, false);
      // Only the pointer moves, so the module stays at the address that AttachSubPlugin was given.
      this->modules.push_back(std::move(module));
    }
  }
  // The modules are still alive here; the vector destroys them only after this body has run.
  ~StateContainer() override {
    for (auto& module : modules)
      module->Uninitialize();
  }
  void Store(const NStoreContext& context) override {
    StatePlugin::Store(context);
    for (size_t i = 0; i < modules.size(); ++i) {
      const NString name = NString::FromAnsi(("Module" + std::to_string(i)).c_str());
      NXmlElement* sub = context.element->FindSubItem(name);
      // Reading a document without the element leaves that module as it is, whereas a missing
      // attribute brings back its default. Writing reuses an element of that name or adds one.
      if (!sub && !context.IsWriting()) continue;
      if (!sub) sub = &context.element->AddSubItem(name);
      modules[i]->StoreNested(context.ForElement(*sub));
    }
  }
  std::vector<std::unique_ptr<StatePlugin>> modules;
};

// Whether another thread could take the lock at once in the mode asked.
inline bool FreeForAnotherThread(NLockable& lock, bool exclusive) {
  bool free = false;
  // The caller may hold the lock itself, so the attempt comes from a different thread, which also
  // gives back what it took. After the join, free can be read without an atomic.
  std::thread other([&] {
    free = lock.Acquire(false, exclusive, false);
    if (free) lock.Release(exclusive);
  });
  other.join();
  return free;
}

// Installs the box recorder and the global lock for each test.
class StateTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    gBoxes.clear();
    mPreviousBox = SetMessageBoxHandler(&RecordBox);
    mPreviousLog = SetSystemExceptionObserver(nullptr);
  }
  void TearDown() override {
    SetMessageBoxHandler(mPreviousBox);
    SetSystemExceptionObserver(mPreviousLog);
    PluginTest::TearDown();
  }

  // Attaches a new plug-in (made by make) to a new host at 48 kHz.
  template <class Plugin = StatePlugin, class... Args>
  Plugin& Attach(std::unique_ptr<FakeHostInterface>& host, Args&&... args) {
    // Replaces the host of an earlier call. The reference returned is good only as long as the new
    // host keeps the plug-in.
    host = std::make_unique<FakeHostInterface>();
    auto owned = std::make_unique<Plugin>(std::forward<Args>(args)...);
    Plugin& plugin = *owned;
    host->AttachPlugin(std::move(owned), NString("VST3"));
    plugin.SetSampleRate(48000);
    return plugin;
  }

  static NBuffer Bytes(NMemoryStream& stream) {
    NBuffer bytes;
    bytes.Resize(stream.GetSize());
    if (stream.GetSize() > 0) std::copy_n(stream.GetData(), stream.GetSize(), bytes.GetData());
    return bytes;
  }
  static NBuffer Save(NAudioPluginInterface& host) {
    NMemoryStream stream;
    // A failed save is reported but does not end the test; the bytes written so far are still
    // returned.
    EXPECT_TRUE(host.SaveState(stream));
    return Bytes(stream);
  }
  static bool SameBytes(const NBuffer& a, const NBuffer& b) {
    // The sizes come first because std::equal reads as many bytes from b as a has.
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetSize(), b.GetData());
  }

private:
  NMessageBoxHandler mPreviousBox = nullptr;
  NSystemExceptionObserver mPreviousLog = nullptr;
};

} // namespace statetest
