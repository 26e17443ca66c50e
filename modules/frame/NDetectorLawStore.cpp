/*
 * Moves the follower laws and the custom shapes between a module and its XML element, in the
 * direction the context gives. StoreCustomShapes takes the laws by value, so on a read both laws
 * must be loaded with StoreDetectorLaw first, or the wrong shapes are read or skipped.
 */
#include "modules/frame/NDetectorLawStore.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/KeywordSwitch.h"

namespace {

const KeywordSwitch<kDetectorLawCount> kLawSwitch(NLevelDetectorSettings::kLawNames);

bool IsCustom(int32_t law) {
  return law == kLawCustom || law == kLawCustomLogarithmic;
}

} // namespace

void StoreDetectorLaw(const NStoreContext& context, const char* name, int32_t& law,
                      int32_t unwritten, int32_t missing) {
  NXmlElement& element = *context.element;
  const NXmlKey key(NString::FromAnsi(name));
  if (context.IsWriting()) {
    // An out-of-range law is written under the nearest valid name, which keeps the index inside
    // the table.
    if (law != unwritten)
      element.SetAttribute(
          key, NVariant(NString::FromAnsi(
                   NLevelDetectorSettings::kLawNames[std::clamp(law, 0, kDetectorLawCount - 1)])));
    return;
  }
  if (!element.HasAttribute(key)) {
    law = missing;
    return;
  }
  const int32_t found = kLawSwitch.Find(element.GetAttribute().ToString());
  law = found >= 0 ? found : kLawFast;
}

void StoreCustomShapes(const NStoreContext& context, NDynamicsProcessor& engine, int32_t attackLaw,
                       int32_t releaseLaw, bool keepEmpty) {
  // The item is added on a read as well when it is absent, so the removal at the end runs in both
  // directions.
  NXmlElement& shapes = context.element->GetOrAddSubItem("CustomShapes");
  if (IsCustom(attackLaw))
    engine.attackShape.Store(context.ForElement(shapes.GetOrAddSubItem("CustomAttackShape")), true);
  if (IsCustom(releaseLaw))
    engine.releaseShape.Store(context.ForElement(shapes.GetOrAddSubItem("CustomReleaseShape")),
                              true);
  if (!context.IsWriting()) engine.CompileShapes();
  if (!keepEmpty && !shapes.GetAttributes().First() && !shapes.GetSubItems().First())
    shapes.Delete();
}
