// libFuzzer target of the colour presets: the bytes are loaded as a document
// in any form and applied as a preset, through the preset manager's
// LoadPresetElement, to a colour editor (store "ncolor") and, as a colour
// scheme, to a style (store "StyleSettings_Zeza"). Nothing may come out but
// the NException of a packed preset that does not decode; every other load
// must succeed, and what each target then saves as a new preset must load
// back to the same colours and flags and picture them exactly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzStyle.h"
#include "controls/editing/NEdit.h"
#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "windows/colors/NColorEditor.h"
#include "windows/textured/NColorSchemeManager.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const NBitmap& PictureOf(NPresetable& target, NXmlElement& preset, NCaptionHandle& caption) {
  Check(target.GetPresetCaption(preset, caption));
  Check(caption.Get() != nullptr && caption.Get()->OwnedImage != nullptr);
  return static_cast<const NBitmap&>(*caption.Get()->OwnedImage);
}

// Loads preset through manager; false when it is packed and does not decode.
bool LoadGiven(NPresetManager& manager, NXmlElement& preset) {
  try {
    Check(manager.LoadPresetElement(preset, nullptr));
  } catch (const NException&) {
    Check(preset.HasAttribute(NXmlKey("compressed")));
    return false;
  }
  return true;
}

void CheckEditor(NControl& window, NXmlElement& preset) {
  NColorEditor editor(&window, NString("Editor"), NColorReference());
  if (!LoadGiven(editor.Presets, preset)) return;
  const uint32_t colour = editor.GetEditedColor();
  Check(ParseHexColor(editor.Hex->GetText()) == colour);
  NXmlElement saved;
  NString name;
  Check(editor.EditNewPresetInfo(saved, 0, nullptr, true, name));
  editor.SetColor(~colour, true, true);
  Check(editor.Presets.LoadPresetElement(saved, nullptr));
  Check(editor.GetEditedColor() == colour);
  NCaptionHandle caption;
  const NBitmap& swatch = PictureOf(editor, saved, caption);
  Check(swatch.Width == 48 && swatch.Height == 24 && *swatch.Pixel(47, 23) == colour);
}

void CheckScheme(NXmlElement& preset) {
  fuzzstyle::Style style, again;
  NColorSchemeManager schemes;
  schemes.SetStyleName(NString("Zeza"));
  schemes.SetSchemeStyle(&style);
  if (!LoadGiven(schemes, preset)) return;
  NXmlElement saved;
  NString name;
  Check(schemes.EditNewPresetInfo(saved, 0, nullptr, true, name));
  schemes.SetSchemeStyle(&again);
  Check(schemes.LoadPresetElement(saved, nullptr));
  Check(again.GetInvertColors() == style.GetInvertColors());
  Check(again.GetEnableUpperCase() == style.GetEnableUpperCase());
  NCaptionHandle caption;
  const NBitmap& picture = PictureOf(schemes, saved, caption);
  Check(picture.Width == 5 * schemes.SwatchWidth && picture.Height == schemes.SwatchHeight);
  for (int32_t i = 0; i < NStyle::kMainColorCount; ++i) {
    Check(again.GetMainColorAsSet(i) == style.GetMainColorAsSet(i));
    Check(again.GetMainColor(i) == style.GetMainColorAsSet(i));
    Check(*picture.Pixel(i * schemes.SwatchWidth, 0) == style.GetMainColorAsSet(i));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzstyle::Home home;
  NXmlElement preset;
  if (!LoadFuzzDocument(data, size, preset)) return 0;
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  NControl window(root.get(), NString("Window"));
  CheckEditor(window, preset);
  CheckScheme(preset);
  return 0;
}
