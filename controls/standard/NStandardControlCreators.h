#pragma once
// The GUI description's creators of the standard controls: every element
// of the description whose class is one of controls/ (the static texts,
// panels, buttons, check box, progress bar, scroll bar, value controls,
// vector editor and those that follow them). The framework is a static
// library, so the controls cannot install their creators from static
// initialisers of their own: a program that makes them only from
// descriptions would not link those files. Everything that uses the
// standard controls calls this first (the static text's constructor does).
// GUI thread.

// Installs every creator above into the description's creator table, once
// per process; later calls change nothing, so a creator installed over one
// of them afterwards stays.
void InstallStandardControlCreators();
