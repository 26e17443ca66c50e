#pragma once
// A file written anew without ever losing the old one: the bytes go to a
// temporary file beside it, and Commit moves that over the old file in one
// step once everything is written and on the storage device. Until then, and
// after any failure, the old file stays as it was.
//
//   NFileReplacement file(path);
//   write(file.GetStream());
//   file.Commit();

#include "io/streams/NFileStream.h"
#include "text/strings/NString.h"

class NFileReplacement {
public:
  // Creates the temporary file; raises the file stream's "... could not be
  // created ..." (code 257) when the folder refuses it.
  explicit NFileReplacement(const NString& path);
  // Without Commit, the temporary file is deleted.
  ~NFileReplacement();
  NFileReplacement(const NFileReplacement&) = delete;
  NFileReplacement& operator=(const NFileReplacement&) = delete;

  NStream& GetStream() { return mFile; }
  // Writes out and closes the temporary file, then moves it over path.
  // Raises "Error writing to file ..." (code 256) or "Could not rename file
  // ..." and then leaves path as it was.
  void Commit();

private:
  // Raises the file stream's creation error for the temporary file.
  [[noreturn]] void RaiseCreateError() const;

  NString mPath;
  NString mTemporaryPath;
  NFileStream mFile;
  bool mCommitted = false;
};
