// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the spectrogram and the 3-D surface have in common: a picture of past
// spectra as wide as all bins, the bins scrolled horizontally by the scroll
// bar, one line per analysed block with its wall-clock or document time, the
// time and frequency axes, and printing the newest lines.

#include <deque>
#include <optional>
#include <vector>

#include "views/plot_base.h"
#include "views/scrolling_picture.h"

struct TScaleReference;

class THistoryPlot : public TPlotBase {
  Q_OBJECT
 public:
  // rowsPerLine: picture rows between successive lines (1 spectrogram, 3 surface).
  THistoryPlot(const TViewContext& context, int viewKind, int rowsPerLine, QWidget* parent);

  void Refresh() override;
  void RedrawPlot(int kind) override;
  void AddFrame(const TSpectrumFrame& frame) override;
  // In the fitted layout the kept spectra are drawn again in the new layout.
  void RefreshDisplay() override;
  // The lines the picture holds, one per block: block, seconds, magnitudes.
  bool DataCsv(std::string& text) const override;
  float XValueAt(QPoint point) const override;
  float YValueAt(QPoint point) const override;

  float BinFrequency(int bin) const;
  // The magnitude the line drawn at `point` keeps for the bin nearest the
  // frequency there; none outside the lines drawn.
  std::optional<uint32_t> MagnitudeAt(QPoint point) const;

  int FirstFreq = 0;
  int LastFreq = 0;
  int PixelsPerBin = 4;
  int ImageWidth = 0;
  int ImageHeight = 0;
  int32_t FirstLineTime = 0;
  int32_t LastLineTime = 0;
  int32_t PausedTime = 0;
  int32_t LineCount = 0;
  int RowsPerLine;  // picture rows per line: 1 spectrogram, 3 surface
  // The picture: Image.Pixels() from Image.Origin(), ImageWidth x ImageHeight.
  TScrollingPicture Image;

 protected:
  TPlotContent Content() const override;
  void LayoutChanged() override;
  // Axes, what the view adds, then the newest lines of the picture.
  void Paint(QPainter& dc, const TPaintGeometry& geometry) const override;

  // Adds one line to the picture (bookkeeping is done) from `spectrum`, whose
  // first `count` magnitudes may be read (at least FFTSize / 2).
  virtual void DrawLine(const uint32_t* spectrum, int count, const TScaleReference& ref) = 0;
  // What a view draws besides axes and picture.
  virtual void DrawExtras(QPainter&, const TPaintGeometry&) const {}

  bool SelectsBand() const override { return true; }
  double FrequencyAtColumn(int x) const override;
  void resizeEvent(QResizeEvent* event) override;

  // Picture columns: one per plot column in the fitted layout, else PixelsPerBin per bin.
  int PictureWidth() const;
  void CreateImage();
  void DrawTimeAxis(QPainter& dc, const TPaintGeometry& geometry) const;
  void DrawFreqAxis(QPainter& dc, const TPaintGeometry& geometry) const;
  // On paper the lines are scaled onto the plot as they are, without the screen's black.
  void DrawImage(QPainter& dc, const TPaintGeometry& geometry) const;
  // Invalidates the two time labels left of the plot and repaints them.
  void RedrawTimeLabels();
  QRect TimeLabelArea(int y) const;

 private:
  void CalcPixelsPerBin();
  void CountLine();
  void KeepLineSpectrum(const TSpectrumFrame& frame);
  // The rows of picture and plot that the newest lines fill: source in the
  // picture, target in the client area.
  bool VisibleBlock(QRect& source, QRect& target) const;

  // The fitted layout keeps the spectra its picture shows, so that a new band
  // or width draws them again instead of starting an empty picture.
  void KeepSpectrum(const TSpectrumFrame& frame);
  void DrawKeptSpectra();
  void ForgetLines();

  int32_t CountedStartTime = 0;  // the run start whose pause is already left out
  bool KeepingLines = false;     // inside RefreshDisplay: the lines stay
  std::vector<uint32_t> Kept;    // KeptCapacity spectra of KeptBins magnitudes, a ring
  int KeptBins = 0;
  int KeptCapacity = 0;
  int KeptLines = 0;
  int KeptNext = 0;

  // The spectra of the lines the picture holds, oldest first, for export.
  struct TLineSpectrum {
    int32_t Line = 0;
    double Seconds = 0;
    std::vector<uint32_t> Magnitudes;
  };
  std::deque<TLineSpectrum> LineSpectra;
};
