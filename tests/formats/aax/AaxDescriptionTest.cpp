/*
 * Checks what the AAX description code tells a host about the plug-in: its effect, the components
 * with their properties and fields, the stem formats and the exported routines' answers. Some
 * tests register the whole library through Registration and read back the recorded collection;
 * others call DescribeComponents on an empty descriptor with a hand-made NPluginInformation, which
 * reaches channel ranges the test plug-in does not have. Property and Chain boil a descriptor down
 * to numbers that can be compared. Options go into NextOptions before the plug-in is created,
 * since they decide what is described.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AaxTestSupport.h"
#include "AllocationCounter.h"
#include "formats/aax/NAAXDescription.h"

namespace {

using namespace aaxtest;
using Kind = ComponentDescriptor::FieldKind;

// Expected as property 11 and also as the base of property 13, which adds a number for the layout;
// Chain subtracts it again.
constexpr uint32_t kVtrx = FourChars("Vtrx");

// Searches by the field's index, not its place in the list. Null means the component does not
// declare the field, which the tests use to check for absence.
const ComponentDescriptor::Field* FindField(const ComponentDescriptor& component, int32_t index) {
  for (const auto& field : component.Fields())
    if (field.index == index) return &field;
  return nullptr;
}

uint32_t Property(const ComponentDescriptor& component, int32_t id) {
  for (const auto& [key, value] : component.GetProperties()->Properties())
    if (key == id) return value;
  // A missing property fails the test but does not stop it: the caller goes on with 0, so a Chain
  // comparison after it may fail as well.
  ADD_FAILURE() << "no property " << id;
  return 0;
}

// (inputs, outputs, offset) of each component, read back from its properties.
std::vector<std::array<uint32_t, 3>> Chain(const EffectDescriptor& effect) {
  std::vector<std::array<uint32_t, 3>> chain;
  // The low 16 bits of a stem value are its channel count: 0x00010002 gives 2 and 0x000E0004 gives
  // 4. The upper half, which tells a plain stem from an ambisonic one, is cut off here and checked
  // separately.
  for (const ComponentDescriptor* component : effect.Components())
    chain.push_back({Property(*component, 51) & 0xFFFF, Property(*component, 52) & 0xFFFF,
                     Property(*component, 13) - kVtrx});
  return chain;
}

NPluginInformation Information(int32_t minimum, int32_t maximum, int32_t inputBuses = 1,
                               int32_t outputBuses = 1) {
  // The two zeros are the MIDI flags, so components made from this record describe a plug-in
  // without MIDI.
  return {inputBuses, outputBuses, minimum, maximum, 0, 0};
}

using AaxDescriptionTest = AaxTest;

TEST_F(AaxDescriptionTest, TheLibraryRegistersOneEffectWithThreeComponents) {
  const Registration registration;
  ASSERT_EQ(registration.result, kSuccess);
  const Collection& collection = *registration.collection;
  ASSERT_EQ(collection.Effects().size(), 1u);
  EXPECT_EQ(collection.Effects()[0].first, "Orvela");
  EXPECT_EQ(collection.ManufacturerName(), "Vantorix");
  EXPECT_EQ(collection.PackageNames(), std::vector<std::string>{"Orvela"});
  EXPECT_EQ(collection.PackageVersion(), 0x00010200u);
  const EffectDescriptor& effect = *registration.Effect();
  EXPECT_EQ(effect.Names(), std::vector<std::string>{"Orvela"});
  using Row = std::array<uint32_t, 3>;
  // The test plug-in takes 1 to 2 channels, which gives mono, mono to stereo and stereo.
  EXPECT_EQ(Chain(effect), (std::vector<Row>{{1, 1, 0}, {1, 2, 1}, {2, 2, 2}}));
  for (size_t c = 0; c < effect.Components().size(); ++c) {
    const ComponentDescriptor& component = *effect.Components()[c];
    // Compared as a whole list, so an additional property or another order fails too. Property 51
    // is the input stem and 52 the output stem: component 1 has 0x00000001 in and 0x00010002 out.
    // Properties 13 and 14 each rise by one per component here.
    std::vector<std::pair<int32_t, uint32_t>> expected = {
        {11, kVtrx},
        {12, FourChars("Orvl")},
        {60, 1},
        {51, c == 2 ? 0x00010002u : 0x00000001u},
        {52, c == 0 ? 0x00000001u : 0x00010002u},
        {13, kVtrx + static_cast<uint32_t>(c)},
        {14, 0x5E2A7193u + static_cast<uint32_t>(c)},
        {304, 1},
        {308, 1}};
    EXPECT_EQ(component.GetProperties()->Properties(), expected) << c;
    EXPECT_EQ(component.GetProcessProc(), &NAAXProcessCallback);
    // One input bus: no side-chain field; no MIDI: no nodes.
    EXPECT_EQ(FindField(component, kFieldSideChain), nullptr);
    EXPECT_EQ(FindField(component, kFieldMidiInput), nullptr);
    EXPECT_EQ(FindField(component, kFieldMidiOutput), nullptr);
    EXPECT_TRUE(component.AuxStems().empty());
    // Asserted rather than expected, because the next lines dereference the result.
    ASSERT_NE(FindField(component, kFieldBypassPacket), nullptr);
    EXPECT_EQ(FindField(component, kFieldBypassPacket)->kind, Kind::DataInPort);
    EXPECT_EQ(FindField(component, kFieldBypassPacket)->size, 4);
    EXPECT_EQ(FindField(component, kFieldBypassPacket)->option, 1);
    ASSERT_NE(FindField(component, kFieldPrivateData), nullptr);
    EXPECT_EQ(FindField(component, kFieldPrivateData)->size, 8);
    EXPECT_EQ(FindField(component, kFieldBufferLength)->kind, Kind::BufferLength);
    EXPECT_EQ(FindField(component, kFieldAudioInput)->kind, Kind::AudioInput);
    EXPECT_EQ(FindField(component, kFieldAudioOutput)->kind, Kind::AudioOutput);
  }
}

TEST_F(AaxDescriptionTest, SideChainAndMIDIDeclareTheirFields) {
  // Set before the registration, which describes a plug-in created with these options.
  TestEffectPlugin::NextOptions() = {.sideChain = true, .takesMIDI = true, .sendsMIDI = true};
  const Registration registration;
  ASSERT_EQ(registration.result, kSuccess);
  const ComponentDescriptor& component = *registration.Effect()->Components()[0];
  ASSERT_NE(FindField(component, kFieldSideChain), nullptr);
  EXPECT_EQ(FindField(component, kFieldSideChain)->kind, Kind::SideChainInput);
  const auto* in = FindField(component, kFieldMidiInput);
  const auto* out = FindField(component, kFieldMidiOutput);
  ASSERT_TRUE(in && out);
  // The option tells the directions apart, 0 for input and 1 for output, and the output node's
  // name gets " Out" added. The mask 0xFFFF has a bit for each of the 16 MIDI channels.
  EXPECT_EQ(std::tie(in->option, in->name, in->channelMask),
            std::make_tuple(0, std::string("Orvela"), 0xFFFFu));
  EXPECT_EQ(std::tie(out->option, out->name, out->channelMask),
            std::make_tuple(1, std::string("Orvela Out"), 0xFFFFu));
}

TEST_F(AaxDescriptionTest, TheChainRunsFromTheMinimumToTheMaximum) {
  using Row = std::array<uint32_t, 3>;
  struct Case {
    int32_t minimum, maximum;
    std::vector<Row> chain;
  };
  // The offset belongs to the layout, not to its place in the list: outputs * (outputs - 1) / 2 +
  // inputs - 1 fits the plain rows, so 3 in and 3 out give 3 + 2 = 5, and a range starting at 2
  // still begins with offset 1. A minimum of 0 works like 1, and one above the maximum gives no
  // components. A maximum of 9 or 16 adds the same three ambisonic rows, which share offset 36.
  const Case cases[] = {
      {1, 2, {{1, 1, 0}, {1, 2, 1}, {2, 2, 2}}},
      {2, 2, {{1, 2, 1}, {2, 2, 2}}},
      {0, 1, {{1, 1, 0}}},
      {3, 2, {}},
      {1,
       8,
       {{1, 1, 0},
        {1, 2, 1},
        {2, 2, 2},
        {3, 3, 5},
        {4, 4, 9},
        {5, 5, 14},
        {6, 6, 20},
        {7, 7, 27},
        {8, 8, 35}}},
      {8, 9, {{8, 8, 35}, {4, 4, 36}, {9, 9, 36}, {16, 16, 36}}},
      {12, 16, {{4, 4, 36}, {9, 9, 36}, {16, 16, 36}}},
  };
  for (const Case& test : cases) {
    // A new descriptor for each case, so that the chain read back holds this case's components
    // only.
    EffectDescriptor effect;
    DescribeComponents(effect, Information(test.minimum, test.maximum));
    EXPECT_EQ(Chain(effect), test.chain) << test.minimum << " to " << test.maximum;
  }
  // The ambisonic components take the ambisonic stems.
  EffectDescriptor effect;
  // Nine channels have no plain stem, so just the three ambisonic components remain. The first has
  // four channels but takes 0x000E0004, not the plain 0x00040004.
  DescribeComponents(effect, Information(9, 9));
  ASSERT_EQ(effect.Components().size(), 3u);
  EXPECT_EQ(Property(*effect.Components()[0], 51), 0x000E0004u);
  EXPECT_EQ(Property(*effect.Components()[1], 52), 0x00120009u);
  // Property 14 moves by the same offset as property 13, here 36.
  EXPECT_EQ(Property(*effect.Components()[2], 14), 0x5E2A7193u + 36);
}

TEST_F(AaxDescriptionTest, FurtherOutputBusesBecomeAuxiliaryStems) {
  EffectDescriptor effect;
  // Two input and three output buses. The first output bus is the main output, so two auxiliary
  // stems remain, named from 2 on; the second input bus brings the side-chain field.
  DescribeComponents(effect, Information(1, 2, 2, 3));
  for (const ComponentDescriptor* component : effect.Components()) {
    ASSERT_EQ(component->AuxStems().size(), 2u);
    EXPECT_EQ(component->AuxStems()[0].name, "Output 2");
    EXPECT_EQ(component->AuxStems()[1].name, "Output 3");
    EXPECT_EQ(component->AuxStems()[1].stem, kStemStereo);
    EXPECT_EQ(component->AuxStems()[1].field, 0);
    EXPECT_NE(FindField(*component, kFieldSideChain), nullptr);
  }
}

TEST_F(AaxDescriptionTest, StemTables) {
  // Indexed by channel count. 0 and 9 have no plain stem and give 0xFF9C0000, as do the counts
  // outside the table below.
  const uint32_t plain[] = {0xFF9C0000, 0x00000001, 0x00010002, 0x00020003, 0x00040004,
                            0x00050005, 0x00060006, 0x000B0007, 0x000C0008, 0xFF9C0000};
  for (int32_t channels = 0; channels < 10; ++channels)
    EXPECT_EQ(NAAXStemFormat(channels, false), plain[channels]) << channels;
  for (int32_t channels : {-1, 16, 17})
    EXPECT_EQ(NAAXStemFormat(channels, false), 0xFF9C0000u) << channels;
  // Runs one past both ends of the range, so that everything but 4, 9 and 16 is seen to be
  // refused.
  for (int32_t channels = -1; channels < 18; ++channels) {
    const uint32_t expected = channels == 4    ? 0x000E0004
                              : channels == 9  ? 0x00120009
                              : channels == 16 ? 0x00130010
                                               : 0xFF9C0000;
    EXPECT_EQ(NAAXStemFormat(channels, true), expected) << channels;
  }
}

TEST_F(AaxDescriptionTest, TheInformationRecordWritesItsEighteenBytesOnly) {
  TestEffectPlugin::NextOptions() = {.sideChain = true, .sendsMIDI = true};
  unsigned char bytes[24];
  // The pattern makes any write behind the 18th byte visible, padding of the record included.
  std::memset(bytes, 0xAB, sizeof bytes);
  NAAXDispatchGetPluginInformation("Orvela", "", reinterpret_cast<NPluginInformation*>(bytes));
  // Four little-endian 32-bit numbers and two flag bytes: 2 input buses because of the side chain,
  // 1 output bus, 1 to 2 channels, then MIDI in off and MIDI out on.
  const unsigned char expected[18] = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(bytes, expected, 18), 0);
  for (size_t i = 18; i < sizeof bytes; ++i)
    EXPECT_EQ(bytes[i], 0xAB) << i;
}

TEST_F(AaxDescriptionTest, ExportsAnswerTheirRoutines) {
  uint64_t version = 0;
  EXPECT_EQ(ACFGetSDKVersion(&version), kSuccess);
  EXPECT_NE(version, 0u);
  EXPECT_EQ(ACFCanUnloadNow(nullptr), kSuccess);
  // A description that fails (no plug-in to describe) registers nothing.
  SetFormatPluginCreator(nullptr);
  const Registration registration;
  EXPECT_EQ(registration.result, kErrorDescriptionFailed);
  EXPECT_EQ(registration.collection, nullptr);
}

// The collection itself cannot be made: the routine raises, the export
// answers the unexpected-failure code.
TEST_F(AaxDescriptionTest, ARaisingExportAnswersUnexpectedOnAllocationFailure) {
  // The failure can be forced only where the test's own allocation functions see each block.
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  void* definition = reinterpret_cast<void*>(1);
  allocationtest::FailAllocation(1);
  EXPECT_EQ(ACFRegisterPlugin(nullptr, &definition), static_cast<int32_t>(0x8000FFFF));
  // Shows that the forced failure really happened. The host argument is null, so the error code
  // alone would not prove where it came from.
  EXPECT_TRUE(allocationtest::AllocationFailureHappened());
}

TEST_F(AaxDescriptionTest, TheRegisteredProcedureCreatesAnInstance) {
  const Registration registration;
  const auto create = registration.Effect()->FindProc(EffectDescriptor::kProcEffectParameters);
  ASSERT_NE(create, nullptr);
  // The created instance belongs to the test; the deleter gives it up through the AAX release at
  // the end, on a failed assertion too.
  std::unique_ptr<NAudioPluginAAXAdapter, aax::EffectParametersRelease> adapter(
      static_cast<NAudioPluginAAXAdapter*>(create()));
  ASSERT_NE(adapter, nullptr);
  // Proves that the adapter wraps a plug-in from the test's creator.
  EXPECT_NE(dynamic_cast<TestEffectPlugin*>(adapter->GetPlugin()), nullptr);
}

} // namespace
