/*
 * Turns the items of a value into menu entries and groups them into titled sections.
 * CollectItemMenuEntries gathers the captions and detects separator mode, WantsSectionedItemMenu
 * decides from that whether sections pay off, and PlanItemMenuSections builds them. Groups come
 * from the text before " # " in separator mode, otherwise from each caption's first word.
 */
#include "controls/menus/NItemMenu.h"

#include "params/values/NValue.h"

namespace {

constexpr int32_t kBoldFont = 1;
constexpr int32_t kCurrentItemColour = 2;
// A list longer than this with a run of this many equal groups is sectioned.
constexpr size_t kLongList = 19;
constexpr size_t kGroupRun = 5;

const NString kSeparator(" # ");

NString TextOf(const NCaptionHandle& caption) {
  NString text;
  if (caption.Get()) caption.GetText(text);
  return text;
}

NString FirstWord(const NString& text) {
  const int32_t space = text.Find(NString(" "), 0);
  return space < 0 ? text : text.Mid(0, space);
}

NCaptionHandle WithText(const NCaptionHandle& caption, const NString& text) {
  NCaptionHandle copy =
      caption.Get() ? caption : NCaptionHandle(NString(), NCaptionHandle::kCentred);
  // A caption can take its text from GetTextFrom, so that is cleared for the fixed text to count.
  copy.Edit().GetTextFrom = nullptr;
  copy.SetText(text);
  return copy;
}

NCaptionHandle CurrentItemCaption(const NCaptionHandle& caption) {
  NCaptionHandle copy = caption;
  NCaption& own = copy.Edit();
  own.FontIndex = kBoldFont;
  own.ColorIndex = kCurrentItemColour;
  return copy;
}

bool IsUpperOrDigit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
}

// The caption without its section's title in front ("Filter Low" under
// "Filter" shows "Low"), in the normal font.
void StripTitle(NItemMenuEntry& entry, const NString& title) {
  const NString text = TextOf(entry.caption);
  const int32_t length = title.Length();
  if (title.IsEmpty() || text.Length() <= length + 1) return;
  if (!(text.Mid(0, length) == title) || text.UnitAt(length) != u' ') return;
  // "Filter low" and "Filters" keep their full text under "Filter"; the rest must follow a space
  // and start with A to Z or a digit.
  if (!IsUpperOrDigit(text.UnitAt(length + 1))) return;
  entry.caption = WithText(entry.caption, text.Mid(length + 1, text.Length()));
  // This also undoes the bold font of the current item, which keeps its colour.
  entry.caption.Edit().FontIndex = 0;
}

// Separator mode: "Group # Item" becomes the group and the item's caption;
// false for an entry without text.
bool SplitAtSeparator(NItemMenuEntry& entry) {
  const NString text = TextOf(entry.caption);
  // The first separator counts: "A # B # C" becomes group "A" with item "B # C".
  const int32_t at = text.Find(kSeparator, 0);
  if (at < 0) {
    entry.group = NString();
    return !text.IsEmpty();
  }
  entry.group = text.Mid(0, at).TrimmedOfControls();
  const NString item = text.Mid(at + kSeparator.Length(), text.Length()).TrimmedOfControls();
  entry.caption = WithText(entry.caption, item);
  return !item.IsEmpty();
}

} // namespace

bool CaptionShowsSomething(const NCaptionHandle& caption) {
  const NCaption* shown = caption.Get();
  if (!shown) return false;
  return (shown->Flags & NCaption::HasImage) || caption.IsMarkup() || shown->GetTextFrom ||
         shown->GetImageFrom || !shown->Text.IsEmpty();
}

NItemMenuEntries CollectItemMenuEntries(const NValue& value, int32_t current) {
  NItemMenuEntries result;
  const int32_t count = value.GetItemCount();
  for (int32_t i = 0; i < count && !result.separatorMode; ++i) {
    const NCaptionHandle caption = value.GetItemCaption(i);
    if (!CaptionShowsSomething(caption)) continue;
    const NString text = TextOf(caption);
    if (text.Find(kSeparator, 0) >= 0) result.separatorMode = true;
    result.entries.push_back(
        {i == current ? CurrentItemCaption(caption) : caption, i, FirstWord(text)});
  }
  if (!result.separatorMode) return result;
  // One separator anywhere switches the whole list over, so it is collected afresh. Groups stay
  // empty until SplitAtSeparator fills them, and entries without text are dropped there. The
  // stored index is still the item's place in the value.
  result.entries.clear();
  for (int32_t i = 0; i < count; ++i) {
    const NCaptionHandle caption = value.GetItemCaption(i);
    result.entries.push_back({i == current ? CurrentItemCaption(caption) : caption, i, NString()});
  }
  return result;
}

bool WantsSectionedItemMenu(const NItemMenuEntries& entries) {
  if (entries.separatorMode) return true;
  const std::vector<NItemMenuEntry>& list = entries.entries;
  if (list.size() <= kLongList) return false;
  size_t run = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const bool continues = i > 0 && list[i].group == list[i - 1].group;
    // Counts equal neighbours only: with 20 entries, five in a row starting with the same word are
    // enough, while five spread over the list are not. Runs of empty groups do not count.
    run = continues ? run + 1 : 1;
    if (run >= kGroupRun && !list[i].group.IsEmpty()) return true;
  }
  return false;
}

std::vector<NItemMenuSection> PlanItemMenuSections(const NItemMenuEntries& entries) {
  const bool separator = entries.separatorMode;
  std::vector<NItemMenuEntry> prepared;
  for (NItemMenuEntry entry : entries.entries)
    if (!separator || SplitAtSeparator(entry)) prepared.push_back(entry);

  std::vector<NItemMenuSection> sections;
  NString inForce;
  for (size_t k = 0; k < prepared.size(); ++k) {
    NItemMenuEntry entry = prepared[k];
    const NString& group = entry.group;
    const bool hasNext = k + 1 < prepared.size();
    bool starts = sections.empty();
    // Without separators, groups A A B C D D give section "A" with two entries, an untitled one
    // with B and C, and "D" with two. A lone entry joins the section before it if that holds just
    // one entry. In separator mode each change of group starts a section, as does each entry
    // without a group.
    if (!starts && (group.IsEmpty() || !(group == inForce))) {
      const bool nextShares = !group.IsEmpty() && hasNext && prepared[k + 1].group == group;
      starts = separator || sections.back().entries.size() > 1 || nextShares;
      // The section is now mixed, so a later entry of its first group must not be taken as its
      // continuation.
      if (!starts) inForce = NString();
    }
    if (starts) {
      inForce = group;
      const bool titled = separator || !hasNext || prepared[k + 1].group == group;
      sections.push_back({titled ? group : NString(), {}});
    }
    // In separator mode the group was already cut off by SplitAtSeparator.
    if (!separator) StripTitle(entry, sections.back().title);
    sections.back().entries.push_back(entry);
  }
  return sections;
}
