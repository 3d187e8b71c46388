// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 38-pixel strip across the top of the main window: transport buttons,
// averaging depth and gain of the spectrum display, and (when the mode works
// on stored samples) a position bar with two time readouts. Each mode has its
// own layout; the frame builds a new toolbar whenever the mode changes.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "resources/ids.h"

class QComboBox;
class QLineEdit;
class TAnalyzerCommands;
class TReadModel;
class TPositionScrollBar;
class TSpinScrollBar;
class TToolButton;
struct TDrawingObjects;

class TToolbar : public QWidget {
 public:
  // `opMode` is the layout: 1 Real Time, 2 Post Process, 3 Recorder (any other
  // value gives an empty strip). The analyzer and drawing objects outlive it.
  TToolbar(const TReadModel& model, TAnalyzerCommands& commands, const TDrawingObjects& drawing, int opMode, QWidget* parent);
  ~TToolbar() override;

  // Moves the position bar to the analyzer's Position and repaints the
  // position and/or length readout: before returning, or with the next frame
  // while Post Process runs more than one block per tick.
  void UpdatePosition(bool positionText, bool lengthText);
  // Refills the averaging list and the gain field and moves the position
  // bar, as far as the layout has them.
  void UpdateControls();
  // Presses the transport button with this control number exactly as a click
  // would; a button the layout does not have does nothing.
  void PressButton(int controlId);

  int Layout() const { return LayoutMode; }

  // A time readout as painted: its text, the font it is drawn in (condensed
  // where the text is wider than the field) and the field it must stay
  // inside, in widget coordinates. Empty in a layout without readouts.
  struct TReadout {
    QString Text;
    QFont Font;
    QRect Field;
  };
  enum class TReadoutKind { Position, Length };
  TReadout Readout(TReadoutKind kind) const;
  // The control with this number, or null when the layout has none.
  QWidget* Control(int controlId) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AddButton(TToolButton*& member, int id, const char* bitmap, int x, void (TToolbar::*handler)());
  void AddAverageAndGain(int listX, int editX, int spinX);
  void AddPositionBar(int x);
  void FillAverageList();
  void UpdateGainField();

  void HandleRun();
  void HandleStop();
  void HandleRecord();
  void HandleRewind();
  void HandlePlay();
  void HandleForward();
  void HandlePositionBar();
  void HandleGainEdit();
  void HandleAverageList(int index);

  const TReadModel& Model;
  TAnalyzerCommands& Commands;
  const TDrawingObjects& Drawing;
  int LayoutMode;

  QComboBox* AverageList = nullptr;
  QLineEdit* GainEdit = nullptr;
  TSpinScrollBar* GainSpin = nullptr;
  TPositionScrollBar* PositionBar = nullptr;
  TToolButton* RunButton = nullptr;
  TToolButton* StopButton = nullptr;
  TToolButton* RewindButton = nullptr;
  TToolButton* ForwardButton = nullptr;
  TToolButton* RecordButton = nullptr;
  TToolButton* PlayButton = nullptr;
  bool FillingControls = false;
  int PositionBarX = 0;
  int LengthShift = 0;  // how far the length readout moved left with a narrowed position bar
};
