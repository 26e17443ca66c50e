// Placeholder bodies of the measuring and painting operations, until the
// layout of markup/NMarkupLayout.cpp takes their place (and this file goes).
// Every element measures 0 by 0 and paints nothing.

#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"

// Layout stores 0 in height as well as returning it, so a later read of height agrees with the
// returned value. GetHeightForWidth writes usedWidth because callers read it straight after the
// call.
#define MARKUP_PLACEHOLDER_MEASURES(Class)                                              \
  int32_t Class::Layout(const NMarkupContext&, int32_t, int32_t) { return height = 0; } \
  int32_t Class::GetHeightForWidth(const NMarkupContext&, int32_t, int32_t& usedWidth) { \
    usedWidth = 0;                                                                      \
    return 0;                                                                           \
  }                                                                                     \
  int32_t Class::GetMinWidth(const NMarkupContext&) { return 0; }                       \
  int32_t Class::GetNaturalHeight(const NMarkupContext&) { return 0; }                  \
  void Class::Paint(const NMarkupContext&, const NRect&, bool) {}

// NMarkupTable.cpp defines the same members for rows and cells, so the two sets of bodies cannot
// be linked together: a member function may have one definition in the program.
MARKUP_PLACEHOLDER_MEASURES(NMarkupContainer)
MARKUP_PLACEHOLDER_MEASURES(NMarkupParagraph)
MARKUP_PLACEHOLDER_MEASURES(NMarkupBox)
MARKUP_PLACEHOLDER_MEASURES(NMarkupRow)
MARKUP_PLACEHOLDER_MEASURES(NMarkupCell)

int32_t NMarkupRow::ResolveCellWidths(const NMarkupContext&) { return 0; }

// For elements that supply a size and a content painter; their Layout and Paint are not defined
// here.
#define MARKUP_PLACEHOLDER_CONTENT(Class)                                        \
  NPoint Class::GetNaturalSize(const NMarkupContext&) { return {}; }              \
  void Class::PaintContent(const NMarkupContext&, const NRect&, bool) {}

// No semicolon follows, since the macro expands to complete function definitions.
MARKUP_PLACEHOLDER_CONTENT(NMarkupImage)
MARKUP_PLACEHOLDER_CONTENT(NMarkupLine)
MARKUP_PLACEHOLDER_CONTENT(NMarkupRectangle)
MARKUP_PLACEHOLDER_CONTENT(NMarkupIndicator)
