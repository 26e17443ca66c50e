#pragma once
// Puts the message boxes and edit dialogs behind the dialog interfaces of the
// layers below: the preset system's dialogs (NPresetDialogs) and the control
// base's question, information and error boxes (NControlServices). GUI
// thread.
//
// The preset system names a parent as an untyped pointer: a control, or the
// plug-in's editor window seen as NPluginEditorWindow. A parent is used only
// when it is found in the tree of a GUI module that was registered here;
// any other parent (null included) takes the headless answer of
// NPresetDialogs (cancelled, errors to the system message box).

class NControl;

// Registers root's GUI module and installs the answerers (the first
// registration installs them; later ones only add the module).
void InstallEditorDialogs(NControl& root);
// Forgets root's module; the last one restores the answerers found at the
// first installation.
void UninstallEditorDialogs(NControl& root);

// The control that an untyped parent of the preset system stands for, or
// null when it lies in no registered module.
NControl* FindDialogParent(void* parent);
