#pragma once
// Lists of values stored as numbered attributes: prefix followed by the
// decimal number first + i for entry i. Entries are read through their text
// form, so an entry stored as text, integer or float loads as well; an entry
// kept by older documents as a sub-element of that name takes its required
// "value" attribute ("Could not find required attribute (value)." without).

#include <cstdint>

class NString;
struct NStoreContext;

// Writes the entries that differ from defaultValue by 1e-10 or more; a read
// gives defaultValue for an absent entry.
void StoreDoubleList(const NStoreContext& context, double* values, int32_t count,
                     const NString& prefix, int32_t first, double defaultValue);
// Writes every entry as a float; a read gives 0 for an absent entry.
void StoreFloatList(const NStoreContext& context, float* values, int32_t count,
                    const NString& prefix, int32_t first);
// Writes the entries that differ from defaultValue; a read gives defaultValue
// for an absent entry.
void StoreIntList(const NStoreContext& context, int32_t* values, int32_t count,
                  const NString& prefix, int32_t first, int32_t defaultValue);
