#pragma once
// A set of point parameters that mirrors the points of a module's envelope
// as host parameters (four per point): the dynamics module's "Custom shape",
// the waveshaper's "Shape". The modulator subsystem makes them through the
// creator installed here; with none installed a module makes no set.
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

  int32_t setting = 0; // handed to every point parameter
  bool flag = false;   // set in every point parameter's option flags
};

using NPointParameterSetCreator = std::unique_ptr<NPointParameterSet> (*)();

// Installs the creator (null removes it). Set at start-up; any thread.
void SetPointParameterSetCreator(NPointParameterSetCreator creator);
// A new set, or null when no creator is installed.
std::unique_ptr<NPointParameterSet> CreatePointParameterSet();
