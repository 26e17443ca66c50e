#pragma once
// The named variables that an expression is parsed against and evaluated
// with. Variable i is the i-th name; evaluation reads the double its entry
// points to: the entry's own value (AddValue) or a double that lives
// elsewhere (AddPointer).
//
// Entries never move once added, so a table may grow after AddValue while the
// entry it returned, and the double evaluation reads, stay where they are.
// The table itself is not copied or moved for the same reason.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

class NExpressionVariables {
public:
  enum Kind : int32_t {
    kOwnValue = 0,     // the entry holds the value
    kOutsideValue = 1, // the entry points to a double of the caller's
  };

  struct Entry {
    double value = 0.0;            // the own value
    const double* source = &value; // the double that evaluation reads
    int32_t kind = kOwnValue;
  };

  NExpressionVariables() = default;
  NExpressionVariables(const NExpressionVariables&) = delete;
  NExpressionVariables& operator=(const NExpressionVariables&) = delete;
  ~NExpressionVariables();

  // Appends a variable that reads *value, which must outlive every
  // evaluation against this table.
  void AddPointer(const NString& name, const double* value);
  // Appends a variable holding its own value, initially initial; the caller
  // changes it through the returned entry.
  Entry& AddValue(const NString& name, double initial);
  // Keeps the first count variables, or appends unnamed ones holding 0 up to
  // count.
  void Resize(int32_t count);
  // Makes room for capacity variables, so that adding up to that many
  // allocates nothing.
  void Reserve(int32_t capacity);
  // Removes every variable and frees the storage.
  void Clear();

  int32_t Count() const { return mNames.Count(); }
  const NStringArray& GetNames() const { return mNames; }
  Entry& GetEntry(int32_t index);
  // The index of the first variable named name without regard to case, or -1.
  int32_t Find(const NString& name) const;
  // Whether two names are equal with ASCII letters compared without case, as
  // expression names are matched.
  static bool NamesEqual(const NString& a, const NString& b);
  // The current value of variable index (0 <= index < Count()). Any thread,
  // while no other changes the table.
  double GetValue(int32_t index) const { return *mSources[index]; }

private:
  static constexpr int32_t kInlineEntries = 16;
  static constexpr int32_t kBlockEntries = 16;

  Entry& Append(const NString& name);
  void EnsureEntries(int32_t count);

  Entry mInline[kInlineEntries];
  NArray<Entry*> mBlocks; // kBlockEntries each, for the entries beyond the inline ones
  NStringArray mNames;
  NArray<const double*, kInlineEntries> mSources; // entry i's source, for evaluation
};
