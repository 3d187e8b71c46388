// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The averaged spectrum as green bars, one per bin, on a linear or decibel
// amplitude axis, with the enabled frequency markers as dark-red bars. With
// the display options: the band fitted into the plot (linear or logarithmic,
// zoomed), marker levels, a readout of the bar under the pointer, and a
// max-hold trace over the bars.

#include <vector>

#include "views/plot_base.h"

class TSpectrumPlot : public TPlotBase {
  Q_OBJECT
 public:
  TSpectrumPlot(const TViewContext& context, QWidget* parent = nullptr);

  void Refresh() override;
  void RefreshDisplay() override;
  void RedrawPlot(int kind) override;
  // Each analysed block's levels join the held peaks, also the blocks of a
  // tick that analyses several and draws only once.
  void AddFrame(const TSpectrumFrame& frame) override {
    if (frame.AvgSpectrum) UpdatePeakHold(frame.AvgSpectrum);
  }
  void RunStarted() override { ResetPeakHold(); }
  void ResetPeakHold() override;
  bool DataCsv(std::string& text) const override;
  float XValueAt(QPoint point) const override;
  float YValueAt(QPoint point) const override;

  // Hz of a bin: bin x (SamplingRate / FFTSize), single precision.
  float BinFrequency(int bin) const;
  // Bar height in pixels of a magnitude for a plot `plotHeight` high; `marker`
  // bars skip the test of the decibel reference.
  int BarHeight(uint32_t magnitude, int plotHeight, const struct TScaleReference& ref, bool marker) const;

  int FirstFreq = 0;
  int LastFreq = 0;
  int BarWidth = 2;
  int BarGap = 2;

  int Pitch() const { return BarWidth + BarGap; }

  // The level of a magnitude as the amplitude axis reads it: dB below the
  // top of the plot (0 at the top), or dBFS with the levels against full
  // scale; the axis's bottom for a magnitude of 0.
  float LevelDB(uint32_t magnitude) const;
  // A marker's level as its label shows it: dB on the decibel scale, the
  // fraction of the plot's top on the linear one.
  QString MarkerLevelText(uint32_t magnitude) const;
  // The bin whose bar lies under client column x; -1 where there is none.
  int BinUnder(int x) const;

  // The largest magnitude of each bin since the last reset (empty while peak hold is off).
  std::vector<uint32_t> HeldSpectrum;

 protected:
  TPlotContent Content() const override;
  void LayoutChanged() override;
  bool SelectsBand() const override { return true; }
  double FrequencyAtColumn(int x) const override;
  void Paint(QPainter& dc, const TPaintGeometry& geometry) const override;

 private:
  void CalcBarSize();
  void DrawAmplitudeAxis(QPainter& dc, const TPaintGeometry& geometry) const;
  void DrawFreqAxis(QPainter& dc, const TPaintGeometry& geometry) const;
  // The level axis in dBFS (the display options' levels against full scale).
  void DrawLevelAxis(QPainter& dc, int fontHeight) const;
  void DrawSpectrum(QPainter& dc, const TPaintGeometry& geometry) const;
  // On paper: each bar (or fitted column) a black line, without peaks or markers.
  void DrawPrintedSpectrum(QPainter& dc) const;
  void DrawBar(QPainter& dc, int bin, int height, const QColor& colour) const;
  void DrawColumn(QPainter& dc, int column, int height, const QColor& colour) const;
  void DrawPeakHold(QPainter& dc, int plotHeight, const struct TScaleReference& ref) const;
  // The client columns [*left, *right) of a bin's bar; empty outside the plot.
  void BarColumns(int bin, int* left, int* right) const;
  void DrawMarkers(QPainter& dc, const TPaintGeometry& geometry, int plotHeight, const struct TScaleReference& ref) const;
  void UpdatePeakHold(const uint32_t* spectrum);
  // A held trace for the current size (begun at the levels shown) or none
  // while peak hold is off; true when it began or ended just now.
  bool StartPeakHold(const uint32_t* shown);
  bool KeepHeldPeaks = false;
};
