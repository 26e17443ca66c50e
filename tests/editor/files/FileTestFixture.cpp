/*
 * Lets a test call code that blocks in a modal loop by answering its windows from a timer.
 * ModalAnswers publishes itself in gAnswers, swaps in a clock that moves at each reading and
 * starts the timer; OnTimer then looks for a modal window over the owner, and Answer notes its
 * texts, types and presses a button. The clock functions read gClock, so FileTest::SetUp has to
 * run before a ModalAnswers is made.
 */
#include "FileTestFixture.h"

#include <fstream>

#include "controls/standard/NStaticText.h"
#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NTimerService.h"

namespace {

// The timer callback gets only an id, so it reaches the live object through this pointer, which
// holds one object at a time.
ModalAnswers* gAnswers = nullptr;
FakeClock* gClock = nullptr;

// The test's clock, moved on by a millisecond at every reading, so that the
// answering timer comes due inside a modal loop.
uint32_t AdvancingClock() {
  gClock->Advance(1);
  return FakeClock::Now();
}
uint32_t StillClock() {
  return FakeClock::Now();
}
constexpr uintptr_t kTimerId = 1;
constexpr uint32_t kPeriod = 2;

std::string TextOfCaption(const NCaptionHandle& caption) {
  return caption.Get() ? Utf8Of(caption.GetText()) : std::string();
}

void CollectStatics(NControl& control, std::string& out) {
  for (NControl* child : control.Children) {
    // A button is skipped with everything below it, which keeps its caption out of the noted
    // message.
    if (dynamic_cast<NButton*>(child)) continue;
    if (auto* text = dynamic_cast<NStaticText*>(child)) {
      const std::string caption = TextOfCaption(*text->GetCaptionHandle());
      if (!caption.empty()) out += " | " + caption;
    }
    CollectStatics(*child, out);
  }
}

NButton* FindButton(NControl& control, const std::string& caption) {
  for (NControl* child : control.Children) {
    if (auto* button = dynamic_cast<NButton*>(child))
      if (TextOfCaption(*button->GetCaptionHandle()) == caption) return button;
    if (NButton* found = FindButton(*child, caption)) return found;
  }
  return nullptr;
}

// The first edit below control, or the first named name when name is given.
NEdit* FindEdit(NControl& control, const std::string& name) {
  for (NControl* child : control.Children) {
    if (auto* edit = dynamic_cast<NEdit*>(child))
      if (name.empty() || Utf8Of(edit->Name) == name) return edit;
    if (NEdit* found = FindEdit(*child, name)) return found;
  }
  return nullptr;
}

} // namespace

ModalAnswers::ModalAnswers(NControl& owner, std::vector<std::string> captions,
                           std::vector<std::string> typed)
    : mOwner(owner), mCaptions(std::move(captions)), mTyped(std::move(typed)) {
  // The pointer and the moving clock are in place before the timer that relies on them starts.
  gAnswers = this;
  ReplaceMillisecondClock(&AdvancingClock);
  mTimerWindow = NTimerService::CreateTimerWindow();
  NTimerService::SetTimer(mTimerWindow, kTimerId, kPeriod, &ModalAnswers::OnTimer);
}

ModalAnswers::~ModalAnswers() {
  // The timer stops before its window and gAnswers go; StillClock then keeps the time reached.
  NTimerService::KillTimer(mTimerWindow, kTimerId);
  NTimerService::DestroyTimerWindow(mTimerWindow);
  gAnswers = nullptr;
  ReplaceMillisecondClock(&StillClock);
}

void ModalAnswers::OnTimer(uintptr_t) noexcept {
  // Once the captions are used up, further windows stay open; a tick that finds no modal window
  // uses up no answer.
  if (!gAnswers || gAnswers->mNext >= gAnswers->mCaptions.size()) return;
  NControl* window = gAnswers->mOwner.Window->FindShownModalWindow();
  if (window) gAnswers->Answer(*window);
}

void ModalAnswers::Answer(NControl& window) {
  std::string text = Utf8Of(window.Caption);
  CollectStatics(window, text);
  shown.push_back(text);
  if (mNext < mTyped.size() && !mTyped[mNext].empty()) {
    const std::string& typed = mTyped[mNext];
    // Split at the first '=': "a=b=c" puts "b=c" into the edit named a, while "=b=c" has an empty
    // name and so puts "b=c" into the first edit.
    const size_t equals = typed.find('=');
    const std::string name = equals == std::string::npos ? "" : typed.substr(0, equals);
    if (NEdit* edit = FindEdit(window, name))
      edit->SetText(Text(equals == std::string::npos ? typed : typed.substr(equals + 1)));
  }
  // mNext moves on before the window ends or the click runs, so a modal window opened by that
  // click gets the next caption.
  NButton* button = FindButton(window, mCaptions[mNext++]);
  if (!button) return window.EndModal(NControl::kResultCancel);
  if (button->ModalValue != 0) return window.EndModal(button->ModalValue);
  NControlEventData data;
  data.source = button;
  data.control = button;
  button->OnClicked.ExecuteImmediately(data);
}

void FileTest::SetUp() {
  WindowedControlTest::SetUp();
  gClock = &clock;
  std::filesystem::create_directories(folder / "root");
}

void FileTest::MakeTree(const std::vector<std::string>& entries) const {
  for (const std::string& entry : entries) {
    const std::string path = folder / ("root/" + entry);
    // An entry must not be empty, as back() reads its last character.
    if (entry.back() == '/') {
      std::filesystem::create_directories(path);
    } else {
      // The stream creates no folders, so "a/b.txt" needs root/a first; the file then holds the
      // single byte x.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << "x";
    }
  }
}

NControl& FileTest::MakeHost() {
  NControl& host = Make("Host");
  Create(host);
  host.ShowWindow();
  return host;
}
