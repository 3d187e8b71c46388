#pragma once
// The averaged spectrum as green bars, one per bin, on a linear or decibel
// amplitude axis, with the enabled frequency markers as dark-red bars.

#include "views/plot_base.h"

class TSpectrumPlot : public TPlotBase {
  Q_OBJECT
 public:
  TSpectrumPlot(const TViewContext& context, QWidget* parent = nullptr);

  void Refresh() override;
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

 protected:
  void CalcViewRange() override;
  void CalcScrollRange() override;
  int GetPlotExtent() const override;
  void Paint(QPainter& dc, const QRect& paintRect) override;
  void PrintContents(QPainter& painter) override;

 private:
  void CalcBarSize();
  void DrawAmplitudeAxis(QPainter& dc, const QRect& paintRect);
  void DrawFreqAxis(QPainter& dc, const QRect& paintRect);
  void DrawSpectrum(QPainter& dc, const QRect& paintRect);
  void DrawBar(QPainter& dc, int bin, int height, const QColor& colour);
};
