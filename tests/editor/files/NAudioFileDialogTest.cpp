/*
 * Runs the audio file dialog over a private folder, with ModalAnswers pressing its buttons. Each
 * test writes its file below root, makes a host window and queues the captions before the blocking
 * call, then checks the result, the path and the samples. The cases cover a load, a broken file, a
 * cancel and the path-only call through the service interface.
 */
#include "editor/files/NAudioFileDialog.h"

#include "FileTestFixture.h"
#include "signal/samples/NAudioSamples.h"

namespace {

// A mono 16-bit WAV file of eight frames.
std::string TinyWav() {
  // Little-endian, low byte first: word(44100, 4) gives the bytes 44 AC 00 00 in hex.
  auto word = [](uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
  };
  // Eight frames of one 2-byte sample make 16 bytes. The RIFF size is then 36 + 16 = 52, and the
  // byte rate 44100 * 2 = 88200.
  const uint32_t data = 16;
  return "RIFF" + word(36 + data, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) +
         word(44100, 4) + word(88200, 4) + word(2, 2) + word(16, 2) + "data" + word(data, 4) +
         std::string(data, '\0');
}

class NAudioFileDialogTest : public FileTest {
protected:
  void Write(const std::string& name, const std::string& bytes) const {
    folder.Write("root/" + name, bytes);
  }
};

TEST_F(NAudioFileDialogTest, OkLoadsTheChosenFileUnderTheDefaultTitleAndKey) {
  Write("tone.wav", TinyWav());
  NControl& host = MakeHost();
  NAudioSamples samples;
  NString path;
  // Nothing is typed or picked: Ok is expected to take tone.wav, the only file in the folder.
  ModalAnswers answers(host, {"Ok"});
  EXPECT_TRUE(LoadAudioFileDialog(host, samples, NString(), NString(), &path, Root()));
  ASSERT_EQ(answers.shown.size(), 1u);
  // A noted message starts with the window's title, so position 0 checks the title.
  EXPECT_EQ(answers.shown[0].find("Load audio file"), 0u);
  EXPECT_EQ(Utf8Of(path), folder / "root/tone.wav");
  EXPECT_EQ(Utf8Of(samples.SourcePath), folder / "root/tone.wav");
  EXPECT_EQ(samples.GetFrameCount(), 8);
  EXPECT_TRUE(
      std::filesystem::exists(FakeHomeEnvironment::gUser + "/Window_File_LoadAudio.winstate"));
}

TEST_F(NAudioFileDialogTest, AFileThatFailsToLoadIsNamedInTheError) {
  Write("broken.wav", "not audio");
  NControl& host = MakeHost();
  NAudioSamples samples;
  NString path;
  // The first answer closes the dialog, the second the error window that follows it.
  ModalAnswers answers(host, {"Ok", "Close"});
  EXPECT_FALSE(LoadAudioFileDialog(host, samples, NString("Pick"), NString("Key"), &path, Root()));
  EXPECT_EQ(Utf8Of(path), folder / "root/broken.wav") << "written before the load";
  ASSERT_EQ(answers.shown.size(), 2u);
  // The / binds tighter than +, so the full path is joined before the quotes go round it.
  const std::string message = "Error loading file \"" + folder / "root/broken.wav" + "\".";
  EXPECT_NE(answers.shown[1].find(message), std::string::npos) << answers.shown[1];
  EXPECT_EQ(answers.shown[1].find("Error"), 0u) << "the default title";
}

TEST_F(NAudioFileDialogTest, CancelTouchesNothing) {
  Write("tone.wav", TinyWav());
  NControl& host = MakeHost();
  NAudioSamples samples;
  // A value no file could give, so that any write to path on cancel would show.
  NString path("kept");
  ModalAnswers answers(host, {"Cancel"});
  EXPECT_FALSE(LoadAudioFileDialog(host, samples, NString(), NString(), &path, Root()));
  EXPECT_EQ(Utf8Of(path), "kept");
  EXPECT_EQ(samples.GetFrameCount(), 0);
}

TEST_F(NAudioFileDialogTest, TheSampleWindowsServiceAnswersThePath) {
  Write("tone.wav", TinyWav());
  NControl& host = MakeHost();
  NAudioFileDialog dialog(host, Root());
  // Called through the interface, which yields only a path; no samples are passed in.
  NAudioFileDialogService& service = dialog;
  NString path;
  ModalAnswers answers(host, {"Ok"});
  EXPECT_TRUE(service.ChooseAudioFile(NString("Analyse audio file"), NString("Analysis"), path));
  EXPECT_EQ(Utf8Of(path), folder / "root/tone.wav");
  EXPECT_EQ(answers.shown[0].find("Analyse audio file"), 0u);
}

} // namespace
