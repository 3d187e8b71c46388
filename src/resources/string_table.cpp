#include "resources/string_table.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const TStringEntry StringTable[] = {
    {1, "Insufficient Memory to continue.  Please close some applications to free up memory."},
    {2, "Time"},
    {3, "(secs)"},
    {4, "Frequency"},
    {5, "(Hz)"},
    {6, "In"},
    {7, "Out"},
    {8, "Value"},
    {9, "(msecs)"},
    {10, "Zoom"},
    {11, "dB"},
    {12, "Stopped"},
    {13, "Running..."},
    {14, "Recording..."},
    {15, "Waiting for Trigger..."},
    {16, "Playing..."},
    {17, "FFT: %d pts"},
    {18, "Failure on SetTimer() - all timers in use. Close some applications and try again."},
    {19, "Peak: %ld Hz"},
    {20, "Sampling: %ld Hz"},
    {21, "Sampling Rate must be between %ld Hz and %ld Hz."},
    {22, "Peak: N/A"},
    {23, "Avg:"},
    {24, "Gain:"},
    {25, "Infinite"},
    {26, "Auto"},
    {27, "Gain must be between 0 dB and %d dB"},
    {28, "Spectrum"},
    {29, "Time Series"},
    {30, "Spectrogram"},
    {31, "3-D Surface"},
    {33, "This program requires a 386 or higher CPU"},
    {34, "Please Open a .WAV file for processing"},
    {35, "Settings"},
    {36, "Smoothing Windows"},
    {37, "Overlap Percentage"},
    {38, "Scaling"},
    {39, "Markers"},
    {40, "Triggering"},
    {41, "Device Options"},
    {42, "Sampling Rate must be 11025 Hz"},
    {43, "Sampling Rate must be either 11025 or 22050 Hz"},
    {44, "Sampling Rate must be either 11025, 22050 or 44100 Hz"},
    {45, "The Sound Blaster 16 card only supports 228 discrete sampling rates between 5,000Hz and 45,000Hz. "
         "Your selected rate of %ld will be changed to %ld Hz (the nearest supported rate)."},
    {46, "Overlap Percentage must be between 0 and 99%"},
    {47, "Plot Range must be between %d dB and %d dB"},
    {48, "Threshold must be between %ld and %ld"},
    {49, "Cannot access the sound board because a Sound driver is not installed.  "
         "Use the driver option in Control Panel to install a driver"},
    {50, "milliseconds"},
    {51, "Failure accessing sound device."},
    {52, "Max recording length = %d seconds..."},
    {53, "Untitled"},
    {54, "The Sound Board is in use by another application (e.g. Sound Recorder).  "
         "Either interrupt the application or wait until the device is free and then try again."},
    {55, "The Sound Board does not support the selected Sampling Rate.  Rate must be between %ld Hz and %ld Hz."},
    {56, "The wave file format is invalid"},
    {57, "Failure writing wave file."},
    {58, "Stereo files are not supported."},
    {59, "Insufficient memory to load wave data.  %ld bytes needed."},
    {60, "File has changed. Save file before closing?"},
    {61, "Failure Opening file: %s"},
    {62, "Open File"},
    {63, "Save File"},
    {64, "The page could not be printed on %s."},
    // Sound files beyond mono PCM wave files.
    {220, "This sound file is not supported: %s."},
    {221, "Channel %d is not in the file; it has %d channel(s)."},
    {222, "The file is too long to load: %llu bytes of samples."},
    {223, "A converted file is not saved over the file it came from. Choose another name."},
    {225, "The file has %d channels. Analyse:"},
    {226, "Mix of all channels"},
    {227, "Channel %d"},
    {228, "cut short"},
    {229, "Sound Files"},
    {230, "Cannot read %s: %s."},
    {231, "header repaired"},
    {232, "header repaired: block align %u, read as %u"},
    {233, "header repaired: 0 bits per sample, read as %d-bit"},
    // Toolbar tooltips, beyond the original texts.
    {300, "Run (Alt+R)"},
    {301, "Stop (Alt+S)"},
    {302, "Record (Alt+R)"},
    {303, "Play (Alt+P)"},
    {304, "Rewind to the start (Alt+E)"},
    {305, "Forward to the end (Alt+D)"},
    {306, "Blocks averaged"},
    {307, "Display gain in dB"},
    {308, "Position in the file"},
    // The display options, beyond the original texts.
    {285, "Display Options"},
    // The sound server, in the window: the state field while stopped, and the device dialog.
    {StrNoSoundServer, "No sound server"},
    {StrNoSoundServerNote, "No sound server answers: its inputs and outputs cannot be used until it is back (the next Run asks "
          "again). The Signal Generator works meanwhile."},
    {250, "Speed"},
    {251, "As fast as possible"},
    {252, "File Overview"},
    {253, "Computing the overview... %d %%"},
    {254, "Open a wave file to see all of it here"},
    {255, "Cannot write %s."},
    {256, "No memory for a picture of %d x %d pixels."},
    {257, "The %s view has no data to export as CSV."},
    {258, "Export needs a file name ending in .png, .svg or .csv."},
    {259, "Export View"},
    {260, "Export"},
    {261, "Width and height must be between %d and %d pixels."},
    // Our own analysis options.
    {270, "Analysis Options"},
    {271, "Peak: %.1f Hz"},
    // Measuring and desktop use.
    {StrCannotWriteReason, "Cannot write %s: %s."},
};

char SharedBuffer[256];
TStringErrorHandler ErrorHandler = nullptr;

}  // namespace

const char* LoadResString(int id) {
  for (const TStringEntry& entry : StringTable) {
    if (entry.Id == id) {
      std::snprintf(SharedBuffer, sizeof SharedBuffer, "%s", entry.Text);
      return SharedBuffer;
    }
  }
  if (ErrorHandler) {
    char message[40];
    std::snprintf(message, sizeof message, "StringTable entry %d not found", id);
    ErrorHandler(message);
  }
  return SharedBuffer;
}

void SetStringErrorHandler(TStringErrorHandler handler) { ErrorHandler = handler; }

namespace {

// The C locale on this thread while it lives: numbers take a decimal point
// whatever the desktop's LC_NUMERIC says.
class TCNumbers {
 public:
  TCNumbers() : Previous(uselocale(CLocale())) {}
  ~TCNumbers() { uselocale(Previous); }
  TCNumbers(const TCNumbers&) = delete;
  TCNumbers& operator=(const TCNumbers&) = delete;

 private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;  // null if it could not be made: uselocale then changes nothing
  }
  locale_t Previous;
};

}  // namespace

std::string FormatText(const char* format, ...) {
  const TCNumbers numbers;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string result(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(result.data(), result.size() + 1, format, args);
  va_end(args);
  return result;
}

int FormatInto(char* buffer, size_t size, const char* format, ...) {
  const TCNumbers numbers;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return length;
}

const TStringEntry* StringTableBegin() { return std::begin(StringTable); }
const TStringEntry* StringTableEnd() { return std::end(StringTable); }
