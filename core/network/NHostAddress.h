#pragma once
// IPv4 host addresses: dotted texts, name resolution and the local host name.
// Addresses are uint32 in network byte order: the first octet sits in the
// lowest-addressed byte. Any thread; the resolver calls block.

#include <cstdint>

#include "text/strings/NString.h"

// "a.b.c.d" with the octets in decimal, first octet first.
NString FormatIPv4Address(uint32_t address);
// Dotted-decimal text by the system's rules, the text first cut to 8 bits;
// false for anything else, including 255.255.255.255.
bool ParseIPv4Address(const NString& text, uint32_t& address);
// Raises "Could not resolve host network name." (code 512) when the computer
// has none.
NString GetLocalHostName();

// {valid, name, address}.
struct NHostAddress {
  int32_t valid = 0;
  NString name; // the official name, or empty
  uint32_t address = 0;

  // The name's first IPv4 address, and its official name. Raises "Could not
  // resolve network name \"{0}\"." (code 512).
  void ResolveName(const NString& hostName);
  // The address, named by a reverse look-up (empty when that fails).
  void SetAddress(uint32_t ipv4);
};
