#pragma once
// The label of a control: a plain text or markup, optionally with an image
// beside or above the text, in a style font, colour and alignment, inside
// borders. Captions are shared through NCaptionHandle, copy on write: copies
// of a handle share one caption until a holder changes it, and the caption
// goes when the last handle does. Handles may be copied and released on any
// thread; the caption inside changes only after a detach, by its one holder.
//
// Measuring, painting and reading the description keys need the drawer and
// the style, which live above this folder: the GUI installs them as an
// NCaptionLayoutBase, and the caption's operations go through it. Markup comes
// from the rich-text subsystem the same way, through NCaptionMarkup.

#include <cstdint>
#include <functional>
#include <memory>

#include "text/strings/NString.h"

class NBitmapBase;
class NCaptionHandle;
class NDrawer;
class NXmlElement;
struct NRect;

// A caption's markup content, as the rich-text subsystem makes it. Its
// blocks are measured with the drawer's font of fontIndex.
class NCaptionMarkup {
public:
  virtual ~NCaptionMarkup() = default;
  virtual std::unique_ptr<NCaptionMarkup> Clone() const = 0;
  virtual bool CanWrap() const = 0;
  virtual int32_t GetBlockCount() const = 0;
  // The widest part of the block that cannot be broken, and its height.
  virtual int32_t GetBlockWidth(int32_t block, NDrawer& drawer, int32_t fontIndex) const = 0;
  virtual int32_t GetBlockHeight(int32_t block, NDrawer& drawer, int32_t fontIndex) const = 0;
  // The block's height laid out at width; used takes the width it needs.
  virtual int32_t GetBlockHeightForWidth(int32_t block, NDrawer& drawer, int32_t fontIndex,
                                         int32_t width, int32_t& used) const = 0;
  // Lays the markup out in rect and paints its box and blocks; colour with
  // alpha 0 is the style's text colour.
  virtual void Paint(NDrawer& drawer, const NRect& rect, int32_t fontIndex,
                     uint32_t color) const = 0;
};

// Makes markup from its text; installed by the rich-text subsystem.
using NCaptionMarkupCreator = std::unique_ptr<NCaptionMarkup> (*)(const NString& text,
                                                                  bool singleLine);
// Installs creator (null: none) and returns the previous one.
NCaptionMarkupCreator NSetCaptionMarkupCreator(NCaptionMarkupCreator creator);

class NCaption;

// What the GUI adds to captions: measures, painting, the images of the
// drawer's style and the description keys. GUI thread.
class NCaptionLayoutBase {
public:
  virtual ~NCaptionLayoutBase() = default;
  virtual void GetSize(const NCaption& caption, const NCaptionHandle& handle, NDrawer& drawer,
                       int32_t& width, int32_t& height) const = 0;
  virtual int32_t GetWidth(const NCaption& caption, const NCaptionHandle& handle,
                           NDrawer& drawer) const = 0;
  virtual int32_t GetHeight(const NCaption& caption, const NCaptionHandle& handle,
                            NDrawer& drawer) const = 0;
  virtual int32_t GetHeightForWidth(const NCaption& caption, const NCaptionHandle& handle,
                                    NDrawer& drawer, int32_t width, int32_t* used) const = 0;
  virtual int32_t GetWidthForHeight(const NCaption& caption, const NCaptionHandle& handle,
                                    NDrawer& drawer, int32_t height) const = 0;
  // alignment: the override of Alignment, or -1.
  virtual void Paint(const NCaption& caption, const NCaptionHandle& handle, NDrawer& drawer,
                     const NRect& rect, int32_t alignment, uint8_t alpha) const = 0;
  virtual const NBitmapBase* GetImage(const NCaption& caption, const NCaptionHandle& handle,
                                      NDrawer& drawer) const = 0;
  virtual void ReadAttributes(NCaption& caption, NXmlElement& element) const = 0;
};

// Installs the GUI's layout (not owned; null: none) and returns the previous one.
const NCaptionLayoutBase* NSetCaptionLayout(const NCaptionLayoutBase* layout);

class NCaption {
public:
  // Flags.
  enum : uint16_t {
    HasText = 0x01,
    HasImage = 0x02,
    HasMarkup = 0x08,
    OwnBorderX = 0x20,
    OwnBorderY = 0x40,
  };
  // ImageKind.
  enum : int32_t {
    kImageBitmap = 0,
    kImageAlphaMask = 1,
    kImageIcon = 2,      // ImageIndex into the style's icons
    kImageStdBitmap = 3, // ImageIndex into the style's standard bitmaps
    kImageCallback = 4,
  };
  // ImagePosition: where the image stands beside the text.
  enum : int32_t { kImageRight = 0, kImageLeft = 1, kImageBelow = 2, kImageAbove = 3 };
  // Text flags: the layout flags of the text.
  static constexpr uint8_t kSingleLine = 0x10;

  using TextCallback = std::function<void(NString& text, const NCaptionHandle& handle)>;
  using ImageCallback =
      std::function<const NBitmapBase*(const NCaptionHandle& handle, NDrawer& drawer)>;

  // An empty caption, aligned "left,top".
  NCaption();
  // Shares the text and the owned image; deep-copies the markup.
  NCaption(const NCaption& other);
  NCaption& operator=(const NCaption&) = delete;
  virtual ~NCaption();

  // Back to showing nothing; Color, Alignment and the borders stay.
  void Clear();
  void SetText(const NString& text);
  void SetBitmap(const NBitmapBase* bitmap);
  void SetAlphaMask(const NBitmapBase* mask, int32_t colorIndex);
  void SetIcon(int32_t index);
  void SetStdBitmap(int32_t index);
  // Replaces everything by markup made from text; raises "Markup captions
  // are not available." while no markup creator is installed.
  void SetMarkup(const NString& text);
  // Replaces everything by the markup given (taken over).
  void SetMarkupObject(std::unique_ptr<NCaptionMarkup> markup);
  void SetBorder(int32_t x, int32_t y);
  bool CanWrap() const;

  // The text to measure and paint: the callback's or Text, each " # "
  // folded to one space.
  NString GetPreparedText(const NCaptionHandle& handle) const;

  // Measures and painting through the installed layout; each raises
  // "Captions are not available before the GUI is." without one.
  void GetSize(const NCaptionHandle& handle, NDrawer& drawer, int32_t& width,
               int32_t& height) const;
  int32_t GetWidth(const NCaptionHandle& handle, NDrawer& drawer) const;
  int32_t GetHeight(const NCaptionHandle& handle, NDrawer& drawer) const;
  int32_t GetHeightForWidth(const NCaptionHandle& handle, NDrawer& drawer, int32_t width,
                            int32_t* used = nullptr) const;
  int32_t GetWidthForHeight(const NCaptionHandle& handle, NDrawer& drawer, int32_t height) const;
  void Paint(const NCaptionHandle& handle, NDrawer& drawer, const NRect& rect,
             int32_t alignment = -1, uint8_t alpha = 255) const;
  void ReadAttributes(NXmlElement& element);

  uint16_t Flags = 0;
  NString Text;
  uint8_t TextFlags = 8;
  uint8_t TextAlpha = 255;
  // Style colour of the text; -1: Color.
  int32_t ColorIndex = 0;
  uint32_t Color = 0xFFFFFFFF;
  TextCallback GetTextFrom;
  // Style font; -1: the font of the control being painted.
  int32_t FontIndex = -1;
  uint8_t ImageAlignment = 0;
  uint8_t ImageAlpha = 255;
  // Style colour of masks and icons; -1: Color.
  int32_t MaskColorIndex = 1;
  int32_t ImageKind = kImageBitmap;
  const NBitmapBase* Image = nullptr;
  int32_t ImageIndex = 0;
  ImageCallback GetImageFrom;
  int32_t ImagePosition = kImageLeft;
  // The least gap between image and text, pixels.
  int32_t ImageSpacing = 0;
  std::unique_ptr<NCaptionMarkup> Markup;
  int16_t BorderX = 0;
  int16_t BorderY = 0;
  // Placement of the content: 0x01 left, 0x02 right, 0x04 top, 0x08 bottom;
  // neither bit of an axis centres it.
  uint8_t Alignment = 5;
  // An image the caption keeps alive, shared with its copies (the one it
  // shows is still Image).
  std::shared_ptr<const NBitmapBase> OwnedImage;
  // The text is markup (see NCaptionHandle::Markup).
  bool MarkupText = false;

private:
  const NCaptionLayoutBase& Layout() const;
};

class NCaptionHandle {
public:
  // The text flags of button and message texts: single line, vertically
  // centred, left-aligned.
  static constexpr int32_t kCentred = 24;

  // No caption.
  NCaptionHandle() = default;
  // A new caption showing text with those text flags.
  NCaptionHandle(const NString& text, int32_t textFlags);
  virtual ~NCaptionHandle() = default;
  // A caption whose text is markup: shown as that markup where a markup
  // creator is installed (the text stays its source), else as the text, as
  // it is when the text is no well-formed markup.
  static NCaptionHandle Markup(const NString& text, int32_t textFlags);
  // A caption that shows the markup given (taken over).
  static NCaptionHandle FromMarkup(std::unique_ptr<NCaptionMarkup> markup);
  // A new caption showing mask (borrowed: it must outlive the caption) in
  // the style colour colorIndex, with that ImageAlignment.
  static NCaptionHandle FromAlphaMask(const NBitmapBase& mask, int32_t colorIndex,
                                      int32_t imageAlignment);
  // A new caption of text with bitmap (borrowed) at placement (ImagePosition:
  // 0 right of the text, 1 left, 2 below, 3 above).
  static NCaptionHandle FromTextAndBitmap(const char* text, const NBitmapBase* bitmap,
                                          int32_t placement);

  // The caption's stored text.
  const NString& GetText() const { return mCaption->Text; }
  // The callback's text when there is one, else Text; no folding.
  void GetText(NString& out) const;
  // The text flags.
  int32_t GetAlignment() const { return mCaption->TextFlags; }
  bool IsMarkup() const { return mCaption->MarkupText || mCaption->Markup != nullptr; }

  // Stores Text and sets HasText; a text callback stays and keeps supplying
  // what is shown.
  void SetText(const NString& text);
  // The image by kind (the style's for icons and standard bitmaps); null
  // for none.
  const NBitmapBase* GetImage(NDrawer& drawer) const;

  // The shared caption, or null.
  const NCaption* Get() const { return mCaption.get(); }
  // A caption of this handle's own, made or copied when it is shared.
  NCaption& Edit();
  // How many handles share the caption; 0 without one.
  long UseCount() const { return mCaption.use_count(); }

private:
  explicit NCaptionHandle(std::shared_ptr<NCaption> caption) : mCaption(std::move(caption)) {}

  std::shared_ptr<NCaption> mCaption;
};

// A caption showing text with a style icon at position.
NCaptionHandle MakeTextIconCaption(const char* text, int32_t icon, int32_t position);
// A caption showing text with mask (borrowed: it must outlive the caption)
// in the style colour of colorIndex, the mask at position (ImagePosition).
NCaptionHandle MakeMaskCaption(const char* text, const NBitmapBase& mask, int32_t colorIndex,
                               int32_t position);

// -- Captions of formatted messages ------------------------------------------

class NFormat;
// A new caption of format's completed text with those text-layout flags
// (buttons, labels and message boxes pass 24: one line, centred
// vertically). An empty text still gives a caption.
NCaptionHandle MakeCaptionFromString(const NFormat& format, uint8_t layoutFlags);
