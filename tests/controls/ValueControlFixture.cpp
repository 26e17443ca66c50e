#include "ValueControlFixture.h"

#include "controls/standard/NStaticText.h"

int32_t FakeMenuHost::RunWindowAtCursor(NControl& window) {
  Window seen;
  seen.name = Text(window.Name);
  for (NControl* child : window.Children) {
    if (auto* button = dynamic_cast<NButton*>(child)) {
      seen.buttons.push_back(Text(button->GetDisplayCaption().GetText()));
      seen.results.push_back(button->ModalValue);
    } else if (auto* header = dynamic_cast<NStatic*>(child)) {
      seen.titles.push_back(Text(header->GetDisplayCaption().GetText()));
    }
  }
  windows.push_back(seen);
  return windowResult;
}

TextList::TextList(std::vector<std::string> texts, int32_t index)
    : value(NValueRef<int32_t>(index)), mTexts(std::move(texts)) {
  for (const std::string& text : mTexts)
    mTable.push_back(text.c_str());
  mItems = mTable.data();
  value.SetItems(&mItems, static_cast<int32_t>(mTable.size()));
}

void ValueControlTest::SetUp() {
  GuiSettingsTest::SetUp();
  auto given = std::make_unique<ScaledWindowSystem>();
  system = scaled = given.get();
  module = std::make_unique<NWindowsModule>();
  module->InitializeGui(nullptr, new FakeStyle(log), std::move(given));
  root = dynamic_cast<NControl*>(module->GetRootControl());
  ASSERT_NE(root, nullptr);
}
