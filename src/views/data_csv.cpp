// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/data_csv.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "acquisition/read_model.h"
#include "resources/string_table.h"
#include "views/level_scale.h"

namespace {

// A file for other programs: a decimal point whatever the desktop's locale.
void Append(std::string& text, const char* format, auto... values) {
  char field[64];
  const int n = FormatInto(field, sizeof field, format, values...);
  // A field longer than the buffer is cut to 63 characters; a result of zero or less adds nothing.
  if (n > 0) text.append(field, static_cast<size_t>(std::min<int>(n, sizeof field - 1)));
}

}  // namespace

std::string SpectrumCsv(const TReadModel& a, const TSpectrumFrame& frame, bool dbfs) {
  std::string text = dbfs ? "bin,hz,magnitude,db,dbfs\n" : "bin,hz,magnitude,db\n";
  // The magnitude that reads 0 dB. With an FFT size of 1024 and a full scale of 32768 it is
  // 33554432, and a bin of half that gives -6.02.
  const double full = static_cast<double>(a.Settings().FFTSize) * a.Settings().FullScale();
  const uint32_t* spectrum = frame.AvgSpectrum;
  for (int bin = 0; bin < a.Settings().FFTSize / 2; ++bin) {
    const uint32_t m = spectrum[bin];
    Append(text, "%d,%.2f,%" PRIu32 ",", bin, static_cast<double>(bin) * a.Settings().SamplingRate / a.Settings().FFTSize, m);
    // Zero has no logarithm, and a zero reference cannot be divided by; both are written as -inf.
    if (m == 0 || !(full > 0)) text += "-inf";
    else Append(text, "%.2f", 20.0 * std::log10(m / full));
    if (dbfs) {
      // Any infinite level gets the same spelling as in the db column, independent of how the
      // formatter prints infinity.
      const double level = MagnitudeDBFS(m, a.Settings());
      if (std::isinf(level)) text += ",-inf";
      else Append(text, ",%.2f", level);
    }
    text += '\n';
  }
  return text;
}

// Each line's Magnitudes must point to at least `bins` values; neither the pointer nor the length
// is checked. Without lines the result is the header alone.
std::string SpectraCsv(int bins, double hzPerBin, const std::vector<TSpectrumLine>& lines) {
  std::string text = "block,seconds";
  for (int bin = 0; bin < bins; ++bin) Append(text, ",%.2f", bin * hzPerBin);
  text += '\n';
  for (const TSpectrumLine& line : lines) {
    Append(text, "%" PRId64 ",%.4f", line.Block, line.Seconds);
    for (int bin = 0; bin < bins; ++bin) Append(text, ",%" PRIu32, line.Magnitudes[bin]);
    text += '\n';
  }
  return text;
}
