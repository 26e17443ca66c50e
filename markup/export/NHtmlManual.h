#pragma once
// The starter of the HTML manual export and of window screenshots: what the
// caption shortcuts of the control base reach through its services.
// GUI thread.

class NControl;

// Writes the manual of window into a new numbered folder under the user
// data folder's "SCREENSHOTS": the page (UTF-8) with its pictures in
// "images" beside it, the control reference last. Documentation mode is 1
// for the run and 0 after it, however it ends; errors are shown in the
// error box over the window.
void ExportHtmlManual(NControl& window);

// Makes the control base's caption shortcuts export the manual and save
// screenshots.
void InstallManualExport();
