#pragma once
// The C library's buffered files behind the framework's file streams. Paths
// arrive as framework texts and reach the system as UTF-8. Every call that
// fails leaves its reason in the calling thread's error number (NPosixError).

#include <cstdint>
#include <cstdio>

#include "text/strings/NString.h"

namespace NPosixFile {

// fopen with a C library mode ("rb", "r+b", "w+b"), the descriptor closed on
// exec; null on failure. A path
// holding a zero unit names no file and fails with EINVAL; a folder fails with
// EISDIR.
FILE* Open(const NString& path, const char* mode);
// Opens a new, empty file at path for reading and writing, replacing one that
// is there (a write-protected one too) only once the new one is open: it is
// made beside path and then moved over it, or, where the folder takes no new
// name, the existing file is cut to nothing by a successful open. Null on
// failure, with the old file as it was.
FILE* OpenReplacing(const NString& path);
// Deletes the file (never a folder), whatever its permission bits; false when
// it cannot.
bool Remove(const NString& path);
void Close(FILE* file);
// Makes a new, empty file beside target, named target followed by ".tmp" and
// six random characters, and never opens a name already in use. It takes the
// permission bits of target when that file exists, else those the process's
// mask allows. Returns its path, or an empty text when it cannot be made.
NString CreateFileBeside(const NString& target);
// Hands what the system holds of the file to the storage device (fsync).
bool Sync(FILE* file);

// The 64-bit position; -1 on failure.
int64_t Tell(FILE* file);
// Origin 0 from the start, 1 from the position, 2 from the end; any other
// origin fails with EINVAL.
bool Seek(FILE* file, int64_t offset, int32_t origin);
// Returns the bytes read; fewer than count at the end or on an error, 0 for
// count <= 0.
int64_t Read(FILE* file, void* buffer, int64_t count);
// Returns the bytes written; fewer than count on an error, 0 for count <= 0.
int64_t Write(FILE* file, const void* data, int64_t count);
bool IsAtEnd(FILE* file);
bool HasError(FILE* file);
bool Flush(FILE* file);
// Writes what the handle buffers, then sets the file's length.
bool Truncate(FILE* file, int64_t length);

FILE* StandardInput();
FILE* StandardOutput();
// The next byte (0 to 255), or -1 at the end of input.
int ReadByte(FILE* file);
bool WriteByte(FILE* file, uint8_t byte);
// fgets: at most capacity - 1 bytes up to and with the line feed, then a zero
// byte; false at the end of input before any byte.
bool ReadLine(FILE* file, char* buffer, int64_t capacity);

} // namespace NPosixFile
