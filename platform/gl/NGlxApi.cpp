#include "platform/gl/NGlxApi.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <algorithm>
#include <vector>

#include "platform/ui/NWindowBackend.h"
#include "platform/ui/NX11ErrorTrap.h"

namespace {

std::string gDisplayName;

// A drawable of the OpenGL display: the hidden background window, or the
// child that covers a stand-in window's X11 window. The sizes in pixels:
// the parent's as the server's notices tell it, the drawable's as last set.
struct GlxSurface {
  ::Window parent = 0;
  ::Window drawable = 0;
  // The stand-in's window whose X11 window the drawable covers; null for
  // the background window.
  NBackendWindow* native = nullptr;
  // FollowParentSize compares the two pairs; while they agree, no resize request is sent.
  int parentWidth = 0, parentHeight = 0;
  int width = 0, height = 0;
};

// Function is deduced from the member pointer passed in, so the cast yields whatever signature
// that member declares. A name the library lacks leaves the pointer null.
template <class Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
}

// Owns the display connection and the visual. The surfaces it hands out as window and device
// context handles are separate allocations, which the caller gives back through
// DestroyBackgroundWindow and ReleaseDC.
class GlxApi final : public NGlApi {
public:
  ~GlxApi() override { CloseDisplay(); }

  bool LoadLibrary() override {
    if (mLibrary) return true;
    // RTLD_GLOBAL lets libraries loaded later bind to these symbols; RTLD_NODELETE keeps the code
    // mapped for as long as the process runs, so the resolved pointers stay valid.
    mLibrary = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!mLibrary) return Fail(dlerror());
    ResolveEntries();
    // GLU is optional: without it ErrorString answers with the bare number and Tessellate returns
    // false, but the load still succeeds.
    if (void* glu = dlopen("libGLU.so.1", RTLD_NOW | RTLD_NODELETE)) ResolveGlu(glu);
    return true;
  }

  NGlWindow CreateBackgroundWindow() override {
    if (!OpenDisplay()) return nullptr;
    // Only the parent, the root window, is known here. The drawable stays 0 until SetPixelFormat,
    // which needs the visual to create it.
    mBackground = new GlxSurface{DefaultRootWindow(mDisplay), 0};
    return mBackground;
  }

  void DestroyBackgroundWindow(NGlWindow window) override {
    auto* surface = static_cast<GlxSurface*>(window);
    if (!surface) return;
    DestroyDrawable(*surface);
    if (surface == mBackground) mBackground = nullptr;
    delete surface;
    // Must follow DestroyDrawable, which still talks to the server. The visual goes too, so a new
    // background window means choosing the pixel format again.
    CloseDisplay();
  }

  NGlDeviceContext GetDC(NGlWindow window) override {
    if (!window) return Fail("No window."), nullptr;
    // The background surface serves as its own device context; ReleaseDC therefore leaves it
    // alone, and DestroyBackgroundWindow frees it.
    if (IsBackground(window)) return window;
    NBackendWindow* native = GetBackendWindow(static_cast<HWND>(window));
    if (!native || !OpenDisplay()) return Fail("The window has no X11 window."), nullptr;
    // Window ids hold across the whole server, so this connection can use a window made through
    // another one. Each call allocates a new surface, still without a drawable.
    return new GlxSurface{static_cast<::Window>(native->GetId()), 0, native};
  }

  void ReleaseDC(NGlWindow window, NGlDeviceContext dc) override {
    if (!dc || dc == window || IsBackground(dc)) return;
    auto* surface = static_cast<GlxSurface*>(dc);
    DestroyDrawable(*surface);
    delete surface;
  }

  int32_t ChoosePixelFormat(NGlDeviceContext dc) override {
    if (!dc || !mChooseVisual) return Fail("No display."), 0;
    if (!mVisual) {
      // GLX_RGBA and GLX_DOUBLEBUFFER stand alone, each size is followed by its minimum, and None
      // ends the list.
      int attributes[] = {
          GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
          8,        GLX_DEPTH_SIZE,   16,           None};
      mVisual = mChooseVisual(mDisplay, DefaultScreen(mDisplay), attributes);
    }
    // Index 1 stands for the cached visual and is the one format SetPixelFormat accepts.
    return mVisual ? 1 : (Fail("The display offers no double-buffered RGBA visual."), 0);
  }

  bool SetPixelFormat(NGlDeviceContext dc, int32_t format) override {
    auto* surface = static_cast<GlxSurface*>(dc);
    if (!surface || format != 1 || !mVisual) return Fail("No pixel format for the window.");
    // A surface keeps its first drawable; creating another would lose the id of the first and
    // leave that child window behind.
    if (surface->drawable) return true;
    const bool background = IsBackground(dc);
    NX11ErrorTrap trap(mDisplay);
    // Selected before the size is read: every later change comes as a notice.
    if (!background) XSelectInput(mDisplay, surface->parent, StructureNotifyMask);
    XWindowAttributes parent{};
    // Nothing has been created yet, so the drawable is still 0 and a later call starts afresh.
    if (!XGetWindowAttributes(mDisplay, surface->parent, &parent))
      return Fail("The window is gone.");
    XSetWindowAttributes attributes{};
    // The visual may differ from the parent's. A colormap made for it and an explicit border pixel
    // are then required, as the inherited defaults would make the server refuse the window with
    // BadMatch.
    attributes.colormap =
        XCreateColormap(mDisplay, DefaultRootWindow(mDisplay), mVisual->visual, AllocNone);
    attributes.border_pixel = 0;
    // X refuses a window of zero width or height. The background drawable is never mapped, so one
    // pixel is enough.
    const unsigned width = background ? 1u : static_cast<unsigned>(std::max(parent.width, 1));
    const unsigned height = background ? 1u : static_cast<unsigned>(std::max(parent.height, 1));
    surface->drawable =
        XCreateWindow(mDisplay, surface->parent, 0, 0, width, height, 0, mVisual->depth,
                      InputOutput, mVisual->visual, CWColormap | CWBorderPixel, &attributes);
    if (!surface->drawable) return Fail("Could not create the OpenGL window.");
    // Both pairs start out equal, so the first MakeCurrent resizes nothing unless a notice has
    // come in between.
    surface->parentWidth = surface->width = int(width);
    surface->parentHeight = surface->height = int(height);
    if (!background) {
      XMapWindow(mDisplay, surface->drawable);
      // The list holds bare pointers: DestroyDrawable has to take the surface out before it is
      // deleted.
      mCovering.push_back(surface);
    }
    // XCreateWindow returns an id before the server has handled the request. Sync waits for the
    // outcome, and any result but 0 means the drawable must be given up.
    if (trap.Sync() == 0) {
      // The drawable hides the window it covers from the server's
      // exposures: that window takes the drawable's.
      if (surface->native) surface->native->TakeExposuresOf(surface->drawable);
      return true;
    }
    DestroyDrawable(*surface);
    return Fail("The window is gone.");
  }

  NGlRenderContext CreateContext(NGlDeviceContext dc) override {
    if (!dc || !mVisual || !mCreateContext) return Fail("No pixel format."), nullptr;
    // The null is the share list: this context shares nothing until ShareLists replaces it. True
    // asks for direct rendering.
    GLXContext context = mCreateContext(mDisplay, mVisual, nullptr, True);
    if (!context) return Fail("GLX made no context."), nullptr;
    return context;
  }

  void DeleteContext(NGlRenderContext context) override {
    if (context) mDestroyContext(mDisplay, static_cast<GLXContext>(context));
  }

  // GLX shares at creation only: the context is made again with the global
  // one as its share list, before any name lives in it.
  bool ShareLists(NGlRenderContext global, NGlRenderContext& context) override {
    // The new context is made before the old one is deleted, so after a failure the caller still
    // holds the context it came with.
    GLXContext shared = mCreateContext(mDisplay, mVisual, static_cast<GLXContext>(global), True);
    if (!shared) return Fail("GLX made no context sharing the global one.");
    DeleteContext(context);
    // The caller's handle changes here; any copy of the old one is dead after this call.
    context = shared;
    return true;
  }

  // A frame waits for the server only where the driver does: the errors of
  // a window the host has destroyed are the display's own whenever they
  // come (NX11ErrorTrap), and the sizes come from the server's notices.
  bool MakeCurrent(NGlDeviceContext dc, NGlRenderContext context) override {
    if (!mMakeCurrent) return Fail("No OpenGL library.");
    // Either argument being null counts as a release, and GLX then gets None and null together,
    // since it rejects a drawable without a context and the reverse.
    const bool release = !dc || !context;
    // Without a connection there is nothing to release, so a release succeeds while any other call
    // fails.
    if (!mDisplay) return release || Fail("No display.");
    if (release) return mMakeCurrent(mDisplay, None, nullptr) != 0;
    auto* surface = static_cast<GlxSurface*>(dc);
    // Done before the context becomes current, so that the coming frame is painted at the new
    // size. The background drawable keeps its 1 x 1.
    if (!IsBackground(dc)) FollowParentSize(*surface);
    const bool made = mMakeCurrent(mDisplay, surface->drawable, static_cast<GLXContext>(context));
    return made || Fail("glXMakeCurrent failed.");
  }

  // The frame goes to the server now, not with the next frame's requests.
  void SwapBuffers(NGlDeviceContext dc) override {
    if (!dc) return;
    mSwapBuffers(mDisplay, static_cast<GlxSurface*>(dc)->drawable);
    XFlush(mDisplay);
  }

  std::string LastErrorText() override { return mLastError; }

  bool LoadExtensions() override {
    // The result speaks for the loader alone: an entry point it does not find stays null, which
    // HasFramebuffers then shows.
    if (!mGetProcAddress) return false;
    Proc(mGenFramebuffers, "glGenFramebuffers");
    Proc(mBindFramebuffer, "glBindFramebuffer");
    Proc(mFramebufferTexture2D, "glFramebufferTexture2D");
    Proc(mDrawBuffers, "glDrawBuffers");
    Proc(mCheckFramebufferStatus, "glCheckFramebufferStatus");
    Proc(mDeleteFramebuffers, "glDeleteFramebuffers");
    return true;
  }

  bool HasFramebuffers() override {
    // The framebuffer calls below do not test their pointers, so one missing entry has to rule out
    // the whole group.
    return mGenFramebuffers && mBindFramebuffer && mFramebufferTexture2D && mDrawBuffers &&
           mCheckFramebufferStatus && mDeleteFramebuffers;
  }

  // From here on the calls go straight through pointers that are null until LoadLibrary has filled
  // them; as OpenGL demands, a context must be current too.
  void Begin(uint32_t mode) override { mBegin(mode); }
  void End() override { mEnd(); }
  void Vertex2i(int32_t x, int32_t y) override { mVertex2i(x, y); }
  void Vertex2f(float x, float y) override { mVertex2f(x, y); }
  void Vertex2d(double x, double y) override { mVertex2d(x, y); }
  void TexCoord2f(float u, float v) override { mTexCoord2f(u, v); }
  void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { mColor4ub(r, g, b, a); }
  void BlendFunc(uint32_t s, uint32_t d) override { mBlendFunc(s, d); }
  void Enable(uint32_t capability) override { mEnable(capability); }
  void Disable(uint32_t capability) override { mDisable(capability); }
  void Hint(uint32_t target, uint32_t mode) override { mHint(target, mode); }
  void LineWidth(float width) override { mLineWidth(width); }
  void Scissor(int32_t x, int32_t y, int32_t w, int32_t h) override { mScissor(x, y, w, h); }
  void Viewport(int32_t x, int32_t y, int32_t w, int32_t h) override { mViewport(x, y, w, h); }
  void MatrixMode(uint32_t mode) override { mMatrixMode(mode); }
  void LoadIdentity() override { mLoadIdentity(); }
  void Ortho(double l, double r, double b, double t, double n, double f) override {
    mOrtho(l, r, b, t, n, f);
  }
  void Translatef(float x, float y, float z) override { mTranslatef(x, y, z); }
  void ClearColor(float r, float g, float b, float a) override { mClearColor(r, g, b, a); }
  void Clear(uint32_t mask) override { mClear(mask); }
  void Flush() override { mFlush(); }
  void GenTextures(int32_t count, uint32_t* names) override { mGenTextures(count, names); }
  void DeleteTextures(int32_t count, const uint32_t* names) override {
    mDeleteTextures(count, names);
  }
  void BindTexture(uint32_t target, uint32_t name) override { mBindTexture(target, name); }
  void TexImage2D(uint32_t target, int32_t level, int32_t internalFormat, int32_t width,
                  int32_t height, int32_t border, uint32_t format, uint32_t type,
                  const void* pixels) override {
    mTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
  }
  void TexParameteri(uint32_t target, uint32_t name, int32_t value) override {
    mTexParameteri(target, name, value);
  }
  void TexEnvf(uint32_t target, uint32_t name, float value) override {
    mTexEnvf(target, name, value);
  }
  void PixelStorei(uint32_t name, int32_t value) override { mPixelStorei(name, value); }
  void ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format, uint32_t type,
                  void* pixels) override {
    mReadPixels(x, y, w, h, format, type, pixels);
  }
  uint32_t GetError() override { return mGetError(); }
  void GetIntegerv(uint32_t name, int32_t* values) override { mGetIntegerv(name, values); }
  void EnableClientState(uint32_t array) override { mEnableClientState(array); }
  void DisableClientState(uint32_t array) override { mDisableClientState(array); }
  void VertexPointer(int32_t size, uint32_t type, int32_t stride, const void* pointer) override {
    mVertexPointer(size, type, stride, pointer);
  }
  void ColorPointer(int32_t size, uint32_t type, int32_t stride, const void* pointer) override {
    mColorPointer(size, type, stride, pointer);
  }
  void DrawArrays(uint32_t mode, int32_t first, int32_t count) override {
    mDrawArrays(mode, first, count);
  }

  // These pointers come from LoadExtensions, not LoadLibrary, so HasFramebuffers must have
  // answered true before the first of these calls.
  void GenFramebuffers(int32_t count, uint32_t* names) override { mGenFramebuffers(count, names); }
  void BindFramebuffer(uint32_t target, uint32_t name) override { mBindFramebuffer(target, name); }
  void FramebufferTexture2D(uint32_t target, uint32_t attachment, uint32_t textureTarget,
                            uint32_t texture, int32_t level) override {
    mFramebufferTexture2D(target, attachment, textureTarget, texture, level);
  }
  void DrawBuffers(int32_t count, const uint32_t* buffers) override {
    mDrawBuffers(count, buffers);
  }
  uint32_t CheckFramebufferStatus(uint32_t target) override {
    return mCheckFramebufferStatus(target);
  }
  void DeleteFramebuffers(int32_t count, const uint32_t* names) override {
    mDeleteFramebuffers(count, names);
  }

  std::string ErrorString(uint32_t error) override {
    // Null comes either from a missing GLU or from a code GLU has no text for; 9999 then reads
    // OpenGL error 9999.
    const unsigned char* text = mErrorString ? mErrorString(error) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "OpenGL error " + std::to_string(error);
  }

  bool Tessellate(const double* points, int32_t count, std::vector<float>& triangles) override {
    triangles.clear();
    // mNewTess answers for all the tessellation entry points (see ResolveGlu). Fewer than three
    // points enclose no area.
    if (!mNewTess || count < 3) return false;
    GLUtesselator* tess = mNewTess();
    if (!tess) return false;
    // GLU passes this to the callbacks as their last argument. It also owns the vertices made on
    // the way, so it has to live past gluTessEndPolygon.
    TessOutput output{&triangles, {}, false};
    mTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void (*)()>(&TessBegin));
    mTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void (*)()>(&TessVertex));
    mTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void (*)()>(&TessCombine));
    mTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void (*)()>(&TessError));
    // An edge-flag callback makes GLU hand out separate triangles only.
    mTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void (*)()>(&TessEdgeFlag));
    // An area the outline circles twice in the same direction is filled; the odd-even rule, GLU's
    // default, would leave a hole there.
    mTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // GLU keeps pointers to the vertices until the polygon ends, so the array gets its full size
    // at once and must not grow later. GLU wants three coordinates: point 2 is read from points[4]
    // and points[5] and lands in xyz[6] and xyz[7], with 0 in xyz[8].
    std::vector<double> xyz(static_cast<size_t>(count) * 3);
    for (int32_t i = 0; i < count; ++i) {
      xyz[3 * i] = points[2 * i];
      xyz[3 * i + 1] = points[2 * i + 1];
      xyz[3 * i + 2] = 0;
    }
    mTessBeginPolygon(tess, &output);
    mTessBeginContour(tess);
    // Each vertex is passed twice: as the coordinates to work with and as the opaque pointer that
    // TessVertex gets back.
    for (int32_t i = 0; i < count; ++i)
      mTessVertex(tess, &xyz[3 * i], &xyz[3 * i]);
    mTessEndContour(tess);
    // All callbacks have run when this returns. A square given as 4 points comes out as 2
    // triangles, which is 12 floats.
    mTessEndPolygon(tess);
    mDeleteTess(tess);
    // After an error the vector may hold some of the triangles, so its contents count only when
    // the result is true.
    return !output.failed;
  }

private:
  struct TessOutput {
    std::vector<float>* triangles;
    // Vertices made by TessCombine. Each has its own allocation, so its address holds while the
    // vector grows.
    std::vector<std::unique_ptr<double[]>> combined;
    bool failed;
  };
  // The primitive type needs no record: with the edge-flag callback set it is GL_TRIANGLES each
  // time.
  static void TessBegin(GLenum, void*) {}
  // Empty, but it must stay registered: GLU could otherwise send fans and strips, whose vertices
  // TessVertex would append as if they were separate triangles.
  static void TessEdgeFlag(GLboolean, void*) {}
  // The vertex is a triple from Tessellate's array or one made by TessCombine; both are laid out
  // x, y, z, and z is dropped. Three calls in a row make one triangle.
  static void TessVertex(void* vertex, void* data) {
    const auto* xyz = static_cast<const double*>(vertex);
    auto* output = static_cast<TessOutput*>(data);
    output->triangles->push_back(static_cast<float>(xyz[0]));
    output->triangles->push_back(static_cast<float>(xyz[1]));
  }
  // GLU asks for a new vertex where edges cross, and fails on such outlines when no combine
  // callback is set. The outline (0,0), (2,2), (2,0), (0,2) crosses itself at (1,1), so the vertex
  // 1, 1, 0 is made. The neighbours and their weights go unused because a vertex carries nothing
  // but its position.
  static void TessCombine(const double coords[3], void* [4], const float[4], void** out,
                          void* data) {
    auto* output = static_cast<TessOutput*>(data);
    output->combined.push_back(std::make_unique<double[]>(3));
    double* made = output->combined.back().get();
    made[0] = coords[0], made[1] = coords[1], made[2] = coords[2];
    *out = made;
  }
  static void TessError(GLenum, void* data) { static_cast<TessOutput*>(data)->failed = true; }

  void ResolveGlu(void* glu) {
    Resolve(glu, "gluErrorString", mErrorString);
    Resolve(glu, "gluNewTess", mNewTess);
    Resolve(glu, "gluDeleteTess", mDeleteTess);
    Resolve(glu, "gluTessCallback", mTessCallback);
    Resolve(glu, "gluTessProperty", mTessProperty);
    Resolve(glu, "gluTessBeginPolygon", mTessBeginPolygon);
    Resolve(glu, "gluTessBeginContour", mTessBeginContour);
    Resolve(glu, "gluTessVertex", mTessVertex);
    Resolve(glu, "gluTessEndContour", mTessEndContour);
    Resolve(glu, "gluTessEndPolygon", mTessEndPolygon);
    // One missing entry point turns tessellation off as a whole, by clearing the pointer
    // Tessellate tests. gluErrorString is not in the list, as ErrorString checks it on its own.
    if (!mDeleteTess || !mTessCallback || !mTessProperty || !mTessBeginPolygon ||
        !mTessBeginContour || !mTessVertex || !mTessEndContour || !mTessEndPolygon)
      mNewTess = nullptr;
  }

  // The result is false each time, so callers can return it, chain it after || or drop it with a
  // comma before another result. dlerror may hand in null, which becomes an empty text.
  bool Fail(const char* text) {
    mLastError = text ? text : "";
    return false;
  }

  // The last context went with the global one: the display may go too.
  void CloseDisplay() {
    // The visual is freed and cleared along with the connection: a second call finds nothing to
    // do, and a display opened later gets a visual of its own.
    if (mVisual) XFree(mVisual);
    mVisual = nullptr;
    if (mDisplay) XCloseDisplay(mDisplay);
    mDisplay = nullptr;
  }

  bool OpenDisplay() {
    if (mDisplay) return true;
    // Given null, Xlib takes the name from the DISPLAY environment variable.
    mDisplay = XOpenDisplay(gDisplayName.empty() ? nullptr : gDisplayName.c_str());
    // A connection that NX11ErrorTrap::Own turns down is closed at once, so mDisplay is either
    // null or one it accepted.
    if (mDisplay && !NX11ErrorTrap::Own(mDisplay)) {
      XCloseDisplay(mDisplay);
      mDisplay = nullptr;
    }
    return mDisplay || Fail("Could not open the X11 display.");
  }

  // The null test matters while there is no background window: a null handle would otherwise equal
  // the null mBackground.
  bool IsBackground(const void* surface) const { return surface && surface == mBackground; }

  // A host may have destroyed the window we cover, and our child with it,
  // before it closes the editor: that error stays ours.
  void DestroyDrawable(GlxSurface& surface) {
    // Comes before the early return, so that a surface about to be deleted can never stay in the
    // list TakeNotices writes through.
    std::erase(mCovering, &surface);
    if (!surface.drawable) return;
    NX11ErrorTrap trap(mDisplay);
    XDestroyWindow(mDisplay, surface.drawable);
    surface.drawable = 0;
    // Waits for the server, so that an error from the destroy request arrives while the trap is
    // still in place.
    trap.Sync();
  }

  // Reads the notices that have come, without waiting: the last size each
  // covered window was given. The display's other events are of no use.
  void TakeNotices() {
    // Each notice overwrites the one before, so a drag that queued ten of them ends in a single
    // resize.
    while (XPending(mDisplay) > 0) {
      XEvent event;
      XNextEvent(mDisplay, &event);
      if (event.type != ConfigureNotify) continue;
      for (GlxSurface* surface : mCovering)
        if (surface->parent == event.xconfigure.window) {
          // At least 1, because XResizeWindow is refused a size of 0.
          surface->parentWidth = std::max(event.xconfigure.width, 1);
          surface->parentHeight = std::max(event.xconfigure.height, 1);
        }
    }
  }

  // When the parent grows from 800 x 600 to 1024 x 768, parentWidth becomes 1024 while width is
  // still 800; the child is resized once and the pairs agree again.
  void FollowParentSize(GlxSurface& surface) {
    if (!surface.drawable) return;
    TakeNotices();
    if (surface.parentWidth == surface.width && surface.parentHeight == surface.height) return;
    surface.width = surface.parentWidth;
    surface.height = surface.parentHeight;
    XResizeWindow(mDisplay, surface.drawable, static_cast<unsigned>(surface.width),
                  static_cast<unsigned>(surface.height));
  }

  // Asks GLX where Resolve asks the library's symbol table, since libGL need not export the newer
  // functions by name.
  template <class Function>
  void Proc(Function& function, const char* name) {
    function = reinterpret_cast<Function>(mGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
  }

  void ResolveEntries() {
    Resolve(mLibrary, "glXChooseVisual", mChooseVisual);
    Resolve(mLibrary, "glXCreateContext", mCreateContext);
    Resolve(mLibrary, "glXDestroyContext", mDestroyContext);
    Resolve(mLibrary, "glXMakeCurrent", mMakeCurrent);
    Resolve(mLibrary, "glXSwapBuffers", mSwapBuffers);
    // The framebuffer calls hang on this one: while it is null, LoadExtensions returns false.
    Resolve(mLibrary, "glXGetProcAddressARB", mGetProcAddress);
    Resolve(mLibrary, "glBegin", mBegin);
    Resolve(mLibrary, "glEnd", mEnd);
    Resolve(mLibrary, "glVertex2i", mVertex2i);
    Resolve(mLibrary, "glVertex2f", mVertex2f);
    Resolve(mLibrary, "glVertex2d", mVertex2d);
    Resolve(mLibrary, "glTexCoord2f", mTexCoord2f);
    Resolve(mLibrary, "glColor4ub", mColor4ub);
    Resolve(mLibrary, "glBlendFunc", mBlendFunc);
    Resolve(mLibrary, "glEnable", mEnable);
    Resolve(mLibrary, "glDisable", mDisable);
    Resolve(mLibrary, "glHint", mHint);
    Resolve(mLibrary, "glLineWidth", mLineWidth);
    Resolve(mLibrary, "glScissor", mScissor);
    Resolve(mLibrary, "glViewport", mViewport);
    Resolve(mLibrary, "glMatrixMode", mMatrixMode);
    Resolve(mLibrary, "glLoadIdentity", mLoadIdentity);
    Resolve(mLibrary, "glOrtho", mOrtho);
    Resolve(mLibrary, "glTranslatef", mTranslatef);
    Resolve(mLibrary, "glClearColor", mClearColor);
    Resolve(mLibrary, "glClear", mClear);
    Resolve(mLibrary, "glFlush", mFlush);
    Resolve(mLibrary, "glGenTextures", mGenTextures);
    Resolve(mLibrary, "glDeleteTextures", mDeleteTextures);
    Resolve(mLibrary, "glBindTexture", mBindTexture);
    Resolve(mLibrary, "glTexImage2D", mTexImage2D);
    Resolve(mLibrary, "glTexParameteri", mTexParameteri);
    Resolve(mLibrary, "glTexEnvf", mTexEnvf);
    Resolve(mLibrary, "glPixelStorei", mPixelStorei);
    Resolve(mLibrary, "glReadPixels", mReadPixels);
    Resolve(mLibrary, "glGetError", mGetError);
    Resolve(mLibrary, "glGetIntegerv", mGetIntegerv);
    Resolve(mLibrary, "glEnableClientState", mEnableClientState);
    Resolve(mLibrary, "glDisableClientState", mDisableClientState);
    Resolve(mLibrary, "glVertexPointer", mVertexPointer);
    Resolve(mLibrary, "glColorPointer", mColorPointer);
    Resolve(mLibrary, "glDrawArrays", mDrawArrays);
  }

  // Never passed to dlclose, as the function pointers below lead into it.
  void* mLibrary = nullptr;
  Display* mDisplay = nullptr;
  // Allocated by Xlib, hence XFree; it also serves as the sign that a pixel format has been
  // chosen.
  XVisualInfo* mVisual = nullptr;
  GlxSurface* mBackground = nullptr;
  // The drawables that cover a stand-in window, whose size they follow.
  std::vector<GlxSurface*> mCovering;
  std::string mLastError;

  // The signatures are written out by hand and must match the C prototypes, because the casts that
  // fill them accept any type.
  XVisualInfo* (*mChooseVisual)(Display*, int, int*) = nullptr;
  GLXContext (*mCreateContext)(Display*, XVisualInfo*, GLXContext, Bool) = nullptr;
  void (*mDestroyContext)(Display*, GLXContext) = nullptr;
  Bool (*mMakeCurrent)(Display*, GLXDrawable, GLXContext) = nullptr;
  void (*mSwapBuffers)(Display*, GLXDrawable) = nullptr;
  void* (*mGetProcAddress)(const GLubyte*) = nullptr;
  const GLubyte* (*mErrorString)(GLenum) = nullptr;
  GLUtesselator* (*mNewTess)() = nullptr;
  void (*mDeleteTess)(GLUtesselator*) = nullptr;
  void (*mTessCallback)(GLUtesselator*, GLenum, void (*)()) = nullptr;
  void (*mTessProperty)(GLUtesselator*, GLenum, GLdouble) = nullptr;
  void (*mTessBeginPolygon)(GLUtesselator*, void*) = nullptr;
  void (*mTessBeginContour)(GLUtesselator*) = nullptr;
  void (*mTessVertex)(GLUtesselator*, GLdouble*, void*) = nullptr;
  void (*mTessEndContour)(GLUtesselator*) = nullptr;
  void (*mTessEndPolygon)(GLUtesselator*) = nullptr;

  void (*mBegin)(GLenum) = nullptr;
  void (*mEnd)() = nullptr;
  void (*mVertex2i)(GLint, GLint) = nullptr;
  void (*mVertex2f)(GLfloat, GLfloat) = nullptr;
  void (*mVertex2d)(GLdouble, GLdouble) = nullptr;
  void (*mTexCoord2f)(GLfloat, GLfloat) = nullptr;
  void (*mColor4ub)(GLubyte, GLubyte, GLubyte, GLubyte) = nullptr;
  void (*mBlendFunc)(GLenum, GLenum) = nullptr;
  void (*mEnable)(GLenum) = nullptr;
  void (*mDisable)(GLenum) = nullptr;
  void (*mHint)(GLenum, GLenum) = nullptr;
  void (*mLineWidth)(GLfloat) = nullptr;
  void (*mScissor)(GLint, GLint, GLsizei, GLsizei) = nullptr;
  void (*mViewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
  void (*mMatrixMode)(GLenum) = nullptr;
  void (*mLoadIdentity)() = nullptr;
  void (*mOrtho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) = nullptr;
  void (*mTranslatef)(GLfloat, GLfloat, GLfloat) = nullptr;
  void (*mClearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
  void (*mClear)(GLbitfield) = nullptr;
  void (*mFlush)() = nullptr;
  void (*mGenTextures)(GLsizei, GLuint*) = nullptr;
  void (*mDeleteTextures)(GLsizei, const GLuint*) = nullptr;
  void (*mBindTexture)(GLenum, GLuint) = nullptr;
  void (*mTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                      const void*) = nullptr;
  void (*mTexParameteri)(GLenum, GLenum, GLint) = nullptr;
  void (*mTexEnvf)(GLenum, GLenum, GLfloat) = nullptr;
  void (*mPixelStorei)(GLenum, GLint) = nullptr;
  void (*mReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
  GLenum (*mGetError)() = nullptr;
  void (*mGetIntegerv)(GLenum, GLint*) = nullptr;
  void (*mEnableClientState)(GLenum) = nullptr;
  void (*mDisableClientState)(GLenum) = nullptr;
  void (*mVertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
  void (*mColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
  void (*mDrawArrays)(GLenum, GLint, GLsizei) = nullptr;
  // LoadExtensions fills this one and those below it.
  void (*mGenFramebuffers)(GLsizei, GLuint*) = nullptr;
  void (*mBindFramebuffer)(GLenum, GLuint) = nullptr;
  void (*mFramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
  void (*mDrawBuffers)(GLsizei, const GLenum*) = nullptr;
  GLenum (*mCheckFramebufferStatus)(GLenum) = nullptr;
  void (*mDeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
};

} // namespace

// Takes effect when the display is next opened; a connection already open stays where it is until
// DestroyBackgroundWindow closes it.
void SetGlxDisplayName(const std::string& name) {
  gDisplayName = name;
}

// Opens nothing yet: the library waits for LoadLibrary, the display for the first
// CreateBackgroundWindow or GetDC.
std::unique_ptr<NGlApi> CreateSystemGlApi() {
  return std::make_unique<GlxApi>();
}
