#pragma once
// Help texts of controls, written in the GUI's markup, rewritten as HTML for
// the exported manual. Both routines work on the text as a string, tag text
// by tag text; neither parses the markup.

#include "text/strings/NString.h"

// The help text with its documentation tags ("name", "control", "value" ...)
// as span elements of the tag's class, paragraph starts as line breaks,
// paragraph ends removed and the heading tags as HTML headings. Tags are
// matched ignoring ASCII case and only in their plain form: a tag with
// attributes or a self-closing one passes through, as does every other tag.
NString ConvertHelpToHtml(const NString& help);

// Removes the inline icons ("<img icon ...>" tags, ASCII case ignored) that
// only the plug-in's own help window shows. An icon in front of a word that
// starts with a capital or a digit just disappears; anywhere else the word
// "This" takes its place. An icon tag left open runs to the end of the text.
void RemoveHelpIcons(NString& help);
