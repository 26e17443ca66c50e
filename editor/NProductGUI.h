#pragma once
// The product's GUI start-up: what the product's editor and windows need
// installed before the first plug-in opens its editor, in one place.

// Installs, once per process: the window drawers (software and OpenGL, as
// the GPU settings choose), the textured style (the module's style from
// its settings), markup captions, the manual export, the preset window's
// controls, the colour controls, the editor creators of the plug-in core and
// GUI modules as the framework's modules. Later calls change nothing. Before
// any plug-in is made.
void InstallProductGUI();

// Editors made from now on show on the screen of $DISPLAY: the first editor
// opens the display connection once, as the window backend of every later
// window. Without a display the windows stay headless.
void UseScreenForEditors();

// The window backend for an editor about to be made: the screen's, once,
// when UseScreenForEditors was called and no backend is set. GUI thread.
void PrepareEditorScreen();
