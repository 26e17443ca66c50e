#pragma once
// Counts the frames an editor's X11 client sends to the server, as the
// server sees them (the RECORD extension): every image it puts to a
// drawable (core PutImage, MIT-SHM's ShmPutImage) and every GLX buffer swap.
// A frame the editor paints reaches the server as one of these, whether it
// draws in software or through OpenGL, and whether its window is viewable
// or not. Links no framework code.

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <chrono>
#include <cstdint>

namespace x11host {

class FrameCounter {
public:
  // The client that owns the resource (the editor's window) is recorded,
  // and the counter's own marker client beside it.
  FrameCounter(const char* display, XID clientResource)
      : mControl(XOpenDisplay(display)), mData(XOpenDisplay(display)) {
    int major = 0, minor = 0, event = 0, error = 0;
    if (!mControl || !mData || !XRecordQueryVersion(mControl, &major, &minor)) return;
    XQueryExtension(mControl, "MIT-SHM", &mShmOpcode, &event, &error);
    XQueryExtension(mControl, "GLX", &mGlxOpcode, &event, &error);
    mMarker = XCreateSimpleWindow(mControl, DefaultRootWindow(mControl), 0, 0, 1, 1, 0, 0, 0);
    XRecordRange* core = XRecordAllocRange();
    core->core_requests = {X_PutImage, X_PutImage};
    XRecordRange* marker = XRecordAllocRange();
    marker->core_requests = {X_NoOperation, X_NoOperation};
    XRecordRange* ranges[4] = {core, marker};
    int count = 2;
    for (const int opcode : {mShmOpcode, mGlxOpcode}) {
      if (opcode <= 0) continue;
      XRecordRange* range = XRecordAllocRange();
      range->ext_requests.ext_major = {static_cast<unsigned char>(opcode),
                                       static_cast<unsigned char>(opcode)};
      // ShmPutImage is MIT-SHM's request 3, SwapBuffers GLX's request 11.
      const unsigned short request = opcode == mShmOpcode ? 3 : 11;
      range->ext_requests.ext_minor = {request, request};
      ranges[count++] = range;
    }
    XRecordClientSpec clients[2] = {clientResource, mMarker};
    mContext = XRecordCreateContext(mControl, 0, clients, 2, ranges, count);
    for (int i = 0; i < count; ++i)
      XFree(ranges[i]);
    XSync(mControl, False);
    if (mContext &&
        XRecordEnableContextAsync(mData, mContext, &Intercept, reinterpret_cast<XPointer>(this)))
      mEnabled = true;
  }
  ~FrameCounter() {
    if (mEnabled) {
      XRecordDisableContext(mControl, mContext);
      XSync(mControl, False);
      XRecordProcessReplies(mData);
    }
    if (mContext) XRecordFreeContext(mControl, mContext);
    if (mMarker) XDestroyWindow(mControl, mMarker);
    if (mData) XCloseDisplay(mData);
    if (mControl) XCloseDisplay(mControl);
  }
  FrameCounter(const FrameCounter&) = delete;
  FrameCounter& operator=(const FrameCounter&) = delete;

  bool IsRecording() const { return mEnabled; }

  // The frames recorded since the last call. Everything the editor's
  // client had sent when this is called is counted: a marker request sent
  // now reaches the recording after it, and is waited for (at most 10 s).
  int64_t Take() {
    if (!mEnabled) return -1;
    const int64_t marker = ++mMarkersSent;
    XNoOp(mControl);
    XSync(mControl, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mMarkersSeen < marker && std::chrono::steady_clock::now() < deadline) {
      pollfd data = {ConnectionNumber(mData), POLLIN, 0};
      poll(&data, 1, 100);
      XRecordProcessReplies(mData);
    }
    const int64_t frames = mFrames;
    mFrames = 0;
    return frames;
  }

private:
  static void Intercept(XPointer self, XRecordInterceptData* data) {
    auto& counter = *reinterpret_cast<FrameCounter*>(self);
    if (data->category == XRecordFromClient && data->data) {
      const unsigned char opcode = data->data[0];
      if (opcode == X_NoOperation)
        ++counter.mMarkersSeen;
      else
        ++counter.mFrames;
    }
    XRecordFreeData(data);
  }

  Display* mControl;
  Display* mData;
  Window mMarker = 0;
  int mShmOpcode = 0, mGlxOpcode = 0;
  XRecordContext mContext = 0;
  bool mEnabled = false;
  int64_t mFrames = 0;
  int64_t mMarkersSent = 0, mMarkersSeen = 0;
};

} // namespace x11host
