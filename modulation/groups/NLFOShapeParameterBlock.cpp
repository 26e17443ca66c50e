/*
 * Gives every step shape the catalogue's curve names through one shared member, stepShapeNames,
 * which is initialised before the loop.
 */
#include "modulation/groups/NLFOShapeParameterBlock.h"

#include "signal/generator/NShapeCatalogue.h"

NLFOShapeParameterBlock::NLFOShapeParameterBlock()
    : stepShapeNames(BuildShapeCatalogue().StepCurveNames) {
  for (NGeneratorStepShapeParameter& shape : stepShapes)
    shape.GetValue().SetItems(&stepShapeNames, kStepCurveCount);
}
