#pragma once
// Controls built through the GUI description's creator table from code:
// the element types that later subsystems fill ("button", "label",
// "selector", "valuebutton", "knob", ...), made as children of a parent and
// reached through the small interfaces that the builders here need. A type
// without an installed creator raises the registry's NException. GUI thread.

#include <cstdint>

#include "text/strings/NString.h"

class NCaptionHandle;
class NControl;
class NLayout;
class NValue;
class NValueBinding;

// A new control of the registered element type typeName, named name, the
// last child of parent and in none of its layouts. Raises "The GUI
// description type "{0}" made no control." when the creator adds no child.
NControl& CreateDescribedControl(NControl& parent, const char* typeName, const NString& name);

// The value interface of a control made by CreateDescribedControl. Raises
// "The control "{0}" takes no value." for a control without one.
NValueBinding& ValueBindingOf(NControl& control);

// The last of control's layouts; a new one-column grid when it has none.
NLayout& LastLayoutOf(NControl& control);

// A "label" named after control with "Label" appended, showing caption,
// then control itself, both added to parent's last layout (a new two-column
// grid when it has none), so each call fills one row of such a grid. The
// label takes no share of the spare room (ratios 0), the control the whole
// width (ratio x 100), and the label follows the control as its companion.
// Returns the label.
NControl& AddLabeledControl(NControl& parent, const NCaptionHandle& caption, NControl& control);

// A new "knob" named name under parent on value with flags, labelled with
// text (a caption of text flags 24, which the knob shows centred).
NControl& CreateKnob(NControl& parent, const NString& text, const NString& name, NValue* value,
                     int32_t flags);
