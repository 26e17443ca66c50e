/*
 * Keeps the process-wide services modules share and moves them between running and stopped. Start
 * reads the built-in registrations, fills the resource library and macro dictionary and raises the
 * running flag; Stop undoes this but leaves the registrations, so a later Start loads them again.
 * Macro lookup is a mutual recursion: ExpandMacro fetches a value and ExpandReferences replaces
 * the references in it.
 */
#include "core/module/NFrameworkState.h"

#include <atomic>

#include "core/threads/NGlobalLock.h"
#include "core/threads/NScopedLock.h"
#include "io/resources/NResourceLibrary.h"

namespace {

struct BuiltInRegistrations {
  const void* libraryData = nullptr;
  int32_t librarySize = 0;
  const NMacroEntry* macros = nullptr;
};

// Constant-initialised, so that it holds before any static initialiser runs:
// a product registers from its own, in whatever order they run. Nothing
// registered is the empty built-in library of this product.
constinit BuiltInRegistrations gBuiltIn;

constexpr int32_t kMacroBraces = 3; // the length of "{{{" and of "}}}"

std::atomic<NGuiDescriptionCreator> gGuiDescriptionCreator{nullptr};

} // namespace

void NRegisterBuiltInResourceLibrary(const void* data, int32_t size) {
  gBuiltIn.libraryData = data;
  gBuiltIn.librarySize = size;
}

void NRegisterBuiltInMacroTable(const NMacroEntry* table) {
  gBuiltIn.macros = table;
}

NGuiDescriptionCreator NSetGuiDescriptionCreator(NGuiDescriptionCreator creator) {
  return gGuiDescriptionCreator.exchange(creator);
}

NFrameworkGuiDescription* NFrameworkState::EnsureGuiDescription() {
  // A creator installed later does not replace a registry already made; when no registry came out,
  // the next call tries again.
  if (!mGuiDescription)
    if (const NGuiDescriptionCreator create = gGuiDescriptionCreator.load())
      mGuiDescription = create();
  return mGuiDescription.get();
}

NFrameworkState::NFrameworkState() : mResourceLibrary(std::make_unique<NResourceLibrary>()) {}

NFrameworkState::~NFrameworkState() {
  Stop();
}

void NFrameworkState::Start() {
  NScopedLock hold(mStartStopLock, true, true);
  // Tested under the lock, so two threads starting together load the library and macros once.
  if (IsRunning()) return;
  if (gBuiltIn.libraryData != nullptr && gBuiltIn.librarySize > 0 && mResourceLibrary)
    mResourceLibrary->LoadFromMemory(gBuiltIn.libraryData, gBuiltIn.librarySize);
  if (gBuiltIn.macros != nullptr) {
    for (const NMacroEntry* entry = gBuiltIn.macros; entry->name != nullptr; ++entry)
      mMacros.Insert(NString::FromAnsi(entry->name), NString::FromAnsi(entry->value));
  }
  mSecondThreadPool.SetPriorityLevel(kStartedSecondPoolPriority);
  NGlobalLock::SetRunning(true);
}

void NFrameworkState::Stop() {
  NScopedLock hold(mStartStopLock, true, true);
  NGlobalLock::SetRunning(false);
  StopPool(mThreadPool);
  StopPool(mSecondThreadPool);
  if (mResourceLibrary) mResourceLibrary->Clear();
  mMacros.Clear();
}

bool NFrameworkState::IsRunning() const {
  return NGlobalLock::IsRunning();
}

void NFrameworkState::StopPool(NThreadPool& pool) {
  // Tasks can be queued while the pool has no threads, so the unlinking below happens in either
  // case.
  if (pool.GetThreadCount() > 0) pool.Stop();
  pool.UnlinkQueuedTasks();
}

void NFrameworkState::SetResourceLibrary(std::unique_ptr<NFrameworkResourceLibrary> library) {
  // Takes no lock and loads nothing: built-in data reaches the new library only at a Start that
  // finds the state stopped.
  mResourceLibrary = std::move(library);
}

NString NFrameworkState::GetMacro(const NString& name) const {
  return ExpandMacro(name, 0);
}

NString NFrameworkState::ExpandMacros(const NString& text) const {
  return ExpandReferences(text, 0);
}

NString NFrameworkState::ExpandMacro(const NString& name, int32_t depth) const {
  // Lookups succeed at depths 0 to 15. A macro s with the value "x{{{s}}}" therefore expands to
  // sixteen x's, the reference at depth 16 giving the empty text.
  const NString* value = depth < kMacroDepthLimit ? mMacros.Find(name) : nullptr;
  if (value == nullptr) return NString();
  return ExpandReferences(*value, depth + 1);
}

NString NFrameworkState::ExpandReferences(NString text, int32_t depth) const {
  const NString open("{{{"), close("}}}");
  int32_t position = 0;
  for (;;) {
    const int32_t start = text.FindNoCase(open, position);
    if (start < 0) break;
    // An opening without a closing ends the loop and stays in the text as it is.
    const int32_t end = text.FindNoCase(close, start + kMacroBraces);
    if (end < 0) break;
    const NString inner = text.Mid(start + kMacroBraces, end - start - kMacroBraces);
    // With b = "1", "x{{{b}}}y" has start 1 and end 5: inner is the one character at 4, and the 7
    // characters from 1 are replaced, giving "x1y".
    text.Replace(start, end + kMacroBraces - start, ExpandMacro(inner, depth));
    position = start;
  }
  return text;
}

NFrameworkState& GetFrameworkState() {
  static NFrameworkState state;
  return state;
}
