/*
 * Carries a plug-in's main preset settings to and from a file through an XML element, which Save
 * has the plug-in fill and Load hands back to it.
 */
#include "editor/NSettingsFile.h"

#include "io/streams/NFileReplacement.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"

void NSettingsFile::WriteDocument(NStream& stream, const NXmlElement& settings) {
  stream.WriteLine(settings.SaveToText());
}

void NSettingsFile::SaveDocument(const NString& path, const NXmlElement& settings) {
  NFileReplacement file(path);
  WriteDocument(file.GetStream(), settings);
  // An exception while writing skips this line, and without the commit the file at path is not
  // replaced.
  file.Commit();
}

void NSettingsFile::LoadDocument(const NString& path, NXmlElement& settings) {
  settings.LoadFromFile(path);
}

void NSettingsFile::Save(NModularTemplatePlugin& plugin, const NString& path) {
  NXmlElement settings{NString::FromAnsi(kRootName)};
  plugin.StorePresetDocument(settings, NString());
  SaveDocument(path, settings);
}

void NSettingsFile::Load(NModularTemplatePlugin& plugin, const NString& path) {
  NXmlElement settings{NString::FromAnsi(kRootName)};
  LoadDocument(path, settings);
  plugin.ApplyPresetDocument(settings, NString());
}
