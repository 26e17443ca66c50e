#pragma once
// The creators of the objects the product's plug-ins make for the
// subsystems built on the core: multiparameters, modulators, the
// parameter-lock list, the MIDI and note controllers and the arpeggiator.
// Installed once at start-up, before the first
// instance; a module nested later takes the same table.

// Fills the process-wide creator table (plugin/children). Any thread, before
// any plug-in is made.
void InstallProductCreators();
