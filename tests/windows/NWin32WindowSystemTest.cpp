/*
 * Checks the life of a native window from its creation to its destruction: its class and styles,
 * the record kept in the control's slots, scales, placement, hosting, the fallback drawer and
 * painting. The tests start a window system from the fixture, open a window for a recording
 * control and compare the system's answers with the state of the headless display. A separate test
 * covers the slot table in which that record is stored. Rectangles here include their last pixel,
 * so a window 200 wide at 100 ends at 299.
 */
#include <cstdio>
#include <filesystem>
#include <thread>

#include "WindowTestFixture.h"
#include "core/containers/NDataSlots.h"
#include "graphics/images/NImageFile.h"

namespace {

constexpr uint32_t kWindowTag = MakeSlotTag("W3WD");

TEST(NDataSlotsTest, TagsProbeUpwardFromTheirHomeSlotAndWrap) {
  // The first character lies in the lowest byte: W, 3, W, D are 0x57, 0x33, 0x57, 0x44, which
  // reads as 0x44573357.
  EXPECT_EQ(kWindowTag, 0x44573357u);
  EXPECT_EQ(HomeSlot(kWindowTag, 16), 7);
  EXPECT_EQ(HomeSlot(MakeSlotTag("W3CD"), 8), 3);
  struct Case {
    std::vector<int32_t> taken;
    int32_t expected;
  };
  // The search starts at home slot 7 and goes upward. With 7 to 15 taken it wraps to 0, and with 0
  // taken as well it ends at 1.
  const Case cases[] = {{{}, 7},
                        {{7}, 8},
                        {{7, 8, 9, 10, 11, 12, 13, 14, 15}, 0},
                        {{7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, 1}};
  for (const Case& test : cases) {
    NDataSlot slots[16];
    // Adding the index gives the occupied slots distinct tags, none equal to kWindowTag, so
    // FindSlot has to step over them.
    for (const int32_t index : test.taken)
      slots[index] = {MakeSlotTag("XXXX") + uint32_t(index), NDataSlot::kPlain, nullptr};
    EXPECT_EQ(StoreSlot(slots, kWindowTag, NDataSlot::kPlain, nullptr), test.expected);
    EXPECT_EQ(FindSlot(slots, kWindowTag), test.expected);
  }
  // In a full table the probe must end after one round and report -1, for storing as well as for
  // finding.
  NDataSlot full[16];
  for (int32_t i = 0; i < 16; ++i)
    full[i] = {uint32_t(i), NDataSlot::kPlain, nullptr};
  EXPECT_EQ(StoreSlot(full, kWindowTag, NDataSlot::kPlain, nullptr), -1);
  EXPECT_EQ(FindSlot(full, kWindowTag), -1);
}

TEST_F(WindowTest, TheWindowSystemIsKindThreeAndNamesItself) {
  NWin32WindowSystem& system = Start();
  int32_t kind = 0;
  system.GetKind(kind);
  EXPECT_EQ(kind, 3);
  NWindowSystemDescription description;
  // Starts from a value other than the expected 0, so the check fails if GetDescription leaves the
  // field alone.
  description.number = 5;
  system.GetDescription(description);
  EXPECT_EQ(description.number, 0);
  EXPECT_EQ(NarrowText(description.name), "Win32 native window-system");
}

TEST_F(WindowTest, ANativeWindowIsAPopupOfTheRegisteredClassWithItsRecordInSlotSeven) {
  NWin32WindowSystem& system = Start();
  const NString name = system.GetClassName();
  // The name is "NWindow" followed by the window system's own address as 16 upper-case hexadecimal
  // digits. Two window systems alive at the same time therefore register different class names.
  ASSERT_EQ(name.Length(), 7 + 16);
  const std::string text = NarrowText(name);
  EXPECT_EQ(text.substr(0, 7), "NWindow");
  EXPECT_EQ(std::stoull(text.substr(7), nullptr, 16), reinterpret_cast<uintptr_t>(&system));
  EXPECT_EQ(text.substr(7).find_first_not_of("0123456789ABCDEF"), std::string::npos);

  RecordingControl control(&system);
  // A foreign entry occupies the home slot 7, so the window's record moves on to slot 8.
  control.Slots[7] = {MakeSlotTag("ABCD"), NDataSlot::kPlain, nullptr};
  HWND window = Open(system, control);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(control.Slots[8].tag, kWindowTag);
  EXPECT_EQ(control.Slots[8].kind, NDataSlot::kOwned);
  // The user data holds the control's address, which leads from a native handle back to its
  // control.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&control));
  // Visibility is masked out, as the check concerns the styles given at creation.
  EXPECT_EQ(NHeadlessDisplay::GetStyle(window) & ~WS_VISIBLE,
            WS_POPUP | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  EXPECT_EQ(NHeadlessDisplay::GetExStyle(window),
            WS_EX_TOPMOST | WS_EX_ACCEPTFILES | WS_EX_TOOLWINDOW);
  EXPECT_EQ(system.GetRect(&control), (NRect{100, 50, 299, 149}));

  system.DestroyNativeWindow(&control);
  EXPECT_FALSE(IsWindow(window));
  // Destroying the window frees its slot. After that the queries answer with null, an empty
  // rectangle and false, so a control without a window may still be asked.
  EXPECT_EQ(control.Slots[8].tag, NDataSlot::kFree);
  EXPECT_EQ(system.GetNativeHandle(&control), nullptr);
  EXPECT_EQ(system.GetRect(&control), NRect{});
  EXPECT_FALSE(system.IsMaximized(&control));
}

TEST_F(WindowTest, AControlGoneWithoutDestroyingItsWindowTakesTheWindowAlong) {
  NWin32WindowSystem& system = Start();
  HWND window = nullptr;
  {
    RecordingControl control(&system);
    control.Active = true;
    window = Open(system, control);
  }
  // The control's end destroys the window too. Otherwise a later message would reach a window
  // whose user data points at a dead control.
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(PostMessageW(window, WM_MOUSEMOVE, 0, 0), 0);
  EXPECT_EQ(system.ProcessPendingMessages(), 0);
}

TEST_F(WindowTest, DisplayScalesFollowTheMonitorsDpi) {
  struct Case {
    const char* name;
    bool hdpi;
    int32_t awareness;
    bool dpiForWindow;
    double defaultScale;
    double windowScale;
  };
  // The monitors have 144 and 72 dpi, which is 144 / 96 = 1.5 and 72 / 96 = 0.75. Without
  // GetDpiForWindow the 0.75 is raised to 1.0. With HDPI off or a process that is not dpi aware,
  // the scale stays 1.0 throughout.
  const Case cases[] = {
      {"per-window dpi", true, 2, true, 1.5, 0.75},
      {"per-monitor dpi held at 1", true, 2, false, 1.5, 1.0},
      {"HDPI off", false, 2, true, 1.0, 1.0},
      {"process not aware", true, 0, true, 1.0, 1.0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The display and the settings outlast a case, so they are set anew before the window system
    // starts and works out its default scale.
    NHeadlessDisplay::Reset();
    GpuSettings().HDPI = test.hdpi;
    NHeadlessDisplay::SetProcessDpiAwareness(test.awareness);
    NHeadlessDisplay::SetFunctionAvailable("GetDpiForWindow", test.dpiForWindow);
    NHeadlessDisplay::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 144},
                                   {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, 72}});
    NWin32WindowSystem& system = Start();
    EXPECT_DOUBLE_EQ(mWindows->GetDefaultScale(), test.defaultScale);
    RecordingControl control(&system);
    // x 2000 lies on the second monitor, which begins at 1920.
    Open(system, control, {2000, 100});
    system.UpdateWindowScale(&control);
    EXPECT_DOUBLE_EQ(system.GetWindowScale(&control), test.windowScale);
    // The control is told the old and the new scale, and hears nothing when the two are equal.
    if (test.defaultScale == test.windowScale)
      EXPECT_TRUE(control.ScaleChanges.empty());
    else
      EXPECT_EQ(control.ScaleChanges,
                (std::vector<std::pair<double, double>>{{test.defaultScale, test.windowScale}}));
    // Back on the primary monitor.
    system.SetPosition(&control, {10, 10});
    EXPECT_DOUBLE_EQ(system.GetWindowScale(&control), test.hdpi && test.awareness ? 1.5 : 1.0);
    system.DestroyNativeWindow(&control);
    mWindows.reset();
  }
}

TEST_F(WindowTest, MaximizeCoversTheWorkAreaAndRestoreReturnsExactly) {
  NWin32WindowSystem& system = Start();
  RecordingControl control(&system);
  Open(system, control, {100, 50}, {300, 200});
  // Restoring a window that was neither maximized nor minimized leaves it where it is.
  system.Restore(&control);
  EXPECT_EQ(system.GetRect(&control), (NRect{100, 50, 399, 249}));

  system.Maximize(&control);
  EXPECT_TRUE(system.IsMaximized(&control));
  // The work area is 1040 high, so the last row is 1039.
  EXPECT_EQ(system.GetRect(&control), (NRect{0, 0, 1919, 1039}));
  EXPECT_EQ(control.WindowSize, (NSize{1920, 1040}));
  // A second Maximize must not take the maximized rectangle for the one to return to; Restore
  // still finds 100, 50 and 300 by 200.
  system.Maximize(&control);
  system.Restore(&control);
  EXPECT_FALSE(system.IsMaximized(&control));
  EXPECT_EQ(system.GetRect(&control), (NRect{100, 50, 399, 249}));

  system.Minimize(&control);
  EXPECT_TRUE(system.IsMinimized(&control));
  system.Restore(&control);
  EXPECT_FALSE(system.IsMinimized(&control));
  EXPECT_EQ(system.GetRect(&control), (NRect{100, 50, 399, 249}));
}

TEST_F(WindowTest, AnEmbeddedWindowStaysAtItsHostsOriginAndDetachLeavesTheHost) {
  NWin32WindowSystem& system = Start();
  RegisterHostClass();
  HWND host = CreateWindowExW(0, u"Host", u"", WS_VISIBLE, 300, 300, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
  RecordingControl control(&system);
  HWND window = Open(system, control, {40, 40}, {200, 100}, true);
  system.AttachToHostWindow(&control, host);
  EXPECT_EQ(GetParent(window), host);
  EXPECT_EQ(NHeadlessDisplay::GetStyle(window) & (WS_CHILD | WS_POPUP), WS_CHILD);
  // The request asks for 400 by 200 at 50, 60. The size is taken and the place ignored: the window
  // stays at the host's origin 300, 300 and ends at 699, 499.
  system.SetRect(&control, {50, 60, 449, 259});
  EXPECT_EQ(system.GetRect(&control), (NRect{300, 300, 699, 499}));

  // Detaching exchanges the child style for the popup style. The host belongs to someone else and
  // must survive the end of the embedded window.
  system.AttachToHostWindow(&control, nullptr);
  EXPECT_EQ(GetParent(window), nullptr);
  EXPECT_EQ(NHeadlessDisplay::GetStyle(window) & (WS_CHILD | WS_POPUP), WS_POPUP);
  system.DestroyNativeWindow(&control);
  EXPECT_TRUE(IsWindow(host));
}

TEST_F(WindowTest, AWindowWithoutAnOpenGLDrawerSwitchesTheProcessToTheSoftwareDrawer) {
  GpuSettings().Enable = 1;
  NWin32WindowSystem& system = Start();
  RecordingControl control(&system);
  HWND window = Open(system, control);
  ASSERT_EQ(sBoxes.size(), 1u);
  // The start of the message and its cause are matched separately, whatever text stands between
  // them.
  EXPECT_EQ(NarrowText(sBoxes[0]).rfind("Sorry, your system is out of GPU resources.", 0), 0u);
  EXPECT_NE(NarrowText(sBoxes[0]).find("\n\nInformation: No OpenGL drawer installed."),
            std::string::npos);
  // The failure switches the setting for the whole process. The window still opens and paints, and
  // the second window below no longer tries OpenGL, so no further box appears.
  EXPECT_EQ(GpuSettings().Enable.load(), 0);
  ASSERT_TRUE(IsWindow(window));
  UpdateWindow(window);
  EXPECT_EQ(control.Paints, 1);

  RecordingControl second(&system);
  Open(system, second);
  EXPECT_EQ(sBoxes.size(), 1u);
}

TEST_F(WindowTest, ShowFromAnotherThreadIsPostedToTheWindow) {
  NWin32WindowSystem& system = Start();
  RecordingControl control(&system);
  HWND window = Open(system, control);
  system.Hide(&control);
  // The join makes sure that Show has returned before the check. The window is still hidden then,
  // and appears when its own thread pumps the posted message.
  std::thread([&] { system.Show(&control); }).join();
  EXPECT_FALSE(IsWindowVisible(window));
  system.ProcessPendingMessages();
  EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(WindowTest, AHeadlessWindowFilledRedReadsBackAsRedPixels) {
  NWin32WindowSystem& system = Start();
  RecordingControl control(&system);
  HWND window = Open(system, control, {0, 0}, {200, 100});
  NBitmap shot;
  ASSERT_TRUE(system.GetScreenShot(&control, shot));
  ASSERT_EQ(shot.Width, 200);
  ASSERT_EQ(shot.Height, 100);
  int64_t red = 0;
  // Counts the matching pixels instead of stopping at the first wrong one, so a failure tells how
  // much of the picture is missing.
  for (int64_t i = 0; i < shot.Area(); ++i)
    red += shot.Pixels.Items()[i] == 0xFFFF0000u;
  EXPECT_EQ(red, 200 * 100);

  // The pixels reached the window's own surface, not only the back buffer.
  const NHeadlessSurface surface = NHeadlessDisplay::GetSurface(window);
  ASSERT_EQ(surface.width, 200);
  ASSERT_EQ(surface.height, 100);
  int64_t presented = 0;
  // The top byte is masked out here, while the screenshot above is compared with full alpha.
  for (int64_t i = 0; i < 200 * 100; ++i)
    presented += (surface.pixels[i] & 0xFFFFFF) == 0xFF0000u;
  EXPECT_EQ(presented, 200 * 100);

  // The picture stays on disk for a look by eye; the test itself requires just a file that is not
  // empty.
  const std::filesystem::path folder = WINDOW_SCENE_OUTPUT;
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "headless-red-window.png").string();
  SavePNG(shot, NString::FromAnsi(path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::printf("headless window scene: %s\n", path.c_str());
}

} // namespace
