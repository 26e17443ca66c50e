/*
 * Tests the helpers that encode, split and combine URL texts. Each helper is a plain function
 * checked against a table or a few fixed results.
 */
#include "core/network/NUrl.h"

#include <gtest/gtest.h>

#include <string>

#include "TestText.h"

namespace {

// Units up to U+00FF become a single byte, so U+00E4 gives %E4, while higher ones are written as
// UTF-8: U+20AC gives three bytes.
TEST(NUrl, UrlEncodeKeepsOnlyAsciiLettersAndDigits) {
  const struct {
    NString text;
    std::string encoded;
  } cases[] = {
      {"a b&c", "a%20b%26c"},
      {"Az09-_.~", "Az09%2D%5F%2E%7E"},
      {NString(u"\u00E4"), "%E4"},
      {NString(u"\u20AC"), "%E2%82%AC"},
      {NString(u"\U0001F600"), "%F0%9F%98%80"},
      {NString(u"x\xD800y"), "xy"}, // an unpaired surrogate gives nothing
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Printable(UrlEncode(c.text)), c.encoded) << c.encoded;
}

// The percent sign is left alone, so a path that is already escaped is not escaped twice.
TEST(NUrl, EscapeUrlPathEncodesControlsBlanksAndHighUnits) {
  const struct {
    NString text;
    std::string escaped;
  } cases[] = {
      {"/my file", "/my%20file"},
      {"/a?b=c&d=%41", "/a?b=c&d=%41"},
      {NString(u"/\r\n\u00FF\u0100"), "/%0D%0A%FF%C4%80"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Printable(EscapeUrlPath(c.text)), c.escaped) << c.escaped;
}

// A missing or zero port becomes 80, even for https. Others are cut to 16 bits: 70000 - 65536 =
// 4464, and -1 gives 65535.
TEST(NUrl, SplitUrlTakesHostPathAndPort) {
  const struct {
    NString url;
    std::string host, path;
    uint16_t port;
  } cases[] = {
      {"http://server:8080/a/b?c=1", "server", "/a/b?c=1", 8080},
      {"server", "server", "/", 80},
      {"server:0/x", "server", "/x", 80},
      {"https://server/x", "server", "/x", 80},
      {"server:-1", "server", "/", 65535},
      {"server:70000x/", "server", "/", 4464}, // cut to 16 bits
      {"server:/", "server", "/", 80},
  };
  for (const auto& c : cases) {
    NString host, path;
    // Starting from 1 shows that SplitUrl writes the default port itself.
    uint16_t port = 1;
    SplitUrl(c.url, host, path, port);
    EXPECT_EQ(Printable(host), c.host) << Printable(c.url);
    EXPECT_EQ(Printable(path), c.path) << Printable(c.url);
    EXPECT_EQ(port, c.port) << Printable(c.url);
  }
}

TEST(NUrl, CombineUrlPathReplacesTheLastLevel) {
  EXPECT_EQ(Printable(CombineUrlPath("/dir/page.php", "next.php")), "/dir/next.php");
  // Dropping "page" leaves /dir/sub/, and the two dots then remove "sub".
  EXPECT_EQ(Printable(CombineUrlPath("/dir/sub/page", "../up")), "/dir/up");
}

} // namespace
