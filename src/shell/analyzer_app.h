// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: the Qt application, then the main frame (which owns
// the analyzer and the sound system). The frame goes first at the end, so no
// audio object outlives the Qt application.
//
// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal, a closed
// terminal) end the program as Exit does, without questions: the settings are
// saved and an unsaved recording stays in its journal for the next start. The
// handler only writes the signal's number into a pipe; the event loop reads it.

#include <QApplication>

#include <memory>
#include <string>

class QSocketNotifier;
class TMainFrame;

class TAnalyzerApp : public QApplication {
 public:
  // `argc` and `argv` go to Qt, which takes its own options out of them.
  TAnalyzerApp(int& argc, char** argv);
  ~TAnalyzerApp() override;

  // Builds the main frame for `fileName` (may be empty), sets it up and shows it.
  void InitMainWindow(const std::string& fileName);
  // InitMainWindow, then the event loop; returns its exit code (128 + the
  // signal's number when a signal ended it).
  int Run(const std::string& fileName);

  TMainFrame* MainWindow() const { return Frame.get(); }

 private:
  // Recordings left in journals by a run that ended unasked: save, open or discard.
  void OfferJournals();
  void WatchSignals();
  void SignalArrived();

  std::unique_ptr<TMainFrame> Frame;
  QSocketNotifier* SignalNotifier = nullptr;  // owned by the application
  // Set when a signal ended the program; one that comes before the main loop
  // runs (a message box at start-up) would otherwise be lost to exec().
  int EndingStatus = 0;
};
