#pragma once
// The application object: the Qt application, then the main frame (which owns
// the analyzer and the sound system). The frame goes first at the end, so no
// audio object outlives the Qt application.

#include <QApplication>

#include <memory>
#include <string>

class TMainFrame;

class TAnalyzerApp : public QApplication {
 public:
  // `argc` and `argv` go to Qt, which takes its own options out of them.
  TAnalyzerApp(int& argc, char** argv);
  ~TAnalyzerApp() override;

  // Builds the main frame for `fileName` (may be empty), sets it up and shows it.
  void InitMainWindow(const std::string& fileName);
  // InitMainWindow, then the event loop; returns its exit code.
  int Run(const std::string& fileName);

  TMainFrame* MainWindow() const { return Frame.get(); }

 private:
  std::unique_ptr<TMainFrame> Frame;
};
