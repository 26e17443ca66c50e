#pragma once
// The creators the registry holds from the start: the ten layouts and the
// five plain controls. GUI thread.

class NControl;
class NXmlElement;

void CreatePlainControl(NControl& parent, NXmlElement& element, bool addToLayout);
void CreatePanel(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateDisplay(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateEditor(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateContainer(NControl& parent, NXmlElement& element, bool addToLayout);
