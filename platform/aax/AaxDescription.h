#pragma once
// The objects an effect fills when the host registers the library: the
// collection of effects, each effect's descriptor with its procedures and
// components, each component's context fields, stems and property map. They
// only record what they are told; the host reads them back. Then the
// registration routine behind the library's ACF exports.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/aax/AaxTypes.h"

namespace aax {

class PropertyMap {
public:
  void AddProperty(int32_t id, uint32_t value) { mProperties.emplace_back(id, value); }
  const std::vector<std::pair<int32_t, uint32_t>>& Properties() const { return mProperties; }

private:
  std::vector<std::pair<int32_t, uint32_t>> mProperties;
};

class ComponentDescriptor {
public:
  enum class FieldKind {
    AudioInput,
    SideChainInput,
    AudioOutput,
    BufferLength,
    DataInPort,
    PrivateData,
    MidiNode
  };
  struct Field {
    Field(int32_t index, FieldKind kind, int32_t size = 0, int32_t option = 0,
          std::string name = {}, uint32_t channelMask = 0)
        : index(index), kind(kind), size(size), option(option), name(std::move(name)),
          channelMask(channelMask) {}
    int32_t index;
    FieldKind kind;
    int32_t size;     // data port and private data: bytes
    int32_t option;   // port kind, private-data options or MIDI node kind
    std::string name; // MIDI node
    uint32_t channelMask;
  };
  struct AuxOutputStem {
    int32_t field;
    StemFormat stem;
    std::string name;
  };

  void AddAudioIn(int32_t field) { mFields.emplace_back(field, FieldKind::AudioInput); }
  void AddSideChainIn(int32_t field) { mFields.emplace_back(field, FieldKind::SideChainInput); }
  void AddAudioOut(int32_t field) { mFields.emplace_back(field, FieldKind::AudioOutput); }
  void AddAudioBufferLength(int32_t field) { mFields.emplace_back(field, FieldKind::BufferLength); }
  void AddDataInPort(int32_t field, int32_t size, int32_t portKind) {
    mFields.emplace_back(field, FieldKind::DataInPort, size, portKind);
  }
  void AddPrivateData(int32_t field, int32_t size, int32_t options) {
    mFields.emplace_back(field, FieldKind::PrivateData, size, options);
  }
  void AddMIDINode(int32_t field, int32_t kind, const char* name, uint32_t mask) {
    mFields.emplace_back(field, FieldKind::MidiNode, 0, kind, name, mask);
  }
  void AddAuxOutputStem(int32_t field, StemFormat stem, const char* name) {
    mAuxStems.push_back({field, stem, name});
  }
  PropertyMap* NewPropertyMap() { return mPropertyMaps.emplace_back(new PropertyMap).get(); }
  void AddProcessProc(ProcessProc proc, const PropertyMap* properties) {
    mProcess = proc;
    mProperties = properties;
  }

  const std::vector<Field>& Fields() const { return mFields; }
  const std::vector<AuxOutputStem>& AuxStems() const { return mAuxStems; }
  ProcessProc GetProcessProc() const { return mProcess; }
  const PropertyMap* GetProperties() const { return mProperties; }

private:
  std::vector<Field> mFields;
  std::vector<AuxOutputStem> mAuxStems;
  std::vector<std::unique_ptr<PropertyMap>> mPropertyMaps;
  ProcessProc mProcess = nullptr;
  const PropertyMap* mProperties = nullptr;
};

class EffectDescriptor {
public:
  using CreateProc = void* (*)();
  static constexpr int32_t kProcEffectParameters = 0;
  static constexpr int32_t kProcEffectGUI = 1;

  // Null when the host has no more to give.
  virtual ComponentDescriptor* NewComponentDescriptor();
  virtual ~EffectDescriptor() = default;
  void AddName(const char* name) { mNames.emplace_back(name); }
  void AddProcPtr(CreateProc proc, int32_t procId) { mProcs.emplace_back(procId, proc); }
  // Takes a descriptor this effect made.
  void AddComponent(ComponentDescriptor* component) { mComponents.push_back(component); }

  const std::vector<std::string>& Names() const { return mNames; }
  CreateProc FindProc(int32_t procId) const;
  const std::vector<ComponentDescriptor*>& Components() const { return mComponents; }

private:
  std::vector<std::string> mNames;
  std::vector<std::pair<int32_t, CreateProc>> mProcs;
  std::vector<std::unique_ptr<ComponentDescriptor>> mMade;
  std::vector<ComponentDescriptor*> mComponents;
};

class Collection {
public:
  virtual ~Collection() = default;
  // Null when the host has no more to give.
  virtual EffectDescriptor* NewDescriptor();
  Result AddEffect(const char* effectId, EffectDescriptor* descriptor);
  void SetManufacturerName(const char* name) { mManufacturer = name; }
  void AddPackageName(const char* name) { mPackageNames.emplace_back(name); }
  void SetPackageVersion(uint32_t version) { mPackageVersion = version; }

  const std::vector<std::pair<std::string, EffectDescriptor*>>& Effects() const { return mEffects; }
  const std::string& ManufacturerName() const { return mManufacturer; }
  const std::vector<std::string>& PackageNames() const { return mPackageNames; }
  uint32_t PackageVersion() const { return mPackageVersion; }

private:
  std::vector<std::unique_ptr<EffectDescriptor>> mMade;
  std::vector<std::pair<std::string, EffectDescriptor*>> mEffects;
  std::string mManufacturer;
  std::vector<std::string> mPackageNames;
  uint32_t mPackageVersion = 0;
};

// The library routines behind the ACF exports. RegisterPlugin makes a
// collection, has describe fill it and hands it to *definition (the caller
// owns it: delete it as a Collection); a failure of describe, raised or
// answered, leaves *definition null and answers kErrorDescriptionFailed.
// Raises std::bad_alloc when the collection cannot be made.
using DescribeEffectsProc = Result (*)(Collection* collection);
int32_t RegisterPlugin(DescribeEffectsProc describe, void* host, void** definition);
int32_t RegisterComponent(void* host, uint32_t index, void** definition);
int32_t GetClassFactory(void* host, const void* classId, const void* interfaceId, void** factory);
int32_t CanUnloadNow(void* host);
int32_t Startup(void* host);
int32_t Shutdown(void* host);
int32_t GetSDKVersion(uint64_t* version);

} // namespace aax
