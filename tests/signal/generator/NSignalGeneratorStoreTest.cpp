/*
 * Checks how a generator is stored in an XML element and loaded from one: what a save leaves out,
 * how a load treats absent, out-of-range or older entries, and that a failed load changes nothing.
 * Small helpers run Store in either direction and turn elements into bytes, so that whole
 * documents can be compared. A load fills the active shape as well as the edit copy, so the tests
 * need no commit after it. The highlight flag is shared by the whole process, so a test that
 * lowers it has to raise it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

void Write(NSignalGenerator& generator, NXmlElement& element) {
  generator.Store(NStoreContext(NStoreContext::kWrite, &element));
}
// A context without the kWrite flag makes the same Store call load instead of save.
void Read(NSignalGenerator& generator, NXmlElement& element) {
  generator.Store(NStoreContext(0, &element));
}

// The key is given as plain text, so a test can build documents that a save would not produce,
// such as one with a count out of range.
void Set(NXmlElement& element, const char* key, const NVariant& value) {
  element.SetAttribute(NXmlKey(Text(key)), value);
}
bool Has(NXmlElement& element, const char* key) {
  return element.HasAttribute(NXmlKey(Text(key)));
}

// Comparing these bytes covers the whole tree at once, where checks of single keys would miss an
// entry that nobody thought of.
std::vector<uint8_t> Bytes(const NXmlElement& element) {
  NMemoryStream stream;
  element.SaveNBX(stream, false);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

enum class Form { kNBX, kText };

// The form is not passed on to Load, which has to recognise from the stream whether it holds the
// binary or the text form.
void RoundTrip(const NXmlElement& written, NXmlElement& loaded, Form form) {
  NMemoryStream stream;
  if (form == Form::kNBX)
    written.SaveNBX(stream, true);
  else
    written.WriteXML(stream, false, false);
  // Writing leaves the position at the end of the stream, where Load would find nothing to read.
  stream.Seek(0, NStream::kFromStart);
  loaded.Load(stream);
}

// A generator with every shape-mode group away from its defaults, a custom
// sample included.
void Customise(NSignalGenerator& g) {
  g.Normalize = 0;
  g.Invert = 1;
  g.EditShape.Shape = 7.25;
  g.EditShape.Smoothness = 0.5;
  g.EditShape.EnvelopeDepth = 0.3;
  g.CustomShape.Point(1).Y = 0.5;
  g.StepCount = 5;
  g.EditShape.StepValues[1] = 0.25;
  g.StepTypes[2] = 3;
  g.EditShape.Phase = 0.125;
  g.EditShape.Harmonic[3] = 0.5;
  g.TransformEnable = 1;
  g.Transform.Point(1).Y = 0.5;
  // The flag and the table are set directly, without SetCustomSample, so the table keeps its peak
  // of about 0.8 and no dirty flag is touched.
  g.CustomSampleLoaded = 1;
  g.EditShape.CustomSampleDepth = 0.75;
  for (int32_t i = 0; i < kOscTableSize; ++i)
    g.CustomSampleTable[i] = static_cast<float>(std::sin(i * 0.0123) * 0.8);
}

} // namespace

TEST(SignalGeneratorStore, ResetGeneratorsWriteOnlyWhatTheyMust) {
  NSignalGenerator shape;
  NXmlElement element(Text("g"));
  Write(shape, element);
  // In shape mode a fresh generator writes no attribute of its own, not even its mode. Its step
  // group is still written, but as a preset number instead of single items.
  EXPECT_EQ(element.GetAttributes().Count(), 0);
  ASSERT_EQ(element.GetSubItems().Count(), 1);
  NXmlElement* step = element.FindSubItem(Text("Step"));
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->GetAttributes().Count(), 1);
  EXPECT_TRUE(Has(*step, "STEPPRESET"));

  NSignalGenerator harmonics;
  harmonics.Mode = 1;
  NXmlElement second(Text("g"));
  Write(harmonics, second);
  EXPECT_EQ(second.GetAttributeText(NXmlKey(Text("Mode")), NString()), Text("Harmonics"));
  NXmlElement* h = second.FindSubItem(Text("Harmonics"));
  ASSERT_NE(h, nullptr);
  // These nine keys and the count of nine below together prove that no other attribute is written
  // here. Mode is stored on the parent element.
  for (const char* key : {"Count", "Harmonicity", "Slope", "Fullness", "FundamentalMinimum",
                          "SampleRatio", "Seed", "SamplePosition", "SampleFilePath"})
    EXPECT_TRUE(Has(*h, key)) << key;
  EXPECT_EQ(h->GetAttributes().Count(), 9);
  ASSERT_EQ(h->GetSubItems().Count(), 2);
  float magnitudes[32];
  h->FindSubItem(Text("Magnitudes"))->GetValueData(magnitudes, sizeof magnitudes, false, 0);
  // The initial spectrum has a full fundamental; the last of the 32 floats is checked as an
  // example of a silent overtone.
  EXPECT_EQ(magnitudes[0], 1.0f);
  EXPECT_EQ(magnitudes[31], 0.0f);
  // The step group belongs to shape mode, so a generator in harmonics mode does not write it.
  EXPECT_EQ(second.FindSubItem(Text("Step")), nullptr);
}

TEST(SignalGeneratorStore, DocumentsLoadByTheirRules) {
  // In each case make builds a document by hand, and check inspects a fresh generator that has
  // loaded it. The loop after the table runs them.
  const struct {
    const char* name;
    std::function<void(NXmlElement&)> make;
    std::function<void(const NSignalGenerator&)> check;
  } cases[] = {
      {"STEPPRESET wins over items",
       [](NXmlElement& e) {
         // Both entries speak about index 1: the preset's -1 must win over the item's 0.5.
         NXmlElement& step = e.GetOrAddSubItem(Text("Step"));
         Set(step, "STEPPRESET", NVariant(int32_t{0}));
         Set(step, "Item1", NVariant(0.5));
       },
       [](const NSignalGenerator& g) { EXPECT_EQ(g.EditShape.StepValues[1], -1.0); }},
      {"items, absent ones 1",
       [](NXmlElement& e) { Set(e.GetOrAddSubItem(Text("Step")), "Item0", NVariant(Text("0.5"))); },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.EditShape.StepValues[0], 0.5);
         // Item1 is absent but lies within StepCount, so it reads 1 instead of keeping the -1 that
         // the pattern has there.
         EXPECT_EQ(g.EditShape.StepValues[1], 1.0);
         EXPECT_EQ(g.EditShape.StepValues[9], -1.0); // beyond StepCount: the pattern
       }},
      {"counts bounded",
       [](NXmlElement& e) {
         // Numbers out of range are held to the nearest limit instead of being refused: 1000 steps
         // become 32, and type 99 becomes 36.
         NXmlElement& step = e.GetOrAddSubItem(Text("Step"));
         Set(step, "StepItemCount", NVariant(int32_t{1000}));
         Set(step, "Types3", NVariant(int32_t{99}));
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.StepCount, 32);
         EXPECT_EQ(g.StepTypes[3], 36);
       }},
      {"Smoothness above 1", [](NXmlElement& e) { Set(e, "Smoothness", NVariant(2.5)); },
       [](const NSignalGenerator& g) { EXPECT_EQ(g.EditShape.Smoothness, 1.0); }},
      {"Smoothness below 0", [](NXmlElement& e) { Set(e, "Smoothness", NVariant(-1.0)); },
       [](const NSignalGenerator& g) { EXPECT_EQ(g.EditShape.Smoothness, 0.0); }},
      {"Smoothness NaN", [](NXmlElement& e) { Set(e, "Smoothness", NVariant(std::nan(""))); },
       [](const NSignalGenerator& g) { EXPECT_EQ(g.EditShape.Smoothness, 0.0); }},
      {"mode without case",
       [](NXmlElement& e) {
         // The mode name is recognised in capitals too. The stored shape of 9 belongs to the other
         // mode and must be ignored, which leaves the reset value 5.
         Set(e, "Mode", NVariant(Text("HARMONICS")));
         Set(e, "value", NVariant(9.0));
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.Mode, 1);
         EXPECT_EQ(g.EditShape.Shape, 5.0); // not read in harmonics mode
         EXPECT_EQ(g.CustomShape.PointCount(), 4);
       }},
      {"unknown mode", [](NXmlElement& e) { Set(e, "Mode", NVariant(Text("Odd"))); },
       [](const NSignalGenerator& g) { EXPECT_EQ(g.Mode, 0); }},
      {"transform element without its flag",
       [](NXmlElement& e) {
         NXmlElement& t = e.GetOrAddSubItem(Text("Operations")).GetOrAddSubItem(Text("Transform"));
         Set(t, "ENVPRESET", NVariant(int32_t{2 + 4 * 0}));
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.TransformEnable, 0);
         EXPECT_EQ(g.Transform.Point(0).Y, 0.0); // the reset line 0 .. 1
         EXPECT_EQ(g.Transform.Point(1).Y, 1.0);
       }},
      {"transform element with its flag",
       [](NXmlElement& e) {
         // The flag sits on the parent of the Transform element and decides whether that child is
         // read at all.
         NXmlElement& o = e.GetOrAddSubItem(Text("Operations"));
         Set(o, "TransformEnable", NVariant(true));
         Set(o.GetOrAddSubItem(Text("Transform")), "ENVPRESET", NVariant(int32_t{2}));
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.TransformEnable, 1);
         EXPECT_EQ(g.Transform.Point(0).Y, 1.0);
         EXPECT_EQ(g.Transform.Point(1).Y, 0.0);
       }},
      {"older harmonics lists",
       [](NXmlElement& e) {
         Set(e, "Mode", NVariant(Text("Harmonics")));
         NXmlElement& h = e.GetOrAddSubItem(Text("Harmonics"));
         // The older form gives each harmonic its own entries, X for the magnitude and Y for the
         // phase. An entry may be an attribute, as text or as a number, or a child element with a
         // value. Index 1 has no entry and reads 0.
         Set(h, "Count", NVariant(int32_t{4}));
         Set(h, "X0", NVariant(Text("0.25")));
         Set(h.GetOrAddSubItem(Text("X2")), "value", NVariant(0.5));
         Set(h, "Y2", NVariant(0.125f));
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.EditHarmonics.Magnitudes[0], 0.25f);
         EXPECT_EQ(g.EditHarmonics.Magnitudes[1], 0.0f);
         EXPECT_EQ(g.EditHarmonics.Magnitudes[2], 0.5f);
         EXPECT_EQ(g.EditHarmonics.Phases[2], 0.125f);
       }},
      {"blocks win over the older lists",
       [](NXmlElement& e) {
         Set(e, "Mode", NVariant(Text("Harmonics")));
         NXmlElement& h = e.GetOrAddSubItem(Text("Harmonics"));
         // X0 says 0.25 and the block says 0.75, and the block must be the one that counts. It
         // holds one float although Count declares two harmonics.
         Set(h, "Count", NVariant(int32_t{2}));
         Set(h, "X0", NVariant(0.25));
         const float block[1] = {0.75f}; // short: the rest reads 0
         h.GetOrAddSubItem(Text("Magnitudes")).SetValueData(block, sizeof block, true);
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.EditHarmonics.Magnitudes[0], 0.75f);
         EXPECT_EQ(g.EditHarmonics.Magnitudes[1], 0.0f);
       }},
      {"count bounded, detection mode without case",
       [](NXmlElement& e) {
         Set(e, "Mode", NVariant(Text("Harmonics")));
         NXmlElement& h = e.GetOrAddSubItem(Text("Harmonics"));
         // The count is held to 256, the number of magnitudes a generator has, so later loops over
         // it stay inside the arrays.
         Set(h, "Count", NVariant(int32_t{100000}));
         Set(h, "DetectionMode", NVariant(Text("accurate BY detection")));
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.HarmonicCount, 256);
         EXPECT_EQ(g.DetectionMode, 1);
       }},
      {"older custom sample block",
       [](NXmlElement& e) {
         // Without the flac attribute the value is read as plain floats. There is no Depth
         // attribute either, so the sample counts as loaded but its depth is 0.
         std::vector<float> table(kOscTableSize, 0.5f);
         NXmlElement& s = e.GetOrAddSubItem(Text("CustomSample"));
         s.SetValueData(table.data(), kOscTableSize * 4, true);
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.CustomSampleLoaded, 1);
         EXPECT_EQ(g.EditShape.CustomSampleDepth, 0.0);
         EXPECT_EQ(g.CustomSampleTable[8191], 0.5f);
       }},
      {"older custom sample block with a NaN",
       [](NXmlElement& e) {
         std::vector<float> table(kOscTableSize, 0.5f);
         // Only the NaN itself becomes 0; its neighbour must keep 0.5.
         table[7] = std::numeric_limits<float>::quiet_NaN();
         NXmlElement& s = e.GetOrAddSubItem(Text("CustomSample"));
         s.SetValueData(table.data(), kOscTableSize * 4, true);
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.CustomSampleTable[7], 0.0f);
         EXPECT_EQ(g.CustomSampleTable[8], 0.5f);
       }},
      {"FLAC bytes that do not decode",
       [](NXmlElement& e) {
         // Bytes that cannot be decoded do not make the load fail: the loaded flag and the depth
         // are still taken, and the table becomes silent.
         NXmlElement& s = e.GetOrAddSubItem(Text("CustomSample"));
         Set(s, "flac", NVariant(true));
         Set(s, "Depth", NVariant(0.5));
         s.SetValueData("fLaC junk", 9, false);
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.CustomSampleLoaded, 1);
         EXPECT_EQ(g.EditShape.CustomSampleDepth, 0.5);
         EXPECT_EQ(g.CustomSampleTable[100], 0.0f);
       }},
      {"FLAC of 8192 frames declaring 2^36 - 1",
       [](NXmlElement& e) {
         // A real save supplies a well-formed stream, of which only the declared number of frames
         // is then altered.
         NSignalGenerator written;
         Customise(written);
         Write(written, e);
         NXmlElement& s = e.GetRequiredSubItem(Text("CustomSample"));
         NMemoryStream stream;
         s.WriteValueToStream(stream, false);
         std::vector<uint8_t> flac(stream.GetData(), stream.GetData() + stream.GetSize());
         // The 36 bits of the frame count end the 8 bytes from 18 on.
         flac[21] |= 0x0F;
         // The four low bits of byte 21 and the 32 bits of bytes 22 to 25 are now all ones, so the
         // header declares 68719476735 frames. The load must answer with a silent table; the
         // sample itself has sin(1.23) * 0.8, about 0.75, at entry 100.
         std::fill(flac.begin() + 22, flac.begin() + 26, 0xFF);
         s.SetValueData(flac.data(), static_cast<int64_t>(flac.size()), false);
       },
       [](const NSignalGenerator& g) {
         EXPECT_EQ(g.CustomSampleLoaded, 1);
         EXPECT_EQ(g.CustomSampleTable[100], 0.0f);
       }},
  };
  for (const auto& c : cases) {
    NXmlElement element(Text("g"));
    c.make(element);
    NSignalGenerator generator;
    generator.CustomSampleTable[100] = 1; // a silent table must overwrite it
    Read(generator, element);
    c.check(generator);
    // Loading fills the active shape too, although the caller makes no CommitEdit.
    EXPECT_EQ(generator.EditShape.Shape, generator.ActiveShape.Shape) << c.name;
    // The EXPECT checks inside the lambdas neither name their case nor stop the loop. This line
    // does both, so a later case is not blamed for an earlier failure.
    if (HasFailure()) FAIL() << c.name;
  }
}

TEST(SignalGeneratorStore, ACustomShapeAtTheDefaultPlacesIsNotStored) {
  NSignalGenerator generator;
  // Only the places of the points decide whether the shape counts as changed. A new curvature or
  // type leaves them where they were, so no Envelope is written.
  generator.CustomShape.Point(1).Curvature = 0.5;
  generator.CustomShape.Point(2).Type = 4;
  NXmlElement element(Text("g"));
  Write(generator, element);
  EXPECT_EQ(element.FindSubItem(Text("Envelope")), nullptr);
  // Moving one point is enough: the next save into the same element must add the Envelope.
  generator.CustomShape.Point(1).X = 0.3;
  Write(generator, element);
  EXPECT_NE(element.FindSubItem(Text("Envelope")), nullptr);
}

TEST(SignalGeneratorStore, ALoadedShapeIsHeldToTheCatalogue) {
  const double inf = std::numeric_limits<double>::infinity();
  // Shapes are held to 0 .. 15: 20 and infinity load as 15, -1 and minus infinity as 0, and 7.123
  // stays as it is. NaN compares false with both limits and must load as 0. Numbers stored as text
  // obey the same limits.
  const struct {
    NVariant stored;
    double loaded;
  } cases[] = {{NVariant(20.0), 15},     {NVariant(-1.0), 0},  {NVariant(std::nan("")), 0},
               {NVariant(inf), 15},      {NVariant(-inf), 0},  {NVariant(Text("1e300")), 15},
               {NVariant(7.123), 7.123}, {NVariant(15.0), 15}, {NVariant(Text("0.5")), 0.5}};
  for (const auto& c : cases) {
    NXmlElement element(Text("g"));
    Set(element, "value", c.stored);
    NSignalGenerator generator;
    Read(generator, element);
    EXPECT_EQ(generator.EditShape.Shape, c.loaded) << c.stored.ToDouble();
    EXPECT_EQ(generator.ActiveShape.Shape, c.loaded) << c.stored.ToDouble();
  }
}

TEST(SignalGeneratorStore, HighlightFlagIsProcessWide) {
  // Two generators are needed to show the sharing: a reads the flag as false, and b, which has
  // read nothing itself, must then write it.
  NSignalGenerator a, b;
  NXmlElement element(Text("g"));
  Set(element, "ShowHighlightPosition", NVariant(false));
  Read(a, element);
  EXPECT_FALSE(ShowHighlightPosition.load());
  NXmlElement written(Text("g"));
  Write(b, written);
  EXPECT_TRUE(Has(written, "ShowHighlightPosition"));
  // An absent attribute reads as true, which also restores the flag for the rest of the process.
  // Left at false, it would add an attribute to the save of a fresh generator, which another test
  // expects to have none.
  NXmlElement empty(Text("g"));
  Read(b, empty);
  EXPECT_TRUE(ShowHighlightPosition.load());
}

TEST(SignalGeneratorStore, StoreLoadStoreIsByteEqualInBothForms) {
  // The two modes store different groups, so each of them goes through both forms.
  for (int32_t mode : {0, 1}) {
    for (Form form : {Form::kNBX, Form::kText}) {
      NSignalGenerator source;
      if (mode == 0) {
        Customise(source);
      } else {
        source.Mode = 1;
        // With 40 harmonics stored out of 256, an entry such as 100 lies outside the saved part.
        source.HarmonicCount = 40;
        source.EditHarmonics.Magnitudes[7] = 0.5f;
        source.SampleAvailable = 1;
        source.SampleMagnitudes[3] = 0.25f;
        source.SampleMagnitudes[100] = 0.25f; // beyond Count: not stored
        source.DetectionMode = 0;
        source.SampleFilePath = Text("/tmp/a.wav");
      }
      NXmlElement first(Text("g"));
      Write(source, first);
      NXmlElement carried(Text("x"));
      RoundTrip(first, carried, form);
      // This generator knows only what the first document carried, so anything lost on the way
      // shows up as a difference in the second one.
      NSignalGenerator loaded;
      Read(loaded, carried);
      NXmlElement second(Text("g"));
      Write(loaded, second);
      if (mode == 0) {
        // The FLAC bytes are the one lossy part: a re-save quantises the
        // decoded table again (24 bits at the scale 8388605), within 5e-7.
        for (int32_t i = 0; i < kOscTableSize; ++i)
          ASSERT_NEAR(loaded.CustomSampleTable[i], source.CustomSampleTable[i], 5e-7) << i;
        // The audio bytes are emptied in both documents before the comparison. The CustomSample
        // elements stay with their attributes, so everything except the lossy part must still
        // match exactly.
        for (NXmlElement* document : {&first, &second}) {
          NXmlElement* sample = document->FindSubItem(Text("CustomSample"));
          ASSERT_NE(sample, nullptr);
          sample->SetValueData(nullptr, 0, false);
        }
      }
      EXPECT_EQ(Bytes(first), Bytes(second)) << mode;
      EXPECT_EQ(loaded.ActiveShape.Shape, source.EditShape.Shape);
      // In harmonics mode this shows that an entry beyond Count was dropped; in shape mode the
      // entry was never set.
      EXPECT_EQ(loaded.SampleMagnitudes[100], 0.0f);
      if (mode == 0) {
        EXPECT_EQ(loaded.StepCount, 5);
        EXPECT_EQ(loaded.EditShape.StepValues[1], 0.25);
      } else {
        EXPECT_EQ(loaded.HarmonicCount, 40);
        EXPECT_EQ(loaded.SampleMagnitudes[3], 0.25f);
        EXPECT_EQ(loaded.SampleFilePath, Text("/tmp/a.wav"));
      }
    }
  }
}

TEST(SignalGeneratorStore, AFailingLoadChangesNothing) {
  // Both documents carry a valid shape of 9 beside the faulty part. A loader that applied entries
  // as it met them would leave that 9 behind when it throws.
  const std::function<void(NXmlElement&)> hostile[] = {
      [](NXmlElement& e) {
        Set(e, "value", NVariant(9.0));
        e.GetOrAddSubItem(Text("Step")).GetOrAddSubItem(Text("Item0")); // no "value"
      },
      [](NXmlElement& e) {
        Set(e, "value", NVariant(9.0));
        // Sixteen floats are far too few for the table. A short Magnitudes block is filled up with
        // 0, but a short sample block is an error.
        const float shortBlock[16] = {};
        e.GetOrAddSubItem(Text("CustomSample")).SetValueData(shortBlock, sizeof shortBlock, false);
      },
  };
  // The messages belong to the documents above by index, so both lists must keep the same order.
  const char* const messages[] = {"Could not find required attribute (value).",
                                  "Value doesn't have correct format."};
  for (int32_t i = 0; i < 2; ++i) {
    NSignalGenerator generator;
    Customise(generator);
    // Commit and update build a wavetable from the customised settings, which gives the last check
    // something other than a fresh table to compare with.
    generator.CommitEdit();
    generator.Update();
    NXmlElement before(Text("g"));
    Write(generator, before);
    const float entry = generator.Wavetable.Cycle()[500];
    NXmlElement element(Text("g"));
    hostile[i](element);
    try {
      Read(generator, element);
      // ADD_FAILURE does not leave the test, so the state is still compared when no exception
      // came.
      ADD_FAILURE() << "no exception " << i;
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), Text(messages[i]));
    }
    NXmlElement after(Text("g"));
    Write(generator, after);
    EXPECT_EQ(Bytes(before), Bytes(after)) << i;
    // No Update runs between the two readings, so this shows that the failed load did not touch
    // the finished table itself.
    EXPECT_EQ(generator.Wavetable.Cycle()[500], entry);
  }
}

// The generator's own preset manager: a new preset stores the generator, a
// loaded one brings it back and marks the table and the spectrum for the
// owner's next update.
TEST(SignalGeneratorStore, ItsPresetManagerSavesAndLoadsTheGenerator) {
  NSignalGenerator generator;
  // The manager works on the generator that owns it, so the load below needs no target from its
  // caller.
  EXPECT_EQ(generator.PresetManager.GetTarget(), &generator);
  EXPECT_EQ(generator.PresetManager.GetStoreName(), Text("NSignalGenerator"));
  generator.EditShape.Shape = 3;
  NXmlElement preset(Text("Preset"));
  NString name;
  ASSERT_TRUE(generator.EditNewPresetInfo(preset, 0, nullptr, true, name));

  // Shape 7 and the two lowered flags make the load visible: it must bring back the stored 3 and
  // raise both flags by itself.
  generator.EditShape.Shape = 7;
  generator.TableDirty = false;
  generator.HarmonicsDirty = false;
  ASSERT_TRUE(generator.PresetManager.LoadPresetElement(preset, nullptr));
  EXPECT_DOUBLE_EQ(generator.EditShape.Shape, 3);
  EXPECT_TRUE(generator.TableDirty);
  EXPECT_TRUE(generator.HarmonicsDirty);
}
