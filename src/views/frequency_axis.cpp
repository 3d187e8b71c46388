// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/frequency_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "resources/string_table.h"

namespace {

// Bin positions this close to a whole number are that number, so that
// rounding in pow/log never moves a bin edge into the neighbouring column.
double SnapToWhole(double u) {
  // The tolerance grows with the position: 1e-7 up to bin 1, 1e-4 at bin 1000.
  const double whole = std::round(u);
  return std::fabs(u - whole) < 1e-7 * std::max(1.0, std::fabs(whole)) ? whole : u;
}

struct TBandLimits {
  double Low, High;
};

// The upper limit is the end of the last bin, not its start: 1024 bins of 20 Hz reach 20480 Hz,
// from 0 on the linear axis and from 20 on the logarithmic one.
TBandLimits FullBand(int bins, double binHz, bool logarithmic) {
  // Bin 0 sits at 0 Hz, which a logarithmic axis cannot show: it starts at bin 1.
  return {logarithmic ? binHz : 0.0, bins * binHz};
}

// `band` itself, or the whole band's limits when it is whole.
TFrequencyBand WholeBandOr(TFrequencyBand band, int bins, double binHz, bool logarithmic) {
  // Callers do arithmetic on Low and High, so a whole band must first become actual frequencies.
  if (!band.Whole()) return band;
  const TBandLimits full = FullBand(bins, binHz, logarithmic);
  return {full.Low, full.High};
}

// The multiples of 1, 2 and 5 times a power of ten inside [low, high].
std::vector<double> OneTwoFive(double low, double high, std::vector<bool>& decade) {
  // `low` must be above 0 for the logarithm. `decade` gets one flag per tick, true for powers of
  // ten, and so must come in empty to stay parallel to the result.
  std::vector<double> ticks;
  const int first = static_cast<int>(std::floor(std::log10(low)));
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  for (int d = first; d <= last; ++d) {
    for (int m : {1, 2, 5}) {
      const double hz = m * std::pow(10.0, d);
      // The slack keeps a tick that lies on a limit when pow() misses it by a rounding error. From
      // 30 to 600 the ticks are 50, 100, 200 and 500.
      if (hz < low * (1 - 1e-9) || hz > high * (1 + 1e-9)) continue;
      ticks.push_back(hz);
      decade.push_back(m == 1);
    }
  }
  return ticks;
}

// The smallest step of 1, 2 or 5 times a power of ten not below `least`.
double RoundStep(double least) {
  // Starts at the power of ten at or below `least`, which must be above 0. For 30 it tries 10 and
  // 20 and returns 50.
  double power = std::pow(10.0, std::floor(std::log10(least)));
  for (;; power *= 10.0)
    for (double m : {1.0, 2.0, 5.0})
      if (m * power >= least * (1 - 1e-9)) return m * power;
}

}  // namespace

std::string FrequencyLabel(double hz) {
  char text[24];
  // %g drops trailing zeros, so 1000 gives "1k" and 22050 gives "22.05k".
  if (std::fabs(hz) >= 1000.0) FormatInto(text, sizeof text, "%gk", hz / 1000.0);
  else FormatInto(text, sizeof text, "%g", hz);
  return text;
}

TFrequencyBand TFrequencyAxis::LimitBand(TFrequencyBand band, int bins, double binHz, bool logarithmic) {
  if (band.Whole() || bins <= 0 || !(binHz > 0.0)) return {};
  const TBandLimits full = FullBand(bins, binHz, logarithmic);
  // With fewer than MinBandBins bins in all, the full width is the narrowest band.
  const double narrowest = std::min(MinBandBins * binHz, full.High - full.Low);
  double low = std::max(band.Low, full.Low);
  double high = std::min(band.High, full.High);
  // Also catches a band that is reversed or lies wholly outside the limits, since the clipped
  // width is then negative.
  if (!(high - low >= narrowest)) {
    const double centre = std::clamp((band.Low + band.High) / 2, full.Low, full.High);
    low = centre - narrowest / 2;
    high = centre + narrowest / 2;
    // A band pushed over one end is shifted back, not cut, to keep its width. With 20 Hz bins from
    // 0 Hz, a band of 0 to 40 is widened to -20 to 60 and then moved to 0 to 80.
    if (low < full.Low) high += full.Low - low, low = full.Low;
    if (high > full.High) low -= high - full.High, high = full.High;
    low = std::max(low, full.Low);
  }
  // A band covering everything is returned in its whole form, so Whole() recognises it however it
  // came about.
  if (low <= full.Low && high >= full.High) return {};
  return {low, high};
}

TFrequencyBand TFrequencyAxis::ZoomBand(TFrequencyBand band, double factor, int bins, double binHz, bool logarithmic) {
  if (bins <= 0 || !(binHz > 0.0)) return band;
  const TFrequencyBand whole = WholeBandOr(LimitBand(band, bins, binHz, logarithmic), bins, binHz, logarithmic);
  // The geometric mean is the middle of a logarithmic axis: between 100 and 1600 Hz it is 400 Hz.
  const double centre = logarithmic ? std::sqrt(whole.Low * whole.High) : (whole.Low + whole.High) / 2;
  return ZoomBandAbout(band, factor, centre, bins, binHz, logarithmic);
}

TFrequencyBand TFrequencyAxis::ZoomBandAbout(TFrequencyBand band, double factor, double centreHz, int bins,
                                             double binHz, bool logarithmic) {
  if (bins <= 0 || !(binHz > 0.0) || !(factor > 0.0) || !std::isfinite(centreHz)) return band;
  band = WholeBandOr(LimitBand(band, bins, binHz, logarithmic), bins, binHz, logarithmic);
  // A centre outside the band becomes the nearer limit, which then stays fixed while the other one
  // moves.
  const double centre = std::clamp(centreHz, band.Low, band.High);
  if (logarithmic) {
    const double low = std::log(band.Low), high = std::log(band.High), c = std::log(centre);
    // Both distances from the centre are divided in logarithms: 100 to 1600 Hz about 400 with
    // factor 2 becomes 200 to 800.
    band = {std::exp(c - (c - low) / factor), std::exp(c + (high - c) / factor)};
  } else {
    // Dividing both sides by the same factor keeps the centre's relative place: 0 to 8000 Hz about
    // 2000 with factor 2 becomes 1000 to 5000, with 2000 still a quarter of the way in.
    band = {centre - (centre - band.Low) / factor, centre + (band.High - centre) / factor};
  }
  return LimitBand(band, bins, binHz, logarithmic);
}

TFrequencyBand TFrequencyAxis::PanBand(TFrequencyBand band, double fraction, int bins, double binHz, bool logarithmic) {
  if (bins <= 0 || !(binHz > 0.0) || !std::isfinite(fraction)) return band;
  band = LimitBand(band, bins, binHz, logarithmic);
  if (band.Whole()) return band;  // nothing to move
  const TBandLimits full = FullBand(bins, binHz, logarithmic);
  if (logarithmic) {
    // On the logarithmic axis the ratio of the limits is the visible width, so it is what must
    // stay constant. Moving 100 to 400 Hz by 0.5 multiplies both by 2, giving 200 to 800.
    const double ratio = band.High / band.Low;
    double low = band.Low * std::pow(ratio, fraction);
    low = std::clamp(low, full.Low, full.High / ratio);
    band = {low, low * ratio};
  } else {
    const double width = band.High - band.Low;
    // Limiting the lower end to full.High - width stops the band at the top without narrowing it.
    const double low = std::clamp(band.Low + fraction * width, full.Low, full.High - width);
    band = {low, low + width};
  }
  return LimitBand(band, bins, binHz, logarithmic);
}

// Replaces the whole state. Unusable input leaves ColumnCount at 0, which FrequencyAt, ColumnOf
// and Ticks test; FirstBin and EndBin do not, so they need a valid column.
void TFrequencyAxis::Configure(int bins, double binHz, int columns, bool logarithmic, TFrequencyBand band) {
  Log = logarithmic;
  First.clear();
  End.clear();
  if (bins <= 0 || !(binHz > 0.0) || !std::isfinite(binHz) || columns <= 0) {
    Bins = 0;
    ColumnCount = 0;
    Low = High = 0.0;
    return;
  }
  Bins = bins;
  BinHz = binHz;
  ColumnCount = columns;
  const TFrequencyBand limited = LimitBand(band, bins, binHz, logarithmic);
  const TBandLimits full = FullBand(bins, binHz, logarithmic);
  Low = limited.Whole() ? full.Low : limited.Low;
  High = limited.Whole() ? full.High : limited.High;
  BuildColumns();
}

double TFrequencyAxis::FrequencyAt(double x) const {
  if (ColumnCount == 0) return 0.0;
  const double t = x / ColumnCount;
  // Equal steps in x multiply the frequency by equal ratios: from 20 to 20480 Hz the middle column
  // is at 640 Hz.
  return Log ? Low * std::pow(High / Low, t) : Low + t * (High - Low);
}

double TFrequencyAxis::ColumnOf(double hz) const {
  if (ColumnCount == 0) return 0.0;
  double x = 0.0;
  if (Log) x = hz > 0.0 ? std::log(hz / Low) / std::log(High / Low) * ColumnCount : -ColumnCount;
  else x = (hz - Low) / (High - Low) * ColumnCount;
  // The limit keeps far-off frequencies within a range that converts to a pixel position without
  // overflow.
  return std::clamp(x, -1.0 * ColumnCount, 2.0 * ColumnCount);
}

void TFrequencyAxis::BuildColumns() {
  std::vector<double> edge(ColumnCount + 1);
  for (int x = 0; x <= ColumnCount; ++x) edge[x] = SnapToWhole(FrequencyAt(x) / BinHz);
  // The outer edges come straight from the band limits, since the power in FrequencyAt may miss
  // High by a rounding error.
  edge[0] = SnapToWhole(Low / BinHz);
  edge[ColumnCount] = SnapToWhole(High / BinHz);
  First.resize(ColumnCount);
  End.resize(ColumnCount);
  for (int x = 0; x < ColumnCount; ++x) {
    // The bins that start inside the column; else the bin the column lies in.
    double first = std::ceil(edge[x]);
    double end = std::ceil(edge[x + 1]);
    // Edges 2.2 and 5.5 give bins 3 to 5. Edges 2.2 and 2.6 have no bin start between them, so the
    // column shows bin 2, in which it lies.
    if (end <= first) {
      first = std::floor(edge[x]);
      end = first + 1;
    }
    // Keeps both tables inside the existing bins and at least one bin per column, even at the
    // upper end of the axis.
    First[x] = static_cast<int>(std::clamp(first, 0.0, Bins - 1.0));
    End[x] = static_cast<int>(std::clamp(end, First[x] + 1.0, static_cast<double>(Bins)));
  }
}

// The run begins at the first column whose End is beyond the bin and stops at the first whose
// First is beyond it. With First 0, 0, 1 and End 1, 1, 2, bin 0 covers columns 0 and 1.
void TFrequencyAxis::ColumnsOfBin(int bin, int* first, int* end) const {
  // Both tables rise with the column, so the columns of a bin are one run.
  *first = static_cast<int>(std::partition_point(End.begin(), End.end(), [bin](int e) { return e <= bin; }) - End.begin());
  *end = static_cast<int>(std::partition_point(First.begin(), First.end(), [bin](int f) { return f <= bin; }) - First.begin());
  if (*end < *first) *end = *first;
}

std::vector<TAxisTick> TFrequencyAxis::Ticks(int minSpacing) const {
  std::vector<TAxisTick> ticks;
  if (ColumnCount == 0) return ticks;
  std::vector<double> hz;
  std::vector<bool> major;
  if (Log) hz = OneTwoFive(Low, High, major);
  // The linear axis always comes here, because its list is still empty.
  if (hz.size() < 3) {
    hz.clear();
    major.clear();
    // The step spans at least minSpacing columns: 20000 Hz over 800 columns with a spacing of 50
    // needs 1250 Hz and gets 2000. The lower bound of 1 keeps the step above zero.
    const double step = RoundStep((High - Low) * std::max(minSpacing, 1) / ColumnCount);
    // Multiplying a whole count by the step avoids the error that repeated adding would build up;
    // the slack keeps ticks that lie on the limits.
    for (double n = std::ceil(Low / step * (1 - 1e-12)); n * step <= High * (1 + 1e-12); n += 1.0) {
      hz.push_back(n * step);
      major.push_back(true);
    }
  }
  for (double f : hz) ticks.push_back({static_cast<int>(std::lround(std::clamp(ColumnOf(f), 0.0, 1.0 * ColumnCount))), f, {}});

  // Label every tick when they all keep their distance, else the decades alone
  // (and of those only as many as keep their distance).
  auto spaced = [&](bool all) {
    // Starting one spacing left of the plot lets a tick in column 0 pass.
    int last = -minSpacing;
    for (size_t i = 0; i < ticks.size(); ++i) {
      if (!all && !major[i]) continue;
      if (ticks[i].Column - last < minSpacing) return false;
      last = ticks[i].Column;
    }
    return true;
  };
  // Ticks passed over below stay in the result with an empty label, so they can still be drawn as
  // marks.
  const bool all = spaced(true);
  int last = -minSpacing;
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (!all && !major[i]) continue;
    if (ticks[i].Column - last < minSpacing) continue;
    ticks[i].Label = FrequencyLabel(ticks[i].Hz);
    last = ticks[i].Column;
  }
  return ticks;
}
