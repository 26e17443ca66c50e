// The plug-in's editor windows: the window base and the editor's life.

#include "editor/NAudioPluginEditor.h"

NAudioPluginWindow::NAudioPluginWindow(NControl* parent, const NString& name, NAudioPlugin& plugin)
    : NControl(parent, name), Plugin(&plugin) {}
NAudioPluginWindow::~NAudioPluginWindow() = default;
void NAudioPluginWindow::OnPluginUpdate(NEventData& data) {
  (void)data;
}
void NAudioPluginWindow::OnSizeChanged(NSize size) {
  (void)size;
}
bool NAudioPluginWindow::HostDisablesKeyboardInput(const NString& hostName) {
  (void)hostName;
  return false;
}
void NAudioPluginWindow::OnResize(NSize oldSize, NSize newSize) {
  (void)oldSize, (void)newSize;
}
void NAudioPluginWindow::OnNativeResize(int32_t width, int32_t height) {
  (void)width, (void)height;
}
void NAudioPluginWindow::OnHide() {
  NControl::OnHide();
}
void NAudioPluginWindow::Invalidate() {
  NControl::Invalidate();
}
void NAudioPluginWindow::SetSize(int32_t width, int32_t height) {
  NControl::SetSize(NSize{width, height});
}
bool NAudioPluginWindow::IsShown() const {
  return false;
}
void NAudioPluginWindow::Repaint() {}
void NAudioPluginWindow::Relayout() {}
std::optional<int32_t> NAudioPluginWindow::ShowPopupMenu(const std::vector<NPopupMenuItem>&) {
  return std::nullopt;
}
void NAudioPluginWindow::ShowInformation(const NString&, const NString&) {}
void NAudioPluginWindow::RunMultiLineDialog(const NString&, const NString&) {}
double NAudioPluginWindow::GetDisplayScale() const {
  return 1.0;
}
void NAudioPluginWindow::RefreshScale() {}
int32_t NAudioPluginWindow::GetMinimalWidth() const {
  return 0;
}
int32_t NAudioPluginWindow::GetMinimalHeight() const {
  return 0;
}
NPluginRect NAudioPluginWindow::GetWorkArea() const {
  return NPluginEditorWindow::GetWorkArea();
}
void NAudioPluginWindow::SetRequestedSize(int32_t, int32_t) {}
void NAudioPluginWindow::ClearSizedMark() {}
bool NAudioPluginWindow::ShowMessageWindow(const NString&, const NPluginCaption&,
                                           const NPluginCaption&) {
  return false;
}
void NAudioPluginWindow::HoldRepaints(bool) {}
uint8_t NAudioPluginWindow::GetModifierKeys() const {
  return 0;
}
void NAudioPluginWindow::CreateNativeWindow(bool, bool) {}
void NAudioPluginWindow::DestroyNativeWindow() {}
void NAudioPluginWindow::SetHostParent(void*, bool) {}
void NAudioPluginWindow::ShowWindow() {}
NNativeWindow* NAudioPluginWindow::GetNativeWindow() const {
  return nullptr;
}
NControlSize NAudioPluginWindow::GetControlSize() const {
  return {};
}
NParameterBase* NAudioPluginWindow::GetBoundParameterAt(NPluginPoint) const {
  return nullptr;
}
NControl* NAudioPluginWindow::GetEditorControl() const {
  return nullptr;
}
bool NAudioPluginWindow::RouteEventHere(const NWindowKeyEvent&) {
  return false;
}
NPluginPoint NAudioPluginWindow::GetCursorPosInWindow() const {
  return {};
}
void NAudioPluginWindow::PrepareForHost(bool) {}

NAudioPluginEditor::NAudioPluginEditor(NControl* parent, const NString& name, NAudioPlugin& plugin)
    : NAudioPluginWindow(parent, name, plugin) {}
NAudioPluginEditor::~NAudioPluginEditor() = default;
std::unique_ptr<NPluginEditorWindow> NAudioPluginEditor::MakePluginWindow(NAudioPlugin&, NControl*,
                                                                          const NString&) {
  return nullptr;
}
std::unique_ptr<NPluginEditor> NAudioPluginEditor::MakeEditor(NAudioPlugin&, NControl*,
                                                              const NString&) {
  return nullptr;
}
void NAudioPluginEditor::InstallCreators() {}
