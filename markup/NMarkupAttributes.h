#pragma once
// The attributes of markup tags, read into the elements they build. Every
// attribute takes effect in document order, so the last of two equal names
// wins; unknown names and values fall back to the defaults.

#include "io/xml/NXmlAttribute.h"

class NMarkupBox;
class NMarkupCell;
class NMarkupElement;
class NMarkupImage;
class NMarkupIndicator;
class NMarkupLine;
class NMarkupParagraph;
class NMarkupRectangle;
class NMarkupRow;

// True when the attribute's name is key, case ignored.
bool IsMarkupAttribute(const NXmlAttribute& attribute, const NXmlKey& key);

// "fill", "invert", "fillalpha": the background of paragraphs and cells.
void ReadBackgroundAttributes(NMarkupElement& element, const NXmlAttributeList& attributes);
// The background and "singleline".
void ReadParagraphAttributes(NMarkupParagraph& paragraph, const NXmlAttributeList& attributes);
void ReadRowAttributes(NMarkupRow& row, const NXmlAttributeList& attributes);
void ReadCellAttributes(NMarkupCell& cell, const NXmlAttributeList& attributes);
// "width", "height", "align", "valign" of every box.
void ReadBoxAttributes(NMarkupBox& box, const NXmlAttributeList& attributes);
void ReadImageAttributes(NMarkupImage& image, const NXmlAttributeList& attributes);
void ReadLineAttributes(NMarkupLine& line, const NXmlAttributeList& attributes);
void ReadRectangleAttributes(NMarkupRectangle& rectangle, const NXmlAttributeList& attributes);
void ReadIndicatorAttributes(NMarkupIndicator& indicator, const NXmlAttributeList& attributes);
