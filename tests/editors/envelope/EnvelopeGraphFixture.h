#pragma once
// An envelope graph in a plain graph editor (the plot fills the editor),
// points added by value, pixels of values, and listeners that note the
// envelope's change events and the lock's holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graph/GraphEditorFixture.h"
#include "core/threads/NLockable.h"
#include "editors/envelope/NEnvelopeGraph.h"

// Notes the point index of every change event and its source.
struct EnvelopeChanges : NEventTarget {
  void OnChanged(NEventData& data) {
    indices.push_back(static_cast<NEnvelopeGraphEventData&>(data).pointIndex);
    source = data.source;
  }
  std::vector<int32_t> indices;
  void* source = nullptr;
};

// A lock that never blocks and notes every hold: "S" shared, "X" exclusive,
// "s" and "x" their releases.
class EnvelopeNotingLock : public NLockable {
public:
  bool Acquire(bool wait, bool exclusive, bool busyWait) override {
    (void)wait, (void)busyWait;
    holds += exclusive ? "X" : "S";
    return true;
  }
  void Release(bool exclusive) override { holds += exclusive ? "x" : "s"; }
  std::string holds;
};

class EnvelopeGraphTest : public GraphEditorTest {
protected:
  void SetUp() override {
    GraphEditorTest::SetUp();
    editor = &MakeEditor({301, 201});
    editor->SetPlain();
    Relayout(*editor);
    editor->AddLayer(graph, false);
    graph.envelope->ChangedEvent.Connect(changes, &EnvelopeChanges::OnChanged);
  }

  NEnvelopePoint& Add(double x, double y, uint8_t pointFlags = kDefaultPointFlags,
                      int32_t type = kPointMode2) {
    NEnvelopePoint* point = graph.envelope->AddNewPoint(x, y, 0);
    point->PointFlags = pointFlags;
    point->Type = type;
    return *point;
  }
  // Rebuilds the curve and the mapping after the points changed.
  void Refresh() {
    graph.envelope->Update();
    graph.curve.Build(*graph.envelope, false, true);
    graph.Update(*editor);
  }
  int32_t PixelX(double x) const { return static_cast<int32_t>(graph.ToPixelX(x)); }
  int32_t PixelY(double y) const { return static_cast<int32_t>(graph.ToPixelY(y)); }

  NGraphEditor* editor = nullptr;
  NEnvelopeGraph graph;
  EnvelopeChanges changes;
};
