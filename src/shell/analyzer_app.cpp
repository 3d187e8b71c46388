// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/analyzer_app.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QPixmap>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <algorithm>

#include "acquisition/analyzer.h"
#include "acquisition/recording_journal.h"
#include "resources/ids.h"
#include "resources/menu_table.h"
#include "resources/string_table.h"
#include "shell/main_frame.h"
#include "shell/measuring_offer.h"

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
int SignalPipe[2] = {-1, -1};

// Async-signal-safe: one byte into the pipe, errno kept.
void OnEndingSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (SignalPipe[1] >= 0) [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &number, 1);
  errno = saved;
}

enum class TJournalChoice { Save, Open, Discard };

struct TJournalAnswer {
  const char* Word;  // VELKOR_JOURNAL_ANSWER, for scripted runs
  TJournalChoice Choice;
  int Label;
};
constexpr TJournalAnswer JournalAnswers[] = {
    {"save", TJournalChoice::Save, StrJournalSave},
    {"open", TJournalChoice::Open, StrJournalOpen},
    {"discard", TJournalChoice::Discard, StrJournalDiscard},
};

std::string LengthText(const TJournalFound& journal) {
  const uint64_t perSecond = static_cast<uint64_t>(journal.SamplesPerSec) * std::max<uint16_t>(journal.BytesPerSample, 1);
  const uint64_t seconds = perSecond ? journal.DataBytes / perSecond : 0;
  return FormatText("%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                    static_cast<unsigned long long>(seconds % 60));
}

TJournalChoice AskAboutJournal(QWidget* owner, const TJournalFound& journal) {
  if (const char* scripted = std::getenv("VELKOR_JOURNAL_ANSWER"))
    for (const TJournalAnswer& answer : JournalAnswers)
      if (std::strcmp(scripted, answer.Word) == 0) return answer.Choice;
  const std::string made =
      QDateTime::fromSecsSinceEpoch(journal.Modified).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(LoadResString(StrJournalTitle)),
                  QString::fromStdString(FormatText(LoadResString(StrJournalFound), LengthText(journal).c_str(), made.c_str())),
                  QMessageBox::NoButton, owner);
  std::vector<std::pair<QAbstractButton*, TJournalChoice>> buttons;
  for (const TJournalAnswer& answer : JournalAnswers)
    buttons.emplace_back(box.addButton(QString::fromUtf8(LoadResString(answer.Label)),
                                       answer.Choice == TJournalChoice::Discard ? QMessageBox::DestructiveRole
                                                                                : QMessageBox::AcceptRole),
                         answer.Choice);
  box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
  box.exec();
  for (const auto& [button, choice] : buttons)
    if (box.clickedButton() == button) return choice;
  return TJournalChoice::Open;  // closed without a choice: nothing is thrown away
}

}  // namespace

TAnalyzerApp::TAnalyzerApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("velkor");
  // No display name: Qt would append it to every window title ("Velkor [x.wav] — Velkor",
  // "Processing Settings — Velkor"), and the program sets its captions itself.
  setApplicationVersion(VELKOR_VERSION);
  setOrganizationName("Velkor");
  setWindowIcon(QIcon(":/icons/velkor.png"));
  setDesktopFileName("velkor");
  // The last window closing ends the loop; the frame itself is deleted afterwards.
  setQuitOnLastWindowClosed(true);
  WatchSignals();
  // The desktop session ends: the settings go to disk while there is time.
  connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
    if (Frame) Frame->CommitData();
  });
  // However the loop ends, a recording in progress ends first and stays in the document.
  connect(this, &QCoreApplication::aboutToQuit, this, [this] {
    if (Frame) Frame->Analyzer.Run.StopIfRunning();
  });
}

TAnalyzerApp::~TAnalyzerApp() {
  Frame.reset();
  for (const int signal : EndingSignals) std::signal(signal, SIG_DFL);
}

void TAnalyzerApp::WatchSignals() {
  if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  SignalNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
  connect(SignalNotifier, &QSocketNotifier::activated, this, [this] { SignalArrived(); });
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : EndingSignals) sigaction(signal, &action, nullptr);
}

void TAnalyzerApp::SignalArrived() {
  unsigned char number = 0;
  int last = 0;
  while (read(SignalPipe[0], &number, 1) == 1) last = number;
  if (last == 0) return;
  // Modal dialogs and message boxes have loops of their own: exit() ends
  // them all, and the frame is told first that nobody is there to answer.
  if (Frame) Frame->EndUnattended();
  EndingStatus = 128 + last;
  exit(EndingStatus);
}

void TAnalyzerApp::InitMainWindow(const std::string& fileName) {
  Frame = std::make_unique<TMainFrame>(fileName);
  Frame->SetupWindow();
  Frame->show();
  OfferJournals();
  if (!EndingStatus) TMeasuringOffer::OfferOnce(*Frame);
}

void TAnalyzerApp::OfferJournals() {
  // A recording the last run could not save. Only one can be the document,
  // and a file named on the command line comes first: the others stay for
  // the next start.
  TDocument& document = Frame->Analyzer.Document;
  if (document.DocLoaded || EndingStatus) return;
  for (const TJournalFound& journal : TRecordingJournal::FindOrphans()) {
    const TJournalChoice choice = AskAboutJournal(Frame.get(), journal);
    if (choice == TJournalChoice::Discard) {
      std::remove(journal.Path.c_str());
      continue;
    }
    if (!document.OpenRecordingJournal(journal.Path)) continue;
    if (choice == TJournalChoice::Save) document.CMFileSaveAs();
    return;
  }
}

int TAnalyzerApp::Run(const std::string& fileName) {
  InitMainWindow(fileName);
  // Scripted runs (the smoke test, screenshots) send Exit after a delay.
  if (const char* delay = std::getenv("VELKOR_EXIT_AFTER_MS")) {
    TMainFrame* frame = Frame.get();
    // VELKOR_SCREENSHOT names a PNG file that gets the window's picture just
    // before: drawn by the program itself, it is the same on every display server.
    const char* shot = std::getenv("VELKOR_SCREENSHOT");
    const QString shotPath = shot ? QString::fromLocal8Bit(shot) : QString();
    QTimer::singleShot(std::atoi(delay), frame, [frame, shotPath] {
      if (!shotPath.isEmpty()) frame->grab().save(shotPath, "PNG");
      frame->Command(CM_EXIT);
    });
  }
  const int status = EndingStatus ? EndingStatus : exec();
  Frame.reset();  // saves the settings
  return status;
}
