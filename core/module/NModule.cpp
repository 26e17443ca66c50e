/*
 * Creates, shares and deletes the modules, one per plug-in name, and finds their files and data
 * folders. NModuleGetOrCreate builds a missing module through the installed factory, registers it,
 * initialises it and counts a reference; NModuleDecRef takes references back and removes the
 * module with the last. Both work under the framework state's registry lock, and the start or stop
 * of the state that they cause happens inside it, so code holding the start-stop lock must not ask
 * for the registry lock.
 */
#include "core/module/NModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "core/containers/NBuffer.h"
#include "core/threads/NEntryGuard.h"
#include "core/module/NFrameworkState.h"
#include "core/module/NModuleServices.h"
#include "core/threads/NScopedLock.h"
#include "core/memory/NScratchBuffer.h"
#include "core/module/NSpecialFolder.h"
#include "core/containers/NStringMap.h"
#include "core/threads/NThread.h"
#include "text/files/NFile.h"

namespace {

NModule* MakePlainModule() {
  return new NModule();
}

// Never null, since NSetModuleFactory puts the default in place of null; the creation path calls
// it without a test.
std::atomic<NModuleFactory> gModuleFactory{&MakePlainModule};
std::atomic<bool> gStaticTeardown{false};

// Plug-in name to module, guarded by the framework state's registry lock.
// Built after the framework state, so that it is destroyed (deleting every
// module still registered) before the state is.
class ModuleRegistry {
public:
  // The call completes the state's construction before the registry's, and function-local statics
  // are destroyed in the reverse order.
  ModuleRegistry() { GetFrameworkState(); }
  ~ModuleRegistry() {
    // Set before the modules go, so that their destructors already see NIsStaticTeardown answer
    // true.
    gStaticTeardown.store(true);
    mModules.Clear();
  }

  NStringMap<NModule*, NOwnedObjects>& Modules() { return mModules; }

private:
  NStringMap<NModule*, NOwnedObjects> mModules;
};

ModuleRegistry& GetRegistry() {
  static ModuleRegistry registry;
  return registry;
}

// Denormal inputs read as zero and tiny results flush to zero, with the
// underflow exception masked; only the calling thread changes.
void SetFlushDenormalsToZero() {
#if defined(__SSE__)
  constexpr unsigned kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040, kUnderflowMask = 0x0800;
  // The bits are added to the register's current value, which keeps the thread's rounding mode and
  // other exception masks.
  _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero | kUnderflowMask);
#endif
}

// The file that holds this code: the shared library, or the executable the
// framework is linked into. The loader may report it relative to the folder
// the process started in, so it is resolved while that still holds.
NString GetOwnFileName() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&GetOwnFileName), &info) == 0 ||
      info.dli_fname == nullptr)
    return NString();
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
  // When it fails, the loader's own name is used.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr),
                                                       &std::free);
  const char* name = resolved ? resolved.get() : info.dli_fname;
  NBuffer bytes; // borrows the text
  bytes.Attach(const_cast<char*>(name), std::strlen(name));
  return NString::FromUtf8(bytes);
}

// Copies a file, or a folder with everything in it; nothing is deleted.
void CopyTree(const NString& source, const NString& destination) {
  // Whatever is not a folder takes this branch, a missing source included, so the error for that
  // is left to the copy.
  if (!NFile::IsDirectory(source)) {
    NFile::Copy(source, destination);
    return;
  }
  // Made before the entries are listed, so an empty folder is copied too and each nested copy
  // finds its parent in place.
  NFile::CreatePath(destination);
  NStringArray entries;
  NFile::GetFileList(true, true, source, source, false, entries, nullptr);
  for (int32_t i = 0; i < entries.Count(); ++i)
    CopyTree(NFile::CombinePath(source, entries[i]), NFile::CombinePath(destination, entries[i]));
}

} // namespace

NModule::NModule() {
  mDocumentsText = NString("Doc");
  // Comes before the services, so that they start with the framework already running.
  GetFrameworkState().Start();
  mMainThreadId = static_cast<uint64_t>(gettid());
  SetFlushDenormalsToZero();
  mStartedServices = NModuleServices::StartAll("NModule::NModule");
}

NModule::~NModule() {
  NModuleServices::StopAll(mStartedServices, "NModule::NModule");
  NGuardedCall(
      "NModule::NModule", [] { NScratchBuffer::EmptyPools(); }, [](NException&) {});
}

void NModule::SetName(const NString& name) {
  // NModuleDecRef removes the module by this name, so once the module is registered it must keep
  // matching the registry's key.
  mRegistryName = name;
}

void NModule::SetModuleName(const NString& name) {
  mModuleName = name;
}

void NModule::AddRef() {
  mRefCount.fetch_add(1);
}

void NModule::Initialize() {
  NGuardedCall(
      "NModule::Initialize",
      [this] {
        // Stored first, so a resource file that fails to load still leaves the path and the module
        // name set.
        mLibraryPath = NFile::GetAbsolutePath(GetOwnFileName());
        if (mModuleName.IsEmpty()) mModuleName = NFile::GetFileNameWithoutExtension(mLibraryPath);
        NFrameworkResourceLibrary* library = GetFrameworkState().GetResourceLibrary();
        // Leaves only the lambda. A built-in library loaded by Start thus takes precedence over
        // the file on disk.
        if (library == nullptr || library->IsLoaded()) return;
        // For a library at /x/synth.so the module name defaults to "synth" and the file looked for
        // is /x/synth.nrf.
        const NString path = NFile::ChangeExtension(mLibraryPath, "nrf");
        if (NFile::Exists(path)) library->LoadFile(path);
      },
      [](NException&) {});
}

NModuleFactory NSetModuleFactory(NModuleFactory factory) {
  return gModuleFactory.exchange(factory != nullptr ? factory : &MakePlainModule);
}

NString NModule::GetProductName() const {
  const std::lock_guard lock(mProductNameMutex);
  // The returned value is constructed before the guard releases the mutex, so a concurrent
  // SetProductName cannot change the name halfway through.
  return mProductName;
}

void NModule::SetProductName(const NString& name) {
  const std::lock_guard lock(mProductNameMutex);
  mProductName = name;
}

NModule* NModuleGetOrCreate(NString name) {
  ModuleRegistry& registry = GetRegistry();
  NScopedLock lock(GetFrameworkState().GetRegistryLock(), true, true);
  NModule* module = registry.Modules().Get(name);
  if (module == nullptr) {
    SetThreadFastStop(false);
    // Owned here until the registry has accepted it, so an exception from SetName or Insert
    // deletes the module.
    std::unique_ptr<NModule> created(gModuleFactory.load()());
    created->SetName(name);
    registry.Modules().Insert(name, created.get());
    module = created.release();
    // Still under the registry lock: another thread asking for the same name waits and gets an
    // initialised module.
    module->Initialize();
  }
  // A new module starts at 0 and leaves with 1; a second request for the name makes it 2.
  module->AddRef();
  return module;
}

NModule* NModuleFind(const NString& name) {
  ModuleRegistry& registry = GetRegistry();
  NScopedLock lock(GetFrameworkState().GetRegistryLock(), true, true);
  // The lock ends with the return, so the pointer stays good only while someone holds a reference
  // to the module.
  return registry.Modules().Get(name);
}

void NModuleDecRef(NModule* module) {
  NGuardedCall(
      "NModuleDecRef",
      [module] {
        ModuleRegistry& registry = GetRegistry();
        NFrameworkState& state = GetFrameworkState();
        // The count drops under the lock, so that a request taking a new
        // reference cannot meet a module being deleted.
        NScopedLock lock(state.GetRegistryLock(), true, true);
        // fetch_sub gives the count before the drop: from 2 the result is 1 and the module stays,
        // from 1 it is 0 and the module goes.
        if (module->mRefCount.fetch_sub(1) - 1 > 0) return;
        registry.Modules().Remove(module->GetRegistryName());
        // Comes after the removal, so the last module's destructor stops its services while the
        // framework is still running.
        if (registry.Modules().Count() == 0) state.Stop();
      },
      [](NException&) {});
}

bool NIsStaticTeardown() {
  return gStaticTeardown.load();
}

int32_t NModuleCount() {
  ModuleRegistry& registry = GetRegistry();
  NScopedLock lock(GetFrameworkState().GetRegistryLock(), true, true);
  return registry.Modules().Count();
}

NString NModule::GetDataPath_User(const NString& subPath, bool fallBackToGlobal) {
  const NString path =
      NFile::CombinePath(NFile::GetAbsolutePath(GetSpecialFolder(kSpecialFolderUserData)), subPath);
  if (NFile::Exists(path)) return path;
  // No user folder is created on this way out.
  if (fallBackToGlobal) return GetDataPath_Global(subPath);
  NGuardedCall(
      "NModule::GetDataPath_User", [&] { NFile::CreatePath(path); }, [](NException&) {});
  // Returned even when the creation failed, so a caller cannot take the folder's existence for
  // granted.
  return path;
}

NString NModule::GetDataPath_Global(const NString& subPath) {
  const NString path = NFile::CombinePath(
      NFile::GetAbsolutePath(GetSpecialFolder(kSpecialFolderGlobalData)), subPath);
  NGuardedCall(
      "NModule::GetDataPath_Global", [&] { NFile::CreatePath(path); }, [](NException&) {});
  return path;
}

NString NModule::GetDataPath_File_User(const NString& fileName, bool migrate) const {
  // While the module has no name this resolves as the variant without a module does.
  return GetFileDataPath(mModuleName, fileName, migrate);
}

NString NModule::GetDataPath_File_User_NoModule(const NString& fileName, bool migrate) {
  return GetFileDataPath(NString(), fileName, migrate);
}

NString NModule::GetFileDataPath(const NString& subPath, const NString& fileName, bool migrate) {
  // Passing false keeps the result in the user folder and creates that folder, so the copy below
  // has somewhere to go.
  const NString path = NFile::CombinePath(GetDataPath_User(subPath, false), fileName);
  // A file already in the user folder is never overwritten by the global one. If the copy fails,
  // the path is returned all the same and may name nothing.
  if (migrate && !NFile::Exists(path)) {
    NGuardedCall(
        "NModule::GetDataPath_File_User",
        [&] { CopyTree(NFile::CombinePath(GetDataPath_Global(subPath), fileName), path); },
        [](NException&) {});
  }
  return path;
}
