// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readout that follows the pointer (a display option): over a plot, a
// small box gives the frequency with its unit, the nearest note with its
// deviation in cents (A4 = 440 Hz), the level in dB or dBFS (of the bar, or
// of the kept line or overview column under the pointer), and the time in the
// spectrogram and the overview. With Shift held, the spectrum and spectrogram
// mark the harmonics 2f .. 8f of the frequency under the pointer. It watches
// the view's events and draws in child widgets of its own, so the view's
// picture is never touched.

#include <QObject>
#include <QPoint>
#include <QString>

#include <vector>

class QLabel;
class TReadModel;
class TPlotBase;
class THarmonicMarks;

// "A4 +0 ct": the equal-tempered note nearest `hz` and the cents to it; empty
// below 16 Hz (no note is heard there) and for anything not finite.
QString NoteName(double hz);

class THoverReadout : public QObject {
 public:
  // Watches `view`, which owns the readout (and its widgets) from now on.
  THoverReadout(TPlotBase* view, const TReadModel& model);

  // The readout's text at `point` of the view (empty outside its plot).
  QString TextAt(QPoint point) const;
  // The label shown now (hidden while the option is off or the pointer is away).
  const QLabel* Label() const { return Box; }
  // The client columns of the harmonics 2f .. 8f of the frequency at
  // `point` that lie inside the plot (frequency views only).
  std::vector<int> HarmonicColumns(QPoint point) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QPoint point, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
  void Hide();
  bool FrequencyAcross() const;

  TPlotBase* Plot;    // the plot watched, not owned: the readout's parent
  const TReadModel& Model;
  QLabel* Box;        // owned by the view
  THarmonicMarks* Marks;
  QPoint LastPoint;
};
