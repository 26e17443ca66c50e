#pragma once
// What a plug-in's multiparameters' registration numbers derive from
// (NAudioPlugin::MultiParameterNumbering): the count of public ones, a base
// number from a first index on, the raised minimum and whether their
// companion parameters register at all.

#include <cstdint>

struct NMultiParameterNumbering {
  int32_t publicCount = 0;
  int32_t baseNumber = 0;
  int32_t firstBased = 0;
  bool raisedMinimum = false;
  bool companions = true;
};
