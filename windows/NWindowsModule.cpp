/*
 * Gives a module its root control and its style on top of the shared manager, and shrinks that
 * style when a window is too large for the screen. InitializeGui sets up the window system, the
 * root control and the style in that order, and undoes the last two on failure. CurrentStyle
 * stands for one counted reference, so it is replaced or cleared together with a call that settles
 * that reference in the manager. Before settings are loaded into an existing style,
 * MakeStyleUnique separates it from the styles of other holders.
 */
#include "windows/NWindowsModule.h"

#include <cmath>
#include <cstdint>

#include "core/events/NEventQueue.h"
#include "core/threads/NEntryGuard.h"
#include "core/module/NFrameworkState.h"
#include "core/module/NSystemMessageBox.h"
#include "io/streams/NFileStream.h"
#include "io/resources/NResourceLibrary.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"
#include "windows/NGuiCreators.h"
#include "windows/NWindowControl.h"
#include "windows/NWindowDrawers.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr char kNoStyle[] =
    "No style couldn't be created. Ensure you have any fonts installed in your operating system. "
    "Consider reinstalling the software and/or operating system.";

void LoadStyleSettingsFile(const NString& path, NXmlElement& document) {
  NFileStream file(path, NFileStream::kRead);
  document.Load(file);
}

// The window's minimal size, computed anew, plus the margin within area.
bool Fits(NWindowControl& window, NSize area, int32_t dx, int32_t dy) {
  const NSize minimal = window.ComputeLayout();
  // Widened to 64 bits so that a large minimal size plus the margin cannot overflow.
  return int64_t{minimal.Width} + dx <= area.Width && int64_t{minimal.Height} + dy <= area.Height;
}

// "Resize" of 1.0 is 5 steps of 0.2; below 0.1 (or not a number) counts as
// 1.0.
int32_t ResizeSteps(double resize) {
  // Written as a negation because comparisons with NaN are false, which sends NaN into this branch
  // too.
  if (!(resize >= 0.1)) return 5;
  const double steps = std::nearbyint(resize * 5);
  // Converting a double beyond the range of int32_t is undefined, hence the clamp. A "Resize" of
  // 0.8 gives 4 steps.
  return steps < INT32_MAX ? static_cast<int32_t>(steps) : INT32_MAX;
}

} // namespace

NWindowsModule::NWindowsModule() : mWindows(&NWindows::AddModuleReference()) {}

void NWindowsModule::ServeCallingThread() {
  NEventQueue::UseThreadQueue();
  mWindows->ServeCallingThread();
}

NWindowsModule::~NWindowsModule() {
  // Must come first: it releases the style through mWindows, which the next line may delete.
  CloseNWindows();
  NWindows::DropModuleReference();
}

void NWindowsModule::InitializeGui(NXmlElement& settings) {
  InitializeGui(&settings, nullptr, nullptr);
}

void NWindowsModule::InitializeGui(NXmlElement* settings, NStyleBase* style,
                                   std::unique_ptr<NWindowSystem> windowSystem) {
  try {
    mWindows->InitWindowSystem(std::move(windowSystem));
    if (!mRootControl) {
      const auto create = GuiCreators().rootControl;
      mRootControl = create ? create(*this) : std::make_unique<NWindowControl>();
    }
    // With a style already in place the call ends here, and a style passed in is ignored.
    if (CurrentStyle) return;
    if (style) {
      // Set before the steps that can raise, so the handler below finds the style and releases it.
      // A style handed in by the caller is therefore deleted on failure if the registered
      // reference was its last.
      CurrentStyle = style;
      mWindows->RegisterStyle(style);
      style->SetOwner(this);
      style->ReadStyle(this);
    } else {
      LoadStyle(settings);
    }
  } catch (NException& exception) {
    ShowMessageBox(NString("Could not initialize the GUI subsystem.\n\nError: ")
                       .Append(exception.GetMessage()));
    // The window system, once initialised, stays with the manager, so a retry passes over that
    // step and builds the root control again.
    mRootControl.reset();
    if (NStyleBase* failed = CurrentStyle) {
      CurrentStyle = nullptr;
      mWindows->ReleaseStyle(failed);
    }
    throw;
  }
}

void NWindowsModule::LoadStyle(NXmlElement* settings) {
  const auto load = GuiCreators().loadStyle;
  if (load) load(*this, settings);
  // Success is judged by CurrentStyle alone, so a missing creator and one that sets no style end
  // in the same exception.
  if (!CurrentStyle) NException::Raise(NString(kNoStyle));
}

void NWindowsModule::CreateStyle(NXmlElement* product) {
  if (CurrentStyle)
    CurrentStyle = mWindows->MakeStyleUnique(CurrentStyle);
  else if (CreateBuiltInStyle(product))
    return;
  NXmlElement settings;
  try {
    const bool sharedForOwn = LoadStyleSettings(settings);
    // The product's values are merged when per-product settings are wanted but the shared file had
    // to serve. A file of the product's own is used as it stands.
    if (product && sharedForOwn) settings.Merge(*product);
    ApplyStyleFor(settings);
    SettingsFileMissing = false;
  } catch (const NException&) {
    // Reached when loading the file or applying its settings raises. The second attempt is not
    // guarded, so its exception leaves CreateStyle.
    SettingsOrigin = -1;
    ApplyStyleFor(product ? *product : settings);
  }
  if (!CurrentStyle) NException::Raise(NString(kNoStyle));
}

// Needs CurrentStyle to be null on entry, since the handler releases whatever it finds there.
// False sends CreateStyle on to the settings file.
bool NWindowsModule::CreateBuiltInStyle(NXmlElement* product) {
  const auto create = GuiCreators().style;
  if (!create) return false;
  try {
    auto* builtIn = dynamic_cast<NResourceLibrary*>(GetFrameworkState().GetResourceLibrary());
    if (!builtIn) NException::Raise(NString("Cannot find requested resource (nstyle)."), 0);
    // A separate library is filled from the resource, so merging the product's values does not
    // alter the framework's own.
    auto library = std::make_unique<NResourceLibrary>();
    library->Load(builtIn->FindResource(NString("nstyle")).GetStream());
    if (product) library->Merge(*product);
    NStyleBase* style = create().release();
    style->SetOwner(this);
    CurrentStyle = style;
    mWindows->RegisterStyle(style);
    style->SetResources(std::move(library));
    style->ReadStyle(this);
    return true;
  } catch (const NException&) {
    if (NStyleBase* failed = CurrentStyle) {
      CurrentStyle = nullptr;
      mWindows->ReleaseStyle(failed);
    }
    return false;
  }
}

void NWindowsModule::ApplyStyleFor(NXmlElement& settings) {
  if (!CurrentStyle) {
    CurrentStyle = mWindows->GetStyle(this, settings);
    return;
  }
  // Changes the style in place, for whoever else refers to it as well, so the caller must have
  // made it unique first.
  CurrentStyle->SetOwner(this);
  CurrentStyle->LoadSettings(settings);
  CurrentStyle->ReadStyle(this);
}

void NWindowsModule::CloseNWindows() {
  NGuardedCall(
      "NWindowsModule::CloseNWindows",
      [&] {
        // The controls go while the style still exists. CurrentStyle is then cleared before its
        // release, which may delete the style.
        mRootControl.reset();
        if (NStyleBase* style = CurrentStyle) {
          CurrentStyle = nullptr;
          mWindows->ReleaseStyle(style);
        }
        ReleaseOpenGLDrawers();
      },
      [](NException&) {});
}

// True means that per-product settings are wanted but the shared file was read. SettingsOrigin
// changes only after a successful load: 1 for the product's file, 0 for the shared one.
bool NWindowsModule::LoadStyleSettings(NXmlElement& document) {
  if (PerProductSettings) {
    const NString own = GetStyleSettingsPath(true);
    if (NFile::Exists(own)) {
      LoadStyleSettingsFile(own, document);
      SettingsOrigin = 1;
      return false;
    }
  }
  LoadStyleSettingsFile(GetStyleSettingsPath(false), document);
  SettingsOrigin = 0;
  return PerProductSettings;
}

void NWindowsModule::StoreStyleConfiguration(NXmlElement& element) {
  element.SetName(NString("StyleConfiguration"));
  if (CurrentStyle) CurrentStyle->StoreSettings(element);
}

void NWindowsModule::SaveStyleSettings(int32_t perProduct) {
  NXmlElement document;
  StoreStyleConfiguration(document);
  // Negative follows PerProductSettings, 0 selects the shared file and a positive value the
  // product's own.
  document.SaveXMLToFile(
      GetStyleSettingsPath(perProduct < 0 ? PerProductSettings : perProduct != 0), false);
}

NString NWindowsModule::GetStyleSettingsPath(bool perProduct) const {
  return NFile::CombinePath(GetDataPath_User(perProduct ? GetModuleName() : NString(), false),
                            NString("StyleSettingsV13.cfg"));
}

bool NWindowsModule::EnsureWindowFitsTheScreen(NWindowControl* window, bool save, int32_t dx,
                                               int32_t dy) {
  // False covers a null window, a window that cannot be made to fit and an NException on the way.
  return NGuardedCall(
      "NWindowsModule::EnsureWindowFitsTheScreen",
      [&] { return window && FitWindow(*window, save, dx, dy); }, [](NException&) { return false; },
      false);
}

bool NWindowsModule::FitWindow(NWindowControl& window, bool save, int32_t dx, int32_t dy) {
  NWindowSystem* system = mWindows->GetWindowSystem();
  if (!system) NException::Raise(NString("The window system has not been initialized."));
  NRect work;
  system->GetWorkAreaAt(work, nullptr);
  // The edges are inclusive, hence the 1: Left 0 and Right 1919 make a width of 1920.
  const NSize area = {work.Right - work.Left + 1, work.Bottom - work.Top + 1};
  if (Fits(window, area, dx, dy)) return true;
  if (!CurrentStyle) NException::Raise(NString(kNoStyle));
  CurrentStyle = mWindows->MakeStyleUnique(CurrentStyle);
  NXmlElement document;
  CurrentStyle->StoreSettings(document);
  int32_t steps =
      ResizeSteps(document.HasAttribute("Resize") ? document.GetAttribute().ToDouble() : 1.0);
  // The loop stops at 5 steps (1.0) below a scale of 1.5, else at 3 (0.6). From 7 steps with floor
  // 5 it tries 1.2, then 1.0; starting at 5 it is skipped.
  const int32_t floor = mWindows->GetDefaultScale() < 1.5 ? 5 : 3;
  bool fits = false;
  while (steps > floor && !fits) {
    --steps;
    document.SetAttribute("Resize", NVariant(steps * 0.2));
    ApplyStyleSettings(document, window);
    fits = Fits(window, area, dx, dy);
  }
  if (!fits) {
    document.SetAttribute("Style", NVariant(NString("Zeza")));
    document.SetAttribute("SetDefaultColors", NVariant(int8_t{1}));
    ApplyStyleSettings(document, window);
    fits = Fits(window, area, dx, dy);
  }
  // The changed style stays in force even when nothing fits; just the saving depends on a fit.
  if (fits && save) SaveStyleSettings(-1);
  return fits;
}

void NWindowsModule::ApplyStyleSettings(NXmlElement& document, NWindowControl& window) {
  CurrentStyle->LoadSettings(document);
  CurrentStyle->ReadStyle(this);
  mWindows->UpdateStyle(CurrentStyle);
  // UpdateStyle reaches listed top-level windows and swallows failures, so the window about to be
  // measured is restyled directly, whether listed or not.
  window.Restyle();
}
