#pragma once
// The row of buttons that ends a dialog: "Ok" and "Cancel", or a single
// "Close", along the bottom of the dialog's content. A dialog button ends
// its modal window with its result; a default button is drawn bold and
// presses itself on an Enter that no control of the window handles (the
// window offers such events to its default buttons in registration order,
// and the first that answers takes it). GUI thread.

#include <cstdint>

class NButton;
class NCaptionHandle;
class NControl;

// A new unnamed button under content showing caption, ending its window
// with result, at least 24 pixels high, in content's last layout (a new
// one-column grid when it has none); with isDefault a default button.
NButton& AddDialogButton(NControl& content, const NCaptionHandle& caption, int32_t result,
                         bool isDefault);

// Makes button a default button of its window, in the bold font.
void RegisterDialogButton(NButton& button);

// "Ok" (result 1) and "Cancel" (result 2) in a new bottom strip that takes
// its place before content's other layouts; defaultIndex 0 makes "Ok" the
// default, 1 "Cancel". A caption that shows anything replaces the standard
// text. The Ok button goes to *ok when ok is given; answers Cancel.
NButton& AddOkCancelButtons(NControl& content, int32_t defaultIndex, NButton** ok,
                            const NCaptionHandle& okCaption, const NCaptionHandle& cancelCaption);

// "Close" (result 1, the default) in the same strip; answers it.
NButton& AddCloseButton(NControl& content, const NCaptionHandle& closeCaption);
