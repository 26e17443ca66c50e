#include "controls/editing/NEdit.h"

#include <algorithm>

#include "controls/standard/NButton.h"
#include "controls/menus/NMenuHost.h"
#include "controls/scales/NScrollBar.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"
#include "gui/descriptions/NStandardNames.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr uint8_t kTextCentred = 0x01;
constexpr uint8_t kTextVerticallyCentred = 0x08;
constexpr uint8_t kTextSingleLine = 0x10;
constexpr uint32_t kInvertColour = 0xFFFFFFFFu;
constexpr char16_t kLineFeed = 10;

int32_t LineHeightOf(const NFont& font) {
  return font.face ? font.face->lineHeight : 0;
}

// The units of the piece of text that starts at first and wraps at
// maxWidth: up to and with a line feed, else, when the rest overflows, up
// to and with the last unit of code 32 or below before the overflow, else
// the units that fit. At least one unit.
int32_t WrapPiece(const NFont& font, const NString& text, int32_t first, int32_t maxWidth) {
  const int32_t length = text.Length();
  int64_t width = 0;
  int32_t breakAt = 0;
  int32_t index = first;
  for (; index < length; ++index) {
    const char16_t unit = text.UnitAt(index);
    if (unit <= 32) {
      breakAt = index + 1;
      if (unit == kLineFeed) return breakAt - first;
      if (unit != 9 && unit != 32) continue;
    }
    width += font.GetUnitAdvance(unit);
    if (width > maxWidth) break;
  }
  if (index < length && breakAt > 0) return breakAt - first;
  return std::max(index - first, 1);
}

NRect Intersection(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

bool IsEmptyRect(const NRect& r) {
  return r.Right < r.Left || r.Bottom < r.Top;
}

// The bar's range, page and position, written directly: no change event.
void ApplyBar(NScrollBar& bar, int32_t maximum, int32_t page, int32_t position, bool enabled) {
  bar.Minimum = 0;
  bar.Maximum = maximum;
  bar.PageSize = page;
  bar.Position = position;
  bar.Enable(enabled);
  bar.Invalidate();
}

void AddHelpLine(NXmlElement& element, const char* line) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(line));
}

} // namespace

NEdit::NEdit(NControl* parent, const NString& name, const NString& text, bool withKeyboardButton)
    : NControl(parent, name), Text(text) {
  StyleElement = kElementEdit;
  HoverFeedback = true;
  LayoutRatio.Height = 0;
  CaretTimer.GetTickEvent().Connect(*this, &NEdit::OnCaretTick);
  MakeScrollBars();
  if (withKeyboardButton) MakeKeyboardButton();
}

NEdit::~NEdit() {
  CaretTimer.Stop();
  ContextMenu.reset();
  KeyboardWindow.reset();
}

void NEdit::MakeScrollBars() {
  VerticalBar = new NScrollBar(this, NString("VScrollBar"), 0, 0, 100, 0, 10);
  VerticalBar->LayoutRatio.Height = 100;
  VerticalBar->tabstop = false;
  VerticalBar->SetVisible(false);
  (new NSideLayout(*this, NSideLayout::Right))->AddChild(*VerticalBar);
  VerticalBar->OnChange.Connect(*this, &NEdit::OnScrollBarChanged);

  HorizontalBar =
      new NScrollBar(this, NString("HScrollBar"), NScrollBar::kHorizontal, 0, 100, 0, 10);
  HorizontalBar->LayoutRatio.Width = 100;
  HorizontalBar->SetVisible(false);
  (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*HorizontalBar);
  HorizontalBar->OnChange.Connect(*this, &NEdit::OnScrollBarChanged);
}

void NEdit::MakeKeyboardButton() {
  LoadKeyboardIcon();
  NCaptionHandle caption;
  if (KeyboardIcon.Width > 0) caption.Edit().SetAlphaMask(&KeyboardIcon, 0);
  KeyboardButton = new NButton(this, NString("Key"), caption);
  KeyboardButton->StyleElement = NButton::kElementNoBackground;
  KeyboardButton->tabstop = false;
  KeyboardButton->OnClicked.Connect(*this, &NEdit::OpenKeyboardWindow);
  (new NSideLayout(*this, NSideLayout::Right))->AddChild(*KeyboardButton);
}

// -- Text model ------------------------------------------------------------------

void NEdit::SetText(const NString& text) {
  if (text == Text) return;
  Text = text;
  SetCursorPos(Caret);
  BuildLines();
  CollapseSelection();
  Invalidate();
}

void NEdit::SetMaxLength(int32_t count) {
  if (count == MaxLength) return;
  MaxLength = count;
  if (Text.Length() > count) SetText(Text.Mid(0, std::max(count, 0)));
  Invalidate();
}

void NEdit::SetCursorPos(int32_t position) {
  const int32_t clamped = std::clamp(position, 0, Text.Length());
  if (clamped == Caret) return;
  Caret = clamped;
  Invalidate();
}

void NEdit::SetSelection(int32_t anchor, int32_t end) {
  if (anchor == SelectionAnchor && end == SelectionEnd) return;
  SelectionAnchor = anchor;
  SelectionEnd = end;
  Invalidate();
}

NEditSelection NEdit::GetSelectionRange() const {
  const int32_t low = std::min(SelectionAnchor, SelectionEnd);
  const int32_t high = std::max(SelectionAnchor, SelectionEnd);
  const int32_t lastIndex = Text.Length() - 1;
  NEditSelection range{std::min(low, lastIndex), std::min(high - 1, lastIndex)};
  if (low == high) range.last = range.first - 1;
  return range;
}

void NEdit::SetReadOnly(bool readOnly) {
  Flags = readOnly ? (Flags | kReadOnly) : (Flags & ~kReadOnly);
  if (KeyboardButton) KeyboardButton->SetVisible(!readOnly);
}

void NEdit::SetFilter(const NCharFilter* filter) {
  if (filter == Filter) return;
  Filter = filter;
  Update();
}

void NEdit::CopyStateFrom(const NEdit& source) {
  SetText(source.Text);
  Font = source.Font;
  Caret = source.Caret;
  SelectionAnchor = source.SelectionAnchor;
  SelectionEnd = source.SelectionEnd;
  MaxLength = source.MaxLength;
  Filter = source.Filter;
  MaskChar = source.MaskChar;
  Rows = source.Rows;
  Flags = (Flags & ~kMultiLine) | (source.Flags & kMultiLine);
  if ((Flags ^ source.Flags) & kWrapLines) {
    Flags ^= kWrapLines;
    if (Window->LayoutActive) {
      BuildLines();
      Invalidate();
    }
  }
  Flags = (Flags & ~kCenteredText) | (source.Flags & kCenteredText);
  MinClientSize = source.MinClientSize;
}

NString NEdit::GetDisplayText() const {
  if (!IsMasked()) return Text;
  NString shown;
  char16_t* units = shown.Extend(Text.Length());
  std::fill(units, units + Text.Length(), MaskChar);
  return shown;
}

void NEdit::CollapseSelection() {
  if (HasSelection()) Invalidate();
  SelectionEnd = -1;
  SelectionAnchor = Caret;
}

void NEdit::ExtendSelection() {
  if (SelectionEnd == Caret) return;
  SelectionEnd = Caret;
  Invalidate();
}

void NEdit::PostChange() {
  NControlEventData data;
  data.source = this;
  data.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

NFont* NEdit::GetLayoutFont() {
  return GetFont();
}

int32_t NEdit::WidthOfUnits(const NFont& font, const NString& text, int32_t first, int32_t count) {
  int64_t width = 0;
  for (int32_t i = first; i < first + count; ++i)
    width += font.GetUnitAdvance(text.UnitAt(i));
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

int32_t NEdit::CountInWidth(const NFont& font, const NString& text, int32_t first, int32_t count,
                            int32_t width) {
  int64_t sum = 0;
  int32_t n = 0;
  for (; n < count; ++n) {
    const char16_t unit = text.UnitAt(first + n);
    if (unit == kLineFeed) break;
    sum += font.GetUnitAdvance(unit);
    if (sum > width) break;
  }
  return n;
}

// -- Line layout -------------------------------------------------------------------

void NEdit::BuildLines() {
  Lines.clear();
  if (!IsMultiLine()) {
    UpdateScrollBars();
    return;
  }
  const NRect area = GetTextArea(ClientRect);
  const int32_t width = area.Right - area.Left + 1;
  const NFont* font = GetLayoutFont();
  if (width < 1 || !font) return;
  if (!Text.IsEmpty()) {
    if (Flags & kWrapLines)
      BuildWrappedLines(*font, width);
    else
      BuildUnwrappedLines(*font);
  }
  if (Lines.empty()) Lines.push_back({0, 0});
  const int32_t count = static_cast<int32_t>(Lines.size());
  FirstLine = std::max(std::min(FirstLine, count - 1), 0);
  const int32_t lineHeight = LineHeightOf(*font);
  VisibleLines = lineHeight > 0 ? (area.Bottom - area.Top + 1) / lineHeight : 0;
  UpdateScrollBars();
}

void NEdit::BuildWrappedLines(const NFont& font, int32_t width) {
  const int32_t length = Text.Length();
  for (int32_t p = 0; p < length;) {
    const int32_t k = WrapPiece(font, Text, p, width - 1);
    const bool endsInLineFeed = Text.UnitAt(p + k - 1) == kLineFeed;
    Lines.push_back({p, endsInLineFeed ? k - 1 : k});
    p += k;
    if (p == length && endsInLineFeed) Lines.push_back({p, 0});
  }
}

void NEdit::BuildUnwrappedLines(const NFont& font) {
  WidestLine = 0;
  const int32_t length = Text.Length();
  int32_t start = 0;
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && Text.UnitAt(i) != kLineFeed) continue;
    Lines.push_back({start, i - start});
    WidestLine = std::max(WidestLine, WidthOfUnits(font, Text, start, i - start));
    start = i + 1;
  }
}

void NEdit::UpdateScrollBars() {
  if (!IsMultiLine()) {
    VerticalBar->SetVisible(false);
    HorizontalBar->SetVisible(false);
    return;
  }
  const bool wrapped = (Flags & kWrapLines) != 0;
  HorizontalBar->SetVisible(!wrapped);
  if (!wrapped) {
    const NRect area = GetTextArea(ClientRect);
    const int32_t page = std::max(std::min(WidestLine + 1, area.Right - area.Left), 1);
    const int32_t position = std::max(std::min(WidestLine + 1 - page, HorizontalScroll), 0);
    ApplyBar(*HorizontalBar, WidestLine, page, position, WidestLine >= page);
    HorizontalScroll = position;
  }
  VerticalBar->SetVisible(true);
  const int32_t count = static_cast<int32_t>(Lines.size());
  const int32_t page = std::max(std::min(VisibleLines, count), 1);
  const int32_t position = std::max(std::min(FirstLine, count - page), 0);
  ApplyBar(*VerticalBar, count - 1, page, position, page < count);
  FirstLine = position;
}

int32_t NEdit::GetCaretLine() const {
  const int32_t count = static_cast<int32_t>(Lines.size());
  for (int32_t i = 0; i < count; ++i) {
    const int32_t offset = Caret - Lines[i].start;
    if (offset >= 0 && (i == count - 1 || Lines[i].length >= offset)) return i;
  }
  return count - 1;
}

void NEdit::ScrollToCaret() {
  if (!IsMultiLine()) return;
  const int32_t line = GetCaretLine();
  if (line < 0) return;
  if (line < FirstLine || line >= FirstLine + VisibleLines) {
    FirstLine = line < FirstLine ? line : line - VisibleLines + 1;
    UpdateScrollBars();
    Invalidate();
  }
  const NFont* font = GetLayoutFont();
  if ((Flags & kWrapLines) || !font) return;
  const int32_t start = Lines[line].start;
  const int32_t column = WidthOfUnits(*font, Text, start, std::max(Caret - start, 0));
  const NRect area = GetTextArea(ClientRect);
  const int32_t width = area.Right - area.Left + 1;
  int32_t scroll = HorizontalScroll;
  if (column < scroll)
    scroll = std::max(column, 0);
  else if (column >= scroll + width)
    scroll = column - width + 1;
  if (scroll == HorizontalScroll) return;
  HorizontalScroll = scroll;
  UpdateScrollBars();
}

void NEdit::OnScrollBarChanged(NControlEventData&) {
  FirstLine = VerticalBar->Position;
  HorizontalScroll = HorizontalBar->Position;
  Invalidate();
}

// -- Hit test -------------------------------------------------------------------------

int32_t NEdit::HitTest(int32_t x, int32_t y) {
  if (Flags & kCenteredText) return Caret;
  const NFont* font = GetLayoutFont();
  if (!font) return Caret;
  const NRect area = GetTextArea(ClientRect);
  if (IsMultiLine()) {
    if (Lines.empty()) return 0;
    const int32_t lineHeight = std::max(LineHeightOf(*font), 1);
    const int32_t count = static_cast<int32_t>(Lines.size());
    const int32_t index =
        std::clamp((y + lineHeight * FirstLine - area.Top) / lineHeight, 0, count - 1);
    const NEditLine& line = Lines[index];
    return line.start +
           CountInWidth(*font, Text, line.start, line.length, x + HorizontalScroll - area.Left);
  }
  const NString shown = GetDisplayText();
  int32_t a = x - area.Left;
  const int32_t first = std::clamp(HorizontalScroll, 0, shown.Length());
  if (a >= 0) return first + CountInWidth(*font, shown, first, shown.Length() - first, a);
  for (int32_t f = first;; f = f - 1) {
    const int32_t r = f - 1;
    if (f <= 1) return r;
    a += font->GetUnitAdvance(shown.UnitAt(r));
    if (a >= 0) return r;
  }
}

// -- Painting ----------------------------------------------------------------------------

void NEdit::Paint(NDrawer& drawer) {
  NGuardedCall(
      "NEdit::Paint",
      [&] {
        const NString shown = GetDisplayText();
        if (shown.IsEmpty()) CollapseSelection();
        const NFont* font = drawer.GetFont(Font);
        if (!font) return;
        const NRect area = GetTextArea(ClientRect);
        NRect previous;
        drawer.GetClipRect(previous);
        const NRect clip = Intersection(previous, area);
        if (IsEmptyRect(clip)) return;
        drawer.SetClipRect(clip);
        if (!shown.IsEmpty() || IsFocused()) {
          if (IsMultiLine())
            PaintMultiLine(drawer, *font, area);
          else
            PaintSingleLine(drawer, *font, area);
        }
        drawer.SetClipRect(previous);
      },
      [](NException&) {});
}

void NEdit::PaintMultiLine(NDrawer& drawer, const NFont& font, const NRect& area) {
  const NColor colour(drawer.GetColor(TextColor));
  const NPen caretPen{NColor(kInvertColour), 1, BlendMode::Invert};
  const int32_t lineHeight = LineHeightOf(font);
  const int32_t left = area.Left - HorizontalScroll;
  const uint8_t flags = kTextSingleLine | ((Flags & kCenteredText) ? kTextCentred : 0);
  const NEditSelection selection = GetSelectionRange();
  const int32_t caretLine = GetCaretLine();
  const int32_t count = static_cast<int32_t>(Lines.size());
  for (int32_t i = FirstLine; i < count; ++i) {
    const int32_t top = area.Top + (i - FirstLine) * lineHeight;
    if (top > area.Bottom) break;
    const NEditLine& line = Lines[i];
    drawer.AlignedTextOut(font, {left, top, area.Right, area.Bottom},
                          Text.Mid(line.start, line.length), flags, colour, BlendMode::AlphaBlend);
    if (HasSelection()) {
      const int32_t v = std::max(selection.first - line.start, 0);
      const int32_t w = std::min(selection.last - line.start, line.length - 1);
      if (w >= v) {
        const int32_t x0 = left + WidthOfUnits(font, Text, line.start, v);
        drawer.FillRectangle({x0, top, x0 + WidthOfUnits(font, Text, line.start + v, w - v + 1) - 1,
                              top + lineHeight - 1},
                             NColor(kInvertColour), BlendMode::Invert);
      }
    }
    if (i == caretLine && CaretPhase && !IsReadOnly()) {
      const int32_t x = left + WidthOfUnits(font, Text, line.start, Caret - line.start);
      drawer.Line(NPoint{x, top}, NPoint{x, top + lineHeight - 1}, caretPen);
    }
  }
}

void NEdit::UpdateSingleLineScroll(const NFont& font, const NString& shown, const NRect& area) {
  const int32_t room = area.Right - area.Left;
  int32_t first = HorizontalScroll;
  if (WidthOfUnits(font, shown, 0, shown.Length()) < room)
    first = 0;
  else if (Caret < first)
    first = std::max(Caret, 0);
  else
    while (first < shown.Length() && WidthOfUnits(font, shown, first, Caret - first) > room)
      ++first;
  if (first == HorizontalScroll) return;
  HorizontalScroll = first;
  UpdateScrollBars();
}

void NEdit::PaintSingleLine(NDrawer& drawer, const NFont& font, const NRect& area) {
  const NString shown = GetDisplayText();
  UpdateSingleLineScroll(font, shown, area);
  const int32_t first = std::clamp(HorizontalScroll, 0, shown.Length());
  const NString visible = shown.Mid(first, shown.Length() - first);
  const uint8_t flags =
      kTextSingleLine | kTextVerticallyCentred | ((Flags & kCenteredText) ? kTextCentred : 0);
  drawer.AlignedTextOut(font, area, visible, flags, NColor(drawer.GetColor(TextColor)),
                        BlendMode::AlphaBlend);
  const NEditSelection selection = GetSelectionRange();
  if (HasSelection() && selection.last >= first) {
    const int32_t u = std::max(selection.first - first, 0);
    const int32_t v = selection.last - first;
    const int32_t x0 = area.Left + WidthOfUnits(font, visible, 0, u);
    drawer.FillRectangle(
        {x0, area.Top, x0 + WidthOfUnits(font, visible, u, v - u + 1) - 1, area.Bottom},
        NColor(kInvertColour), BlendMode::Invert);
  }
  if (CaretPhase && !IsReadOnly()) {
    const int32_t x = area.Left + WidthOfUnits(font, visible, 0, std::max(Caret - first, 0));
    drawer.Line(NPoint{x, area.Top}, NPoint{x, area.Bottom},
                NPen{NColor(kInvertColour), 1, BlendMode::Invert});
  }
}

// -- Caret blink ---------------------------------------------------------------------

void NEdit::RestartCaretTimer() {
  if (CaretTimer.IsRunning()) CaretTimer.Stop();
  CaretTimer.Start(kCaretPeriod);
}

void NEdit::OnCaretTick(NEventData&) {
  NGuardedCall(
      "NEdit::OnCaretTick",
      [&] {
        CaretPhase = !CaretPhase;
        InvalidateRect(ClientRect);
        UpdateNow();
      },
      [](NException&) {});
}

// -- Control base's operations ----------------------------------------------------

void NEdit::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  if (element.HasAttribute("wraplines")) {
    const bool wrap = element.GetAttribute().ToBool();
    if (wrap != ((Flags & kWrapLines) != 0)) {
      Flags ^= kWrapLines;
      if (Window->LayoutActive) {
        BuildLines();
        Invalidate();
      }
    }
  }
  if (element.HasAttribute("readonly")) SetReadOnly(element.GetAttribute().ToBool());
  if (element.HasAttribute("multiline"))
    Flags = element.GetAttribute().ToBool() ? (Flags | kMultiLine) : (Flags & ~kMultiLine);
  if (element.HasAttribute("centertext"))
    Flags = element.GetAttribute().ToBool() ? (Flags | kCenteredText) : (Flags & ~kCenteredText);
  if (element.HasAttribute("maxlength")) SetMaxLength(element.GetAttribute().ToInt());
  if (element.HasAttribute("text")) SetText(element.GetAttribute().ToString());
  if (element.HasAttribute("cursorpos")) SetCursorPos(element.GetAttribute().ToInt());
  if (element.HasAttribute("showchar")) {
    const NString mask = element.GetAttribute().ToString();
    if (!mask.IsEmpty()) MaskChar = mask.UnitAt(0);
  }
  ReadSelectionAttributes(element);
  if (element.HasAttribute("filter")) {
    NString name = element.GetAttribute().ToString();
    name.ToLower();
    SetFilter(name == NString("int")     ? &IntegerCharFilter
              : name == NString("float") ? &DecimalCharFilter
                                         : &AnyCharFilter);
  }
}

void NEdit::ReadSelectionAttributes(NXmlElement& element) {
  const bool hasStart = element.HasAttribute("selectionstart");
  const int32_t start = hasStart ? element.GetAttribute().ToInt() : 0;
  const bool hasEnd = element.HasAttribute("selectionend");
  const int32_t end = hasEnd ? element.GetAttribute().ToInt() : 0;
  if (!hasStart && !hasEnd) return;
  const NEditSelection range = GetSelectionRange();
  SetSelection(hasStart ? start : range.first, hasEnd ? end : range.last);
}

void NEdit::GetExtraSize(int32_t& x, int32_t& y) {
  (void)x;
  const NFont* font = GetLayoutFont();
  y = font ? Rows * LineHeightOf(*font) : 0;
}

void NEdit::GetResizableDirections(int32_t& bits) {
  bits = IsMultiLine() ? 3 : 1;
}

void NEdit::Realign() {
  NControl::Realign();
  BuildLines();
}

NRect NEdit::GetTextArea(const NRect& clientRect) {
  return clientRect;
}

int32_t NEdit::GetCursorShape(NPoint, NCursor*&) {
  return StdCursorFromName(NString("ibeam"));
}

bool NEdit::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  if (MaskChar == 0) element.SetAttribute("text", NVariant(Text));
  return true;
}

void NEdit::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  Text = element.GetAttributeText("text", Text);
  Caret = std::clamp(Caret, 0, Text.Length());
  SelectionEnd = -1;
  SelectionAnchor = Caret;
  BuildLines();
}

void NEdit::ExportHelp(NXmlElement& element) {
  NControl::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Edit")));
  element.SetAttribute("control",
                       NVariant(NString("Edit control provides a standard way to specify any kind "
                                        "of text or numeric string. It can have a limited length "
                                        "or a limited set of allowed characters.")));
  AddHelpLine(element, "<control>Shift+arrows/Home/End</control> modifies selection.");
  AddHelpLine(element, "<control>Ctrl+C</control> copies the selected text to the system "
                       "clipboard.");
  AddHelpLine(element, "<control>Ctrl+V</control> pastes text from the system clipboard "
                       "replacing the selected text or inserting it at the current cursor "
                       "position.");
  AddHelpLine(element, "<control>Ctrl+A</control> selects the whole text.");
  AddHelpLine(element, "<control>Ctrl+Tab</control> inserts a tabulation character. This "
                       "combination is provided because the Tab key alone moves the keyboard "
                       "focus to the next control.");
}
