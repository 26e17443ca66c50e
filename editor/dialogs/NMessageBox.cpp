#include "editor/dialogs/NMessageBox.h"

#include <algorithm>

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/editing/NInformationWindow.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NWindowPainter.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editor/dialogs/NNormalCursorScope.h"
#include "editor/dialogs/NPictureCaptions.h"
#include "gui/layouts/NSideLayout.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kCentredAlignment = 0;
constexpr uint8_t kSingleCentredLine = 24;
constexpr uint8_t kCentredLines = 8;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kTextBorder = 10;
constexpr int32_t kTextMinWidth = 150;

constexpr int32_t kNoticeBitmap = 2;
constexpr int32_t kQuestionBitmap = 3;
constexpr int32_t kExclamationBitmap = 4;
constexpr int32_t kCloseIcon = 26;

constexpr int32_t kResultYes = 3;
constexpr int32_t kResultNo = 4;
// Choice's buttons end the box with these, so that none of them reads as
// the cancel result of Escape or the close control.
constexpr int32_t kChoiceBase = 100;

NString TitleOr(const NString& title, const char* standard) {
  return title.IsEmpty() ? NString::FromAnsi(standard) : title;
}

// Whether caption shows an image, markup or a non-empty text.
bool ShowsAnything(const NCaptionHandle& caption) {
  const NCaption* shown = caption.Get();
  if (!shown) return false;
  if ((shown->Flags & (NCaption::HasImage | NCaption::HasMarkup)) || caption.IsMarkup())
    return true;
  NString text;
  caption.GetText(text);
  return !text.IsEmpty();
}

NCaptionHandle ButtonText(const NString& text) {
  return NCaptionHandle(text, kSingleCentredLine);
}

NCaptionHandle ButtonText(const char* text) {
  return ButtonText(NString::FromAnsi(text));
}

// The caption shown as the message: centred, laid out over several lines
// where it was built as one centred line. A caption of its own, so the
// caller's stays as it was.
NCaptionHandle ShownMessage(const NCaptionHandle& message) {
  NCaptionHandle shown = message.Get() ? message : NCaptionHandle(NString(), kCentredLines);
  NCaption& caption = shown.Edit();
  caption.Alignment = kCentredAlignment;
  if (caption.TextFlags == kSingleCentredLine) caption.TextFlags = kCentredLines;
  return shown;
}

// The message's natural width, at most the widest message the style allows.
int32_t MessageWidth(NControl& window, const NCaptionHandle& message) {
  NStyleBase* style = window.GetStyleInstance();
  const int32_t widest =
      style ? style->ScaleX(NMessageBox::kMaxTextWidth) : NMessageBox::kMaxTextWidth;
  const NCaption* caption = message.Get();
  if (!caption) return 0;
  NMeasuringDrawer measuring(window);
  int32_t width = 0, height = 0;
  caption->GetSize(message, measuring.Get(), width, height);
  return std::min(width, widest);
}

// Builds the box, shows it modally with the normal cursor and answers its
// result; the box is gone on return.
template <class Setup>
int32_t RunBox(NControl& parent, const NString& title, const NCaptionHandle& message,
               int32_t bitmap, int32_t buttonCount, int32_t defaultIndex, Setup setup) {
  NMessageBox box(parent, title, message, MakeBitmapCaption(bitmap, 0), buttonCount, defaultIndex);
  const NNormalCursorScope cursor(box);
  setup(box);
  return box.ShowModal();
}

} // namespace

NMessageBox::NMessageBox(NControl& parent, const NString& title, const NCaptionHandle& message,
                         const NCaptionHandle& picture, int32_t buttonCount, int32_t defaultIndex)
    : NControl(&DialogRootOf(parent), NString()) {
  (void)picture;
  CreateWindow(DialogOwnerOf(parent), title, true, {}, {}, false);
  const NCaptionHandle shown = ShownMessage(message);
  Size.Width = MessageWidth(*this, shown);
  ResizableX = ResizableY = false;
  ResizableFromContent = false;
  autosavestate = false;
  CancelOnDeactivate = false;

  mText = new NStatic(this, NString("Info"), shown, true);
  mText->plasticadaptsize = true;
  mText->LayoutRatio = {100, 100};
  mText->LayoutBorder = {kTextBorder, kTextBorder};
  mText->MinClientSize.Width = kTextMinWidth;
  SetClientControl(mText);

  NSideLayout& row = *new NSideLayout(*this, NSideLayout::Bottom);
  mButtonCount = std::clamp(buttonCount, 0, kMaxButtons);
  for (int32_t i = 0; i < mButtonCount; ++i) {
    NString name = NString("Button").Append(NString::FromInt(i, 10, 0, u' '));
    auto* button = new NButton(this, name, NCaptionHandle(NString(), kSingleCentredLine));
    button->ModalValue = kResultOk;
    button->MinClientSize.Height = kButtonHeight;
    row.AddChild(*button);
    mButtons[i] = button;
  }
  if (defaultIndex >= 0 && defaultIndex < mButtonCount) {
    RegisterDialogButton(*mButtons[defaultIndex]);
    mButtons[defaultIndex]->SetFocus();
  }
  mSecondBottom = new NSideLayout(*this, NSideLayout::Bottom);
  HelpFlags &= static_cast<uint8_t>(~kHelpShow);
}

NMessageBox::~NMessageBox() = default;

void NMessageBox::Error(NControl& parent, const NCaptionHandle& message, const NString& title) {
  RunBox(parent, TitleOr(title, "Error"), message, kExclamationBitmap, 1, 0, [](NMessageBox& box) {
    box.GetButton(0).SetCaption(MakeTextIconCaption("Close", kCloseIcon, NCaption::kImageLeft));
  });
}

void NMessageBox::Information(NControl& parent, const NCaptionHandle& message,
                              const NString& title) {
  RunBox(parent, TitleOr(title, "Information"), message, kNoticeBitmap, 1, 0,
         [](NMessageBox& box) { box.GetButton(0).SetCaption(ButtonText("Close")); });
}

bool NMessageBox::Question(NControl& parent, const NCaptionHandle& message, bool yesIsDefault,
                           const NString& title) {
  const int32_t result = RunBox(parent, TitleOr(title, "Question"), message, kQuestionBitmap, 2,
                                yesIsDefault ? 0 : 1, [](NMessageBox& box) {
                                  box.closeonescape = false;
                                  box.GetButton(0).SetCaption(ButtonText("Yes"));
                                  box.GetButton(0).ModalValue = kResultYes;
                                  box.GetButton(1).SetCaption(ButtonText("No"));
                                  box.GetButton(1).ModalValue = kResultNo;
                                });
  return result == kResultYes;
}

int32_t NMessageBox::Choice(NControl& parent, const NCaptionHandle& message, const NString& first,
                            const NString& second, const NString& third, int32_t defaultIndex,
                            const NString& title) {
  const NString* captions[] = {&first, &second, &third};
  const int32_t result = RunBox(parent, TitleOr(title, "Question"), message, kQuestionBitmap, 3,
                                defaultIndex, [&](NMessageBox& box) {
                                  for (int32_t i = 0; i < 3; ++i) {
                                    box.GetButton(i).SetCaption(ButtonText(*captions[i]));
                                    box.GetButton(i).ModalValue = kChoiceBase + i + 1;
                                  }
                                });
  return result > kChoiceBase && result <= kChoiceBase + 3 ? result - kChoiceBase
                                                           : kChoiceCancelled;
}

void NMessageBox::Error(NControl& parent, const NString& markup, const NString& title) {
  Error(parent, MakeMessageCaption(markup), title);
}

void NMessageBox::Information(NControl& parent, const NString& markup, const NString& title) {
  Information(parent, MakeMessageCaption(markup), title);
}

bool NMessageBox::Question(NControl& parent, const NString& markup, bool yesIsDefault,
                           const NString& title) {
  return Question(parent, MakeMessageCaption(markup), yesIsDefault, title);
}

int32_t NMessageBox::Choice(NControl& parent, const NString& markup, const NString& first,
                            const NString& second, const NString& third, int32_t defaultIndex,
                            const NString& title) {
  return Choice(parent, MakeMessageCaption(markup), first, second, third, defaultIndex, title);
}

NCaptionHandle MakeMessageCaption(const NString& markup) {
  return NCaptionHandle::Markup(markup, kCentredLines);
}

bool ShowTextWindow(NControl& parent, const NCaptionHandle& text, const NString& title,
                    bool okCancel, const NCaptionHandle& okCaption,
                    const NCaptionHandle& cancelCaption) {
  NInformationButtons buttons;
  std::unique_ptr<NControl> window =
      BuildInformationWindow(parent, NString("help"), text, title, okCancel, &buttons);
  if (ShowsAnything(okCaption)) buttons.Ok->SetCaption(okCaption);
  if (buttons.Cancel && ShowsAnything(cancelCaption)) buttons.Cancel->SetCaption(cancelCaption);
  window->MinClientSize = {500, 250};
  window->autosavestate = false;
  const NNormalCursorScope cursor(*window);
  return window->ShowModal() == NControl::kResultOk;
}
