/*
 * Checks IPv4 addresses as text and as 32-bit values, and the lookup of host names on the local
 * machine. Parsing reports success by its return value, and the parsed address is formatted again
 * to compare it.
 */
#include "core/network/NHostAddress.h"

#include <gtest/gtest.h>

#include <string>

#include "TestText.h"

namespace {

TEST(NHostAddress, DottedTexts) {
  const struct {
    NString text;
    bool valid;
    std::string formatted;
  } cases[] = {
      {"10.1.2.3", true, "10.1.2.3"},
      {"127.1", true, "127.0.0.1"}, // the system's rules allow short forms
      {"255.255.255.255", false, ""},
      {"1.2.3.256", false, ""},
      {"server", false, ""},
      {"", false, ""},
      {NString::FromUnits(u"1.2.3.4\0x", 9), false, ""},
  };
  for (const auto& c : cases) {
    uint32_t address = 0;
    EXPECT_EQ(ParseIPv4Address(c.text, address), c.valid) << Printable(c.text);
    if (c.valid) {
      EXPECT_EQ(Printable(FormatIPv4Address(address)), c.formatted);
    }
  }
  uint32_t address = 0;
  ASSERT_TRUE(ParseIPv4Address("10.1.2.3", address));
  // The octets lie in memory in network order, whatever the byte order of the machine.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&address)[0], 10); // first octet lowest
}

TEST(NHostAddress, ResolvesTheLoopbackNames) {
  NHostAddress host;
  host.ResolveName("localhost");
  EXPECT_EQ(host.valid, 1);
  EXPECT_EQ(Printable(FormatIPv4Address(host.address)), "127.0.0.1");
  EXPECT_FALSE(GetLocalHostName().IsEmpty());
  NHostAddress byAddress;
  uint32_t loopback = 0;
  ASSERT_TRUE(ParseIPv4Address("127.0.0.1", loopback));
  byAddress.SetAddress(loopback);
  EXPECT_EQ(byAddress.valid, 1);
  EXPECT_EQ(byAddress.address, loopback);
}

} // namespace
