/*
 * Checks how values of different kinds are written to an XML element and read back through one
 * shared Store call. The context decides the direction, and the id of the value names the
 * attribute. A value at its default writes nothing, so reading an element without the attribute
 * has to restore the default. Captions, which share their text between copies, are checked at the
 * end.
 */
#include "params/values/NValue.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueDouble.h"
#include "params/units/NValueFrequency.h"
#include "params/values/NValueInt.h"
#include "params/values/NValueKeywordList.h"
#include "params/values/NValueList.h"

#include "tests/params/ValueTestSupport.h"

namespace valuetest {

NStoreContext Writing(NXmlElement& element) {
  return NStoreContext{NStoreContext::kWrite, &element};
}

NStoreContext Reading(NXmlElement& element) {
  // Without the write flag a context reads.
  return NStoreContext{0, &element};
}

TEST(NValue, StoreWritesNothingAtTheDefault) {
  NValueDouble value(NValueRef<double>(0.5), 0, 1);
  NXmlElement element("v");
  value.Store(Writing(element));
  EXPECT_EQ(AttributeText(element, "value"), "<absent>");

  // The tolerance keeps rounding noise from a host's position out of the document.
  value.SetNormalized(0.5 + 5e-11); // within 1e-10 of the default
  value.Store(Writing(element));
  EXPECT_EQ(AttributeText(element, "value"), "<absent>");

  value.SetNormalized(1.0 / 3);
  value.Store(Writing(element));
  EXPECT_EQ(AttributeText(element, "value"), "0.3333333333"); // ten significant digits
}

TEST(NValue, StoreReadsBackOrResets) {
  // The initial 4 becomes the default, which the last case falls back to.
  NValueInt value(NValueRef<int32_t>(4), 0, 10);
  value.SetId("Steps");
  NXmlElement element;
  ParseElement(element, R"(<v Steps="7"/>)");
  value.Store(Reading(element));
  EXPECT_EQ(value.GetValue(), 7);

  ParseElement(element, R"(<v Steps="70"/>)");
  value.Store(Reading(element));
  EXPECT_EQ(value.GetValue(), 10); // validated

  ParseElement(element, R"(<v other="1"/>)");
  value.Store(Reading(element));
  // The value stood at 10, so it was reset, not merely left alone. Skipping defaults when writing
  // depends on this.
  EXPECT_EQ(value.GetValue(), 4); // an absent key stands for the default
}

TEST(NValue, StoreContextKeepsDirectionAndKeyForm) {
  NXmlElement root;
  NXmlElement& sub = root.AddSubItem("MODgain");
  // 0x80 stands for a flag outside the two that pass on: the context for the sub-element must drop
  // it.
  const NStoreContext context{NStoreContext::kWrite | NStoreContext::kHashKeys | 0x80, &root};
  const NStoreContext inner = context.ForElement(sub);
  EXPECT_EQ(inner.flags, NStoreContext::kWrite | NStoreContext::kHashKeys);
  EXPECT_EQ(inner.element, &sub);
  EXPECT_TRUE(inner.IsWriting());
  EXPECT_TRUE(inner.UsesHashKeys());
  EXPECT_FALSE(Reading(root).IsWriting());
}

const char* const kBands[] = {"Low", "Mid", "High"};

// One value of each kind of storage text, under ids of their own.
struct StoredValues {
  const char* const* table = kBands;
  NValueDouble gain{NValueRef<double>(0), -1, 1};
  NValueFrequency cutoff{NValueRef<double>(1000), 20, 20000};
  NValueList band{NValueRef<int32_t>(0)};
  NValueKeywordList priority{NValueKeywordList::ThreadPriorities(), NValueRef<int32_t>(3)};

  StoredValues() {
    gain.SetId("gain");
    cutoff.SetId("cutoff");
    band.SetId("band");
    band.SetItems(&table, 3);
    priority.SetId("priority");
  }
  void Store(const NStoreContext& context) {
    // The calls go through the base class, so each value has to choose its own storage text. Ids
    // must differ, as the four share one element.
    for (NValue* value : {static_cast<NValue*>(&gain), static_cast<NValue*>(&cutoff),
                          static_cast<NValue*>(&band), static_cast<NValue*>(&priority)})
      value->Store(context);
  }
};

TEST(NValue, DocumentRoundTrip) {
  StoredValues values;
  // Twelve digits go in, but the text holds ten, so the value read back is the shortened one.
  values.gain.SetValueText("0.123456789012");
  values.cutoff.SetNormalized(0.25);
  values.band.SetValueText("high");
  values.priority.SetValueText("lowest");
  NXmlElement document("settings");
  values.Store(Writing(document));
  EXPECT_EQ(AttributeText(document, "band"), "High"); // the item text, not the index
  EXPECT_EQ(AttributeText(document, "priority"), "Lowest");

  NMemoryStream stream;
  document.SaveNBX(stream, true);
  // Saving leaves the stream at its end; without the seek there would be nothing to load.
  stream.Seek(0, NStream::kFromStart);
  NXmlElement loaded;
  loaded.Load(stream);

  // A fresh set starts at its defaults (0, 1000, item 0, item 3), which all differ from the stored
  // values, so a match can only come from the document.
  StoredValues back;
  back.Store(Reading(loaded));
  EXPECT_EQ(back.gain.GetValue(), 0.1234567890); // ten significant digits survive
  // The cutoff also passes through a decimal text, so its position returns close to 0.25 and not
  // bit for bit.
  EXPECT_NEAR(back.cutoff.GetNormalized(), 0.25, 1e-9);
  EXPECT_EQ(back.band.GetIndex(), 2);
  EXPECT_EQ(back.priority.GetIndex(), 1);
}

TEST(NValue, CaptionsShareOneBlock) {
  NValueDouble value(NValueRef<double>(0.25), 0, 1);
  const NCaptionHandle caption = value.GetValueCaption();
  const NCaptionHandle copy = caption; // NOLINT: the copy is the point
  EXPECT_EQ(PrintableText(copy.GetText()), "0.2500");
  EXPECT_EQ(copy.GetAlignment(), NCaptionHandle::kCentred);
  // Equal addresses show that the copy refers to the same text and did not duplicate it.
  EXPECT_EQ(&caption.GetText(), &copy.GetText());
  // The caption is made for position 1 and not for the current value, 0.25.
  EXPECT_EQ(PrintableText(value.GetDisplayCaption(1).GetText()), "1.0000");
}

} // namespace valuetest
