#include "platform/gl/NGlApi.h"

#include <memory>

#include "platform/gl/NGlxApi.h"

namespace {

NGlApi* gInstalled = nullptr;

NGlApi& SystemApi() {
  static const std::unique_ptr<NGlApi> api = CreateSystemGlApi();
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
