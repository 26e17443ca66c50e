// The graph editor's help: its own text and gestures, then its layers';
// and the windows it and its layers document in the manual.

#include <algorithm>
#include <vector>

#include "controls/scales/NZoomer.h"
#include "core/containers/NVariant.h"
#include "editors/graph/NGraphEditor.h"
#include "gui/export/NManualExporter.h"
#include "io/xml/NXmlElement.h"
#include "markup/export/NManualExport.h"

namespace {

const char* const kZoomerHelp =
    "<control>Zoomers</control> below and on the right control the zoom amount and position of "
    "the view.";
const char* const kGestureHelp[] = {
    "<control>Mouse wheel</control> zooms in or out. Hold <control>Shift</control> to move the "
    "view horizontally instead, without zooming. Hold <control>Ctrl</control> to move the view "
    "vertically instead, without zooming. Alternatively you can zoom in using <control>Alt + "
    "right button double click</control> and out using <control>Alt + left button double "
    "click</control>. You can also use keyboard <control>numbers 0 to 9</control> to quickly set "
    "the zoom level.",
    "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into "
    "the selected rectangle if possible.",
    "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the "
    "view. This is not possible when zoomed all the way out as there is nothing to scroll.",
};

// Uses the same sub-item name that LayerSection collects, so the editor's own entries have the
// form expected of a layer's.
void AddItem(NXmlElement& element, const char* text) {
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(text));
}

// A layer's help as one section: its name as a header, its text, one list
// entry per item; empty without a name.
NString LayerSection(const NXmlElement& help) {
  const NString name = help.GetAttributeText("controlname", NString());
  // A layer that gives no name is left out altogether, even if it supplied text or items.
  if (name.IsEmpty()) return NString();
  NString section = NString("<header1>");
  section.Append(name).Append(NString("</header1>"));
  section.Append(help.GetAttributeText("control", NString()));
  for (NXmlElement* item = help.GetSubItems().First(); item; item = item->Next()) {
    // Sub-items of other names are passed over, so a layer may carry further data in its help
    // without it showing up here.
    if (item->GetName() != NString("controlitem")) continue;
    section.Append(NString("<li>")).Append(item->GetValue().ToString()).Append(NString("</li>"));
  }
  return section;
}

} // namespace

void NGraphEditor::ExportHelp(NXmlElement& element) {
  // The base class goes first so that the name and text set below are the last ones written.
  NControl::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Graph editor")));
  element.SetAttribute("control",
                       NVariant(NString("Graph editor will show and edit one or more graphs.")));
  const bool xShown = ZoomerX->visible, yShown = ZoomerY->visible;
  if (xShown || yShown) AddItem(element, kZoomerHelp);
  // The gestures move or zoom both directions, so they are listed only when both zoomers are
  // visible; a single visible zoomer gets just the zoomer entry.
  if (xShown && yShown)
    for (const char* item : kGestureHelp)
      AddItem(element, item);

  NString layers;
  for (NGraphLayer* layer : mLayers) {
    if (!layer->IsVisible()) continue;
    // A fresh element per layer keeps one layer's attributes and items out of the next layer's
    // section.
    NXmlElement help;
    layer->GetHelp(help);
    layers.Append(LayerSection(help));
  }
  // Without layer text the info attribute is left untouched instead of being written back.
  if (layers.IsEmpty()) return;
  // Appends to what is already there, so info set by the base class survives.
  NString info = element.GetAttributeText("info", NString());
  info.Append(layers);
  element.SetAttribute("info", NVariant(info));
}

void NGraphEditor::Notify(NManualExporter& exporter) {
  constexpr int32_t kWithoutOpenedWindows = 2;
  // This mode skips the layers only; the event at the end is raised in every mode.
  if (DocumentationMode() != kWithoutOpenedWindows) {
    // One level deeper while the layers write, back on every way out.
    struct Deeper {
      explicit Deeper(int32_t& level) : level(level), saved(level) { ++level; }
      // Restores the remembered level instead of decrementing, so a layer that leaves the level
      // changed cannot shift what is written after it.
      ~Deeper() { level = saved; }
      int32_t& level;
      const int32_t saved;
    } deeper(exporter.NestingLevel);
    // A layer may leave the list while it writes: walk a copy.
    for (NGraphLayer* layer : std::vector<NGraphLayer*>(mLayers))
      if (std::find(mLayers.begin(), mLayers.end(), layer) != mLayers.end())
        layer->DocumentSubWindows(*this, exporter);
  }
  // The guard's scope has ended, so handlers run at the caller's nesting level. They get the
  // exporter by pointer and write to the same one as the layers.
  NGraphDocumentEventData data;
  data.control = this;
  data.exporter = &exporter;
  OnDocumentSubWindows.ExecuteImmediately(data);
}
