#pragma once
// A presets-window view factory for tests: each window it makes is on the
// screen from Show to Hide, and it counts the windows made. It stands in for
// the installed factory while it lives.

#include <memory>

#include "modular/product/NPluginPresetsWindow.h"

class ShownView : public NPluginPresetsWindowView {
public:
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  bool IsShown() override { return shown; }
  bool shown = false;
};

class ShownViews : public NPluginPresetsWindowViewFactory {
public:
  ShownViews() { mPrevious = Install(this); }
  ~ShownViews() override { Install(mPrevious); }
  std::unique_ptr<NPluginPresetsWindowView> Create(NPluginPresetsWindow&, void*) override {
    ++created;
    return std::make_unique<ShownView>();
  }
  int created = 0;

private:
  NPluginPresetsWindowViewFactory* mPrevious = nullptr;
};
