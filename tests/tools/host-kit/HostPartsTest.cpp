// The host kit's parts without a server: its PNG files, its loop, which
// calls no handler an earlier one removed, and the run loop the VST3 frame
// offers as a plug-in reaches it, hostile calls included.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tools/host-kit/HostLoop.h"
#include "tools/host-kit/Picture.h"
#include "tools/host-kit/Vst2IdleTimer.h"
#include "tools/host-kit/Vst3Frame.h"
#include "tools/host-kit/Vst3RunLoop.h"

namespace {

using hostkit::HostLoop;
using hostkit::LayoutMatch;
using hostkit::Picture;

// A dark panel with lighter squares and thin strokes.
Picture PanelPicture() {
  Picture picture;
  picture.width = 320;
  picture.height = 240;
  // Three bytes per pixel. The cast comes first so that the whole product is computed as size_t.
  picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = 0; x < picture.width; ++x) {
      uint8_t* pixel = picture.At(x, y);
      const bool square = (x / 40) % 2 == 0 && (y / 40) % 2 == 1;
      const bool stroke = (y % 40 > 30) && (x % 5 == 0);
      // A stroke wins over a square where they overlap. The highest level is 230, so adding 20
      // gives 250 and still fits in a byte. The three different values make swapped colour
      // channels visible.
      const uint8_t level = stroke ? 230 : square ? 120 : 30;
      pixel[0] = level;
      pixel[1] = static_cast<uint8_t>(level + 10);
      pixel[2] = static_cast<uint8_t>(level + 20);
    }
  return picture;
}

TEST(HostPicture, PngRoundTrips) {
  const Picture panel = PanelPicture();
  // The process id keeps test processes running at the same time from sharing a file.
  const std::string path = testing::TempDir() + "host-picture-" + std::to_string(getpid()) + ".png";
  std::string error;
  ASSERT_TRUE(WritePng(path, panel, error)) << error;
  Picture read;
  ASSERT_TRUE(ReadPng(path, read, error)) << error;
  EXPECT_EQ(read.width, panel.width);
  EXPECT_EQ(read.height, panel.height);
  EXPECT_EQ(read.rgb, panel.rgb);
  unlink(path.c_str());
  // The file is gone by now, so this checks the refusal of a missing one.
  EXPECT_FALSE(ReadPng(path, read, error));
  FILE* garbage = std::fopen(path.c_str(), "wb");
  ASSERT_NE(garbage, nullptr);
  std::fputs("\x89PNG\r\n\x1a\n but nothing after the signature", garbage);
  std::fclose(garbage);
  // Emptied so that the message checked below can only come from the second refusal.
  error.clear();
  EXPECT_FALSE(ReadPng(path, read, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read.rgb, panel.rgb) << "a refused file leaves the picture as it was";
  unlink(path.c_str());
}

// A mostly flat panel: small bright squares, one every 40 px, on a plain
// background that covers all but a few per cent of its cells.
Picture SparsePicture(int32_t right) {
  Picture picture;
  // Each 40 x 40 tile holds one 6 x 6 square, which is 36 of 1600 pixels or 2.25 per cent. The
  // parameter shifts the squares right and leaves the background unchanged.
  picture.width = 320;
  picture.height = 240;
  picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 30);
  for (int32_t y = 0; y < picture.height; ++y)
    for (int32_t x = right; x < picture.width; ++x)
      if ((x - right) % 40 >= 1 && (x - right) % 40 <= 6 && y % 40 >= 1 && y % 40 <= 6)
        std::fill_n(picture.At(x, y), 3, uint8_t{230});
  return picture;
}

// The flat cells look alike wherever the layout lies: only the cells with
// detail tell a moved picture from the reference.
TEST(HostPicture, LayoutMatchWeighsOnlyTheCellsWithDetail) {
  const Picture reference = SparsePicture(0);
  EXPECT_EQ(LayoutMatch(reference, reference), 1.0);
  // A shift of 3 px leaves only half of each 6 px square over its old place. A score over all
  // cells would still be high because of the background.
  EXPECT_LT(LayoutMatch(SparsePicture(3), reference), 0.5) << "moved 3 px right";
  Picture flat = reference;
  std::fill(flat.rgb.begin(), flat.rgb.end(), uint8_t{30});
  EXPECT_EQ(LayoutMatch(reference, flat), 0.0) << "a reference with nothing to place it by";
}

TEST(HostLoop, AHandlerRemovedByAnEarlierOneIsNotCalled) {
  int first[2], second[2];
  ASSERT_EQ(pipe(first), 0);
  ASSERT_EQ(pipe(second), 0);
  HostLoop loop;
  int firstCalls = 0, secondCalls = 0, timerCalls = 0;
  // The loop identifies registrations by these addresses, not by the values, so three separate
  // variables are needed although all hold 0.
  const int keyA = 0, keyB = 0, keyTimer = 0;
  // Whichever handler runs first removes the other and the timer.
  loop.AddReader(&keyA, first[0], [&](int) {
    ++firstCalls;
    loop.RemoveReader(&keyB);
    loop.RemoveTimer(&keyTimer);
  });
  loop.AddReader(&keyB, second[0], [&](int) {
    ++secondCalls;
    loop.RemoveReader(&keyA);
    loop.RemoveTimer(&keyTimer);
  });
  loop.AddTimer(&keyTimer, std::chrono::milliseconds(1), [&] { ++timerCalls; });
  // A key that is already registered is refused, and the first handler stays in place.
  EXPECT_FALSE(loop.AddReader(&keyA, first[0], [](int) {}));
  // Both pipes get their byte before the loop runs, so both readers are ready together and the
  // removal happens while the other one is still due.
  ASSERT_EQ(write(first[1], "x", 1), 1);
  ASSERT_EQ(write(second[1], "x", 1), 1);
  loop.RunUntil([&] { return firstCalls + secondCalls > 0; },
                HostLoop::Clock::now() + std::chrono::seconds(30));
  EXPECT_EQ(firstCalls + secondCalls, 1);
  EXPECT_EQ(timerCalls, 0);
  // The reader left is the one that ran, since it removed the other but not itself.
  EXPECT_EQ(loop.Readers(), 1u);
  EXPECT_EQ(loop.Timers(), 0u);
  for (int fd : {first[0], first[1], second[0], second[1]})
    close(fd);
}

// An effect whose dispatcher counts the idle calls.
int gIdleCalls = 0;
// The dispatcher is a plain function pointer and cannot capture anything, which is why the count
// is a global that the test resets first.
intptr_t CountIdle(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  if (opcode == effEditIdle) ++gIdleCalls;
  return 0;
}

TEST(HostVst2IdleTimer, IdlesTheEditorFromTheLoopWhileItLives) {
  AEffect effect{};
  effect.dispatcher = &CountIdle;
  HostLoop loop;
  gIdleCalls = 0;
  {
    const hostkit::Vst2IdleTimer idle(loop, effect);
    EXPECT_EQ(loop.Timers(), 1u);
    EXPECT_EQ(gIdleCalls, 0) << "idled only from the loop";
    // The result tells whether three idle calls came before the deadline. The 30 seconds only
    // bound a failing run; a passing one ends as soon as the count is reached.
    EXPECT_TRUE(loop.RunUntil([] { return gIdleCalls >= 3; },
                              HostLoop::Clock::now() + std::chrono::seconds(30)));
  }
  EXPECT_EQ(loop.Timers(), 0u);
  const int calls = gIdleCalls;
  // Runs the loop for a while after the timer's scope has ended, so that a registration left
  // behind would have time to raise the count.
  loop.RunFor(std::chrono::milliseconds(40));
  EXPECT_EQ(gIdleCalls, calls) << "no idle after the timer went";
}

// A plug-in's handler: counts its calls and the references the host holds.
class CountingHandler : public vst3::IEventHandler, public vst3::ITimerHandler {
public:
  vst3::tresult queryInterface(const char*, void** obj) override {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // The count starts at 0 and so shows just the references the host holds. Release deletes nothing
  // because the test keeps the handler on its stack.
  uint32_t addRef() override { return static_cast<uint32_t>(++references); }
  uint32_t release() override { return static_cast<uint32_t>(--references); }
  // The byte is left in the pipe, which therefore stays readable. The handler may be called more
  // than once, and the test asks only for a count above zero.
  void onFDIsSet(int) override { ++readable; }
  void onTimer() override { ++timers; }

  int references = 0;
  int readable = 0;
  int timers = 0;
};

TEST(HostVst3Frame, ServesRegistrationsOnTheLoopAndRefusesHostileOnes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  HostLoop loop;
  hostkit::Vst3RunLoop hostRunLoop(loop);
  hostkit::Vst3Frame frame(hostRunLoop, nullptr);
  // Asks through the frame interface, the one a plug-in is given, and not through the run loop
  // object the test made itself.
  vst3::IRunLoop* runLoop =
      vst3::QueryInterface<vst3::IRunLoop>(static_cast<vst3::IPlugFrame*>(&frame));
  ASSERT_NE(runLoop, nullptr) << "the frame answers the run-loop interface";
  CountingHandler handler;
  EXPECT_EQ(runLoop->registerEventHandler(nullptr, ends[0]), vst3::kInvalidArgument);
  EXPECT_EQ(runLoop->registerEventHandler(&handler, -1), vst3::kInvalidArgument);
  EXPECT_EQ(runLoop->registerTimer(nullptr, 10), vst3::kInvalidArgument);
  EXPECT_EQ(runLoop->registerTimer(&handler, 0), vst3::kInvalidArgument);
  // Removing a handler that was never registered gives kResultFalse, unlike the null or
  // out-of-range arguments above, which give kInvalidArgument.
  EXPECT_EQ(runLoop->unregisterEventHandler(&handler), vst3::kResultFalse);
  EXPECT_EQ(runLoop->unregisterTimer(&handler), vst3::kResultFalse);
  ASSERT_EQ(runLoop->registerEventHandler(&handler, ends[0]), vst3::kResultOk);
  ASSERT_EQ(runLoop->registerTimer(&handler, 1), vst3::kResultOk);
  EXPECT_EQ(runLoop->registerEventHandler(&handler, ends[0]), vst3::kResultFalse);
  // One reference for the event handler and one for the timer. The refused calls, the repeated
  // registration included, must hold none.
  EXPECT_EQ(handler.references, 2);

  ASSERT_EQ(write(ends[1], "x", 1), 1);
  loop.RunUntil([&] { return handler.readable > 0 && handler.timers > 0; },
                HostLoop::Clock::now() + std::chrono::seconds(30));
  EXPECT_GT(handler.readable, 0);
  EXPECT_GT(handler.timers, 0);

  EXPECT_EQ(runLoop->unregisterEventHandler(&handler), vst3::kResultOk);
  // The timer still holds its reference, since the two registrations of one handler are removed
  // separately.
  EXPECT_EQ(handler.references, 1);
  // What the plug-in leaves registered the host drops before the library goes.
  hostRunLoop.DropRegistrations();
  EXPECT_EQ(handler.references, 0);
  EXPECT_EQ(loop.Readers() + loop.Timers(), 0u);
  // The pipe is closed only after its registration is gone, so the loop never watches a closed
  // descriptor.
  close(ends[0]);
  close(ends[1]);
}

} // namespace
