#pragma once
// The OpenGL drawer: the whole drawing interface on fixed-function OpenGL,
// every call through the GL table (platform/gl/NGlApi.h). One global
// context on a hidden window owns the texture names; each window's context
// shares them, so a picture is uploaded once for every window. A frame runs
// BeginFrame, the drawing operations, EndFrame; with an off-screen
// framebuffer the previous frame survives and only dirty parts are painted.
// Pictures keep their texture (NGLTexture.h) in their texture slot.
//
// GUI thread; only the deletion list of texture names is locked, so that a
// picture may be destroyed on any thread.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawer/NDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "platform/gl/NGlApi.h"
#include "text/strings/NString.h"

class NGLTexture;

// What a drawer needs of the window whose frames it paints.
class NOpenGLWindowLink {
public:
  virtual ~NOpenGLWindowLink() = default;
  // Whether the next paint pass paints the whole window.
  virtual void SetRepaintWholeWindow(bool whole) = 0;
  // The colour laid over the window at the end of a frame; alpha 0: none.
  virtual NColor GetVeilColor() = 0;
};

class NDrawerOpenGL : public NDrawer {
public:
  NDrawerOpenGL();
  ~NDrawerOpenGL() override;

  using NDrawer::FillRectangleGradient;
  using NDrawer::GetClipRect;
  using NDrawer::PaintHorizontalGraph;
  using NDrawer::PaintHorizontalIntervalGraph;
  using NDrawer::PaintHorizontalPolyLine;
  using NDrawer::SetClipRect;

  // The context and the frame (NDrawerOpenGL.cpp).
  // A context for the window, sharing the global one (made on first use);
  // false with the reason in LastError.
  bool CreateContext(NGlWindow window);
  bool HasContext() const { return mContext != nullptr; }
  const NString& LastError() const { return mLastError; }
  void BeginFrame(int32_t width, int32_t height, double scaleX, double scaleY);
  void EndFrame();
  // 0 no framebuffer, 1 kept with its size, 2 its texture allocated anew.
  int32_t PrepareFramebuffer();
  // Makes the context current; false without one.
  bool MakeCurrent();
  void ReleaseCurrent();
  // Gives a pending clip rectangle to the scissor box.
  void ApplyPendingClip();
  // The window's pixels into bitmap, rows from the top, alpha 255.
  void GetScreenShot(NBitmap& bitmap);
  // Gives back the window's context and device context.
  void ReleaseContext();
  // Makes the framebuffer and its texture for the window's frames; with
  // framebuffers off, or none to be had, every frame paints the whole window.
  // Needs the context current.
  void StartFramebuffer(bool framebuffersAllowed);

  // Deletes the texture names waiting for deletion; needs a current context.
  static void FlushTextureDeletions();
  // Every texture and the global context go. When the GUI closes; nothing
  // in a static teardown (NIsStaticTeardown).
  static void ReleaseGlobalContext();
  static bool HasGlobalContext();
  // The process-wide texture limits (NGLTexture.cpp reads them).
  static bool NonPowerOfTwo;
  static int32_t MaxTextureSize;

  int32_t GetWidth() const override { return mPhysicalWidth; }
  int32_t GetHeight() const override { return mPhysicalHeight; }
  void GetClipRect(NRect& rect) const override { rect = mClip; }
  void SetClipRect(const NRect& rect) override;

  // Images, masks and text (NDrawerOpenGLBlits.cpp).
  void PatBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
              uint8_t alpha, BlendMode mode) override;
  void BitBlt(const NRect& destination, const NBitmap& source, NPoint sourcePosition, uint8_t alpha,
              BlendMode mode) override;
  void AlphaMask(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                 NColor color, BlendMode mode) override;
  void StretchBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                  uint8_t alpha, BlendMode mode) override;
  void StretchBlt(const NRectD& destination, const NBitmap& source, const NRect& sourceRect,
                  uint8_t alpha, BlendMode mode) override;
  void StretchBltH(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                   uint8_t alpha, BlendMode mode) override;
  void StretchBltV(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                   uint8_t alpha, BlendMode mode) override;
  void RotatedBlt(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                  float angle, uint8_t alpha, BlendMode mode) override;
  void StretchBltArc(const NRect& destination, const NBitmap& source, const NRect& sourceRect,
                     double firstAngle, double secondAngle, uint8_t alpha,
                     BlendMode mode) override;
  void DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text, uint8_t flags,
                        NColor color, BlendMode mode) override;
  // One textured quad of the source rectangle over the destination's pixels.
  void PaintGLTexture(const NRect& destination, const NRect& source, NGLTexture* texture,
                      BlendMode mode);
  void PaintGLTexture(const NRectD& destination, const NRect& source, NGLTexture* texture,
                      BlendMode mode);

  // Lines, rectangles, round shapes and pixels (NDrawerOpenGLShapes.cpp).
  void LineTo(NPoint point, const NPen& pen) override;
  void Line(NPoint from, NPoint to, const NPen& pen) override;
  void LineToF(NPointD point, const NPen& pen) override;
  void Line(NPointD from, NPointD to, const NPen& pen) override;
  void EndLineTo() override;
  void Rectangle(const NRect& rect, NColor color, BlendMode mode) override;
  void FillRectangle(const NRect& rect, NColor color, BlendMode mode) override;
  void FillRectangleGradient(const NRect& rect, NColor first, NColor second, int32_t direction,
                             BlendMode mode) override;
  void RoundRectangle(const NRect& rect, int32_t radius, NColor color, BlendMode mode) override;
  void FillRoundRectangle(const NRect& rect, int32_t radius, NColor color,
                          BlendMode mode) override;
  void Circle(NPoint centre, int32_t radius, NColor color, BlendMode mode) override;
  void FillCircle(NPoint centre, int32_t radius, NColor color, BlendMode mode) override;
  void SetPixel(NPoint point, NColor color) override;

  // Triangles, poly-lines, polygons and graphs (NDrawerOpenGLPolygons.cpp).
  void FillTriangle(NPoint a, NPoint b, NPoint c, NColor color, BlendMode mode) override;
  void PolyLine(const NPoint* points, int32_t count, const NPen& pen, NPoint offset) override;
  void PolyLineF(const NPointD* points, int32_t count, const NPen& pen, NPoint offset) override;
  void FillPolygon(const NPoint* points, int32_t count, NColor color, BlendMode mode,
                   NPoint offset) override;
  void FillPolygon(const NPointD* points, int32_t count, NColor color, BlendMode mode,
                   NPoint offset) override;
  void PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count, const NDrawPen& pen,
                               BlendMode mode, NPoint offset) override;
  void PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                            const NDrawPen& brush, BlendMode mode, NPoint offset) override;
  void PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower,
                                    int32_t count, const NDrawPen& brush, BlendMode mode,
                                    NPoint offset) override;

  // The window whose frames this drawer paints; null before the start.
  std::unique_ptr<NOpenGLWindowLink> WindowLink;

  bool IsScaled() const { return mScaled; }
  uint32_t Framebuffer() const { return mFramebuffer; }
  int32_t FramebufferTextureWidth() const { return mFramebufferWidth; }
  int32_t FramebufferTextureHeight() const { return mFramebufferHeight; }

  // A and B of the quarter circle: count points strictly inside the quarter
  // of radius, as sines and cosines or, with offsets, as insets from the
  // bounding square's corner.
  void BuildQuarterCircle(double radius, int32_t count, bool offsets);
  // One offset per point: the normal of the first and last segment at the
  // ends, the unit bisector of the two segments' normals inside (the
  // incoming segment's where the path turns back), all of the length.
  const std::vector<NPointD>& ComputeVertexNormals(const NPointD* points, int32_t count,
                                                   double length);

private:
  void SetRepaintWholeWindow(bool whole);
  void BeginShape(NColor color, BlendMode mode);
  void FillRoundRectangleStrip(const NRect& rect, int32_t radius);
  void FillRoundRectangleMasks(const NRect& rect, int32_t radius, NColor color, BlendMode mode);
  const NAlphaMask& CornerMask(int32_t radius);
  const NAlphaMask& CircleMask(int32_t radius);
  void FillCircleStrip(NPoint centre, int32_t radius, NColor color);
  void PushCircleOutline(NPoint centre, double radius, int32_t r, int32_t first, int32_t step);
  void DrawFramebufferToWindow();
  void DrawVeil();
  void DropFramebuffer();

  NGlWindow mWindow = nullptr;
  NGlDeviceContext mDC = nullptr;
  NGlRenderContext mContext = nullptr;
  int32_t mPhysicalWidth = 0;
  int32_t mPhysicalHeight = 0;
  int32_t mLogicalWidth = 0;
  int32_t mLogicalHeight = 0;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  bool mScaled = false;
  NRect mClip;
  bool mClipPending = false;
  // Vertices sent since LineTo opened a line strip.
  int32_t mOpenStrip = 0;
  uint32_t mFramebuffer = 0;
  uint32_t mFramebufferTexture = 0;
  int32_t mFramebufferWidth = 0;
  int32_t mFramebufferHeight = 0;
  NString mLastError;
  // Scratch arrays, grown and never shrunk: the quarter circle, the vertex
  // normals, two vertex arrays of float pairs and one of RGBA colours.
  std::vector<double> mQuarterA;
  std::vector<double> mQuarterB;
  std::vector<NPointD> mNormals;
  std::vector<float> mVertices;
  std::vector<float> mVertices2;
  std::vector<uint32_t> mColors;
  // Entry i: the anti-aliased corner (2r x 2r) and disc ((2r + 1) squared)
  // of radius r = i + 1, rendered on first use and kept.
  std::array<NAlphaMask, 64> mCornerMasks;
  std::array<NAlphaMask, 64> mCircleMasks;
};

// Blend factors for a blend mode: plain alpha blending for every mode that
// fixed-function blending cannot express.
void SetOpenGLBlendMode(BlendMode mode);
// The colour as glColor4ub takes it.
void SetGlColor(NColor color);
