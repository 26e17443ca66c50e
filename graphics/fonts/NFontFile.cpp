/*
 * Derives a font's face name and style from an open FreeType face, and carries that entry to and
 * from an XML element. Store picks its direction from the context, so both directions must keep
 * using the same attribute names.
 */
#include "graphics/fonts/NFontFile.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

// FreeType's names are 8-bit texts; each byte becomes one unit.
NString Widened(const char* text) {
  const size_t length = strlen(text);
  // The length is capped because FromBytes takes a 32-bit count.
  return NString::FromBytes(reinterpret_cast<const uint8_t*>(text),
                            static_cast<int32_t>(std::min<size_t>(length, 0x7FFFFFFF)));
}

// Compares the whole style text, so "Bold Italic" is not plain: family "Abc" with that style gets
// the face name "Abc Bold Italic", besides both flags.
bool IsPlainStyle(const NString& style) {
  return EqualsNoCase(style, "regular") || EqualsNoCase(style, "italic") ||
         EqualsNoCase(style, "bold");
}

} // namespace

void NFontFile::SetFromFace(const FT_FaceRec_& face) {
  // Raised before any field changes, so the entry keeps its old values.
  if (face.family_name == nullptr) NException::Raise("Invalid font family name.");
  faceName = Widened(face.family_name);
  if (face.style_name != nullptr && face.style_name[0] != 0) {
    const NString style = Widened(face.style_name);
    if (!IsPlainStyle(style)) faceName.Append(" ").Append(style);
  }
  italic = (face.style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  bold = (face.style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

void NFontFile::Store(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    element.SetAttribute("Path", NVariant(path));
    element.SetAttribute("Face", NVariant(faceName));
    // Leaving out a false flag loses nothing, since reading takes a missing attribute as false.
    if (italic) element.SetAttribute("I", NVariant(true));
    if (bold) element.SetAttribute("B", NVariant(true));
    return;
  }
  if (element.HasAttribute("Path")) path = element.GetAttributeText("Path", path);
  if (element.HasAttribute("Face")) faceName = element.GetAttributeText("Face", faceName);
  // The presence test comes first, so the required attribute is asked for only when it exists.
  italic = element.HasAttribute("I") && element.GetRequiredAttribute("I").ToBool();
  bold = element.HasAttribute("B") && element.GetRequiredAttribute("B").ToBool();
}
