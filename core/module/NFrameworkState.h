#pragma once
// The one process-wide framework state: constructed empty when the library
// loads, started by the first module and stopped when the last module goes,
// possibly several times in one process.

#include <cstdint>
#include <memory>

#include "core/threads/NCriticalSection.h"
#include "core/containers/NStringMap.h"
#include "core/threads/NThreadPool.h"
#include "text/strings/NString.h"

// What the framework state asks of its resource library.
class NFrameworkResourceLibrary {
public:
  virtual ~NFrameworkResourceLibrary() = default;
  // Whether a library is held: its index has an attribute or a sub-element.
  virtual bool IsLoaded() const = 0;
  // Loads the library from a block that outlives it (borrowed, not copied).
  virtual void LoadFromMemory(const void* data, int32_t size) = 0;
  // Loads the library file at path; its errors reach the caller.
  virtual void LoadFile(const NString& path) = 0;
  // Drops the resources, the index and the data.
  virtual void Clear() = 0;
};

// The registry of GUI description types, as the framework state holds it;
// the control base derives its registry from it.
class NFrameworkGuiDescription {
public:
  virtual ~NFrameworkGuiDescription() = default;
};

// Makes the GUI description registry; the control base installs it.
using NGuiDescriptionCreator = std::unique_ptr<NFrameworkGuiDescription> (*)();
// Installs creator (null: none) and returns the previous one.
NGuiDescriptionCreator NSetGuiDescriptionCreator(NGuiDescriptionCreator creator);

// One entry of a built-in macro table; the table ends with a null name.
struct NMacroEntry {
  const char* name;
  const char* value;
};

// Registrations made while the library loads (from any static initialiser:
// the registry is constant-initialised), read by every start. The block and
// the table must outlive the process's use of them. Null (or size 0)
// registers nothing, which gives an empty resource library.
void NRegisterBuiltInResourceLibrary(const void* data, int32_t size);
void NRegisterBuiltInMacroTable(const NMacroEntry* table);

class NFrameworkState {
public:
  // Nested macro references deeper than this expand to the empty text, which
  // ends a macro that refers to itself.
  static constexpr int32_t kMacroDepthLimit = 16;
  static constexpr int32_t kStartedSecondPoolPriority = 5;

  // Holds an empty resource library.
  NFrameworkState();
  ~NFrameworkState();
  NFrameworkState(const NFrameworkState&) = delete;
  NFrameworkState& operator=(const NFrameworkState&) = delete;

  // Loads the built-in resource library and macros, then sets the running
  // flag (last). Returns at once while running. Start and Stop are serialised:
  // a start that meets another one waits for it and then returns. Any thread.
  void Start();
  // Clears the running flag (first), stops the thread pools and unlinks their
  // queued tasks, and empties the resource library and the macro dictionary.
  // Any thread but a worker of the state's pools.
  void Stop();
  bool IsRunning() const;

  // The macro's value with every "{{{name}}}" inside replaced by that macro's
  // text; the empty text for an unknown name.
  NString GetMacro(const NString& name) const;
  // text with every "{{{name}}}" replaced by GetMacro(name).
  NString ExpandMacros(const NString& text) const;

  NCriticalSection& GetRegistryLock() { return mRegistryLock; }
  NCriticalSection& GetWindowLock() { return mWindowLock; }
  NCriticalSection& GetGuiModuleLock() { return mGuiModuleLock; }
  NThreadPool& GetThreadPool() { return mThreadPool; }
  NThreadPool& GetSecondThreadPool() { return mSecondThreadPool; }

  // Makes the GUI description registry through the installed creator when
  // there is none yet (null while no creator is installed) and answers it;
  // the registry lives as long as the state. GUI thread, without a lock.
  NFrameworkGuiDescription* EnsureGuiDescription();
  NFrameworkGuiDescription* GetGuiDescription() const { return mGuiDescription.get(); }

  // The resource library; null only after SetResourceLibrary(nullptr).
  NFrameworkResourceLibrary* GetResourceLibrary() const { return mResourceLibrary.get(); }
  // Installs the resource library (replacing and deleting the previous one).
  void SetResourceLibrary(std::unique_ptr<NFrameworkResourceLibrary> library);

private:
  NString ExpandMacro(const NString& name, int32_t depth) const;
  // Each "{{{name}}}" of text expanded at depth.
  NString ExpandReferences(NString text, int32_t depth) const;
  static void StopPool(NThreadPool& pool);

  NCriticalSection mStartStopLock;
  NCriticalSection mRegistryLock;
  NThreadPool mThreadPool;
  NThreadPool mSecondThreadPool;
  NCriticalSection mWindowLock;
  NCriticalSection mGuiModuleLock;
  std::unique_ptr<NFrameworkResourceLibrary> mResourceLibrary;
  NStringMap<NString> mMacros;
  std::unique_ptr<NFrameworkGuiDescription> mGuiDescription;
};

// The process's framework state, ready before any module exists. Any thread.
NFrameworkState& GetFrameworkState();
