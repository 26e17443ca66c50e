/*
 * Writes a file's new contents to a temporary file beside it, which Commit puts in the old one's
 * place. mCommitted tells the destructor whether the temporary file still has to be deleted.
 */
#include "io/streams/NFileReplacement.h"

#include "core/containers/NException.h"
#include "platform/os/NPosixFile.h"
#include "text/files/NFile.h"
#include "text/format/NSystemErrorText.h"

NFileReplacement::NFileReplacement(const NString& path) : mPath(path) {
  mTemporaryPath = NPosixFile::CreateFileBeside(path);
  if (mTemporaryPath.IsEmpty())
    RaiseWithSystemError("File \"{0}\" could not be created. Make sure there is no "
                         "write-protected file already existing.\nError: \"{1}\".",
                         path, kNExceptionOpen);
  // The destructor does not run when a constructor throws, so the temporary file is removed here.
  try {
    mFile.Open(mTemporaryPath, NFileStream::kRead | NFileStream::kWrite);
  } catch (...) {
    NPosixFile::Remove(mTemporaryPath);
    throw;
  }
}

NFileReplacement::~NFileReplacement() {
  if (mCommitted) return;
  mFile.Close();
  NPosixFile::Remove(mTemporaryPath);
}

void NFileReplacement::Commit() {
  mFile.Flush();
  // Flush must come first, as Sync cannot reach bytes still in the C library's buffer.
  if (!NPosixFile::Sync(mFile.GetHandle()))
    RaiseWithSystemError("Error writing to file \"{0}\", error \"{1}\".", mTemporaryPath,
                         kNExceptionData);
  mFile.Close();
  NFile::ReplaceFile(mTemporaryPath, mPath);
  // Set last, so a failed replacement still deletes the temporary file.
  mCommitted = true;
}
