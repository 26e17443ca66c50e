// The graph editor's binding to an owner's range, its hints set by layers
// and the window state of its layers.

#include <string>

#include "controls/scales/NZoomer.h"
#include "editors/graph/NGraphEditor.h"
#include "io/xml/NXmlElement.h"
#include "params/sets/NGraphRange.h"

namespace {

// "graph0", "graph1", ...: the sub-element of the layer at index.
NString LayerElementName(size_t index) {
  return NString::FromAnsi(("graph" + std::to_string(index)).c_str());
}

void BindBound(NDoubleBinding& bound, double& outside) {
  if (bound.Bind(NDoubleBinding(&outside))) bound.SetAssigned();
}

} // namespace

void NGraphEditor::BindRange(NGraphRange& range) {
  if (ZoomerX) {
    BindBound(ViewXStart, range.MinX);
    BindBound(ViewXEnd, range.MaxX);
    ZoomerX->BindLock(NBoolBinding(&range.LX), false);
  }
  if (ZoomerY) {
    BindBound(ViewYStart, range.MinY);
    BindBound(ViewYEnd, range.MaxY);
    ZoomerY->BindLock(NBoolBinding(&range.LY), false);
  }
  Realign();
}

void NGraphEditor::SetValueHint(const NString& text, uint32_t color) {
  HoverText = text;
  HoverColor = color;
  HoverPos = {kHintAtPointer, kHintAtPointer};
}

bool NGraphEditor::SaveWindowState(NXmlElement& element) {
  bool stored = NControl::SaveWindowState(element);
  for (size_t i = 0; i < mLayers.size(); ++i)
    if (mLayers[i]->StoreState(element.GetOrAddSubItem(LayerElementName(i)))) stored = true;
  return stored;
}

void NGraphEditor::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  // The zoomers' state may carry another total range: the view is a
  // fraction of 0 .. 1, so their pages are kept inside it.
  for (NZoomer* zoomer : {ZoomerX, ZoomerY})
    zoomer->SetRange(0, 1, zoomer->PageStart.Get(), zoomer->PageSize.Get(), false);
  for (size_t i = 0; i < mLayers.size(); ++i)
    if (NXmlElement* sub = element.FindSubItem(LayerElementName(i))) mLayers[i]->LoadState(*sub);
  ViewFromZoomers();
}
