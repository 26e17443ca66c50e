/*
 * Runs a format callback record whose function reads data the record itself carries, then a record
 * without a function, which must leave the text as it was.
 */
#include "params/values/NValueFormatCallback.h"

#include <gtest/gtest.h>

#include "tests/params/ValueTestSupport.h"

namespace {

// A record that carries a unit for its function to read.
struct UnitFormat : NValueFormatCallback {
  const char* unit = " Hz";
};

void FormatWithUnit(NString& out, const NValueFormatCallback& record, double value) {
  out = NString::FromDouble(value, 1);
  // The cast holds only because the test attaches this function to a UnitFormat; a plain record
  // has no unit behind it.
  out.Append(NString::FromAnsi(static_cast<const UnitFormat&>(record).unit));
}

} // namespace

TEST(NValueFormatCallback, InvokePassesTheRecord) {
  UnitFormat format;
  format.function = &FormatWithUnit;
  NString out;
  EXPECT_EQ(&format.Invoke(out, 440), &out);
  EXPECT_EQ(PrintableText(out), "440.0 Hz");
  NValueFormatCallback none;
  NString kept("kept");
  EXPECT_EQ(PrintableText(none.Invoke(kept, 1)), "kept");
}
