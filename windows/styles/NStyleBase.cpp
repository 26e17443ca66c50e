#include "windows/styles/NStyleBase.h"

#include "core/NException.h"
#include "core/NModule.h"

NString NStyleBase::GetStyleFolder() const {
  if (!mFolder.IsEmpty()) return mFolder;
  return NModule::GetDataPath_Global(NString("NStyles"));
}

std::unique_ptr<NStyleBase> NStyleBase::Clone() const {
  NException::Raise(NString("Service \"Clone style\" is not implemented."), 1);
}
