#pragma once
// The maker of the product editor's "analyzer" elements: a spectrum
// analyzer engine set up from the element, its sonogram, and the graph
// editor that shows both under the editor. GUI thread.

#include <memory>

#include "editor/NEditorDisplayCreators.h"

class NXmlElement;

// The engine of an "analyzer" element: "Source" 2, "Alpha" and its default
// 0.75, the input/output choice without a side chain, then the settings
// document the element's value holds (text or binary XML), when it has one.
// Raises the document's and the settings' NException.
std::unique_ptr<NSpectrumAnalyzer> MakeAnalyzerEngine(NXmlElement& element);

// The engine, its sonogram and its graph editor under editor.
NAnalyzerDisplayParts MakeAnalyzerDisplay(NControl& editor, NXmlElement& element,
                                          NImageCache* images);

// Puts MakeAnalyzerDisplay into the editor's display makers.
void InstallAnalyzerDisplays();
