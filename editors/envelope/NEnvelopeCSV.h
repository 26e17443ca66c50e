#pragma once
// Envelope points as CSV text: one line "x;y" per point (six decimals, CR
// LF), and the reading of such files, lenient about the separator (the first
// ';', else ',', else a tab) and about decimal commas. With the menu's two
// commands that ask for the file and show the outcome.
//
// An import reads and parses the whole file before it touches the envelope;
// then, under the envelope's lock, it replaces or adds the points, sorts and
// updates once. A file that cannot be read leaves the envelope as it was.
// An export writes through a replacement file, so a failed write leaves the
// old file whole. GUI thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/strings/NString.h"

class NControl;
class NEnvelope;
class NStream;

struct NEnvelopeCSVPoint {
  double x = 0;
  double y = 0;
};

// -- The text -------------------------------------------------------------------------

// The number at the start of first .. last as NString::ToDouble reads it:
// leading units up to 32 skipped, a sign, every ',' read as '.', the longest
// leading decimal number; 0 without one.
double ReadEnvelopeCSVNumber(const char* first, const char* last);
// The points of the lines of the bytes (a line ends at LF or a zero byte;
// CR bytes are dropped), appended to points unclamped; a line without a
// separator is skipped.
void ParseEnvelopeCSV(const char* data, size_t size, std::vector<NEnvelopeCSVPoint>& points);
// The lines of every point of envelope, read under its lock (shared).
std::string FormatEnvelopeCSV(const NEnvelope& envelope);

// -- The envelope -----------------------------------------------------------------------

// Under the envelope's lock (exclusive): with replace every point goes
// first; then each point is clamped into the ranges (first the upper bound,
// then the lower; not a number reads as the lower) and appended, and the
// points are sorted and updated once. Returns the number added.
int32_t AddEnvelopeCSVPoints(NEnvelope& envelope, const std::vector<NEnvelopeCSVPoint>& points,
                             bool replace);

// -- Files -----------------------------------------------------------------------------

// The whole file's points; raises the file stream's NException when it
// cannot be opened or read.
void ReadEnvelopeCSVFile(const NString& path, std::vector<NEnvelopeCSVPoint>& points);
// Writes the envelope's lines to path through a replacement file; raises
// its NException and then leaves an existing file as it was.
void WriteEnvelopeCSVFile(const NEnvelope& envelope, const NString& path);

// -- The menu's commands -------------------------------------------------------------------

// Asks for the CSV file in the file selection window "File_ImportCSV" over
// parent: save mode for the export, else with the check box "Replace"
// bound to *replace. False when cancelled; tests replace it.
using NEnvelopeCSVFileQuestion = bool (*)(NControl& parent, bool save, NString& path,
                                          uint8_t* replace);
extern NEnvelopeCSVFileQuestion AskEnvelopeCSVFile;

// Asks for a file and writes envelope into it; false when cancelled.
// Raises the NException of the write.
bool ExportEnvelopeCSV(NControl& parent, const NEnvelope& envelope);
// Asks for a file, reads it and puts its points into envelope; count is
// the number added. False when cancelled. Raises the NException of the
// read, with the envelope as it was.
bool ImportEnvelopeCSV(NControl& parent, NEnvelope& envelope, int32_t& count);
