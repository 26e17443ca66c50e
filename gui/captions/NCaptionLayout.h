#pragma once
// The caption's measures and painting, over the drawer that will paint it:
// its font (the caption's style font, or the painted control's), the style's
// colours and its content spacing and borders (metrics 0 to 3), and the
// images of the style. Text is measured fresh on every call, never cached;
// the layout pass asks as often as it needs. Installed as the captions'
// layout when the GUI's first caption is measured (Install). GUI thread.

#include <cstdint>

#include "drawer/NRect.h"
#include "params/values/NCaptionHandle.h"

class NCaptionLayout : public NCaptionLayoutBase {
public:
  // Installs the one layout for every caption of the process; idempotent.
  static void Install();

  void GetSize(const NCaption& caption, const NCaptionHandle& handle, NDrawer& drawer,
               int32_t& width, int32_t& height) const override;
  // The narrowest width the caption can be laid out at.
  int32_t GetWidth(const NCaption& caption, const NCaptionHandle& handle,
                   NDrawer& drawer) const override;
  // The natural height: every explicit line, nothing wrapped.
  int32_t GetHeight(const NCaption& caption, const NCaptionHandle& handle,
                    NDrawer& drawer) const override;
  // used (when not null) takes the width the wrapped content needs.
  int32_t GetHeightForWidth(const NCaption& caption, const NCaptionHandle& handle,
                            NDrawer& drawer, int32_t width, int32_t* used) const override;
  int32_t GetWidthForHeight(const NCaption& caption, const NCaptionHandle& handle,
                            NDrawer& drawer, int32_t height) const override;
  // Places the content in rect by alignment (the caption's own when -1) and
  // paints it clipped to rect; nothing when rect lies outside the clip.
  void Paint(const NCaption& caption, const NCaptionHandle& handle, NDrawer& drawer,
             const NRect& rect, int32_t alignment, uint8_t alpha) const override;
  const NBitmapBase* GetImage(const NCaption& caption, const NCaptionHandle& handle,
                              NDrawer& drawer) const override;
  // The caption keys of a description element; absent keys change nothing.
  void ReadAttributes(NCaption& caption, NXmlElement& element) const override;
};
