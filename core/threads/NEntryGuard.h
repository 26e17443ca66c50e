#pragma once
// The guard around every entry from outside the library's own control flow:
// host calls, window procedures, timers, event callbacks, paint calls and
// thread procedures. No exception leaves a guarded entry.
//
//   return NGuardedCall(
//       "NEvent::ExecuteImmediately", [&] { return RunCallbacks(); },
//       [](NException&) { return false; }, false);
//
// An NException escaping the body goes to the entry's own handler, whose result
// the entry returns. Anything else, including an exception escaping the handler,
// is logged as "SYSTEM EXCEPTION! " and the entry's name, and the entry returns
// its neutral result. Callable from any thread; the guard holds no lock.

#include <type_traits>

#include "core/containers/NException.h"
#include "text/strings/NString.h"

// The debug log sink of the catch-all clause. It writes nothing; an observer,
// null by default, sees every call (a test hook).
void LogSystemException(const NString& text);

using NSystemExceptionObserver = void (*)(const NString& text);
// Installs the observer of LogSystemException; returns the previous one.
NSystemExceptionObserver SetSystemExceptionObserver(NSystemExceptionObserver observer);

// The catch-all clause: logs "SYSTEM EXCEPTION! {0}" with the entry's fixed name.
void LogSystemExceptionOfEntry(const char* entryName) noexcept;

// For an entry with a result: the body's result, else the handler's, else neutral.
template <class Body, class OnException, class Result = std::invoke_result_t<Body&>>
Result NGuardedCall(const char* entryName, Body&& body, OnException&& onNException,
                    std::type_identity_t<Result> neutral) noexcept {
  try {
    try {
      return body();
    } catch (NException& exception) {
      return onNException(exception);
    }
  } catch (...) {
    LogSystemExceptionOfEntry(entryName);
    return neutral;
  }
}

// For an entry without a result.
template <class Body, class OnException>
void NGuardedCall(const char* entryName, Body&& body, OnException&& onNException) noexcept {
  try {
    try {
      body();
    } catch (NException& exception) {
      onNException(exception);
    }
  } catch (...) {
    LogSystemExceptionOfEntry(entryName);
  }
}
