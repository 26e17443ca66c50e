#pragma once
// The module object of a plug-in and the process-wide registry of modules.
// The host's first call for a plug-in name creates its module; the first
// module starts the framework state and the release of the last one stops it.
// Modules derive from NModule (the GUI module does); a module is deleted only
// by the registry.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/events/NEvent.h"
#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

class NXmlElement;

class NModule : public NEventTarget {
public:
  // Starts the framework state and the registered module services
  // (core/module/NModuleServices.h); records the calling thread as the main thread
  // and switches it to denormals-are-zero and flush-to-zero.
  NModule();
  // Stops the module services it started and empties the scratch-buffer pools.
  ~NModule() override;
  NModule(const NModule&) = delete;
  NModule& operator=(const NModule&) = delete;

  // Replaces the registry name.
  virtual void SetName(const NString& name);
  // Finds the library's own file, names the module after it when it has no
  // module name yet, and loads the resource file beside the library (its
  // extension replaced by "nrf") unless a resource library is held already.
  // Never raises.
  virtual void Initialize();

  // Adds one reference atomically (the caller holds one already).
  void AddRef();
  int32_t GetRefCount() const { return mRefCount.load(); }

  const NString& GetRegistryName() const { return mRegistryName; }
  const NString& GetLibraryPath() const { return mLibraryPath; }
  // The name of the module's data folder; empty until set or defaulted by Initialize.
  const NString& GetModuleName() const { return mModuleName; }
  void SetModuleName(const NString& name);
  // The name of the product the module's plug-ins belong to; its editors
  // show it. Empty until a plug-in sets it. Any thread: instances made on
  // two host threads at once both set it.
  NString GetProductName() const;
  void SetProductName(const NString& name);
  // Sets up the style the module's editors are drawn in from a settings
  // element; the GUI module replaces it (the plain module has no style and
  // ignores the settings). Raises NException when the style cannot be made.
  // GUI thread.
  virtual void InitializeGui(NXmlElement& settings) { (void)settings; }
  // From now on the calling thread, a host thread that has made one of the
  // module's plug-ins, runs the GUI timers and events of what it makes;
  // the GUI module replaces it (the plain module has none).
  virtual void ServeCallingThread() {}
  uint64_t GetMainThreadId() const { return mMainThreadId; }
  NStringArray& GetTexts() { return mTexts; }
  const NString& GetDocumentsText() const { return mDocumentsText; }

  // Data folders. The user folder of sub-path below the vendor's user data
  // folder: returned when it exists; else the global one when fallBackToGlobal
  // is set; else created (a failure is swallowed) and returned.
  static NString GetDataPath_User(const NString& subPath, bool fallBackToGlobal);
  // The folder of sub-path below the vendor's global data folder, created when
  // missing (a failure is swallowed).
  static NString GetDataPath_Global(const NString& subPath);
  // The path of a file in the module's user data folder. With migrate, a file
  // or folder missing there is first copied from the module's global folder.
  NString GetDataPath_File_User(const NString& fileName, bool migrate) const;
  // The same directly in the vendor's user data folder.
  static NString GetDataPath_File_User_NoModule(const NString& fileName, bool migrate);

private:
  friend void NModuleDecRef(NModule* module);

  static NString GetFileDataPath(const NString& subPath, const NString& fileName, bool migrate);

  std::atomic<int32_t> mRefCount{0};
  NString mRegistryName;
  NString mLibraryPath;
  NString mModuleName;
  NString mProductName;
  mutable std::mutex mProductNameMutex;
  uint64_t mMainThreadId = 0;
  NStringArray mTexts;
  NString mDocumentsText;
  // The module services this module started (NModuleServices::StartAll): a
  // start that failed must not release another module's use.
  uint32_t mStartedServices = 0;
};

// Makes the module object for a new registry entry; the GUI subsystem installs
// its own. The default makes a plain NModule.
using NModuleFactory = NModule* (*)();
// Installs factory (null: the default) and returns the previous one.
NModuleFactory NSetModuleFactory(NModuleFactory factory);

// The module registered for the plug-in name (compared without case, not
// trimmed), created and initialised on the first request. The caller receives
// one reference, taken under the registry lock, and gives it back with
// NModuleDecRef. A creation failure reaches the caller; the registry is then
// unchanged. Any thread.
NModule* NModuleGetOrCreate(NString name);
// The module registered for the name, or null; adds no reference.
NModule* NModuleFind(const NString& name);
// Drops one reference; the last one unregisters and deletes the module, and
// stops the framework state when no module is left. Never raises.
void NModuleDecRef(NModule* module);
// The number of registered modules.
int32_t NModuleCount();
// True once the process's static objects go with modules still registered
// (an exit, or an unload while instances live): the modules deleted then
// must leave the window system's connections alone, which the process may
// be tearing down, or whose lock an exiting error handler may hold. Any
// thread.
bool NIsStaticTeardown();
