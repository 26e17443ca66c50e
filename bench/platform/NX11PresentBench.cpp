// A 1200 x 800 window surface presented on a virtual X server beside a bare
// XShmPutImage of an image already in shared memory into the same window: the
// present's own cost is the copy of the surface into its shared image.

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <vector>

#include "bench/BenchPair.h"
#include "platform/ui/NX11Window.h"
#include "platform/ui/XvfbServer.h"

// The X headers last: their macros would rename names of the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

constexpr int32_t kWidth = 1200, kHeight = 800;

// One shared image of the size on a connection of its own, put into the
// same window the framework presents to, so both meet the same clipping.
class BareShmWindow {
public:
  BareShmWindow(const char* display, Window window)
      : mDisplay(XOpenDisplay(display)), mWindow(window) {
    if (!mDisplay || !XShmQueryExtension(mDisplay)) return;
    const int screen = DefaultScreen(mDisplay);
    mGc = XCreateGC(mDisplay, mWindow, 0, nullptr);
    mImage =
        XShmCreateImage(mDisplay, DefaultVisual(mDisplay, screen), DefaultDepth(mDisplay, screen),
                        ZPixmap, nullptr, &mSegment, kWidth, kHeight);
    mSegment.shmid =
        shmget(IPC_PRIVATE, size_t(mImage->bytes_per_line) * kHeight, IPC_CREAT | 0600);
    mSegment.shmaddr = mImage->data = static_cast<char*>(shmat(mSegment.shmid, nullptr, 0));
    shmctl(mSegment.shmid, IPC_RMID, nullptr);
    XShmAttach(mDisplay, &mSegment);
    XSync(mDisplay, False);
  }
  ~BareShmWindow() {
    if (!mImage) {
      if (mDisplay) XCloseDisplay(mDisplay);
      return;
    }
    XShmDetach(mDisplay, &mSegment);
    shmdt(mSegment.shmaddr);
    mImage->data = nullptr;
    XDestroyImage(mImage);
    XCloseDisplay(mDisplay);
  }
  bool IsReady() const { return mImage != nullptr; }
  void Put() {
    XShmPutImage(mDisplay, mWindow, mGc, mImage, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(mDisplay, False);
  }

private:
  Display* mDisplay;
  Window mWindow;
  GC mGc = nullptr;
  XImage* mImage = nullptr;
  XShmSegmentInfo mSegment = {};
};

void BM_Present1200x800(benchmark::State& state) {
  XvfbServer server;
  if (!server.IsRunning()) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  std::unique_ptr<NX11Window> window = NX11Window::Open(server.Name(), kWidth, kHeight);
  if (!window) {
    state.SkipWithError("no display");
    return;
  }
  BareShmWindow bare(server.Name(), Window(window->GetId()));
  if (!bare.IsReady()) {
    state.SkipWithError("no shared-memory images on this server");
    return;
  }
  window->Show();
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0xFF204080u);
  window->Present(pixels.data(), kWidth, kHeight);
  BenchPair pair;
  for (auto _ : state)
    pair.Run([&] { window->Present(pixels.data(), kWidth, kHeight); }, [&] { bare.Put(); });
  pair.Report(state, 1, 0);
  state.SetLabel(window->UsesSharedMemory() ? "shared memory" : "plain images");
}
BENCHMARK(BM_Present1200x800)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
