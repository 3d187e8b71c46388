// velkor-analyze: post-processes one wave file through the analyzer's own run
// loop, as the program's Post Process mode does, and prints numbers instead of
// pictures. Exit status: 0 analysed, 1 the file was refused, 2 usage error.

#include <cstdio>
#include <string>
#include <vector>

#include "acquisition/analyzer.h"
#include "analyze_options.h"
#include "analyze_report.h"
#include "console_shell.h"
#include "platform/no_sound.h"
#include "resources/string_table.h"

namespace {

constexpr const char* Program = "velkor-analyze";
enum : int { ExitAnalysed = 0, ExitRefused = 1, ExitUsage = 2 };

int UsageError(const std::string& error) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", Program, error.c_str(), Program);
  return ExitUsage;
}

void ApplyOptions(const TAnalyzeOptions& o, TAnalyzer& a) {
  if (o.FFTSize) a.Settings.FFTSize = *o.FFTSize;
  if (o.SmoothingWindow) a.Settings.SmoothingWindow = *o.SmoothingWindow;
  if (o.AverageBlocks) a.Settings.AverageBlocks = *o.AverageBlocks;
  if (o.OverlapPercent) a.Settings.OverlapPercent = *o.OverlapPercent;
  if (o.TriggerThreshold) {
    a.Settings.TriggerEnable = 1;
    a.Settings.TriggerThreshold = *o.TriggerThreshold;
  }
  if (o.Rearm) a.Settings.TriggerAutoReset = 1;
  // The spectrum view is what makes a tick transform its block; the others draw nothing here.
  a.Settings.ShowSpectrum = 1;
  a.Settings.ShowTimeSeries = a.Settings.ShowSpectrogram = a.Settings.ShowSurface = 0;
  a.Settings.OpMode = ModePostProcess;
}

}  // namespace

int main(int argc, char** argv) {
  TAnalyzeOptions options;
  std::string error;
  if (!ParseAnalyzeOptions(argc, argv, options, error)) return UsageError(error);
  if (options.Help) {
    std::fputs(AnalyzeUsage, stdout);
    return ExitAnalysed;
  }
  if (options.Version) {
    std::printf("%s (Velkor) %s\n", Program, VELKOR_VERSION);
    return ExitAnalysed;
  }

  TConsoleShell shell(Program);
  shell.Channel = options.Channel;
  TNoSoundSystem sound;
  TAnalyzer analyzer(shell, sound);
  analyzer.Construct("");
  ApplyOptions(options, analyzer);

  analyzer.Document.FileName = options.File;
  analyzer.Document.LoadWaveFile();
  if (!analyzer.Document.DocLoaded) return ExitRefused;
  // A mono file is never asked for a channel; only its first one exists.
  if (options.Channel > analyzer.Document.DocSource.Channels) {
    shell.MessageBox(FormatText(LoadResString(StrNoSuchChannel), options.Channel, analyzer.Document.DocSource.Channels), "",
                     MB_OK | MB_ICONHAND);
    return ExitRefused;
  }
  // The trigger dialog allows only levels an 8-bit sample can reach.
  if (analyzer.Settings.TriggerEnable && analyzer.Settings.BitsPerSample == 8 &&
      (analyzer.Settings.TriggerThreshold < -127 || analyzer.Settings.TriggerThreshold > 127))
    return UsageError("--trigger must be from -127 to 127 for an 8-bit file");
  analyzer.ApplySettings();

  std::vector<TBlockRecord> blocks;
  if (options.Output == TOutputKind::Blocks)
    shell.OnBlock = [&](long index, const TSpectrumFrame& frame) {
      blocks.push_back({index, frame.Position, frame.PeakBin, PeakHz(analyzer), frame.PeakValue});
    };
  analyzer.Run.StartRun();
  if (analyzer.Run.RunState == StateStopped && shell.MessagesShown > 0) return ExitRefused;
  // Every tick advances by at least one sample, so a run ends within this many;
  // the bound only keeps a fault in the loop from hanging a script.
  uint64_t tickLimit = analyzer.Document.DataLength / analyzer.Settings.BytesPerSample + 2;
  for (uint64_t tick = 0; analyzer.Run.RunState != StateStopped; ++tick) {
    if (tick > tickLimit) {
      analyzer.Run.StopRun();
      std::fprintf(stderr, "%s: the run did not end\n", Program);
      return ExitRefused;
    }
    analyzer.Run.OnTimer(RunTimerId);
  }

  switch (options.Output) {
    case TOutputKind::Json: PrintJson(stdout, options.File, analyzer, shell.AnalysedBlocks); break;
    case TOutputKind::Spectrum: PrintSpectrum(stdout, analyzer); break;
    case TOutputKind::Blocks: PrintBlocks(stdout, blocks); break;
    case TOutputKind::Summary: PrintSummary(stdout, options.File, analyzer, shell.AnalysedBlocks); break;
  }
  return std::fflush(stdout) == 0 ? ExitAnalysed : ExitRefused;
}
