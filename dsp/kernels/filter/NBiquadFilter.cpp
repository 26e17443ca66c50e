/*
 * Copies, moves and frees filters together with the merged section they own, and merges cascade
 * neighbours. Copying and moving both start from CopyCoefficients, which leaves the section
 * pointer alone, so assignments release the old section first. PreparePair caches its merge, using
 * the dirty flags to decide when to redo it.
 */
#include "dsp/kernels/filter/NBiquadFilter.h"

#include "dsp/kernels/table/NSimdKernelTable.h"

void NIir4Section::Lock() {
  lock.lock();
}

void NIir4Section::Unlock() {
  lock.unlock();
}

NBiquadFilter::NBiquadFilter(const NBiquadFilter& other) {
  CopyCoefficients(other);
}

NBiquadFilter::NBiquadFilter(NBiquadFilter&& other) noexcept {
  TakeFrom(other);
}

NBiquadFilter& NBiquadFilter::operator=(const NBiquadFilter& other) {
  if (this != &other) {
    ReleaseSection();
    CopyCoefficients(other);
  }
  return *this;
}

NBiquadFilter& NBiquadFilter::operator=(NBiquadFilter&& other) noexcept {
  if (this != &other) {
    ReleaseSection();
    TakeFrom(other);
  }
  return *this;
}

NBiquadFilter::~NBiquadFilter() {
  ReleaseSection();
}

// Everything but the matrix and the section; the copy is dirty, so its own
// matrix is built before it runs.
void NBiquadFilter::CopyCoefficients(const NBiquadFilter& other) {
  gainDb = other.gainDb;
  frequency = other.frequency;
  sampleRate = other.sampleRate;
  q = other.q;
  b0 = other.b0;
  a1 = other.a1;
  b1 = other.b1;
  a2 = other.a2;
  b2 = other.b2;
  dirty = true;
  pairFlag = other.pairFlag;
  type = other.type;
  cosW = other.cosW;
  alpha = other.alpha;
  w = other.w;
  hasMatrix = false;
}

// Everything, the matrix (rebuilt here only when dirty) and the section too.
void NBiquadFilter::TakeFrom(NBiquadFilter& other) {
  CopyCoefficients(other);
  // Must follow CopyCoefficients, which has just forced dirty to true and hasMatrix to false.
  dirty = other.dirty;
  hasMatrix = other.hasMatrix;
  for (int i = 0; i < 24; ++i)
    matrix[i] = other.matrix[i];
  section = other.section;
  // Leaves one owner, so the source's destructor deletes nothing.
  other.section = nullptr;
}

void NBiquadFilter::ReleaseSection() {
  delete section;
  section = nullptr;
}

NIir4Section* NBiquadFilter::PreparePair(NBiquadFilter* second, NBiquadState* firstState,
                                         NBiquadState* secondState) {
  if (!dirty && !second->dirty && section) return section;
  if (!section) {
    section = new NIir4Section;
    // A merged pair stores its history differently: second's v[1] becomes x[n-3], not its own
    // x[n-1], so separately run histories cannot carry over.
    if (firstState) *firstState = NBiquadState{};
    if (secondState) *secondState = NBiquadState{};
  }
  // BiquadPrepare clears dirty, which lets the next call return early.
  for (NBiquadFilter* filter : {this, second})
    if (!filter->hasMatrix || filter->dirty) gSimdKernels.BiquadPrepare(filter);
  gSimdKernels.Iir4FromBiquads(section, this, second);
  return section;
}
