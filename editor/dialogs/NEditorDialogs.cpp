/*
 * Answers the questions of the preset system and of controls with real dialog windows while at
 * least one GUI module's root is registered. The first root registered puts the answerers in place
 * and saves the earlier ones; removing the last root brings those back. A preset request names its
 * parent by an untyped address, which FindDialogParent looks up in the control trees of the
 * registered modules. Controls pass themselves, so their questions need no lookup.
 */
#include "editor/dialogs/NEditorDialogs.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "editor/dialogs/NEditDialog.h"
#include "editor/dialogs/NMessageBox.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NControlServices.h"
#include "params/values/NValue.h"
#include "params/values/NValueTypeInfo.h"
#include "plugin/children/NPluginEditorWindow.h"
#include "presets/presetable/NPresetDialogs.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

// The registered modules, by their root controls.
std::vector<NControl*>& Roots() {
  // Plain pointers that own nothing: a root must be taken out with UninstallEditorDialogs before
  // it is deleted, or the lookups would walk a dead control.
  static std::vector<NControl*> roots;
  return roots;
}

// Whether control stands for parent: its address, or its editor-window side.
bool StandsFor(NControl& control, void* parent) {
  if (static_cast<void*>(&control) == parent) return true;
  // With several base classes, the editor-window part of a control can lie at another address than
  // the control itself, say 0x1040 in a control at 0x1000. A void pointer made from that part
  // matches only after this cast.
  auto* editor = dynamic_cast<NPluginEditorWindow*>(&control);
  return editor && static_cast<void*>(editor) == parent;
}

NControl* FindInTree(NControl& control, void* parent) {
  // Tests the control before its children, depth first, and stops at the first match.
  if (StandsFor(control, parent)) return &control;
  for (NControl* child : control.Children)
    if (NControl* found = FindInTree(*child, parent)) return found;
  return nullptr;
}

NControl* FindInModule(NControl& root, void* parent) {
  if (StandsFor(root, parent)) return &root;
  // Without a module there are no windows to search, so only the root itself could have matched.
  if (!root.GuiModule) return nullptr;
  // Searches every top-level window of the module, so a parent inside another open dialog is found
  // too; windows that are no NControl are passed over.
  for (NWindowControl* window : root.GuiModule->GetWindows().TopLevelWindows)
    if (auto* control = dynamic_cast<NControl*>(window))
      if (NControl* found = FindInTree(*control, parent)) return found;
  return nullptr;
}

NCaptionHandle PlainText(const NString& text) {
  return NCaptionHandle(text, 8);
}

const NCharFilter& FilterFor(const NValueTypeInfo* type) {
  // Compares addresses, not contents: only these very type objects select a numeric filter. A null
  // or other type ends at AnyCharFilter.
  if (type == &NValueTypeInfo::Integer()) return IntegerCharFilter;
  if (type == &NValueTypeInfo::Decimal()) return DecimalCharFilter;
  return AnyCharFilter;
}

// A value's text-entry dialog shown without waiting: the dialog goes first,
// so its confirmation never runs once this is being destroyed.
class NShownEditDialog : public NShownDialog, public NEventTarget {
public:
  explicit NShownEditDialog(std::function<void(const NString&)> confirmed)
      : mConfirmed(std::move(confirmed)) {}
  // Done while mConfirmed and the event-target base are still whole, since both are destroyed only
  // after this body.
  ~NShownEditDialog() override { mDialog.reset(); }

  void Show(std::unique_ptr<NEditDialog> dialog) {
    mDialog = std::move(dialog);
    // Connected before showing, so an acceptance always finds its handler.
    mDialog->OnTextAccepted.Connect(*this, &NShownEditDialog::OnAccepted);
    mDialog->ShowModeless();
  }

private:
  void OnAccepted(NTextAcceptedData& data) {
    // Calling an empty std::function would throw, so a request without a confirmation is simply
    // dropped.
    if (mConfirmed) mConfirmed(data.text);
  }

  std::function<void(const NString&)> mConfirmed;
  std::unique_ptr<NEditDialog> mDialog;
};

// The preset system's dialogs as the editor's message boxes and edit
// dialogs; a parent found in no registered module takes the headless answer.
class NEditorPresetDialogs final : public NPresetDialogs {
public:
  bool EditWithInformation(void* parent, const NString& prompt, NString& name,
                           const NString& informationLabel, NString& information) override {
    NControl* control = FindDialogParent(parent);
    if (!control)
      return NPresetDialogs::EditWithInformation(parent, prompt, name, informationLabel,
                                                 information);
    return NEditDialog::RunWithInfo(*control, prompt, name, informationLabel, information);
  }
  bool Edit(void* parent, const NString& prompt, NString& text) override {
    NControl* control = FindDialogParent(parent);
    if (!control) return NPresetDialogs::Edit(parent, prompt, text);
    return NEditDialog::Run(*control, prompt, text);
  }
  bool EditMultiLine(void* parent, const NString& prompt, NString& text) override {
    NControl* control = FindDialogParent(parent);
    if (!control) return NPresetDialogs::EditMultiLine(parent, prompt, text);
    return NEditDialog::RunMultiLine(*control, prompt, text);
  }
  void ShowError(void* parent, const NString& message) override {
    NControl* control = FindDialogParent(parent);
    if (!control) return NPresetDialogs::ShowError(parent, message);
    NMessageBox::Error(*control, PlainText(message));
  }
  bool AskQuestion(void* parent, const NString& question, bool defaultIsYes) override {
    NControl* control = FindDialogParent(parent);
    if (!control) return NPresetDialogs::AskQuestion(parent, question, defaultIsYes);
    return NMessageBox::Question(*control, question, defaultIsYes);
  }
  void ShowInformation(void* parent, const NString& message) override {
    NControl* control = FindDialogParent(parent);
    if (!control) return NPresetDialogs::ShowInformation(parent, message);
    NMessageBox::Information(*control, PlainText(message));
  }
  int32_t Choose(void* parent, const NString& question, const NString& first, const NString& second,
                 const NString& third, int32_t defaultIndex) override {
    NControl* control = FindDialogParent(parent);
    if (!control)
      return NPresetDialogs::Choose(parent, question, first, second, third, defaultIndex);
    return NMessageBox::Choice(*control, question, first, second, third, defaultIndex);
  }
  std::unique_ptr<NShownDialog> EditValue(void* parent, const NValueEditRequest& request,
                                          std::function<void(const NString&)> confirmed) override {
    NControl* control = FindDialogParent(parent);
    if (!control) return NPresetDialogs::EditValue(parent, request, std::move(confirmed));
    // Built directly because NEditDialog::Open fixes the window name and shows the dialog at once,
    // before a tool could be added.
    auto dialog = std::make_unique<NEditDialog>(*control, request.windowName, request.prompt,
                                                request.text, true, FilterFor(request.type), false,
                                                NEditDialog::Layout::OneLine, false);
    // The tool gets a bare pointer and ownership stays here. It must come before Show, which moves
    // the dialog away and leaves this pointer null.
    if (request.toolValue) request.toolValue->OpenTool(dialog.get());
    auto shown = std::make_unique<NShownEditDialog>(std::move(confirmed));
    shown->Show(std::move(dialog));
    return shown;
  }
  void BeginWaitCursor() override {
    // The request names no parent, so the first registered root with a module supplies the
    // windows; with none, nothing happens.
    if (NWindows* windows = AnyWindows()) windows->BeginWaitCursor();
  }
  void EndWaitCursor() override {
    if (NWindows* windows = AnyWindows()) windows->EndWaitCursor();
  }

private:
  static NWindows* AnyWindows() {
    for (NControl* root : Roots())
      if (root->GuiModule) return &root->GuiModule->GetWindows();
    return nullptr;
  }
};

// What InstallAnswerers puts in place and what it displaced. The preset system is given the
// address of dialogs, so this object must live until another one is installed.
struct Installed {
  NEditorPresetDialogs dialogs;
  NPresetDialogs* previousDialogs = nullptr;
  NControlServices previousServices;
};

std::unique_ptr<Installed>& Installation() {
  static std::unique_ptr<Installed> installed;
  return installed;
}

void InstallAnswerers() {
  auto installed = std::make_unique<Installed>();
  NControlServices& services = ControlServices();
  // Copied before the handlers below are overwritten, so that RestoreAnswerers can put them back.
  installed->previousServices = services;
  installed->previousDialogs = NPresetDialogs::Install(&installed->dialogs);
  services.question = [](NControl& control, const NString& question) {
    // A control's question carries no default of its own, so Yes is the default answer.
    return NMessageBox::Question(control, question, true);
  };
  services.information = [](NControl& control, const NString& title, const NString& markup) {
    // The markup goes on as it is, unlike the messages that pass through PlainText.
    NMessageBox::Information(control, markup, title);
  };
  services.error = [](NControl& control, const NString& message) {
    NMessageBox::Error(control, PlainText(message));
  };
  // Moving the pointer does not move the object, so the address handed to Install above stays
  // valid.
  Installation() = std::move(installed);
}

void RestoreAnswerers() {
  // Empties the shared slot at once but keeps the object alive to the end of this function, after
  // the previous dialogs have replaced it.
  std::unique_ptr<Installed> installed = std::move(Installation());
  if (!installed) return;
  NPresetDialogs::Install(installed->previousDialogs);
  NControlServices& services = ControlServices();
  // Puts back just the three handlers InstallAnswerers set; other changes made to the services
  // meanwhile stay.
  services.question = installed->previousServices.question;
  services.information = installed->previousServices.information;
  services.error = installed->previousServices.error;
}

} // namespace

void InstallEditorDialogs(NControl& root) {
  std::vector<NControl*>& roots = Roots();
  // A root is listed once however often it is registered, so a single removal is enough.
  if (std::find(roots.begin(), roots.end(), &root) != roots.end()) return;
  if (roots.empty()) InstallAnswerers();
  roots.push_back(&root);
}

void UninstallEditorDialogs(NControl& root) {
  std::vector<NControl*>& roots = Roots();
  const auto found = std::find(roots.begin(), roots.end(), &root);
  // An unknown root must not reach the test for an empty list below.
  if (found == roots.end()) return;
  roots.erase(found);
  // With two roots, removing one leaves a list of one and the answerers stay; removing the second
  // empties it and restores the earlier ones.
  if (roots.empty()) RestoreAnswerers();
}

NControl* FindDialogParent(void* parent) {
  // The address is only compared, not dereferenced, so one that matches no control in a registered
  // module gives null, and the callers above then use the base class's answer.
  if (!parent) return nullptr;
  for (NControl* root : Roots())
    if (NControl* found = FindInModule(*root, parent)) return found;
  return nullptr;
}
