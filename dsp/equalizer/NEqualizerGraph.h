#pragma once
// The graph control attached to an equaliser model: the model asks it to
// redraw its curves after the filters were rebuilt. GUI thread.

class NEqualizerGraph {
public:
  virtual ~NEqualizerGraph() = default;
  virtual void Refresh() = 0;
};
