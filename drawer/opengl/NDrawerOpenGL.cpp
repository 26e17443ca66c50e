/*
 * Runs the OpenGL contexts, the frame and its optional off-screen framebuffer, and keeps the clip
 * and blend state that drawing relies on. CreateContext makes the global context on first use and
 * joins the window's context to it; StartFramebuffer then decides whether frames go to a texture
 * or straight to the window. BeginFrame makes the context current and sets up a projection in
 * logical pixels, and EndFrame brings the result to the window and lets go of the context. Clip
 * rectangles are only recorded until ApplyPendingClip hands them to OpenGL.
 */
#include "drawer/opengl/NDrawerOpenGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "drawer/opengl/NGLTexture.h"
#include "graphics/bitmap/NBitmap.h"

// Both limits are shared by all drawers; until StartFramebuffer has asked the driver, any texture
// size counts as allowed.
bool NDrawerOpenGL::NonPowerOfTwo = true;
int32_t NDrawerOpenGL::MaxTextureSize = 2147483647;

namespace {

// The process-wide OpenGL state: one global context on a hidden window.
struct GlobalContext {
  bool libraryLoaded = false;
  NGlWindow window = nullptr;
  NGlDeviceContext dc = nullptr;
  int32_t pixelFormat = -1;
  NGlRenderContext context = nullptr;
};

// Keeps the pixel format chosen for the hidden window, because CreateContext sets the same one on
// each window it serves.
GlobalContext gGlobal;
// Read by texture destructors on any thread.
std::atomic<bool> gHasGlobalContext{false};

// The step's message followed by the system's text for the failure.
[[noreturn]] void RaiseStep(const char* message) {
  std::string reason = Gl().LastErrorText();
  if (reason.empty()) reason = "No error description available.";
  throw NException(NString(), NString::FromAnsi(message).Append(NString::FromAnsi(reason.c_str())), 0);
}

void CreateGlobalContext() {
  NGlApi& gl = Gl();
  gGlobal.window = gl.CreateBackgroundWindow();
  if (!gGlobal.window) RaiseStep("Could not create temporary background window.");
  gGlobal.dc = gl.GetDC(gGlobal.window);
  if (!gGlobal.dc) RaiseStep("Error creating global device context. ");
  gGlobal.pixelFormat = gl.ChoosePixelFormat(gGlobal.dc);
  if (gGlobal.pixelFormat == 0) RaiseStep("Error retrieving OpenGL pixel format. ");
  if (!gl.SetPixelFormat(gGlobal.dc, gGlobal.pixelFormat))
    RaiseStep("Error initializing global device context. ");
  gGlobal.context = gl.CreateContext(gGlobal.dc);
  if (!gGlobal.context) RaiseStep("Error creating global OpenGL context. ");
  // Stored last and with release order, so a thread that reads true through HasGlobalContext also
  // sees the finished context.
  gHasGlobalContext.store(true, std::memory_order_release);
}

// Sides of the framebuffer's texture: powers of two of at least 64 unless
// the driver takes any size (sides below 3 stay).
int32_t FramebufferSide(int32_t side) {
  if (NDrawerOpenGL::NonPowerOfTwo) return side;
  // Doubles up from 1: a side of 100 gives 128, and 20 gives 32, which the minimum then raises to
  // 64. The bound of 1 << 30 keeps the shift within int32.
  int32_t padded = side < 3 ? side : 1;
  while (padded < side && padded < (1 << 30)) padded <<= 1;
  return std::max(padded, 64);
}

} // namespace

NDrawerOpenGL::NDrawerOpenGL() : mClip{0, 0, -1, -1} {}

NDrawerOpenGL::~NDrawerOpenGL() {
  ReleaseContext();
}

bool NDrawerOpenGL::HasGlobalContext() {
  return gHasGlobalContext.load(std::memory_order_acquire);
}

// Each failing step throws through RaiseStep and ends in the catch below as mLastError. Handles
// obtained before the failure stay in their members for ReleaseContext to give back. Call
// ReleaseContext before a second CreateContext too, since the members are simply overwritten.
bool NDrawerOpenGL::CreateContext(NGlWindow window) {
  mLastError = NString();
  try {
    NGlApi& gl = Gl();
    if (!gGlobal.libraryLoaded) {
      if (!gl.LoadLibrary()) RaiseStep("Error opening OpenGL library. ");
      gGlobal.libraryLoaded = true;
    }
    if (!gGlobal.context) CreateGlobalContext();
    mWindow = window;
    mDC = gl.GetDC(window);
    if (!mDC || !gl.SetPixelFormat(mDC, gGlobal.pixelFormat))
      RaiseStep("Error initializing OpenGL pixel format. ");
    mContext = gl.CreateContext(mDC);
    if (!mContext) RaiseStep("Error creating OpenGL context. ");
    // Joined right after creation, while the new context has no names of its own; from then on a
    // texture made in one context is valid in the other.
    if (!gl.ShareLists(gGlobal.context, mContext))
      RaiseStep("Error joining OpenGL context to global. ");
    return true;
  } catch (NException& exception) {
    mLastError = exception.GetMessage();
    return false;
  }
}

bool NDrawerOpenGL::MakeCurrent() {
  return mContext && Gl().MakeCurrent(mDC, mContext);
}

void NDrawerOpenGL::ReleaseCurrent() {
  Gl().MakeCurrent(nullptr, nullptr);
}

void NDrawerOpenGL::SetRepaintWholeWindow(bool whole) {
  if (WindowLink) WindowLink->SetRepaintWholeWindow(whole);
}

// Each early return leaves the window repainting in full: without an off-screen copy of the last
// frame, a partial paint has nothing to build on.
void NDrawerOpenGL::StartFramebuffer(bool framebuffersAllowed) {
  NGlApi& gl = Gl();
  int32_t maxSize = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  MaxTextureSize = maxSize;
  if (maxSize <= 2048) NonPowerOfTwo = false;
  if (!gl.LoadExtensions()) {
    NonPowerOfTwo = true;
    SetRepaintWholeWindow(true);
    return;
  }
  SetRepaintWholeWindow(true);
  if (maxSize < 4097 || !gl.HasFramebuffers() || !framebuffersAllowed) return;
  gl.GenFramebuffers(1, &mFramebuffer);
  if (gl.GetError() != GL_NO_ERROR) {
    mFramebuffer = 0;
    return;
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  gl.GenTextures(1, &mFramebufferTexture);
  if (gl.GetError() != GL_NO_ERROR) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &mFramebuffer);
    mFramebuffer = mFramebufferTexture = 0;
    return;
  }
  gl.BindTexture(GL_TEXTURE_2D, mFramebufferTexture);
  // Before the first BeginFrame the logical size is 0 x 0. If sides are not padded, that equals
  // the stored size, so the result is 1 with no texture allocated; the first real frame size then
  // gives 2.
  SetRepaintWholeWindow(PrepareFramebuffer() == 0);
  if (mFramebuffer) gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Binds the framebuffer and fits its texture to the logical size. Only result 1 means that the
// last frame is still in the texture, so BeginFrame asks for a full repaint on 0 and 2.
int32_t NDrawerOpenGL::PrepareFramebuffer() {
  if (!mFramebuffer) return 0;
  NGlApi& gl = Gl();
  gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  const int32_t width = FramebufferSide(mLogicalWidth);
  const int32_t height = FramebufferSide(mLogicalHeight);
  if (width == mFramebufferWidth && height == mFramebufferHeight) return 1;
  mFramebufferWidth = width;
  mFramebufferHeight = height;
  gl.BindTexture(GL_TEXTURE_2D, mFramebufferTexture);
  // The null data leaves the new texture's contents undefined until the frame is painted over
  // them.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                          mFramebufferTexture, 0);
  const uint32_t buffer = GL_COLOR_ATTACHMENT0;
  gl.DrawBuffers(1, &buffer);
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return 2;
  // With the names cleared, later calls return 0 at the first test and drawing goes on without a
  // framebuffer.
  DropFramebuffer();
  return 0;
}

// The drawer draws straight into the window from now on.
void NDrawerOpenGL::DropFramebuffer() {
  NGlApi& gl = Gl();
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteFramebuffers(1, &mFramebuffer);
  gl.DeleteTextures(1, &mFramebufferTexture);
  mFramebuffer = mFramebufferTexture = 0;
  // Zero sides match no real frame size, so a framebuffer made later gets its texture allocated.
  mFramebufferWidth = mFramebufferHeight = 0;
}

void NDrawerOpenGL::BeginFrame(int32_t width, int32_t height, double scaleX, double scaleY) {
  NGlApi& gl = Gl();
  gl.MakeCurrent(mDC, mContext);
  // Needs the context made current just above; texture names that were queued on any thread are
  // deleted here.
  FlushTextureDeletions();
  mLogicalWidth = width;
  mLogicalHeight = height;
  mScaleX = scaleX;
  mScaleY = scaleY;
  mScaled = std::fabs(scaleX - 1.0) >= 1e-10 || std::fabs(scaleY - 1.0) >= 1e-10;
  mPhysicalWidth = RoundToPixel(width * scaleX);
  mPhysicalHeight = RoundToPixel(height * scaleY);
  SetRepaintWholeWindow(PrepareFramebuffer() != 1);
  // Written directly and not marked pending, because the Scissor call below already opens the
  // whole target.
  mClip = {0, 0, width - 1, height - 1};
  mClipPending = false;
  // For 800 x 600 at scale 1.5, the framebuffer is drawn at 800 x 600 and stretched to 1200 x 900
  // in EndFrame. Without one, the viewport is 1200 x 900 and the projection does the scaling.
  const int32_t targetWidth = mFramebuffer ? width : mPhysicalWidth;
  const int32_t targetHeight = mFramebuffer ? height : mPhysicalHeight;
  gl.Viewport(0, 0, targetWidth, targetHeight);
  gl.Scissor(0, 0, targetWidth, targetHeight);
  // A framebuffer is not cleared, since it holds the previous frame that partial paints build on.
  if (!mFramebuffer) {
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  }
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  // Bottom and top are given in swapped order so that y grows downwards, as in NRect.
  gl.Ortho(0, width, height, 0, 0, 1);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  // Moves whole coordinates to pixel centres: x = 3 lands at 3.5, so lines and points cover the
  // pixel they name.
  gl.Translatef(0.5f, 0.5f, 0);
  for (uint32_t capability : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_POLYGON_SMOOTH})
    gl.Disable(capability);
  for (uint32_t capability : {GL_SCISSOR_TEST, GL_BLEND, GL_POINT_SMOOTH, GL_LINE_SMOOTH,
                              GL_TEXTURE_2D})
    gl.Enable(capability);
  gl.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  gl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  gl.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.DisableClientState(GL_COLOR_ARRAY);
}

// The veil comes after the copy, so it lands on the window and not in the kept frame, where it
// would build up from frame to frame.
void NDrawerOpenGL::EndFrame() {
  NGlApi& gl = Gl();
  if (mFramebuffer) DrawFramebufferToWindow();
  DrawVeil();
  gl.Flush();
  gl.SwapBuffers(mDC);
  gl.MakeCurrent(nullptr, nullptr);
}

// The off-screen frame as one quad over the window; its rows run bottom-up.
void NDrawerOpenGL::DrawFramebufferToWindow() {
  NGlApi& gl = Gl();
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.Viewport(0, 0, mPhysicalWidth, mPhysicalHeight);
  SetClipRect(NRect{0, 0, mPhysicalWidth - 1, mPhysicalHeight - 1});
  ApplyPendingClip();
  gl.MatrixMode(GL_MODELVIEW);
  // Drops the half-pixel shift of BeginFrame, so that the quad's corners meet the window's edges.
  gl.LoadIdentity();
  gl.BlendFunc(GL_ONE, GL_ZERO);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_BLEND);
  // The texture environment multiplies texels by the current colour; white leaves them unchanged.
  gl.Color4ub(255, 255, 255, 255);
  gl.BindTexture(GL_TEXTURE_2D, mFramebufferTexture);
  // An unscaled frame maps texel to pixel and is copied exactly; a scaled one is smoothed.
  const int32_t filter = mScaled ? GL_LINEAR : GL_NEAREST;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  const float w = static_cast<float>(mLogicalWidth), h = static_cast<float>(mLogicalHeight);
  // The texture may be larger than the frame: a width of 100 in a texture of 128 ends at u =
  // 0.78125.
  const float u = w / static_cast<float>(mFramebufferWidth);
  const float v = h / static_cast<float>(mFramebufferHeight);
  gl.Begin(GL_QUADS);
  gl.TexCoord2f(0, v);
  gl.Vertex2f(0, 0);
  gl.TexCoord2f(u, v);
  gl.Vertex2f(w, 0);
  gl.TexCoord2f(u, 0);
  gl.Vertex2f(w, h);
  gl.TexCoord2f(0, 0);
  gl.Vertex2f(0, h);
  gl.End();
  gl.BindTexture(GL_TEXTURE_2D, 0);
}

void NDrawerOpenGL::DrawVeil() {
  if (!WindowLink) return;
  const NColor veil = WindowLink->GetVeilColor();
  if (veil.Alpha == 0) return;
  // The framebuffer copy turned blending off, and without it the veil would replace the picture
  // instead of tinting it.
  Gl().Enable(GL_SCISSOR_TEST);
  Gl().Enable(GL_BLEND);
  FillRectangle({0, 0, mPhysicalWidth - 1, mPhysicalHeight - 1}, veil, BlendMode::AlphaBlend);
}

// An equal rectangle returns early without touching mClipPending, so an earlier change that is
// still waiting stays due.
void NDrawerOpenGL::SetClipRect(const NRect& rect) {
  if (rect.Left == mClip.Left && rect.Top == mClip.Top && rect.Right == mClip.Right &&
      rect.Bottom == mClip.Bottom)
    return;
  mClip = rect;
  mClipPending = true;
}

void NDrawerOpenGL::ApplyPendingClip() {
  if (!mClipPending) return;
  mClipPending = false;
  int32_t left = mClip.Left, top = mClip.Top, right = mClip.Right, bottom = mClip.Bottom;
  // The framebuffer has logical size and takes the rectangle as it is; the window itself needs it
  // in physical pixels.
  if (!mFramebuffer && mScaled) {
    left = RoundToPixel(left * mScaleX);
    right = RoundToPixel(right * mScaleX);
    top = RoundToPixel(top * mScaleY);
    bottom = RoundToPixel(bottom * mScaleY);
  }
  const int32_t height = mFramebuffer ? mLogicalHeight : mPhysicalHeight;
  // Scissor counts from the bottom and takes sizes, while the rectangle is inclusive. With height
  // 600, Top 10 and Bottom 19 give y 580 and height 10.
  Gl().Scissor(left, height - 1 - bottom, right - left + 1, bottom - top + 1);
}

void NDrawerOpenGL::GetScreenShot(NBitmap& bitmap) {
  NGuardedCall(
      "NDrawerOpenGL::GetScreenShot",
      [&] {
        NGlApi& gl = Gl();
        bitmap.SetSize(mPhysicalWidth, mPhysicalHeight);
        if (mContext) gl.MakeCurrent(mDC, mContext);
        FlushTextureDeletions();
        if (bitmap.HasPixels()) {
          gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
          gl.ReadPixels(0, 0, mPhysicalWidth, mPhysicalHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                        bitmap.Pixel(0, 0));
        }
        if (mFramebuffer) gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.MakeCurrent(nullptr, nullptr);
        bitmap.SetAlpha(255);
        // ReadPixels delivers the bottom row first.
        bitmap.FlipVertical();
      },
      [](NException&) {});
}

void NDrawerOpenGL::ReleaseContext() {
  mPhysicalWidth = mPhysicalHeight = 0;
  mOpenStrip = 0;
  mFramebuffer = mFramebufferTexture = 0;
  mFramebufferWidth = mFramebufferHeight = 0;
  // The handles are cleared as they are released, so the destructor's call after an explicit
  // release ends here.
  if (!mContext && !mDC && !mWindow) return;
  // The process's end: the contexts go with its display connections.
  if (NIsStaticTeardown()) return;
  NGlApi& gl = Gl();
  gl.MakeCurrent(nullptr, nullptr);
  if (mContext) gl.DeleteContext(mContext);
  mContext = nullptr;
  if (mDC) gl.ReleaseDC(mWindow, mDC);
  mDC = nullptr;
  mWindow = nullptr;
}

void NDrawerOpenGL::FlushTextureDeletions() {
  NGLTexture::FlushDeletions();
}

void NDrawerOpenGL::ReleaseGlobalContext() {
  if (NIsStaticTeardown()) return;
  // Textures go first, while the global context still exists and can be made current to delete the
  // waiting names.
  NGLTexture::DestroyAll();
  NGlApi& gl = Gl();
  if (gGlobal.context) {
    gl.MakeCurrent(gGlobal.dc, gGlobal.context);
    FlushTextureDeletions();
    gl.MakeCurrent(nullptr, nullptr);
    gl.DeleteContext(gGlobal.context);
    gGlobal.context = nullptr;
    gHasGlobalContext.store(false, std::memory_order_release);
  }
  if (gGlobal.dc) gl.ReleaseDC(gGlobal.window, gGlobal.dc);
  gGlobal.dc = nullptr;
  if (gGlobal.window) gl.DestroyBackgroundWindow(gGlobal.window);
  gGlobal.window = nullptr;
  gGlobal.pixelFormat = -1;
  // With the handles and this flag reset, a later CreateContext loads the library and builds the
  // global context again.
  gGlobal.libraryLoaded = false;
}

void SetOpenGLBlendMode(BlendMode mode) {
  uint32_t source = GL_SRC_ALPHA, destination = GL_ONE_MINUS_SRC_ALPHA;
  switch (mode) {
  // Modulate, Copy, Invert and Subtract use no alpha factor, so the source's alpha does not change
  // their colours. Modulate multiplies the two colours.
  case BlendMode::Modulate: source = GL_ZERO, destination = GL_SRC_COLOR; break;
  case BlendMode::Copy: source = GL_ONE, destination = GL_ZERO; break;
  // Source times the inverse of the destination: white over 100 gives 155.
  case BlendMode::Invert: source = GL_ONE_MINUS_DST_COLOR, destination = GL_ZERO; break;
  case BlendMode::Add: source = GL_SRC_ALPHA, destination = GL_ONE; break;
  // A product, not a difference: the destination is scaled by one minus the source, so 128 over
  // 200 gives about 100.
  case BlendMode::Subtract: source = GL_ZERO, destination = GL_ONE_MINUS_SRC_COLOR; break;
  default: break;
  }
  Gl().BlendFunc(source, destination);
}

void SetGlColor(NColor color) {
  Gl().Color4ub(color.Red, color.Green, color.Blue, color.Alpha);
}
