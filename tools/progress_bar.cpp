// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Falls back to 80 columns when the size cannot be had or is given as zero.
int TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Rounds to whole seconds before choosing the form, so 3599.6 gives "1:00:00" and 75 gives "1:15".
std::string Duration(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// A terminal that knows no control sequences (TERM=dumb, or none named) is
// given a carriage return and blanks only.
bool TerminalIsPlain() {
  const char* term = std::getenv("TERM");
  return !term || !*term || std::strcmp(term, "dumb") == 0;
}

}  // namespace

TProgressBar::TProgressBar(std::FILE* stream, size_t files, uint64_t totalBytes)
    : Stream(stream), Enabled(isatty(fileno(stream)) == 1), Plain(TerminalIsPlain()), Files(files),
      TotalBytes(totalBytes), Start(std::chrono::steady_clock::now()) {}

// On a plain terminal the blanks cover just what the old line had beyond the new: 70 characters
// drawn and 64 to come give 6.
std::string TProgressBar::Erasing(size_t newLength) const {
  if (!Plain) return "\033[K";
  return DrawnLength > newLength ? std::string(DrawnLength - newLength, ' ') : std::string();
}

void TProgressBar::Update(size_t filesDone, uint64_t bytesDone, uint64_t blocks) {
  if (!Enabled) return;
  const auto now = std::chrono::steady_clock::now();
  // At most one drawing per 100 ms, but the first one, and the first after Clear, comes at once.
  if (Drawn && now - LastDraw < std::chrono::milliseconds(100)) return;
  LastDraw = now;
  const double elapsed = std::chrono::duration<double>(now - Start).count();
  // Progress goes by bytes, or by files when the total is zero. The time left assumes an even
  // pace: 10 s for a quarter leaves 10 * 0.75 / 0.25 = 30 s.
  const double done = TotalBytes ? std::min(1.0, static_cast<double>(bytesDone) / TotalBytes)
                                 : (Files ? static_cast<double>(filesDone) / Files : 1.0);
  char figures[160];
  std::snprintf(figures, sizeof figures, " %zu/%zu files  %.0f blocks/s  %s left", filesDone, Files,
                elapsed > 0 ? blocks / elapsed : 0.0,
                done > 0 ? Duration(elapsed * (1 - done) / done).c_str() : "--:--");
  // The 3 stands for the two brackets and one column left free, so the line does not reach the
  // edge: 80 columns and 44 characters of figures give a bar of 33. At zero width the figures
  // stand alone.
  const int width = std::clamp(TerminalColumns(Stream) - static_cast<int>(std::string(figures).size()) - 3, 0, 40);
  std::string bar;
  if (width > 0) {
    const int filled = static_cast<int>(done * width);
    bar = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '.') + "]";
  }
  const std::string line = bar + figures;
  // Blanks written past the line's end bring the cursor there: a carriage return takes it back.
  const std::string erase = Erasing(line.size());
  std::fprintf(Stream, "\r%s%s%s", line.c_str(), erase.c_str(), Plain && !erase.empty() ? "\r" : "");
  // Written again so that the cursor rests behind the text, not at the line's start.
  if (Plain && !erase.empty()) std::fputs(line.c_str(), Stream);
  std::fflush(Stream);
  DrawnLength = line.size();
  Drawn = true;
}

// Leaves the cursor at the start of an emptied line, ready for other output.
void TProgressBar::Clear() {
  if (!Enabled || !Drawn) return;
  std::fprintf(Stream, "\r%s\r", Erasing(0).c_str());
  std::fflush(Stream);
  DrawnLength = 0;
  Drawn = false;
}
