#pragma once
// The pictures of the HTML manual: PNG files in the export's images folder,
// cut from the screenshot of the window being documented or, for a caption
// button without a control of its own, its caption painted. Each returns the
// attributes the caller puts into an "<img" element. No file is replaced: a
// taken name gets the first free number after it. GUI thread.

#include <cstdint>

#include "text/strings/NString.h"

class NBitmap;
class NCaptionButton;
class NControl;
class NManualExport;

// ' src="images/<file>" width="<W>" ' for the part of the screenshot that
// shows control (its label, or an invisible container's children, included),
// W three quarters of the picture's width, at most 800. Empty without a
// screenshot. prefix starts the file name ("" or "CONTROLS_").
NString MakeManualPicture(NControl& control, NManualExport& exporter, const NString& prefix);
// ' src="images/<file>" ' for button of owner: the picture of the bar's
// button that shows it, else its caption painted. Empty without a screenshot.
NString MakeCaptionButtonPicture(NControl& owner, NCaptionButton& button, NManualExport& exporter,
                                 const NString& prefix);

// The first of base + ".png", base + "0.png", base + "1.png" ... that does
// not exist in folder (the numbers go on past 999).
NString FindFreePictureName(const NString& folder, const NString& base);
// The HTML width of a picture: width × 0.75, halves to even, at most 800.
int32_t ManualPictureWidth(int32_t width);
// Writes bitmap as a PNG file at path through a replacement file.
void SavePictureFile(NBitmap& bitmap, const NString& path);
