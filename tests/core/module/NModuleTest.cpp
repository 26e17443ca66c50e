/*
 * Exercises how named modules are created, shared and released by reference count, and how the
 * first one starts the framework state and the last one stops it. The fixture swaps in a counting
 * module factory and a fake resource library, so tests read the outcome from gConstructed,
 * gDestroyed and mCalls. A test has to release each reference it takes, because the fixture
 * expects a module count of zero before and after. Further tests cover the choice between built-in
 * and file resources, macro expansion, and starts and releases on several threads.
 */
#include "core/module/NModule.h"
#include "core/threads/NThread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/ModuleTestSupport.h"
#include "TestText.h"
#include "ThreadAsleep.h"
#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "core/module/NFrameworkState.h"
#include "graphics/NFontLibrary.h"
#include "io/resources/NResourceLibrary.h"
#include "text/files/NFile.h"

namespace {

// Atomic because the concurrent test creates and releases modules on several threads.
std::atomic<int32_t> gConstructed{0};
std::atomic<int32_t> gDestroyed{0};

class CountedModule : public NModule {
public:
  CountedModule() { ++gConstructed; }
  ~CountedModule() override { ++gDestroyed; }
};

NModule* MakeCountedModule() {
  return new CountedModule();
}
// Needs no return statement because Raise leaves by throwing.
NModule* FailToMakeModule() {
  NException::Raise("No module.", kNExceptionNetwork);
}

// A resource library that records what the framework asks of it.
class FakeResourceLibrary : public NFrameworkResourceLibrary {
public:
  // Kept outside the fake, which the state owns and destroys when another library is set; the
  // record stays readable after that and has to outlive the fake.
  struct Calls {
    int32_t fromMemory = 0;
    const void* block = nullptr; // the last one loaded
    int32_t clears = 0;
    std::vector<NString> files;
    bool loaded = false;
  };
  explicit FakeResourceLibrary(Calls& calls) : mCalls(calls) {}
  bool IsLoaded() const override { return mCalls.loaded; }
  void LoadFromMemory(const void* data, int32_t) override {
    ++mCalls.fromMemory;
    mCalls.block = data;
    mCalls.loaded = true;
  }
  // Records the path but leaves loaded false, so for this fake a file never counts as a loaded
  // library.
  void LoadFile(const NString& path) override { mCalls.files.push_back(path); }
  void Clear() override {
    ++mCalls.clears;
    mCalls.loaded = false;
  }

private:
  Calls& mCalls;
};

// The fakes do not read these bytes; they just need a block to be handed.
const uint8_t kBuiltInBlock[4] = {1, 2, 3, 4};

// A product registers its built-in library from a static initialiser of its
// own, which may run before the framework's. Before the first test, with every
// static initialiser done, one start shows which block the state loads; the
// registration is then withdrawn, as the tests below expect.
const uint8_t kStaticallyRegisteredBlock[4] = {5, 6, 7, 8};

class StaticRegistrationProbe : public testing::Environment {
public:
  void SetUp() override {
    FakeResourceLibrary::Calls calls;
    NFrameworkState& state = GetFrameworkState();
    state.SetResourceLibrary(std::make_unique<FakeResourceLibrary>(calls));
    state.Start();
    state.Stop();
    // The fake refers to the local calls, so it is replaced before this function returns.
    state.SetResourceLibrary(std::make_unique<NResourceLibrary>());
    NRegisterBuiltInResourceLibrary(nullptr, 0);
    // Stop may clear the fake, but Clear resets loaded and leaves block, so the address is still
    // there to read.
    gLoadedAtFirstStart = calls.block;
  }

  static inline const void* gLoadedAtFirstStart = nullptr;
};

// The comma operator runs the registration, then adds the environment, and yields true for the
// variable. Both therefore happen during static initialisation, and gtest takes ownership of the
// probe.
[[maybe_unused]] const bool gRegisteredStatically =
    (NRegisterBuiltInResourceLibrary(kStaticallyRegisteredBlock, sizeof kStaticallyRegisteredBlock),
     testing::AddGlobalTestEnvironment(new StaticRegistrationProbe), true);

TEST(FrameworkStateRegistration, ALibraryRegisteredByAnEarlyStaticInitialiserIsLoaded) {
  // Compares addresses, not bytes: the state must hand over the very block that was registered.
  EXPECT_EQ(StaticRegistrationProbe::gLoadedAtFirstStart, kStaticallyRegisteredBlock);
}

// Every test starts and must end with no module registered; the fake library,
// the registrations, the factory and this thread's floating-point mode are
// put back afterwards.
class ModuleTest : public testing::Test {
protected:
  void SetUp() override {
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_EQ(NModuleCount(), 0);
    gConstructed = 0;
    gDestroyed = 0;
    NSetModuleFactory(&MakeCountedModule);
    GetFrameworkState().SetResourceLibrary(std::make_unique<FakeResourceLibrary>(mCalls));
  }
  void TearDown() override {
    EXPECT_EQ(NModuleCount(), 0);
    NSetModuleFactory(nullptr);
    // Destroys the fake while mCalls, which it refers to, still exists.
    GetFrameworkState().SetResourceLibrary(std::make_unique<NResourceLibrary>());
    NRegisterBuiltInResourceLibrary(nullptr, 0);
    NRegisterBuiltInMacroTable(nullptr);
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the mode
  // change that creating a module makes.
  FloatingPointModeGuard mFloatingPointMode;
  FakeResourceLibrary::Calls mCalls;
};

TEST_F(ModuleTest, NamesCompareWithoutCaseButUntrimmed) {
  NModule* first = NModuleGetOrCreate("Orvela");
  NModule* upper = NModuleGetOrCreate("ORVELA");
  NModule* blank = NModuleGetOrCreate("Orvela ");
  EXPECT_EQ(first, upper);
  EXPECT_NE(first, blank);
  EXPECT_EQ(NModuleCount(), 2);
  EXPECT_EQ(gConstructed, 2);
  EXPECT_EQ(first->GetRegistryName(), NString("Orvela"));
  EXPECT_EQ(NModuleFind("oRVELA"), first);
  EXPECT_EQ(NModuleFind("Other"), nullptr);
  // first and upper are one module holding two references, so it is released twice.
  NModuleDecRef(first);
  NModuleDecRef(upper);
  NModuleDecRef(blank);
}

TEST_F(ModuleTest, CreatingAModuleSwitchesTheThreadsFastStopOff) {
  SetThreadFastStop(true);
  NModule* module = NModuleGetOrCreate("FastStop");
  EXPECT_FALSE(IsThreadFastStopOn());
  NModuleDecRef(module);
}

TEST_F(ModuleTest, EachRequestHoldsOneReferenceAndTheLastReleaseDeletes) {
  NModule* module = NModuleGetOrCreate("Counted");
  EXPECT_EQ(module->GetRefCount(), 1);
  // The returned pointer is dropped, but the reference it took still counts: 1 from the first
  // request, 1 from here and 1 from AddRef make 3. The three releases through module below balance
  // them.
  NModuleGetOrCreate("counted");
  module->AddRef();
  EXPECT_EQ(module->GetRefCount(), 3);
  EXPECT_EQ(NModuleFind("Counted")->GetRefCount(), 3); // a look-up adds none
  NModuleDecRef(module);
  NModuleDecRef(module);
  EXPECT_EQ(gDestroyed, 0);
  EXPECT_EQ(NModuleCount(), 1);
  NModuleDecRef(module);
  EXPECT_EQ(gDestroyed, 1);
  // module dangles after the last release, so the check goes by name.
  EXPECT_EQ(NModuleFind("Counted"), nullptr);
}

TEST_F(ModuleTest, TheFirstModuleStartsTheStateAndTheLastReleaseStopsIt) {
  NRegisterBuiltInResourceLibrary(kBuiltInBlock, sizeof kBuiltInBlock);
  NFrameworkState& state = GetFrameworkState();
  EXPECT_FALSE(state.IsRunning());
  // The use count is compared with this starting value because the font library may already have
  // other users. It grows by one with each module, unlike the built-in library, which is loaded
  // once per start of the state.
  const int32_t fontUsers = NFontLibrary::GetUseCount();

  NModule* a = NModuleGetOrCreate("A");
  EXPECT_TRUE(state.IsRunning());
  EXPECT_EQ(mCalls.fromMemory, 1);
  EXPECT_EQ(NFontLibrary::GetUseCount(), fontUsers + 1);
  EXPECT_NE(NFontLibrary::GetHandle(), nullptr);
  EXPECT_EQ(state.GetSecondThreadPool().GetPriorityLevel(), 5);

  NModule* b = NModuleGetOrCreate("B");
  EXPECT_EQ(mCalls.fromMemory, 1); // already running
  EXPECT_EQ(NFontLibrary::GetUseCount(), fontUsers + 2);

  NModuleDecRef(a);
  EXPECT_TRUE(state.IsRunning());
  EXPECT_EQ(mCalls.clears, 0);
  NModuleDecRef(b);
  EXPECT_FALSE(state.IsRunning());
  EXPECT_EQ(mCalls.clears, 1);
  EXPECT_EQ(NFontLibrary::GetUseCount(), fontUsers);

  NModule* again = NModuleGetOrCreate("A");
  EXPECT_TRUE(state.IsRunning());
  EXPECT_EQ(mCalls.fromMemory, 2); // the built-in library is loaded anew
  NModuleDecRef(again);
  EXPECT_FALSE(state.IsRunning());
  // A, B and the second A make three; a module that was released is built again and not reused.
  EXPECT_EQ(gConstructed, 3);
  EXPECT_EQ(gDestroyed, 3);
}

TEST_F(ModuleTest, ConstructionRecordsTheThreadAndSetsFlushToZero) {
  NModule* module = NModuleGetOrCreate("Thread");
  EXPECT_EQ(module->GetMainThreadId(), static_cast<uint64_t>(gettid()));
  EXPECT_EQ(module->GetDocumentsText(), NString("Doc"));
  EXPECT_EQ(module->GetTexts().Count(), 0);
#if defined(__SSE__)
  EXPECT_EQ(_mm_getcsr() & 0x8840u, 0x8840u);
  // 1e-30 times 1e-10 is 1e-40, below the smallest normal float of about 1.2e-38, so it comes out
  // as zero only when tiny results are flushed. volatile keeps the multiplication at run time,
  // where the thread's mode applies.
  volatile float tiny = 1e-30f;
  EXPECT_EQ(tiny * 1e-10f, 0.0f);
#endif
  NModuleDecRef(module);
}

TEST_F(ModuleTest, AFailedCreationReachesTheCallerAndRegistersNothing) {
  NSetModuleFactory(&FailToMakeModule);
  try {
    NModuleGetOrCreate("Broken");
    FAIL() << "no exception";
  } catch (NException& e) {
    EXPECT_EQ(e.GetCode(), kNExceptionNetwork);
  }
  EXPECT_EQ(NModuleCount(), 0);
}

// Resolves Linux's link to the running program into its real path. The module code is linked into
// the test program, so this is also the module's library file.
std::string OwnExecutable() {
  return std::filesystem::canonical("/proc/self/exe").string();
}

TEST_F(ModuleTest, InitializeNamesTheModuleAfterTheLibraryFile) {
  NModule* module = NModuleGetOrCreate("Named");
  const std::string exe = OwnExecutable();
  EXPECT_EQ(module->GetLibraryPath(), NString::FromAnsi(exe.c_str()));
  EXPECT_EQ(module->GetModuleName(),
            NString::FromAnsi(std::filesystem::path(exe).stem().string().c_str()));
  NModuleDecRef(module);
}

// A resource library image with one stored entry "style" holding content.
std::string LibraryImage(const std::string& content) {
  // The index must state the exact size of the content. For "file" the size is 4 and the index is
  // 76 characters long.
  const std::string index = "<lib><resources><resource id=\"style\" offset=\"0\" size=\"" +
                            std::to_string(content.size()) + "\"/></resources></lib>";
  std::string image;
  // Three 32-bit words come first, lowest byte first: 0, the index size and the content size. For
  // "file" these are 0, 76 and 4, so 76 is stored as 4C 00 00 00 and the image is 12 + 76 + 4 = 92
  // bytes.
  for (uint32_t word :
       {0u, static_cast<uint32_t>(index.size()), static_cast<uint32_t>(content.size())})
    for (int shift = 0; shift < 32; shift += 8)
      image.push_back(static_cast<char>(word >> shift));
  return image + index + content;
}

std::string ResourceText(NResourceLibrary& library) {
  // Holds up to 16 bytes, enough for the texts used here; longer content would be cut. The look-up
  // by "STYLE" finds the entry stored as "style", so it ignores case.
  char bytes[16] = {};
  const int64_t n = library.FindResource("STYLE").GetStream().Read(bytes, sizeof bytes);
  return std::string(bytes, static_cast<size_t>(n));
}

// The only test that writes beside the test program: the tests of one
// program may run at the same time in several processes.
TEST_F(ModuleTest, TheResourceFileBesideTheModuleLoadsOnlyWithoutABuiltInLibrary) {
  const std::string nrf = std::filesystem::path(OwnExecutable()).replace_extension("nrf").string();
  std::ofstream(nrf, std::ios::binary) << LibraryImage("file");
  // Used as a scope guard: the deleter removes the file on any way out, including the early return
  // of a failed ASSERT. It points at nrf without owning it, so nrf has to be declared first.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> removeNrf(
      &nrf, [](const std::string* path) { std::filesystem::remove(*path); });

  NModule* module = NModuleGetOrCreate("WithFile");
  ASSERT_EQ(mCalls.files.size(), 1u);
  EXPECT_EQ(mCalls.files[0], NString::FromAnsi(nrf.c_str()));
  NModuleDecRef(module);
  NRegisterBuiltInResourceLibrary(kBuiltInBlock, sizeof kBuiltInBlock);
  module = NModuleGetOrCreate("WithFile");
  EXPECT_EQ(mCalls.files.size(), 1u); // the built-in library is held
  NModuleDecRef(module);

  // The same with the framework's own library.
  auto owned = std::make_unique<NResourceLibrary>();
  // Taken before the move; the state then owns the library and keeps it until TearDown sets
  // another one.
  NResourceLibrary& library = *owned;
  GetFrameworkState().SetResourceLibrary(std::move(owned));
  const std::string builtIn = LibraryImage("built-in");
  // The registration keeps the address and not a copy, so builtIn must live until the registration
  // is withdrawn below.
  NRegisterBuiltInResourceLibrary(builtIn.data(), static_cast<int32_t>(builtIn.size()));
  module = NModuleGetOrCreate("Real");
  EXPECT_EQ(ResourceText(library), "built-in");
  NModuleDecRef(module);
  EXPECT_FALSE(library.IsLoaded());
  NRegisterBuiltInResourceLibrary(nullptr, 0);
  module = NModuleGetOrCreate("Real");
  EXPECT_EQ(ResourceText(library), "file");
  NModuleDecRef(module);
}

TEST_F(ModuleTest, ConcurrentRequestsAndReleasesNeverMeetADeletedModule) {
  constexpr int kThreads = 8, kRounds = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kRounds; ++i) {
        // With 8 threads doing 200 rounds, the count can drop to zero and the module be deleted
        // while another thread asks for the same name. A caller must get either a live module or a
        // new one.
        NModule* module = NModuleGetOrCreate("Shared");
        EXPECT_GE(module->GetRefCount(), 1);
        EXPECT_EQ(module->GetRegistryName().Length(), 6);
        NModuleDecRef(module);
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(NModuleCount(), 0);
  // How many modules were built depends on the scheduling; what must hold is that each one was
  // destroyed.
  EXPECT_EQ(gConstructed.load(), gDestroyed.load());
  EXPECT_FALSE(GetFrameworkState().IsRunning());
}

// Counts its loads, and keeps each one going until the other starting thread
// sleeps, waiting for the start this load belongs to.
class SlowResourceLibrary : public NFrameworkResourceLibrary {
public:
  SlowResourceLibrary(std::atomic<int32_t>& loads, const std::atomic<pid_t> (&starters)[2])
      : mLoads(loads), mStarters(starters) {}
  // True as soon as a load has begun, even while LoadFromMemory is still waiting.
  bool IsLoaded() const override { return mLoads.load() > 0; }
  void LoadFromMemory(const void*, int32_t) override {
    ++mLoads;
    const pid_t self = CurrentThreadSystemId();
    // Both ids have to be stored before a load begins, which the latch in the test ensures.
    const pid_t other = mStarters[0] == self ? mStarters[1] : mStarters[0];
    WaitUntil([&] { return IsThreadAsleep(other); });
  }
  void LoadFile(const NString&) override {}
  void Clear() override {}

private:
  std::atomic<int32_t>& mLoads;
  const std::atomic<pid_t> (&mStarters)[2];
};

TEST_F(ModuleTest, StartsOnTwoThreadsAtOnceLoadTheBuiltInsOnce) {
  std::atomic<int32_t> loads{0};
  std::atomic<pid_t> starters[2] = {};
  NFrameworkState& state = GetFrameworkState();
  state.SetResourceLibrary(std::make_unique<SlowResourceLibrary>(loads, starters));
  NRegisterBuiltInResourceLibrary(kBuiltInBlock, sizeof kBuiltInBlock);
  std::latch ready(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      starters[i] = CurrentThreadSystemId();
      // Neither thread calls Start before both have stored their ids, so the loading thread knows
      // whom to wait for.
      ready.arrive_and_wait();
      state.Start();
      EXPECT_TRUE(state.IsRunning()) << "Start returns only once the state runs";
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(loads.load(), 1);
  // One Stop ends the state although Start was called twice: starts are not counted.
  state.Stop();
  EXPECT_FALSE(state.IsRunning());
}

// The entry with null pointers ends the table; no length is passed when it is registered.
const NMacroEntry kMacros[] = {
    {"Wrapped", "x{{{Inner}}}y"}, {"Inner", "mid"},         {"Unknown", "x{{{Missing}}}y"},
    {"Unclosed", "a{{{Inner"},    {"Self", "<{{{self}}}>"}, {"Twice", "{{{Inner}}}+{{{Wrapped}}}"},
    {nullptr, nullptr},
};

TEST_F(ModuleTest, MacrosExpandTheirReferences) {
  NFrameworkState& state = GetFrameworkState();
  NModule* module = NModuleGetOrCreate("Macros");
  EXPECT_EQ(state.GetMacro("Wrapped"), NString("")); // nothing registered
  NModuleDecRef(module);

  NRegisterBuiltInMacroTable(kMacros);
  module = NModuleGetOrCreate("Macros");
  // "Self" wraps a reference to itself in "<" and ">", so each level adds one of each until the
  // depth limit, where the reference becomes empty. A limit of 2 would give "<<>>".
  const std::string limit(NFrameworkState::kMacroDepthLimit, '<');
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"Wrapped", "xmidy"},
      {"wrapped", "xmidy"},
      {"Unknown", "xy"},
      {"Unclosed", "a{{{Inner"},
      {"Twice", "mid+xmidy"},
      {"Nothing", ""},
      {"Self", limit + std::string(NFrameworkState::kMacroDepthLimit, '>')},
  };
  for (const auto& c : cases)
    EXPECT_EQ(state.GetMacro(NString::FromAnsi(c.name)), NString::FromAnsi(c.expected.c_str()))
        << c.name;
  // An unknown name expands to nothing, and the text found for "wrapped" is expanded in turn,
  // giving "xmidy".
  EXPECT_EQ(state.ExpandMacros(NString("a {{{Inner}}} b {{{wrapped}}}{{{Missing}}}")),
            NString("a mid b xmidy"));
  NModuleDecRef(module);
  EXPECT_EQ(state.GetMacro("Inner"), NString("")); // the stop empties the dictionary
}

} // namespace
