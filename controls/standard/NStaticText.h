#pragma once
// The controls that show a caption: NStaticText and its plain forms NStatic
// (one line) and NLabel (the label before another control). The static text
// is the base of the buttons, the check box and every value control: they
// inherit its caption handling, its lock, its sizing and its painting order.
//
// The caption is shared and copy on write; CaptionLock guards the handle,
// the mask text and the text mask, because another thread may replace the
// caption (SetCaption) while the GUI thread measures or paints it. Readers
// take a counted reference under the lock and work on that. Everything else
// runs on the GUI thread.

#include <cstdint>
#include <memory>

#include "core/threads/NCriticalSection.h"
#include "gui/controls/NControl.h"
#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

class NAlphaMask;
class NDrawer;
class NXmlElement;

class NStaticText : public NControl {
public:
  // ExtraSizeFlags bits.
  enum : uint8_t { kExtraWidth = 1, kExtraHeight = 2 };

  // Takes a reference to caption (an empty handle: no caption yet).
  NStaticText(NControl* parent, const NString& name, const NCaptionHandle& caption);
  ~NStaticText() override;

  // -- Virtual operations added to NControl's, in slot order ----------------

  // Called under the caption lock whenever the control takes a new caption,
  // with the address of the caption member; nothing here.
  virtual void PrepareCaption(NCaptionHandle* caption);
  // The caption to measure and paint: a new reference to the caption, taken
  // under the caption lock.
  virtual NCaptionHandle GetDisplayCaption();
  // The address of the caption member (hides NControl's caption-source
  // look-up, which answers a copy).
  virtual NCaptionHandle* GetCaptionHandle();

  // -- NControl's operations --------------------------------------------------

  // The control's attributes, then the caption's own into a private copy of
  // the caption (a new one aligned "left,top" when there is none).
  void ReadAttributes(NXmlElement& element) override;
  // Also empties the text mask, so the next use renders it in the new font.
  void ReleaseStyleResources() override;
  // The caption's size into the outputs ExtraSizeFlags name.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  int32_t ComputePlasticSize(int32_t axis, int32_t length) override;
  // Elements above 1 through the style; "empty" and "nobackground" fill
  // only with OpaqueBackground.
  bool PaintStyleElement(NDrawer& drawer) override;
  // The caption in the client rectangle.
  void Paint(NDrawer& drawer) override;

  // -- Caption ----------------------------------------------------------------

  using NControl::SetCaption;
  // Takes caption under the lock, runs PrepareCaption and repaints; the
  // window is not laid out again.
  void SetCaption(const NCaptionHandle& caption);
  // Shows text rendered into an alpha mask, turned a quarter turn counter-
  // clockwise with rotate; an empty text keeps the caption.
  void SetRotatedText(const NString& text, bool rotate);
  // A private caption on one line, centred both ways; the control centred
  // in its cell and stretched across.
  void CenterCaption();

  // -- Fields, in declaration order -----------------------------------------

  NCaptionHandle CaptionHandle;
  NCriticalSection CaptionLock;
  // Text shown pre-rendered; empty unless SetRotatedText gave one.
  NString MaskText;
  // MaskText rendered in the control's font; null until needed and after a
  // new mask text or style. Shared with the caption that shows it, so copies
  // of that caption stay valid after the control drops or renews it.
  std::shared_ptr<NAlphaMask> TextMask;
  // 1: the mask reads from bottom to top.
  int32_t MaskRotation = 1;
  uint8_t ExtraSizeFlags = kExtraWidth | kExtraHeight;
  // Opacity of the painted caption.
  uint8_t CaptionAlpha = 255;

protected:
  // Renders MaskText into TextMask and shows it, when it has to; under the
  // caption lock.
  void RefreshTextMask();
  // Paints the display caption into the client rectangle, clipped to it.
  void PaintCaption(NDrawer& drawer);
};

// A single-line static text: the element "static" and plain captions.
class NStatic : public NStaticText {
public:
  // expand keeps the stretch across; without it the static keeps its width.
  NStatic(NControl* parent, const NString& name, const NCaptionHandle& caption, bool expand);
};

// The label before another control: the element "label" and
// AddLabeledControl's.
class NLabel : public NStaticText {
public:
  NLabel(NControl* parent, const NString& name, const NCaptionHandle& caption);
  // The static text's, the width grown by the style's label spacing.
  void GetExtraSize(int32_t& x, int32_t& y) override;
};

// The settings of a static text that wraps its text over several lines (the
// element "multilinestatic").
void MakeMultiLineStatic(NStaticText& text);
