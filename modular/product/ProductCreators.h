#pragma once
// The creators of the objects the product's plug-ins make for the
// subsystems built on the core: multiparameters, modulators and the
// parameter-lock list. Installed once at start-up, before the first
// instance; a module nested later takes the same table.

// Fills the process-wide creator table (plugin/children). Any thread, before
// any plug-in is made.
void InstallProductCreators();
