// The caption panel: its holder and slots, the text area, the buttons it is
// filled with, and what a click or a double-click on the caption does.

#include "windows/textured/NCaptionPanel.h"

#include <algorithm>
#include <span>
#include <vector>

#include "controls/standard/NButton.h"
#include "controls/standard/NWindowPainter.h"
#include "core/events/NEventQueue.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/captions/NCaptionSource.h"
#include "gui/layouts/NLineLayout.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyle.h"
#include "windows/textured/elements/NStyleFrameElement.h"

namespace {

// The caption-button set of a control (NControl::HelpFlags).
constexpr uint8_t kSetClose = 0x01;
constexpr uint8_t kSetMaximize = 0x02;
constexpr uint8_t kSetMinimize = 0x04;
constexpr uint8_t kSetCollapse = 0x10;

// Standard icons of the standard buttons.
constexpr int32_t kIconClose = 26;
constexpr int32_t kIconMinimize = 29;
constexpr int32_t kIconCollapse = 31;
constexpr int32_t kIconFullscreen = 33;

// A button's link back to its item's slot (not owned).
constexpr uint32_t kItemLinkTag = MakeSlotTag("CCBI");

constexpr int32_t kElementEmpty = 0;
constexpr int32_t kElementNoBackground = 1;
constexpr int32_t kElementCaptionButton = 9;
constexpr uint8_t kItemAlpha = 180;
constexpr NSize kSpacerSize = {8, 1};
// Room the text area keeps beside the caption text.
constexpr int32_t kTextAreaMargin = 8;

// The standard icon alone, centred.
NCaptionHandle IconCaption(int32_t icon) {
  NCaptionHandle handle(NString(), 0);
  NCaption& caption = handle.Edit();
  caption.SetIcon(icon);
  caption.Alignment = 0;
  return handle;
}

// The caption button items of control, by Order (ties in the order added).
std::vector<NCaptionButton*> SortedItems(const NControl& control) {
  std::vector<NCaptionButton*> items;
  // Layers of other kinds are passed over. The list holds plain pointers to the control's layers,
  // so it is good only until those change.
  for (NControlLayer* layer : control.Layers)
    if (auto* item = dynamic_cast<NCaptionButton*>(layer)) items.push_back(item);
  std::stable_sort(
      items.begin(), items.end(),
      [](const NCaptionButton* a, const NCaptionButton* b) { return a->Order < b->Order; });
  return items;
}

// Frees every item's slot and forgets its button: the buttons go with the panel.
void ForgetItemButtons(NControl& control) {
  for (auto it = control.Layers.rbegin(); it != control.Layers.rend(); ++it) {
    auto* item = dynamic_cast<NCaptionButton*>(*it);
    if (!item) continue;
    // Freeing the slot drops the item's record of its button and spacer, and the null Button keeps
    // the item from pointing at a deleted one. A later build then makes new ones.
    FreeSlot(std::span<NDataSlot>(item->StyleData), NCaptionItemSlot::kTag);
    item->Button = nullptr;
  }
}

// Whether a Ctrl key is down now; false without a native window.
bool ControlHeld(const NControl& control) {
  return (control.GetModifierKeys() & kModifierControl) != 0;
}

// The item's state and captions, shown and set by its button.
void ApplyItem(NButton& button, NCaptionButton& item, NControl& owner) {
  button.SetHelp(item.Help);
  button.MouseTransparent = (item.ButtonFlags & NCaptionButton::kIgnoresMouse) != 0;
  button.ListedInParentHelp = (item.ButtonFlags & NCaptionButton::kListedInHelp) != 0;
  bool enabled = (item.ButtonFlags & NCaptionButton::kEnabled) != 0;
  // The owner can only take enabling away: an item without kEnabled stays disabled under an
  // enabled owner, and one with it is disabled while the owner or its sub-controls are.
  if (item.ButtonFlags & NCaptionButton::kEnabledWithOwner)
    enabled = enabled && owner.IsEnabledInTree() && owner.EnabledSubControls;
  button.Enable(enabled);
  if (item.ButtonFlags & NCaptionButton::kIsSwitch) {
    button.Flags |= NButton::kSwitchable;
    // Ties the switch to the target of the item's state, the same state OnItemClick writes, so the
    // two don't need copying back and forth here.
    button.Switched.Bind(NBoolBinding(item.State.Target));
    if (item.ButtonFlags2 & NCaptionButton::kUseSwitchedCaption)
      button.SetSwitchedCaption(item.SwitchedCaption);
  }
  button.StateFlag.Bind(NBoolBinding(item.SecondState.Target));
  button.SetStateCaption(item.SecondStateCaption);
  button.SetVisible((item.ButtonFlags & NCaptionButton::kVisible) != 0);
}

// The panel's standard buttons by their conditions, after the items.
int32_t BuildStandardButtons(NCaptionHolder& holder, NCaptionPanel& panel, NControl& control) {
  NControl& window = *control.Window;
  const uint8_t set = control.HelpFlags;
  const NEventCallback press = NEventCallback::Bind(window, &NControl::OnExportShortcut);
  // names, icons and buttons share one index, so a new standard button needs an entry at the same
  // position in all three.
  const NString names[] = {NString("Collapse"), NString("Minimize"), NString("Maximize"),
                           NString("Close")};
  const NCaptionHandle icons[] = {IconCaption(kIconCollapse), IconCaption(kIconMinimize),
                                  IconCaption(kIconFullscreen), IconCaption(kIconClose)};
  struct Standard {
    // A reference to the holder's own pointer, so a button made by EnsureCaptionButton is filed in
    // the holder at once and found again by the next build.
    NButton*& slot;
    bool show;
    NEventCallback click;
  };
  const bool own = control.IsWindow();
  // Collapse is the one button that doesn't need the control to be a window itself. Maximize is
  // also withheld while the control is collapsed or when either direction can't be resized. A
  // condition that no longer holds hides the button and doesn't delete it.
  const Standard buttons[] = {
      {holder.Collapse, control.collapsable && (set & kSetCollapse) != 0,
       NEventCallback::Bind(panel, &NCaptionPanel::OnCollapseClick)},
      {holder.Minimize, (set & kSetMinimize) != 0 && own && control.CanMinimize(),
       NEventCallback::Bind(control, &NControl::Minimize)},
      {holder.Maximize,
       own && (set & kSetMaximize) != 0 && !control.IsCollapsed() && control.ResizableX &&
           control.ResizableY,
       NEventCallback::Bind(control, &NControl::ToggleMaximize)},
      {holder.Close, (set & kSetClose) != 0 && own,
       NEventCallback::Bind(control, &NControl::OnCloseRequest)},
  };
  int32_t made = 0;
  for (size_t i = 0; i < std::size(buttons); ++i) {
    NCaptionButtonRequest request;
    request.show = buttons[i].show;
    request.name = &names[i];
    request.caption = &icons[i];
    request.onClick = buttons[i].click;
    request.onPress = press;
    made += EnsureCaptionButton(holder, panel, buttons[i].slot, request) ? 1 : 0;
  }
  if (NButton* maximize = holder.Maximize) {
    // It shows the window's state; its clicks only ask for a change.
    maximize->Flags =
        static_cast<uint8_t>((maximize->Flags | NButton::kSwitchable) & ~NButton::kClickToggles);
    // Set again by each build, since a click doesn't flip the switch by itself.
    maximize->SetSwitched(control.IsMaximized());
  }
  return made;
}

} // namespace

// -- Holder and slots ----------------------------------------------------------

NCaptionHolder* NCaptionHolder::Find(const NControl& control) {
  // The cast is unchecked and relies on nothing but an NCaptionHolder being filed under kTag in
  // the control's slots.
  return static_cast<NCaptionHolder*>(FindSlotData(control.Slots, kTag));
}

NCaptionHolder::~NCaptionHolder() {
  // The panel forgets this holder's pointers as it goes.
  delete Panel;
}

NCaptionItemSlot* NCaptionItemSlot::For(NCaptionButton& item) {
  // Looking first keeps one record per item, so rebuilding finds the button made earlier and
  // doesn't add a second.
  if (NCaptionItemSlot* slot = Find(item)) return slot;
  auto* slot = new NCaptionItemSlot;
  // A full set of slots deletes the new one.
  if (StoreSlot(std::span<NDataSlot>(item.StyleData), kTag, NDataSlot::kOwned, slot) < 0)
    return nullptr;
  return slot;
}

NCaptionItemSlot* NCaptionItemSlot::Find(const NCaptionButton& item) {
  return static_cast<NCaptionItemSlot*>(
      FindSlotData(std::span<const NDataSlot>(item.StyleData), kTag));
}

// -- Text area -------------------------------------------------------------------

NCaptionTextArea::NCaptionTextArea(NCaptionPanel& panel)
    : NPanel(&panel, NString("Dummy"), false), mPanel(panel) {
  CaptionPanel = true;
  Auxiliary = true;
}

void NCaptionTextArea::GetExtraSize(int32_t& x, int32_t& y) {
  x = GetTextAreaWidth();
  y = 0;
}

int32_t NCaptionTextArea::OnMouse(NInputEvent& event) {
  if (event.type == NInputEvent::kLeftDown) {
    NControlEventData data;
    data.source = this;
    data.control = this;
    // Runs at once and isn't posted; the press still goes on to the base afterwards.
    mPanel.Owner.Window->OnExportShortcut(data);
  }
  return NPanel::OnMouse(event);
}

int32_t NCaptionTextArea::GetTextAreaWidth() {
  NControl& owner = mPanel.Owner;
  NStyleBase* style = owner.GetStyleInstance();
  if (!style) return kTextAreaMargin;
  // The same clamp and font choice as in PaintCaptionText, so measured and painted text agree;
  // change both together. While the panel has no strip, font 0 is used. Text 120 wide asks for
  // 128.
  const int32_t font =
      std::clamp(mPanel.Caption ? mPanel.Caption->CaptionFont : 0, 0, NStyle::kFontCount - 1);
  if (owner.CaptionSource) {
    NCaptionHandle caption = owner.GetCaptionHandle();
    // An empty handle falls through to the plain caption below, as it does when painting.
    if (caption.Get()) {
      caption.Edit().FontIndex = font;
      NMeasuringDrawer measuring(owner);
      int32_t width = 0, height = 0;
      caption.Get()->GetSize(caption, measuring.Get(), width, height);
      return width + kTextAreaMargin;
    }
  }
  return style->GetFont(font, &owner).GetTextSize(owner.GetCaption()).Width + kTextAreaMargin;
}

// -- Panel -----------------------------------------------------------------------

NCaptionPanel::NCaptionPanel(NControl& owner, const NStyleCaption* caption)
    : NPanel(&owner, NString("CaptionPanel"), false), Owner(owner), Caption(caption) {
  CaptionPanel = true;
  overlaycontrol = true; // placed in the owner's strip, outside its client area
  Persistent = true;
  AutoSize = false; // BuildCaptionButtons sizes it
  // Stays hidden until BuildCaptionButtons is given a strip and the control has a caption type
  // other than 0.
  visible = false;
  TextArea = new NCaptionTextArea(*this);
  DoubleClicked.Connect(*this, &NCaptionPanel::OnDoubleClicked);
}

NCaptionPanel::~NCaptionPanel() {
  // Done before the holder check, so the items forget their buttons even when the holder no longer
  // names this panel. Owner is read here, so its layers and slots must still be there when the
  // panel goes.
  ForgetItemButtons(Owner);
  NCaptionHolder* holder = NCaptionHolder::Find(Owner);
  if (!holder || holder->Panel != this) return;
  holder->Panel = nullptr;
  holder->Close = holder->Minimize = holder->Maximize = holder->Collapse = nullptr;
}

void NCaptionPanel::AdjustMinimalSize(NSize& size) {
  if (Caption) size.Width += Caption->ContentLeftBorder + Caption->ContentRightBorder;
}

int32_t NCaptionPanel::OnMouse(NInputEvent& event) {
  // A left double-click ends here with 1 and doesn't reach the base; other events, single presses
  // included, pass through.
  if (event.type != NInputEvent::kLeftDoubleClick) return NPanel::OnMouse(event);
  // Posted as the control base posts clicks: the window may change under it.
  NControlEventData data;
  data.source = this;
  data.control = this;
  data.pos = {event.x, event.y};
  DoubleClicked.Post(NEventQueue::ProcessQueue(), data);
  return 1;
}

void NCaptionPanel::OnDoubleClicked(NControlEventData& data) {
  (void)data;
  OnCaptionDoubleClick(Owner);
}

void NCaptionPanel::OnCollapseClick(NControlEventData& data) {
  (void)data;
  Owner.ToggleCollapsed();
}

void NCaptionPanel::OnItemClick(NControlEventData& data) {
  auto* button = dynamic_cast<NButton*>(data.control);
  if (!button) return;
  // The item is looked up among the owner's, so a link outliving its item
  // is never followed.
  const NSlotData* link = FindSlotData(button->Slots, kItemLinkTag);
  // The link is only compared with the slots of the owner's present items. No match, or a button
  // without a link, ends the click with nothing changed.
  NCaptionButton* item = nullptr;
  for (NCaptionButton* candidate : SortedItems(Owner))
    if (link && NCaptionItemSlot::Find(*candidate) == link) item = candidate;
  if (!item) return;
  const bool on = button->IsSelected();
  // The state is written before OnClick runs, so its handlers read the new value. Set is skipped
  // when the state already agrees with the button, which avoids writing the same value twice.
  item->State.HasValue = 1;
  if (item->State.IsOn() != on) item->State.Set(on);
  // Works on a copy, so handlers see the item as source while the caller's data keeps its own.
  NControlEventData click = data;
  click.source = item;
  item->OnClick.ExecuteImmediately(click);
}

// -- Filling the panel -----------------------------------------------------------

bool EnsureCaptionButton(NCaptionHolder& holder, NCaptionPanel& panel, NButton*& slot,
                         const NCaptionButtonRequest& request, NControl** spacerSlot) {
  NControl* spacer = spacerSlot ? *spacerSlot : nullptr;
  // Hiding keeps both pointers, so a later request shows the same button again. A hidden one isn't
  // added to the current layout either.
  if (!request.show) {
    if (slot) slot->SetVisible(false);
    if (spacer) spacer->SetVisible(false);
    return false;
  }
  // The last layout is the row being filled. Reused buttons are added to it as well as new ones,
  // since BuildCaptionButtons has deleted the row they stood in before.
  NLayout* layout = panel.Layouts.empty() ? nullptr : panel.Layouts.back();
  const bool made = slot == nullptr;
  if (made) {
    auto* button = new NButton(&panel, *request.name, *request.caption, request.onClick);
    button->LayoutRatio.Width = 0;
    button->StyleElement = kElementCaptionButton;
    // These item settings are read once, when the button is made. A reused button gets its caption
    // renewed below and its help, flags and bindings from ApplyItem, but not its widths, alpha or
    // background.
    if (const NCaptionButton* item = request.item) {
      if (item->ButtonFlags & NCaptionButton::kNoBackground)
        button->StyleElement = kElementNoBackground;
      button->CaptionAlpha = (item->ButtonFlags2 & NCaptionButton::kFullAlpha) ? 255 : kItemAlpha;
      button->MinClientSize.Width = item->MinWidth;
      button->MaxSize.Width = item->MaxWidth;
      button->LayoutRatio.Width = item->LayoutRatioX;
      if (!(item->ButtonFlags2 & NCaptionButton::kAutoSize))
        button->AutoSize = button->autodetectminimalsizex = button->autodetectminimalsizey = false;
      if (item->ButtonFlags2 & NCaptionButton::kUseAlternateCaption)
        button->SetAlternateCaption(item->AlternateCaption);
    }
    // Item requests leave onPress empty, so only the standard buttons get this handler.
    if (request.onPress.target) {
      button->Clickable = true;
      button->OnLeftPress.Connect({NNoFilter(), request.onPress});
    }
    slot = button;
    ++holder.ButtonCount;
  } else {
    slot->SetCaption(*request.caption);
    slot->SetVisible(true);
  }
  if (layout) layout->AddChild(*slot);
  if (!spacerSlot) return made;
  // A spacer no longer asked for is hidden and kept in its slot, ready to be shown again, and
  // stays out of the row.
  if (!request.spacer) {
    if (spacer) spacer->SetVisible(false);
    return made;
  }
  if (!spacer) {
    spacer = new NControl(&panel, NString());
    spacer->StyleElement = kElementEmpty;
    spacer->MinClientSize = kSpacerSize;
    spacer->LayoutRatio.Width = 0;
    *spacerSlot = spacer;
  }
  spacer->SetVisible(true);
  if (layout) layout->AddChild(*spacer);
  return made;
}

int32_t BuildCaptionButtons(NCaptionHolder& holder, const NStyleCaption* caption,
                            NControl& control) {
  // holder.Panel must be set before the call. The strip is stored even when it is null, so the
  // text area and AdjustMinimalSize don't go on using an earlier one.
  NCaptionPanel& panel = *holder.Panel;
  panel.Caption = caption;
  if (control.CaptionType == 0 || !caption) {
    // Buttons, slots and the old row are left as they are, for reuse when a strip is given again.
    panel.SetVisible(false);
    return 0;
  }
  const NSize size = control.GetEffectiveSize();
  // A control 400 wide with side borders of 10 gets a panel 380 wide; a strip 30 high with 4 above
  // and 4 below leaves 22. Borders larger than the space give 0, not a negative size.
  panel.Pos = {caption->ContentLeftBorder, caption->ContentTopBorder};
  panel.Size = {std::max(0, size.Width - caption->ContentLeftBorder - caption->ContentRightBorder),
                std::max(0, caption->CaptionImageHeight - caption->ContentTopBorder -
                                caption->ContentBottomBorder)};

  // One new row, placed from the right, the text area taking what is left.
  panel.DeleteLayouts();
  // Must be made before the first EnsureCaptionButton call, which adds to the panel's last layout.
  // Children go in as text area, then items with their spacers, then standard buttons.
  auto* row = new NLineLayout(panel, NLineLayout::Horizontal);
  row->Reverse = true;
  row->AddChild(*panel.TextArea);

  int32_t made = 0, placed = 0;
  const NEventCallback click = NEventCallback::Bind(panel, &NCaptionPanel::OnItemClick);
  for (NCaptionButton* item : SortedItems(control)) {
    NCaptionItemSlot* slot = NCaptionItemSlot::For(*item);
    // An item whose slots are all taken gets no button and doesn't count as placed; the others go
    // on.
    if (!slot) continue;
    NCaptionButtonRequest request;
    request.show = true;
    request.name = &item->Name;
    request.caption = &item->Caption;
    request.onClick = click;
    // The first placed item gets no spacer even with the flag set. placed counts reused buttons
    // too, unlike made, so a rebuild decides this the same way as the first build.
    request.spacer = (item->ButtonFlags2 & NCaptionButton::kSpacerAfter) != 0 && placed > 0;
    request.item = item;
    made += EnsureCaptionButton(holder, panel, slot->Button, request, &slot->Spacer) ? 1 : 0;
    ++placed;
    NButton& button = *slot->Button;
    // Stored once per button, as a reused one still carries it. kPlain marks a bare link, while
    // the item's own entry for the same object was filed as kOwned by For.
    if (FindSlot(button.Slots, kItemLinkTag) < 0)
      StoreSlot(button.Slots, kItemLinkTag, NDataSlot::kPlain, slot);
    item->Button = &button;
    // Comes after EnsureCaptionButton, which shows the button, so an item without kVisible ends up
    // hidden. It runs for reused buttons too, which is how changed item flags reach them.
    ApplyItem(button, *item, control);
  }
  made += BuildStandardButtons(holder, panel, control);
  panel.SetVisible(true);
  return made;
}

// -- Double-click ----------------------------------------------------------------

void OnCaptionDoubleClick(NControl& window) {
  NControlEventData data;
  data.source = &window;
  data.control = &window;
  // Collapsing wins over the rest: for a collapsible control neither Ctrl nor the maximize flag is
  // looked at, and it needn't be a window itself.
  if (window.collapsable) {
    window.ToggleCollapsed();
    return;
  }
  if (!window.IsWindow()) return;
  const bool maximizable =
      (window.HelpFlags & kSetMaximize) != 0 && window.ResizableX && window.ResizableY;
  // ToggleMaximize covers both directions, so a maximized window that may be maximized goes back
  // by the same double-click.
  if (maximizable && !ControlHeld(window)) {
    window.ToggleMaximize(data);
    return;
  }
  // Reached with Ctrl held or when the window may not be maximized. Restoring comes first, so that
  // the fit applies to the restored window; one that isn't maximized is just fitted.
  if (window.IsMaximized()) window.Restore(data);
  window.FitToContent(false);
  window.Update();
}
