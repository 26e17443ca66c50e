#pragma once
// The HTML manual of live windows: every control with a help text gets a
// section (heading, picture cut from its window, help as HTML), every
// documented caption button a small one, every control type met first a
// reference entry; the windows that controls open follow as sub-windows.
// One NManualExport holds the state of one export run; the window's own
// export (NControl::ExportWindowToManual) calls back into it for each page.
// GUI thread only: the export reads the windows' layout and photographs them.

#include <cstdint>
#include <utility>
#include <vector>

#include "gui/export/NManualExporter.h"
#include "text/strings/NString.h"

class NControl;
class NStream;

// 0 off, 1 documentation mode, 2 documentation mode without the windows
// that controls open. Only non-zero values run NControl::Notify and the
// caption buttons' NotifyEvent. One for the process.
int32_t& DocumentationMode();

class NManualExport : public NManualExporter {
public:
  // Sections go to output as UTF-8; pictures into imagesFolder, which must
  // exist and be the folder "images" beside the page. The heading depth
  // (NestingLevel) starts at 1.
  NManualExport(NStream& output, const NString& imagesFolder);

  // How many sections are being exported now.
  int32_t GetPageLevel() const override { return Nesting; }
  // One line: the sub-window frames.
  void Write(const NString& html) override;
  // The window's section; a sub-window's first control gets no container
  // division and no title of its own.
  void WriteControlPage(NControl& control, const NString& name, bool subWindow) override;
  // Section text, without line end.
  void WriteText(const NString& html);

  // The entry stored under a control type's name (compared without case);
  // empty when there is none.
  NString FindControlType(const NString& name) const;
  // Appends the entry of a type not stored yet.
  void AddControlType(const NString& name, const NString& html);

  NStream& Output;
  NString ImagesFolder;
  // The control reference, in the order the types were met: name, HTML.
  std::vector<std::pair<NString, NString>> ControlTypes;
  int32_t Nesting = 0;
  // Set while the first control of a sub-window is exported.
  bool SubWindow = false;
  // A window page without a section of its own writes an overview picture.
  bool Overview = true;
};

// Writes control's section, its caption buttons' sections and its control
// type's entry, then its children's, depth first. title is the window's
// for the first control of a window, else empty; with overview a control
// without a section of its own writes its overview. Errors of the output,
// the pictures and the windows' exports end the export.
void ExportManualSection(NControl& control, NManualExport& exporter, const NString& title,
                         bool overview);
// The overview of a control without a section: its picture under title in
// a container division (openedContainer set then).
void ExportManualOverview(NControl& control, NManualExport& exporter, const NString& title,
                          bool& openedContainer);
// Whether a descendant of control has a help text.
bool HasHelpInDescendants(NControl& control);
