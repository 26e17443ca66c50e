// orvela-host: renders a signal offline through plug-in libraries and
// compares what they make, or opens the product's editor in an X11 window of
// its own as a Linux host does.
//
//   orvela-host [--vst3 Orvela.vst3] [--vst2 Orvela.so] [--input file.wav]
//               [--seconds 10] [--block 512] [--out build/demo]
//               [--editor [--reference editor.png]]
//
// Each --vst3 and --vst2 (any number, at least one) names a plug-in to
// render through, in that format.
//
// Without --input it renders a generated stereo signal at 48 kHz (tones, a
// sweep, noise bursts, silence). Each plug-in's output, its latency trimmed
// and its tail rendered, goes to a float WAV beside the input; the summary
// gives peak and RMS levels and whether the outputs are bit-identical. The
// status is 1 when a plug-in does not load or render or the outputs differ,
// 2 for a wrong command line.
//
// With --editor each plug-in's editor is opened in turn on $DISPLAY instead,
// served by the host's own loop while an audio thread plays the signal; the
// window's picture goes to editor-vst3.png / editor-vst2.png in the output
// folder and each check is printed. The parent window is destroyed after
// the editor is closed in the first run, before it in the second, and so on
// by turns. --reference names the headless picture whose layout the window
// must show. The status is 1 when a check fails.

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BlockBuffers.h"
#include "EditorRun.h"
#include "ProductLayout.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include "WavFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Target {
  std::string format; // "VST3" or "VST2"
  std::string path;
};

struct Options {
  std::vector<Target> targets;
  std::string input;
  std::string out = "build/demo";
  bool editor = false;
  std::string reference;
  double seconds = 10;
  int32_t block = 512;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--editor") {
      options.editor = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--vst2")
      options.targets.push_back({"VST2", value});
    else if (arg == "--vst3")
      options.targets.push_back({"VST3", value});
    else if (arg == "--input")
      options.input = value;
    else if (arg == "--reference")
      options.reference = value;
    else if (arg == "--out")
      options.out = value;
    else if (arg == "--seconds")
      options.seconds = std::atof(value.c_str());
    else if (arg == "--block")
      options.block = std::atoi(value.c_str());
    else
      return false;
  }
  return !options.targets.empty() && (options.editor || options.reference.empty()) &&
         options.seconds > 0 && options.seconds <= 3600 && options.block > 0 &&
         options.block <= 65536;
}

// Two seconds of tones, a sweep, noise bursts and silence, in turn.
WavAudio GenerateSignal(double seconds) {
  WavAudio audio;
  audio.rate = 48000;
  const size_t frames = static_cast<size_t>(seconds * audio.rate);
  audio.channels.assign(2, std::vector<float>(frames));
  std::mt19937 random(2026);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  double phase = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / audio.rate;
    const double part = std::fmod(t, 8.0);
    float left = 0, right = 0;
    if (part < 2) {
      left = static_cast<float>(0.4 * std::sin(2 * kPi * 440 * t));
      right = static_cast<float>(0.3 * std::sin(2 * kPi * 660 * t));
    } else if (part < 4) {
      phase += 2 * kPi * (20 * std::pow(1000.0, (part - 2) / 2)) / audio.rate;
      left = right = static_cast<float>(0.5 * std::sin(phase));
    } else if (part < 6) {
      const bool burst = std::fmod(part, 0.5) < 0.1;
      left = burst ? 0.5f * noise(random) : 0.0f;
      right = burst ? 0.5f * noise(random) : 0.0f;
    }
    audio.channels[0][i] = left;
    audio.channels[1][i] = right;
  }
  return audio;
}

// The input through one plug-in: latency trimmed, tail rendered; stereo
// (a mono input feeds both channels, extra input buses get silence).
bool Render(HostedPlugin& plugin, const std::string& path, const WavAudio& input, int32_t block,
            WavAudio& output, int32_t& latency, std::string& error) {
  if (!plugin.Load(path, error)) return false;
  if (!plugin.Start(input.rate, block, ProcessMode::kOffline, error))
    return error = path + ": " + error, false;
  latency = plugin.Latency();
  const int32_t tail = plugin.Tail();
  const size_t frames = input.Frames();
  const size_t total = frames + static_cast<size_t>(latency) + static_cast<size_t>(tail);
  BlockBuffers buffers(plugin, block);
  if (buffers.OutputCount() == 0) return error = path + " has no outputs", false;
  output.rate = input.rate;
  output.channels.assign(2, std::vector<float>(frames + static_cast<size_t>(tail)));
  for (size_t at = 0; at < total; at += static_cast<size_t>(block)) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(block, total - at));
    for (int32_t c = 0; c < std::min(buffers.InputCount(), 2); ++c)
      buffers.FillInput(c, input.channels, at, n);
    plugin.Process(buffers.Inputs(), buffers.Outputs(), n);
    float** outputs = buffers.Outputs();
    for (int32_t i = 0; i < n; ++i) {
      const size_t position = at + i;
      if (position < static_cast<size_t>(latency)) continue;
      for (int32_t c = 0; c < 2; ++c)
        output.channels[c][position - latency] = outputs[std::min(c, buffers.OutputCount() - 1)][i];
    }
  }
  for (const auto& channel : output.channels)
    for (float sample : channel)
      if (!std::isfinite(sample))
        return error = path + " rendered a sample that is no number", false;
  return true;
}

double Decibels(double level) {
  return level > 0 ? 20 * std::log10(level) : -INFINITY;
}

void PrintLevels(const char* what, const WavAudio& audio) {
  double peak = 0, sum = 0;
  size_t count = 0;
  for (const auto& channel : audio.channels)
    for (float sample : channel) {
      peak = std::max(peak, static_cast<double>(std::fabs(sample)));
      sum += static_cast<double>(sample) * sample;
      ++count;
    }
  std::printf("  %s: peak %.2f dBFS, RMS %.2f dBFS\n", what, Decibels(peak),
              Decibels(count ? std::sqrt(sum / count) : 0));
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Each target's editor in turn; true when every check passed.
bool RunEditors(const Options& options, const WavAudio& signal) {
  Picture reference;
  std::string error;
  if (!options.reference.empty() && !ReadPng(options.reference, reference, error)) {
    std::fprintf(stderr, "orvela-host: %s\n", error.c_str());
    return false;
  }
  bool passed = true;
  for (size_t i = 0; i < options.targets.size(); ++i) {
    const Target& target = options.targets[i];
    EditorRunOptions run;
    run.format = target.format;
    run.path = target.path;
    run.signal = signal;
    run.picturePath = options.out + "/editor-" + Lower(target.format) + ".png";
    run.reference = options.reference.empty() ? nullptr : &reference;
    run.destroyParentFirst = i % 2 == 1;
    UseProductLayout(run);
    std::printf("editor of %s %s in the host's window, parent destroyed %s it is closed\n",
                target.format.c_str(), target.path.c_str(),
                run.destroyParentFirst ? "before" : "after");
    std::fflush(stdout);
    const EditorRunResult result = RunEditor(run);
    std::printf("%s", result.Report().c_str());
    passed = passed && result.Passed();
  }
  std::printf("editor checks: %s\n", passed ? "all passed" : "FAILED");
  return passed;
}

} // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: orvela-host [--vst3 bundle.vst3] [--vst2 library.so] [--input "
                         "file.wav] [--seconds s] [--block n] [--out folder] [--editor "
                         "[--reference picture.png]]\n");
    return 2;
  }
  WavAudio input;
  std::string error;
  if (options.input.empty()) {
    input = GenerateSignal(options.seconds);
  } else if (!ReadWavFile(options.input, input, error)) {
    std::fprintf(stderr, "orvela-host: %s\n", error.c_str());
    return 1;
  } else if (input.channels.size() > 2) {
    std::fprintf(stderr, "orvela-host: %s: only mono and stereo files\n", options.input.c_str());
    return 1;
  }
  mkdir(options.out.c_str(), 0755);
  if (!WriteWavFile(options.out + "/input.wav", input, WavFormat::Float32, error)) {
    std::fprintf(stderr, "orvela-host: %s\n", error.c_str());
    return 1;
  }
  std::printf("input: %zu frames, %zu channel(s), %d Hz\n", input.Frames(), input.channels.size(),
              input.rate);
  if (options.editor) return RunEditors(options, input) ? 0 : 1;
  std::vector<WavAudio> outputs;
  for (size_t i = 0; i < options.targets.size(); ++i) {
    const Target& target = options.targets[i];
    const std::string& path = target.path;
    std::printf("rendering through %s %s (block %d)\n", target.format.c_str(), path.c_str(),
                options.block);
    std::fflush(stdout);
    WavAudio output;
    int32_t latency = 0;
    std::unique_ptr<HostedPlugin> plugin;
    if (target.format == "VST3")
      plugin = std::make_unique<Vst3Plugin>();
    else
      plugin = std::make_unique<Vst2Plugin>();
    if (!Render(*plugin, path, input, options.block, output, latency, error)) {
      std::fprintf(stderr, "orvela-host: %s\n", error.c_str());
      return 1;
    }
    const std::string name =
        options.out + "/" + Lower(target.format) + "-" + std::to_string(i + 1) + ".wav";
    if (!WriteWavFile(name, output, WavFormat::Float32, error)) {
      std::fprintf(stderr, "orvela-host: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s %s: latency %d samples, %zu frames -> %s\n", target.format.c_str(),
                path.c_str(), latency, output.Frames(), name.c_str());
    PrintLevels("in", input);
    PrintLevels("out", output);
    outputs.push_back(std::move(output));
  }
  bool identical = true;
  for (size_t i = 1; i < outputs.size(); ++i)
    identical = identical && outputs[i].channels == outputs[0].channels;
  if (outputs.size() > 1) std::printf("outputs bit-identical: %s\n", identical ? "yes" : "no");
  return identical ? 0 : 1;
}
