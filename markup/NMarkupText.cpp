/*
 * Builds a tree of paragraphs, boxes and rows from markup. The parser's callbacks feed HandleTag
 * and HandleText, which add to mContainer (the text itself or an open cell, null between cells)
 * and to mParagraph (null until something needs one). Style tags change stacks and a counter, and
 * ApplyStyle copies the current values into the last run, so text only has to append to that run.
 * Tags inside a tagset definition are stored and go through HandleTag again when the tagset's name
 * appears. The image table is independent of parsing.
 */
#include "markup/NMarkupText.h"

#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlTextReader.h"
#include "markup/NMarkupAttributes.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"
#include "markup/NMarkupSize.h"

namespace {

// The built-in tags in the order they are compared.
enum Tag : int32_t {
  // HandleBuiltIn computes font, colour and alignment numbers from the distances between these
  // values, so the order within "b" to "l4", "cred" to "cblue" and "left" to "justify" matters, as
  // does agreement with kTagNames.
  kBold, kItalic, kSmall, kLarge1, kLarge2, kLarge3, kLarge4, kNormal,
  kColourText, kColourRed, kColourGreen, kColourBlue, kColourInverse, kColour, kAlpha,
  kAlignLeft, kAlignCentre, kAlignRight, kAlignJustify, kParagraph, kHeader1, kHeader2,
  kRow, kCell, kImage, kLine, kRectangle, kIndicator, kListItem, kSpacer, kTagCount
};

constexpr const char* kTagNames[kTagCount] = {
    "b", "i", "s", "l1", "l2", "l3", "l4", "normal",
    "cd", "cred", "cgreen", "cblue", "ci", "c", "alpha",
    "left", "center", "right", "justify", "p", "header1", "header2",
    "tr", "td", "img", "hline", "rectangle", "indicator", "li", "spacer"};

constexpr int32_t Length(const char* text) {
  int32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// The built-in tag named name (case ignored), or kTagCount.
int32_t FindTag(const NString& name) {
  for (int32_t tag = 0; tag < kTagCount; ++tag)
    if (EqualsNoCase(name, NString::FromLiteral(kTagNames[tag], Length(kTagNames[tag])))) return tag;
  return kTagCount;
}

// Folds the four bytes of key into a start slot from 0 to 63; the unsigned type makes the shifts
// bring in zeros for negative keys too. Keys 1 and 256 both start at slot 1, since 256 ^ 1 is 257
// and 257 & 63 is 1.
int32_t SlotHash(int32_t key) {
  const uint32_t k = static_cast<uint32_t>(key);
  return static_cast<int32_t>((k ^ k >> 8 ^ k >> 16 ^ k >> 24) & 63);
}

const NXmlAttributeList& NoAttributes() {
  static const NXmlAttributeList none;
  return none;
}

} // namespace

// The definitions hold opening tags only, since Replay derives the closing ones: a closing
// "reference" ends the italics first and then the red.
const char* DocumentationTagsets() {
  return "<tagset name=\"name\"><l1><cred></tagset>"
         "<tagset name=\"shortcut\"><p><cgreen></tagset>"
         "<tagset name=\"shortcutnop\"><cgreen></tagset>"
         "<tagset name=\"control\"><cgreen></tagset>"
         "<tagset name=\"value\"><cgreen></tagset>"
         "<tagset name=\"reference\"><cred><i></tagset>"
         "<tagset name=\"symbol\"><cgreen></tagset>"
         "<tagset name=\"example\"><i></tagset>"
         "<tagset name=\"range\"><cgreen></tagset>"
         "<tagset name=\"module\"><b><cred></tagset>";
}

NMarkupText::NMarkupText() {
  ResetParseState();
}

// The parse state of other points into its own element tree, so this object starts with a new one
// whose mContainer is the copy itself.
NMarkupText::NMarkupText(const NMarkupText& other)
    : NMarkupContainer(other), mSingleLine(other.mSingleLine) {
  for (int32_t slot = 0; slot < kImageSlots; ++slot) mImages[slot] = other.mImages[slot];
  ResetParseState();
}

NMarkupText::~NMarkupText() = default;

NMarkupElementPtr NMarkupText::Clone() const {
  return std::make_unique<NMarkupContainer>(static_cast<const NMarkupContainer&>(*this));
}

// Each style stack gets a bottom entry that the Pop methods leave in place, so ApplyStyle can call
// back() without a test. The -1 means the font or colour of the drawing context, which
// MarkupRunFont and MarkupRunColor put in.
void NMarkupText::ResetParseState() {
  mFonts.assign(1, -1);
  mColours.assign(1, -1);
  mExplicitColours.assign(1, NColor());
  mAlphas.assign(1, 255);
  mInverse = 0;
  mContainer = this;
  mParagraph = nullptr;
  mAlignment = 0;
  mTagsets.clear();
  mRecording = nullptr;
  mReplaying.clear();
  mReplayedTags = 0;
  mColourOpenings.clear();
  mIgnoredRows = 0;
}

void NMarkupText::SetText(const NString& markup) {
  ResetParseState();
  NXmlTextReader reader(markup);
  NXmlParser parser(false);
  // Clears mReader when Parse throws as well, because the reader is a local of this call.
  struct Scope {
    const NXmlTextReader*& reader;
    ~Scope() { reader = nullptr; }
  };
  mReader = &reader;
  const Scope scope{mReader};
  mEndsInText = !markup.IsEmpty() && markup.UnitAt(markup.Length() - 1) > 32;
  parser.Parse(*this, reader);
}

bool NMarkupText::OnElement(const NString& name, NXmlAttributeList& attributes, bool closing) {
  return HandleTag(name, attributes, closing);
}

// The end of the markup is no whitespace of the text: "OK" stays "OK".
bool NMarkupText::OnText(NString& text) {
  const int32_t last = text.Length() - 1;
  if (mEndsInText && mReader->IsAtEnd() && text.UnitAt(last) == u' ')
    return last > 0 && HandleText(text.Mid(0, last));
  return HandleText(text);
}

bool NMarkupText::HandleTag(const NString& name, const NXmlAttributeList& attributes,
                            bool closing) {
  // Tested before recording, so a "tagset" tag inside a definition is not stored: an opening one
  // switches recording to the new tagset, a closing one ends it.
  if (EqualsNoCase(name, NString("tagset"))) {
    if (closing) {
      mRecording = nullptr;
    } else {
      auto tagset = std::make_unique<Tagset>();
      for (const NXmlAttribute* a = attributes.First(); a != nullptr; a = a->Next())
        if (IsMarkupAttribute(*a, "name")) tagset->name = a->GetValue().ToString();
      mRecording = tagset.get();
      mTagsets.push_back(static_cast<std::unique_ptr<Tagset>&&>(tagset));
    }
    return false;
  }
  if (mRecording != nullptr) {
    mRecording->tags.push_back(
        std::unique_ptr<RecordedTag>(new RecordedTag{name, attributes, closing}));
    return false;
  }
  // Built-in tags come first; a tagset with such a name is reached only where HandleBuiltIn
  // returns false, as for a closing "img".
  if (!HandleBuiltIn(FindTag(name), attributes, closing)) ReplayTagsets(name, closing);
  return false;
}

bool NMarkupText::HandleBuiltIn(int32_t tag, const NXmlAttributeList& attributes, bool closing) {
  switch (tag) {
  case kBold:
  case kItalic:
  case kSmall:
  case kLarge1:
  case kLarge2:
  case kLarge3:
  case kLarge4:
    // Gives font 1 for "b", 3 for "s" and 7 for "l4"; the headers below use 4 and 5, the fonts of
    // "l1" and "l2".
    closing ? PopFont() : PushFont(tag - kBold + 1);
    return true;
  case kNormal:
    closing ? PopFont() : PushFont(0);
    return true;
  case kColourText:
    closing ? PopColour() : PushColour(0, NColor());
    return true;
  case kColourRed:
  case kColourGreen:
  case kColourBlue:
    closing ? PopColour() : PushColour(tag - kColourRed + 2, NColor());
    return true;
  case kColourInverse:
    ChangeInverse(closing ? -1 : 1);
    return true;
  case kColour:
    closing ? CloseColour(attributes) : OpenColour(attributes);
    return true;
  case kAlpha:
    if (closing) {
      PopAlpha();
    } else {
      uint8_t alpha = 255;
      for (const NXmlAttribute* a = attributes.First(); a != nullptr; a = a->Next())
        if (IsMarkupAttribute(*a, "value")) {
          alpha = static_cast<uint8_t>(ReadMarkupDecimal(a->GetValue().ToString()));
          break;
        }
      PushAlpha(alpha);
    }
    return true;
  case kAlignLeft:
  case kAlignCentre:
  case kAlignRight:
  case kAlignJustify:
    if (closing) {
      EndParagraph();
    } else {
      // Gives 0 for "left" up to 3 for "justify". The closing tag ends the paragraph but leaves
      // mAlignment, so later paragraphs keep it until another alignment tag.
      mAlignment = tag - kAlignLeft;
      StartParagraph(attributes);
    }
    return true;
  case kParagraph:
    closing ? EndParagraph() : static_cast<void>(StartParagraph(attributes));
    return true;
  case kHeader1:
  case kHeader2:
    StartHeader(attributes, closing, tag == kHeader1 ? 4 : 5);
    return true;
  case kRow:
    closing ? CloseRow() : OpenRow(attributes);
    return true;
  case kCell:
    closing ? CloseCell() : OpenCell(attributes);
    return true;
  case kListItem:
    closing ? CloseRow() : OpenListItem(attributes);
    return true;
  case kSpacer:
    HandleText(NString(" "));
    return true;
  case kImage:
    if (closing) return false;
    AddInlineImage(attributes);
    return true;
  case kLine:
    if (closing) return false;
    AddBlock(std::make_unique<NMarkupLine>(), attributes);
    return true;
  case kRectangle:
    if (closing) return false;
    AddBlock(std::make_unique<NMarkupRectangle>(), attributes);
    return true;
  case kIndicator:
    if (closing) return false;
    AddBlock(std::make_unique<NMarkupIndicator>(), attributes);
    return true;
  default:
    return false;
  }
}

// Every tagset of that name, in definition order; none inside its own
// replay, and none deeper than kMaxReplayDepth.
void NMarkupText::ReplayTagsets(const NString& name, bool closing) {
  if (static_cast<int32_t>(mReplaying.size()) >= kMaxReplayDepth) return;
  for (const std::unique_ptr<Tagset>& tagset : mTagsets) {
    if (!EqualsNoCase(tagset->name, name)) continue;
    bool replaying = false;
    for (const Tagset* outer : mReplaying) replaying |= outer == tagset.get();
    if (!replaying) Replay(*tagset, closing);
  }
}

void NMarkupText::Replay(const Tagset& tagset, bool closing) {
  struct Scope {
    std::vector<const Tagset*>& replaying;
    ~Scope() { replaying.pop_back(); }
  };
  mReplaying.push_back(&tagset);
  const Scope scope{mReplaying};
  // Nothing is recorded or defined while replaying ("tagset" tags are never
  // recorded), so the lists stay as they are during the loops.
  const auto& tags = tagset.tags;
  if (!closing) {
    // The count runs over the whole SetText, as the depth limit alone does not bound the work: ten
    // levels of tagsets, each using the next four times, reach 4^10 = 1048576 tags, which is the
    // limit.
    for (size_t i = 0; i < tags.size() && ++mReplayedTags <= kMaxReplayedTags; ++i)
      HandleTag(tags[i]->name, tags[i]->attributes, tags[i]->closing);
    return;
  }
  // Only recorded opening tags get a closing counterpart, last one first, so that an inner cell
  // ends before the row around it.
  for (size_t i = tags.size(); i-- > 0;)
    if (!tags[i]->closing && ++mReplayedTags <= kMaxReplayedTags)
      HandleTag(tags[i]->name, tags[i]->attributes, true);
}

void NMarkupText::PushFont(int32_t font) {
  mFonts.push_back(font);
  ApplyStyle();
}

void NMarkupText::PopFont() {
  if (mFonts.size() > 1) mFonts.pop_back();
  ApplyStyle();
}

void NMarkupText::PushColour(int32_t colour, NColor explicitColour) {
  mColours.push_back(colour);
  mExplicitColours.push_back(explicitColour);
  ApplyStyle();
}

void NMarkupText::PopColour() {
  if (mColours.size() > 1) {
    mColours.pop_back();
    mExplicitColours.pop_back();
  }
  ApplyStyle();
}

void NMarkupText::PushAlpha(uint8_t alpha) {
  mAlphas.push_back(alpha);
  ApplyStyle();
}

void NMarkupText::PopAlpha() {
  if (mAlphas.size() > 1) mAlphas.pop_back();
  ApplyStyle();
}

void NMarkupText::ChangeInverse(int32_t step) {
  mInverse += step;
  ApplyStyle();
}

// An opening "c" pushes one explicit colour per "color" attribute and keeps
// the count, so that its closing tag pops exactly those.
void NMarkupText::OpenColour(const NXmlAttributeList& attributes) {
  int32_t pushed = 0;
  for (const NXmlAttribute* a = attributes.First(); a != nullptr; a = a->Next())
    if (IsMarkupAttribute(*a, "color")) {
      // Colour 0 goes along with the explicit colour because MarkupRunColor scales the explicit
      // one to the brightness of that drawer colour.
      PushColour(0, ReadMarkupColour(a->GetValue().ToString()));
      ++pushed;
    }
  // Stored even when 0: the closing tag of a "c" without "color" then pops nothing instead of the
  // colours of an outer "c".
  mColourOpenings.push_back(pushed);
}

// Pops what the innermost open "c" pushed; a closing "c" without an open one
// pops one colour per "color" attribute it carries.
void NMarkupText::CloseColour(const NXmlAttributeList& attributes) {
  int32_t pushed = 0;
  if (!mColourOpenings.empty()) {
    pushed = mColourOpenings.back();
    mColourOpenings.pop_back();
  } else {
    for (const NXmlAttribute* a = attributes.First(); a != nullptr; a = a->Next())
      pushed += IsMarkupAttribute(*a, "color") ? 1 : 0;
  }
  for (int32_t i = 0; i < pushed; ++i) PopColour();
}

// Restyles the last run while it is empty and adds a new one once it has content, so earlier text
// keeps its look and "<b><i>" at the start of a paragraph needs one run. A style tag with no
// paragraph open starts one. With no container, only the stacks change, and the next
// StartParagraph applies them.
void NMarkupText::ApplyStyle() {
  if (mContainer == nullptr) return;
  NMarkupParagraph* paragraph = CurrentParagraph();
  if (paragraph->runs.back().HasContent()) paragraph->runs.emplace_back();
  NMarkupRun& run = paragraph->runs.back();
  run.font = mFonts.back();
  run.colour = mColours.back();
  run.explicitColour = mExplicitColours.back();
  run.alpha = mAlphas.back();
  run.inverse = mInverse > 0;
}

NMarkupParagraph* NMarkupText::StartParagraph(const NXmlAttributeList& attributes) {
  if (mContainer == nullptr) return nullptr;
  auto paragraph = std::make_unique<NMarkupParagraph>();
  paragraph->flags = static_cast<uint8_t>(mAlignment & NMarkupParagraph::kAlignMask);
  paragraph->SetSingleLine(mSingleLine);
  // Set before ApplyStyle, which would otherwise style the previous paragraph or, with none open,
  // start new ones without end.
  mParagraph = paragraph.get();
  mContainer->Append(static_cast<std::unique_ptr<NMarkupParagraph>&&>(paragraph));
  ApplyStyle();
  ReadParagraphAttributes(*mParagraph, attributes);
  return mParagraph;
}

// The current paragraph, started when there is none; a container is current.
NMarkupParagraph* NMarkupText::CurrentParagraph() {
  return mParagraph != nullptr ? mParagraph : StartParagraph(NoAttributes());
}

// Two paragraphs leave an empty one as a gap: "a<header1>b</header1>c" gives a, empty, b, empty,
// c. Without a current paragraph the opening tag adds no gap, and PushFont starts the paragraph.
// The font is pushed after the gap and popped before it, so the gap has the surrounding font.
void NMarkupText::StartHeader(const NXmlAttributeList& attributes, bool closing, int32_t font) {
  if (closing) PopFont();
  if (closing || mParagraph != nullptr) {
    StartParagraph(attributes);
    StartParagraph(attributes);
  }
  if (!closing) PushFont(font);
}

bool NMarkupText::HandleText(const NString& text) {
  if (mContainer == nullptr) return false;
  NMarkupParagraph* paragraph = CurrentParagraph();
  NMarkupRun& run = paragraph->runs.back();
  // Whitespace at the start of a paragraph is dropped: "<p> <b> Hi" gives "Hi", since "<b>"
  // restyles the still empty first run. Later runs keep theirs, as it separates words.
  if (&run == &paragraph->runs.front() && !run.HasContent()) {
    int32_t start = 0;
    while (start < text.Length() && text.UnitAt(start) <= 32) ++start;
    if (start < text.Length()) run.text.Append(text.Mid(start, text.Length() - start));
    return false;
  }
  run.text.Append(text);
  return false;
}

NMarkupRow* NMarkupText::PushRow() {
  // Counted so that the matching closing tag is ignored too; otherwise CloseRow would pop an outer
  // row that is still open.
  if (mContainer == nullptr || static_cast<int32_t>(mRows.size()) >= kMaxRowDepth) {
    ++mIgnoredRows;
    return nullptr;
  }
  auto row = std::make_unique<NMarkupRow>();
  NMarkupRow* pushed = row.get();
  mContainer->Append(static_cast<std::unique_ptr<NMarkupRow>&&>(row));
  mRows.push_back(pushed);
  mContainer = nullptr;
  mParagraph = nullptr;
  return pushed;
}

void NMarkupText::OpenRow(const NXmlAttributeList& attributes) {
  if (NMarkupRow* row = PushRow()) ReadRowAttributes(*row, attributes);
}

// The previous cell need not be closed: "<td>a<td>b" in a row gives two cells. Outside a row the
// tag is ignored and its text goes to the current container.
void NMarkupText::OpenCell(const NXmlAttributeList& attributes) {
  if (mRows.empty()) return;
  NMarkupCell* cell = mRows.back()->AppendCell(std::make_unique<NMarkupCell>());
  ReadCellAttributes(*cell, attributes);
  mContainer = cell;
  mParagraph = nullptr;
}

void NMarkupText::CloseCell() {
  if (mRows.empty() || mRows.back()->GetChildCount() == 0) return;
  mContainer = nullptr;
  mParagraph = nullptr;
}

void NMarkupText::CloseRow() {
  if (mIgnoredRows > 0) {
    --mIgnoredRows;
    return;
  }
  if (mRows.empty()) return;
  mRows.pop_back();
  // PushRow accepts a row only while a container is open, so an outer row has a cell around this
  // one, and it is the last; later text continues there.
  mContainer = mRows.empty() ? static_cast<NMarkupContainer*>(this) : mRows.back()->GetLastCell();
  mParagraph = nullptr;
}

// An item is a row of two cells, an autosized one for the bullet and one left open for the
// content. It counts towards the same nesting limit as "tr".
void NMarkupText::OpenListItem(const NXmlAttributeList& attributes) {
  int32_t size = 2;
  for (const NXmlAttribute* a = attributes.First(); a != nullptr; a = a->Next())
    if (IsMarkupAttribute(*a, "size")) size = ReadMarkupDecimal(a->GetValue().ToString());
  NMarkupRow* row = PushRow();
  if (row == nullptr) return;
  auto bullet = std::make_unique<NMarkupImage>();
  bullet->kind = NMarkupImage::kIcon;
  bullet->value = StdIconFromName(NString(size == 1 ? "bullet1" : size == 2 ? "bullet2" : "bullet3"));
  bullet->align = NMarkupBox::kLeft;
  bullet->valign = NMarkupBox::kMiddle;
  NMarkupCell* bulletCell = row->AppendCell(std::make_unique<NMarkupCell>());
  bulletCell->autosize = true;
  bulletCell->valign = NMarkupCell::kMiddle;
  bulletCell->Append(static_cast<std::unique_ptr<NMarkupImage>&&>(bullet));
  mContainer = row->AppendCell(std::make_unique<NMarkupCell>());
  mParagraph = nullptr;
}

void NMarkupText::AddInlineImage(const NXmlAttributeList& attributes) {
  if (mContainer == nullptr) return;
  NMarkupParagraph* paragraph = CurrentParagraph();
  ApplyStyle(); // an empty last run of the current style
  auto image = std::make_unique<NMarkupImage>();
  NMarkupImage& read = *image;
  NMarkupRun& run = paragraph->runs.back();
  run.inlineElement = static_cast<std::unique_ptr<NMarkupImage>&&>(image);
  run.text = NString(" ");
  // Starts a fresh run so that later text stays out of the image's run. Adding it may move the
  // runs, so run must not be used afterwards; read refers to the image on the heap and stays
  // valid.
  ApplyStyle();
  ReadImageAttributes(read, attributes);
}

void NMarkupText::AddBlock(NMarkupElementPtr block, const NXmlAttributeList& attributes) {
  if (mContainer == nullptr) return;
  NMarkupElement* element = mContainer->Append(static_cast<NMarkupElementPtr&&>(block));
  if (auto* line = dynamic_cast<NMarkupLine*>(element)) {
    ReadLineAttributes(*line, attributes);
    // Text after a line needs a new paragraph to stand below it. After a rectangle or indicator
    // the current paragraph stays open and takes the text.
    EndParagraph();
  } else if (auto* rectangle = dynamic_cast<NMarkupRectangle*>(element)) {
    ReadRectangleAttributes(*rectangle, attributes);
  } else if (auto* indicator = dynamic_cast<NMarkupIndicator*>(element)) {
    ReadIndicatorAttributes(*indicator, attributes);
  }
}

// The first slot from key's place on that holds wanted, or -1 after a full
// circle.
int32_t NMarkupText::SlotOf(int32_t key, int32_t wanted) const {
  const int32_t start = SlotHash(key);
  for (int32_t probe = 0; probe < kImageSlots; ++probe) {
    const int32_t slot = (start + probe) & (kImageSlots - 1);
    if (mImages[slot].key == wanted) return slot;
  }
  return -1;
}

bool NMarkupText::AddImage(int32_t key, const NBitmap* bitmap, const NAlphaMask* mask) {
  if (key == -1) return false;
  // The key is searched for over the full circle before a free slot is taken, so adding it again
  // replaces its pictures instead of making a second entry.
  int32_t slot = SlotOf(key, key);
  if (slot < 0) slot = SlotOf(key, -1);
  if (slot < 0) return false;
  mImages[slot] = {key, bitmap, mask};
  return true;
}

const NMarkupText::Image* NMarkupText::FindImage(int32_t key) const {
  // -1 marks free slots, so without this test it would match one of them.
  if (key == -1) return nullptr;
  const int32_t slot = SlotOf(key, key);
  return slot < 0 ? nullptr : &mImages[slot];
}
