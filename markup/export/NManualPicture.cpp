// The manual's picture files: cut from the window's screenshot or painted
// from a caption, saved as PNG under a name no earlier picture has.

#include "markup/export/NManualPicture.h"

#include <algorithm>
#include <cmath>

#include "drawer/software/NControlDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NPngCodec.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NControl.h"
#include "io/streams/NFileReplacement.h"
#include "markup/export/NManualExport.h"
#include "text/files/NFile.h"

namespace {

// Each name of a path name is cut to this many characters.
constexpr int32_t kPathNameLength = 56;
// A picture's folder and base name together stay within this length.
constexpr int32_t kPathLimit = 250;
// Caps the width attribute, not the pixels saved.
constexpr int32_t kWidestPicture = 800;

bool HasPicture(const NManualExport& exporter) {
  const NBitmap* shot = exporter.Screenshot;
  return shot && shot->Width > 0 && shot->Height > 0;
}

NRect RectInWindow(const NControl& control) {
  // Right and Bottom are inclusive: a control at 10 that is 5 wide spans 10 to 14, and one of
  // width 0 ends left of its start.
  const NPoint at = control.TotalPos;
  return {at.X, at.Y, at.X + control.Size.Width - 1, at.Y + control.Size.Height - 1};
}

NRect Union(const NRect& a, const NRect& b) {
  // Neither side may be empty, or its position would still stretch the result; PictureRect tests
  // both before it calls this.
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

NRect Intersection(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// The control with its label; an invisible container shows only where its
// children are.
NRect PictureRect(const NControl& control) {
  const NRect own = RectInWindow(control);
  // This rule comes first and ends the method, so a control with a label is not reduced to the
  // area of its children.
  if (control.Companion) {
    const NRect label = RectInWindow(*control.Companion);
    if (own.IsEmpty()) return label;
    return label.IsEmpty() ? own : Union(own, label);
  }
  if (control.StyleElement != 0 || control.Children.empty()) return own;
  // Starts from the first child and replaces the box as long as it is empty, so a child without
  // extent adds nothing. The final intersection cuts off children that reach beyond the container.
  NRect box = RectInWindow(*control.Children.front());
  for (const NControl* child : control.Children) {
    const NRect rect = RectInWindow(*child);
    if (box.IsEmpty())
      box = rect;
    else if (!rect.IsEmpty())
      box = Union(box, rect);
  }
  return Intersection(box, own);
}

// The control's path name without separators, after prefix.
NString PictureBaseName(const NControl& control, const NString& prefix) {
  NString path;
  control.GetPathName(path, kPathNameLength);
  NString base = prefix;
  base.Append(path);
  return base;
}

void DropSeparators(NString& name) {
  // Both kinds of separator go, so "a/b" and "ab" give the same name; FindFreePictureName then
  // tells the files apart.
  name.ReplaceChar(u'\\', u'/');
  name.ReplaceAll(u'/', NString());
}

// Saves picture under base in the images folder; its file name.
NString SaveInImages(NBitmap& picture, const NManualExport& exporter, NString base) {
  DropSeparators(base);
  const NString file = FindFreePictureName(exporter.ImagesFolder, base);
  SavePictureFile(picture, NFile::CombinePath(exporter.ImagesFolder, file));
  return file;
}

NString SourceAttribute(const NString& file) {
  // The blanks on both sides let callers put this straight behind the img tag name and append more
  // attributes. The folder name is fixed here, so ImagesFolder has to end in "images".
  NString text(" src=\"images/");
  text.Append(file).Append(NString("\" "));
  return text;
}

} // namespace

NString FindFreePictureName(const NString& folder, const NString& base) {
  NString name = base;
  name.Append(NString(".png"));
  // For the base "Knob" this tries Knob.png, then Knob0.png, Knob1.png and so on.
  for (int64_t number = 0; NFile::Exists(NFile::CombinePath(folder, name)); ++number) {
    name = base;
    name.Append(NString::FromInt(number, 10, 0, u' ')).Append(NString(".png"));
  }
  return name;
}

int32_t ManualPictureWidth(int32_t width) {
  // A width of 400 gives 300; one of 1200 gives 900 and is cut to 800.
  return std::min(static_cast<int32_t>(std::nearbyint(width * 0.75)), kWidestPicture);
}

void SavePictureFile(NBitmap& bitmap, const NString& path) {
  NFileReplacement file(path);
  WritePNG(bitmap, file.GetStream());
  file.Commit();
}

NString MakeManualPicture(NControl& control, NManualExport& exporter, const NString& prefix) {
  if (!HasPicture(exporter)) return NString();
  const NRect area = PictureRect(control);
  // Nothing of the control shows: no file to write.
  if (area.IsEmpty()) return NString();
  NBitmap picture;
  // Plus 1 because the bounds are inclusive: 10 to 14 makes 5.
  picture.SetSize(area.Right - area.Left + 1, area.Bottom - area.Top + 1);
  NRect destination = {0, 0, picture.Width - 1, picture.Height - 1};
  NPoint from = {area.Left, area.Top};
  picture.CopyRect(destination, *exporter.Screenshot, from);

  NString base = PictureBaseName(control, prefix);
  // Separators go before the cut, so that they use up none of the room. A folder path of 200 units
  // leaves 50 for the base; one of 250 or more leaves none, and the file name is then just the
  // extension or a number with it. The limit counts neither of these.
  DropSeparators(base);
  const int32_t room = std::max(0, kPathLimit - exporter.ImagesFolder.Length());
  base = base.Mid(0, std::min(room, base.Length()));
  NString attributes = SourceAttribute(SaveInImages(picture, exporter, base));
  attributes.Append(NString("width=\""))
      .Append(NString::FromInt(ManualPictureWidth(picture.Width), 10, 0, u' '))
      .Append(NString("\" "));
  return attributes;
}

NString MakeCaptionButtonPicture(NControl& owner, NCaptionButton& button, NManualExport& exporter,
                                 const NString& prefix) {
  if (!HasPicture(exporter)) return NString();
  // A button shown as a control is cut from the screenshot like other controls, with prefix left
  // unused.
  if (button.Button) return MakeManualPicture(*button.Button, exporter, NString());
  const NCaption* caption = button.Caption.Get();
  if (!caption) return NString();
  NStyleBase* style = owner.GetStyleInstance();
  // Has no bitmap: it serves to measure the caption, and the size found sets up the bitmap below.
  NControlDrawer measurer(nullptr, owner.Window, style);
  int32_t width = 0, height = 0;
  caption->GetSize(button.Caption, measurer, width, height);
  if (width <= 0 || height <= 0) return NString();
  // On opaque white, as the cut pictures' parts outside the screenshot.
  NBitmap picture;
  picture.SetSize(width, height);
  NControlDrawer drawer(&picture, owner.Window, style);
  caption->Paint(button.Caption, drawer, {0, 0, width - 1, height - 1}, -1, 255);

  // The button's name tells apart the caption pictures of one owner. No width attribute is added,
  // so the picture shows at its own size.
  NString base = PictureBaseName(owner, prefix);
  base.Append(NString("_")).Append(button.Name);
  return SourceAttribute(SaveInImages(picture, exporter, base));
}
