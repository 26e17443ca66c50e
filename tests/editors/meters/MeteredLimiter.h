#pragma once
// A limiter module with its fine curve under a modular parent, made while
// the meter displays are installed, so that it holds the meter set the
// installed creator makes; the makers are removed again once it stands.

#include "editor/NEditorDisplayCreators.h"
#include "editors/meters/NGainReductionMeters.h"
#include "editors/meters/NMeterDisplays.h"
#include "modules/FakeModularParent.h"
#include "modules/frame/NMeters.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/limiter/NDynamicsPlugin.h"

struct MeterDisplaysInstalled {
  MeterDisplaysInstalled() { InstallMeterDisplays(); }
};

struct MeteredLimiter : MeterDisplaysInstalled {
  MeteredLimiter() {
    parent.Adopt(module, 2, 48000);
    SetMetersCreator(nullptr);
    EditorDisplayCreators().meter = nullptr;
  }
  // The meter set the installed creator made, or null.
  NGainReductionMeters* Meters() { return dynamic_cast<NGainReductionMeters*>(module.GetMeters()); }

  FakeModularParent parent{6, NModulePlugin::kFineCurve};
  NDynamicsPlugin module{NPluginDescription{}};
};
