#pragma once
// The plug-in's settings files: the settings of its main preset system in a
// file of their own, written from the editor and read back. A file is one
// line of text: "$", the base64 form of the zlib-compressed NBX document
// (root "settings"), then CR LF. Reading takes every form a document loader
// reads (NBX or XML text, plain or compressed, or the "$" line).
//
// GUI thread; the preset system's store and load take the plug-in's locks
// inside.

#include "text/strings/NString.h"

class NModularTemplatePlugin;
class NStream;
class NXmlElement;

class NSettingsFile {
public:
  // The file selection window's identifier (both directions share its
  // remembered folder and state), its filter and extension.
  static constexpr const char* kWindowId = "SaveSettings";
  static constexpr const char* kFilterName = "Settings files";
  static constexpr const char* kExtension = "settings";
  static constexpr const char* kRootName = "settings";

  // The document's one line (with CR LF) into stream.
  static void WriteDocument(NStream& stream, const NXmlElement& settings);
  // The document at path, written completely before it replaces the file
  // there; a failure raises and leaves the old file as it was.
  static void SaveDocument(const NString& path, const NXmlElement& settings);
  // settings becomes the document at path; raises the stream's or the
  // loader's error and leaves settings as it was.
  static void LoadDocument(const NString& path, NXmlElement& settings);

  // The main preset system's settings of plugin into the file at path.
  static void Save(NModularTemplatePlugin& plugin, const NString& path);
  // The file at path applied to plugin's main preset system, the values sent
  // to the host. A file that does not read raises before anything changes.
  static void Load(NModularTemplatePlugin& plugin, const NString& path);
};
