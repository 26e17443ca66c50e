/*
 * Moves envelope points into text files and back. An import runs from the file's bytes through
 * ParseEnvelopeCSV, which cuts lines, and ParseLine, which cuts a line in two, to
 * ReadEnvelopeCSVNumber; the finished list then goes into the envelope in one locked step. An
 * export formats under the lock and writes after releasing it. Numbers are read by
 * std::from_chars, and overlong or out-of-range ones by NString. Both commands get their path
 * through the AskEnvelopeCSVFile pointer.
 */
#include "editors/envelope/NEnvelopeCSV.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "controls/standard/NCheckBox.h"
#include "controls/standard/NPanel.h"
#include "core/threads/NScopedLock.h"
#include "editor/files/NFileSelectionWindow.h"
#include "gui/layouts/NSideLayout.h"
#include "io/streams/NFileReplacement.h"
#include "io/streams/NFileStream.h"
#include "signal/envelope/NEnvelope.h"
#include "text/files/NFileFilter.h"

namespace {

// The file selector's options of both windows.
constexpr uint16_t kSelectorOptions = 62;
// Longer number texts take NString's own reader.
constexpr size_t kShortNumber = 64;

constexpr const char* kReplaceHelp =
    "<name>Replace existing points</name> makes the import replace the existing points. When it "
    "is switched off, the new points are added to the current set of points.";

// The units NString::ToDouble takes into a number, as ASCII.
bool MayBelongToNumber(char c) {
  // Setting bit 0x20 folds capitals onto small letters, so 'E' counts like 'e'. Letters let
  // exponents through; where the number really ends is left to std::from_chars.
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '.' ||
         c == ',' || c == '+' || c == '-' || c == '(' || c == ')' || c == '_';
}

double ReadWithString(const char* first, const char* last) {
  const NString text =
      NString::FromBytes(reinterpret_cast<const uint8_t*>(first), int32_t(last - first));
  return text.ToDouble();
}

// The separator of a line: the first ';', else ',', else a tab; null for none.
const char* FindSeparator(const char* first, const char* last) {
  // The order lets decimal commas stand beside a semicolon: "1,5;2,5" is cut at ';' into 1.5 and
  // 2.5, while "1.5,2.5" is cut at ','.
  for (char separator : {';', ',', '\t'})
    for (const char* p = first; p < last; ++p)
      if (*p == separator) return p;
  return nullptr;
}

void ParseLine(const char* first, const char* last, std::vector<NEnvelopeCSVPoint>& points) {
  const char* separator = FindSeparator(first, last);
  if (!separator) return;
  // The second text runs to the line's end, but its number stops at the first foreign character:
  // "1;2;3" gives (1, 2). Text without a number still makes a point, so "a;b" gives (0, 0).
  points.push_back(
      {ReadEnvelopeCSVNumber(first, separator), ReadEnvelopeCSVNumber(separator + 1, last)});
}

// value within low .. high, the upper bound first; not a number gives low.
double Clamp(double value, double low, double high) {
  // Tested first, because not a number fails both comparisons below and would pass through
  // unchanged. std::from_chars accepts the text "nan", so a file can bring such a value.
  if (std::isnan(value)) return low;
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

bool AskInSelectionWindow(NControl& parent, bool save, NString& path, uint8_t* replace) {
  NFileFilterList filters;
  filters.Add(NString("CSV files"), NString::FromAnsi(save ? "csv" : "csv;txt"));
  const std::unique_ptr<NFileSelectionWindow> window = NFileSelectionWindow::Create(
      parent, NString("ImportCSV"),
      save ? NFileSelectionWindow::kSave : NFileSelectionWindow::kOpen,
      NString::FromAnsi(save ? "Export a CSV file" : "Import a CSV file"), &filters, NString(),
      kSelectorOptions);
  if (!save && replace) {
    auto* box =
        new NCheckBox(window->Custom, NString("Replace"),
                      NCaptionHandle(NString("Replace existing points"), NCaptionHandle::kCentred),
                      NBoolBinding(replace));
    box->SetHelp(NString::FromAnsi(kReplaceHelp));
    (new NSideLayout(*window->Custom, NSideLayout::Top))->AddChild(*box);
  }
  // The check box is bound to *replace, so that pointer must stay valid until ShowModal returns.
  // path is set only after OK.
  if (window->ShowModal() != NControl::kResultOk) return false;
  path = window->GetChosenPath();
  return true;
}

} // namespace

NEnvelopeCSVFileQuestion AskEnvelopeCSVFile = &AskInSelectionWindow;

// -- The text -----------------------------------------------------------------------------

double ReadEnvelopeCSVNumber(const char* first, const char* last) {
  const char* p = first;
  while (p < last && static_cast<unsigned char>(*p) <= 32)
    ++p;
  const bool negative = p < last && *p == '-';
  // std::from_chars refuses a leading '+', so the sign is taken here and applied at the end: "
  // -1,5" becomes the candidate "1.5" and returns -1.5.
  if (p < last && (*p == '-' || *p == '+')) ++p;
  char candidate[kShortNumber];
  size_t length = 0;
  for (; p < last && MayBelongToNumber(*p); ++p) {
    if (length == kShortNumber) return ReadWithString(first, last);
    candidate[length++] = *p == ',' ? '.' : *p;
  }
  // A second sign is no number.
  if (length == 0 || candidate[0] == '-') return 0.0;
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(candidate, candidate + length, value);
  // Numbers beyond a double's range take the string reader's rule.
  if (read.ec == std::errc::result_out_of_range) return ReadWithString(first, last);
  if (read.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

void ParseEnvelopeCSV(const char* data, size_t size, std::vector<NEnvelopeCSVPoint>& points) {
  const char* const end = data + size;
  std::string withoutCR;
  for (const char* line = data; line < end;) {
    const char* stop = line;
    bool hasCR = false;
    while (stop < end && *stop != '\n' && *stop != 0) {
      hasCR = hasCR || *stop == '\r';
      ++stop;
    }
    // Only a line that holds a CR is copied; others are parsed in place.
    if (hasCR) {
      withoutCR.clear();
      for (const char* p = line; p < stop; ++p)
        if (*p != '\r') withoutCR += *p;
      ParseLine(withoutCR.data(), withoutCR.data() + withoutCR.size(), points);
    } else {
      ParseLine(line, stop, points);
    }
    line = stop + 1;
  }
}

std::string FormatEnvelopeCSV(const NEnvelope& envelope) {
  std::string text;
  char number[NString::kMaxNumberChars];
  {
    const NScopedLock hold = NScopedLock::NScopedLockOptional(envelope.Lock, true, false);
    text.reserve(size_t(envelope.PointCount()) * 24);
    for (int32_t i = 0; i < envelope.PointCount(); ++i) {
      const NEnvelopePoint& point = envelope.Point(i);
      text.append(number, size_t(NString::PrintDouble(point.X, 6, number)));
      text += ';';
      text.append(number, size_t(NString::PrintDouble(point.Y, 6, number)));
      text += "\r\n";
    }
  }
  return text;
}

// -- The envelope --------------------------------------------------------------------------

int32_t AddEnvelopeCSVPoints(NEnvelope& envelope, const std::vector<NEnvelopeCSVPoint>& points,
                             bool replace) {
  // Held across deleting, adding, sorting and updating, so that others who take this lock never
  // see a half-filled or unsorted envelope. With replace, an empty list still deletes the old
  // points, and the result is 0.
  const NScopedLock hold = NScopedLock::NScopedLockOptional(envelope.Lock, true, true);
  if (replace) {
    envelope.DeleteAllPoints();
    envelope.BumpVersion();
  }
  for (const NEnvelopeCSVPoint& point : points)
    envelope.AddNewPoint(Clamp(point.x, envelope.MinX, envelope.MaxX),
                         Clamp(point.y, envelope.MinY, envelope.MaxY), 0);
  envelope.SortPoints();
  envelope.Update();
  return int32_t(points.size());
}

// -- Files ------------------------------------------------------------------------------------

void ReadEnvelopeCSVFile(const NString& path, std::vector<NEnvelopeCSVPoint>& points) {
  NFileStream file(path, NFileStream::kRead);
  std::string bytes;
  char piece[65536];
  // A read may deliver less than asked, so the loop runs until nothing comes. Parsing waits for
  // the whole file, since a piece may end in the middle of a line or number.
  for (int64_t read; (read = file.Read(piece, sizeof piece)) > 0;)
    bytes.append(piece, size_t(read));
  ParseEnvelopeCSV(bytes.data(), bytes.size(), points);
}

void WriteEnvelopeCSVFile(const NEnvelope& envelope, const NString& path) {
  // Formatted before the file is opened, so the envelope's lock is not held while writing. Without
  // points the write is skipped, but the commit still runs.
  const std::string text = FormatEnvelopeCSV(envelope);
  NFileReplacement file(path);
  if (!text.empty()) file.GetStream().Write(text.data(), int64_t(text.size()));
  file.Commit();
}

// -- The menu's commands ------------------------------------------------------------------------

bool ExportEnvelopeCSV(NControl& parent, const NEnvelope& envelope) {
  NString path;
  if (!AskEnvelopeCSVFile(parent, true, path, nullptr)) return false;
  WriteEnvelopeCSVFile(envelope, path);
  return true;
}

bool ImportEnvelopeCSV(NControl& parent, NEnvelope& envelope, int32_t& count) {
  NString path;
  // Starts at 1, so replacing is the choice unless the box is cleared.
  uint8_t replace = 1;
  // On cancel, count keeps the caller's value.
  if (!AskEnvelopeCSVFile(parent, false, path, &replace)) return false;
  std::vector<NEnvelopeCSVPoint> points;
  ReadEnvelopeCSVFile(path, points);
  count = AddEnvelopeCSVPoints(envelope, points, replace != 0);
  return true;
}
