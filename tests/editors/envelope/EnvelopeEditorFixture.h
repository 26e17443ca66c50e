#pragma once
// The envelope editor panel and window in a painted GUI module whose
// window system runs a test's step in place of each modal loop. The edited
// envelope sits under a lock that notes its holds; Describe prints every
// field of an envelope that a restore must bring back.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EnvelopeEditFixture.h"
#include "EnvelopeGraphFixture.h"
#include "editors/envelope/NEnvelopeEditorGraph.h"
#include "editors/envelope/NEnvelopeEditorWindow.h"

// Counts the runs of a control's change event and keeps the last source.
struct EditorChangeCounter : NEventTarget {
  void OnChange(NControlEventData& data) {
    ++runs;
    source = data.source;
    control = data.control;
  }
  int32_t runs = 0;
  void* source = nullptr;
  NControl* control = nullptr;
};

class EnvelopeEditorTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    GuiSettingsTest::SetUp();
    auto given = std::make_unique<EnvelopeWindowSystem>();
    editorSystem = given.get();
    system = given.get();
    module = std::make_unique<NWindowsModule>();
    style = new SceneStyle(log);
    style->OpenFonts(-11);
    module->InitializeGui(nullptr, style, std::move(given));
    root = static_cast<NControl*>(module->GetRootControl());
    envelope.Lock = &lock;
    envelope.MinX = -1, envelope.MaxX = 2;
    envelope.MinY = 0, envelope.MaxY = 0.5;
    envelope.Reset(0.1, 0.4);
    envelope.AddNewPoint(0.5, 0.25, 0.3)->Type = kPointSines;
    envelope.Update();
  }

  // Every field a restore brings back, in one text.
  static std::string Describe(const NEnvelope& e) {
    std::string text;
    char line[320];
    std::snprintf(line, sizeof line,
                  "range %.17g %.17g %.17g %.17g base %.17g units %d %d "
                  "snap %d %d draw %d assignable %d flags %d\n",
                  e.MinX, e.MaxX, e.MinY, e.MaxY, e.FillBaseY, e.OverrideUnitsX, e.OverrideUnitsY,
                  e.SnapToGridX, e.SnapToGridY, e.DrawingMode, e.Assignable, e.EnvelopeFlags);
    text += line;
    for (int32_t i = 0; i < e.PointCount(); ++i) {
      const NEnvelopePoint& p = e.Point(i);
      std::snprintf(line, sizeof line, "%.17g %.17g f%d c%.17g cx%.17g s%.17g %.17g t%d st%d\n",
                    p.X, p.Y, p.PointFlags, p.Curvature, p.CurvatureX, p.SmoothX1, p.SmoothX2,
                    p.Type, p.SmoothingType);
      text += line;
    }
    for (const NEnvelopePoint& slot : e.PointSlots) {
      std::snprintf(line, sizeof line, "slot %.17g %.17g\n", slot.X, slot.Y);
      text += line;
    }
    return text;
  }

  EnvelopeWindowSystem* editorSystem = nullptr;
  EnvelopeNotingLock lock;
  NEnvelope envelope;
};
