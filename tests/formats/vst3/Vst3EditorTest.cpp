// The VST3 editor view, the adapter's size requests and the host's context
// menu, against a scripted editor window and host frame.

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "Vst3TestSupport.h"
#include "formats/FakeEditorWindow.h"
#include "formats/TimerRounds.h"
#include "formats/vst3/NAudioPluginVST3Editor.h"
#include "formats/vst3/NPluginContextMenuTarget.h"
#include "gui/controls/NControl.h"

namespace vst3test {
namespace {

class FakeFrame : public Fake<IPlugFrame> {
public:
  tresult queryInterface(const char* iid, void** obj) override {
    if (runLoop && IRunLoop::kIid.Matches(iid)) {
      runLoop->addRef();
      *obj = static_cast<IRunLoop*>(runLoop);
      return kResultOk;
    }
    return Fake<IPlugFrame>::queryInterface(iid, obj);
  }
  tresult resizeView(IPlugView* view, ViewRect* rect) override {
    requests.push_back(*rect);
    if (onResize) onResize(view, *rect);
    return kResultOk;
  }
  std::vector<ViewRect> requests;
  std::function<void(IPlugView*, const ViewRect&)> onResize;
  FakeRunLoop* runLoop = nullptr;
};

// The host's menu: keeps its items and a reference to each target.
class FakeMenu : public Fake<IContextMenu> {
public:
  ~FakeMenu() { ReleaseTargets(); }
  int32_t getItemCount() override { return static_cast<int32_t>(items.size()); }
  tresult getItem(int32_t, IContextMenuItem&, IContextMenuTarget**) override {
    return kResultFalse;
  }
  tresult addItem(const IContextMenuItem& item, IContextMenuTarget* target) override {
    target->addRef();
    items.push_back({item, target});
    return kResultOk;
  }
  tresult removeItem(const IContextMenuItem&, IContextMenuTarget*) override { return kResultFalse; }
  tresult popup(int32_t x, int32_t y) override {
    popups.push_back({x, y});
    return kResultOk;
  }
  void ReleaseTargets() {
    for (auto& item : items)
      item.second->release();
    items.clear();
  }
  std::string Name(size_t i) const { return Utf8(items[i].first.name); }

  std::vector<std::pair<IContextMenuItem, IContextMenuTarget*>> items;
  std::vector<std::pair<int32_t, int32_t>> popups;
};

// A component handler that makes context menus.
class MenuHandler : public RecordingHandler, public IComponentHandler3 {
public:
  tresult queryInterface(const char* iid, void** obj) override {
    if (menus && IComponentHandler3::kIid.Matches(iid)) {
      RecordingHandler::addRef();
      *obj = static_cast<IComponentHandler3*>(this);
      return kResultOk;
    }
    return RecordingHandler::queryInterface(iid, obj);
  }
  uint32_t addRef() override { return RecordingHandler::addRef(); }
  uint32_t release() override { return RecordingHandler::release(); }
  IContextMenu* createContextMenu(IPlugView* view, const ParamID* id) override {
    views.push_back(view);
    ids.push_back(id ? *id : 0xFFFFFFFF);
    if (!giveMenu) return nullptr;
    menu.addRef();
    return &menu;
  }
  bool menus = true;
  bool giveMenu = true;
  FakeMenu menu;
  std::vector<IPlugView*> views;
  std::vector<ParamID> ids;
};

void Knobs(FakeEditorWindow& window) {
  window.size = {800, 600};
  window.minimal = {400, 300};
  window.background = {800, 600};
}

class Vst3EditorTest : public Vst3Test {
protected:
  // An initialised instance with editor parameters and scripted windows.
  void Make(const char* hostName = "Fake Host", FakeRunLoop* hostLoop = nullptr) {
    // The old scope goes first, so that it hands back the creator it found.
    creator.reset();
    creator = std::make_unique<ScopedEditorCreator>(&Knobs);
    TestEffectPlugin::Options options;
    options.editorParameters = true;
    instance = std::make_unique<Instance>(options);
    instance->host.name = hostName;
    instance->host.runLoop = hostLoop;
    instance->Start();
  }
  void TearDown() override {
    ReleaseView();
    instance.reset();
    creator.reset();
    Vst3Test::TearDown();
  }
  IPlugView* MakeView() {
    view = instance->controller->createView("editor");
    return view;
  }
  void ReleaseView() {
    if (view) view->release();
    view = nullptr;
  }
  FakeEditorWindow* Window() { return EditorOf(*instance->plugin); }
  NParameterBase* HostParameter(int32_t index) {
    return instance->plugin->GetParameterRecord(index).parameter;
  }

  std::unique_ptr<ScopedEditorCreator> creator;
  std::unique_ptr<Instance> instance;
  IPlugView* view = nullptr;
  int parent = 0; // its address stands for the host's window
};

TEST_F(Vst3EditorTest, CreateViewMakesTheEditorOnlyForItsName) {
  Make();
  EXPECT_EQ(instance->controller->createView("view"), nullptr);
  EXPECT_EQ(instance->controller->createView(nullptr), nullptr);
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(instance->adapter->GetEditorView(),
            static_cast<NAudioPluginVST3Adapter::NEditor*>(view));
  for (const Uid* iid : {&IPlugView::kIid, &IParameterFinder::kIid,
                         &IPlugViewContentScaleSupport::kIid, &FUnknown::kIid}) {
    void* part = nullptr;
    ASSERT_EQ(view->queryInterface(iid->bytes, &part), kResultOk);
    static_cast<FUnknown*>(part)->release();
  }
  void* none = nullptr;
  EXPECT_EQ(view->queryInterface(IComponent::kIid.bytes, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  // One identity: a reference taken through one part is dropped through another.
  auto* finder = QueryInterface<IParameterFinder>(view);
  ASSERT_NE(finder, nullptr);
  EXPECT_EQ(view->addRef(), 3u);
  EXPECT_EQ(finder->release(), 2u);
  EXPECT_EQ(view->release(), 1u);
  auto* editor = static_cast<NAudioPluginVST3Adapter::NEditor*>(view);
  EXPECT_STREQ(editor->isA(), "NEditor");
  EXPECT_TRUE(editor->isTypeOf("NEditor", false));
  EXPECT_FALSE(editor->isTypeOf("CPluginView", false));
  EXPECT_TRUE(editor->isTypeOf("CPluginView", true));
  EXPECT_TRUE(editor->isTypeOf("FObject", true));
  EXPECT_FALSE(editor->isTypeOf(nullptr, true));
}

TEST_F(Vst3EditorTest, PlatformTypes) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  EXPECT_EQ(view->canResize(), kResultTrue);
}

TEST_F(Vst3EditorTest, AttachedAndRemovedBracketTheHostWindow) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  FakeRunLoop loop;
  FakeFrame frame;
  frame.runLoop = &loop;
  ASSERT_EQ(view->setFrame(&frame), kResultFalse);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(Window()->hostParent, &parent);
    EXPECT_TRUE(Window()->shown);
    EXPECT_TRUE(instance->plugin->IsEditorShown());
    ASSERT_EQ(loop.timers.size(), 1u);
    loop.Fire(); // the host's loop serves the editor's window events
    EXPECT_EQ(Window()->eventRuns, round + 1);
    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_FALSE(Window()->native);
    EXPECT_EQ(Window()->hostParent, nullptr);
    EXPECT_FALSE(instance->plugin->IsEditorShown());
    EXPECT_TRUE(loop.timers.empty());
  }
  EXPECT_EQ(creator->Made(), 1);
  view->setFrame(nullptr);
}

// A host's close path may release the view without removed(): the editor
// closes as removed() closes it and leaves the run loop, and the next view
// opens it anew in its own parent.
TEST_F(Vst3EditorTest, AViewReleasedWhileAttachedClosesTheEditor) {
  Make();
  FakeRunLoop loop;
  FakeFrame frame;
  frame.runLoop = &loop;
  int other = 0;
  void* parents[] = {&parent, &other};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NE(MakeView(), nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(parents[round], "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(Window()->nativeMade, round + 1);
    EXPECT_EQ(Window()->hostParent, parents[round]);
    EXPECT_TRUE(Window()->shown);
    EXPECT_EQ(loop.timers.size(), 1u);
    EXPECT_EQ(loop.handlers.size(), 0u);
    ReleaseView();
    EXPECT_FALSE(Window()->native);
    EXPECT_EQ(Window()->hostParent, nullptr);
    EXPECT_FALSE(Window()->shown);
    EXPECT_FALSE(instance->plugin->IsEditorShown());
    EXPECT_TRUE(loop.timers.empty());
    EXPECT_EQ(loop.refs.load(), 1u) << "the run loop's reference is kept";
  }
  EXPECT_EQ(creator->Made(), 1);
}

// The editor's turn on the host's loop runs the GUI timers itself, so the
// adapter's own timer on that loop leaves them to it while the view serves
// the editor: each tick of the host's loop is one round of them.
TEST_F(Vst3EditorTest, EachTickOfTheHostsLoopRunsOneRoundOfTheTimers) {
  FakeClock clock;
  FakeRunLoop loop;
  Make("Fake Host", &loop);
  TimerRounds rounds(clock);
  ASSERT_NE(MakeView(), nullptr);
  ViewRect rect{};
  view->getSize(&rect); // makes the window
  Window()->runsTimers = true;
  FakeFrame frame;
  frame.runLoop = &loop;
  view->setFrame(&frame);
  const auto hostTick = [&] { loop.Fire(); };
  EXPECT_EQ(rounds.During(hostTick), 1) << "the adapter's timer alone";
  ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
  ASSERT_EQ(loop.timers.size(), 2u);
  for (int tick = 0; tick < 3; ++tick)
    EXPECT_EQ(rounds.During(hostTick), 1) << "attached";
  EXPECT_EQ(Window()->eventRuns, 3);
  view->removed();
  EXPECT_EQ(rounds.During(hostTick), 1) << "removed";
  // A view released while attached gives the timers back as well.
  ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
  EXPECT_EQ(rounds.During(hostTick), 1) << "attached again";
  ReleaseView();
  EXPECT_EQ(rounds.During(hostTick), 1) << "released";
  // A newer view leaves the attached one without its adapter, and with it
  // the editor's turn: the adapter's timer runs them again.
  ASSERT_NE(MakeView(), nullptr);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
  ASSERT_EQ(loop.timers.size(), 2u);
  IPlugView* newer = instance->controller->createView("editor");
  EXPECT_EQ(rounds.During(hostTick), 1) << "a newer view made";
  view->removed();
  newer->release();
  instance->Stop();
}

// Some hosts hand the frame over only after attached, or change it: the
// editor follows the frame's run loop.
TEST_F(Vst3EditorTest, AFrameGivenWhileAttachedBringsItsRunLoop) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
  FakeRunLoop first, second;
  FakeFrame frame, other;
  frame.runLoop = &first;
  other.runLoop = &second;
  view->setFrame(&frame);
  EXPECT_EQ(first.timers.size(), 1u);
  view->setFrame(&other);
  EXPECT_TRUE(first.timers.empty());
  ASSERT_EQ(second.timers.size(), 1u);
  second.Fire();
  EXPECT_EQ(Window()->eventRuns, 1);
  view->setFrame(nullptr);
  EXPECT_TRUE(second.timers.empty());
  view->removed();
}

TEST_F(Vst3EditorTest, AHandlerTheHostKeepsAfterRemovedServesNothing) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  FakeRunLoop loop;
  FakeFrame frame;
  frame.runLoop = &loop;
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
  ASSERT_EQ(loop.timers.size(), 1u);
  ITimerHandler* kept = loop.timers[0].first;
  kept->addRef();
  view->removed();
  view->setFrame(nullptr);
  view->release();
  view = nullptr;
  kept->onTimer();
  EXPECT_EQ(Window()->eventRuns, 0);
  kept->release();
}

TEST_F(Vst3EditorTest, WithoutAnEditorWindowTheViewFails) {
  creator.reset();
  instance = std::make_unique<Instance>();
  instance->Start();
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(view->attached(&parent, "HWND"), kResultFalse);
  ViewRect rect{1, 2, 3, 4};
  EXPECT_EQ(view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.right, 3); // left as the host gave it
  EXPECT_EQ(view->checkSizeConstraint(&rect), kResultFalse);
  EXPECT_EQ(view->onKeyDown('a', 0, 0), kResultFalse);
  ParamID id = 99;
  EXPECT_EQ(QueryInterface<IParameterFinder>(view)->findParameter(1, 1, &id), kResultFalse);
  view->release();
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
}

TEST_F(Vst3EditorTest, GetSizeAndOnSize) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  ViewRect rect{};
  ASSERT_EQ(view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(rect.bottom, 600);
  Window()->size = {4, 700};
  ASSERT_EQ(view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 700);
  // The host's size reaches the window only while the editor is open.
  ViewRect host{10, 10, 910, 710};
  EXPECT_EQ(view->onSize(&host), kResultFalse);
  EXPECT_TRUE(Window()->sizes.empty());
  ASSERT_EQ(view->attached(&parent, "HWND"), kResultOk);
  Window()->sizes.clear();
  EXPECT_EQ(view->onSize(&host), kResultOk);
  ASSERT_EQ(Window()->sizes.size(), 1u);
  EXPECT_EQ(Window()->sizes[0].width, 900);
  EXPECT_EQ(Window()->sizes[0].height, 700);
  EXPECT_EQ(Window()->invalidates, 1);
  // An inverted rectangle gives no negative size.
  ViewRect inverted{100, 100, 0, INT32_MIN};
  view->onSize(&inverted);
  EXPECT_EQ(Window()->sizes.back().width, 0);
  EXPECT_EQ(Window()->sizes.back().height, 0);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
  view->removed();
}

TEST_F(Vst3EditorTest, CheckSizeConstraintRaisesToTheMinimumAndKeepsTheAspect) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  ASSERT_EQ(view->getSize(nullptr), kInvalidArgument);
  ViewRect rect{0, 0, 1, 1};
  ASSERT_EQ(view->getSize(&rect), kResultOk); // makes the window
  struct Case {
    ViewRect in;
    ViewRect out;
  };
  const Case cases[] = {
      {{20, 30, 120, 80}, {20, 30, 420, 330}}, // below the minimum: 400 wide, 4:3
      {{0, 0, 1000, 500}, {0, 0, 1000, 750}},  // the height from the width
      {{-5, 7, 395, 1000}, {-5, 7, 395, 307}}, // from another corner
      // Inverted and extreme rectangles: the minimum, and no overflow.
      {{50, 50, 10, 10}, {50, 50, 450, 350}},
      {{INT32_MAX - 10, 0, INT32_MIN, 100}, {INT32_MAX - 10, 0, INT32_MAX, 300}},
      // Beyond the 1600 x 900 work area: shrunk into it, 4:3.
      {{0, 0, 2000, 1500}, {0, 0, 1200, 900}},
      {{10, 10, 3010, 1010}, {10, 10, 1210, 910}},
  };
  Window()->workArea = {100, 0, 1699, 899};
  for (const Case& c : cases) {
    ViewRect r = c.in;
    EXPECT_EQ(view->checkSizeConstraint(&r), kResultOk);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}

TEST_F(Vst3EditorTest, AFixedEditorRefusesTheHostsSizes) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(view->canResize(), kResultTrue);
  Window()->resizable = false;
  EXPECT_EQ(view->canResize(), kResultFalse);
  ViewRect rect{10, 20, 1000, 900};
  ASSERT_EQ(view->checkSizeConstraint(&rect), kResultOk);
  EXPECT_EQ(rect.right, 810); // 800 x 600 from the same corner
  EXPECT_EQ(rect.bottom, 620);
  ASSERT_EQ(view->attached(&parent, "X11EmbedWindowID"), kResultOk);
  ViewRect other{0, 0, 1000, 900};
  EXPECT_EQ(view->onSize(&other), kResultFalse);
  EXPECT_TRUE(Window()->sizes.empty());
  EXPECT_EQ(view->onSize(&rect), kResultOk);
  view->removed();
}

TEST_F(Vst3EditorTest, FindParameterAnswersTheHostIndexUnderThePoint) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  ViewRect rect{};
  view->getSize(&rect);
  ASSERT_GE(instance->plugin->GetHostParameterCount(), 4);
  Window()->controls = {{{0, 0, 799, 599}, nullptr},              // the background
                        {{100, 100, 149, 149}, HostParameter(2)}, // a knob
                        {{200, 100, 249, 149}, &instance->plugin->GetBypassParameter()}};
  // The knob comes first in the fake's search.
  std::swap(Window()->controls[0], Window()->controls[2]);
  auto* finder = QueryInterface<IParameterFinder>(view);
  ParamID id = 99;
  EXPECT_EQ(finder->findParameter(10, 10, &id), kResultFalse);
  EXPECT_EQ(id, 99u);
  EXPECT_EQ(finder->findParameter(120, 120, &id), kResultOk);
  EXPECT_EQ(id, 2u);
  EXPECT_EQ(finder->findParameter(120, 120, nullptr), kInvalidArgument);
  finder->release();
}

// The window's answer comes from its control tree: the deepest control at
// the point and the parameter attached to it.
TEST_F(Vst3EditorTest, FindParameterReachesTheParameterAttachedToTheControlUnderThePoint) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  ViewRect rect{};
  view->getSize(&rect); // makes the window
  ASSERT_NE(Window(), nullptr);
  const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  NControl editor(root.get(), NString("Editor"));
  editor.VisibleRect = {0, 0, 799, 599};
  NControl& panel = *new NControl(&editor, NString("Panel"));
  NControl& knob = *new NControl(&panel, NString("Knob"));
  panel.TotalPos = {100, 100};
  panel.VisibleRect = {0, 0, 99, 99};
  knob.TotalPos = {120, 120};
  knob.VisibleRect = {0, 0, 19, 19};
  auto* parameter = dynamic_cast<NParameter*>(HostParameter(2));
  ASSERT_NE(parameter, nullptr);
  parameter->AttachControl(&knob.Binding);
  Window()->editorControl = &editor;

  auto* finder = QueryInterface<IParameterFinder>(view);
  ParamID id = 99;
  EXPECT_EQ(finder->findParameter(125, 125, &id), kResultOk);
  EXPECT_EQ(id, 2u);
  id = 99;
  EXPECT_EQ(finder->findParameter(105, 105, &id), kResultFalse) << "the panel shows none";
  EXPECT_EQ(finder->findParameter(10, 10, &id), kResultFalse);
  EXPECT_EQ(id, 99u);
  finder->release();
  Window()->editorControl = nullptr;
  parameter->DetachControl();
}

TEST_F(Vst3EditorTest, ContentScaleAsksTheFrameForTheWindowSize) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  auto* scale = QueryInterface<IPlugViewContentScaleSupport>(view);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultFalse); // no window yet
  ViewRect rect{};
  view->getSize(&rect);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultFalse); // no frame
  FakeFrame frame;
  view->setFrame(&frame);
  // The frame's resize comes back as a size request, answered at once.
  int32_t nested = -1;
  frame.onResize = [&](IPlugView*, const ViewRect&) {
    nested = instance->adapter->ChangeEditorSize(10, 10);
  };
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
  EXPECT_EQ(Window()->scaleRefreshes, 1);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].right, 800);
  EXPECT_EQ(frame.requests[0].bottom, 600);
  EXPECT_EQ(nested, 1);
  scale->release();
  view->setFrame(nullptr);
}

TEST_F(Vst3EditorTest, ChangeEditorSizeGoesThroughTheFrame) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  NAudioPluginVST3Adapter& adapter = *instance->adapter;
  EXPECT_EQ(adapter.ChangeEditorSize(500, 400), 0); // no window
  FakeFrame frame;
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(&parent, "HWND"), kResultOk);
  EXPECT_EQ(adapter.ChangeEditorSize(500, 400), 1);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].right, 500);
  EXPECT_EQ(frame.requests[0].bottom, 400);
  // A request while the guard is held is refused.
  adapter.GetResizeGuard().store(1);
  EXPECT_EQ(adapter.ChangeEditorSize(600, 400), 0);
  adapter.GetResizeGuard().store(0);
  // The host's own size is not echoed back while onSize applies it.
  frame.onResize = [&](IPlugView* v, const ViewRect& r) {
    ViewRect copy = r;
    v->onSize(&copy);
  };
  Window()->sizes.clear();
  EXPECT_EQ(adapter.ChangeEditorSize(700, 500), 1);
  EXPECT_EQ(frame.requests.size(), 2u);
  EXPECT_EQ(Window()->sizes.size(), 1u);
  view->removed();
  view->setFrame(nullptr);
  EXPECT_EQ(adapter.ChangeEditorSize(700, 500), 0); // no frame
}

TEST_F(Vst3EditorTest, KeysAreHandledOnlyByAWindow) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  ASSERT_EQ(view->attached(&parent, "HWND"), kResultOk);
  EXPECT_EQ(view->onKeyDown('a', 0, 1), kResultOk);
  Window()->routeAnswer = false;
  EXPECT_EQ(view->onKeyUp(0, 11, 0), kResultFalse);
  ASSERT_EQ(Window()->routed.size(), 3u);
  EXPECT_EQ(Window()->routed[0].character, u'a'); // the host's Shift is not read
  EXPECT_EQ(Window()->routed[2].keyCode, 37);
  view->removed();
}

TEST_F(Vst3EditorTest, TheViewAndTheAdapterOutliveEachOther) {
  Make();
  ASSERT_NE(MakeView(), nullptr);
  FakeFrame frame;
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(&parent, "HWND"), kResultOk);
  // The host lets the instance go first: the view answers without it.
  instance.reset();
  ViewRect rect{1, 2, 3, 4};
  EXPECT_EQ(view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(view->attached(&parent, "HWND"), kResultFalse);
  EXPECT_EQ(view->onSize(&rect), kResultFalse);
  EXPECT_EQ(view->removed(), kResultFalse);
  ReleaseView();
  // The other way: the released view leaves the adapter without one.
  Make();
  ASSERT_NE(MakeView(), nullptr);
  view->setFrame(&frame);
  ReleaseView();
  EXPECT_EQ(instance->adapter->GetEditorView(), nullptr);
  EXPECT_EQ(instance->adapter->ChangeEditorSize(10, 10), 0);
  // A second view takes the first one's place; the first is left alone.
  IPlugView* first = MakeView();
  IPlugView* second = instance->controller->createView("editor");
  EXPECT_EQ(instance->adapter->GetEditorView(),
            static_cast<NAudioPluginVST3Adapter::NEditor*>(second));
  instance.reset();
  first->release();
  second->release();
  view = nullptr;
}

// -- The context menu -----------------------------------------------------------------

class Vst3ContextMenuTest : public Vst3EditorTest {
protected:
  void Open(const char* hostName = "Fake Host") {
    Make(hostName);
    instance->controller->setComponentHandler(&handler);
    ASSERT_NE(MakeView(), nullptr);
    ASSERT_EQ(view->attached(&parent, "HWND"), kResultOk);
  }
  void TearDown() override {
    if (view) view->removed();
    handler.menu.ReleaseTargets();
    if (instance) instance->controller->setComponentHandler(nullptr);
    Vst3EditorTest::TearDown();
  }
  // A press of kind on the control of index; its kind afterwards.
  int32_t Press(int32_t index, int32_t kind, uint8_t modifiers = 0) {
    NParameterGestureData gesture;
    gesture.gesture = kind;
    gesture.modifiers = modifiers;
    gesture.x = 31;
    gesture.y = 47;
    instance->adapter->TouchAutomation(index, gesture);
    return gesture.gesture;
  }

  MenuHandler handler;
};

TEST_F(Vst3ContextMenuTest, ARightPressShowsTheHostMenuAndAChoiceReachesThePlugin) {
  Open();
  EXPECT_EQ(Press(3, 1), -1);
  ASSERT_EQ(handler.ids.size(), 1u);
  EXPECT_EQ(handler.ids[0], 3u);
  EXPECT_EQ(handler.views[0], view);
  ASSERT_EQ(handler.menu.items.size(), 2u);
  EXPECT_EQ(handler.menu.Name(0), "Default value");
  EXPECT_EQ(handler.menu.Name(1), "Help");
  EXPECT_EQ(handler.menu.items[0].first.flags, 0);
  ASSERT_EQ(handler.menu.popups.size(), 1u);
  EXPECT_EQ(handler.menu.popups[0], std::make_pair(31, 47));
  // Default value puts the parameter back.
  ASSERT_EQ(HostParameter(3), &instance->plugin->depth);
  const double initial = instance->plugin->depth.GetNormalized();
  instance->plugin->depth.SetNormalized(0.9);
  IContextMenuTarget* target = handler.menu.items[0].second;
  EXPECT_EQ(target->executeMenuItem(handler.menu.items[0].first.tag), kResultOk);
  EXPECT_DOUBLE_EQ(instance->plugin->depth.GetNormalized(), initial);
  // No edit gesture began: the override takes the interface's place.
  EXPECT_TRUE(handler.Of('b').empty());
  // A middle press shows it too.
  handler.menu.ReleaseTargets();
  EXPECT_EQ(Press(2, 2, 0x10), -1);
  EXPECT_EQ(handler.menu.items.size(), 1u); // no help for Width
}

TEST_F(Vst3ContextMenuTest, NoMenuForOtherPressesHostsOrIndices) {
  struct Case {
    const char* name;
    const char* host;
    bool handler3;
    int32_t index;
    int32_t kind;
    uint8_t modifiers;
  };
  const Case cases[] = {
      {"with Shift", "Fake Host", true, 3, 1, 0x40},
      {"with Control", "Fake Host", true, 3, 1, 0x10},
      {"left press", "Fake Host", true, 3, 0, 0},
      {"right release", "Fake Host", true, 3, 4, 0},
      {"Bitwig", "The bitwig studio", true, 3, 1, 0},
      {"no IComponentHandler3", "Fake Host", false, 3, 1, 0},
      {"index at the count", "Fake Host", true, -1, 1, 0},
      {"negative index", "Fake Host", true, -2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.menus = c.handler3;
    Open(c.host);
    const int32_t index = c.index == -1 ? instance->plugin->GetHostParameterCount() : c.index;
    EXPECT_EQ(Press(index, c.kind, c.modifiers), c.kind);
    EXPECT_TRUE(handler.ids.empty());
    view->removed();
    ReleaseView();
    instance->controller->setComponentHandler(nullptr);
    instance.reset();
  }
}

TEST_F(Vst3ContextMenuTest, AHostWithoutAMenuLeavesThePressAlone) {
  handler.giveMenu = false;
  Open();
  EXPECT_EQ(Press(3, 1), 1);
  EXPECT_EQ(handler.ids.size(), 1u);
  EXPECT_EQ(handler.refs.load(), 1u + 1u); // the adapter's own reference only
}

TEST_F(Vst3ContextMenuTest, AChoiceAfterThePluginsLastReleaseStillFindsIt) {
  Open();
  ASSERT_EQ(Press(3, 1), -1);
  IContextMenuTarget* target = handler.menu.items[0].second;
  auto* object = static_cast<NPluginContextMenuTarget*>(target);
  EXPECT_STREQ(object->isA(), "NPluginContextMenuTarget");
  EXPECT_TRUE(object->isTypeOf("FObject", true));
  void* part = nullptr;
  ASSERT_EQ(target->queryInterface(IContextMenuTarget::kIid.bytes, &part), kResultOk);
  target->release();
  view->removed();
  ReleaseView();
  instance->controller->setComponentHandler(nullptr);
  // The host releases the plug-in with the menu still open.
  instance->component->release();
  instance->component = nullptr;
  EXPECT_EQ(target->executeMenuItem(0), kResultOk);
  handler.menu.ReleaseTargets(); // the adapter goes with the last target
  instance.reset();
}

} // namespace
} // namespace vst3test

namespace vst3test {
namespace {

// Two instances open and close their editors 50 times each while another
// thread processes their blocks: the blocks allocate nothing and nothing
// races (TSan) or leaks (ASan).
TEST_F(Vst3EditorTest, OpeningAndClosingWhileBlocksRun) {
  creator = std::make_unique<ScopedEditorCreator>(&Knobs);
  Instance first;
  Instance second;
  Instance* instances[] = {&first, &second};
  for (Instance* each : instances)
    each->Start(48000, 256);
  std::atomic<bool> done{false};
  std::atomic<int64_t> allocations{0};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    Block block(256);
    while (!done.load()) {
      for (Instance* each : instances)
        allocations +=
            allocationtest::AllocationsDuring([&] { each->processor->process(&block.data); });
      blocks.fetch_add(1);
      std::this_thread::yield();
    }
  });
  while (blocks.load() < 2)
    std::this_thread::yield();
  FakeFrame frame;
  int parentWindow = 0;
  for (Instance* each : instances) {
    IPlugView* editor = each->controller->createView("editor");
    ASSERT_NE(editor, nullptr);
    editor->setFrame(&frame);
    for (int round = 0; round < 50; ++round) {
      ASSERT_EQ(editor->attached(&parentWindow, "X11EmbedWindowID"), kResultOk);
      ViewRect rect{};
      editor->getSize(&rect);
      ViewRect host{0, 0, 640 + round, 480};
      editor->onSize(&host);
      each->adapter->ChangeEditorSize(700, 500);
      editor->onKeyDown('a', 0, 0);
      editor->removed();
    }
    editor->setFrame(nullptr);
    editor->release();
  }
  const int64_t before = blocks.load();
  while (blocks.load() < before + 2)
    std::this_thread::yield();
  done = true;
  audio.join();
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations.load(), 0);
  }
  EXPECT_EQ(creator->Made(), 2);
  for (Instance* each : instances)
    each->Stop();
}

} // namespace
} // namespace vst3test
