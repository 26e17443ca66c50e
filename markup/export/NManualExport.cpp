// The manual's sections, written control by control while the export walks
// a window's tree; the pictures come from NManualPicture.cpp, the help texts
// go through NHelpToHtml.cpp.

#include "markup/export/NManualExport.h"

#include <algorithm>

#include "graphics/bitmap/NBitmap.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NControl.h"
#include "io/xml/NEntityCoder.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "markup/export/NHelpToHtml.h"
#include "markup/export/NManualPicture.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"

namespace {

// Headings go no deeper than this level.
constexpr int32_t kDeepestHeading = 5;
// A control this large at most gets a small section.
constexpr int32_t kSmallSide = 7;

NString Decimal(int32_t value) {
  return NString::FromInt(value, 10, 0, u' ');
}

// The style elements of containers: window, panel, control and menu.
bool IsContainer(const NControl& control) {
  const int32_t element = control.StyleElement;
  return element == 2 || element == 3 || element == 4 || element == 23;
}

// Strictly greater, and one side is enough: 7 by 7 is small, 8 by 1 is large.
bool IsLarge(const NControl& control) {
  return std::max(control.Size.Width, control.Size.Height) > kSmallSide;
}

bool IsDocumenting() {
  return DocumentationMode() != 0;
}

// The text between the first "<name>" and the first "</name>", ASCII case
// ignored; empty when either is missing or they are out of order.
NString TextInNameTag(const NString& help) {
  // For a help that starts with the name tag around "Cutoff", start is 0 and end is 12, so six
  // units from 6 are taken. A missing close tag gives a negative end, which the same comparison
  // rejects.
  const NString open("<name>");
  const int32_t start = help.FindNoCase(open, 0);
  const int32_t end = help.FindNoCase(NString("</name>"), 0);
  if (start < 0 || end < start + open.Length()) return NString();
  return help.Mid(start + open.Length(), end - start - open.Length());
}

bool StartsWithCapital(const NString& text) {
  if (text.IsEmpty()) return false;
  const char16_t first = text.UnitAt(0);
  return first >= u'A' && first <= u'Z';
}

bool EqualNoCase(const NString& a, const NString& b) {
  return a.Length() == b.Length() && a.CompareSubNoCase(0, b, 0, 0x7fffffff) == 0;
}

// Replaces every "<img icon ...>" tag of title by "<img" + picture() + "/>";
// a tag left open is deleted to the end. True when a tag was replaced.
template <class Picture>
bool ReplaceTitleIcons(NString& title, Picture picture) {
  const NString icon("<img icon");
  bool replaced = false;
  for (int32_t at = title.FindNoCase(icon, 0); at >= 0; at = title.FindNoCase(icon, at)) {
    const int32_t end = title.Find(NString(">"), at + icon.Length());
    if (end < 0) {
      title.Delete(at, title.Length() - at);
      break;
    }
    NString image("<img");
    image.Append(picture()).Append(NString("/>"));
    title.Replace(at, end + 1 - at, image);
    // Goes on behind the inserted image, so its attributes are not searched.
    at += image.Length();
    replaced = true;
  }
  return replaced;
}

// The first rule that gives a title: a given one that starts with a
// capital, the module's name, the help's name tag, the caption, the name.
NString FindTitle(const NControl& control, const NString& given, const NString& help) {
  // The result is HTML: plain names are encoded here, while text from the help's name tag is
  // markup already and is passed on as it is. A given title that starts with a small letter falls
  // through to the later rules, as does TitleFromModule without a module.
  if (StartsWithCapital(given)) return EncodeEntities(given);
  if (control.TitleFromModule)
    if (NModule* module = control.GuiModule) return EncodeEntities(module->GetModuleName());
  NString title = TextInNameTag(help);
  if (!title.IsEmpty()) return title;
  if (!control.Caption.IsEmpty()) return EncodeEntities(control.Caption);
  return EncodeEntities(control.Name);
}

bool HasOwnSection(NControl& control, const NString& help) {
  if (!help.IsEmpty()) return true;
  return IsContainer(control) && HasHelpInDescendants(control);
}

// A help that holds nothing but the control's own name says nothing.
bool SaysNothing(const NString& help, const NString& title) {
  // Without help the section is kept for the sake of its title, as with a container whose children
  // have help. With help, a name tag around "Cutoff" under the title "Cutoff" says nothing,
  // whatever the case of the letters.
  if (help.IsEmpty()) return title.IsEmpty();
  NString named("<name>");
  named.Append(title).Append(NString("</name>"));
  return EqualNoCase(help, named);
}

void AppendParagraph(NString& text, const NString& help) {
  if (help.IsEmpty()) return;
  text.Append(NString("\n<p>\n")).Append(help).Append(NString("\n</p>"));
}

void AppendContainerStart(NString& text, int32_t level) {
  text.Append(NString("\n\n\n<div class=\"container")).Append(Decimal(level)).Append(NString("\">"));
}

void AppendMainPicture(NString& text, NControl& control, NManualExport& exporter) {
  text.Append(NString("<div align=\"center\"><img class=\"mainscreenshot\" "))
      .Append(MakeManualPicture(control, exporter, NString()))
      .Append(NString("/></div>\n"));
}

void AppendHeading(NString& text, int32_t level, const NString& title) {
  const NString number = Decimal(level);
  text.Append(NString("\n<h")).Append(number).Append(NString(">")).Append(title);
  text.Append(NString("</h")).Append(number).Append(NString(">\n"));
}

// The small heading: the picture in front of the title.
void AppendPictureHeading(NString& text, const NString& picture, const NString& title) {
  text.Append(NString("\n\n<h6><img")).Append(picture).Append(NString("/>\n")).Append(title);
  text.Append(NString("</h6>"));
}

// Writes the control's own section; true when it opened a container.
bool WriteSection(NControl& control, NManualExport& exporter, NString title, NString help) {
  // The help is converted but the title is not; icons in the title become pictures, those in the
  // help are removed.
  help = ConvertHelpToHtml(help);
  const bool titleHasPicture = ReplaceTitleIcons(
      title, [&] { return MakeManualPicture(control, exporter, NString()); });
  RemoveHelpIcons(help);

  NString text;
  bool opened = false;
  if ((control.ManualSection || IsContainer(control)) && IsLarge(control)) {
    // The level is taken before the count goes up: a first section gets level 1 and its
    // descendants start at 2. Past 5 the heading stays at 5 while NestingLevel goes on counting;
    // SectionScope puts it back when the section ends.
    const int32_t level = std::min(exporter.NestingLevel, kDeepestHeading);
    ++exporter.NestingLevel;
    // The first control of a sub-window gets its heading and picture without a division, and false
    // is returned so that no closing tag follows.
    if (!exporter.SubWindow) {
      AppendContainerStart(text, level);
      opened = true;
    }
    AppendHeading(text, level, title);
    AppendMainPicture(text, control, exporter);
  } else if (titleHasPicture) {
    text.Append(NString("\n\n<h6>")).Append(title).Append(NString("</h6>"));
  } else {
    AppendPictureHeading(text, MakeManualPicture(control, exporter, NString()), title);
  }
  AppendParagraph(text, help);
  exporter.WriteText(text);
  return opened;
}

void ExportCaptionButton(NControl& control, NCaptionButton& button, NManualExport& exporter) {
  if (!button.Help.IsEmpty()) {
    NString title = TextInNameTag(button.Help);
    // Help without a name tag ends the call here, before NotifyEvent; a button with no help at all
    // goes straight to that event.
    if (title.IsEmpty()) return;
    NString help = ConvertHelpToHtml(button.Help);
    const bool titleHasPicture = ReplaceTitleIcons(
        title, [&] { return MakeCaptionButtonPicture(control, button, exporter, NString()); });
    RemoveHelpIcons(help);
    NString text;
    if (titleHasPicture) {
      text.Append(NString("\n<h6>")).Append(title).Append(NString("</h6>\n"));
    } else {
      AppendPictureHeading(text, MakeCaptionButtonPicture(control, button, exporter, NString()),
                           title);
    }
    text.Append(NString("\n<p>\n")).Append(help).Append(NString("\n</p>"));
    exporter.WriteText(text);
  }
  if (!IsDocumenting()) return;
  // Carries the exporter along, so that a handler can write into the same run.
  NManualNotifyData data;
  data.source = &control;
  data.control = &control;
  data.exporter = &exporter;
  button.NotifyEvent.ExecuteImmediately(data);
}

void ExportCaptionButtons(NControl& control, NManualExport& exporter) {
  // ManualChildren switched off leaves out the caption buttons as well as the children.
  if (control.CaptionType == 0 || !control.ManualChildren) return;
  constexpr uint8_t kDocumented = NCaptionButton::kVisible | NCaptionButton::kListedInHelp;
  // Walks a copy, because a button's NotifyEvent may change Layers and so invalidate the
  // iteration. The copy does not keep a removed layer alive.
  for (NControlLayer* layer : std::vector<NControlLayer*>(control.Layers)) {
    auto* button = dynamic_cast<NCaptionButton*>(layer);
    if (button && (button->ButtonFlags & kDocumented) == kDocumented)
      ExportCaptionButton(control, *button, exporter);
  }
}

// The reference entry of the control's type, from the first control of a
// main window that names it.
void AddControlTypeEntry(NControl& control, NManualExport& exporter, NXmlElement& element) {
  if (control.Window->OwnerWindow) return;
  const NString name = element.GetAttributeText(NXmlKey("controlname"), NString());
  // The lookup ignores case and comes before the picture is made, so later controls of a stored
  // type save no file.
  if (name.IsEmpty() || !exporter.FindControlType(name).IsEmpty()) return;
  NString entry("<h3>");
  entry.Append(name).Append(NString("</h3>\n\n<div align=\"center\"><img"));
  entry.Append(MakeManualPicture(control, exporter, NString("CONTROLS_")));
  entry.Append(NString("/></div>\n\n<div class=\"controltypeinfo\">"));
  entry.Append(element.GetAttributeText(NXmlKey("control"), NString()));
  entry.Append(NString("</div>\n\n<ul>"));
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next()) {
    if (item->GetName() != NString("controlitem")) continue;
    NString usage;
    entry.Append(NString("<li>")).Append(item->GetValue().ToText(usage));
    entry.Append(NString("</li>\n"));
  }
  entry.Append(NString("</ul>"));
  // Converting the finished entry turns the documentation tags inside its texts into spans; the
  // h3, div, ul and li tags added here are not in the table and stay as they are.
  exporter.AddControlType(name, ConvertHelpToHtml(entry));
}

bool IsExportedChild(const NControl& child) {
  // A child that fails one of these tests is left out with its whole subtree, since the walk
  // reaches grandchildren through it.
  return !child.Auxiliary && child.Size.Width > 0 && child.Size.Height > 0 &&
         child.IsShownInTree();
}

// A child's export may change what the window shows: the screenshot is
// taken again unless it is exactly the child's.
void RetakeScreenshot(NControl& control, const NControl& child, NManualExport& exporter) {
  NBitmap* shot = exporter.Screenshot;
  if (!shot || shot->Width == 0 || shot->Height == 0) return;
  // Judged by size alone: a shot of 800 by 600 is retaken after a child of 100 by 20 and kept
  // after a child of 800 by 600. Later siblings are cut from the same bitmap, so it has to show
  // this window again.
  if (shot->Width == child.Size.Width && shot->Height == child.Size.Height) return;
  if (NWindowSystem* system = control.GetWindowSystem())
    system->GetScreenShot(control.Window, *shot);
}

void ExportChildren(NControl& control, NManualExport& exporter) {
  if (!control.ManualChildren) return;
  // A copy, since exporting a child can run handlers that change Children.
  for (NControl* child : std::vector<NControl*>(control.Children)) {
    if (!IsExportedChild(*child)) continue;
    // The recursion passes no title and no overview, so a child without a section of its own
    // writes none, yet its children are still visited.
    if (child->ManualInParent)
      ExportManualSection(*child, exporter, NString(), false);
    else if (IsDocumenting())
      child->Notify(exporter);
    RetakeScreenshot(control, *child, exporter);
  }
}

// Nesting and heading depth come back however the section ends.
class SectionScope {
public:
  // WriteSection may raise NestingLevel inside the scope; restoring the saved value lets the next
  // sibling start at the same heading level as this control. Nesting counts the open sections and
  // tells WriteControlPage whether a page begins outside them.
  explicit SectionScope(NManualExport& exporter)
      : mExporter(exporter), mDepth(exporter.NestingLevel) {
    ++exporter.Nesting;
  }
  ~SectionScope() {
    mExporter.NestingLevel = mDepth;
    --mExporter.Nesting;
  }
  SectionScope(const SectionScope&) = delete;
  SectionScope& operator=(const SectionScope&) = delete;

private:
  NManualExport& mExporter;
  int32_t mDepth;
};

} // namespace

int32_t& DocumentationMode() {
  static int32_t mode = 0;
  return mode;
}

NManualExport::NManualExport(NStream& output, const NString& imagesFolder)
    : Output(output), ImagesFolder(imagesFolder) {
  // An inherited member, so it cannot stand in the initializer list.
  NestingLevel = 1;
}

void NManualExport::Write(const NString& html) {
  Output.WriteLine(html);
}

void NManualExport::WriteText(const NString& html) {
  Output.WriteText(html);
}

void NManualExport::WriteControlPage(NControl& control, const NString& name, bool subWindow) {
  // A page begun from inside a section finds Nesting above 0 and gets no overview, whatever the
  // Overview flag says.
  if (!subWindow) {
    ExportManualSection(control, *this, name, Overview && Nesting == 0);
    return;
  }
  // Applies to the first section alone, which clears it before going on to its children.
  SubWindow = true;
  ExportManualSection(control, *this, NString(), false);
  SubWindow = false;
}

NString NManualExport::FindControlType(const NString& name) const {
  // An empty result is the sign for a type not stored, so stored HTML must not be empty.
  for (const auto& [type, html] : ControlTypes)
    if (EqualNoCase(type, name)) return html;
  return NString();
}

void NManualExport::AddControlType(const NString& name, const NString& html) {
  ControlTypes.emplace_back(name, html);
}

bool HasHelpInDescendants(NControl& control) {
  // The control itself is not tested. Each child gets a fresh element, so that one child's info
  // text cannot be taken for another's, and the search stops at the first help found.
  for (NControl* child : control.Children) {
    NXmlElement element;
    child->ExportHelp(element);
    if (!element.GetAttributeText(NXmlKey("info"), NString()).IsEmpty()) return true;
    if (HasHelpInDescendants(*child)) return true;
  }
  return false;
}

void ExportManualOverview(NControl& control, NManualExport& exporter, const NString& title,
                          bool& openedContainer) {
  // A small control writes nothing and leaves openedContainer untouched, so the caller has to
  // start it at false. Unlike WriteSection, the overview does not raise NestingLevel: sections of
  // the children start at the same heading level as the overview.
  if (!IsLarge(control)) return;
  const int32_t level = std::min(exporter.NestingLevel, kDeepestHeading);
  NString text("<p></p>");
  if (!exporter.SubWindow) {
    AppendContainerStart(text, level);
    openedContainer = true;
  }
  if (!title.IsEmpty()) AppendHeading(text, level, title);
  AppendMainPicture(text, control, exporter);
  exporter.WriteText(text);
}

void ExportManualSection(NControl& control, NManualExport& exporter, const NString& title,
                         bool overview) {
  bool opened = false;
  {
    // The scope ends before the Notify call below, so windows exported from there start at the
    // outer nesting and heading level instead of inside this section.
    const SectionScope scope(exporter);
    NXmlElement element;
    // One call fills the element for both the section and the control type's entry.
    control.ExportHelp(element);
    const NString help = element.GetAttributeText(NXmlKey("info"), NString());

    bool written = false;
    NString found;
    if (HasOwnSection(control, help)) {
      found = FindTitle(control, title, help);
      // A section dropped here counts as not written, so the overview can take its place under the
      // title just found.
      if (!SaysNothing(help, found)) {
        opened = WriteSection(control, exporter, found, help);
        written = true;
      }
    }
    if (!written && overview) ExportManualOverview(control, exporter, found, opened);
    // Cleared before the children, so that they get divisions again, and also when this control
    // wrote no section.
    exporter.SubWindow = false;

    ExportCaptionButtons(control, exporter);
    AddControlTypeEntry(control, exporter, element);
    ExportChildren(control, exporter);
    // Closed after the children, so that their sections lie inside this division.
    if (opened) exporter.WriteText(NString("</div>"));
  }
  if (IsDocumenting()) control.Notify(exporter);
}
