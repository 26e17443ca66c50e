/*
 * Builds the registration the host reads. A temporary plug-in is created to learn the bus counts,
 * the channel range and the MIDI use; a fixed chain of channel configurations is then walked, and
 * each one in range becomes a component with its context fields, properties and process procedure.
 * The two creation procedures registered with the effect lead to the dispatch functions that make
 * an instance and its editor.
 */
#include "formats/aax/NAAXDescription.h"

#include "formats/aax/NAAXGUI.h"

#include <string>

#include "formats/aax/NAudioPluginAAXAdapter.h"

namespace {

constexpr const char* kEffectName = "Orvela";
constexpr aax::FourCharCode kManufacturerId = aax::FourChars("Vtrx");
constexpr aax::FourCharCode kProductId = aax::FourChars("Orvl");
constexpr uint32_t kSecondTypeIdBase = 0x5E2A7193;
constexpr uint32_t kPackageVersion = 0x00010200;
constexpr uint32_t kAllChannels = 0xFFFF;

// Component property ids.
constexpr int32_t kPropertyManufacturerId = 11;
constexpr int32_t kPropertyProductId = 12;
constexpr int32_t kPropertyTypeId = 13;
constexpr int32_t kPropertySecondTypeId = 14;
constexpr int32_t kPropertyInputStem = 51;
constexpr int32_t kPropertyOutputStem = 52;
constexpr int32_t kProperty60 = 60;
constexpr int32_t kProperty304 = 304;
constexpr int32_t kProperty308 = 308;

// The chain's steps: a component (inputs, outputs, offset) per step, entered
// at the minimum's step and left at the first the maximum does not reach.
// The offsets are stored by hosts with their projects.
struct Component {
  int32_t inputs;
  int32_t outputs;
  // Added to both type id bases: 2 in and 2 out has offset 2, so its second type id is 0x5E2A7195.
  int32_t offset;
};
// Only the first count entries of components are filled; the others are zero and must not be
// described.
struct Step {
  int32_t channels; // the maximum must reach it
  Component components[3];
  int32_t count;
  bool ambisonic;
};
// Entry i is the step for i + 1 channels. DescribeComponents turns the minimum into a start index
// on that basis, and stops at the first step out of reach, so the order must stay ascending and
// without gaps.
constexpr Step kChain[] = {
    {1, {{1, 1, 0}}, 1, false},
    {2, {{1, 2, 1}, {2, 2, 2}}, 2, false},
    {3, {{3, 3, 5}}, 1, false},
    {4, {{4, 4, 9}}, 1, false},
    {5, {{5, 5, 14}}, 1, false},
    {6, {{6, 6, 20}}, 1, false},
    {7, {{7, 7, 27}}, 1, false},
    {8, {{8, 8, 35}}, 1, false},
    // Above 8: the ambisonic orders, all sharing one offset.
    {9, {{4, 4, 36}, {9, 9, 36}, {16, 16, 36}}, 3, true},
};

} // namespace

// The same count has a different format in each layout: 4 channels give 0x000E0004 as ambisonic
// and 0x00040004 as plain. The low 16 bits are the channel count. Unsupported counts give no stem.
aax::StemFormat NAAXStemFormat(int32_t channels, bool ambisonic) {
  if (ambisonic) {
    switch (channels) {
    case 4:
      return 0x000E0004;
    case 9:
      return 0x00120009;
    case 16:
      return 0x00130010;
    default:
      return aax::kStemNone;
    }
  }
  constexpr aax::StemFormat kPlain[] = {aax::kStemNone, 0x00000001, 0x00010002,
                                        0x00020003,     0x00040004, 0x00050005,
                                        0x00060006,     0x000B0007, 0x000C0008};
  return channels >= 0 && channels <= 8 ? kPlain[channels] : aax::kStemNone;
}

aax::Result DescribeEffects(aax::Collection* collection) {
  aax::EffectDescriptor* descriptor = collection ? collection->NewDescriptor() : nullptr;
  if (!descriptor) return aax::kErrorNullObject;
  DescribeEffect(*descriptor);
  collection->AddEffect(kEffectName, descriptor);
  collection->SetManufacturerName("Vantorix");
  collection->AddPackageName(kEffectName);
  collection->SetPackageVersion(kPackageVersion);
  return aax::kSuccess;
}

// Creates and initialises a whole plug-in to read its information, and catches nothing: if that
// throws, DescribeEffects never reaches AddEffect.
void DescribeEffect(aax::EffectDescriptor& descriptor) {
  NPluginInformation information{};
  NAAXDispatchGetPluginInformation(kEffectName, "", &information);
  descriptor.AddName(kEffectName);
  descriptor.AddProcPtr(&NAAXCreateEffectParameters, aax::EffectDescriptor::kProcEffectParameters);
  descriptor.AddProcPtr(&NAAXCreateEffectGUI, aax::EffectDescriptor::kProcEffectGUI);
  DescribeComponents(descriptor, information);
}

// With a minimum of 1 and a maximum of 2, the walk starts at index 0 and adds 1/1, 1/2 and 2/2
// (offsets 0, 1 and 2), then returns at the step for 3.
void DescribeComponents(aax::EffectDescriptor& descriptor, const NPluginInformation& information) {
  // Clamped to 1 to 9 first, so the index stays inside the chain: a minimum of 0 starts at index
  // 0, one of 12 at index 8.
  const int32_t first = std::min(std::max(information.minChannels, 1), 9) - 1;
  for (int32_t s = first; s < static_cast<int32_t>(std::size(kChain)); ++s) {
    const Step& step = kChain[s];
    if (information.maxChannels < step.channels) return;
    for (int32_t c = 0; c < step.count; ++c)
      DescribeComponent(descriptor, information, step.components[c].inputs,
                        step.components[c].outputs, step.components[c].offset, step.ambisonic);
  }
}

void DescribeComponent(aax::EffectDescriptor& descriptor, const NPluginInformation& information,
                       int32_t inputs, int32_t outputs, int32_t offset, bool ambisonic) {
  aax::ComponentDescriptor* component = descriptor.NewComponentDescriptor();
  // Only this configuration is left out; the caller goes on with the next.
  if (!component) return;
  component->AddAudioIn(aax::kFieldAudioInput);
  if (information.inputBusCount >= 2) component->AddSideChainIn(aax::kFieldSideChain);
  component->AddAudioOut(aax::kFieldAudioOutput);
  // Bus 1 is the main output added above, so the stereo extras start with "Output 2".
  for (int32_t bus = 2; bus <= information.outputBusCount; ++bus)
    component->AddAuxOutputStem(0, aax::kStemStereo, ("Output " + std::to_string(bus)).c_str());
  component->AddAudioBufferLength(aax::kFieldBufferLength);
  // EffectInit ties the bypass parameter to this field.
  component->AddDataInPort(aax::kFieldBypassPacket, 4, 1);
  // InitializeContextField writes the adapter's address here; 8 bytes hold a 64-bit pointer.
  component->AddPrivateData(aax::kFieldPrivateData, 8, 0);
  if (information.midiInput)
    component->AddMIDINode(aax::kFieldMidiInput, 0, "Orvela", kAllChannels);
  if (information.midiOutput)
    component->AddMIDINode(aax::kFieldMidiOutput, 1, "Orvela Out", kAllChannels);
  aax::PropertyMap* properties = component->NewPropertyMap();
  properties->AddProperty(kPropertyManufacturerId, kManufacturerId);
  properties->AddProperty(kPropertyProductId, kProductId);
  properties->AddProperty(kProperty60, 1);
  properties->AddProperty(kPropertyInputStem, NAAXStemFormat(inputs, ambisonic));
  properties->AddProperty(kPropertyOutputStem, NAAXStemFormat(outputs, ambisonic));
  // Both ids are a base plus the offset, so changing a base would move the ids of all components
  // at once.
  properties->AddProperty(kPropertyTypeId, kManufacturerId + static_cast<uint32_t>(offset));
  properties->AddProperty(kPropertySecondTypeId, kSecondTypeIdBase + static_cast<uint32_t>(offset));
  properties->AddProperty(kProperty304, 1);
  properties->AddProperty(kProperty308, 1);
  component->AddProcessProc(&NAAXProcessCallback, properties);
  descriptor.AddComponent(component);
}

void* NAAXCreateEffectParameters() {
  return NAAXDispatchCreateInstance(kEffectName, "");
}

void* NAAXCreateEffectGUI() {
  return NAAXDispatchCreateGUI(kEffectName);
}
