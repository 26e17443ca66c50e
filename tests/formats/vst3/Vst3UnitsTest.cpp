/*
 * Checks the adapter's answers about units, program lists and pitch names, the track name and
 * colour a host hands it, and its second edit controller interface. Each test gets its own started
 * instance, so what it changes there does not reach the next one. The tests ask through interface
 * pointers and use instance->plugin and instance->adapter to change the plug-in's answers or count
 * its notifications. The knob mode is static and outlives the instance.
 */
#include <gtest/gtest.h>

#include "Vst3TestSupport.h"

namespace {

using namespace vst3test;

class Vst3UnitsTest : public Vst3Test {
protected:
  void SetUp() override {
    Vst3Test::SetUp();
    instance = std::make_unique<Instance>();
    instance->Start();
    units = QueryInterface<IUnitInfo>(instance->component);
    // The reference is given back at once, so units is a borrowed pointer, valid only while
    // instance holds the component.
    units->release();
  }
  void TearDown() override {
    // Stop calls through the component and processor, so it comes before reset releases them.
    instance->Stop();
    instance.reset();
    Vst3Test::TearDown();
  }
  std::unique_ptr<Instance> instance;
  IUnitInfo* units = nullptr;
};

TEST_F(Vst3UnitsTest, OneRootUnitWithOneProgramList) {
  EXPECT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, &unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(Utf8(unit.name), "Root");
  EXPECT_EQ(unit.programListId, 32766);
  EXPECT_EQ(units->getUnitInfo(1, &unit), kResultFalse);
  EXPECT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, &list), kResultOk);
  EXPECT_EQ(list.id, 32766);
  EXPECT_EQ(Utf8(list.name), "Presets");
  EXPECT_EQ(list.programCount, 128);
  EXPECT_EQ(units->getProgramListInfo(1, &list), kResultFalse);
  String128 name{};
  ASSERT_EQ(units->getProgramName(32766, 5, name), kResultOk);
  EXPECT_EQ(Utf8(name), "5");
  EXPECT_EQ(units->getProgramName(1, 5, name), kResultFalse);
  EXPECT_EQ(units->getProgramInfo(32766, 5, "name", name), kResultFalse);
  EXPECT_EQ(units->getSelectedUnit(), 0);
  // Unit 3 is accepted and kept although the count is 1: the selection is not checked against the
  // units.
  EXPECT_EQ(units->selectUnit(3), kResultOk);
  EXPECT_EQ(units->getSelectedUnit(), 3);
  UnitID byBus = -5;
  EXPECT_EQ(units->getUnitByBus(kAudio, kInput, 0, 0, &byBus), kResultFalse);
  EXPECT_EQ(units->setUnitProgramData(0, 0, nullptr), kResultFalse);
}

TEST_F(Vst3UnitsTest, PitchNamesComeFromThePlugIn) {
  String128 name{};
  EXPECT_EQ(units->hasProgramPitchNames(32766, 0), kResultFalse);
  for (int16_t pitch : {0, 36, 127})
    EXPECT_EQ(units->getProgramPitchName(32766, 0, pitch, name), kResultFalse);
  instance->plugin->pitchNames = true;
  // The ids do not matter here: list 1, which getProgramName refuses, is answered as soon as the
  // plug-in has pitch names.
  EXPECT_EQ(units->hasProgramPitchNames(1, 9), kResultOk);
  ASSERT_EQ(units->getProgramPitchName(32766, 0, 36, name), kResultOk);
  EXPECT_EQ(Utf8(name), "Kick");
}

TEST_F(Vst3UnitsTest, TrackNameAndColourNotifyOnlyWhenTheyChange) {
  NAudioPluginVST3Adapter& adapter = *instance->adapter;
  TestEffectPlugin& plugin = *instance->plugin;
  EXPECT_EQ(adapter.setChannelContextInfos(nullptr), kResultFalse);
  FakeAttributes list;
  list.setString("channel name", u"Drums");
  list.setInt("channel color", 0xFF112233);
  EXPECT_EQ(adapter.setChannelContextInfos(&list), kResultOk);
  EXPECT_EQ(plugin.channelInfoChanges.load(), 1);
  EXPECT_EQ(Printable(adapter.GetText(NAudioPluginInterface::kTrackName)), "Drums");
  EXPECT_EQ(adapter.GetTrackColour(), 0xFF112233u);
  // The colour stays in the list, so neither value counts as changed and the counter stays at 1.
  list.setString("channel name", u"DRUMS"); // the same name in another case
  adapter.setChannelContextInfos(&list);
  EXPECT_EQ(plugin.channelInfoChanges.load(), 1);
  list.setInt("channel color", 0x00445566); // a new colour alone
  adapter.setChannelContextInfos(&list);
  EXPECT_EQ(plugin.channelInfoChanges.load(), 2);
  // A name longer than the host's field is cut, not overrun.
  list.setString("channel name", std::u16string(300, u'x').c_str());
  adapter.setChannelContextInfos(&list);
  // The field has 128 units and the last holds the terminating zero, so 127 of the 300 remain.
  EXPECT_EQ(adapter.GetText(NAudioPluginInterface::kTrackName).Length(), 127);
}

TEST_F(Vst3UnitsTest, EditController2AnswersAndKnobModeIsShared) {
  auto* second = QueryInterface<IEditController2>(instance->component);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->setKnobMode(2), kResultOk);
  EXPECT_EQ(vst3::EditController::getKnobMode(), 2);
  EXPECT_EQ(second->openHelp(0), kResultFalse);
  EXPECT_EQ(second->openAboutBox(0), kResultFalse);
  // Put back to 0, or later tests in this process would start with mode 2.
  second->setKnobMode(0);
  second->release();
}

} // namespace
