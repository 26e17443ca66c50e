// Renders the product's editor as a host opens it, on the headless display
// (no window shows), at its default size, and writes it as a PNG file.
//   orvela-editor-snapshot <output.png>

#include <cstdio>
#include <memory>

#include "core/containers/NException.h"
#include "editor/NAudioPluginEditor.h"
#include "editors/NProductEditor.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NPngCodec.h"
#include "io/streams/NFileStream.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/ProductCreators.h"
#include "windows/NGpuSettings.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

// Takes the plug-in through one whole session, from creation over opening the editor to
// Uninitialize. Returns false when CreateEditor reports no editor; an NException passes through to
// main.
bool Snapshot(const char* path) {
  InstallProductCreators();
  InstallProductEditor();
  // Declared before the plug-in, which is given its address: locals are destroyed in reverse
  // order, so the module outlives the plug-in.
  NWindowsModule module;
  // The software drawer paints the headless surface.
  GpuSettings().Enable = 0;
  std::unique_ptr<NAudioPlugin> plugin =
      CreatePlugin(NPluginDescription{&module, NString("Orvela"), NString()});
  plugin->SetModule(&module);
  plugin->Initialize();
  bool written = false;
  if (plugin->CreateEditor()) {
    plugin->ShowEditor(false);
    plugin->SetEditorOpen(true);
    plugin->ResizeEditorWindow(true);
    auto& editor = dynamic_cast<NAudioPluginEditor&>(*plugin->GetEditorWindow());
    editor.ShowWindow();
    module.GetWindows().Fire();
    NBitmap shot;
    editor.TakeWindowScreenshot(shot);
    // Opened only after the screenshot is taken, so an exception in the steps before leaves a file
    // already at path untouched.
    NFileStream file(NString::FromAnsi(path), NFileStream::kWrite | NFileStream::kCreate);
    WritePNG(shot, file);
    std::printf("editor: %s (%d x %d)\n", path, shot.Width, shot.Height);
    written = true;
    plugin->SetEditorOpen(false);
  }
  // Reached with or without an editor, and after the editor has been set closed.
  plugin->Uninitialize();
  return written;
}

} // namespace

// Exits with 0 when the picture is written, 1 when the editor or a step fails with an NException,
// and 2 for a wrong argument count.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  try {
    if (Snapshot(argv[1])) return 0;
    std::fprintf(stderr, "the editor could not be made\n");
  } catch (NException& exception) {
    const NBuffer text = exception.GetMessage().ToUtf8(false);
    // Printed by its size, so the text needs no terminating zero.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.GetSize()),
                 reinterpret_cast<const char*>(text.GetData()));
  }
  return 1;
}
