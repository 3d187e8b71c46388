#include "shell/analyzer_app.h"

#include <QTimer>

#include <clocale>
#include <cstdlib>

#include "resources/menu_table.h"
#include "shell/main_frame.h"

TAnalyzerApp::TAnalyzerApp(int& argc, char** argv) : QApplication(argc, argv) {
  // QApplication took the desktop's locale; numbers keep the decimal point the
  // axes, readouts and files use on every desktop (as Qt advises for printf).
  std::setlocale(LC_NUMERIC, "C");
  setApplicationName("velkor");
  // No display name: Qt would append it to every window title ("Velkor [x.wav] — Velkor",
  // "Processing Settings — Velkor"), and the program sets its captions itself.
  setApplicationVersion(VELKOR_VERSION);
  setOrganizationName("Velkor");
  setWindowIcon(QIcon(":/icons/velkor.png"));
  setDesktopFileName("org.velkor.velkor");
  // The last window closing ends the loop; the frame itself is deleted afterwards.
  setQuitOnLastWindowClosed(true);
}

TAnalyzerApp::~TAnalyzerApp() { Frame.reset(); }

void TAnalyzerApp::InitMainWindow(const std::string& fileName) {
  Frame = std::make_unique<TMainFrame>(fileName);
  Frame->SetupWindow();
  Frame->show();
}

int TAnalyzerApp::Run(const std::string& fileName) {
  InitMainWindow(fileName);
  // Scripted runs (the smoke test, screenshots) send Exit after a delay.
  if (const char* delay = std::getenv("VELKOR_EXIT_AFTER_MS")) {
    TMainFrame* frame = Frame.get();
    QTimer::singleShot(std::atoi(delay), frame, [frame] { frame->Command(CM_EXIT); });
  }
  const int status = exec();
  Frame.reset();  // saves the settings
  return status;
}
