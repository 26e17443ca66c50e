#pragma once
// The signal generator's tool windows in a painted GUI module: an editor
// stand-in (a plain window) over a generator, a counter of change events,
// a look-up of named controls and an audio file dialog that answers a
// chosen path.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "controls/PaintedWindowFixture.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/samples/windows/NSampleWindowServices.h"

// Counts the runs of a change event and notes what the generator's active
// settings held at the first of them.
struct SignalToolChangeCounter : NEventTarget {
  void OnControl(NControlEventData& data) {
    if (runs++ == 0 && generator) activeSkewAtFirstRun = generator->ActiveShape.Skew;
    source = data.source;
  }
  void OnEvent(NEventData& data) {
    ++runs;
    source = data.source;
  }
  int32_t runs = 0;
  void* source = nullptr;
  NSignalGenerator* generator = nullptr;
  double activeSkewAtFirstRun = -100;
};

// Answers path, or a cancelled dialog when it is empty.
struct SignalToolFileDialog : NAudioFileDialogService {
  bool ChooseAudioFile(const NString& title, const NString& stateName, NString& chosen) override {
    lastTitle = title;
    lastState = stateName;
    if (path.IsEmpty()) return false;
    chosen = path;
    return true;
  }
  NString path;
  NString lastTitle;
  NString lastState;
};

// A mono 16-bit WAV file of a sine with a period of 100 frames, in a folder
// of its own that lives as long as the object.
class SignalToolWavFile {
public:
  explicit SignalToolWavFile(int32_t frames) {
    char folder[] = "/tmp/signal-tool-XXXXXX";
    mFolder = mkdtemp(folder);
    mPath = mFolder + "/sine.wav";
    std::string bytes = "RIFF";
    Little(bytes, 36 + 2 * frames, 4);
    bytes += "WAVEfmt ";
    Little(bytes, 16, 4), Little(bytes, 1, 2), Little(bytes, 1, 2), Little(bytes, 48000, 4);
    Little(bytes, 96000, 4), Little(bytes, 2, 2), Little(bytes, 16, 2);
    bytes += "data";
    Little(bytes, 2 * frames, 4);
    for (int32_t i = 0; i < frames; ++i)
      Little(bytes, static_cast<uint16_t>(std::lround(12000 * std::sin(i * 2 * M_PI / 100))), 2);
    FILE* file = std::fopen(mPath.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  ~SignalToolWavFile() {
    std::remove(mPath.c_str());
    rmdir(mFolder.c_str());
  }
  NString Path() const { return NString::FromAnsi(mPath.c_str()); }
  const std::string& Folder() const { return mFolder; }

private:
  static void Little(std::string& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
      bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  std::string mFolder;
  std::string mPath;
};

class SignalToolWindowTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    PaintedWindowTest::SetUp();
    editor = &MakeWindow({200, 100});
  }

  // The first control below parent (depth first) named name.
  static NControl* Find(NControl& parent, const char* name) {
    for (NControl* child : parent.Children) {
      if (child->Name == NString::FromAnsi(name)) return child;
      if (NControl* found = Find(*child, name)) return found;
    }
    return nullptr;
  }

  NControl* editor = nullptr;
  NSignalGenerator generator;
};
