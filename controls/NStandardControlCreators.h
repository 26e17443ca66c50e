#pragma once
// The GUI description's creators of the standard controls: "static",
// "label", "multilinestatic", "panel", "container", "button",
// "repeaterbutton", "checkbox", "progressbar", the value controls
// ("tracker", "vtracker", "knob", "rotator", "valuebutton", "switcher") and
// "vector2deditor". The framework is a static library, so the controls
// cannot install their creators from static initialisers of their own: a
// program that makes them only from descriptions would not link those
// files. Everything that uses the standard controls calls this first (the
// static text's constructor does). GUI thread.

// Installs every creator above into the description's creator table, once
// per process; later calls change nothing, so a creator installed over one
// of them afterwards stays.
void InstallStandardControlCreators();
