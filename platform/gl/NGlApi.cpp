#include "platform/gl/NGlApi.h"

#include <memory>

#include "platform/gl/NGlxApi.h"

namespace {

NGlApi* gInstalled = nullptr;

// Never destroyed: its display must not be closed from a static destructor,
// which may run inside a host's exit from its X error handler.
NGlApi& SystemApi() {
  static NGlApi* const api = CreateSystemGlApi().release();
  return *api;
}

} // namespace

NGlApi& Gl() {
  return gInstalled ? *gInstalled : SystemApi();
}

NGlApi* SetGlApi(NGlApi* api) {
  NGlApi* previous = gInstalled;
  gInstalled = api;
  return previous;
}
