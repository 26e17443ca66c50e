// The preset bar and the clipboard of NPresetManager.
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NClipboard.h"
#include "presets/manager/NPresetHostControl.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"

namespace {

using Action = NPresetBarAction;
namespace Icons = NPresetBarIcons;

// The fixed texts and numbers of one kind of bar button. MakeButton copies a row into a new
// button; what differs per button, such as caption, widths and the end of a group, is set
// afterwards by the method that creates it.
struct ButtonKind {
  Action action;
  const char* name;
  int32_t icon;
  int32_t order;
  const char* help;
};

const ButtonKind kPresetsKind{
    Action::kPresets, "Presets", Icons::kPresets, 156,
    "<name><img icon=presets /> Presets</name> button displays a window where you can load and "
    "manage available presets. Hold <control>Ctrl</control> when clicking to load a random preset "
    "instead."};
const ButtonKind kPreviousKind{
    Action::kPrevious, "Previous", Icons::kLeftTriangle, 157,
    "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset."};
const ButtonKind kNextKind{
    Action::kNext, "Next", Icons::kRightTriangle, 158,
    "<name><img icon=righttriangle> Right arrow</name> button loads the next preset."};
const ButtonKind kRandomKind{
    Action::kRandom, "Random", Icons::kRandomize, 159,
    "<name><img icon=randomize> Randomize</name> button loads a random preset."};
const ButtonKind kCopyKind{
    Action::kCopy, "Copy", Icons::kClipboardCopy, 165,
    "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system "
    "clipboard."};
const ButtonKind kPasteKind{
    Action::kPaste, "Paste", Icons::kClipboardPaste, 165,
    "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system "
    "clipboard."};
// Shares its name and icon with kRandomKind, so only the action tells the two apart: kRandom loads
// one stored preset, while kRandomizer builds a new setting through OnRandomClicked.
const ButtonKind kRandomizerKind{
    Action::kRandomizer, "Random", Icons::kRandomize, 166,
    "<name><img icon=randomize> Random</name> button generates random settings using the existing "
    "presets."};

// The button is neither connected nor listed yet; it has to go through AddBarButton for its clicks
// and its destruction to reach the manager.
std::unique_ptr<NPresetBarButton> MakeButton(const ButtonKind& kind) {
  auto button = std::make_unique<NPresetBarButton>();
  button->action = kind.action;
  button->name = NString::FromAnsi(kind.name);
  button->icon = kind.icon;
  button->order = kind.order;
  button->help = NString::FromAnsi(kind.help);
  return button;
}

} // namespace

// The manager lists every button it made until the button's owner destroys
// it, whichever control of the editor that owner is.
NPresetBarButton& NPresetManager::AddBarButton(NPresetBarView& owner,
                                               std::unique_ptr<NPresetBarButton> made,
                                               bool connectClick) {
  // Both events are connected before the move below, which hands the button to owner and leaves
  // made empty. The list keeps only plain pointers, so Destroyed is connected even when the caller
  // handles the click itself.
  if (connectClick) made->Clicked.Connect(*this, &NPresetManager::OnBarButtonClick);
  made->Destroyed.Connect(*this, &NPresetManager::OnBarButtonDestroyed);
  NPresetBarButton& button = owner.AddButton(std::move(made));
  mBarButtons.Add(BarEntry{&button, &owner});
  return button;
}

// The button is matched by address. A button that is not in the list yields null, and the click
// handler then opens no window.
NPresetBarView* NPresetManager::ViewOf(const NPresetBarButton& button) const {
  for (int32_t i = 0; i < mBarButtons.Count(); ++i)
    if (mBarButtons[i].button == &button) return mBarButtons[i].view;
  return nullptr;
}

NPresetBarButton& NPresetManager::CreatePresetBar(NPresetBarView& owner, int32_t showName,
                                                  bool withRandom, bool withSteps) {
  mShowName = showName > 0;
  auto presets = MakeButton(kPresetsKind);
  if (mShowName) {
    presets->captionText = mCurrentName.IsEmpty() ? mDefaultCaption : mCurrentName;
    presets->maxWidth = 320;
    presets->secondWidth = 100;
  }
  NPresetBarButton& button = AddBarButton(owner, std::move(presets));
  // UpdatePresetButton follows the Presets button made last, in the view that owns it.
  mPresetButton = &button;
  mPresetButtonView = &owner;
  // The group ends at whichever button came last: Presets alone, Next with steps only, and Random
  // whenever withRandom is set.
  NPresetBarButton* last = &button;
  if (withSteps) {
    AddBarButton(owner, MakeButton(kPreviousKind));
    last = &AddBarButton(owner, MakeButton(kNextKind));
  }
  if (withRandom) last = &AddBarButton(owner, MakeButton(kRandomKind));
  last->endOfGroup = true;
  return button;
}

void NPresetManager::CreateClipboardButtons(NPresetBarView& owner) {
  AddBarButton(owner, MakeButton(kCopyKind));
  AddBarButton(owner, MakeButton(kPasteKind)).endOfGroup = true;
}

// With connectClick false only Destroyed is connected, so the caller has to connect Clicked itself
// for the button to do anything.
NPresetBarButton& NPresetManager::CreateRandomButton(NPresetBarView& owner, bool textCaption,
                                                     bool connectClick) {
  auto made = MakeButton(kRandomizerKind);
  if (textCaption) {
    made->icon = 0;
    made->captionText = NString("Random");
    made->alignment = NPresetBarButton::kCentred;
  }
  NPresetBarButton& button = AddBarButton(owner, std::move(made), connectClick);
  button.endOfGroup = true;
  return button;
}

// mCurrentName must be up to date before the call. MakeRandomSetting empties it first, for
// example, so the caption goes back to the default one.
void NPresetManager::UpdatePresetButton() {
  if (mPresetButton == nullptr || !mShowName) return;
  mPresetButton->captionText = mCurrentName.IsEmpty() ? mDefaultCaption : mCurrentName;
  const bool usable = IsUsable();
  for (int32_t i = 0; i < mBarButtons.Count(); ++i)
    mBarButtons[i].button->enabled = usable;
  mPresetButtonView->UpdateButton(*mPresetButton);
}

void NPresetManager::OnBarButtonDestroyed(NEventData& data) {
  // Only addresses are compared, since the button is on its way out. Button and view are cleared
  // together, so the one null test in UpdatePresetButton covers both pointers.
  if (data.source == mPresetButton) {
    mPresetButton = nullptr;
    mPresetButtonView = nullptr;
  }
  // Backwards, so that a removal does not move an entry past the index still to be tested.
  for (int32_t i = mBarButtons.Count() - 1; i >= 0; --i)
    if (mBarButtons[i].button == data.source) mBarButtons.RemoveAt(i);
}

void NPresetManager::OnBarButtonClick(NPresetBarClick& click) {
  // The cast relies on the source being the bar button itself; AddBarButton connects this handler
  // to the button's own Clicked event.
  auto* button = static_cast<NPresetBarButton*>(click.source);
  switch (button->action) {
  case Action::kPresets:
    if (!IsUsable()) return;
    // The mask tests Ctrl alone, so Ctrl together with Alt still loads a random preset. Without
    // Ctrl the view that holds the button is asked to open the window, not the manager directly.
    if ((NPresetHostControl::Get().GetModifierKeys(click.parent) & NPresetHostControl::kControl) !=
        0) {
      LoadRandomPreset(click.parent);
    } else if (NPresetBarView* view = ViewOf(*button)) {
      view->ShowPresetsWindow(*this, click.parent);
    }
    return;
  case Action::kPrevious:
    StepPreset(click.parent, -1);
    return;
  case Action::kNext:
    StepPreset(click.parent, 1);
    return;
  case Action::kRandom:
    LoadRandomPreset(click.parent);
    return;
  case Action::kCopy:
    ClipboardCopy(click.parent);
    return;
  case Action::kPaste:
    ClipboardPaste(click.parent);
    return;
  case Action::kRandomizer:
    OnRandomClicked(click);
    return;
  }
}

bool NPresetManager::ClipboardCopy(void* parent) {
  if (!IsUsable() || mTarget == nullptr) return false;
  // An NException while the settings are collected or copied ends as a plain false, with no
  // message from here.
  return NGuardedCall(
      "NPresetManager::ClipboardCopy",
      [&] {
        NXmlElement document(mStoreName);
        NString proposed;
        mTarget->EditNewPresetInfo(document, 0, parent, true, proposed);
        const uint32_t keys = NPresetHostControl::Get().GetModifierKeys(parent);
        NClipboard::CopyXml(document, (keys & NPresetHostControl::kAlt) != 0);
        return true;
      },
      [](NException&) { return false; }, false);
}

// The target's LoadPresetInfo takes no parent control.
bool NPresetManager::ClipboardPaste(void*) {
  if (!IsUsable() || mTarget == nullptr) return false;
  return NGuardedCall(
      "NPresetManager::ClipboardPaste",
      [&] {
        NXmlElement document;
        NClipboard::PasteXml(document);
        // A refusal leaves before AfterPresetApplied, which runs only for a document the target
        // took. The current preset's name and path are not touched here.
        if (!mTarget->LoadPresetInfo(document)) return false;
        AfterPresetApplied();
        return true;
      },
      [](NException&) { return false; }, false);
}
