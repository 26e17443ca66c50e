// The OpenGL drawer on llvmpipe under a virtual server with GLX: a bitmap's
// upload beside a bare glTexImage2D of the same pixels, and a frame that
// repaints a tenth of the window (the controls under the dirty rectangle,
// clipped to it, over the kept framebuffer) beside one that repaints it
// whole. Both frames end the same way: the framebuffer shown and swapped.
// The frames' round trips to the X server are counted beside them: the
// drawer's own (five a frame while it synced around make-current, swap and
// release and read the window's size twice) and the driver's.

#include <cstdio>
#include <memory>
#include <vector>

#include <GL/gl.h>

#include "bench/BenchPair.h"
#include "drawer/opengl/NDrawerOpenGL.h"
#include "drawer/opengl/NGLTexture.h"
#include "graphics/bitmap/NBitmap.h"
#include "platform/gl/NGlxApi.h"
#include "platform/ui/NWin32.h"
#include "platform/ui/NWindowBackend.h"
#include "platform/ui/NX11Window.h"
#include "platform/ui/XRoundTrips.h"
#include "platform/ui/XvfbServer.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr int32_t kCell = 40; // 20 x 15 cells stand for the controls

// A window with an OpenGL context on a server of its own.
class GlWindow {
public:
  GlWindow() {
    if (!mServer.IsRunning()) return;
    mConnection = NX11Connection::Open(mServer.Name());
    if (!mConnection) return;
    SetWindowBackend(mConnection.get());
    SetGlxDisplayName(mServer.Name());
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"OpenGLBench";
    RegisterClassExW(&windowClass);
    mWindow = CreateWindowExW(0, u"OpenGLBench", u"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, nullptr, nullptr);
    ShowWindow(mWindow, SW_SHOW);
    mConnection->PumpOnce();
    if (!drawer.CreateContext(mWindow)) return;
    drawer.MakeCurrent();
    drawer.StartFramebuffer(true);
    drawer.ReleaseCurrent();
    ready = true;
  }
  ~GlWindow() {
    drawer.ReleaseContext();
    NDrawerOpenGL::ReleaseGlobalContext();
    if (mWindow) DestroyWindow(mWindow);
    SetWindowBackend(nullptr);
  }
  // Waits for the rendering to finish: a pixel read cannot run ahead.
  void Finish() {
    uint32_t pixel = 0;
    Gl().ReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
  }

  bool ready = false;
  NDrawerOpenGL drawer;

private:
  XvfbServer mServer{true};
  std::unique_ptr<NX11Connection> mConnection;
  HWND mWindow = nullptr;
};

void BM_Upload512(benchmark::State& state) {
  GlWindow window;
  if (!window.ready) {
    state.SkipWithError("no OpenGL context on a virtual server");
    return;
  }
  NBitmap bitmap(512, 512);
  bitmap.Fill(0xff336699u);
  window.drawer.BeginFrame(kWidth, kHeight, 1.0, 1.0);
  uint32_t bare = 0;
  Gl().GenTextures(1, &bare);
  BenchPair pair;
  for (auto _ : state)
    pair.Run(
        [&] {
          bitmap.MarkChanged();
          NGLTexture::GetForBitmap(bitmap, false);
          window.Finish();
        },
        [&] {
          Gl().BindTexture(GL_TEXTURE_2D, bare);
          Gl().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                          bitmap.Pixel(0, 0));
          Gl().BindTexture(GL_TEXTURE_2D, 0);
          window.Finish();
        });
  // Speed at least 0.8 of the bare upload's: time at most 1.25 of it.
  pair.Report(state, 1, 1.25);
  Gl().DeleteTextures(1, &bare);
  window.drawer.EndFrame();
}
BENCHMARK(BM_Upload512)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One control: its picture, a frame and a filled circle.
void PaintCell(NDrawerOpenGL& drawer, const NBitmap& picture, int32_t column, int32_t row) {
  const NRect cell{column * kCell, row * kCell, column * kCell + kCell - 1,
                   row * kCell + kCell - 1};
  drawer.StretchBlt(cell, picture, {0, 0, picture.Width - 1, picture.Height - 1}, 255,
                    BlendMode::AlphaBlend);
  drawer.Rectangle(cell, NColor(0xffffffffu), BlendMode::AlphaBlend);
  drawer.FillRoundRectangle({cell.Left + 4, cell.Top + 4, cell.Right - 4, cell.Bottom - 4}, 8,
                            NColor(0x80ff8040u), BlendMode::AlphaBlend);
  drawer.FillCircle({cell.Left + kCell / 2, cell.Top + kCell / 2}, 12, NColor(0xc040c0ffu),
                    BlendMode::AlphaBlend);
}

// The frame with the controls whose cells meet the dirty columns and rows.
void Frame(GlWindow& window, const NBitmap& picture, int32_t columns, int32_t rows) {
  NDrawerOpenGL& drawer = window.drawer;
  drawer.BeginFrame(kWidth, kHeight, 1.0, 1.0);
  drawer.SetClipRect(NRect{0, 0, columns * kCell - 1, rows * kCell - 1});
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column)
      PaintCell(drawer, picture, column, row);
  drawer.EndFrame();
  drawer.MakeCurrent();
  window.Finish();
  drawer.ReleaseCurrent();
}

void BM_RepaintTenthBesideWhole(benchmark::State& state) {
  GlWindow window;
  if (!window.ready || window.drawer.Framebuffer() == 0) {
    state.SkipWithError("no OpenGL context with a framebuffer on a virtual server");
    return;
  }
  NBitmap picture(64, 64);
  picture.Fill(0xff204060u);
  // Cells 20 x 15 in all; 6 x 5 of them are a tenth of the window.
  Frame(window, picture, 20, 15);
  xroundtrips::Counts& roundTrips = xroundtrips::Get();
  const int64_t own = roundTrips.own.load(), driver = roundTrips.driver.load();
  BenchPair pair;
  int64_t frames = 0;
  for (auto _ : state) {
    pair.Run([&] { Frame(window, picture, 6, 5); }, [&] { Frame(window, picture, 20, 15); });
    frames += 2;
  }
  pair.Report(state, 1, 0.5);
  state.counters["x_round_trips/frame"] = double(roundTrips.own.load() - own) / double(frames);
  state.counters["driver_round_trips/frame"] =
      double(roundTrips.driver.load() - driver) / double(frames);
}
BENCHMARK(BM_RepaintTenthBesideWhole)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
