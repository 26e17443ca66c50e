#pragma once
// A plug-in the host renders through, whatever its format: loaded from its
// library, started at a rate and block size, then fed blocks whose channel
// arrays hold Inputs() and Outputs() channels (all buses in order). Its
// editor opens in an X11 window of the host's and is served by the host's
// GUI loop; the editor and parameter calls come from that loop's thread,
// Process from the audio thread.

#include <cstdint>
#include <functional>
#include <string>

namespace hostkit {
class HostLoop;
}

enum class ProcessMode { kOffline, kRealtime };

class HostedPlugin {
public:
  virtual ~HostedPlugin() = default;
  // False with a message when the library does not load or makes no instance.
  virtual bool Load(const std::string& path, std::string& error) = 0;
  // Set-up for processing at the rate and block size; false with a message
  // when the plug-in refuses it.
  virtual bool Start(double rate, int32_t blockSize, ProcessMode mode, std::string& error) = 0;
  virtual void Process(float** inputs, float** outputs, int32_t frames) = 0;
  virtual int32_t Inputs() const = 0;
  virtual int32_t Outputs() const = 0;
  // Samples, read after Start.
  virtual int32_t Latency() = 0;
  virtual int32_t Tail() = 0;

  // The size the editor asks for; false with a message without an editor.
  virtual bool EditorSize(int32_t& width, int32_t& height, std::string& error) = 0;
  // Opens the editor inside the X11 window; whatever the plug-in asks the
  // host's loop to serve is registered on loop, which outlives the plug-in.
  virtual bool OpenEditor(unsigned long window, hostkit::HostLoop& loop, std::string& error) = 0;
  virtual void CloseEditor() = 0;
  // Called when the editor asks the host for a new size.
  void OnEditorResize(std::function<void(int32_t, int32_t)> resize) { mResize = std::move(resize); }

  // The index of the parameter of that name, -1 when there is none.
  virtual int32_t ParameterIndex(const std::string& name) = 0;
  // Its value as the format reports it (0..1).
  virtual double ParameterValue(int32_t index) = 0;
  // The parameter the editor shows at (x, y), where the format can tell.
  virtual bool ParameterAt(int32_t x, int32_t y, int32_t& index) = 0;

protected:
  // The host window's answer to a size request; false when it has none.
  bool ResizeEditorWindow(int32_t width, int32_t height) {
    if (!mResize || width <= 0 || height <= 0) return false;
    mResize(width, height);
    return true;
  }

private:
  std::function<void(int32_t, int32_t)> mResize;
};
