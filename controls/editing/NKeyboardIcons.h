#pragma once
// The images of the keyboard keys and of an edit's keyboard button, drawn
// into coverage masks when a control needs them: an Enter arrow, a
// Backspace key with its cross, a small keyboard. GUI thread.

#include "graphics/bitmap/NAlphaMask.h"

// 16 x 12: an arrow down and back to the left.
void DrawEnterIcon(NAlphaMask& mask);
// 16 x 12: a key pointing left with a cross in it.
void DrawBackspaceIcon(NAlphaMask& mask);
// 16 x 12: a keyboard outline with three rows of keys.
void DrawKeyboardIcon(NAlphaMask& mask);
