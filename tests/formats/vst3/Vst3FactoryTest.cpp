/*
 * Checks the plug-in's VST3 entry points from the host's side: the factory, the class it
 * describes, and the objects created through it. Tests that need another outcome swap in a creator
 * function first, and creation then runs through the factory or the dispatch function. Reference
 * counts tie the cases together, since factory and plug-in live until their last release, so what
 * a test obtains it also gives back. Failed creations must leave a null pointer and an unchanged
 * module count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Vst3TestSupport.h"
#include "core/module/NModule.h"

namespace {

using namespace vst3test;

// Shared by the whole process, so a test that reads it has to reset it first.
int gCreated = 0;
std::unique_ptr<NAudioPlugin> CountingCreate(const NPluginDescription& description) {
  ++gCreated;
  return TestEffectPlugin::Create(description);
}

// A plug-in whose initialisation fails.
class FailingPlugin : public TestEffectPlugin {
public:
  using TestEffectPlugin::TestEffectPlugin;
  // Throws only after construction, so a complete object already exists and has to be freed by
  // whoever called this.
  void Initialize() override { throw std::runtime_error("initialisation failed"); }
};
// The creator itself succeeds and returns a valid object; the failure comes later, when Initialize
// is called.
std::unique_ptr<NAudioPlugin> FailingCreate(const NPluginDescription& description) {
  return std::make_unique<FailingPlugin>(description, TestEffectPlugin::Options{});
}

using Vst3FactoryTest = Vst3Test;

TEST_F(Vst3FactoryTest, TheFactoryIsOneObjectWhoseReferencesTheHostHolds) {
  // Each call adds a reference even when the factory already exists, so two calls give a count of
  // 2, and the releases below return 1 and then 0.
  IPluginFactory* first = GetPluginFactory();
  IPluginFactory* second = GetPluginFactory();
  EXPECT_EQ(first, second);
  // Two references held; the second release leaves none and a new call makes
  // a new factory rather than answer a freed one.
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);
  IPluginFactory* again = GetPluginFactory();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->countClasses(), 1);
  // Gives back the new factory's only reference, so it does not live on into other tests.
  again->release();
}

TEST_F(Vst3FactoryTest, DescribesTheVendorAndTheOneClass) {
  IPluginFactory* factory = GetPluginFactory();
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Vantorix");
  EXPECT_EQ(info.flags, 16);
  auto* factory2 = QueryInterface<IPluginFactory2>(factory);
  ASSERT_NE(factory2, nullptr);
  PClassInfo2 classInfo{};
  ASSERT_EQ(factory2->getClassInfo2(0, &classInfo), kResultOk);
  const unsigned char expected[16] = {'x', 'r', 't', 'V', 0x70, 0x61, 0x6F, 0x72,
                                      'O', 'r', 'v', 'l', 'O',  'r',  'v',  'l'};
  EXPECT_EQ(std::memcmp(classInfo.cid, expected, 16), 0);
  EXPECT_EQ(classInfo.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(classInfo.category, "Audio Module Class");
  EXPECT_STREQ(classInfo.name, "Orvela");
  EXPECT_EQ(classInfo.classFlags, 0u);
  EXPECT_STREQ(classInfo.subCategories, "Fx");
  EXPECT_STREQ(classInfo.vendor, "");
  EXPECT_STREQ(classInfo.version, "1.2");
  EXPECT_STREQ(classInfo.sdkVersion, "VST 3.6.5");
  // With a single class, index 1 is the first one past the end.
  EXPECT_EQ(factory2->getClassInfo2(1, &classInfo), kInvalidArgument);
  auto* factory3 = QueryInterface<IPluginFactory3>(factory);
  ASSERT_NE(factory3, nullptr);
  PClassInfoW wide{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(Utf8(wide.name), "Orvela");
  EXPECT_EQ(Utf8(wide.sdkVersion), "VST 3.6.5");
  factory3->release();
  factory2->release();
  factory->release();
}

// Hosts and plug-ins match interfaces by comparing these 16 bytes, so an id stored in a different
// order would never be found by queryInterface.
TEST_F(Vst3FactoryTest, InterfaceIdsAreInTheLinuxByteOrder) {
  const unsigned char component[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                       0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
  const unsigned char unknown[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(std::memcmp(IComponent::kIid.bytes, component, 16), 0);
  EXPECT_EQ(std::memcmp(FUnknown::kIid.bytes, unknown, 16), 0);
}

TEST_F(Vst3FactoryTest, AnUnknownClassIdCreatesNothing) {
  SetFormatPluginCreator(&CountingCreate);
  gCreated = 0;
  IPluginFactory* factory = GetPluginFactory();
  char other[16];
  std::memcpy(other, ClassId(), 16);
  // Changes one bit of the last byte, so a comparison that stopped short of all 16 bytes would
  // wrongly accept this id.
  other[15] ^= 1;
  // Starts as a non-null dummy that is never dereferenced, so the null seen afterwards must have
  // been written by createInstance.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(other, IComponent::kIid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // A null class id gets the same answer as an unknown one and must not reach the creator either.
  EXPECT_EQ(factory->createInstance(nullptr, IComponent::kIid.bytes, &obj), kNoInterface);
  EXPECT_EQ(gCreated, 0);
  factory->release();
}

TEST_F(Vst3FactoryTest, APlugInThatDoesNotInitialiseIsFreedNotHandedOut) {
  SetFormatPluginCreator(&FailingCreate);
  const int32_t modules = NModuleCount();
  IPluginFactory* factory = GetPluginFactory();
  void* obj = reinterpret_cast<void*>(1);
  // The exception from Initialize must not escape to the host; it turns into an ordinary error
  // result.
  EXPECT_EQ(factory->createInstance(ClassId(), IComponent::kIid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // Equality with the count taken beforehand shows that the half-made plug-in did not keep its
  // module loaded.
  EXPECT_EQ(NModuleCount(), modules);
  factory->release();
}

TEST_F(Vst3FactoryTest, WithoutACreatorNothingIsCreated) {
  SetFormatPluginCreator(nullptr);
  EXPECT_EQ(NVST3DispatchCreateInstance(nullptr, "Orvela", ""), nullptr);
}

// The interfaces each part answers, all parts one object with one count.
TEST_F(Vst3FactoryTest, EveryPartAnswersTheSameObjectWithOneCount) {
  Instance instance;
  ASSERT_NE(instance.component, nullptr);
  struct Case {
    const char* name;
    const Uid* iid;
    bool answered;
  };
  const Case cases[] = {
      {"IComponent", &IComponent::kIid, true},
      {"IAudioProcessor", &IAudioProcessor::kIid, true},
      {"IEditController", &IEditController::kIid, true},
      {"IEditController2", &IEditController2::kIid, true},
      {"IUnitInfo", &IUnitInfo::kIid, true},
      {"IMidiMapping", &IMidiMapping::kIid, true},
      {"IPluginBase", &IPluginBase::kIid, true},
      {"FUnknown", &FUnknown::kIid, true},
      {"IConnectionPoint", &IConnectionPoint::kIid, false},
      {"IPluginFactory", &IPluginFactory::kIid, false},
  };
  // Three interface pointers into one object; asking through each of them shows that the answers
  // don't depend on where the query starts.
  FUnknown* parts[] = {instance.component, instance.processor, instance.controller};
  for (FUnknown* part : parts)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      void* obj = reinterpret_cast<void*>(1);
      const tresult result = part->queryInterface(c.iid->bytes, &obj);
      EXPECT_EQ(result, c.answered ? kResultOk : kNoInterface);
      // A refused query adds no reference, so there is nothing to release here.
      if (!c.answered) {
        EXPECT_EQ(obj, nullptr);
        continue;
      }
      // The returned pointer is to the requested interface, whose first methods are those of
      // FUnknown, so it can be used as one.
      auto* answered = static_cast<FUnknown*>(obj);
      // The same object: its IComponent part is ours.
      EXPECT_EQ(QueryInterface<IComponent>(answered), instance.component);
      // Gives back the reference taken by the check above, and the next line the one from
      // queryInterface. The count must return to 1 after each case, or the exact numbers below
      // would be off.
      instance.component->release();
      answered->release();
    }
  // addRef through one part, release through another: one count.
  EXPECT_EQ(instance.processor->addRef(), 2u);
  // The count runs 1, 2, 3, 2, 1; the one left is the reference the instance began with.
  EXPECT_EQ(instance.controller->addRef(), 3u);
  EXPECT_EQ(instance.component->release(), 2u);
  EXPECT_EQ(instance.processor->release(), 1u);
}

TEST_F(Vst3FactoryTest, ClassNameAndClassChecks) {
  Instance instance;
  const vst3::FObject& object = *instance.adapter;
  EXPECT_STREQ(object.isA(), "NAudioPluginVST3Adapter");
  EXPECT_TRUE(object.isTypeOf("NAudioPluginVST3Adapter", false));
  EXPECT_TRUE(object.isTypeOf("NAudioPluginVST3Adapter", true));
  // Base class names match only when the second argument is true, which extends the question from
  // the object's own class to its ancestors.
  for (const char* base : {"EditControllerEx1", "EditController", "ComponentBase", "FObject"}) {
    EXPECT_FALSE(object.isTypeOf(base, false)) << base;
    EXPECT_TRUE(object.isTypeOf(base, true)) << base;
  }
  EXPECT_FALSE(object.isTypeOf(nullptr, true));
  EXPECT_FALSE(object.isTypeOf("CPluginView", true));
  EXPECT_TRUE(object.isEqualInstance(instance.adapter));
}

TEST_F(Vst3FactoryTest, TheLastReleaseFreesThePlugInAndItsModule) {
  const int32_t modules = NModuleCount();
  {
    Instance first;
    Instance second;
    ASSERT_NE(second.component, nullptr);
    // Two plug-in instances share one module, so the count rises by one, not two.
    EXPECT_EQ(NModuleCount(), modules + 1);
    EXPECT_NE(NModuleFind(NString("Orvela")), nullptr);
    // Only one of the two is started, so the scope's end covers both a running and a merely
    // created instance. Locals are destroyed in reverse order, which makes the started one the
    // last to go.
    first.Start();
  }
  EXPECT_EQ(NModuleCount(), modules);
  EXPECT_EQ(NModuleFind(NString("Orvela")), nullptr);
}

} // namespace
