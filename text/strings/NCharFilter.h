#pragma once
// Input filters that decide whether one UTF-16 unit may enter a text.
// The four filters are process-wide constants; users hold a pointer to one and
// compare pointers to know which is set.

#include <cstdint>

class NCharFilter {
public:
  virtual bool IsAllowed(uint16_t unit) const = 0;
  // The key groups (a bit set) the on-screen keyboard shows for this filter.
  virtual uint8_t GetKeyGroups() const = 0;

protected:
  // Filters are never owned through this interface; a trivial destructor lets
  // the filter objects be constants that outlive every static user.
  ~NCharFilter() = default;
};

extern const NCharFilter& AnyCharFilter;
extern const NCharFilter& LetterDigitCharFilter;
extern const NCharFilter& IntegerCharFilter;
extern const NCharFilter& DecimalCharFilter;
