/*
 * Stands in for the driver in the drawer's tests: it takes the place of the installed NGlApi and
 * writes the calls it receives as lines in calls. Set-up calls that can fail go through Step,
 * which logs and then answers according to failing; calls barred between Begin and End go through
 * State, which checks mInside before logging. Some calls depend on earlier ones: BindTexture picks
 * the name TexImage2D stores under, and VertexPointer must come before DrawArrays. A test sets the
 * public fields first, runs the drawer, then reads calls, images, lastArray or pendingError.
 */
#pragma once
// A GL table that records every call as text ("Scissor(15,121,14,14)"),
// keeps the uploaded texture images, answers as a driver would, and keeps
// the error OpenGL would raise for a call outside its place (glEnd without
// glBegin, state calls inside glBegin). Installed for the life of the object.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl/NGlApi.h"

class GlRecorder : public NGlApi {
public:
  // SetGlApi hands back the table it replaces, and the destructor reinstalls that one. Recorders
  // that overlap must end in the reverse order of their making, or a destroyed one is left
  // installed.
  GlRecorder() { mPrevious = SetGlApi(this); }
  ~GlRecorder() override { SetGlApi(mPrevious); }

  // The step that fails ("LoadLibrary", "GetDC", ...; "GetDC" counts the
  // window's, "GetBackgroundDC" the global one's), and the system's text.
  std::string failing;
  std::string systemText = "The system said no.";
  // Used twice: GetIntegerv reports it and TexImage2D enforces it on either side, so the limit
  // told and the limit kept agree.
  int32_t maxTextureSize = 8192;
  // Makes LoadExtensions fail without naming it in failing; the attempt is logged either way.
  bool extensionsLoad = true;
  uint32_t framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
  // Uploads at a side that is not a power of two raise GL_INVALID_VALUE.
  bool rejectsNonPowerOfTwo = false;
  // The next uploads raise GL_OUT_OF_MEMORY.
  int32_t failingUploads = 0;

  std::vector<std::string> calls;
  // The last image uploaded to each texture name, with its size.
  struct Image {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
  };
  // Deleting a texture does not remove its entry, so a test can still look at the image
  // afterwards.
  std::map<uint32_t, Image> images;
  // The error OpenGL holds: set by a misplaced call, cleared by GetError.
  uint32_t pendingError = GL_NO_ERROR;
  std::vector<uint32_t> deleted;

  // Empties the call list only. Images, deleted names, lastArray and the pending error carry over,
  // so an error raised before the clear is still seen after it.
  void Clear() { calls.clear(); }
  // Matches at the start of the text, so Count("Begin") takes in every mode and Count("Begin(3)")
  // just one. A longer name with the same start counts too: "Clear" also finds "ClearColor(...)".
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0;
    return n;
  }
  // Compares the whole text, arguments included, unlike Count.
  bool Has(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }

  bool LoadLibrary() override { return Step("LoadLibrary"); }
  NGlWindow CreateBackgroundWindow() override {
    return Step("CreateBackgroundWindow") ? &mBackground : nullptr;
  }
  void DestroyBackgroundWindow(NGlWindow) override { Log("DestroyBackgroundWindow"); }
  // An ordinary window serves as its own device context, while the background window gets a
  // separate address. SetPixelFormat and CreateContext compare against that address to log the
  // background steps under their own names.
  NGlDeviceContext GetDC(NGlWindow window) override {
    const bool background = window == &mBackground;
    if (!Step(background ? "GetBackgroundDC" : "GetDC")) return nullptr;
    return background ? static_cast<void*>(&mBackgroundDC) : window;
  }
  void ReleaseDC(NGlWindow, NGlDeviceContext) override { Log("ReleaseDC"); }
  int32_t ChoosePixelFormat(NGlDeviceContext) override {
    // Any non-zero format would do, since 0 is the failure answer; the 7 then shows up in the text
    // of SetPixelFormat.
    return Step("ChoosePixelFormat") ? 7 : 0;
  }
  bool SetPixelFormat(NGlDeviceContext dc, int32_t format) override {
    const bool background = dc == &mBackgroundDC;
    // The format is part of the step's name. Setting failing to "SetPixelFormat" still works
    // because Step compares prefixes.
    return Step((background ? "SetBackgroundPixelFormat(" : "SetPixelFormat(") +
                std::to_string(format) + ")");
  }
  NGlRenderContext CreateContext(NGlDeviceContext dc) override {
    const bool background = dc == &mBackgroundDC;
    if (!Step(background ? "CreateBackgroundContext" : "CreateContext")) return nullptr;
    // Handles are just distinct addresses. They repeat after eight, so the ninth context equals
    // the first.
    return &mContexts[mNextContext++ % 8];
  }
  void DeleteContext(NGlRenderContext) override { Log("DeleteContext"); }
  bool ShareLists(NGlRenderContext, NGlRenderContext&) override { return Step("ShareLists"); }
  bool MakeCurrent(NGlDeviceContext dc, NGlRenderContext context) override {
    // This does not go through Step, so failing cannot make it fail. Either argument being null
    // counts as releasing the context.
    Log(dc && context ? "MakeCurrent" : "MakeCurrent(none)");
    return true;
  }
  void SwapBuffers(NGlDeviceContext) override { Log("SwapBuffers"); }
  std::string LastErrorText() override { return systemText; }
  bool LoadExtensions() override { return Step("LoadExtensions") && extensionsLoad; }
  bool HasFramebuffers() override { return true; }

  void Begin(uint32_t mode) override {
    // A nested Begin raises the error but is still logged, and one End then closes both.
    if (mInside) pendingError = GL_INVALID_OPERATION;
    mInside = true;
    Log("Begin(" + std::to_string(mode) + ")");
  }
  void End() override {
    if (!mInside) pendingError = GL_INVALID_OPERATION;
    mInside = false;
    Log("End");
  }
  // Vertices, texture coordinates and colours are legal between Begin and End, so they use Log and
  // not State.
  void Vertex2i(int32_t x, int32_t y) override { Log("Vertex2i", x, y); }
  void Vertex2f(float x, float y) override { Log("Vertex2f", x, y); }
  void Vertex2d(double x, double y) override { Log("Vertex2d", x, y); }
  void TexCoord2f(float u, float v) override { Log("TexCoord2f", u, v); }
  void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override {
    // Without the casts the stream would print the bytes as characters instead of numbers.
    Log("Color4ub", int(r), int(g), int(b), int(a));
  }
  void BlendFunc(uint32_t s, uint32_t d) override { State("BlendFunc", s, d); }
  void Enable(uint32_t c) override { State("Enable", c); }
  void Disable(uint32_t c) override { State("Disable", c); }
  void Hint(uint32_t t, uint32_t m) override { State("Hint", t, m); }
  void LineWidth(float w) override { State("LineWidth", w); }
  void Scissor(int32_t x, int32_t y, int32_t w, int32_t h) override { State("Scissor", x, y, w, h); }
  void Viewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
    State("Viewport", x, y, w, h);
  }
  void MatrixMode(uint32_t m) override { State("MatrixMode", m); }
  void LoadIdentity() override { State("LoadIdentity"); }
  void Ortho(double l, double r, double b, double t, double n, double f) override {
    State("Ortho", l, r, b, t, n, f);
  }
  void Translatef(float x, float y, float z) override { State("Translatef", x, y, z); }
  void ClearColor(float r, float g, float b, float a) override { State("ClearColor", r, g, b, a); }
  void Clear(uint32_t m) override { State("Clear", m); }
  void Flush() override { State("Flush"); }
  void GenTextures(int32_t count, uint32_t* names) override {
    // Names count up from 1 and are not reused after deletion; 0 is OpenGL's "no texture".
    for (int32_t i = 0; i < count; ++i) names[i] = mNextName++;
    State("GenTextures", count);
  }
  void DeleteTextures(int32_t count, const uint32_t* names) override {
    deleted.insert(deleted.end(), names, names + count);
    State("DeleteTextures", count);
  }
  void BindTexture(uint32_t t, uint32_t name) override {
    mBound = name;
    State("BindTexture", t, name);
  }
  void TexImage2D(uint32_t target, int32_t, int32_t internalFormat, int32_t width, int32_t height,
                  int32_t, uint32_t format, uint32_t, const void* pixels) override {
    // Logged before the checks, so a refused upload appears in calls as well, while images keeps
    // what the name held before.
    State("TexImage2D", target, internalFormat, width, height, format);
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 10 & 9 is 8.
    const bool powers = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    // Tested before the size rules, so a forced failure uses up one count even if the size would
    // be refused too.
    if (failingUploads > 0) {
      --failingUploads;
      pendingError = GL_OUT_OF_MEMORY;
      return;
    }
    if ((rejectsNonPowerOfTwo && !powers) || width > maxTextureSize || height > maxTextureSize) {
      pendingError = GL_INVALID_VALUE;
      return;
    }
    Image& image = images[mBound];
    image.width = width, image.height = height, image.format = format;
    // One byte a pixel for GL_ALPHA and four for other formats: a 4 x 4 mask takes 16 bytes, a 4 x
    // 4 picture 64. The source is read as one block without row padding.
    const size_t size = size_t(width) * height * (format == GL_ALPHA ? 1 : 4);
    image.bytes.assign(size, 0);
    // Null pixels reserve the texture without filling it; the image then stays all zero.
    if (pixels) std::copy_n(static_cast<const uint8_t*>(pixels), size, image.bytes.begin());
  }
  void TexParameteri(uint32_t t, uint32_t n, int32_t v) override { State("TexParameteri", t, n, v); }
  void TexEnvf(uint32_t t, uint32_t n, float v) override { State("TexEnvf", t, n, v); }
  void PixelStorei(uint32_t n, int32_t v) override { State("PixelStorei", n, v); }
  void ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format, uint32_t,
                  void* pixels) override {
    State("ReadPixels", x, y, w, h, format);
    // Row r from the bottom holds the value r.
    auto* out = static_cast<uint32_t*>(pixels);
    for (int32_t r = 0; r < h; ++r)
      for (int32_t c = 0; c < w; ++c) out[size_t(r) * w + c] = uint32_t(r);
  }
  uint32_t GetError() override {
    // Reading clears the error, as in OpenGL, so a second call returns GL_NO_ERROR. Tests that
    // must not disturb it read pendingError directly.
    const uint32_t error = pendingError;
    pendingError = GL_NO_ERROR;
    Log("GetError");
    return error;
  }
  void GetIntegerv(uint32_t name, int32_t* values) override {
    // For other names the caller's value is left untouched.
    if (name == GL_MAX_TEXTURE_SIZE) *values = maxTextureSize;
    State("GetIntegerv", name);
  }
  void EnableClientState(uint32_t a) override { State("EnableClientState", a); }
  void DisableClientState(uint32_t a) override { State("DisableClientState", a); }
  void VertexPointer(int32_t size, uint32_t type, int32_t stride, const void* p) override {
    // Only the pointer is kept, so the array must still be alive when DrawArrays reads it.
    mVertexPointer = static_cast<const float*>(p);
    mVertexStride = stride;
    State("VertexPointer", size, type, stride);
  }
  void ColorPointer(int32_t size, uint32_t type, int32_t stride, const void*) override {
    State("ColorPointer", size, type, stride);
  }
  void DrawArrays(uint32_t mode, int32_t first, int32_t count) override {
    State("DrawArrays", mode, first, count);
    lastArray.clear();
    // The stride is in bytes and the array is read as floats: a stride of 24 steps 6 floats. A
    // stride of 0 means packed x, y pairs, a step of 2.
    const int32_t step = mVertexStride ? mVertexStride / 4 : 2;
    for (int32_t i = first; i < first + count; ++i)
      lastArray.push_back({mVertexPointer[i * step], mVertexPointer[i * step + 1]});
  }
  void GenFramebuffers(int32_t count, uint32_t* names) override {
    // Numbering starts at 900 in each call, so separate calls hand out the same names.
    for (int32_t i = 0; i < count; ++i) names[i] = 900 + i;
    State("GenFramebuffers", count);
  }
  void BindFramebuffer(uint32_t t, uint32_t name) override { State("BindFramebuffer", t, name); }
  void FramebufferTexture2D(uint32_t t, uint32_t a, uint32_t tt, uint32_t tex, int32_t l) override {
    State("FramebufferTexture2D", t, a, tt, tex, l);
  }
  void DrawBuffers(int32_t count, const uint32_t*) override { State("DrawBuffers", count); }
  uint32_t CheckFramebufferStatus(uint32_t) override {
    Log("CheckFramebufferStatus");
    return framebufferStatus;
  }
  void DeleteFramebuffers(int32_t count, const uint32_t*) override {
    State("DeleteFramebuffers", count);
  }
  std::string ErrorString(uint32_t error) override {
    return error == GL_OUT_OF_MEMORY ? "out of memory" : "error " + std::to_string(error);
  }
  bool Tessellate(const double* points, int32_t count, std::vector<float>& triangles) override {
    Log("Tessellate", count);
    // A fan from the first point stands in for GLU.
    triangles.clear();
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4), that is 9 vertices or 18
    // floats. Fewer than three points give none.
    for (int32_t i = 1; i + 1 < count; ++i)
      for (int32_t k : {0, i, i + 1})
        triangles.push_back(float(points[2 * k])), triangles.push_back(float(points[2 * k + 1]));
    return true;
  }

  // The points of the last DrawArrays.
  std::vector<std::pair<float, float>> lastArray;

private:
  bool Step(const std::string& name) {
    Log(name);
    // A step fails when failing is a prefix of its name. The empty check is needed because an
    // empty string is a prefix of every name and would fail them all.
    return name.rfind(failing, 0) != 0 || failing.empty();
  }
  template <class... Args>
  void Log(const std::string& name, Args... args) {
    std::ostringstream text;
    text << name;
    // Calls without arguments are logged as the bare name, so tests look for "End" and not
    // "End()".
    if constexpr (sizeof...(Args) > 0) {
      text << "(";
      const char* separator = "";
      ((text << separator << args, separator = ","), ...);
      text << ")";
    }
    calls.push_back(text.str());
  }
  // A call OpenGL rejects between glBegin and glEnd.
  template <class... Args>
  void State(const std::string& name, Args... args) {
    // The misplaced call is logged all the same; only the pending error tells that OpenGL would
    // refuse it.
    if (mInside) pendingError = GL_INVALID_OPERATION;
    Log(name, args...);
  }

  NGlApi* mPrevious = nullptr;
  // Only the addresses of these members are used, as handles; their values are not read.
  int mBackground = 0;
  int mBackgroundDC = 0;
  int mContexts[8] = {};
  int mNextContext = 0;
  uint32_t mNextName = 1;
  uint32_t mBound = 0;
  bool mInside = false;
  const float* mVertexPointer = nullptr;
  int32_t mVertexStride = 0;
};
