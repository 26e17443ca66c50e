// libFuzzer target of the envelope CSV import: any bytes are parsed as the
// lines of a CSV file and put into an envelope, replacing its points and then
// added to them. Every number must read as NString::ToDouble reads the same
// text, every point must end inside the ranges in order, and the points must
// come back through an export to six decimals.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editors/envelope/NEnvelopeCSV.h"
#include "signal/envelope/NEnvelope.h"

namespace {

// At most this many bytes go into one run, so that a run stays quick.
constexpr size_t kMaxInput = 1 << 16;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameNumber(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Each field of the first few bytes' lines: the fast reader against the
// string reader.
void CheckNumbers(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t i = 0; i <= size && i < 4096; ++i) {
    if (i < size && text[i] != ';' && text[i] != ',' && text[i] != '\n' && text[i] != 0) continue;
    const NString field = NString::FromBytes(data + start, static_cast<int32_t>(i - start));
    Check(SameNumber(ReadEnvelopeCSVNumber(text + start, text + i), field.ToDouble()));
    start = i + 1;
  }
}

void CheckEnvelope(const NEnvelope& envelope) {
  for (int32_t i = 0; i < envelope.PointCount(); ++i) {
    const NEnvelopePoint& point = envelope.Point(i);
    Check(point.X >= envelope.MinX && point.X <= envelope.MaxX);
    Check(point.Y >= envelope.MinY && point.Y <= envelope.MaxY);
    if (i > 0) Check(point.X >= envelope.Point(i - 1).X);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  CheckNumbers(data, size);
  std::vector<NEnvelopeCSVPoint> points;
  ParseEnvelopeCSV(reinterpret_cast<const char*>(data), size, points);

  NEnvelope envelope;
  envelope.MinX = -2;
  envelope.MaxY = 3;
  envelope.Reset(0, 1);
  Check(AddEnvelopeCSVPoints(envelope, points, true) == static_cast<int32_t>(points.size()));
  Check(envelope.PointCount() == static_cast<int32_t>(points.size()));
  CheckEnvelope(envelope);
  AddEnvelopeCSVPoints(envelope, points, false);
  CheckEnvelope(envelope);

  const std::string lines = FormatEnvelopeCSV(envelope);
  std::vector<NEnvelopeCSVPoint> again;
  ParseEnvelopeCSV(lines.data(), lines.size(), again);
  Check(static_cast<int32_t>(again.size()) == envelope.PointCount());
  for (size_t i = 0; i < again.size(); ++i)
    Check(std::fabs(again[i].x - envelope.Point(static_cast<int32_t>(i)).X) <= 1e-6 &&
          std::fabs(again[i].y - envelope.Point(static_cast<int32_t>(i)).Y) <= 1e-6);
  return 0;
}
