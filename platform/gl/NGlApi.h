#pragma once
// The OpenGL calls of the OpenGL drawer, as one table: the fixed-function
// OpenGL 1.1 calls, the framebuffer-object entry points, the GLU error text
// and the Win32-shaped context calls (library, pixel format, device and
// rendering contexts, buffer swap) that the drawer's life runs through. The
// system table reaches libGL and GLX on the X11 display (NGlxApi.h); tests
// install a recorder. Values keep OpenGL's own numbers (GL/gl.h).
//
// GUI thread: one context is current at a time, on the thread that paints.

#include <cstdint>
#include <string>
#include <vector>

// A device context: the drawable of a window on the OpenGL display.
using NGlDeviceContext = void*;
// A rendering context.
using NGlRenderContext = void*;
// A window of the window stand-in, or the hidden background window.
using NGlWindow = void*;

class NGlApi {
public:
  virtual ~NGlApi() = default;

  // The library and the window-system binding.
  // Loads the OpenGL library; false when it cannot be opened.
  virtual bool LoadLibrary() = 0;
  // The hidden window of the global context; null when none can be made.
  virtual NGlWindow CreateBackgroundWindow() = 0;
  virtual void DestroyBackgroundWindow(NGlWindow window) = 0;
  virtual NGlDeviceContext GetDC(NGlWindow window) = 0;
  virtual void ReleaseDC(NGlWindow window, NGlDeviceContext dc) = 0;
  // The index of a double-buffered RGBA format with 24 colour and 16 depth
  // bits; 0 when the display has none.
  virtual int32_t ChoosePixelFormat(NGlDeviceContext dc) = 0;
  virtual bool SetPixelFormat(NGlDeviceContext dc, int32_t format) = 0;
  virtual NGlRenderContext CreateContext(NGlDeviceContext dc) = 0;
  virtual void DeleteContext(NGlRenderContext context) = 0;
  // The context shares the global context's texture names from now on; a
  // binding that shares only at creation puts a new context in its place.
  virtual bool ShareLists(NGlRenderContext global, NGlRenderContext& context) = 0;
  // Null and null make no context current.
  virtual bool MakeCurrent(NGlDeviceContext dc, NGlRenderContext context) = 0;
  virtual void SwapBuffers(NGlDeviceContext dc) = 0;
  // The system's text for the last failure of these calls; empty when none.
  virtual std::string LastErrorText() = 0;
  // Finds the framebuffer-object entry points for the current context;
  // false when the loader fails. HasFramebuffers tells whether they exist.
  virtual bool LoadExtensions() = 0;
  virtual bool HasFramebuffers() = 0;

  // OpenGL 1.1.
  virtual void Begin(uint32_t mode) = 0;
  virtual void End() = 0;
  virtual void Vertex2i(int32_t x, int32_t y) = 0;
  virtual void Vertex2f(float x, float y) = 0;
  virtual void Vertex2d(double x, double y) = 0;
  virtual void TexCoord2f(float u, float v) = 0;
  virtual void Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) = 0;
  virtual void BlendFunc(uint32_t source, uint32_t destination) = 0;
  virtual void Enable(uint32_t capability) = 0;
  virtual void Disable(uint32_t capability) = 0;
  virtual void Hint(uint32_t target, uint32_t mode) = 0;
  virtual void LineWidth(float width) = 0;
  virtual void Scissor(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void Viewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void MatrixMode(uint32_t mode) = 0;
  virtual void LoadIdentity() = 0;
  virtual void Ortho(double left, double right, double bottom, double top, double zNear,
                     double zFar) = 0;
  virtual void Translatef(float x, float y, float z) = 0;
  virtual void ClearColor(float red, float green, float blue, float alpha) = 0;
  virtual void Clear(uint32_t mask) = 0;
  virtual void Flush() = 0;
  virtual void GenTextures(int32_t count, uint32_t* names) = 0;
  virtual void DeleteTextures(int32_t count, const uint32_t* names) = 0;
  virtual void BindTexture(uint32_t target, uint32_t name) = 0;
  virtual void TexImage2D(uint32_t target, int32_t level, int32_t internalFormat, int32_t width,
                          int32_t height, int32_t border, uint32_t format, uint32_t type,
                          const void* pixels) = 0;
  virtual void TexParameteri(uint32_t target, uint32_t name, int32_t value) = 0;
  virtual void TexEnvf(uint32_t target, uint32_t name, float value) = 0;
  virtual void PixelStorei(uint32_t name, int32_t value) = 0;
  virtual void ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format,
                          uint32_t type, void* pixels) = 0;
  virtual uint32_t GetError() = 0;
  virtual void GetIntegerv(uint32_t name, int32_t* values) = 0;
  virtual void EnableClientState(uint32_t array) = 0;
  virtual void DisableClientState(uint32_t array) = 0;
  virtual void VertexPointer(int32_t size, uint32_t type, int32_t stride, const void* pointer) = 0;
  virtual void ColorPointer(int32_t size, uint32_t type, int32_t stride, const void* pointer) = 0;
  virtual void DrawArrays(uint32_t mode, int32_t first, int32_t count) = 0;

  // Framebuffer objects (after LoadExtensions).
  virtual void GenFramebuffers(int32_t count, uint32_t* names) = 0;
  virtual void BindFramebuffer(uint32_t target, uint32_t name) = 0;
  virtual void FramebufferTexture2D(uint32_t target, uint32_t attachment, uint32_t textureTarget,
                                    uint32_t texture, int32_t level) = 0;
  virtual void DrawBuffers(int32_t count, const uint32_t* buffers) = 0;
  virtual uint32_t CheckFramebufferStatus(uint32_t target) = 0;
  virtual void DeleteFramebuffers(int32_t count, const uint32_t* names) = 0;

  // GLU's text for an error code.
  virtual std::string ErrorString(uint32_t error) = 0;
  // GLU's tessellation of the closed outline of count (x, y) pairs under the
  // non-zero winding rule, as the software drawer fills: triangles as (x, y)
  // float pairs, three per triangle, replacing what the vector held. False
  // when GLU is missing or fails.
  virtual bool Tessellate(const double* points, int32_t count, std::vector<float>& triangles) = 0;
};

// The table every OpenGL caller uses: the system's unless one was installed.
NGlApi& Gl();
// Installs a table (null: the system's again); returns the previous one.
// Before any context exists, or after the last one went.
NGlApi* SetGlApi(NGlApi* api);
