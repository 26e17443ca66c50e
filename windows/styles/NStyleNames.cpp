/*
 * Gives the style's elements, fonts, bitmaps, colours and metrics their text names, one table for
 * each kind. A name's position is its index, so code that picks an entry by number relies on the
 * order here. The bounds are fixed by count constants: a name too many does not compile, while one
 * too few leaves a null pointer at the end of the table without an error.
 */
#include "windows/styles/NStyleNames.h"

namespace NStyleNames {

// Positions count from 0: "window" is 2, "knob" is 14. Horizontal and vertical scroll bars are
// separate elements with their own places, and a name put in the middle shifts the ones after it.
const char* const kElements[kElementCount] = {
    "empty",       "nobackground", "window",        "panel",    "control",  "display",  "editor",
    "static",      "button",       "captionbutton", "checkbox", "tracker",  "vtracker", "rotator",
    "knob",        "hscrollbar",   "vscrollbar",    "edit",     "switcher", "value",    "selector",
    "progressbar", "tabset",       "menu",          "menubar"};

// "normal" is index 0 and the large sizes run from 4 to 7.
const char* const kFonts[kFontCount] = {"normal", "bold",   "italic", "small",
                                        "large1", "large2", "large3", "large4"};

const char* const kBitmaps[kBitmapCount] = {"yes", "no", "notice", "question", "exclamation"};

// "text" is 0 and "shape" is 1. NStyle::GetColor turns an index out of range into kText, so the
// text colour also serves as the fallback.
const char* const kColors[kColorCount] = {"text", "shape", "red", "green", "blue"};

// NStyle reads metrics by bare number, so these positions must not move. GetBarMeterColor takes
// mMetrics[32] and mMetrics[33], here "BarMeterColorize" and "BarMeterMinLightness";
// GetValueColorOf takes 36 and 37, "ValueButtonAlpha" and "ValueButtonColorize", when its own
// arguments are negative. A new name belongs at the end, with kMetricCount raised to match.
const char* const kMetrics[kMetricCount] = {"XSpaceInNContent",
                                            "YSpaceInNContent",
                                            "XBorderInNContent",
                                            "YBorderInNContent",
                                            "DefLayoutSpace",
                                            "DefGridLayoutSpace",
                                            "ScrollerLayoutSpace",
                                            "LabelSpace",
                                            "DefaultListBoxItemHeight",
                                            "ListBoxItemCheckBoxSize",
                                            "DefaultTreeItemHeight",
                                            "TreeItemCheckBoxSize",
                                            "TabSetLeftSize",
                                            "TabSetRightSize",
                                            "TabSetOverlapSize",
                                            "MenuBarLeftSize",
                                            "MenuBarRightSize",
                                            "MenuBarOverlapSize",
                                            "MaxStdIconSizeX",
                                            "MaxStdIconSizeY",
                                            "MaxStdBitmapSizeX",
                                            "MaxStdBitmapSizeY",
                                            "HSplitterSize",
                                            "VSplitterSize",
                                            "WindowBorderSizeX",
                                            "WindowBorderSizeY",
                                            "NoColor2ForTextAndShapes",
                                            "AutoColorInvertLimit",
                                            "AutoColorInvertPhysical",
                                            "BarMeterLineSize",
                                            "BarMeterAlpha",
                                            "BarMeterBackgroundAlpha",
                                            "BarMeterColorize",
                                            "BarMeterMinLightness",
                                            "SelectorGradient",
                                            "SelectorAlpha",
                                            "ValueButtonAlpha",
                                            "ValueButtonColorize",
                                            "GraphGridAlpha",
                                            "GraphGridSmallAlpha",
                                            "GraphUnitsAlpha",
                                            "PointGraphAlpha",
                                            "PointGraphAxisAlpha",
                                            "UnitAlphaValueButton",
                                            "UnitAlphaSwitcher",
                                            "UnitAlphaTracker",
                                            "UnitAlphaProgressBar",
                                            "UnitColorizeValueButton",
                                            "UnitColorizeSwitcher",
                                            "UnitColorizeTracker"};

} // namespace NStyleNames
