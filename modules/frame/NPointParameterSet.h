#pragma once
// A set of point parameters that mirrors the points of a module's envelope
// as host parameters (four per point): the dynamics module's "Custom shape",
// the waveshaper's "Shape". The slot starts with the creator of the
// modulator subsystem's custom-shape point parameters
// (modules/frame/NCustomShapePointSet.h); with the creator removed a module
// makes no set, keeps the settings it would hand one, and its shape works
// without point parameters. Tests install a recording creator.
//
// Threads: made and attached on the control thread, during parameter set-up.

#include <cstdint>
#include <memory>

class NAudioPlugin;
class NEnvelope;
class NString;

class NPointParameterSet {
public:
  virtual ~NPointParameterSet() = default;

  // Records module and envelope, takes the name, follows the envelope's
  // changes and builds its point parameters from the points; addToPlugin
  // appends the set to the module's extra parameter objects.
  virtual void Attach(NAudioPlugin& module, NEnvelope& envelope, const NString& name,
                      bool addToPlugin) = 0;

  int32_t tag = 0;       // handed to every point parameter
  bool publish = false;  // the points that exist are published to the host
  int32_t maxPoints = 0; // four parameters a point; 0 leaves the set's own limit
};

using NPointParameterSetCreator = std::unique_ptr<NPointParameterSet> (*)();

// Installs the creator (null removes it). Any thread.
void SetPointParameterSetCreator(NPointParameterSetCreator creator);
// A new set, or null when no creator is installed.
std::unique_ptr<NPointParameterSet> CreatePointParameterSet();
