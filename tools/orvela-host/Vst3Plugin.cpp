/*
 * Loads a VST3 library, feeds it blocks of audio and shows its editor. Load comes first and fills
 * the interface pointers and bus channel counts; Start then fixes rate and block size and sizes
 * the bus arrays that Process points at the caller's buffers. The editor needs only Load:
 * EditorSize creates the view, OpenEditor attaches it and CloseEditor gives it up. ParameterIndex
 * fills the id table that ParameterValue and ParameterAt rely on. A step that fails in Load leaves
 * the pointers gathered so far to the destructor.
 */
#include "Vst3Plugin.h"

#include <dlfcn.h>

#include <cstring>

#include "tools/host-kit/HostLoop.h"

using namespace vst3;

namespace {

// The host context the component is initialised with.
class HostContext : public IHostApplication {
public:
  tresult queryInterface(const char* iid, void** obj) override {
    if (IHostApplication::kIid.Matches(iid) || FUnknown::kIid.Matches(iid)) {
      *obj = static_cast<IHostApplication*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  // The object is a global whose lifetime no count decides, so queryInterface hands out pointers
  // without counting them.
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  tresult getName(char16* name) override {
    const char* text = "orvela-host";
    size_t i = 0;
    for (; text[i]; ++i)
      name[i] = static_cast<char16>(text[i]);
    // The caller's buffer needs room for 12 units: 11 characters and this closing zero.
    name[i] = 0;
    return kResultOk;
  }
  tresult createInstance(char*, char*, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
};

HostContext gHostContext;

// Takes every edit the editor makes; the host shows values it reads back.
class ComponentHandler : public IComponentHandler {
public:
  tresult queryInterface(const char* iid, void** obj) override {
    if (IComponentHandler::kIid.Matches(iid) || FUnknown::kIid.Matches(iid)) {
      *obj = static_cast<IComponentHandler*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32_t) override { return kResultOk; }
};

ComponentHandler gComponentHandler;

bool SameTitle(const char16* title, const std::string& name) {
  size_t i = 0;
  // Going through unsigned char keeps a byte such as 0xE9 from widening to 0xFFE9. The bound of
  // 127 leaves the last unit of a 128-unit title for its terminator, so a longer name is compared
  // by its first 127 bytes.
  for (; i < name.size() && i < 127; ++i)
    if (title[i] != static_cast<char16>(static_cast<unsigned char>(name[i]))) return false;
  // The title must end where the name does: "Gain" does not match "Gain L".
  return title[i] == 0;
}

// The library inside a bundle folder: Contents/x86_64-linux/<name>.so.
std::string LibraryPath(const std::string& path) {
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".so") == 0) return path;
  std::string bundle = path;
  // A trailing slash would leave an empty name after the last '/'. With it gone, /p/Orvela.vst3/
  // gives /p/Orvela.vst3/Contents/x86_64-linux/Orvela.so.
  while (!bundle.empty() && bundle.back() == '/')
    bundle.pop_back();
  const size_t slash = bundle.find_last_of('/');
  std::string name = bundle.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0)
    name.resize(name.size() - 5);
  return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

} // namespace

// Teardown goes from users to providers, with the view first and the library last. The release()
// calls run code inside the library, so it must stay mapped until they are done; the same holds
// for handlers still registered with the run loop.
Vst3Plugin::~Vst3Plugin() {
  CloseEditor();
  if (mRunLoop) mRunLoop->DropRegistrations();
  if (mController) {
    mController->setComponentHandler(nullptr);
    mController->release();
  }
  if (mProcessor) {
    if (mActive) {
      // Undoes Start in reverse, which activates the component before it turns processing on.
      mProcessor->setProcessing(0);
      mComponent->setActive(0);
    }
    mProcessor->release();
  }
  if (mComponent) {
    mComponent->terminate();
    mComponent->release();
  }
  if (mFactory) mFactory->release();
  if (mExit) mExit();
  if (mLibrary) dlclose(mLibrary);
}

bool Vst3Plugin::Load(const std::string& path, std::string& error) {
  const std::string library = LibraryPath(path);
  // RTLD_NOW makes an unresolved function fail here rather than during a render; RTLD_LOCAL keeps
  // this library's symbols from resolving those of libraries loaded later.
  mLibrary = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mLibrary) return error = dlerror(), false;
  const auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(mLibrary, "ModuleEntry"));
  mExit = reinterpret_cast<bool (*)()>(dlsym(mLibrary, "ModuleExit"));
  const auto factory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(mLibrary, "GetPluginFactory"));
  if (!entry || !mExit || !factory) return error = library + " is no VST3 module", false;
  // Clearing mExit keeps the destructor from calling ModuleExit after an entry that failed.
  if (!entry(mLibrary)) return mExit = nullptr, error = library + ": ModuleEntry failed", false;
  mFactory = factory();
  if (!mFactory) return error = library + " has no factory", false;
  // Ends at the first audio class that yields a component; one that cannot be created is passed
  // over for the next.
  for (int32_t i = 0; i < mFactory->countClasses() && !mComponent; ++i) {
    PClassInfo info{};
    if (mFactory->getClassInfo(i, &info) != kResultOk ||
        std::strcmp(info.category, "Audio Module Class") != 0)
      continue;
    void* object = nullptr;
    if (mFactory->createInstance(info.cid, IComponent::kIid.bytes, &object) == kResultOk)
      mComponent = static_cast<IComponent*>(object);
  }
  if (!mComponent) return error = library + " made no audio component", false;
  if (mComponent->initialize(&gHostContext) != kResultOk)
    return error = library + ": the component did not initialise", false;
  void* processor = nullptr;
  if (mComponent->queryInterface(IAudioProcessor::kIid.bytes, &processor) != kResultOk)
    return error = library + " has no audio processor", false;
  mProcessor = static_cast<IAudioProcessor*>(processor);
  void* controller = nullptr;
  // The controller pointer carries its own reference, which the destructor releases apart from the
  // component's. Having no controller is no error here: rendering goes on without it, and only the
  // editor and parameter calls report failure.
  if (mComponent->queryInterface(IEditController::kIid.bytes, &controller) == kResultOk) {
    mController = static_cast<IEditController*>(controller);
    mController->setComponentHandler(&gComponentHandler);
  }
  mInputChannels = BusChannels(kInput);
  mOutputChannels = BusChannels(kOutput);
  if (mOutputChannels.empty()) return error = library + " has no outputs", false;
  return true;
}

// Activates the buses while listing them, so Process has to supply buffers for all of them. A
// stereo bus followed by a mono one gives {2, 1}, which Total adds up to 3.
std::vector<int32_t> Vst3Plugin::BusChannels(BusDirection direction) {
  std::vector<int32_t> channels;
  for (int32_t b = 0; b < mComponent->getBusCount(kAudio, direction); ++b) {
    BusInfo info{};
    mComponent->getBusInfo(kAudio, direction, b, &info);
    mComponent->activateBus(kAudio, direction, b, 1);
    channels.push_back(info.channelCount);
  }
  return channels;
}

int32_t Vst3Plugin::Total(const std::vector<int32_t>& channels) {
  int32_t total = 0;
  for (int32_t count : channels)
    total += count;
  return total;
}

bool Vst3Plugin::Start(double rate, int32_t blockSize, ProcessMode mode, std::string& error) {
  mProcessMode = mode == ProcessMode::kRealtime ? kRealtime : kOffline;
  // VST3 wants the set-up made while the component is inactive, hence before setActive. blockSize
  // is the largest block announced, so Process must not be given more frames than that.
  ProcessSetup setup{mProcessMode, kSample32, blockSize, rate};
  if (mProcessor->setupProcessing(&setup) != kResultOk)
    return error = "the processor refused the set-up", false;
  if (mComponent->setActive(1) != kResultOk) return error = "the component did not start", false;
  mActive = true;
  mProcessor->setProcessing(1);
  // A fresh context puts the transport back at its start.
  mContext = ProcessContext{};
  mContext.state = kPlaying | kTempoValid | kProjectTimeMusicValid | kTimeSigValid;
  mContext.sampleRate = rate;
  mContext.tempo = 120;
  mContext.timeSigNumerator = mContext.timeSigDenominator = 4;
  mInputBuses.assign(mInputChannels.size(), AudioBusBuffers{});
  mOutputBuses.assign(mOutputChannels.size(), AudioBusBuffers{});
  return true;
}

void Vst3Plugin::Process(float** inputs, float** outputs, int32_t frames) {
  // c is the place of the bus's first channel in the caller's flat pointer array: with buses of 2
  // and 1 channels, the second bus starts at inputs + 2.
  for (size_t b = 0, c = 0; b < mInputBuses.size(); c += mInputChannels[b++])
    mInputBuses[b] = AudioBusBuffers{mInputChannels[b], 0, {inputs + c}};
  for (size_t b = 0, c = 0; b < mOutputBuses.size(); c += mOutputChannels[b++])
    mOutputBuses[b] = AudioBusBuffers{mOutputChannels[b], 0, {outputs + c}};
  // The position in quarter notes: at 48000 Hz and 120 BPM, sample 72000 is 1.5 s and so 3
  // quarters.
  mContext.projectTimeMusic =
      static_cast<double>(mContext.projectTimeSamples) / mContext.sampleRate * mContext.tempo / 60;
  ProcessData data{mProcessMode,
                   kSample32,
                   frames,
                   static_cast<int32_t>(mInputBuses.size()),
                   static_cast<int32_t>(mOutputBuses.size()),
                   mInputBuses.data(),
                   mOutputBuses.data(),
                   nullptr,
                   nullptr,
                   nullptr,
                   nullptr,
                   &mContext};
  mProcessor->process(&data);
  // Advanced after the call, so that a block is given the position of its first sample.
  mContext.projectTimeSamples += frames;
}

int32_t Vst3Plugin::Latency() {
  return static_cast<int32_t>(mProcessor->getLatencySamples());
}

int32_t Vst3Plugin::Tail() {
  // A tail of 16777216 samples or more, about 350 s at 48 kHz, counts as 0; the bound also keeps
  // the cast within int32_t.
  const uint32_t tail = mProcessor->getTailSamples();
  // kInfiniteTail and absurd lengths render no tail.
  return tail < (1u << 24) ? static_cast<int32_t>(tail) : 0;
}

bool Vst3Plugin::EditorSize(int32_t& width, int32_t& height, std::string& error) {
  if (!mController) return error = "the component is no edit controller", false;
  // The view is kept until CloseEditor, so asking for the size before opening does not make a
  // second one.
  if (!mView) mView = mController->createView("editor");
  if (!mView) return error = "the controller made no editor view", false;
  ViewRect size{};
  if (mView->getSize(&size) != kResultOk) return error = "the view gave no size", false;
  width = size.right - size.left;
  height = size.bottom - size.top;
  return true;
}

bool Vst3Plugin::OpenEditor(unsigned long window, hostkit::HostLoop& loop, std::string& error) {
  int32_t width = 0, height = 0;
  if (!EditorSize(width, height, error)) return false;
  if (mAttached) return error = "the editor is open already", false;
  if (mView->isPlatformTypeSupported("X11EmbedWindowID") != kResultTrue)
    return error = "the view does not take an X11 window", false;
  if (!mFrame) {
    mRunLoop = std::make_unique<hostkit::Vst3RunLoop>(loop);
    mFrame = std::make_unique<hostkit::Vst3Frame>(
        *mRunLoop, [this](int32_t w, int32_t h) { return ResizeEditorWindow(w, h); });
  }
  // The frame is set before attached(), since the view may ask it for the run loop while
  // attaching.
  mView->setFrame(mFrame.get());
  if (mView->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)),
                      "X11EmbedWindowID") != kResultOk) {
    mView->setFrame(nullptr);
    return error = "the view did not attach to the window", false;
  }
  mAttached = true;
  return true;
}

void Vst3Plugin::CloseEditor() {
  if (!mView) return;
  // removed() answers a successful attached(); a view that was only measured skips it.
  if (mAttached) mView->removed();
  mAttached = false;
  mView->setFrame(nullptr);
  mView->release();
  mView = nullptr;
}

int32_t Vst3Plugin::ParameterIndex(const std::string& name) {
  if (!mController) return -1;
  mParameterIds.clear();
  int32_t found = -1;
  // The walk goes on after a match because ParameterAt needs the whole id table. Of two equal
  // titles the first wins.
  for (int32_t i = 0; i < mController->getParameterCount(); ++i) {
    ParameterInfo info{};
    mController->getParameterInfo(i, &info);
    mParameterIds.push_back(info.id);
    if (found < 0 && SameTitle(info.title, name)) found = i;
  }
  return found;
}

double Vst3Plugin::ParameterValue(int32_t index) {
  // -1 lies outside the normalised range of 0 to 1 and so marks a bad index. The table is filled
  // only when there is a controller, so an index that passes here also means mController is set.
  if (index < 0 || static_cast<size_t>(index) >= mParameterIds.size()) return -1;
  return mController->getParamNormalized(mParameterIds[static_cast<size_t>(index)]);
}

bool Vst3Plugin::ParameterAt(int32_t x, int32_t y, int32_t& index) {
  IParameterFinder* finder = mView ? QueryInterface<IParameterFinder>(mView) : nullptr;
  if (!finder) return false;
  ParamID id = 0;
  const bool found = finder->findParameter(x, y, &id) == kResultOk;
  finder->release();
  if (!found) return false;
  // Turns the id into an index of the table; before ParameterIndex has run the table is empty and
  // the answer is false.
  for (size_t i = 0; i < mParameterIds.size(); ++i)
    if (mParameterIds[i] == id) return index = static_cast<int32_t>(i), true;
  return false;
}
