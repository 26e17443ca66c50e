/*
 * Drives a plug-in's editor through one full life: open, silent picture, signal, knob drag, close,
 * unload. RunEditor builds one session on the calling thread, and each step appends its outcomes
 * to the caller's result. The first three steps end the run when they return false, while a failed
 * knob drag still lets the editor close and the library unload. Between steps the session runs the
 * host's loop, so the editor is served while a second thread feeds the plug-in audio. The two
 * threads coordinate through three atomics in AudioThread: play, stop and the count of signal
 * frames processed.
 */
#include "EditorRun.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "BlockBuffers.h"
#include "HostedPlugin.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include "tools/host-kit/ErrorRecorder.h"
#include "tools/host-kit/HostLoop.h"
#include "tools/host-kit/HostWindow.h"

namespace {

using hostkit::HostLoop;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Frames in each Process call. Start is given the same number, so the plug-in gets blocks of
// exactly the size it was set up for.
constexpr int32_t kBlock = 512;
// The share of a region's pixels that must change when the signal plays: a
// sine shows in the analyzer as a narrow peak of a thin curve.
constexpr double kSignalShare = 0.001;
constexpr double kSignalSeconds = 2;
// How far the knob is dragged, in steps of kDragStep pixels.
constexpr int32_t kDragSteps = 10;
// Ten steps of 8 make a drag of 80 pixels, longer than the product layout's 73-pixel knob is tall,
// so the drag ends outside it.
constexpr int32_t kDragStep = 8;
// A drag that moves the parameter by less did not move it.
constexpr double kLeastMove = 0.02;
// The parameter finder is asked every so many pixels.
constexpr int32_t kFinderGrid = 4;
// Deadlines only a plug-in that never paints or answers reaches.
constexpr auto kPaintDeadline = std::chrono::seconds(20);
constexpr auto kAudioDeadline = std::chrono::seconds(60);
constexpr auto kKnobDeadline = std::chrono::seconds(5);
constexpr milliseconds kCaptureEvery{250};
constexpr milliseconds kDragPause{30};

// The three values are passed whatever the format uses; printf ignores the surplus ones. They are
// doubles, so a format may hold only floating-point conversions, and text beyond 255 characters is
// cut.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The host's audio thread: silence until PlaySignal, then the signal over
// and over, a block at a time at the pace of its rate.
class AudioThread {
public:
  AudioThread(HostedPlugin& plugin, const WavAudio& signal)
      : mPlugin(plugin), mSignal(signal), mBuffers(plugin, kBlock), mThread([this] { Run(); }) {}
  ~AudioThread() { Stop(); }
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Takes effect at the thread's next block; the one in progress stays silent.
  void PlaySignal() { mPlaying.store(true, std::memory_order_release); }
  // Counts repeats of the signal too, so it can grow past the signal's length.
  int64_t SignalFrames() const { return mSignalFrames.load(std::memory_order_acquire); }
  // Returns once the block in progress is done and the thread has ended. A second call finds
  // nothing to join, so the destructor may follow an explicit Stop.
  void Stop() {
    mStop.store(true, std::memory_order_release);
    if (mThread.joinable()) mThread.join();
  }

private:
  void Run() {
    // At 48000 Hz a block lasts 512 / 48000 s, about 10.7 ms. The division needs the positive rate
    // that EditorSession::Run checks first.
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kBlock / static_cast<double>(mSignal.rate)));
    auto next = Clock::now();
    size_t at = 0;
    while (!mStop.load(std::memory_order_acquire)) {
      const bool playing = mPlaying.load(std::memory_order_acquire) && mSignal.Frames() > 0;
      if (playing) {
        // A pass is made of whole blocks: with 1200 frames the offsets run 0, 512, 1024, and 1536
        // goes back to 0.
        if (at >= mSignal.Frames()) at = 0;
        // The signal goes to the first two inputs at most; a plug-in with more gets nothing
        // written to the others here.
        for (int32_t c = 0; c < std::min(mBuffers.InputCount(), 2); ++c)
          mBuffers.FillInput(c, mSignal.channels, at, kBlock);
      } else {
        mBuffers.SilenceInputs();
      }
      mPlugin.Process(mBuffers.Inputs(), mBuffers.Outputs(), kBlock);
      if (playing) {
        at += kBlock;
        // Added after Process returns, so whoever sees the count knows the plug-in has already had
        // those frames.
        mSignalFrames.fetch_add(kBlock, std::memory_order_acq_rel);
      }
      // The deadline advances from the previous deadline, not from now, so processing time adds no
      // drift. After a late block the following ones start without sleeping until the pace is
      // regained.
      next += blockTime;
      std::this_thread::sleep_until(next);
    }
  }

  // The plug-in and the signal are borrowed and must outlive the thread.
  HostedPlugin& mPlugin;
  const WavAudio& mSignal;
  BlockBuffers mBuffers;
  std::atomic<bool> mPlaying{false};
  std::atomic<bool> mStop{false};
  std::atomic<int64_t> mSignalFrames{0};
  // Declared last because the thread starts inside the constructor and uses the members above,
  // which must be built by then.
  std::thread mThread;
};

// The run's steps in order; each returns false when the run cannot go on.
// Members end in reverse: the audio thread first, then the plug-in, the
// loop, the display and the error recorder.
class EditorSession {
public:
  EditorSession(const EditorRunOptions& options, EditorRunResult& result)
      : mOptions(options), mResult(result) {}

  // A return before Close leaves the cleanup to the members' destructors, so a failed run adds no
  // closing or unloading checks.
  void Run() {
    if (!Check(mOptions.signal.rate > 0 && mOptions.signal.Frames() > 0 &&
                   !mOptions.signal.channels.empty(),
               "a signal to play"))
      return;
    if (!Open() || !ShowLayout() || !ShowSignal()) return;
    DragKnob();
    Close();
    Unload();
  }

private:
  // Records passes as well as failures and hands the outcome back, so a call can stand inside a
  // condition. The error text is added only to a failure; on a pass it is dropped.
  bool Check(bool passed, const std::string& what, const std::string& error = std::string()) {
    const std::string reason = passed || error.empty() ? std::string() : ": " + error;
    mResult.checks.push_back(EditorCheck{mOptions.format + ": " + what + reason, passed});
    return passed;
  }

  bool Open() {
    std::string error;
    const bool connected = mWindow.Open(error);
    if (!Check(connected, "opened the host's X11 connection", error)) return false;
    // The host's own connection is the loop's first reader. The later counts subtract this one to
    // get what the plug-in registered.
    mLoop.AddReader(&mWindow, mWindow.Descriptor(), [this](int) { mWindow.DrainEvents(); });
    // Any format text other than "VST3" is loaded as VST2.
    if (mOptions.format == "VST3")
      mPlugin = std::make_unique<Vst3Plugin>();
    else
      mPlugin = std::make_unique<Vst2Plugin>();
    // The chain stops at the first refusal, so error holds the message of the step that failed.
    const bool started =
        mPlugin->Load(mOptions.path, error) &&
        mPlugin->Start(mOptions.signal.rate, kBlock, ProcessMode::kRealtime, error);
    if (!Check(started, "loaded and started " + mOptions.path + " for real-time processing", error))
      return false;
    // Set before the editor opens, since a plug-in may ask for another size while it is opening.
    mPlugin->OnEditorResize(
        [this](int32_t width, int32_t height) { mWindow.Resize(width, height); });
    int32_t width = 0, height = 0;
    // The order is fixed: the window needs the editor's size, and the editor needs the window's
    // id.
    const bool opened = mPlugin->EditorSize(width, height, error) &&
                        mWindow.Create(width, height, error) &&
                        mPlugin->OpenEditor(mWindow.Id(), mLoop, error);
    if (!Check(opened, "opened the editor at " + Size(width, height) + " in the host's window",
               error))
      return false;
    // Started only once the editor is open; it plays silence until ShowSignal, which gives the
    // first picture its quiet state.
    mAudio = std::make_unique<AudioThread>(*mPlugin, mOptions.signal);
    // Asked of VST3 only, because a VST2 editor's idle timer is registered by the host side
    // itself. A failure is recorded but does not end the run.
    if (mOptions.format == "VST3")
      Check(mLoop.Readers() > 1 && mLoop.Timers() > 0,
            "the view registered " + std::to_string(mLoop.Readers() - 1) +
                " descriptor handler(s) and " + std::to_string(mLoop.Timers()) +
                " timer(s) on the host's run loop");
    return true;
  }

  // The window after silence, waited for until it shows the reference's
  // layout (or a second without a reference).
  bool ShowLayout() {
    if (!mOptions.reference) {
      mLoop.RunFor(milliseconds(1000));
      return CaptureQuietly(mResult.silent);
    }
    const auto deadline = Clock::now() + kPaintDeadline;
    double share = 0;
    // Takes at least one picture and overwrites it each round, so the last one stays as the silent
    // state ShowSignal compares with.
    do {
      mLoop.RunFor(kCaptureEvery);
      if (!CaptureQuietly(mResult.silent)) return false;
      share = LayoutMatch(mResult.silent, *mOptions.reference);
    } while (share < kLayoutShare && Clock::now() < deadline);
    // A wrong layout is recorded, yet the run goes on: the signal and the knob can still be
    // checked. Sizes are named only when they differ.
    Check(
        share >= kLayoutShare,
        "the window shows the headless picture's layout" +
            Format(" (%.1f%% of its cells alike, %.0f%% needed)", 100 * share, 100 * kLayoutShare) +
            (mResult.silent.width == mOptions.reference->width &&
                     mResult.silent.height == mOptions.reference->height
                 ? ""
                 : ", sizes " + Size(mResult.silent.width, mResult.silent.height) + " and " +
                       Size(mOptions.reference->width, mOptions.reference->height)));
    return true;
  }

  // Adds a check only on failure, so the repeated captures in ShowLayout do not fill the list with
  // passes.
  bool CaptureQuietly(Picture& picture) {
    std::string error;
    if (mWindow.Capture(picture, error)) return true;
    return Check(false, "read the window's pixels", error);
  }

  bool ShowSignal() {
    mAudio->PlaySignal();
    // At 48000 Hz this is 96000 frames. The count grows by whole blocks, so the wait ends at the
    // 188th, with 96256 frames.
    const int64_t frames = static_cast<int64_t>(kSignalSeconds * mOptions.signal.rate);
    // Waiting inside the loop keeps the editor painting while the audio thread plays.
    if (!Check(mLoop.RunUntil([&] { return mAudio->SignalFrames() >= frames; },
                              Clock::now() + kAudioDeadline),
               Format("the audio thread played %.0f s of the signal", kSignalSeconds)))
      return false;
    if (!CaptureQuietly(mResult.playing)) return false;
    if (!mOptions.picturePath.empty()) {
      std::string error;
      // A picture that cannot be written fails its check, but the region checks below still run on
      // the one in memory.
      const bool written = WritePng(mOptions.picturePath, mResult.playing, error);
      Check(written, "wrote the window's picture to " + mOptions.picturePath, error);
    }
    for (const auto& [name, region] : mOptions.signalRegions) {
      // For the product layout's 1100 x 180 analyzer the needed share is 198 of 198000 pixels; for
      // a 1000 x 20 meter it is 20.
      const double share = ChangedShare(mResult.silent, mResult.playing, region);
      Check(share >= kSignalShare,
            "the " + name +
                Format(" shows the signal (%.2f%% of its pixels changed from silence after %.0f s, "
                       "%.2f%% needed)",
                       100 * share, kSignalSeconds, 100 * kSignalShare));
    }
    return true;
  }

  // Where the knob's parameter is: the middle of where the plug-in names
  // it (the VST3 view's parameter finder), checked against the layout; where
  // the plug-in cannot tell (VST2), the layout's knob is taken.
  bool FindKnob(int32_t parameter, int32_t& x, int32_t& y) {
    int64_t sumX = 0, sumY = 0, hits = 0;
    bool answers = false;
    for (int32_t at = 0; at < mResult.playing.height; at += kFinderGrid)
      for (int32_t across = 0; across < mResult.playing.width; across += kFinderGrid) {
        int32_t found = -1;
        // False means no answer for this point. Only when every grid point gives none is the
        // layout's knob used instead.
        if (!mPlugin->ParameterAt(across, at, found)) continue;
        answers = true;
        // The mean of the hits is the middle of the area: hits from x = 160 to 188 in steps of 4
        // give 174.
        if (found == parameter) sumX += across, sumY += at, ++hits;
      }
    const Area& knob = mOptions.knob;
    if (!answers) {
      // The product's knob at (139, 69), 73 pixels each way, gives (175, 105).
      x = knob.x + knob.width / 2, y = knob.y + knob.height / 2;
      return Check(true, "the " + mOptions.knobParameter +
                             " knob taken from the product's layout at (" + std::to_string(x) +
                             ", " + std::to_string(y) +
                             "): the plug-in cannot say where a "
                             "parameter is");
    }
    // Without a hit x and y keep the caller's values, the division by zero is avoided, and the
    // check below fails.
    if (hits > 0) x = static_cast<int32_t>(sumX / hits), y = static_cast<int32_t>(sumY / hits);
    return Check(hits > 0 && x >= knob.x && x < knob.x + knob.width && y >= knob.y &&
                     y < knob.y + knob.height,
                 "the view's parameter finder puts " + mOptions.knobParameter + " at (" +
                     std::to_string(x) + ", " + std::to_string(y) +
                     "), inside the product layout's knob");
  }

  void DragKnob() {
    const int32_t parameter = mPlugin->ParameterIndex(mOptions.knobParameter);
    int32_t x = 0, y = 0;
    if (!Check(parameter >= 0, "the plug-in has a parameter named " + mOptions.knobParameter) ||
        !FindKnob(parameter, x, y))
      return;
    // Read before the pointer touches anything; both the direction and the success of the drag are
    // judged against it.
    const double before = mPlugin->ParameterValue(parameter);
    // Up raises the value; a knob at its top is dragged down.
    const int32_t direction = before < 0.5 ? -1 : 1;
    // The loop runs after each pointer step so the editor can handle the move before the press,
    // and the press before the drag.
    mWindow.MovePointer(x, y);
    mLoop.RunFor(kDragPause);
    mWindow.PressButton(true);
    mLoop.RunFor(kDragPause);
    for (int32_t step = 1; step <= kDragSteps; ++step) {
      // Each position is counted from the starting point, so steps do not accumulate error; the
      // last lies 80 pixels away.
      mWindow.MovePointer(x, y + direction * step * kDragStep);
      mLoop.RunFor(kDragPause);
    }
    mWindow.PressButton(false);
    double after = before;
    const auto moved = [&] {
      after = mPlugin->ParameterValue(parameter);
      // Y grows downwards, so the sign is turned to make the expected way positive: 0.30 to 0.50
      // when dragged up and 1.00 to 0.80 when dragged down both count as 0.20. A move the wrong
      // way does not pass.
      return (after - before) * -direction >= kLeastMove;
    };
    // Polled after the release because the new value may reach the parameter late. The last value
    // read stays in after for the report.
    const bool passed = mLoop.RunUntil(moved, Clock::now() + kKnobDeadline);
    Check(passed, "dragging the " + mOptions.knobParameter + " knob " +
                      std::to_string(kDragSteps * kDragStep) +
                      (direction < 0 ? " px up" : " px down") +
                      Format(" moved its parameter from %.3f to %.3f", before, after));
  }

  // The audio thread keeps processing during all of this, as it would in a host whose user closes
  // the editor; Unload stops it.
  void Close() {
    if (mOptions.destroyParentFirst) {
      // Here the editor is closed when its parent window no longer exists. The check below records
      // only that this point was reached; X errors are judged in Unload.
      mWindow.Destroy();
      mPlugin->CloseEditor();
      mWindow.Sync();
      Check(true, "closed the editor after destroying its parent");
    } else {
      mPlugin->CloseEditor();
      mWindow.Sync();
      // Must be read while the parent still exists.
      const int children = mWindow.Children();
      Check(children == 0, "closing the editor took its windows out of the parent (" +
                               std::to_string(children) + " left), then the parent went");
      mWindow.Destroy();
    }
    // A host keeps its loop running: what the plug-in left registered runs on.
    mLoop.RunFor(milliseconds(100));
    // The one reader left is the host's own connection.
    Check(mLoop.Readers() == 1 && mLoop.Timers() == 0,
          "closing the editor took back its registrations on the host's loop (" +
              std::to_string(mLoop.Readers() - 1) + " descriptor handler(s) and " +
              std::to_string(mLoop.Timers()) + " timer(s) left)");
  }

  // Takes things down in dependency order: the thread that calls Process, then the plug-in, then
  // the display.
  void Unload() {
    mAudio.reset();
    Check(mErrors.Reclaim(), "the host's X error handler was still in place");
    mPlugin.reset();
    mWindow.Sync();
    mWindow.Close();
    // Read after the display is closed, so errors raised by unloading and closing are in the list
    // too.
    const std::vector<std::string> errors = hostkit::ErrorRecorder::Errors();
    std::string list;
    for (const std::string& error : errors)
      list += "\n    " + error;
    Check(errors.empty(), "unloaded the library and closed the display with " +
                              std::to_string(errors.size()) + " X error(s)" + list);
  }

  const EditorRunOptions& mOptions;
  EditorRunResult& mResult;
  hostkit::ErrorRecorder mErrors;
  hostkit::HostWindow mWindow;
  HostLoop mLoop;
  std::unique_ptr<HostedPlugin> mPlugin;
  std::unique_ptr<AudioThread> mAudio;
};

} // namespace

bool EditorRunResult::Passed() const {
  // A run that checked nothing has not passed.
  if (checks.empty()) return false;
  for (const EditorCheck& check : checks)
    if (!check.passed) return false;
  return true;
}

std::string EditorRunResult::Report() const {
  std::string report;
  for (const EditorCheck& check : checks)
    report += std::string(check.passed ? "  ok      " : "  FAILED  ") + check.what + "\n";
  return report;
}

EditorRunResult RunEditor(const EditorRunOptions& options) {
  EditorRunResult result;
  // The session is a temporary: its destructors finish before the result, which it refers to, is
  // returned.
  EditorSession(options, result).Run();
  return result;
}
