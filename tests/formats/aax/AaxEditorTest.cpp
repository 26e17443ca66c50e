// The AAX editor object and the adapter's calls through the host's view
// container, against a scripted editor window and container.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AaxTestSupport.h"
#include "formats/FakeEditorWindow.h"
#include "formats/aax/NAAXGUI.h"
#include "platform/ui/NGuiLock.h"

namespace aaxtest {
namespace {

// Plays the host's view container. Presses are kept as text, "down 2 4" being the parameter's id
// and then the modifier flags, and sizes in the order they arrive. The hooks run inside the call,
// so a test can look at the locks or call back into the adapter at that very moment.
struct FakeContainer : ViewContainer {
  int32_t GetType() override { return type; }
  void* GetPtr() override { return handle; }
  Result GetModifiers(uint32_t* out) override {
    if (onCall) onCall();
    *out = modifiers;
    return kSuccess;
  }
  Result HandleParameterMouseDown(const char* id, uint32_t flags) override {
    if (onCall) onCall();
    presses.push_back("down " + std::string(id) + " " + std::to_string(flags));
    return kSuccess;
  }
  Result HandleParameterMouseUp(const char* id, uint32_t flags) override {
    if (onCall) onCall();
    presses.push_back("up " + std::string(id) + " " + std::to_string(flags));
    return kSuccess;
  }
  Result SetViewSize(const ViewSize& size) override {
    // Kept before the hook runs, so a nested request that got through would show up as a second
    // entry.
    sizes.push_back(size);
    if (onSize) onSize();
    return kSuccess;
  }
  int32_t type = ViewContainer::kTypeX11;
  void* handle = &sizes; // any address stands for the host's window
  // Handed out by GetModifiers; the flags expected with each press are built on it.
  uint32_t modifiers = 0x4;
  std::vector<std::string> presses;
  std::vector<ViewSize> sizes;
  std::function<void()> onSize;
  std::function<void()> onCall; // each call but SetViewSize
};

// Whether another thread could take the GUI lock now.
bool GuiLockFreeElsewhere() {
  bool free = false;
  // The try needs a thread of its own, as the caller may hold the lock itself and its own attempt
  // would not tell what others see. The join makes the result ready to read, and a lock that was
  // taken is released by the thread that took it.
  std::thread([&] {
    free = NGuiLock().try_lock();
    if (free) NGuiLock().unlock();
  }).join();
  return free;
}

// Each test starts with a running instance and a GUI object that do not know each other yet;
// Connect joins them. Tests that need the unconnected state simply leave Connect out.
class AaxEditorTest : public AaxTest {
protected:
  void SetUp() override {
    AaxTest::SetUp();
    TestEffectPlugin::Options options;
    options.editorParameters = true;
    instance = std::make_unique<Instance>(options);
    ASSERT_TRUE(instance->Start());
    gui.reset(NAAXDispatchCreateGUI("Orvela"));
    ASSERT_NE(gui, nullptr);
  }
  void TearDown() override {
    // The GUI object goes first, with its editor window, while the plug-in still exists. A test
    // may have reset either one already, as resetting an empty pointer does nothing.
    gui.reset();
    instance.reset();
    AaxTest::TearDown();
  }
  FakeEditorWindow* Window() { return EditorOf(*instance->plugin); }
  void Connect() { ASSERT_EQ(gui->Initialize(instance->adapter.get()), kSuccess); }
  std::vector<std::string> Press(int32_t index, int32_t kind) {
    NParameterGestureData gesture;
    gesture.gesture = kind;
    // Cleared first, so the returned list holds only what this one gesture sent to the container.
    container.presses.clear();
    instance->adapter->TouchAutomation(index, gesture);
    return container.presses;
  }

  // Declared ahead of the instance and the GUI object, so that it and the container outlive both.
  ScopedEditorCreator creator;
  FakeContainer container;
  std::unique_ptr<Instance> instance;
  std::unique_ptr<NAAXGUI> gui;
};

TEST_F(AaxEditorTest, TheEffectRegistersItsGUIProcedure) {
  Registration registration;
  ASSERT_NE(registration.Effect(), nullptr);
  const auto create = registration.Effect()->FindProc(EffectDescriptor::kProcEffectGUI);
  ASSERT_NE(create, nullptr);
  std::unique_ptr<EffectGUI> made(static_cast<EffectGUI*>(static_cast<NAAXGUI*>(create())));
  EXPECT_NE(made, nullptr);
}

TEST_F(AaxEditorTest, TheViewSizeIsHeightThenWidthOnceTheContentsExist) {
  ViewSize size{-1, -1};
  // Before Connect there are no contents to measure. The null argument on the next line gets its
  // own error even in this state, so the argument is checked first.
  EXPECT_EQ(gui->GetViewSize(&size), kErrorNullObject);
  EXPECT_EQ(gui->GetViewSize(nullptr), kErrorNullArgument);
  Connect();
  EXPECT_EQ(instance->adapter->GetGUI(), gui.get());
  ASSERT_EQ(gui->GetViewSize(&size), kSuccess);
  EXPECT_EQ(size.vert, 600.0f);
  EXPECT_EQ(size.horz, 800.0f);
  // A second initialisation makes nothing new.
  Connect();
  // Counts the windows made: still one after two initialisations.
  EXPECT_EQ(creator.Made(), 1);
}

TEST_F(AaxEditorTest, AContainerTakenAndGivenBackShowsTheSameWindow) {
  Connect();
  FakeEditorWindow* window = Window();
  ASSERT_NE(window, nullptr);
  // The second round shows that giving the container back leaves the window fit to be attached
  // again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    gui->SetViewContainer(&container);
    EXPECT_EQ(Window(), window);
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(window->hostParent, container.handle);
    EXPECT_TRUE(instance->plugin->IsEditorShown());
    EXPECT_TRUE(window->sizes.empty()); // the host asks for the size itself
    gui->SetViewContainer(nullptr);
    EXPECT_FALSE(window->shown);
    EXPECT_EQ(window->hostParent, nullptr);
    EXPECT_FALSE(instance->plugin->IsEditorShown());
  }
  // A container of another kind leaves the editor made but not attached.
  container.type = 1;
  gui->SetViewContainer(&container);
  EXPECT_EQ(window->hostParent, nullptr);
  EXPECT_FALSE(window->shown);
  gui->SetViewContainer(nullptr);
  // A Win32 handle is taken too.
  container.type = ViewContainer::kTypeHWND;
  gui->SetViewContainer(&container);
  EXPECT_TRUE(window->shown);
  gui->SetViewContainer(nullptr);
}

TEST_F(AaxEditorTest, PressesReachTheHostAndTheGestureBookkeeping) {
  Connect();
  gui->SetViewContainer(&container);
  struct Case {
    int32_t kind;
    std::vector<std::string> host;
    const char* request; // what the interface's bookkeeping asked the host
  };
  // Kinds 0 to 2 press and 3 to 5 release. Kinds 0 and 3 pass the container's modifiers, 4,
  // unchanged and also reach the automation as touch and release. The other four add 16, so 4 + 16
  // = 20 arrives, and they request nothing there.
  const Case cases[] = {
      {0, {"down 2 4"}, "touch 2"},
      {1, {"down 2 20"}, nullptr},
      {2, {"down 2 20"}, nullptr},
      {3, {"up 2 4"}, "release 2"},
      {4, {"up 2 20"}, nullptr},
      {5, {"up 2 20"}, nullptr},
      {6, {}, nullptr}, // a double click: the bookkeeping only
      {9, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Drops the requests of the case before, which would otherwise be counted again.
    instance->automation.requests.clear();
    EXPECT_EQ(Press(2, c.kind), c.host);
    const auto requests = instance->automation.Requests();
    if (c.request) {
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0], c.request);
    } else {
      EXPECT_TRUE(requests.empty());
    }
  }
  // An index at or above the host's count passes nothing and records nothing.
  instance->automation.requests.clear();
  // The count itself is the first index past the end.
  EXPECT_TRUE(Press(instance->plugin->GetHostParameterCount(), 0).empty());
  EXPECT_TRUE(Press(-1, 0).empty());
  EXPECT_TRUE(instance->automation.Requests().empty());
  gui->SetViewContainer(nullptr);
}

// A press and a size request from a window's message, which holds the GUI
// lock: the host's container is called with no part of it held.
TEST_F(AaxEditorTest, TheContainerIsCalledWithoutTheGUILock) {
  Connect();
  gui->SetViewContainer(&container);
  std::vector<bool> free;
  // Set after the container was attached, so only the calls made below are sampled.
  container.onCall = container.onSize = [&] { free.push_back(GuiLockFreeElsewhere()); };
  {
    // Held by this thread throughout both calls, as in a window's message. The adapter has to let
    // go of it around each call into the container, or the probe's thread finds it taken.
    const std::lock_guard<NGuiMutex> message(NGuiLock());
    EXPECT_EQ(Press(2, 0).size(), 1u);
    EXPECT_EQ(instance->adapter->ChangeEditorSize(400, 300), 1);
  }
  // Three samples: the press asks for the modifiers and then reports the mouse down, and the size
  // request makes one call. The comparison checks their number as well as the results.
  EXPECT_EQ(free, std::vector<bool>(3, true));
  gui->SetViewContainer(nullptr);
}

// The GUI object exists but was never initialised with the adapter, so the adapter has no way to
// the container: the gesture makes no automation request and the size request answers 0.
TEST_F(AaxEditorTest, WithoutTheGUIObjectNothingReachesTheHost) {
  NParameterGestureData gesture;
  instance->automation.requests.clear();
  instance->adapter->TouchAutomation(2, gesture);
  EXPECT_TRUE(instance->automation.Requests().empty());
  EXPECT_EQ(instance->adapter->ChangeEditorSize(400, 300), 0);
}

TEST_F(AaxEditorTest, ASizeRequestWhileOneRunsDoesNothing) {
  Connect();
  gui->SetViewContainer(&container);
  // Starts at -1, so that a hook that never ran cannot pass for the expected refusal, 0.
  int32_t nested = -1;
  container.onSize = [&] { nested = instance->adapter->ChangeEditorSize(10, 10); };
  EXPECT_EQ(instance->adapter->ChangeEditorSize(400, 300), 1);
  ASSERT_EQ(container.sizes.size(), 1u);
  // The request names width and then height, while the view size holds the height first: 400 by
  // 300 arrives as vert 300 and horz 400.
  EXPECT_EQ(container.sizes[0].vert, 300.0f);
  EXPECT_EQ(container.sizes[0].horz, 400.0f);
  EXPECT_EQ(nested, 0);
  // The guard is back at 0 once the outer request has returned, the refused nested one having left
  // nothing behind.
  EXPECT_EQ(instance->adapter->GetResizeGuard().load(), 0);
  gui->SetViewContainer(nullptr);
}

TEST_F(AaxEditorTest, TheGUIObjectAndTheAdapterLetGoOfEachOther) {
  Connect();
  gui->SetViewContainer(&container);
  // Destroyed with the container still set, so the object itself has to detach the window and
  // clear the adapter's pointer to it.
  gui.reset(); // the editor window goes with it
  EXPECT_EQ(instance->adapter->GetGUI(), nullptr);
  EXPECT_EQ(instance->plugin->GetEditorWindow(), nullptr);
  // The other way round.
  gui.reset(NAAXDispatchCreateGUI("Orvela"));
  Connect();
  // Now the adapter goes first. The GUI object must forget it: the size query reports a missing
  // object, and taking and giving back a container has to work without an adapter.
  instance.reset();
  ViewSize size{};
  EXPECT_EQ(gui->GetViewSize(&size), kErrorNullObject);
  gui->SetViewContainer(&container);
  gui->SetViewContainer(nullptr);
}

} // namespace
} // namespace aaxtest
