/*
 * Declares functions that each build one layout or one control under parent from an XML element,
 * all with the signature that the creator table stores. The layout creators ignore addToLayout and
 * build the element's sub-elements into the new layout.
 */
#pragma once
// The creators the registry holds from the start: the ten layouts and the
// five plain controls. GUI thread.

class NControl;
class NXmlElement;

void CreateGridLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateTopLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateLeftLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateRightLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateBottomLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateCornerLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateVerticalLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateHorizontalLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateOverlayLayout(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateBorderLayout(NControl& parent, NXmlElement& element, bool addToLayout);

// The parent owns the new control. With addToLayout set it joins the parent's newest layout,
// unless it is the parent's client control or the parent has no layout.
void CreatePlainControl(NControl& parent, NXmlElement& element, bool addToLayout);
void CreatePanel(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateDisplay(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateEditor(NControl& parent, NXmlElement& element, bool addToLayout);
void CreateContainer(NControl& parent, NXmlElement& element, bool addToLayout);
