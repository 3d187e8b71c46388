// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 20-pixel strip along the bottom of the main window: run state, FFT size,
// sampling rate and peak frequency, each in a sunken field, and for a
// converted or cut-short document a fifth naming its source. Every paint reads
// the configuration and the run; the peak is the one of the frame the bar was
// handed last, with the rate and size it was found at.

#include <QFont>
#include <QRect>
#include <cstdint>
#include <QString>
#include <QWidget>

#include "pipeline/analysis_pipeline.h"

class TReadModel;
struct TDrawingObjects;

class TStatusBar : public QWidget {
 public:
  TStatusBar(const TReadModel& model, const TDrawingObjects& drawing, QWidget* parent);

  // 1 redraws the run-state field, 2 the peak field, 3 the whole bar; any other
  // kind only flushes what is pending. Painting happens at once.
  void UpdateStatus(int kind);

  // The field texts as painted now (index 0..3, and 4 naming the source of a
  // converted or cut-short document: its whole description where the field
  // has room, else a brief one; the whole is also its tool tip).
  QString FieldText(int field) const;

  // The peak field names the peak only while it describes the data shown: a
  // block analysed makes its frame's peak current (at the rate and size in
  // force); a new, closed or loaded document, or another rate or size, make
  // it "N/A". Before any block, the analyzer's latest as the bar opened.
  void PeakAnalysed(const TSpectrumFrame& frame);
  void ForgetPeak();
  QString SourceToolTip() const;
  // Field rectangles in client coordinates (inside the 1-pixel border).
  static QRect FieldRect(int field);
  // Where a field's text must stay (inside its bevel, in client coordinates),
  // and the font it is painted in there now.
  static QRect TextRect(int field);
  QFont FieldFont(int field) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Client coordinates start inside the window border.
  static QRect ToWidget(const QRect& client);

  bool PeakDescribesData() const;
  // The source field's text: the longest description that fits its width.
  QString SourceText() const;
  int SourceTextWidth() const;

  const TReadModel& Model;
  const TDrawingObjects& Drawing;
  TSpectrumFrame PeakFrame;  // only its peak is read: its buffers may be gone
  bool PeakForgotten = false;
  int32_t PeakRate = -1;  // the rate and size of the last analysed block; -1 before any
  int32_t PeakSize = -1;
};
