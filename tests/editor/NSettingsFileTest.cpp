// Settings files over the product: the stored form, the forms a reader
// takes, and failures that change nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestText.h"
#include "core/containers/NException.h"
#include "editor/NSettingsFile.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/TestFolder.h"
#include "modular/product/CustomPlugin.h"
#include "multiparams/NMultiParameter.h"

#include "../modular/product/ProductTestSupport.h"

namespace {

// Checks saving and loading settings files against a whole product built afresh for each test.
// Tests move multiparameters through Multi, send the state through NSettingsFile and a temporary
// folder, then read the values back. Stored gives the complete state as text, so comparing two of
// its results also catches changes in parameters that a test never names.
class SettingsFileTest : public testing::Test {
protected:
  void SetUp() override {
    // Comes before the product is made, since Multi casts the product's multiparameters to
    // NMultiParameter without a check.
    NMultiParameter::InstallCreator();
    owner = producttest::MakeProduct(48000, 512);
    product = static_cast<CustomPlugin*>(owner.get());
  }
  // The index counts from 0 while the stored attribute names count from 1: attribute "1" loads
  // into Multi(0).
  NMultiParameter& Multi(int32_t i) {
    return static_cast<NMultiParameter&>(*product->GetMultiParameters()[static_cast<size_t>(i)]);
  }
  // The document the main preset system stores now, as text.
  std::string Stored() {
    NXmlElement settings{NString::FromAnsi(NSettingsFile::kRootName)};
    product->StorePresetDocument(settings, NString());
    NMemoryStream stream;
    settings.WriteXML(stream, false, true);
    // The explicit length matters because the stream's data is not treated as a zero-terminated
    // string.
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetSize()));
  }

  TestFolder folder;
  std::unique_ptr<NAudioPlugin> owner;
  // Points into owner, which keeps the ownership; valid only as long as owner holds the product.
  CustomPlugin* product = nullptr;
};

TEST_F(SettingsFileTest, SavedFileIsOneDollarLineThatLoadsBack) {
  Multi(0).LoadValue(0.25);
  Multi(3).LoadValue(0.75);
  const std::string path = folder / "a.settings";
  NSettingsFile::Save(*product, ToText(path));
  const std::string saved = Stored();

  const std::string bytes = ReadFileBytes(path);
  // Guards the accesses below: on a shorter file, size() - 2 could wrap around and substr would
  // throw.
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], '$');
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // The first line break of either kind is the closing pair, so none stands inside the text. In a
  // 100-byte file it must be at index 98.
  EXPECT_EQ(bytes.find_first_of("\r\n"), bytes.size() - 2);

  // Moves both values away from the saved ones, so a Load that did nothing would fail the checks.
  Multi(0).LoadValue(0.9);
  Multi(3).LoadValue(0.1);
  NSettingsFile::Load(*product, ToText(path));
  EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(Multi(3).GetValue(), 0.75);
  EXPECT_EQ(Stored(), saved);
}

// Every form a document loader reads loads as a settings file.
TEST_F(SettingsFileTest, ReaderTakesTextAndBinaryForms) {
  NXmlElement document{NString("settings")};
  document.SetAttribute("1", NVariant(0.375));
  const auto text = [&](bool compress) {
    NMemoryStream stream;
    document.WriteXML(stream, compress, false);
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetSize()));
  };
  const auto nbx = [&](bool compress) {
    NMemoryStream stream;
    document.SaveNBX(stream, compress);
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetSize()));
  };
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"plain XML", "<settings 1=\"0.375\"/>"},
      {"XML document", text(false)},
      {"compressed XML", text(true)},
      {"NBX", nbx(false)},
      {"compressed NBX", nbx(true)},
      {"dollar line", Printable(document.SaveToText()) + "\r\n"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    // Resets the value before each form; otherwise the 0.375 left by the previous form would let a
    // failed load pass.
    Multi(0).LoadValue(0.9);
    NSettingsFile::Load(*product, ToText(folder.Write("in.settings", form.bytes)));
    EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.375);
  }
}

TEST_F(SettingsFileTest, UnreadableFileRaisesAndChangesNothing) {
  Multi(0).LoadValue(0.6);
  const std::string before = Stored();
  const struct {
    const char* name;
    std::string path;
    const char* message;
  } cases[] = {
      {"missing", folder / "none.settings", "could not be opened"},
      {"garbage", folder.Write("bad.settings", "$%%%%\r\n"), ""},
      {"empty", folder.Write("empty.settings", ""), ""},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    try {
      NSettingsFile::Load(*product, ToText(entry.path));
      // Reached only when Load returns normally. The failure is not fatal, so the state is still
      // compared and the remaining cases run.
      ADD_FAILURE() << "no exception";
    } catch (const NException& e) {
      EXPECT_NE(Printable(e.GetMessage()).find(entry.message), std::string::npos)
          << Printable(e.GetMessage());
    }
    // Compared after each case, because all cases share one product and a change must be blamed on
    // the right file.
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(SettingsFileTest, SaveIntoMissingFolderRaises) {
  EXPECT_THROW(NSettingsFile::Save(*product, ToText(folder / "no/such/folder.settings")),
               NException);
}

} // namespace
