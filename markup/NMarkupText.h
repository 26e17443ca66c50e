#pragma once
// The root of one markup text. SetText reads the markup with the XML text
// parser and builds the element tree: paragraphs of styled runs, inline
// images, lines, rectangles, indicators and rows of cells. Style tags change
// the state that new runs take; a tagset is a named macro of other tags
// defined in the text itself.
//
//   NMarkupText text;
//   text.SetText("<b>Bold</b> and <cred>red</cred>");

#include <cstdint>
#include <memory>
#include <vector>

#include "io/xml/NXmlAttribute.h"
#include "io/xml/NXmlParser.h"
#include "markup/NMarkupElement.h"
#include "text/strings/NString.h"

class NAlphaMask;
class NBitmap;
class NXmlTextReader;
class NMarkupParagraph;
class NMarkupRow;

// The tagsets that help texts are written with ("name", "shortcut",
// "control", "reference" ...); a help window puts them in front of the text.
const char* DocumentationTagsets();

class NMarkupText : public NMarkupContainer, private NXmlHandler {
public:
  static constexpr int32_t kImageSlots = 64;
  // Deeper "tr" and "li" are ignored.
  static constexpr int32_t kMaxRowDepth = 32;
  // Deeper tagset replays are ignored.
  static constexpr int32_t kMaxReplayDepth = 16;
  // Tags one SetText replays at most: tagsets using each other several times
  // over multiply, and the tags beyond this are dropped.
  static constexpr int64_t kMaxReplayedTags = 1 << 20;

  // An entry of the image table; the pictures are borrowed.
  struct Image {
    int32_t key = -1; // -1: free
    const NBitmap* bitmap = nullptr;
    const NAlphaMask* mask = nullptr;
  };

  NMarkupText();
  // The content and the image table of other, with an empty parse state.
  NMarkupText(const NMarkupText& other);
  ~NMarkupText() override;

  // A plain container holding clones of the children.
  NMarkupElementPtr Clone() const override;

  // Appends the elements of markup (the content is not cleared first). XML
  // syntax errors raise NException; what was built before stays.
  void SetText(const NString& markup);
  // New paragraphs start single-line when set.
  void SetSingleLine(bool singleLine) { mSingleLine = singleLine; }
  bool IsSingleLine() const { return mSingleLine; }

  // One tag, opening or closing: a style change, a structural element or a
  // tagset. Returns false (the parse always goes on).
  bool HandleTag(const NString& name, const NXmlAttributeList& attributes, bool closing);
  // One piece of text between tags, already whitespace-collapsed and
  // entity-decoded. Returns false.
  bool HandleText(const NString& text);

  // Adds a borrowed image under key; false when the table is full or key is -1.
  bool AddImage(int32_t key, const NBitmap* bitmap, const NAlphaMask* mask);
  // The entry for key, or null.
  const Image* FindImage(int32_t key) const;

private:
  struct RecordedTag {
    NString name;
    NXmlAttributeList attributes;
    bool closing = false;
  };
  struct Tagset {
    NString name;
    std::vector<std::unique_ptr<RecordedTag>> tags;
  };

  bool OnElement(const NString& name, NXmlAttributeList& attributes, bool closing) override;
  bool OnText(NString& text) override;

  void ResetParseState();
  // False when no built-in tag takes the tag.
  bool HandleBuiltIn(int32_t tag, const NXmlAttributeList& attributes, bool closing);
  void OpenColour(const NXmlAttributeList& attributes);
  void CloseColour(const NXmlAttributeList& attributes);
  void ReplayTagsets(const NString& name, bool closing);
  void Replay(const Tagset& tagset, bool closing);

  void PushFont(int32_t font);
  void PushColour(int32_t colour, NColor explicitColour);
  void PopFont();
  void PopColour();
  void PushAlpha(uint8_t alpha);
  void PopAlpha();
  void ChangeInverse(int32_t step);
  // Gives the last run of the current paragraph the style on the stacks.
  void ApplyStyle();

  NMarkupParagraph* StartParagraph(const NXmlAttributeList& attributes);
  NMarkupParagraph* CurrentParagraph();
  void EndParagraph() { mParagraph = nullptr; }
  void StartHeader(const NXmlAttributeList& attributes, bool closing, int32_t font);

  void OpenRow(const NXmlAttributeList& attributes);
  void OpenCell(const NXmlAttributeList& attributes);
  void CloseCell();
  void CloseRow();
  void OpenListItem(const NXmlAttributeList& attributes);
  // The row appended to the current container and pushed, or null when no
  // container is current or the rows nest too deep.
  NMarkupRow* PushRow();
  void AddInlineImage(const NXmlAttributeList& attributes);
  void AddBlock(NMarkupElementPtr block, const NXmlAttributeList& attributes);

  int32_t SlotOf(int32_t key, int32_t wanted) const;

  Image mImages[kImageSlots];
  bool mSingleLine = false;

  std::vector<int32_t> mFonts;
  std::vector<int32_t> mColours;
  std::vector<NColor> mExplicitColours;
  std::vector<uint8_t> mAlphas;
  int32_t mInverse = 0;
  NMarkupContainer* mContainer = nullptr;
  NMarkupParagraph* mParagraph = nullptr;
  std::vector<NMarkupRow*> mRows;
  // Opening "tr" and "li" that were ignored and not yet closed.
  int32_t mIgnoredRows = 0;
  // How many colours each open "c" pushed, innermost last.
  std::vector<int32_t> mColourOpenings;
  int32_t mAlignment = 0;
  std::vector<std::unique_ptr<Tagset>> mTagsets;
  Tagset* mRecording = nullptr;
  // The reader of the running SetText, and whether its markup ends in a unit
  // above 32: the reader then ends the last text with a space of its own.
  const NXmlTextReader* mReader = nullptr;
  bool mEndsInText = false;
  // The tagsets being replayed, outermost first.
  std::vector<const Tagset*> mReplaying;
  int64_t mReplayedTags = 0;
};
