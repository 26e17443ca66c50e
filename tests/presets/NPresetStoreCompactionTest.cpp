/*
 * Packs the presets of a store with CompactPresetStore, which turns each one into a short element
 * with a compressed value, and unpacks them again to check that nothing is lost. The tests cover
 * what stays readable on the outside (name, info, markers and weights), how folders are flattened,
 * and what happens to presets that cannot be packed or unpacked. The pass works on the tree in
 * place and returns how many changes it made, so a second run over the same tree returns 0.
 */
#include "presets/presetable/NPresetStoreCompaction.h"

#include <gtest/gtest.h>

#include "PresetStoreFixture.h"
#include "io/xml/NXmlElement.h"

namespace {

// Lists the direct items as "element:name" in their order, so the comparison shows both a wrong
// order and a folder left behind.
std::vector<std::string> PresetNamesIn(NXmlElement& folder) {
  std::vector<std::string> names;
  for (NXmlElement* item = folder.GetSubItems().First(); item != nullptr; item = item->Next())
    names.push_back(Printable(item->GetName()) + ":" + Attribute(*item, "name"));
  return names;
}

// "name:key=text;" for each weight attribute of each preset of folder.
std::vector<std::string> PresetWeightsIn(NXmlElement& folder) {
  std::vector<std::string> weights;
  for (NXmlElement* item = folder.GetSubItems().First(); item != nullptr; item = item->Next()) {
    std::string text = Attribute(*item, "name") + ":";
    for (const NXmlAttribute* a = item->GetAttributes().First(); a != nullptr; a = a->Next()) {
      const NString key(a->GetKey().GetName());
      // The prefix is matched without case, so ProbabilityGen and probabilitySynth both count as
      // weights.
      if (StartsWithNameNoCase(key, NString("Probability")))
        text += Printable(key) + "=" + Printable(a->GetValue().ToString()) + ";";
    }
    weights.push_back(text);
  }
  return weights;
}

TEST(CompactPresetStore, DissolvesTheExchangeFolderAndPacksEveryPreset) {
  NXmlElement root;
  ParseStore(
      root, "<s><Directory Name=\"online exchange\">"
            "<Directory Name=\"A\"><preset name=\"a1\"/><Directory Name=\"B\"><preset name=\"b1\"/>"
            "</Directory></Directory><preset name=\"e1\"/></Directory></s>");
  // One change for dissolving the folders inside the exchange folder and one for each of the three
  // packed presets. The folder's own preset e1 stays in front, and a1 and b1 are moved up behind
  // it.
  EXPECT_EQ(CompactPresetStore(root), 1 + 3);
  NXmlElement& exchange = *root.GetSubItems().First();
  EXPECT_EQ(PresetNamesIn(exchange),
            (std::vector<std::string>{"preset:e1", "preset:a1", "preset:b1"}));
  EXPECT_EQ(CompactPresetStore(root), 0); // already packed: nothing changes
}

TEST(CompactPresetStore, PackedLayoutKeepsOnlyNameMarkersAndValue) {
  struct Case {
    const char* preset;
    const char* attributes; // key:type=text in order
  };
  // An empty info is dropped, and x is found only inside the packed value. The markers record
  // presence and not the value: Favourite of 0 becomes 1 and ExchangeIndex of 7 becomes 0.
  const Case cases[] = {
      {"<preset name=\"P\" info=\"\" x=\"1\"/>", "name:6=P;compressed:3=1;"},
      {"<preset name=\"P\" info=\"i\" Favourite=\"0\"/>",
       "name:6=P;info:6=i;compressed:3=1;Favourite:3=1;"},
      {"<preset ExchangeIndex=\"7\" name=\"P\"/>", "name:6=P;compressed:3=1;ExchangeIndex:1=0;"},
  };
  for (const Case& c : cases) {
    NXmlElement root;
    ParseStore(root, std::string("<s>") + c.preset + "</s>");
    EXPECT_EQ(CompactPresetStore(root), 1) << c.preset;
    NXmlElement& packed = *root.GetSubItems().First();
    EXPECT_EQ(DescribeAttributes(packed), c.attributes) << c.preset;
    EXPECT_TRUE(packed.GetSubItems().IsEmpty());
    EXPECT_TRUE(packed.GetValue().IsCompressed());
  }
}

TEST(CompactPresetStore, PackedPresetsKeepTheirWeightsThroughTheStoredForm) {
  NXmlElement root;
  ParseStore(root, "<s><preset name=\"a\" Probability=\"30\"/>"
                   "<preset name=\"b\" x=\"1\" ProbabilityGen=\"0\" probabilitySynth=\"-5\"/>"
                   "<preset name=\"c\"/></s>");
  const std::vector<std::string> weights{"a:Probability=30;",
                                         "b:ProbabilityGen=0;probabilitySynth=-5;", "c:"};
  // Checked before packing as well, so that a parsing difference is not mistaken for a loss in
  // packing.
  ASSERT_EQ(PresetWeightsIn(root), weights);
  EXPECT_EQ(CompactPresetStore(root), 3);
  NMemoryStream stored;
  root.SaveNBX(stored, false);
  // Saving leaves the stream at its end, and loading reads on from the current position.
  stored.Seek(0, NStream::kFromStart);
  NXmlElement reread;
  reread.Load(stored);
  EXPECT_EQ(PresetWeightsIn(reread), weights);
  EXPECT_TRUE(IsPackedPreset(*reread.GetSubItems().First()));
}

TEST(CompactPresetStore, NamelessPresetWithContentStopsThePass) {
  NXmlElement root;
  ParseStore(root,
             "<s><preset name=\"first\"/><preset/><preset a=\"1\"/><preset name=\"after\"/></s>");
  // The result is 0 although "first" has been packed by then, so 0 does not prove that the tree is
  // unchanged.
  EXPECT_EQ(CompactPresetStore(root), 0);
  std::vector<std::string> compressed;
  for (NXmlElement* p = root.GetSubItems().First(); p != nullptr; p = p->Next())
    compressed.push_back(Attribute(*p, "compressed"));
  // The empty nameless preset went; nothing after the stop was packed.
  EXPECT_EQ(compressed, (std::vector<std::string>{"1", "<none>", "<none>"}));
}

TEST(CompactPresetStore, UnpackingGivesTheOriginalElementBack) {
  const char* presets[] = {
      "<preset name=\"Plain\"/>",
      "<preset name=\"Attrs\" info=\"text\" level=\"0.5\" Favourite=\"1\" ExchangeIndex=\"3\"/>",
      "<preset name=\"Kids\"><state w=\"3\"><inner>value text</inner></state><state/></preset>",
      "<preset name=\"Deep\"><a><b><c><d k=\"v\"/></c></b></a></preset>",
      "<preset name=\"Unicode &#233;\" note=\"&lt;&amp;&gt;\">body</preset>",
  };
  for (const char* text : presets) {
    NXmlElement original;
    ParseStore(original, text);
    NXmlElement root;
    // The preset is put in a folder, so the pass has to reach it below the root.
    ParseStore(root, std::string("<s><Directory Name=\"F\">") + text + "</Directory></s>");
    ASSERT_EQ(CompactPresetStore(root), 1) << text;
    NXmlElement content;
    UnpackPreset(*root.GetSubItems().First()->GetSubItems().First(), content);
    // The packed content keeps the original values, so ExchangeIndex="3" comes back even though
    // the marker outside is reduced to 0.
    EXPECT_EQ(content.Compare(original), 0) << text;
  }
}

TEST(CompactPresetStore, HostilePackedValuesRaiseAndLeaveTheContent) {
  NXmlElement root;
  ParseStore(root, "<s><preset name=\"P\" compressed=\"1\">not base64 at all</preset></s>");
  // The preset already says it is compressed, so the pass leaves it alone without looking into its
  // value.
  EXPECT_EQ(CompactPresetStore(root), 0);
  NXmlElement content("kept");
  EXPECT_THROW(UnpackPreset(*root.GetSubItems().First(), content), NException);
  // The target is changed only after a successful unpacking, so a caller keeps its old element
  // when this raises.
  EXPECT_EQ(Printable(content.GetName()), "kept");

  // A small value that inflates to more than 64 MiB stops at the limit.
  std::string zeros(65 << 20, '\0');
  NXmlElement bomb("preset");
  bomb.SetValueData(zeros.data(), static_cast<int64_t>(zeros.size()), true);
  EXPECT_THROW(UnpackPreset(bomb, content), NException);
}

} // namespace
