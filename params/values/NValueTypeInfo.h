#pragma once
// What a value accepts when it is typed in a text editor: the units a number
// of its kind may hold, and a type code the editor passes on. One shared
// object per kind, never freed.

#include <cstdint>

class NValueTypeInfo {
public:
  // "-" and digits; code 2.
  static const NValueTypeInfo& Integer();
  // ",", "-", "." and digits; code 6.
  static const NValueTypeInfo& Decimal();
  // Every unit; code 23.
  static const NValueTypeInfo& AnyText();

  bool AcceptsChar(char16_t unit) const;
  uint8_t GetTypeCode() const { return mTypeCode; }

private:
  // accepted: the units besides digits that the kind takes; null for all.
  NValueTypeInfo(uint8_t typeCode, const char* accepted)
      : mTypeCode(typeCode), mAccepted(accepted) {}

  uint8_t mTypeCode;
  const char* mAccepted;
};
