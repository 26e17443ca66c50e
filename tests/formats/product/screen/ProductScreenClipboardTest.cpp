// The product's editor on the screen of $DISPLAY, opened in process as a
// Linux VST2 host opens it, with the product's GUI start-up of its library:
// while the editor is open NClipboard works on the screen's CLIPBOARD
// selection, which another client reads while the host's effEditIdle loop
// runs; once the editor is gone, in any close order, the in-memory clipboard
// serves again and the selection has no owner. Skipped with a message
// without Xvfb.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "formats/vst2/NVST2Dispatch.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NClipboard.h"
#include "platform/ui/NClipboardBackend.h"
#include "platform/vst2/VstRecords.h"
#include "tests/WaitUntil.h"
#include "tests/formats/product/Vst2EditorHost.h"

// After the project's headers: Xlib's macros would rename their names.
#include "tests/formats/product/X11HostWindow.h"

namespace productscreenclipboard {

// Another client of the display asking for the CLIPBOARD selection as
// UTF8_STRING, as a desktop program pastes.
class SelectionReader {
public:
  explicit SelectionReader(const char* display) : mDisplay(XOpenDisplay(display)) {
    if (!mDisplay) return;
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
    mClipboard = XInternAtom(mDisplay, "CLIPBOARD", False);
    mUtf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    mProperty = XInternAtom(mDisplay, "READER_PASTE", False);
  }
  ~SelectionReader() {
    if (!mDisplay) return;
    XDestroyWindow(mDisplay, mWindow);
    XCloseDisplay(mDisplay);
  }
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  Window Owner() {
    XSync(mDisplay, False);
    return XGetSelectionOwner(mDisplay, mClipboard);
  }
  void Ask() {
    XConvertSelection(mDisplay, mClipboard, mUtf8, mProperty, mWindow, CurrentTime);
    XFlush(mDisplay);
  }
  // Whether the owner's answer has come; its text is then in Text().
  bool Answered() {
    XEvent event;
    if (!XCheckTypedWindowEvent(mDisplay, mWindow, SelectionNotify, &event)) return false;
    mText.clear();
    if (event.xselection.property == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* bytes = nullptr;
    if (XGetWindowProperty(mDisplay, mWindow, mProperty, 0, 0x7FFFFFF, True, AnyPropertyType, &type,
                           &format, &count, &left, &bytes) == Success &&
        bytes)
      mText.assign(reinterpret_cast<const char*>(bytes), count);
    if (bytes) XFree(bytes);
    return true;
  }
  const std::string& Text() const { return mText; }

private:
  Display* mDisplay = nullptr;
  Window mWindow = 0;
  Atom mClipboard = 0, mUtf8 = 0, mProperty = 0;
  std::string mText;
};

void ClipboardDocument(NXmlElement& root) {
  root.SetName(NString("preset"));
  root.SetAttribute(NXmlKey("title"), NVariant(NString("Screen")));
  root.AddSubItem(NString("band")).SetAttribute(NXmlKey("gain"), NVariant(0.5));
}

class ProductScreenClipboard : public ::testing::Test {
protected:
  void SetUp() override {
    if (!mServer.IsRunning()) GTEST_SKIP() << "Xvfb is not installed: the screen's clipboard";
    mHome = std::filesystem::temp_directory_path() / ("orvela-clip-" + std::to_string(getpid()));
    std::filesystem::create_directories(mHome);
    setenv("HOME", mHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (mHome / "data").c_str(), 1);
    setenv("DISPLAY", mServer.Name(), 1);
    effect = NVST2CreateEffect(&vst2editorhost::EditorHostCallback);
    ASSERT_NE(effect, nullptr);
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, 512);
  }
  void TearDown() override {
    Close();
    if (!mHome.empty()) std::filesystem::remove_all(mHome);
  }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0) {
    return vst2editorhost::Dispatch(effect, opcode, index, value, ptr, opt);
  }
  // The editor in the host's window, as a host opens it.
  void OpenEditor(const x11host::HostWindow& window) {
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, window.Handle()), 1);
  }
  bool IdleUntil(const std::function<bool()>& done) {
    return vst2editorhost::IdleUntil(effect, done);
  }
  void Close() {
    if (effect) Dispatch(effClose);
    effect = nullptr;
  }
  // Another instance, opened and its editor in the window, as a host opens
  // them; false when the editor did not open.
  static bool OpenWithEditor(AEffect* other, const x11host::HostWindow& window) {
    vst2editorhost::Dispatch(other, effOpen);
    vst2editorhost::Dispatch(other, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    vst2editorhost::Dispatch(other, effSetBlockSize, 0, 512);
    ERect* rect = nullptr;
    return vst2editorhost::Dispatch(other, effEditGetRect, 0, 0, &rect) == 1 &&
           vst2editorhost::Dispatch(other, effEditOpen, 0, 0, window.Handle()) == 1;
  }
  static bool InMemory() { return &NClipboardBackend::Current() == &NMemoryClipboard::Get(); }

  XvfbServer& mServer = x11host::SharedServer();
  AEffect* effect = nullptr;

private:
  std::filesystem::path mHome;
};

// A document copied in the editor is what another client pastes, served by
// the idle loop; closing the editor gives up the selection, and the text
// read pastes back as the same document.
TEST_F(ProductScreenClipboard, ACopyReachesAnotherClientUntilTheEditorCloses) {
  x11host::ErrorRecorder errors;
  x11host::HostWindow window(mServer.Name(), 1400, 1000);
  SelectionReader reader(mServer.Name());
  ASSERT_TRUE(window.IsOpen() && reader.IsOpen());
  OpenEditor(window);
  EXPECT_FALSE(InMemory()) << "the open editor's clipboard is the screen's";

  NXmlElement original;
  ClipboardDocument(original);
  NClipboard::CopyXml(original, false);
  EXPECT_NE(reader.Owner(), Window(None));
  reader.Ask();
  ASSERT_TRUE(IdleUntil([&] { return reader.Answered(); })) << "the owner never answered";
  const std::string pasted = reader.Text();
  EXPECT_EQ(pasted.substr(0, 1), "$") << "the packed document";

  Dispatch(effEditClose);
  EXPECT_TRUE(InMemory());
  EXPECT_TRUE(WaitUntil([&] { return reader.Owner() == None; }))
      << "the clipboard's window outlived the editor";
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();

  NClipboard::PutText(NString::FromAnsi(pasted.c_str()));
  NXmlElement back;
  NClipboard::PasteXml(back);
  EXPECT_TRUE(back.GetAttributeText(NXmlKey("title"), NString()) == NString("Screen"));
  const NXmlElement* band = back.FindSubItem(NString("band"));
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->GetAttributeText(NXmlKey("gain"), NString()) == NString("0.5"));
}

// With two instances' editors open the screen's clipboard stays while one
// of them is; a host that then destroys its window and closes the plug-in
// without effEditClose leaves the in-memory clipboard current and the
// selection without owner, with no X error.
TEST_F(ProductScreenClipboard, TheClipboardStaysWhileAnyEditorIsOpenInEveryCloseOrder) {
  x11host::ErrorRecorder errors;
  x11host::HostWindow window(mServer.Name(), 1400, 1000);
  x11host::HostWindow otherWindow(mServer.Name(), 1400, 1000);
  SelectionReader reader(mServer.Name());
  ASSERT_TRUE(window.IsOpen() && otherWindow.IsOpen() && reader.IsOpen());
  AEffect* other = NVST2CreateEffect(&vst2editorhost::EditorHostCallback);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(OpenWithEditor(other, otherWindow));
  OpenEditor(window);

  other->dispatcher(other, effEditClose, 0, 0, nullptr, 0);
  other->dispatcher(other, effClose, 0, 0, nullptr, 0);
  EXPECT_FALSE(InMemory()) << "one editor is still open";
  NClipboard::PutText(NString("kept"));
  EXPECT_NE(reader.Owner(), Window(None));

  window.Destroy();
  Dispatch(effEditIdle);
  Close();
  EXPECT_TRUE(InMemory());
  EXPECT_TRUE(WaitUntil([&] { return reader.Owner() == None; }));
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

// A host that serves editors from two GUI threads: the second thread's
// editor has the screen's clipboard of its own connection, which that
// thread's idle loop serves while the first thread's editor stays open
// (and its thread waits for the other).
TEST_F(ProductScreenClipboard, AnEditorOnASecondHostThreadHasTheScreensClipboardToo) {
  x11host::ErrorRecorder errors;
  x11host::HostWindow window(mServer.Name(), 1400, 1000);
  x11host::HostWindow otherWindow(mServer.Name(), 1400, 1000);
  SelectionReader reader(mServer.Name());
  ASSERT_TRUE(window.IsOpen() && otherWindow.IsOpen() && reader.IsOpen());
  OpenEditor(window);
  NClipboardBackend* const first = &NClipboardBackend::Current();
  bool opened = false, own = false, answered = false;
  std::string pasted;
  std::thread([&] {
    AEffect* other = NVST2CreateEffect(&vst2editorhost::EditorHostCallback);
    if (!other) return;
    opened = OpenWithEditor(other, otherWindow);
    if (opened) {
      own = !InMemory() && &NClipboardBackend::Current() != first;
      NClipboard::PutText(NString("second thread"));
      reader.Ask();
      answered = vst2editorhost::IdleUntil(other, [&] { return reader.Answered(); });
      pasted = reader.Text();
      other->dispatcher(other, effEditClose, 0, 0, nullptr, 0);
    }
    other->dispatcher(other, effClose, 0, 0, nullptr, 0);
  }).join();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(own) << "the second thread's editor has no screen clipboard of its own";
  EXPECT_TRUE(answered) << "the second thread's copy was never served";
  EXPECT_EQ(pasted, "second thread");
  EXPECT_EQ(&NClipboardBackend::Current(), first) << "the first thread's editor kept its clipboard";
  EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
}

} // namespace productscreenclipboard
