#include "io/xml/NXmlKeyStore.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

namespace {

TEST(NXmlKeyStore, OneStoredKeyPerSpellingThatBorrowsNothing) {
  char borrowed[] = "gainStage";
  const NXmlKey* literal = NXmlKeyStore::Find(NXmlKey("gainStage"));
  ASSERT_NE(literal, nullptr);
  EXPECT_EQ(NXmlKeyStore::Find(NXmlKey::FromText(borrowed)), literal);
  EXPECT_EQ(NXmlKeyStore::Find(NXmlKey(NString(u"gainStage"))), literal);
  EXPECT_EQ(NXmlKeyStore::Find(*literal), literal);
  EXPECT_TRUE(NXmlKeyStore::Holds(literal));
  // The copy is the store's own: the borrowed bytes may change or go.
  borrowed[0] = 'X';
  EXPECT_FALSE(literal->GetName().IsLiteral());
  EXPECT_TRUE(literal->GetName() == NString("gainStage"));
  EXPECT_EQ(literal->GetHash(), NXmlKey("gainStage").GetHash());
  // Another case is another spelling, though the keys compare equal.
  const NXmlKey* upper = NXmlKeyStore::Find(NXmlKey("GAINSTAGE"));
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(upper, literal);
  EXPECT_EQ(NXmlKey::Compare(*upper, *literal), 0);
}

TEST(NXmlKeyStore, KeysItCannotTakeStayWithTheirAttributes) {
  const NString longName(u"a name longer than a short text holds");
  const NXmlKey keys[] = {NXmlKey(longName), NXmlKey::FromText("\xC4ra")};
  NXmlElement element;
  for (const NXmlKey& key : keys) {
    EXPECT_EQ(NXmlKeyStore::Find(key), nullptr);
    EXPECT_FALSE(NXmlKeyStore::Holds(&key));
    element.SetAttribute(key, NVariant(int32_t{7}));
  }
  const NXmlAttribute* first = element.GetAttributes().First();
  EXPECT_TRUE(first->GetKey().GetName() == longName);
  EXPECT_EQ(keys[0].GetName().SharedCount(), 2); // the attribute's copy shares the long name
  // The byte key keeps its bytes and the hash of its bytes.
  const NXmlKey& byteKey = first->Next()->GetKey();
  EXPECT_TRUE(byteKey.GetName().IsLiteral());
  EXPECT_EQ(byteKey.GetHash(), keys[1].GetHash());
  for (const NXmlKey& key : keys)
    EXPECT_EQ(element.GetRequiredAttribute(key).ToInt(), 7);
}

// Every load, text or NBX, and every copy names its attributes with the
// stored keys.
TEST(NXmlKeyStore, LoadedAndCopiedAttributesShareTheStoredKeys) {
  NXmlElement source("doc");
  source.SetAttribute(NXmlKey(NString("level")), NVariant(0.5));
  source.AddSubItem("band").SetAttribute("level", NVariant(int32_t{2}));
  const NXmlKey* stored = NXmlKeyStore::Find(NXmlKey("level"));
  for (const bool nbx : {true, false}) {
    NMemoryStream stream;
    if (nbx)
      source.SaveNBX(stream, false);
    else
      source.WriteXML(stream, false, false);
    stream.Seek(0, NStream::kFromStart);
    NXmlElement loaded;
    loaded.Load(stream);
    NXmlElement copy;
    copy.Assign(loaded);
    for (const NXmlElement* e : {&loaded, &copy}) {
      EXPECT_EQ(&e->GetAttributes().First()->GetKey(), stored) << nbx;
      EXPECT_EQ(&e->GetSubItems().First()->GetAttributes().First()->GetKey(), stored) << nbx;
    }
    EXPECT_EQ(loaded.Compare(source), 0) << nbx;
  }
}

// Threads storing the same new names at once all get the same copies.
TEST(NXmlKeyStore, ThreadsFindingOneNameGetOneKey) {
  constexpr int kThreads = 8;
  constexpr int kNames = 200;
  std::vector<std::vector<const NXmlKey*>> found(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&found, t] {
      for (int i = 0; i < kNames; ++i) {
        const std::string name = "shared" + std::to_string(i);
        found[t].push_back(NXmlKeyStore::Find(NXmlKey(NString::FromAnsi(name.c_str()))));
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 1; t < kThreads; ++t)
    EXPECT_EQ(found[t], found[0]);
  for (int i = 0; i < kNames; ++i)
    ASSERT_NE(found[0][i], nullptr);
}

} // namespace
