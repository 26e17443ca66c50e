// The product's editor as a Linux host's own loop drives it: the project's
// host opens it in a window of a virtual X server through each format, plays
// a -12 dBFS sine while its loop runs, and checks the window's pixels
// against the headless picture, the analyzer and meters against silence, a
// knob drag against the parameter the format reports, and the close and
// unload against X errors. Skipped with a message without Xvfb. The program
// links no framework code: the headless picture comes from the snapshot
// tool.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "EditorRun.h"
#include "ProductLayout.h"
#include "tests/platform/ui/XvfbServer.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// 1 kHz at -12 dBFS on both channels, whole periods and whole blocks long so
// that it loops without a click.
WavAudio QuarterScaleSine() {
  WavAudio audio;
  audio.rate = 48000;
  audio.channels.assign(2, std::vector<float>(48 * 512));
  const double amplitude = std::pow(10.0, -12.0 / 20);
  for (auto& channel : audio.channels)
    for (size_t i = 0; i < channel.size(); ++i)
      channel[i] = static_cast<float>(amplitude * std::sin(kTwoPi * 1000 * i / audio.rate));
  return audio;
}

// The headless picture, rendered once by the snapshot tool in a home of the
// test's own (where the library's user files go too); empty when the tool
// failed.
const Picture& HeadlessPicture() {
  static const Picture picture = [] {
    static const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("orvela-host-editor-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    std::atexit([] { std::filesystem::remove_all(home); });
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    const std::string path = (home / "headless.png").string();
    const int status = std::system((std::string(EDITOR_SNAPSHOT) + " " + path).c_str());
    Picture read;
    std::string error;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !ReadPng(path, read, error))
      return Picture{};
    return read;
  }();
  return picture;
}

Picture Filled(const Picture& like, uint8_t level) {
  Picture picture = like;
  std::fill(picture.rgb.begin(), picture.rgb.end(), level);
  return picture;
}

// The picture moved right and down, its first column and row repeated.
Picture Moved(const Picture& source, int32_t right, int32_t down) {
  Picture picture = source;
  for (int32_t y = 0; y < source.height; ++y)
    for (int32_t x = 0; x < source.width; ++x)
      std::copy_n(source.At(std::max(x - right, 0), std::max(y - down, 0)), 3, picture.At(x, y));
  return picture;
}

// Every channel moved by up to `levels` at random, and edges softened by a
// quarter of the left neighbour, as other antialiasing would draw them.
Picture Antialiased(const Picture& source, int levels) {
  Picture picture = source;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(-levels, levels);
  for (int32_t y = 0; y < source.height; ++y)
    for (int32_t x = 1; x < source.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const int soft = (3 * source.At(x, y)[c] + source.At(x - 1, y)[c]) / 4;
        picture.At(x, y)[c] = static_cast<uint8_t>(std::clamp(soft + step(random), 0, 255));
      }
  return picture;
}

TEST(HostEditorLayout, TakesAntialiasingAndRefusesBlankGreyOrMovedWindows) {
  const Picture& headless = HeadlessPicture();
  ASSERT_GT(headless.width, 0) << "the snapshot tool made no headless picture";
  EXPECT_GE(LayoutMatch(Antialiased(headless, 10), headless), kLayoutShare);
  const struct {
    const char* what;
    Picture picture;
  } refused[] = {{"black, as an unpainted window", Filled(headless, 0)},
                 {"flat grey", Filled(headless, 190)},
                 {"moved 3 px right", Moved(headless, 3, 0)},
                 {"moved 3 px down", Moved(headless, 0, 3)}};
  for (const auto& c : refused)
    EXPECT_LT(LayoutMatch(c.picture, headless), kLayoutShare) << c.what;
}

// One server for every run, as a host's session has: the library may keep
// its connection after an unload. With GLX, as the servers hosts run on: the
// editor draws through OpenGL there, and the layout comparison takes its
// antialiasing.
XvfbServer& SessionServer() {
  static XvfbServer server(true);
  return server;
}

// The software OpenGL driver keeps state of its own for good, reachable
// from its own data only; once it is unloaded (with the plug-in's OpenGL
// display) the leak checker, which finds nothing of an unloaded library to
// name, counts that state as leaked. Held here for the process's life, the
// driver's data stays readable to it. The driver's own directory overrides
// the usual ones.
void KeepSoftwareGlDriverLoaded() {
  static const bool kept = [] {
    std::vector<std::string> folders = {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib64/dri",
                                        "/usr/lib/dri"};
    if (const char* own = std::getenv("LIBGL_DRIVERS_PATH")) folders.insert(folders.begin(), own);
    for (const std::string& folder : folders)
      if (dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
        return true;
    return false;
  }();
  (void)kept;
}

class HostEditor : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_GT(HeadlessPicture().width, 0) << "the snapshot tool made no headless picture";
    if (!SessionServer().IsRunning())
      GTEST_SKIP() << "Xvfb is not installed: the editor in a host's window";
    // The host and the plug-in both connect to the display of the process.
    setenv("DISPLAY", SessionServer().Name(), 1);
    KeepSoftwareGlDriverLoaded();
  }

  EditorRunOptions Options(const char* format, const char* path, bool destroyParentFirst) {
    EditorRunOptions options;
    options.format = format;
    options.path = path;
    options.signal = QuarterScaleSine();
    // Left in the test's folder for a look after a failure.
    options.picturePath = std::string("host-editor-") + format + ".png";
    options.reference = &HeadlessPicture();
    options.destroyParentFirst = destroyParentFirst;
    UseProductLayout(options);
    return options;
  }
};

TEST_F(HostEditor, Vst3ViewOnTheHostsRunLoopParentDestroyedLast) {
  const EditorRunResult result = RunEditor(Options("VST3", ORVELA_BUNDLE, false));
  EXPECT_TRUE(result.Passed()) << result.Report();
}

TEST_F(HostEditor, Vst2EditorIdledByTheHostParentDestroyedFirst) {
  const EditorRunResult result = RunEditor(Options("VST2", ORVELA_LIBRARY, true));
  EXPECT_TRUE(result.Passed()) << result.Report();
}

} // namespace
