#include "modulation/NLFODetector.h"

NLFODetector::NLFODetector() {
  settings.SetDefaults();
  fastWindow.SetLength(1);
  slowWindow.SetLength(1);
}

NLFODetector::~NLFODetector() {
  Free();
}

void NLFODetector::Free() noexcept {
  for (Block* block : {&work, &delayLine, &analysis[0], &analysis[1]})
    block->Free();
  workFloor = 0.01;
  channels.clear();
}
