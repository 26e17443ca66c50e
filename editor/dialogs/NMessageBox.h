#pragma once
// The modal message windows every subsystem shows its failures and questions
// in: an error box, an information box, a Yes/No question and a question with
// three answers of the caller's, all one window class; beside them the
// scrollable text window with optional Ok and Cancel buttons.
//
// A box is built on the caller's stack, run in the window system's nested
// modal loop with the normal cursor shown (NNormalCursorScope) and destroyed
// before the function returns; only the result leaves it. Without a native
// window the modal loop answers the cancel result at once. GUI thread.

#include <cstdint>

#include "gui/controls/NControl.h"
#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

class NButton;
class NLayout;
class NStatic;

class NMessageBox : public NControl {
public:
  static constexpr int32_t kMaxButtons = 8;
  // The widest message, in pixels before the style's DPI scaling; a wider
  // text is wrapped.
  static constexpr int32_t kMaxTextWidth = 800;
  // What Choice answers when the box was closed without a button (Escape,
  // the close control, or no native window).
  static constexpr int32_t kChoiceCancelled = 0;

  // A hidden top-level window titled title, owned by parent's window (by no
  // window when parent is the module root), showing message in the text
  // control "Info" over buttonCount (at most 8) empty buttons "Button0",
  // "Button1" ... of result 1. A defaultIndex below buttonCount makes that
  // button the default one and focuses it. picture is released: the box
  // shows the message alone.
  NMessageBox(NControl& parent, const NString& title, const NCaptionHandle& message,
              const NCaptionHandle& picture, int32_t buttonCount, int32_t defaultIndex);
  ~NMessageBox() override;

  NStatic& GetTextControl() const { return *mText; }
  int32_t GetButtonCount() const { return mButtonCount; }
  // index below GetButtonCount().
  NButton& GetButton(int32_t index) const { return *mButtons[index]; }
  // The second bottom strip, empty; kept for callers that add to the box.
  NLayout& GetSecondBottomLayout() const { return *mSecondBottom; }

  // Each box shows its default title ("Error", "Information", "Question")
  // when title is empty. message holds plain text or a caption bound to
  // parsed markup.

  // "Close" with the close icon.
  static void Error(NControl& parent, const NCaptionHandle& message,
                    const NString& title = NString());
  // "Close".
  static void Information(NControl& parent, const NCaptionHandle& message,
                          const NString& title = NString());
  // "Yes" (result 3) and "No" (4); the default button is "Yes" with
  // yesIsDefault, else "No". Escape does not answer it. True for "Yes".
  static bool Question(NControl& parent, const NCaptionHandle& message, bool yesIsDefault,
                       const NString& title = NString());
  // Three buttons with the given captions answering 1, 2 and 3; defaultIndex
  // (from 0) is the default button. Closed without a button (Escape, the
  // close control, no native window): kChoiceCancelled.
  static int32_t Choice(NControl& parent, const NCaptionHandle& message, const NString& first,
                        const NString& second, const NString& third, int32_t defaultIndex,
                        const NString& title = NString());

  // The same with message as markup text (formatted by the caller).
  static void Error(NControl& parent, const NString& markup, const NString& title = NString());
  static void Information(NControl& parent, const NString& markup,
                          const NString& title = NString());
  static bool Question(NControl& parent, const NString& markup, bool yesIsDefault,
                       const NString& title = NString());
  static int32_t Choice(NControl& parent, const NString& markup, const NString& first,
                        const NString& second, const NString& third, int32_t defaultIndex,
                        const NString& title = NString());

private:
  NStatic* mText = nullptr;
  NButton* mButtons[kMaxButtons] = {};
  int32_t mButtonCount = 0;
  NLayout* mSecondBottom = nullptr;
};

// A caption bound to markup parsed from text, laid out over several lines;
// what the markup forms of the boxes show.
NCaptionHandle MakeMessageCaption(const NString& markup);

// The scrollable text window "help" over parent, titled title ("Information"
// when empty), showing text in its viewer, at least 500 x 250 pixels, its
// state not remembered. With okCancel an Ok (result 1, the default) and a
// Cancel (2) button, their captions replaced by okCaption and cancelCaption
// where these show anything; else one Close button showing okCaption (its
// standard text when okCaption is empty). Runs modally; true for result 1.
bool ShowTextWindow(NControl& parent, const NCaptionHandle& text, const NString& title,
                    bool okCancel, const NCaptionHandle& okCaption = NCaptionHandle(),
                    const NCaptionHandle& cancelCaption = NCaptionHandle());
