// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one door from the engine to the user. The engine never shows a window
// itself: the GUI frame implements this with Qt, the command-line tool with
// stderr, and tests with a recorder that keeps every call.

#include <cstdint>
#include <string>

struct TSpectrumFrame;

// The program's name: the caption and the message boxes' title.
constexpr const char* ProgramTitle = "Velkor";

// Message box flags and answers, with the numbers the resource tables and
// tests use for them.
enum : unsigned {
  MB_OK = 0x0000,
  MB_YESNOCANCEL = 0x0003,
  MB_ICONHAND = 0x0010,         // stop icon
  MB_ICONQUESTION = 0x0020,
  MB_ICONEXCLAMATION = 0x0030,
  MB_ICONASTERISK = 0x0040,     // information icon
  MB_BUTTONMASK = 0x000F,
  MB_ICONMASK = 0x00F0,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// What a change of settings reaches, so that the shell redraws what it shows
// of them and no more.
enum class TSettingsChange {
  Analysis,  // size, rate, width or window: the views are laid out and drawn anew
  Scaling,   // the plot scale or the markers: the shown views redraw
  Gain,      // the spectrum's gain: the spectrum redraws
  Readouts,  // values the toolbar and the status bar show
  Display,   // how the frequency views draw: they are laid out anew
  Mode,      // the operating mode: the mode menu and the toolbar follow
};

// View kinds.
enum : int16_t { ViewTimeSeries = 1, ViewSpectrum = 2, ViewSpectrogram = 3, ViewSurface = 4, ViewOverview = 5 };

class TAnalyzerShell {
 public:
  virtual ~TAnalyzerShell() = default;

  // Modal message box; returns IDOK, IDYES, IDNO or IDCANCEL.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string GetCaption() const = 0;

  // ---- What happened in the engine: the shell shows it where it belongs ----
  // Document.Position moved (a seek, a tick, the end of a run, a load or close);
  // `lengthChanged` when DataLength may have moved with it.
  virtual void PositionChanged(bool lengthChanged) = 0;
  // One block went through the pipeline; `frame` is valid until the next block.
  // Told for every block whose spectrum was computed (a frequency view is shown).
  virtual void BlockAnalysed(const TSpectrumFrame& frame) = 0;
  // A tick of a run analysed one block or more: the views show the newest.
  // Told once per tick, however many blocks it analysed.
  virtual void TickAnalysed() = 0;
  // Settings took effect; `change` says what they reach.
  virtual void SettingsApplied(TSettingsChange change) = 0;
  // A document was loaded, created or closed.
  virtual void DocumentChanged() = 0;
  // A run started or stopped, or started waiting for its trigger.
  virtual void RunStateChanged() = 0;

  // Menus and toolbar.
  virtual void EnableMenuItem(int command, bool enabled) = 0;
  virtual void UpdateModeMenu() = 0;
  virtual void RebuildToolbar() = 0;

  // The 10 ms run timer; SetRunTimer returns false when no timer could be set.
  virtual bool SetRunTimer() = 0;
  virtual void KillRunTimer() = 0;

  // Busy cursor around long operations (nestable).
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;

  // File dialogs; return false when the user cancels. `path` is the chosen file.
  virtual bool GetOpenFileName(std::string& path) = 0;
  virtual bool GetSaveFileName(std::string& path) = 0;

  // Something the user must hear of while a run goes on, where a modal box
  // would hold it up (the recording journal failed): shown without waiting.
  virtual void Notify(const std::string& text) { (void)text; }

  // Which channel of a file of `channels` channels (more than one) to analyse:
  // 0 the mix of all, 1..channels one of them, -1 the user cancelled the load.
  virtual int ChooseChannel(int channels) {
    (void)channels;
    return 0;
  }
};

// A shell that shows nothing and answers every question with its default:
// the base of the console shell and of shells that only care about a few calls.
class TQuietShell : public TAnalyzerShell {
 public:
  int MessageBox(const std::string&, const std::string&, unsigned flags) override {
    return (flags & MB_BUTTONMASK) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
  }
  void SetCaption(const std::string& caption) override { Caption = caption; }
  std::string GetCaption() const override { return Caption; }
  void PositionChanged(bool) override {}
  void BlockAnalysed(const TSpectrumFrame&) override {}
  void TickAnalysed() override {}
  void SettingsApplied(TSettingsChange) override {}
  void DocumentChanged() override {}
  void RunStateChanged() override {}
  void EnableMenuItem(int, bool) override {}
  void UpdateModeMenu() override {}
  void RebuildToolbar() override {}
  bool SetRunTimer() override { return true; }
  void KillRunTimer() override {}
  void BeginBusy() override {}
  void EndBusy() override {}
  bool GetOpenFileName(std::string&) override { return false; }
  bool GetSaveFileName(std::string&) override { return false; }

 protected:
  std::string Caption = "Velkor";
};
