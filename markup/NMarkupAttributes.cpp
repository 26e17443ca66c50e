#include "markup/NMarkupAttributes.h"

#include "gui/descriptions/NStandardNames.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"
#include "markup/NMarkupSize.h"

namespace {

NString ValueOf(const NXmlAttribute& attribute) {
  return attribute.GetValue().ToString();
}

int16_t Decimal16(const NXmlAttribute& attribute) {
  return static_cast<int16_t>(ReadMarkupDecimal(ValueOf(attribute)));
}

uint8_t Decimal8(const NXmlAttribute& attribute) {
  return static_cast<uint8_t>(ReadMarkupDecimal(ValueOf(attribute)));
}

// A keyword's place in its table; an empty or unknown one is the centre.
uint8_t Placement(int32_t (*fromName)(const NString&), const NXmlAttribute& attribute) {
  const int32_t index = fromName(ValueOf(attribute));
  return static_cast<uint8_t>(index < 0 ? 1 : index);
}

template <class Read>
void ForEach(const NXmlAttributeList& attributes, Read read) {
  for (const NXmlAttribute* attribute = attributes.First(); attribute != nullptr;
       attribute = attribute->Next())
    read(*attribute);
}

// Four units, the first in the lowest byte.
int32_t FourCharacterCode(const NString& text) {
  uint32_t code = 0;
  for (int32_t i = 0; i < 4 && i < text.Length(); ++i)
    code |= uint32_t{static_cast<uint8_t>(text.UnitAt(i))} << (8 * i);
  return static_cast<int32_t>(code);
}

} // namespace

bool IsMarkupAttribute(const NXmlAttribute& attribute, const NXmlKey& key) {
  return NXmlKey::Compare(attribute.GetKey(), key) == 0;
}

void ReadBackgroundAttributes(NMarkupElement& element, const NXmlAttributeList& attributes) {
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "fill"))
      element.fillColour = ReadMarkupColour(ValueOf(a));
    else if (IsMarkupAttribute(a, "invert"))
      element.invert = ReadMarkupDecimal(ValueOf(a)) != 0;
    else if (IsMarkupAttribute(a, "fillalpha"))
      element.fillAlpha = ReadMarkupHexByte(ValueOf(a));
  });
}

void ReadParagraphAttributes(NMarkupParagraph& paragraph, const NXmlAttributeList& attributes) {
  ReadBackgroundAttributes(paragraph, attributes);
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "singleline"))
      paragraph.SetSingleLine(ReadMarkupDecimal(ValueOf(a)) != 0);
  });
}

void ReadRowAttributes(NMarkupRow& row, const NXmlAttributeList& attributes) {
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "height"))
      row.rowHeight = ReadMarkupSize(ValueOf(a));
    else if (IsMarkupAttribute(a, "padding"))
      row.padding = Decimal16(a);
    else if (IsMarkupAttribute(a, "cellspaces"))
      row.cellSpaces = Decimal16(a);
    else if (IsMarkupAttribute(a, "border"))
      row.border = Decimal16(a);
    else if (IsMarkupAttribute(a, "borderalpha"))
      row.borderAlpha = ReadMarkupHexByte(ValueOf(a));
  });
}

void ReadCellAttributes(NMarkupCell& cell, const NXmlAttributeList& attributes) {
  ReadBackgroundAttributes(cell, attributes);
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "width"))
      cell.width = ReadMarkupSize(ValueOf(a));
    else if (IsMarkupAttribute(a, "valign"))
      cell.valign = Placement(&VerticalObjectLayoutFromName, a);
    else if (IsMarkupAttribute(a, "padding"))
      cell.padding = Decimal16(a);
    else if (IsMarkupAttribute(a, "autosize"))
      cell.autosize = Decimal8(a) != 0;
    else if (IsMarkupAttribute(a, "border"))
      cell.border = Decimal16(a);
    else if (IsMarkupAttribute(a, "borderalpha"))
      cell.borderAlpha = ReadMarkupHexByte(ValueOf(a));
  });
}

void ReadBoxAttributes(NMarkupBox& box, const NXmlAttributeList& attributes) {
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "width"))
      box.width = ReadMarkupSize(ValueOf(a));
    else if (IsMarkupAttribute(a, "height"))
      box.boxHeight = ReadMarkupSize(ValueOf(a));
    else if (IsMarkupAttribute(a, "align"))
      box.align = Placement(&HorizontalObjectLayoutFromName, a);
    else if (IsMarkupAttribute(a, "valign"))
      box.valign = Placement(&VerticalObjectLayoutFromName, a);
  });
}

void ReadImageAttributes(NMarkupImage& image, const NXmlAttributeList& attributes) {
  ReadBoxAttributes(image, attributes);
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "id")) {
      image.kind = NMarkupImage::kNumber;
      image.value = FourCharacterCode(ValueOf(a));
    } else if (IsMarkupAttribute(a, "number")) {
      image.kind = NMarkupImage::kNumber;
      image.value = ReadMarkupDecimal(ValueOf(a));
    } else if (IsMarkupAttribute(a, "icon")) {
      image.kind = NMarkupImage::kIcon;
      image.value = NStandardNames::StdIcons().Read(ValueOf(a));
    } else if (IsMarkupAttribute(a, "bitmap")) {
      image.kind = NMarkupImage::kBitmap;
      const int32_t bitmap = StdBitmapFromName(ValueOf(a));
      image.value = bitmap < 0 ? 0 : bitmap;
    }
  });
}

void ReadLineAttributes(NMarkupLine& line, const NXmlAttributeList& attributes) {
  ReadBoxAttributes(line, attributes);
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "size")) {
      line.size = ReadMarkupDecimal(ValueOf(a));
    } else if (IsMarkupAttribute(a, "color")) {
      const int32_t colour = StdColorFromName(ValueOf(a));
      line.colour = colour < 0 ? 1 : colour;
    } else if (IsMarkupAttribute(a, "alpha")) {
      line.alpha = Decimal8(a);
    } else if (IsMarkupAttribute(a, "hspace")) {
      line.hspace = ReadMarkupDecimal(ValueOf(a));
    } else if (IsMarkupAttribute(a, "vspace")) {
      line.vspace = ReadMarkupDecimal(ValueOf(a));
    }
  });
}

void ReadRectangleAttributes(NMarkupRectangle& rectangle, const NXmlAttributeList& attributes) {
  ReadBoxAttributes(rectangle, attributes);
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "color"))
      rectangle.colour = ReadMarkupColour(ValueOf(a));
    else if (IsMarkupAttribute(a, "bordercolor"))
      rectangle.borderColour = ReadMarkupColour(ValueOf(a));
  });
}

void ReadIndicatorAttributes(NMarkupIndicator& indicator, const NXmlAttributeList& attributes) {
  ReadBoxAttributes(indicator, attributes);
  ForEach(attributes, [&](const NXmlAttribute& a) {
    if (IsMarkupAttribute(a, "color"))
      indicator.colour = ReadMarkupColour(ValueOf(a));
    else if (IsMarkupAttribute(a, "bordercolor"))
      indicator.borderColour = ReadMarkupColour(ValueOf(a));
    else if (IsMarkupAttribute(a, "value"))
      indicator.value = ValueOf(a).ToDouble();
    else if (IsMarkupAttribute(a, "min"))
      indicator.minimum = ValueOf(a).ToDouble();
    else if (IsMarkupAttribute(a, "max"))
      indicator.maximum = ValueOf(a).ToDouble();
    else if (IsMarkupAttribute(a, "middle"))
      indicator.middle = ValueOf(a).ToDouble();
  });
}
