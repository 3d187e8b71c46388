// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyze_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "analysis_pool.h"
#include "machine_cores.h"
#include "analyze_messages.h"
#include "analyze_report.h"
#include "file_analysis.h"
#include "input_list.h"
#include "progress_bar.h"
#include "resources/string_table.h"

namespace {

// Prints the files in order as they finish, with the progress bar between
// them. Returns the worst exit status of the files; `writeError` gets the
// errno of the first failed write of the results.
int PrintInOrder(std::vector<std::unique_ptr<TFileAnalysis>>& files, TAnalysisPool& pool, TProgressBar& progress,
                 std::FILE* out, std::FILE* err, int& writeError) {
  // Text for the terminal the bar is on takes the bar away first.
  const bool outputOnTerminal = progress.Shown() && isatty(fileno(out)) == 1;
  int worst = ExitAnalysed;
  for (size_t i = 0; i < files.size(); ++i) {
    pool.SetHead(i);
    TFileAnalysis& file = *files[i];
    for (bool done = false; !done;) {
      done = pool.WaitForFile(i, std::chrono::milliseconds(100));
      if (outputOnTerminal) progress.Clear();
      if (!file.Output.DrainTo(out) && !writeError) writeError = errno ? errno : EIO;
      if (done) {
        if (std::fflush(out) != 0 && !writeError) writeError = errno ? errno : EIO;
        if (!file.Messages.empty()) {
          progress.Clear();
          std::fputs(file.Messages.c_str(), err);
        }
        worst = std::max(worst, file.Exit);
      }
      progress.Update(pool.FilesDone(), pool.FileBytesRead(), pool.BlocksAnalysed());
    }
  }
  progress.Clear();
  return worst;
}

}  // namespace

int AnalyseFiles(const TAnalyzeOptions& options, std::FILE* out, std::FILE* err, TPictureGather* picture) {
  std::vector<std::string> listed;
  std::string listError;
  const bool listRead = options.FilesFrom.empty() || ReadFileList(options.FilesFrom, options.NullSeparated, listed, listError);
  // The files on the command line first, then those of the list.
  std::vector<TInputFile> inputs = ListInputFiles(options.Files, options.Recursive);
  std::vector<TInputFile> fromList = ListInputFiles(listed, options.Recursive);
  inputs.insert(inputs.end(), fromList.begin(), fromList.end());
  if (!listRead)
    inputs.push_back({options.FilesFrom, "", 0,
                      FileMessage(options.FilesFrom, FormatText(ToolText(TToolText::CannotReadList), listError.c_str()))});
  const size_t names = options.Files.size() + listed.size();
  // Several files, a folder walk or a list: the CSV forms are one table with a file column.
  const bool severalFiles = names > 1 || options.Recursive || !options.FilesFrom.empty();
  std::vector<std::unique_ptr<TFileAnalysis>> files;
  uint64_t totalBytes = 0;
  for (const TInputFile& input : inputs) {
    files.push_back(std::make_unique<TFileAnalysis>(input.Path, options, severalFiles));
    files.back()->ReadPath = input.ReadPath;
    files.back()->FileBytes = input.Bytes;
    if (!input.Refusal.empty()) files.back()->Refuse(input.Refusal, ExitRefused);
    files.back()->Picture = picture;
    totalBytes += input.Bytes;
  }
  if (severalFiles && options.Output == TOutputKind::Spectrum) PrintSpectrumHeader(out, CsvFilePrefix(""));
  if (severalFiles && options.Output == TOutputKind::Blocks) PrintBlocksHeader(out, CsvFilePrefix(""));

  const int jobs = options.Jobs > 0 ? options.Jobs : UsableCores();
  TProgressBar progress(err, files.size(), totalBytes);
  int writeError = 0;
  int exit = listRead ? ExitAnalysed : ExitRefused;
  {
    TAnalysisPool pool(files, jobs);
    exit = std::max(exit, PrintInOrder(files, pool, progress, out, err, writeError));
  }
  // Standard input kept under a name of its own (where /proc could not reach it unnamed).
  for (const TInputFile& input : inputs)
    if (input.Path == "-" && !input.ReadPath.empty() && input.ReadPath.rfind("/proc/", 0) != 0) unlink(input.ReadPath.c_str());
  // Results lost to a full disk or a closed pipe are no success.
  if (std::fflush(out) != 0 && !writeError) writeError = errno ? errno : EIO;
  if (std::ferror(out) && !writeError) writeError = EIO;
  if (writeError) {
    std::fputs(ToolMessage(FormatText(ToolText(TToolText::CannotWriteResults), std::strerror(writeError))).c_str(), err);
    exit = std::max(exit, int{ExitRefused});
  }
  return exit;
}

int RunAnalysis(const TAnalyzeOptions& options, std::FILE* out, std::FILE* err, TPictureGather* picture) {
  try {
    return AnalyseFiles(options, out, err, picture);
  } catch (const std::system_error& e) {
    std::fputs(ToolMessage(FormatText(ToolText(TToolText::CannotStartThread), e.what())).c_str(), err);
  } catch (const std::bad_alloc&) {
    std::fputs(ToolMessage(ToolText(TToolText::OutOfMemory)).c_str(), err);
  }
  return ExitRefused;
}
