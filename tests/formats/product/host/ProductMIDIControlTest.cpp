// MIDI control of the product through the VST3 adapter, on a definition
// like Orvela's with a "midi" count: the MIDI input the host sees, the
// arpeggiator re-triggering the MIDI-triggered vibrato on its step grid, a
// learned controller moving its parameter, and both kept by the host's
// state. Orvela's own definition takes no MIDI.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "AllocationCounter.h"
#include "ProductHostSupport.h"
#include "ProductMIDISupport.h"
#include "ProductVst3Support.h"
#include "Vst3TestSupport.h"
#include "formats/NFormatPluginCreator.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "midi/control/NArp.h"
#include "midi/control/NMIDIController.h"
#include "modular/NAudioPluginModular.h"
#include "modular/product/CreatePlugin.h"
#include "modules/vibrato/VibratoModule.h"

namespace productmidicontroltest {

using namespace vst3test;
using namespace producthost;

// The public output level, the parameter the learned controller moves.
constexpr ParamID kOutputLevel = 1;
constexpr int32_t kModulationWheel = 1;
// At 120 quarter notes a minute (the tempo without a host transport) the
// default rate "1/8x" steps every 12000 samples at 48 kHz.
constexpr int32_t kStepSamples = 12000;
// The trigger's restart phase, far from where each block starts the clock.
constexpr double kRestartPhase = 0.5;
constexpr int32_t kBlock = 32;

// The product with its configuration asking for an arpeggiator, which no
// definition key switches on.
std::unique_ptr<NAudioPlugin> CreateWithArpeggiator(const NPluginDescription& description) {
  std::unique_ptr<NAudioPlugin> plugin = CreatePlugin(description);
  plugin->Config().optionM |= 0x20;
  return plugin;
}

// The arpeggiator and the four MIDI and note controllers the product made.
bool HasMIDIControl(Product& product) {
  return product.plugin->GetArpeggiator() && product.plugin->GetMIDIControllers().size() == 4 &&
         product.plugin->GetNoteControllers().size() == 4;
}

NArp& ArpOf(Product& product) {
  return *static_cast<NArp*>(product.plugin->GetArpeggiator());
}

NMIDIController& ControllerOf(Product& product, size_t i) {
  return static_cast<NMIDIController&>(*product.plugin->GetMIDIControllers()[i]);
}

// The vibrato among the modules of host or of its nested modular hosts,
// and the host that holds it.
struct VibratoEntry {
  NAudioPluginModular* host = nullptr;
  NAudioPluginModular::Module* module = nullptr;
  VibratoModule* vibrato = nullptr;
};

VibratoEntry FindVibrato(NAudioPlugin& plugin) {
  auto* host = dynamic_cast<NAudioPluginModular*>(&plugin);
  if (!host) return {};
  for (const auto& hosted : host->GetHostedPlugins()) {
    if (auto* vibrato = dynamic_cast<VibratoModule*>(hosted->plugin.get()))
      return {host, &host->FindModule(hosted->id), vibrato};
    if (VibratoEntry nested = FindVibrato(*hosted->plugin); nested.vibrato) return nested;
  }
  return {};
}

// The vibrato running and taking MIDI, restarted by its trigger. Its
// trigger and its MIDI input are no part of the product's state.
void PrepareVibrato(Product& product) {
  const VibratoEntry entry = FindVibrato(*product.plugin);
  ASSERT_NE(entry.vibrato, nullptr);
  entry.vibrato->SetBypass(false);
  entry.vibrato->GetTrigger().settings.Enabled = true;
  entry.vibrato->GetTrigger().settings.Phase = kRestartPhase;
  entry.module->enableMIDIInput = 1;
  entry.host->UpdateRouting();
}

Event NoteOn(int16_t pitch) {
  Event event{};
  event.type = kNoteOnEvent;
  event.noteOn = {0, pitch, 0.0f, 0.8f, 0, -1};
  return event;
}

// The product on a definition with four MIDI controllers and an
// arpeggiator, made through the VST3 module.
class ProductMIDIControlTest : public ProductHostTest {
protected:
  void SetUp() override {
    ProductHostTest::SetUp();
    mDefinition.emplace(4);
    mPreviousCreator = SetFormatPluginCreator(&CreateWithArpeggiator);
  }
  void TearDown() override {
    SetFormatPluginCreator(mPreviousCreator);
    mDefinition.reset();
    ProductHostTest::TearDown();
  }

  // The arpeggiator on at its defaults and the vibrato restarted by it.
  static void PrepareRetrigger(Product& product) {
    ArpOf(product).enabled.SetState(true);
    PrepareVibrato(product);
  }

  // C4, E4 and G4 held from the first block (unless holdNotes is off), then
  // blocks of kBlock samples up to total; the sample offsets of the blocks in
  // which the vibrato's clock restarted. Each block starts the clock at 0.
  static std::vector<int32_t> RestartOffsets(Product& product, int32_t total,
                                             bool holdNotes = true) {
    VibratoModule& vibrato = *FindVibrato(*product.plugin).vibrato;
    FakeEvents notes;
    for (int16_t pitch : {60, 64, 67}) {
      Event event = NoteOn(pitch);
      notes.addEvent(&event);
    }
    std::vector<int32_t> restarts;
    for (int32_t done = 0; done < total; done += kBlock) {
      // A signal keeps the product from sleeping on silence.
      Block block(kBlock);
      for (size_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kBlock; ++i)
          block.in[c][i] = Signal(static_cast<int32_t>(c), done + i);
      if (done == 0 && holdNotes) block.data.inputEvents = &notes;
      vibrato.GetLFOState().phase = 0;
      EXPECT_EQ(product.processor->process(&block.data), kResultOk);
      if (std::fabs(vibrato.GetLFOState().phase - kRestartPhase) < 0.1) restarts.push_back(done);
    }
    return restarts;
  }

  // Controller 0 learned on the output level, from the modulation wheel.
  static void Learn(Product& product) {
    NMIDIController& controller = ControllerOf(product, 0);
    NXmlElement element;
    // Bound by the registry's name; the host's is the multiparameter's own.
    element.SetAttribute(
        "ParameterName",
        NVariant(NString::FromAnsi(product.plugin->GetParameterRecord(kOutputLevel).name)));
    controller.Store(NStoreContext{0, &element});
    controller.Enabled().SetState(true);
    controller.Controller().GetValue().SetIndex(kModulationWheel);
    controller.SetInterpolated(false);
  }

  // The modulation wheel at value through the host's MIDI mapping, one block.
  static void MoveWheel(Product& product, double value) {
    auto* mapping = QueryInterface<IMidiMapping>(product.component);
    ASSERT_NE(mapping, nullptr);
    ParamID id = 0;
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, kModulationWheel, &id), kResultOk);
    mapping->release();
    FakeChanges changes;
    changes.Add(id, {{0, value}});
    product.Render(kMaxBlock, {kMaxBlock}, 0, &changes);
  }

  static std::vector<uint8_t> SaveState(Product& product) {
    FakeStream saved;
    EXPECT_EQ(product.component->getState(&saved), kResultOk);
    return saved.bytes;
  }

  std::optional<ScopedMIDIDefinition> mDefinition;

private:
  NFormatPluginCreator mPreviousCreator = nullptr;
};

TEST_F(ProductMIDIControlTest, OnlyADefinitionWithAMIDICountDeclaresAMIDIInput) {
  {
    Product product;
    ASSERT_TRUE(product.Start());
    EXPECT_EQ(product.component->getBusCount(kEvent, kInput), 1);
    EXPECT_TRUE(HasMIDIControl(product));
    product.Stop();
  }
  mDefinition.reset();
  SetFormatPluginCreator(&CreatePlugin);
  Product orvela;
  ASSERT_TRUE(orvela.Start());
  EXPECT_EQ(orvela.component->getBusCount(kEvent, kInput), 0);
  EXPECT_TRUE(orvela.plugin->GetMIDIControllers().empty());
  EXPECT_EQ(orvela.plugin->GetArpeggiator(), nullptr);
  orvela.Stop();
}

// Held notes play one arpeggiator step every eighth note; each step's note
// restarts the vibrato's clock in that block (the held keys themselves
// reach only the arpeggiator), and a restart of the host's processing
// starts the grid again at its first block.
TEST_F(ProductMIDIControlTest, HeldNotesRetriggerTheVibratoOnTheStepGrid) {
  Product product;
  ASSERT_TRUE(product.Start());
  ASSERT_TRUE(HasMIDIControl(product));
  PrepareRetrigger(product);
  const std::vector<int32_t> expected = {0, kStepSamples, 2 * kStepSamples, 3 * kStepSamples};
  EXPECT_EQ(RestartOffsets(product, 3 * kStepSamples + 1000), expected);
  ASSERT_TRUE(product.Restart());
  EXPECT_EQ(RestartOffsets(product, kStepSamples + 1000), (std::vector<int32_t>{0, kStepSamples}));
  product.Stop();
}

TEST_F(ProductMIDIControlTest, ALearnedControllerMovesItsParameter) {
  Product product;
  ASSERT_TRUE(product.Start());
  ASSERT_TRUE(HasMIDIControl(product));
  Learn(product);
  for (double value : {1.0, 0.0, 1.0}) {
    MoveWheel(product, value);
    EXPECT_DOUBLE_EQ(product.controller->getParamNormalized(kOutputLevel), value);
  }
  product.Stop();
}

// The arpeggiator's steps, the notes the host sends and the moving wheel
// with its ramps take nothing from the heap on the audio thread.
TEST_F(ProductMIDIControlTest, ArpeggiatedNotesAndALearnedControllerAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Product product;
  ASSERT_TRUE(product.Start());
  ASSERT_TRUE(HasMIDIControl(product));
  PrepareRetrigger(product);
  Learn(product);
  ControllerOf(product, 0).SetInterpolated(true);
  auto* mapping = QueryInterface<IMidiMapping>(product.component);
  ParamID wheel = 0;
  ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, kModulationWheel, &wheel), kResultOk);
  mapping->release();
  FakeChanges changes;
  changes.Add(wheel, {{0, 0.2}, {100, 0.9}});
  FakeEvents notes;
  for (int16_t pitch : {60, 64, 67}) {
    Event event = NoteOn(pitch);
    notes.addEvent(&event);
  }
  FakeEvents played; // the arpeggiator's notes to the host
  std::vector<std::unique_ptr<Block>> blocks;
  for (int32_t length : {kMaxBlock, 1, 200, 31, kMaxBlock, 64}) {
    blocks.push_back(std::make_unique<Block>(length));
    for (size_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < length; ++i)
        blocks.back()->in[c][i] = Signal(static_cast<int32_t>(c), i);
    blocks.back()->data.inputParameterChanges = &changes;
    blocks.back()->data.outputEvents = &played;
  }
  blocks[0]->data.inputEvents = &notes;
  product.Render(4 * kMaxBlock, {kMaxBlock}, 0, &changes);
  int64_t allocations = 0;
  for (int k = 0; k < 600; ++k) {
    Block& block = *blocks[static_cast<size_t>(k) % blocks.size()];
    allocations +=
        allocationtest::AllocationsDuring([&] { product.processor->process(&block.data); });
  }
  EXPECT_EQ(allocations, 0);
  // About 120000 samples: ten steps of 12000.
  const auto noteOns = std::count_if(played.events.begin(), played.events.end(),
                                     [](const Event& event) { return event.type == kNoteOnEvent; });
  EXPECT_GE(noteOns, 9);
  product.Stop();
}

// The host's state carries the learned controller and the arpeggiator's
// settings into a new instance, which then behaves as the saved one.
// A host's state load starts the arpeggiator from rest (the load's set-up
// resets it): the keys held before it and its step clock are gone, so it
// plays nothing until a key comes.
TEST_F(ProductMIDIControlTest, AStateLoadStartsTheArpeggiatorFromRest) {
  Product product;
  ASSERT_TRUE(product.Start());
  ASSERT_TRUE(HasMIDIControl(product));
  PrepareRetrigger(product);
  ASSERT_FALSE(RestartOffsets(product, 48000).empty());
  ASSERT_NE(ArpOf(product).GetStepIndex(), 0);
  FakeStream stream;
  stream.bytes = SaveState(product);
  ASSERT_EQ(product.component->setState(&stream), kResultOk);
  EXPECT_EQ(ArpOf(product).GetStepIndex(), 0);
  PrepareVibrato(product);
  EXPECT_EQ(RestartOffsets(product, 48000, false), std::vector<int32_t>());
}

TEST_F(ProductMIDIControlTest, TheLearnedControllerAndTheArpeggiatorSurviveTheState) {
  std::vector<uint8_t> state;
  {
    Product saved;
    ASSERT_TRUE(saved.Start());
    ASSERT_TRUE(HasMIDIControl(saved));
    PrepareRetrigger(saved);
    ArpOf(saved).octaves.GetValue().SetValue(2);
    Learn(saved);
    state = SaveState(saved);
    saved.Stop();
  }
  Product loaded;
  ASSERT_TRUE(loaded.Start());
  ASSERT_TRUE(HasMIDIControl(loaded));
  FakeStream stream;
  stream.bytes = state;
  ASSERT_EQ(loaded.component->setState(&stream), kResultOk);
  EXPECT_TRUE(ArpOf(loaded).enabled.GetState());
  EXPECT_EQ(ArpOf(loaded).octaves.GetValue().GetValue(), 2);
  NMIDIController& controller = ControllerOf(loaded, 0);
  EXPECT_TRUE(controller.IsEnabled());
  EXPECT_EQ(controller.GetSourceItem(), kModulationWheel);
  EXPECT_EQ(controller.GetTargetIndex(), static_cast<int32_t>(kOutputLevel));
  MoveWheel(loaded, 1.0);
  EXPECT_DOUBLE_EQ(loaded.controller->getParamNormalized(kOutputLevel), 1.0);
  PrepareVibrato(loaded);
  ASSERT_TRUE(loaded.Restart());
  EXPECT_EQ(RestartOffsets(loaded, kStepSamples + 1000), (std::vector<int32_t>{0, kStepSamples}));
  loaded.Stop();
}

} // namespace productmidicontroltest
