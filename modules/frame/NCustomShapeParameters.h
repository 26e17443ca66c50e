#pragma once
// A set that mirrors an envelope's points as parameters (four per point),
// made by the modulator subsystem through the creator installed here. With
// no creator installed a module has no such set: it keeps the settings it
// would hand one (tag, publishing flag, point limit) and its shape works
// without point parameters. Tests install a recording creator.
//
// Threads: made, set up and destroyed on the control thread while the
// module declares its parameters.

#include <cstdint>
#include <memory>

class NAudioPlugin;
class NEnvelope;
class NString;

class NCustomShapeParameters {
public:
  virtual ~NCustomShapeParameters() = default;

  // Binds the set to plugin and envelope under name, follows the envelope's
  // changes, joins the plug-in's point-parameter sets with addToPlugin and
  // builds its point parameters from the envelope.
  virtual void Setup(NAudioPlugin& plugin, NEnvelope& envelope, const NString& name,
                     bool addToPlugin) = 0;

  int32_t tag = 0;       // handed to every point parameter
  bool publish = false;  // points that exist are published to the host
  int32_t maxPoints = 0; // four parameters per point
};

using NCustomShapeParametersCreator = std::unique_ptr<NCustomShapeParameters> (*)();

// Installs the creator (null removes it). Set at start-up; any thread.
void SetCustomShapeParametersCreator(NCustomShapeParametersCreator creator);
// A new set, or null when no creator is installed.
std::unique_ptr<NCustomShapeParameters> CreateCustomShapeParameters();
