#pragma once
// The GUI description's creators of the colour controls: "coloreditor" (a
// colour editor with its own storage) and "colorselectbutton" (a select
// button with its own colour). They live above the standard controls, whose
// creator table cannot reach them: whatever builds colour controls from a
// description calls this first (the colour editor's and button's
// constructors do). GUI thread.

// Installs both creators once per process; later calls change nothing.
void InstallColorControlCreators();
